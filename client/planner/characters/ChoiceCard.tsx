// One of a few things to choose between, drawn as a card that shows it is the chosen one
// (a template, a series character to add), and the badge these cards and others carry.

import type { ReactNode } from 'react';

export function Badge({ children }: { children: string }) {
  return <span className="rounded-full bg-muted px-2 py-0.5 text-xs">{children}</span>;
}

export function ChoiceCard({
  chosen,
  onChoose,
  title,
  children,
}: {
  chosen: boolean;
  onChoose: () => void;
  /** The name line, with its badges. */
  title: ReactNode;
  children?: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      className={`w-full space-y-1 rounded-md border p-3 text-start ${chosen ? 'border-primary bg-muted' : 'border-border hover:bg-muted'}`}
    >
      <span className="flex flex-wrap items-center gap-2 font-medium">{title}</span>
      {children}
    </button>
  );
}
