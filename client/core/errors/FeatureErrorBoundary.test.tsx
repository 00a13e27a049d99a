import { fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import { initCrashReporter } from '../logging/crashReporter';
import { FeatureErrorBoundary } from './FeatureErrorBoundary';

const fault = { active: true };

function Planner() {
  if (fault.active) throw new Error('planner exploded');
  return <p>Planner content</p>;
}

describe('FeatureErrorBoundary', () => {
  it('replaces only the failing screen with the card, reports it and recovers on "Try Again"', async () => {
    const sent: unknown[] = [];
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
      sent.push(JSON.parse(String(init.body)));
      return Promise.resolve(new Response(null, { status: 202 }));
    });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    initCrashReporter('http://127.0.0.1:9/reports');

    render(
      <MemoryRouter>
        <FeatureErrorBoundary name="BookPlanner">
          <Planner />
        </FeatureErrorBoundary>
        <footer>Footer still here</footer>
      </MemoryRouter>,
    );

    expect(screen.getByText('Something went wrong')).toBeInTheDocument();
    expect(
      screen.getByText(
        /There was an error loading this section. The rest of the app should still work./,
      ),
    ).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Go to Dashboard' })).toHaveAttribute('href', '/app');
    expect(screen.getByText('Footer still here')).toBeInTheDocument();
    expect(sent).toEqual([
      expect.objectContaining({
        message: 'planner exploded',
        tags: { feature: 'BookPlanner', errorBoundary: 'true', featureBoundary: 'true' },
      }),
    ]);

    fault.active = false;
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect(screen.getByText('Planner content')).toBeInTheDocument();
  });
});
