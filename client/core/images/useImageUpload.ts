// The upload service's state for one image field: uploading, the last error and the progress.

import { useCallback, useMemo, useState } from 'react';
import { failureSentence } from '../errors/failureSentence';
import { backendImageStore } from './backendImageStore';
import { compressImage, cropImage, type CropRectangle } from './imageProcessing';
import {
  defaultImageBucket,
  deleteImage,
  uploadImage,
  type ImageUploadDeps,
  type ImageUploadOptions,
  type StoredImage,
} from './imageUpload';

const progressResetMs = 500;
const logError = (message: string, error: unknown) => console.error(message, error);

export function useImageUpload() {
  const [isUploading, setUploading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [progress, setProgress] = useState(0);

  const deps = useMemo<ImageUploadDeps>(
    () => ({
      store: backendImageStore,
      compress: compressImage,
      now: Date.now,
      onProgress: setProgress,
      log: logError,
    }),
    [],
  );

  const run = useCallback(async (work: () => Promise<StoredImage>): Promise<StoredImage> => {
    setUploading(true);
    setError(null);
    try {
      return await work();
    } catch (failure) {
      setError(failureSentence(failure, 'Failed to upload image'));
      throw failure;
    } finally {
      setUploading(false);
      window.setTimeout(() => setProgress(0), progressResetMs);
    }
  }, []);

  const upload = useCallback(
    (file: File, options: ImageUploadOptions = {}) => run(() => uploadImage(file, options, deps)),
    [run, deps],
  );

  const uploadWithCrop = useCallback(
    (file: File, crop: CropRectangle, options: ImageUploadOptions = {}) =>
      run(async () => {
        setProgress(0);
        setProgress(5);
        const cropped = await cropImage(file, crop);
        setProgress(20);
        return uploadImage(cropped, options, deps);
      }),
    [run, deps],
  );

  const remove = useCallback(
    (address: string | null | undefined, bucket: string = defaultImageBucket) =>
      deleteImage(address, bucket, deps),
    [deps],
  );

  return {
    uploadImage: upload,
    uploadImageWithCrop: uploadWithCrop,
    deleteImage: remove,
    compressImage,
    cropImage,
    isUploading,
    error,
    progress,
  };
}
