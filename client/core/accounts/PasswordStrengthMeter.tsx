import { passwordStrength, type PasswordStrength } from './passwordStrength';

const look: Record<PasswordStrength, { width: string; colour: string }> = {
  Weak: { width: 'w-1/3', colour: 'bg-red-500' },
  Medium: { width: 'w-2/3', colour: 'bg-yellow-500' },
  Strong: { width: 'w-full', colour: 'bg-green-500' },
};

/** The rule a new password must meet, said before a first failed try rather than after it. */
export function PasswordRule() {
  return <p className="text-xs text-muted-foreground">Use at least 6 characters.</p>;
}

export function PasswordStrengthMeter({ password }: { password: string }) {
  if (password === '') return <PasswordRule />;
  const strength = passwordStrength(password);
  return (
    <div className="space-y-1">
      <PasswordRule />
      <div className="h-1.5 w-full rounded bg-muted">
        <div className={`h-1.5 rounded ${look[strength].width} ${look[strength].colour}`} />
      </div>
      <p className="text-xs text-muted-foreground">{strength}</p>
    </div>
  );
}
