import { describe, expect, it } from 'vitest';
import { bookRoleOf, permissionsOf } from './bookPermissions';

describe('book roles', () => {
  it.each([
    { name: 'the owner', userId: 'u', collaboratorRole: null, role: 'owner' },
    {
      name: 'the owner with a collaborator row too',
      userId: 'u',
      collaboratorRole: 'viewer',
      role: 'owner',
    },
    { name: 'a co-author', userId: 'c', collaboratorRole: 'co_author', role: 'co_author' },
    { name: 'a reader', userId: 'c', collaboratorRole: 'viewer', role: 'viewer' },
    {
      name: 'an old "owner" collaborator row',
      userId: 'c',
      collaboratorRole: 'owner',
      role: 'none',
    },
    { name: 'a stranger', userId: 'c', collaboratorRole: null, role: 'none' },
    { name: 'nobody signed in', userId: null, collaboratorRole: 'editor', role: 'none' },
  ])('$name has the role $role', ({ userId, collaboratorRole, role }) => {
    expect(bookRoleOf(userId, 'u', collaboratorRole)).toBe(role);
  });

  it.each([
    { role: 'owner', flags: [true, true, true, true, true, true] },
    { role: 'co_author', flags: [true, true, false, true, true, false] },
    { role: 'editor', flags: [true, true, false, false, false, false] },
    { role: 'viewer', flags: [false, true, false, false, false, false] },
    { role: 'none', flags: [false, false, false, false, false, false] },
  ] as const)('$role grants its fixed flags', ({ role, flags }) => {
    const granted = permissionsOf(role);
    expect([
      granted.canWrite,
      granted.canComment,
      granted.canShare,
      granted.canViewWeave,
      granted.canEditWeave,
      granted.canDeleteBook,
    ]).toEqual(flags);
  });
});
