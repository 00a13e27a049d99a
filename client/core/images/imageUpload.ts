// The image upload service behind the shared image field: check, shrink, store under the
// caller's folder and hand back the public address. Removing is a separate step that the owning
// form takes only after its record no longer uses the picture.

import { explainUploadError, extensionOf, objectPathInBucket } from '../backend/storagePaths';

export const defaultImageBucket = 'planner-images';
export const maxImageBytes = 5 * 1024 * 1024;

export interface ImageUploadOptions {
  /** The kind of record: "character", "location", "work", ... */
  entityType?: string;
  /** The record's id; "temp-" + the upload time when the record has none yet. */
  entityId?: string;
  maxWidth?: number;
  maxHeight?: number;
  quality?: number;
  maxSizeMB?: number;
  bucketName?: string;
}

export interface CompressionTarget {
  maxWidthOrHeight: number;
  maxSizeMB: number;
  initialQuality: number;
}

export interface ImageStore {
  currentUserId(): Promise<string | null>;
  upload(bucket: string, path: string, file: File): Promise<void>;
  remove(bucket: string, path: string): Promise<void>;
  publicUrl(bucket: string, path: string): string;
}

export interface ImageUploadDeps {
  store: ImageStore;
  compress: (file: File, target: CompressionTarget) => Promise<File>;
  now: () => number;
  onProgress: (percent: number) => void;
  log: (message: string, error: unknown) => void;
}

export interface StoredImage {
  url: string;
  path: string;
}

export function imageObjectPath(
  userId: string,
  options: ImageUploadOptions,
  fileName: string,
  time: number,
): string {
  const entityType = options.entityType ?? 'image';
  const entityId = options.entityId ?? `temp-${time}`;
  return `${userId}/${entityType}/${entityId}/${time}.${extensionOf(fileName, 'jpg')}`;
}

export async function uploadImage(
  file: File,
  options: ImageUploadOptions,
  deps: ImageUploadDeps,
): Promise<StoredImage> {
  deps.onProgress(0);
  const userId = await deps.store.currentUserId();
  if (userId === null) throw new Error('Not authenticated');
  if (!file.type.startsWith('image/')) throw new Error('File must be an image');
  if (file.size > maxImageBytes) throw new Error('Image size must be less than 5MB');
  deps.onProgress(10);

  let stored = file;
  try {
    stored = await deps.compress(file, {
      maxWidthOrHeight: Math.max(options.maxWidth ?? 1920, options.maxHeight ?? 1920),
      maxSizeMB: options.maxSizeMB ?? 1,
      initialQuality: options.quality ?? 0.8,
    });
  } catch (error) {
    deps.log('Image compression error:', error);
  }
  deps.onProgress(30);

  const bucket = options.bucketName ?? defaultImageBucket;
  const path = imageObjectPath(userId, options, file.name, deps.now());
  try {
    await deps.store.upload(bucket, path, stored);
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    throw new Error(explainUploadError(message, bucket), { cause: error });
  }
  deps.onProgress(90);
  const url = deps.store.publicUrl(bucket, path);
  deps.onProgress(100);
  return { url, path };
}

/** Removes a stored picture; addresses outside the bucket are left alone and failures only logged. */
export async function deleteImage(
  address: string | null | undefined,
  bucket: string,
  deps: Pick<ImageUploadDeps, 'store' | 'log'>,
): Promise<void> {
  const path = objectPathInBucket(address, bucket);
  if (path === null) return;
  try {
    await deps.store.remove(bucket, path);
  } catch (error) {
    deps.log('Error deleting image:', error);
  }
}
