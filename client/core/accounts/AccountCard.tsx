import type { ReactNode } from 'react';
import { Card } from '../ui/Card';
import { TextField } from '../ui/TextField';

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

/** The "Email" field of the account screens. */
export function EmailField(props: {
  value: string;
  disabled: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <TextField
      label="Email"
      type="email"
      autoComplete="email"
      placeholder="you@example.com"
      required
      value={props.value}
      disabled={props.disabled}
      onChange={(event) => props.onChange(event.target.value)}
    />
  );
}

/** A field for a new password (at least 6 characters). */
export function NewPasswordField(props: {
  label: string;
  value: string;
  disabled: boolean;
  onChange: (value: string) => void;
  below?: ReactNode;
}) {
  return (
    <TextField
      label={props.label}
      type="password"
      autoComplete="new-password"
      required
      minLength={6}
      value={props.value}
      disabled={props.disabled}
      onChange={(event) => props.onChange(event.target.value)}
      below={props.below}
    />
  );
}
