// The book's character groups and their members: each group's members for its sheet, and every
// member of the book's groups at once for the map's filter and the group figures.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useRecords } from '../../core';
import { plannerKeys } from '../plannerKeys';
import type { CharacterEntry } from './characterList';
import { groupMemberRecord, groupRecord } from './characterRecords';
import { bookRowFor } from './characterStore';
import { attemptWrite } from './writeAttempt';

export interface GroupFields {
  name: string;
  type: string | null;
  description: string | null;
  color: string | null;
}

export const groupTypes = ['faction', 'family', 'team', 'organization', 'guild', 'other'] as const;

export function useGroups(bookId: string) {
  return useRecords(groupRecord, bookId);
}

export function useGroupMembers(groupId: string) {
  return useRecords(groupMemberRecord, groupId);
}

/** Every member of the given groups, in one read. */
export function useBookGroupMembers(bookId: string, groupIds: readonly string[]) {
  return useQuery({
    queryKey: [...plannerKeys.bookGroupMembers(bookId), ...groupIds],
    queryFn: () => groupMemberRecord.listUnder(groupIds),
    enabled: bookId !== '',
  });
}

export function useGroupWrites(bookId: string) {
  const queryClient = useQueryClient();
  const refresh = useCallback(
    (groupId?: string) =>
      Promise.all([
        queryClient.invalidateQueries({ queryKey: plannerKeys.book(bookId) }),
        groupId === undefined
          ? null
          : queryClient.invalidateQueries({ queryKey: plannerKeys.groupMembers(groupId) }),
      ]),
    [queryClient, bookId],
  );
  const attempt = useCallback(
    (work: () => Promise<unknown>, done: [string, string], fallback: string, groupId?: string) =>
      attemptWrite(work, done, fallback, () => refresh(groupId)),
    [refresh],
  );

  return {
    create: (fields: GroupFields) =>
      attempt(
        () => groupRecord.insert({ book_id: bookId, ...fields }),
        ['Group created', 'The group has been created successfully'],
        'Failed to create group',
      ),
    update: (id: string, fields: GroupFields) =>
      attempt(
        () => groupRecord.update(id, fields),
        ['Group updated', 'The group has been updated successfully'],
        'Failed to update group',
      ),
    remove: (id: string) =>
      attempt(
        () => groupRecord.remove(id),
        ['Group deleted', 'The group has been removed'],
        'Failed to delete group',
      ),
    addMember: (groupId: string, entry: CharacterEntry) =>
      attempt(
        async () =>
          groupMemberRecord.insert({
            group_id: groupId,
            character_id: await bookRowFor(bookId, entry),
            role: null,
          }),
        ['Member added', 'Character has been added to the group'],
        'Failed to add member',
        groupId,
      ),
    removeMember: (groupId: string, memberId: string) =>
      attempt(
        () => groupMemberRecord.remove(memberId),
        ['Member removed', 'Character has been removed from the group'],
        'Failed to remove member',
        groupId,
      ),
  };
}
