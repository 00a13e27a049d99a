// The support dialog: the request form, its sending and the filed ticket. One instance is
// mounted at the root (SupportDialogHost); everything opens it through openSupportDialog.

import { CircleHelp, Lightbulb } from 'lucide-react';
import * as Dialog from '@radix-ui/react-dialog';
import { useId, useState, type FormEvent } from 'react';
import { useLocation } from 'react-router-dom';
import {
  Button,
  currentPlatform,
  failureSentence,
  logger,
  runtimeConfig,
  TextField,
  toast,
  useAuth,
  useProfile,
} from '../../core';
import { accountsAreOnThisComputer } from '../accounts/accountsHere';
import { openOutside } from '../bridge/openOutside';
import { submitSupportTicket } from './submitSupportTicket';
import { closeSupportDialog, openSupportDialog, useSupportDialogState } from './supportDialogStore';
import { authorNameOf, requestTypes, ticketSubject } from './supportForm';
import type { SupportTicketResult } from './supportTicket';

export interface SupportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialType?: string;
}

function failureText(error: unknown): string {
  if (error instanceof Error && error.message !== '') return failureSentence(error);
  const address = runtimeConfig().supportEmail;
  return address === null
    ? 'Please try again in a moment.'
    : `Please try again, or write to us at ${address}.`;
}

/** Without a help desk, the program's own backend keeps the request; it does not leave here. */
function keptOnThisComputer(): boolean {
  return accountsAreOnThisComputer() && runtimeConfig().helpDeskUrl === null;
}

function FiledTicket(props: {
  result: SupportTicketResult;
  email: string | null;
  onAnother: () => void;
  onDone: () => void;
}) {
  const { result } = props;
  const trackerUrl = 'linearUrl' in result && result.linearUrl !== '' ? result.linearUrl : null;
  return (
    <div className="space-y-4">
      <h3 className="text-lg font-semibold">Ticket {result.ticketId} Logged</h3>
      <p className="text-sm text-muted-foreground">
        {keptOnThisComputer()
          ? 'Your request is saved with your books on this computer. No email was sent, and no updates will arrive by email.'
          : `We've received your request and filed it into our team triage queue. You will receive updates at ${props.email ?? 'your account email'}.`}
      </p>
      {trackerUrl !== null && (
        <a
          href={trackerUrl}
          className="text-sm underline"
          onClick={(event) => {
            event.preventDefault();
            openOutside(trackerUrl);
          }}
        >
          View ticket in Linear
        </a>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={props.onAnother}>
          Submit Another Request
        </Button>
        <Button onClick={props.onDone}>Done</Button>
      </div>
    </div>
  );
}

function SupportForm({ initialType, onClose }: { initialType: string; onClose: () => void }) {
  const { user } = useAuth();
  const { profile } = useProfile();
  const { pathname, hash } = useLocation();
  const path = `${pathname}${hash}`;
  const [type, setType] = useState(initialType);
  const [subject, setSubject] = useState('');
  const [message, setMessage] = useState('');
  const [sending, setSending] = useState(false);
  const [result, setResult] = useState<SupportTicketResult | null>(null);
  const typeId = useId();
  const messageId = useId();
  const email = user?.email ?? null;

  const reset = () => {
    setType(initialType);
    setSubject('');
    setMessage('');
    setResult(null);
  };

  const send = async (event: FormEvent) => {
    event.preventDefault();
    if (message.trim() === '') {
      toast({
        title: 'Message Required',
        description: 'Please describe your question, bug, or feedback.',
        variant: 'destructive',
      });
      return;
    }
    setSending(true);
    try {
      const filed = await submitSupportTicket({
        category: type,
        subject: ticketSubject(subject, type, path),
        description: message.trim(),
        userEmail: email,
        userName: authorNameOf(profile, email),
        userId: user?.id ?? null,
        route: path,
      });
      setResult(filed);
      toast({
        title: 'Support request received',
        description: `Ticket ${filed.ticketId} logged. Our team has received your message.`,
      });
    } catch (error) {
      logger.error('Error submitting support request:', error);
      toast({
        title: 'Error sending request',
        description: failureText(error),
        variant: 'destructive',
      });
    } finally {
      setSending(false);
    }
  };

  if (result !== null) {
    return <FiledTicket result={result} email={email} onAnother={reset} onDone={onClose} />;
  }
  return (
    <form className="space-y-4" onSubmit={(event) => void send(event)}>
      <div className="space-y-1.5">
        <label htmlFor={typeId} className="block text-sm font-medium">
          Request Type
        </label>
        <select
          id={typeId}
          value={type}
          onChange={(event) => setType(event.target.value)}
          className="h-10 w-full rounded-md border border-border bg-background px-3"
        >
          <option value="" disabled>
            Select type
          </option>
          {requestTypes.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </div>
      <TextField
        label="Subject (Optional)"
        placeholder="What's this about?"
        value={subject}
        onChange={(event) => setSubject(event.target.value)}
      />
      <div className="space-y-1.5">
        <label htmlFor={messageId} className="block text-sm font-medium">
          Message
        </label>
        <textarea
          id={messageId}
          aria-required="true"
          placeholder="Tell us more..."
          value={message}
          onChange={(event) => setMessage(event.target.value)}
          className="min-h-28 w-full rounded-md border border-border bg-background px-3 py-2"
        />
      </div>
      <p className="flex justify-between gap-2 text-xs text-muted-foreground">
        <span>Auto-attached: {currentPlatform().label}</span>
        <span className="truncate">{path}</span>
      </p>
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={onClose} disabled={sending}>
          Cancel
        </Button>
        <Button type="submit" disabled={sending}>
          {sending ? 'Sending...' : 'Send Feedback'}
        </Button>
      </div>
    </form>
  );
}

export function SupportDialog({ open, onOpenChange, initialType = 'feature' }: SupportDialogProps) {
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
        <Dialog.Content className="fixed top-1/2 left-1/2 z-50 w-[90vw] max-w-lg -translate-x-1/2 -translate-y-1/2 space-y-4 rounded-xl border border-border bg-card p-6">
          <div className="space-y-1">
            <Dialog.Title className="flex items-center gap-2 text-lg font-semibold">
              {initialType === 'feature' ? (
                <Lightbulb aria-hidden className="size-5" />
              ) : (
                <CircleHelp aria-hidden className="size-5" />
              )}
              Get Support & Feedback
            </Dialog.Title>
            <Dialog.Description className="text-sm text-muted-foreground">
              Have a question, hit a bug, or have a feature idea? Let us know and our team will help
              right away.
            </Dialog.Description>
          </div>
          {/* Content unmounts while closed, so each opening starts with a fresh form; a new
              type while open starts over with that type. */}
          <SupportForm
            key={initialType}
            initialType={initialType}
            onClose={() => onOpenChange(false)}
          />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

/** The page's one support dialog, opened through openSupportDialog. */
export function SupportDialogHost() {
  const { open, initialType } = useSupportDialogState();
  return (
    <SupportDialog
      open={open}
      onOpenChange={(next) => (next ? openSupportDialog(initialType) : closeSupportDialog())}
      initialType={initialType}
    />
  );
}
