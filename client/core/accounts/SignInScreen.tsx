import { useState, type FormEvent } from 'react';
import { Link, Navigate, useLocation, useNavigate } from 'react-router-dom';
import { analytics } from '../analytics/analytics';
import { runtimeConfig } from '../config/runtimeConfig';
import { toast } from '../notify/toast';
import { currentPlatform } from '../platform/platform';
import { useAuth } from '../session/AuthProvider';
import { Button } from '../ui/Button';
import { FullWindowMessage } from '../ui/FullWindowMessage';
import { TextField } from '../ui/TextField';
import { AccountCard, EmailField, passedEmail } from './AccountCard';
import { signInWithPassword } from './accountService';
import { signInFailureMessage } from './signInFailure';

export default function SignInScreen() {
  const { user, loading } = useAuth();
  const location = useLocation();
  const navigate = useNavigate();
  const [email, setEmail] = useState(() => passedEmail(location.state));
  const [password, setPassword] = useState('');
  const [working, setWorking] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  if (loading) return <FullWindowMessage>Loading...</FullWindowMessage>;
  if (user !== null && !working) return <Navigate to="/app" replace />;

  const marketingSite = runtimeConfig().marketingSiteUrl;
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setWorking(true);
    try {
      const signedIn = await signInWithPassword(email, password);
      analytics().identify(signedIn.id, { email: signedIn.email ?? null });
      analytics().track('user_signed_in', { auth_method: 'password' });
      toast({ title: 'Welcome back!', description: "You've successfully logged in." });
      navigate('/app');
    } catch (error) {
      setFailure(signInFailureMessage(error));
      setWorking(false);
    }
  };

  return (
    <AccountCard title="Welcome Back" text="Sign in to continue writing your book">
      {!currentPlatform().isNativeApp && marketingSite !== null && (
        <a href={marketingSite} className="block text-center text-sm text-primary hover:underline">
          Back to home
        </a>
      )}
      <form className="space-y-4" onSubmit={(event) => void submit(event)}>
        <EmailField
          value={email}
          disabled={working}
          onChange={(value) => {
            setEmail(value);
            setFailure(null);
          }}
        />
        <TextField
          label="Password"
          type="password"
          autoComplete="current-password"
          required
          minLength={6}
          value={password}
          disabled={working}
          onChange={(event) => {
            setPassword(event.target.value);
            setFailure(null);
          }}
        />
        <Link to="/forgot-password" className="block text-sm text-primary hover:underline">
          Forgot your password?
        </Link>
        {failure !== null && (
          <div role="alert" className="space-y-1 rounded-md border border-destructive p-3 text-sm">
            <p className="font-semibold">Unable to sign in</p>
            <p>{failure}</p>
            <Link
              to="/signup"
              state={{ email }}
              className="font-medium text-primary hover:underline"
            >
              Create account
            </Link>
          </div>
        )}
        <Button type="submit" className="w-full" disabled={working}>
          {working ? 'Loading...' : 'Sign In'}
        </Button>
      </form>
      <p className="text-center text-sm">
        Don't have an account?{' '}
        <Link to="/signup" state={{ email }} className="text-primary hover:underline">
          Sign up
        </Link>
      </p>
    </AccountCard>
  );
}
