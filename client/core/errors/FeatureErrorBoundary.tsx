// Catches a screen's rendering error so the rest of the client keeps working; the screen is
// replaced by a card and the error is reported with the boundary's name.

import { Component, type ErrorInfo, type ReactNode } from 'react';
import { Link } from 'react-router-dom';
import { crashReporter } from '../logging/crashReporter';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';

interface Props {
  name: string;
  children: ReactNode;
}

export class FeatureErrorBoundary extends Component<Props, { error: Error | null }> {
  override state = { error: null as Error | null };

  static getDerivedStateFromError(error: Error) {
    return { error };
  }

  override componentDidCatch(error: Error, info: ErrorInfo) {
    crashReporter().captureException(error, {
      tags: { feature: this.props.name, errorBoundary: 'true', featureBoundary: 'true' },
      extra: { componentStack: info.componentStack ?? null },
    });
  }

  override render() {
    if (this.state.error === null) return this.props.children;
    return (
      <div className="flex justify-center p-6">
        <Card className="max-w-lg space-y-4">
          <h2 className="text-xl font-semibold">Something went wrong</h2>
          <p className="text-muted-foreground">
            There was an error loading this section. The rest of the app should still work. This has
            been reported to our team.
          </p>
          <div className="flex gap-2">
            <Button onClick={() => this.setState({ error: null })}>Try Again</Button>
            <Link
              to="/app"
              className="inline-flex h-10 items-center rounded-md border border-border px-4"
            >
              Go to Dashboard
            </Link>
          </div>
        </Card>
      </div>
    );
  }
}
