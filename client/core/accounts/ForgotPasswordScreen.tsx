// Asks for a password reset: by e-mail, or, when the accounts are on this computer (the desktop
// program's own backend, whose mail never leaves its outbox), right here in the window.

import { useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { runtimeConfig } from '../config/runtimeConfig';
import { desktopPlugin } from '../shell/desktopPlugin';
import { toast } from '../notify/toast';
import { Button } from '../ui/Button';
import { AccountCard, EmailField } from './AccountCard';
import { requestPasswordReset, returnAddress } from './accountService';

/** The card that asks for the account's address, both ways. */
function EmailRequestCard(props: {
  text: string;
  email: string;
  onEmail: (email: string) => void;
  working: boolean;
  action: string;
  onSubmit: (event: FormEvent) => void;
}) {
  return (
    <AccountCard title="Reset Your Password" text={props.text}>
      <form className="space-y-4" onSubmit={props.onSubmit}>
        <EmailField value={props.email} disabled={props.working} onChange={props.onEmail} />
        <Button type="submit" className="w-full" disabled={props.working}>
          {props.action}
        </Button>
      </form>
      <Link to="/login" className="block text-center text-sm text-primary hover:underline">
        Back to login
      </Link>
    </AccountCard>
  );
}

function ResetHereScreen({ startReset }: { startReset: (email: string) => Promise<string> }) {
  const navigate = useNavigate();
  const [email, setEmail] = useState('');
  const [working, setWorking] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setWorking(true);
    try {
      if ((await startReset(email)) === 'ready') {
        navigate('/reset-password');
        return;
      }
      toast({
        title: 'No account with that email',
        description: 'No account on this computer uses that email address.',
        variant: 'destructive',
      });
    } catch {
      toast({
        title: 'Something went wrong',
        description: 'Please try again.',
        variant: 'destructive',
      });
    } finally {
      setWorking(false);
    }
  };

  return (
    <EmailRequestCard
      text="Your account and books are kept on this computer, so you can choose a new password right here. No email is sent."
      email={email}
      onEmail={setEmail}
      working={working}
      action={working ? 'Checking...' : 'Choose a New Password'}
      onSubmit={(event) => void submit(event)}
    />
  );
}

export default function ForgotPasswordScreen() {
  const desktop = desktopPlugin();
  return desktop?.accountsAreOnThisComputer() === true ? (
    <ResetHereScreen startReset={desktop.startPasswordResetHere} />
  ) : (
    <ResetByEmailScreen />
  );
}

function ResetByEmailScreen() {
  const navigate = useNavigate();
  const [email, setEmail] = useState('');
  const [working, setWorking] = useState(false);
  const [sent, setSent] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setWorking(true);
    try {
      await requestPasswordReset(
        email,
        returnAddress(window.location, runtimeConfig().publicAppUrl, '/reset-password'),
      );
      setSent(true);
    } catch {
      toast({
        title: 'Something went wrong',
        description: 'Please try again later.',
        variant: 'destructive',
      });
    } finally {
      setWorking(false);
    }
  };

  if (sent) {
    return (
      <AccountCard
        title="Check Your Email"
        text="If an account exists with that email, we've sent a password reset link."
      >
        <p className="text-center text-sm text-muted-foreground">
          The link will expire in 1 hour. If you don't see the email, check your spam folder.
        </p>
        <div className="flex flex-col gap-2">
          <Button
            variant="outline"
            onClick={() => {
              setEmail('');
              setSent(false);
            }}
          >
            Try a different email
          </Button>
          <Button onClick={() => navigate('/login')}>Return to login</Button>
        </div>
      </AccountCard>
    );
  }

  return (
    <EmailRequestCard
      text="Enter the email address associated with your account and we'll send you a link to reset your password."
      email={email}
      onEmail={setEmail}
      working={working}
      action={working ? 'Sending...' : 'Send Reset Link'}
      onSubmit={(event) => void submit(event)}
    />
  );
}
