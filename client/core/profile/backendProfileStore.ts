// The profile store over the backend client.

import { answer, fromTable } from '../data/defineRecord';
import { backendClient } from '../backend/backendClient';
import { storageCalls } from '../backend/storageCalls';
import type { ProfileStore } from './profileUpdate';

/** The stored `metadata` object of a user's profile row ({} when there is none). */
export async function readProfileMetadata(userId: string): Promise<Record<string, unknown>> {
  const { data, error } = await backendClient()
    .from('profiles')
    .select('metadata')
    .eq('id', userId)
    .maybeSingle();
  if (error) throw error;
  const metadata = data?.metadata;
  return typeof metadata === 'object' && metadata !== null
    ? (metadata as Record<string, unknown>)
    : {};
}

export async function updateProfileRow(
  userId: string,
  values: Record<string, unknown>,
): Promise<void> {
  // The columns are the update's choice, so the row is checked by the service, not the types.
  await answer(fromTable('profiles').update(values).eq('id', userId));
}

export const backendProfileStore: ProfileStore = {
  ...storageCalls,
  readMetadata: readProfileMetadata,
  updateRow: updateProfileRow,
  async readInlineImage(address) {
    const response = await fetch(address);
    return response.blob();
  },
};
