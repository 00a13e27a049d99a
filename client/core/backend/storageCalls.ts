// File storage and the signed-in user's id, as the upload services need them.

import { backendClient } from './backendClient';

export const storageCalls = {
  async currentUserId(): Promise<string | null> {
    const { data } = await backendClient().auth.getSession();
    return data.session?.user.id ?? null;
  },
  /** Stores a new object; uploads never overwrite. */
  async upload(bucket: string, path: string, file: Blob): Promise<void> {
    const { error } = await backendClient()
      .storage.from(bucket)
      .upload(path, file, { cacheControl: '3600', upsert: false });
    if (error) throw error;
  },
  async remove(bucket: string, path: string): Promise<void> {
    const { error } = await backendClient().storage.from(bucket).remove([path]);
    if (error) throw error;
  },
  publicUrl(bucket: string, path: string): string {
    return backendClient().storage.from(bucket).getPublicUrl(path).data.publicUrl;
  },
};
