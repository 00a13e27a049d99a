import { describe, expect, it } from 'vitest';
import { explainUploadError, extensionOf, objectPathInBucket } from './storagePaths';

const base = 'http://127.0.0.1:8080/storage/v1/object/public';

describe('objectPathInBucket', () => {
  it.each([
    {
      name: 'an address of the bucket',
      address: `${base}/avatars/u1/1700.jpg`,
      expected: 'u1/1700.jpg',
    },
    {
      name: 'an address with a query',
      address: `${base}/avatars/u1/1700.jpg?t=1`,
      expected: 'u1/1700.jpg',
    },
    {
      name: 'an address of another bucket',
      address: `${base}/planner-images/u1/a.jpg`,
      expected: null,
    },
    {
      name: 'an outside address',
      address: 'https://images.example.test/avatars/u1/a.jpg',
      expected: null,
    },
    { name: 'no address', address: null, expected: null },
  ])('finds the path in $name', ({ address, expected }) => {
    expect(objectPathInBucket(address, 'avatars')).toBe(expected);
  });
});

describe('extensionOf', () => {
  it.each([
    ['photo.PNG', 'png'],
    ['archive.tar.gz', 'gz'],
    ['noextension', 'jpg'],
    ['.hidden', 'jpg'],
  ])('gives %s the extension %s', (name, expected) => {
    expect(extensionOf(name, 'jpg')).toBe(expected);
  });
});

describe('explainUploadError', () => {
  it('names the bucket for missing access rules or a missing bucket and passes other messages on', () => {
    expect(explainUploadError('new row violates row-level security policy', 'avatars')).toBe(
      'Storage access policies for the "avatars" bucket are not configured.',
    );
    expect(explainUploadError('Bucket not found', 'planner-images')).toBe(
      'Storage bucket "planner-images" not found.',
    );
    expect(explainUploadError('The object exceeded the maximum allowed size', 'avatars')).toBe(
      'The object exceeded the maximum allowed size',
    );
  });
});
