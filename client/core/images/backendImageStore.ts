import { backendClient } from '../backend/backendClient';
import type { ImageStore } from './imageUpload';

/** The image store over the backend client's file storage. */
export const backendImageStore: ImageStore = {
  async currentUserId() {
    const { data } = await backendClient().auth.getSession();
    return data.session?.user.id ?? null;
  },
  async upload(bucket, path, file) {
    const { error } = await backendClient()
      .storage.from(bucket)
      .upload(path, file, { cacheControl: '3600', upsert: false });
    if (error) throw error;
  },
  async remove(bucket, path) {
    const { error } = await backendClient().storage.from(bucket).remove([path]);
    if (error) throw error;
  },
  publicUrl(bucket, path) {
    return backendClient().storage.from(bucket).getPublicUrl(path).data.publicUrl;
  },
};
