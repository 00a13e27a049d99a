// The last line of defence: an error that escaped every feature boundary replaces the window
// with a card offering a reload.

import { Component, type ErrorInfo, type ReactNode } from 'react';
import { crashReporter } from '../logging/crashReporter';
import { Button } from '../ui/Button';
import { Card } from '../ui/Card';

export class RootErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: Error, info: ErrorInfo) {
    crashReporter().captureException(error, {
      tags: { errorBoundary: 'true' },
      extra: { componentStack: info.componentStack ?? null },
    });
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="flex min-h-screen items-center justify-center p-6">
        <Card className="max-w-lg space-y-4">
          <h1 className="text-2xl font-semibold">Something went wrong</h1>
          <p className="text-muted-foreground">
            An unexpected error occurred. Please try refreshing the page. This has been sent to our
            development team.
          </p>
          <div className="flex flex-wrap gap-2">
            <Button onClick={() => window.location.reload()}>Refresh Page</Button>
            <Button variant="outline" onClick={() => window.history.back()}>
              Go Back
            </Button>
            <Button variant="outline" onClick={() => window.location.assign('/app')}>
              Dashboard
            </Button>
          </div>
        </Card>
      </div>
    );
  }
}
