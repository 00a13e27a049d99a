// Public addresses of storage objects and the object paths inside them.

/** The object path of a public address of `bucket`, or null for any other address. */
export function objectPathInBucket(
  address: string | null | undefined,
  bucket: string,
): string | null {
  if (!address) return null;
  const marker = `/storage/v1/object/public/${bucket}/`;
  const at = address.indexOf(marker);
  if (at === -1) return null;
  const path = address.slice(at + marker.length).split(/[?#]/)[0] ?? '';
  return path === '' ? null : decodeURIComponent(path);
}

/** The extension of a file name, lower-cased, or the fallback when it has none. */
export function extensionOf(fileName: string, fallback: string): string {
  const dot = fileName.lastIndexOf('.');
  const extension = dot > 0 ? fileName.slice(dot + 1).toLowerCase() : '';
  return extension === '' ? fallback : extension;
}

/** Upload errors that mean the bucket or its access rules are missing, in words that say so. */
export function explainUploadError(message: string, bucket: string): string {
  if (message.includes('new row violates row-level security')) {
    return `Storage access policies for the "${bucket}" bucket are not configured.`;
  }
  if (message.includes('Bucket not found')) return `Storage bucket "${bucket}" not found.`;
  return message;
}
