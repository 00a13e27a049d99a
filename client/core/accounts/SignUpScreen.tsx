import { useRef, useState, type FormEvent } from 'react';
import { Link, Navigate, useLocation, useNavigate } from 'react-router-dom';
import { analytics } from '../analytics/analytics';
import { runtimeConfig } from '../config/runtimeConfig';
import { logger } from '../logging/logger';
import { toastFailure } from '../notify/failureToast';
import { toast } from '../notify/toast';
import { currentPlatform } from '../platform/platform';
import { useAuth } from '../session/AuthProvider';
import { Button } from '../ui/Button';
import { AccountCard, EmailField, NewPasswordField, passedEmail } from './AccountCard';
import { PasswordRule } from './PasswordStrengthMeter';
import {
  isAlreadyRegisteredMessage,
  sendWelcomeEmail,
  signUp,
  verifySecurityCheck,
} from './accountService';
import { useSignupsOpen } from './launchSwitch';
import { SecurityCheck, type SecurityCheckHandle } from './SecurityCheck';

export default function SignUpScreen() {
  const { user } = useAuth();
  const location = useLocation();
  const navigate = useNavigate();
  const signupsOpen = useSignupsOpen();
  const [email, setEmail] = useState(() => passedEmail(location.state));
  const [password, setPassword] = useState('');
  const [token, setToken] = useState<string | null>(null);
  const [working, setWorking] = useState(false);
  const [awaitingConfirmation, setAwaitingConfirmation] = useState(false);
  const securityCheck = useRef<SecurityCheckHandle>(null);

  const config = runtimeConfig();
  const platform = currentPlatform();
  // The mobile wrapper has no challenge; elsewhere only when the deployment configures one.
  const challenge =
    platform.kind !== 'mobile' &&
    config.turnstileSiteKey !== null &&
    config.turnstileScriptUrl !== null
      ? { siteKey: config.turnstileSiteKey, scriptUrl: config.turnstileScriptUrl }
      : null;

  if (user !== null && !working) return <Navigate to="/onboarding" replace />;

  const backLink = platform.isNativeApp ? (
    <Link to="/login" className="block text-center text-sm text-primary hover:underline">
      Back to login
    </Link>
  ) : (
    config.marketingSiteUrl !== null && (
      <a
        href={config.marketingSiteUrl}
        className="block text-center text-sm text-primary hover:underline"
      >
        Back to home
      </a>
    )
  );

  const goToSignIn = () => {
    toast({
      title: 'Account already exists',
      description: 'An account with this email already exists. Redirecting to sign in...',
    });
    navigate('/login', { state: { email } });
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setWorking(true);
    try {
      if (challenge !== null) {
        if (token === null) throw new Error('Please complete the security check.');
        await verifySecurityCheck(token);
      }
      const outcome = await signUp(email, password);
      if (outcome.alreadyExists) {
        goToSignIn();
        return;
      }
      if (outcome.session === null) {
        setAwaitingConfirmation(true);
        return;
      }
      await sendWelcomeEmail(outcome.user);
      analytics().identify(outcome.user.id, { email: outcome.user.email ?? null });
      analytics().track('account_created', { signup_method: 'email' });
      toast({ title: 'Account created!' });
      navigate('/onboarding', { replace: true });
    } catch (error) {
      const message = error instanceof Error ? error.message : '';
      if (isAlreadyRegisteredMessage(message)) {
        goToSignIn();
      } else {
        logger.error('Error creating account', error);
        toastFailure('Error creating account', error);
      }
      securityCheck.current?.reset();
      setToken(null);
      setWorking(false);
    }
  };

  if (awaitingConfirmation) {
    return (
      <AccountCard
        title="Check your inbox"
        text={`We've sent a confirmation link to ${email}. Open it to activate your account, then sign in.`}
      >
        <Link
          to="/login"
          state={{ email }}
          className="block text-center text-sm text-primary hover:underline"
        >
          Back to login
        </Link>
      </AccountCard>
    );
  }

  return (
    <AccountCard
      title="Welcome to Lumeric"
      text="Join the community of authors shaping their stories on Lumeric. Start your first chapter today."
    >
      {backLink}
      {signupsOpen ? (
        <form className="space-y-4" onSubmit={(event) => void submit(event)}>
          <EmailField value={email} disabled={working} onChange={setEmail} />
          <NewPasswordField
            label="Create Password"
            value={password}
            disabled={working}
            onChange={setPassword}
            below={<PasswordRule />}
          />
          {challenge !== null && (
            <SecurityCheck
              ref={securityCheck}
              siteKey={challenge.siteKey}
              scriptUrl={challenge.scriptUrl}
              onToken={setToken}
            />
          )}
          <Button
            type="submit"
            className="w-full"
            disabled={working || (challenge !== null && token === null)}
          >
            {working ? 'Creating Account...' : 'Create Account'}
          </Button>
        </form>
      ) : (
        <div className="space-y-3 text-center">
          <p>
            New signups are temporarily disabled as we prepare for our public launch. Sign up for
            updates to get an invitation when we open account creation.
          </p>
          <p className="text-sm text-muted-foreground">
            Get launch updates and be first in line when signups open.
          </p>
          <Button onClick={() => navigate('/early-access')}>Sign Up for Updates</Button>
        </div>
      )}
      <p className="text-center text-sm">
        Already have an account?{' '}
        <Link to="/login" className="text-primary hover:underline">
          Sign in
        </Link>
      </p>
    </AccountCard>
  );
}
