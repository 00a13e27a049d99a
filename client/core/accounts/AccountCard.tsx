import type { ReactNode } from 'react';
import { Card } from '../ui/Card';

/** The centred card of the account screens. */
export function AccountCard({
  title,
  text,
  children,
}: {
  title: string;
  text?: string;
  children?: ReactNode;
}) {
  return (
    <main className="flex min-h-screen items-center justify-center p-4">
      <Card className="w-full max-w-md space-y-6">
        <div className="space-y-2 text-center">
          <h1 className="text-2xl font-semibold">{title}</h1>
          {text !== undefined && <p className="text-muted-foreground">{text}</p>}
        </div>
        {children}
      </Card>
    </main>
  );
}

/** The e-mail a previous screen passed along (sign-in and sign-up pre-fill their field with it). */
export function passedEmail(state: unknown): string {
  const email =
    typeof state === 'object' && state !== null ? (state as { email?: unknown }).email : '';
  return typeof email === 'string' ? email : '';
}
