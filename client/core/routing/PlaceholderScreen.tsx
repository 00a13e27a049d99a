// The page shown by a route whose screen a later part of the client provides: its name, what it
// will hold, and plainly that it is not available yet, so an entry that leads here never looks
// broken or empty.

import { AppHeader } from '../layout/AppHeader';
import { comingScreenPurpose } from './comingScreens';

export interface PlaceholderScreenProps {
  name: string;
  /** Screens under /app and /admin carry the application header. */
  withHeader: boolean;
}

export default function PlaceholderScreen({ name, withHeader }: PlaceholderScreenProps) {
  const coming = comingScreenPurpose(name);
  return (
    <>
      {withHeader && <AppHeader title={coming.title} />}
      <main className="mx-auto max-w-3xl space-y-3 p-6">
        <h2 className="text-2xl font-semibold">{coming.title}</h2>
        <p>{coming.purpose}</p>
        <p className="text-muted-foreground">
          This screen is not available yet in this version of Lumeric. Your books and their text are
          in the Manuscript.
        </p>
      </main>
    </>
  );
}
