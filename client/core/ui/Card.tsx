import type { ReactNode } from 'react';

/** The bordered panel used by error cards, account screens and dialogs' bodies. */
export function Card({ children, className = '' }: { children: ReactNode; className?: string }) {
  return (
    <div
      className={`rounded-xl border border-border bg-card p-6 text-card-foreground shadow-sm ${className}`}
    >
      {children}
    </div>
  );
}

/**
 * A card that opens what it shows on a click or Enter; controls inside it stop the click
 * themselves when they do something else.
 */
export function OpeningCard({
  label,
  onOpen,
  children,
  className = '',
}: {
  label: string;
  onOpen: () => void;
  children: ReactNode;
  className?: string;
}) {
  return (
    <div
      role="link"
      tabIndex={0}
      aria-label={label}
      className="cursor-pointer"
      onClick={onOpen}
      onKeyDown={(event) => event.key === 'Enter' && onOpen()}
    >
      <Card className={`hover:shadow-md ${className}`}>{children}</Card>
    </div>
  );
}
