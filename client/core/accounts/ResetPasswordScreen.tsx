// The new-password screen opened from the reset e-mail. The backend client takes the session out
// of the link's address by itself; without one after 2 s the link counts as expired.

import { useEffect, useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { toastFailure } from '../notify/failureToast';
import { toast } from '../notify/toast';
import { useAuth } from '../session/AuthProvider';
import { signOut } from '../session/signOut';
import { Button } from '../ui/Button';
import { AccountCard, NewPasswordField } from './AccountCard';
import { changePassword, hasSession } from './accountService';
import { PasswordStrengthMeter } from './PasswordStrengthMeter';

type ScreenState = 'loading' | 'ready' | 'no-session' | 'success';

const noSessionAfterMs = 2_000;
const leaveAfterMs = 2_000;

export default function ResetPasswordScreen() {
  const { passwordRecovery } = useAuth();
  const navigate = useNavigate();
  const [state, setState] = useState<ScreenState>('loading');
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [working, setWorking] = useState(false);

  useEffect(() => {
    let active = true;
    void hasSession().then((present) => {
      if (active && present) setState((current) => (current === 'loading' ? 'ready' : current));
    });
    const timer = window.setTimeout(
      () => setState((current) => (current === 'loading' ? 'no-session' : current)),
      noSessionAfterMs,
    );
    return () => {
      active = false;
      window.clearTimeout(timer);
    };
  }, []);

  useEffect(() => {
    if (passwordRecovery) setState((current) => (current === 'success' ? current : 'ready'));
  }, [passwordRecovery]);

  useEffect(() => {
    if (state !== 'success') return undefined;
    const timer = window.setTimeout(() => navigate('/login', { replace: true }), leaveAfterMs);
    return () => window.clearTimeout(timer);
  }, [state, navigate]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (password !== confirmation) {
      toast({
        title: "Passwords don't match",
        description: 'Please make sure both passwords are the same.',
        variant: 'destructive',
      });
      return;
    }
    if (password.length < 6) {
      toast({
        title: 'Password too short',
        description: 'Password must be at least 6 characters long.',
        variant: 'destructive',
      });
      return;
    }
    setWorking(true);
    try {
      await changePassword(password);
      setState('success');
      toast({
        title: 'Password updated!',
        description: 'Your password has been reset successfully.',
      });
      await signOut();
    } catch (error) {
      toastFailure('Your password was not changed', error);
    } finally {
      setWorking(false);
    }
  };

  const backToLogin = (
    <Link to="/login" className="block text-center text-sm text-primary hover:underline">
      Back to login
    </Link>
  );

  switch (state) {
    case 'loading':
      return (
        <AccountCard title="Verifying your reset link..." text="Verifying reset link...">
          {backToLogin}
        </AccountCard>
      );
    case 'no-session':
      return (
        <AccountCard
          title="This reset link has expired or is invalid."
          text="Password reset links are valid for 1 hour. Please request a new one."
        >
          <Button className="w-full" onClick={() => navigate('/forgot-password')}>
            Request New Reset Link
          </Button>
          {backToLogin}
        </AccountCard>
      );
    case 'success':
      return (
        <AccountCard
          title="Password Reset!"
          text="Your password has been updated. Redirecting to login..."
        />
      );
    case 'ready':
      return (
        <AccountCard title="Set New Password" text="Choose a new password for your account.">
          <form className="space-y-4" onSubmit={(event) => void submit(event)}>
            <NewPasswordField
              label="New Password"
              value={password}
              disabled={working}
              onChange={setPassword}
              below={<PasswordStrengthMeter password={password} />}
            />
            <NewPasswordField
              label="Confirm Password"
              value={confirmation}
              disabled={working}
              onChange={setConfirmation}
              below={
                confirmation !== '' && confirmation !== password ? (
                  <p className="text-xs text-destructive">Passwords do not match</p>
                ) : null
              }
            />
            <Button
              type="submit"
              className="w-full"
              disabled={working || password !== confirmation}
            >
              {working ? 'Updating...' : 'Reset Password'}
            </Button>
          </form>
          {backToLogin}
        </AccountCard>
      );
  }
}
