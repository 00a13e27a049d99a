// The profile update: plain columns and `metadata` keys in one row write, the stored metadata
// merged (never a key dropped that the update does not set), and the profile picture uploaded
// before the write but the old picture removed only after the write succeeded.

import { extensionOf, explainUploadError, objectPathInBucket } from '../backend/storagePaths';

export const avatarBucket = 'avatars';
export const maxAvatarBytes = 5 * 1024 * 1024;

const metadataKeys = [
  'avatar_url',
  'timezone',
  'bio',
  'handle',
  'community_tags',
  'community_avatar_url',
] as const;

export interface ProfileUpdate {
  full_name?: string | null;
  pen_name?: string | null;
  email?: string;
  is_deactivated?: boolean;
  /** An inline image ("data:" or "blob:") is uploaded; null removes the picture. */
  avatar_url?: string | null;
  timezone?: string | null;
  bio?: string | null;
  handle?: string | null;
  community_tags?: string[];
  community_avatar_url?: string | null;
  metadata?: {
    notification_settings?: Record<string, unknown>;
    writing_preferences?: Record<string, unknown>;
  };
}

export interface ProfileStore {
  currentUserId(): Promise<string | null>;
  readMetadata(userId: string): Promise<Record<string, unknown>>;
  updateRow(userId: string, values: Record<string, unknown>): Promise<void>;
  upload(bucket: string, path: string, file: Blob): Promise<void>;
  remove(bucket: string, path: string): Promise<void>;
  publicUrl(bucket: string, path: string): string;
  /** Turns an inline image address into its bytes. */
  readInlineImage(address: string): Promise<Blob>;
}

export interface ProfileUpdateDeps {
  store: ProfileStore;
  now: () => number;
  /** Called once when the picture could not be stored; the rest of the update goes on. */
  onAvatarFailure: (message: string, error: unknown) => void;
}

function isInlineImage(address: string): boolean {
  return address.startsWith('data:') || address.startsWith('blob:');
}

async function uploadAvatar(
  store: ProfileStore,
  userId: string,
  inline: string,
  time: number,
): Promise<string> {
  const bytes = await store.readInlineImage(inline);
  const type = bytes.type || 'image/jpeg';
  const file = new File([bytes], `avatar-${userId}-${time}.jpg`, { type });
  if (!file.type.startsWith('image/')) throw new Error('File must be an image');
  if (file.size > maxAvatarBytes) throw new Error('Image size must be less than 5MB');
  const path = `${userId}/${time}.${extensionOf(file.name, 'jpg')}`;
  try {
    await store.upload(avatarBucket, path, file);
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    throw new Error(explainUploadError(message, avatarBucket), { cause: error });
  }
  return store.publicUrl(avatarBucket, path);
}

export async function updateProfile(update: ProfileUpdate, deps: ProfileUpdateDeps): Promise<void> {
  const { store } = deps;
  const userId = await store.currentUserId();
  if (userId === null) throw new Error('Not authenticated');

  const { metadata: nested, ...flat } = update;
  const columns: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(flat)) {
    if (!(metadataKeys as readonly string[]).includes(key)) columns[key] = value;
  }

  const stored = await store.readMetadata(userId);
  const metadata: Record<string, unknown> = { ...stored };
  const storedAvatarPath = objectPathInBucket(
    typeof stored.avatar_url === 'string' ? stored.avatar_url : null,
    avatarBucket,
  );
  // Objects to remove once the row no longer points at them, and the new one if the write fails.
  let replacedPath: string | null = null;
  let uploadedPath: string | null = null;

  if ('avatar_url' in update) {
    const next = update.avatar_url ?? null;
    if (next === null) {
      metadata.avatar_url = null;
      replacedPath = storedAvatarPath;
    } else if (isInlineImage(next)) {
      try {
        const address = await uploadAvatar(store, userId, next, deps.now());
        metadata.avatar_url = address;
        uploadedPath = objectPathInBucket(address, avatarBucket);
        replacedPath = storedAvatarPath;
      } catch (error) {
        deps.onAvatarFailure(
          error instanceof Error ? error.message : 'Failed to upload avatar',
          error,
        );
      }
    } else {
      metadata.avatar_url = next;
    }
  }
  for (const key of metadataKeys) {
    if (key !== 'avatar_url' && key in update) metadata[key] = update[key];
  }
  if (nested?.notification_settings !== undefined)
    metadata.notification_settings = nested.notification_settings;
  if (nested?.writing_preferences !== undefined)
    metadata.writing_preferences = nested.writing_preferences;

  const values: Record<string, unknown> = {
    ...columns,
    updated_at: new Date(deps.now()).toISOString(),
  };
  if (Object.keys(metadata).length > 0) values.metadata = metadata;
  try {
    await store.updateRow(userId, values);
  } catch (error) {
    if (uploadedPath !== null)
      await store.remove(avatarBucket, uploadedPath).catch(() => undefined);
    throw error;
  }
  if (replacedPath !== null && replacedPath !== uploadedPath) {
    await store.remove(avatarBucket, replacedPath).catch(() => undefined);
  }
}
