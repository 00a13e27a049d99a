export type PasswordStrength = 'Weak' | 'Medium' | 'Strong';

export function passwordStrength(password: string): PasswordStrength {
  if (password.length < 8) return 'Weak';
  const upper = /[A-Z]/.test(password);
  const lower = /[a-z]/.test(password);
  const digit = /\d/.test(password);
  const other = /[^A-Za-z0-9]/.test(password);
  if (upper && lower && digit && other) return 'Strong';
  if (digit && (upper || lower)) return 'Medium';
  return 'Weak';
}
