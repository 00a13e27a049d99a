// Pending collaboration invitations, each accepted or declined in place.

import { Button, Card } from '../../core';
import type { PendingInvitation } from '../service/bookRows';
import { useInvitationAnswers } from './libraryQueries';

const roleLabels: Record<string, string> = {
  co_author: 'Co-Author',
  editor: 'Editor',
  viewer: 'Reader',
};

export function InvitationsNotice({ invitations }: { invitations: PendingInvitation[] }) {
  const { accept, decline } = useInvitationAnswers();
  const answering = accept.isPending || decline.isPending;
  if (invitations.length === 0) return null;
  return (
    <Card className="space-y-3">
      <p className="font-medium">
        {invitations.length === 1
          ? 'You have a pending collaboration invitation'
          : `You have ${invitations.length} pending collaboration invitations`}
      </p>
      <ul className="space-y-2">
        {invitations.map((invitation) => (
          <li key={invitation.id} className="flex flex-wrap items-center justify-between gap-2">
            <div>
              <p className="font-medium">"{invitation.book_title}"</p>
              <p className="text-sm text-muted-foreground">
                from {invitation.owner_name} · as {roleLabels[invitation.role] ?? invitation.role}
              </p>
            </div>
            <div className="flex gap-2">
              <Button size="sm" disabled={answering} onClick={() => accept.mutate(invitation.id)}>
                Accept
              </Button>
              <Button
                size="sm"
                variant="outline"
                disabled={answering}
                onClick={() => decline.mutate(invitation.id)}
              >
                Decline
              </Button>
            </div>
          </li>
        ))}
      </ul>
    </Card>
  );
}
