// The page shown by a route whose screen a later part of the client provides: just its name.

import { AppHeader } from '../layout/AppHeader';

export interface PlaceholderScreenProps {
  name: string;
  /** Screens under /app and /admin carry the application header. */
  withHeader: boolean;
}

export default function PlaceholderScreen({ name, withHeader }: PlaceholderScreenProps) {
  return (
    <>
      {withHeader && <AppHeader title={name} />}
      <main className="mx-auto max-w-7xl p-6">
        <h2 className="text-2xl font-semibold">{name}</h2>
      </main>
    </>
  );
}
