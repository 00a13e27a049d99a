import { describe, expect, it } from 'vitest';
import { updateProfile, type ProfileStore, type ProfileUpdate } from './profileUpdate';

const publicBase = 'http://127.0.0.1:8080/storage/v1/object/public';

/** One user's profile row and the avatars bucket, in memory, with switchable failures. */
class MemoryProfileStore implements ProfileStore {
  userId: string | null = 'u1';
  row: Record<string, unknown> = { metadata: {} };
  objects = new Set<string>();
  events: string[] = [];
  failUpload: string | null = null;
  failUpdate = false;

  async currentUserId() {
    return this.userId;
  }
  async readMetadata() {
    return structuredClone(this.row.metadata as Record<string, unknown>);
  }
  async updateRow(_userId: string, values: Record<string, unknown>) {
    if (this.failUpdate) throw { message: 'handle already taken', code: '23505' };
    this.events.push('update row');
    this.row = { ...this.row, ...values };
  }
  async upload(bucket: string, path: string) {
    if (this.failUpload !== null) throw new Error(this.failUpload);
    this.events.push(`upload ${bucket}/${path}`);
    this.objects.add(`${bucket}/${path}`);
  }
  async remove(bucket: string, path: string) {
    this.events.push(`remove ${bucket}/${path}`);
    this.objects.delete(`${bucket}/${path}`);
  }
  publicUrl(bucket: string, path: string) {
    return `${publicBase}/${bucket}/${path}`;
  }
  async readInlineImage(address: string) {
    const [head, body = ''] = address.split(',');
    const type = head?.replace('data:', '').replace(';base64', '') ?? '';
    return new Blob([body], { type });
  }
}

function makeStoreWithAvatar(): MemoryProfileStore {
  const store = new MemoryProfileStore();
  store.objects.add('avatars/u1/1000.jpg');
  store.row = {
    full_name: 'Ada',
    metadata: {
      avatar_url: `${publicBase}/avatars/u1/1000.jpg`,
      bio: 'Old bio',
      notification_settings: { email: { writing_tips: false } },
      custom_key: 'kept',
    },
  };
  return store;
}

function run(store: MemoryProfileStore, update: ProfileUpdate) {
  const failures: string[] = [];
  const done = updateProfile(update, {
    store,
    now: () => 2000,
    onAvatarFailure: (message) => failures.push(message),
  });
  return { done, failures };
}

const pngAddress = 'data:image/png;base64,iVBORw0KGgo=';

describe('updateProfile', () => {
  it('changes only the given metadata key and keeps every other one', async () => {
    const store = makeStoreWithAvatar();
    await run(store, { bio: 'New bio' }).done;
    expect(store.row.metadata).toEqual({
      avatar_url: `${publicBase}/avatars/u1/1000.jpg`,
      bio: 'New bio',
      notification_settings: { email: { writing_tips: false } },
      custom_key: 'kept',
    });
    expect(store.row.full_name).toBe('Ada');
    expect(store.row.updated_at).toBe('1970-01-01T00:00:02.000Z');
  });

  it('writes plain columns beside the metadata and keeps explicitly empty values', async () => {
    const store = makeStoreWithAvatar();
    await run(store, {
      pen_name: 'A. L.',
      handle: '',
      metadata: { writing_preferences: { language: 'de' } },
    }).done;
    expect(store.row.pen_name).toBe('A. L.');
    expect(store.row.metadata).toMatchObject({
      handle: '',
      writing_preferences: { language: 'de' },
    });
  });

  it('uploads a new picture, writes the row, and only then removes the old picture', async () => {
    const store = makeStoreWithAvatar();
    await run(store, { avatar_url: pngAddress }).done;
    expect(store.events).toEqual([
      'upload avatars/u1/2000.jpg',
      'update row',
      'remove avatars/u1/1000.jpg',
    ]);
    expect((store.row.metadata as Record<string, unknown>).avatar_url).toBe(
      `${publicBase}/avatars/u1/2000.jpg`,
    );
    expect([...store.objects]).toEqual(['avatars/u1/2000.jpg']);
  });

  it('keeps the old picture and its object when the row write fails', async () => {
    const store = makeStoreWithAvatar();
    store.failUpdate = true;
    await expect(run(store, { avatar_url: pngAddress }).done).rejects.toMatchObject({
      message: 'handle already taken',
    });
    expect((store.row.metadata as Record<string, unknown>).avatar_url).toBe(
      `${publicBase}/avatars/u1/1000.jpg`,
    );
    expect([...store.objects]).toEqual(['avatars/u1/1000.jpg']);
  });

  it('goes on with the rest when the picture cannot be stored', async () => {
    const store = makeStoreWithAvatar();
    store.failUpload = 'Bucket not found';
    const { done, failures } = run(store, { avatar_url: pngAddress, bio: 'Still saved' });
    await done;
    expect(failures).toEqual(['Storage bucket "avatars" not found.']);
    expect(store.row.metadata).toMatchObject({
      bio: 'Still saved',
      avatar_url: `${publicBase}/avatars/u1/1000.jpg`,
    });
    expect(store.objects.has('avatars/u1/1000.jpg')).toBe(true);
  });

  it.each([
    {
      name: 'a file that is not an image',
      address: 'data:text/plain;base64,aGk=',
      message: 'File must be an image',
    },
    {
      name: 'an image over 5 MB',
      address: `data:image/png;base64,${'A'.repeat(5 * 1024 * 1024 + 1)}`,
      message: 'Image size must be less than 5MB',
    },
  ])('refuses $name before anything is uploaded', async ({ address, message }) => {
    const store = makeStoreWithAvatar();
    const { done, failures } = run(store, { avatar_url: address });
    await done;
    expect(failures).toEqual([message]);
    expect(store.events).toEqual(['update row']);
  });

  it('removes the stored picture and clears the address when the picture is set to none', async () => {
    const store = makeStoreWithAvatar();
    await run(store, { avatar_url: null }).done;
    expect((store.row.metadata as Record<string, unknown>).avatar_url).toBeNull();
    expect(store.events).toEqual(['update row', 'remove avatars/u1/1000.jpg']);
    expect(store.objects.size).toBe(0);
  });

  it('stores an ordinary address unchanged and removes nothing', async () => {
    const store = makeStoreWithAvatar();
    await run(store, { avatar_url: 'https://images.example.test/me.png' }).done;
    expect((store.row.metadata as Record<string, unknown>).avatar_url).toBe(
      'https://images.example.test/me.png',
    );
    expect(store.events).toEqual(['update row']);
  });

  it('fails without a signed-in user', async () => {
    const store = new MemoryProfileStore();
    store.userId = null;
    await expect(run(store, { bio: 'x' }).done).rejects.toThrow('Not authenticated');
  });
});
