import { describe, expect, it } from 'vitest';
import {
  deleteImage,
  uploadImage,
  type CompressionTarget,
  type ImageStore,
  type ImageUploadDeps,
} from './imageUpload';

const publicBase = 'http://127.0.0.1:8080/storage/v1/object/public';

class MemoryImageStore implements ImageStore {
  userId: string | null = 'u1';
  objects = new Map<string, File>();
  failUpload: string | null = null;
  failRemove = false;
  async currentUserId() {
    return this.userId;
  }
  async upload(bucket: string, path: string, file: File) {
    if (this.failUpload !== null) throw new Error(this.failUpload);
    this.objects.set(`${bucket}/${path}`, file);
  }
  async remove(bucket: string, path: string) {
    if (this.failRemove) throw new Error('remove refused');
    this.objects.delete(`${bucket}/${path}`);
  }
  publicUrl(bucket: string, path: string) {
    return `${publicBase}/${bucket}/${path}`;
  }
}

function makeFile(options: { name?: string; type?: string; size?: number } = {}): File {
  return new File([new Uint8Array(options.size ?? 1000)], options.name ?? 'photo.png', {
    type: options.type ?? 'image/png',
  });
}

function makeDeps(store: MemoryImageStore, compress?: ImageUploadDeps['compress']) {
  const progress: number[] = [];
  const logged: string[] = [];
  const targets: CompressionTarget[] = [];
  const deps: ImageUploadDeps = {
    store,
    compress:
      compress ??
      (async (file, target) => {
        targets.push(target);
        return new File([new Uint8Array(10)], file.name, { type: file.type });
      }),
    now: () => 1700,
    onProgress: (percent) => progress.push(percent),
    log: (message) => logged.push(message),
  };
  return { deps, progress, logged, targets };
}

describe('uploadImage', () => {
  it('stores the shrunk file under the user, entity type and id, and reports progress', async () => {
    const store = new MemoryImageStore();
    const { deps, progress, targets } = makeDeps(store);

    const stored = await uploadImage(
      makeFile(),
      { entityType: 'character', entityId: 'c9', maxWidth: 800, maxHeight: 1200 },
      deps,
    );

    expect(stored).toEqual({
      path: 'u1/character/c9/1700.png',
      url: `${publicBase}/planner-images/u1/character/c9/1700.png`,
    });
    expect(store.objects.get('planner-images/u1/character/c9/1700.png')?.size).toBe(10);
    expect(targets).toEqual([{ maxWidthOrHeight: 1200, maxSizeMB: 1, initialQuality: 0.8 }]);
    expect(progress).toEqual([0, 10, 30, 90, 100]);
  });

  it('puts a picture of a record without id under a "temp-" folder with the default extension', async () => {
    const store = new MemoryImageStore();
    const { deps } = makeDeps(store);
    const stored = await uploadImage(
      makeFile({ name: 'cover' }),
      { entityType: 'work', bucketName: 'bylane-media' },
      deps,
    );
    expect(stored.path).toBe('u1/work/temp-1700/1700.jpg');
    expect(stored.url).toContain('/bylane-media/');
  });

  it.each([
    {
      name: 'a file that is not an image',
      file: makeFile({ type: 'application/pdf' }),
      message: 'File must be an image',
    },
    {
      name: 'an image over 5 MB',
      file: makeFile({ size: 6 * 1024 * 1024 }),
      message: 'Image size must be less than 5MB',
    },
  ])('refuses $name before anything is uploaded', async ({ file, message }) => {
    const store = new MemoryImageStore();
    await expect(uploadImage(file, {}, makeDeps(store).deps)).rejects.toThrow(message);
    expect(store.objects.size).toBe(0);
  });

  it('stores the original file when compression fails', async () => {
    const store = new MemoryImageStore();
    const { deps, logged } = makeDeps(store, () => Promise.reject(new Error('no canvas')));
    await uploadImage(makeFile({ size: 1234 }), {}, deps);
    expect(logged).toEqual(['Image compression error:']);
    expect([...store.objects.values()][0]?.size).toBe(1234);
  });

  it('explains a missing bucket by its name', async () => {
    const store = new MemoryImageStore();
    store.failUpload = 'Bucket not found';
    await expect(uploadImage(makeFile(), {}, makeDeps(store).deps)).rejects.toThrow(
      'Storage bucket "planner-images" not found.',
    );
  });

  it('fails without a signed-in user', async () => {
    const store = new MemoryImageStore();
    store.userId = null;
    await expect(uploadImage(makeFile(), {}, makeDeps(store).deps)).rejects.toThrow(
      'Not authenticated',
    );
  });
});

describe('deleteImage', () => {
  it('removes an object of the given bucket and leaves other addresses alone', async () => {
    const store = new MemoryImageStore();
    store.objects.set('planner-images/u1/character/c9/1.jpg', makeFile());
    store.objects.set('avatars/u1/1.jpg', makeFile());
    const { deps } = makeDeps(store);

    await deleteImage(`${publicBase}/avatars/u1/1.jpg`, 'planner-images', deps);
    await deleteImage('https://images.example.test/x.jpg', 'planner-images', deps);
    expect(store.objects.size).toBe(2);

    await deleteImage(`${publicBase}/planner-images/u1/character/c9/1.jpg`, 'planner-images', deps);
    expect([...store.objects.keys()]).toEqual(['avatars/u1/1.jpg']);
  });

  it('only logs a failed removal', async () => {
    const store = new MemoryImageStore();
    store.failRemove = true;
    const { deps, logged } = makeDeps(store);
    await deleteImage(`${publicBase}/planner-images/u1/a/b/1.jpg`, 'planner-images', deps);
    expect(logged).toEqual(['Error deleting image:']);
  });
});
