// The browser's side of the image field: cutting the crop rectangle out on a canvas, and
// shrinking in a background worker.

import imageCompression from 'browser-image-compression';
// The worker loads the library by address; left alone it would fetch it from a remote CDN, which
// the desktop host cannot reach offline. This is the client's own copy of the same file.
import compressionLibraryUrl from 'browser-image-compression/dist/browser-image-compression.js?url';
import type { CompressionTarget } from './imageUpload';

export interface CropRectangle {
  x: number;
  y: number;
  width: number;
  height: number;
}

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === 'string'
        ? resolve(reader.result)
        : reject(new Error('Failed to read file'));
    reader.onerror = () => reject(new Error('Failed to read file'));
    reader.readAsDataURL(file);
  });
}

function loadImage(source: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('Failed to load image'));
    image.src = source;
  });
}

export async function cropImage(file: File, crop: CropRectangle): Promise<File> {
  const image = await loadImage(await readAsDataUrl(file));
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(crop.width);
  canvas.height = Math.round(crop.height);
  const context = canvas.getContext('2d');
  if (context === null) throw new Error('Could not get canvas context');
  context.drawImage(
    image,
    crop.x,
    crop.y,
    crop.width,
    crop.height,
    0,
    0,
    canvas.width,
    canvas.height,
  );
  const type = file.type || 'image/jpeg';
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, 0.95));
  if (blob === null) throw new Error('Failed to create blob from canvas');
  return new File([blob], file.name, { type });
}

export async function compressImage(file: File, target: CompressionTarget): Promise<File> {
  const compressed = await imageCompression(file, {
    maxWidthOrHeight: target.maxWidthOrHeight,
    maxSizeMB: target.maxSizeMB,
    initialQuality: target.initialQuality,
    fileType: file.type,
    useWebWorker: true,
    // The worker starts from a blob: address, so the library's address must be absolute.
    libURL: new URL(compressionLibraryUrl, document.baseURI).href,
  });
  return new File([compressed], file.name, { type: compressed.type || file.type });
}
