// A user's role on a book and the fixed flags each role grants. The screens show or hide their
// functions by these flags; the backend service enforces the same matrix on its own.

export type BookRole = 'owner' | 'co_author' | 'editor' | 'viewer' | 'none';

export interface BookPermissions {
  canWrite: boolean;
  canComment: boolean;
  canShare: boolean;
  canViewWeave: boolean;
  canEditWeave: boolean;
  canDeleteBook: boolean;
}

const flagsByRole: Record<BookRole, BookPermissions> = {
  owner: {
    canWrite: true,
    canComment: true,
    canShare: true,
    canViewWeave: true,
    canEditWeave: true,
    canDeleteBook: true,
  },
  co_author: {
    canWrite: true,
    canComment: true,
    canShare: false,
    canViewWeave: true,
    canEditWeave: true,
    canDeleteBook: false,
  },
  editor: {
    canWrite: true,
    canComment: true,
    canShare: false,
    canViewWeave: false,
    canEditWeave: false,
    canDeleteBook: false,
  },
  viewer: {
    canWrite: false,
    canComment: true,
    canShare: false,
    canViewWeave: false,
    canEditWeave: false,
    canDeleteBook: false,
  },
  none: {
    canWrite: false,
    canComment: false,
    canShare: false,
    canViewWeave: false,
    canEditWeave: false,
    canDeleteBook: false,
  },
};

export function permissionsOf(role: BookRole): BookPermissions {
  return flagsByRole[role];
}

/**
 * The role from ownership first: a collaborator row never outranks or replaces it, and rows
 * with the old "owner" value (or anything unknown) grant nothing.
 */
export function bookRoleOf(
  userId: string | null,
  ownerId: string,
  collaboratorRole: string | null,
): BookRole {
  if (userId === null) return 'none';
  if (userId === ownerId) return 'owner';
  if (
    collaboratorRole === 'co_author' ||
    collaboratorRole === 'editor' ||
    collaboratorRole === 'viewer'
  ) {
    return collaboratorRole;
  }
  return 'none';
}

/** What every flag reads while the role is still loading. */
export const noPermissions = flagsByRole.none;
