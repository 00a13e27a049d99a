import { Link } from 'react-router-dom';
import { useAuth } from '../session/AuthProvider';
import { Button } from '../ui/Button';

export function NotFoundPage() {
  const { user } = useAuth();
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 p-6 text-center">
      <h1 className="text-4xl font-bold">The Lost Chapter</h1>
      <p className="max-w-md text-muted-foreground">
        It seems you've wandered off the plot. This page hasn't been written yet (or it was edited
        out).
      </p>
      <div className="flex gap-2">
        {user !== null && (
          <Link
            to="/app"
            className="inline-flex h-10 items-center rounded-md bg-primary px-4 text-primary-foreground"
          >
            Return to Dashboard
          </Link>
        )}
        <Button variant="outline" onClick={() => window.location.assign('/')}>
          Return Home
        </Button>
      </div>
    </main>
  );
}
