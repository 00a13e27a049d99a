// What the planner shows inside the native mobile shell: its screens are built for desktop
// viewports, so the author is sent back to the dashboard.

import { Monitor } from 'lucide-react';
import { useNavigate } from 'react-router-dom';
import { Button } from '../../core';

export function DesktopOnly() {
  const navigate = useNavigate();
  return (
    <main className="mx-auto flex min-h-[60vh] max-w-md flex-col items-center justify-center gap-4 p-6 text-center">
      <Monitor aria-hidden className="size-10 text-muted-foreground" />
      <h1 className="text-xl font-bold">Plotweave is Desktop Only</h1>
      <p className="text-muted-foreground">
        The Plotweave is optimized for desktop viewports. To manage your outlines, timelines, and
        worldbuilding elements, please visit Lumeric on your computer.
      </p>
      <Button onClick={() => navigate('/app')}>Back to Dashboard</Button>
    </main>
  );
}
