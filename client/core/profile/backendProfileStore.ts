// The profile store over the backend client.

import { backendClient } from '../backend/backendClient';
import type { ProfileStore } from './profileUpdate';

export const backendProfileStore: ProfileStore = {
  async currentUserId() {
    const { data } = await backendClient().auth.getSession();
    return data.session?.user.id ?? null;
  },
  async readMetadata(userId) {
    const { data, error } = await backendClient()
      .from('profiles')
      .select('metadata')
      .eq('id', userId)
      .maybeSingle();
    if (error) throw error;
    const metadata = (data as { metadata?: unknown } | null)?.metadata;
    return typeof metadata === 'object' && metadata !== null
      ? (metadata as Record<string, unknown>)
      : {};
  },
  async updateRow(userId, values) {
    const { error } = await backendClient().from('profiles').update(values).eq('id', userId);
    if (error) throw error;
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
  async readInlineImage(address) {
    const response = await fetch(address);
    return response.blob();
  },
};
