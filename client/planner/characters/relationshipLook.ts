// How a relationship looks wherever it is drawn: its class by type (positive, negative or
// neutral), and the colours of the map's edges and the heatmap's cells, stronger as the
// relationship is stronger. A relationship without a strength is drawn at mid strength.

export type RelationshipClass = 'positive' | 'negative' | 'neutral';

export const relationshipTypes = [
  'ally',
  'enemy',
  'mentor',
  'family',
  'rival',
  'friend',
  'acquaintance',
  'colleague',
  'other',
] as const;

export const relationshipStatuses = ['active', 'broken', 'secret', 'past', 'other'] as const;

const positive = new Set(['ally', 'mentor', 'family', 'friend']);
const negative = new Set(['enemy', 'rival']);

export function classOf(type: string): RelationshipClass {
  const lower = type.toLowerCase();
  if (positive.has(lower)) return 'positive';
  if (negative.has(lower)) return 'negative';
  return 'neutral';
}

export const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

const rgb: Record<RelationshipClass, string> = {
  positive: '34, 197, 94',
  negative: '239, 68, 68',
  neutral: '156, 163, 175',
};

const share = (strength: number | null) => (strength === null ? 0.5 : strength / 5);
const rounded = (alpha: number) => Math.round(alpha * 1000) / 1000;

export function edgeColour(type: string, strength: number | null): string {
  return `rgba(${rgb[classOf(type)]}, ${rounded(0.3 + share(strength) * 0.4)})`;
}

export function cellColour(type: string, strength: number | null): string {
  const kind = classOf(type);
  const alpha = kind === 'neutral' ? 0.2 + share(strength) * 0.3 : 0.3 + share(strength) * 0.5;
  return `rgba(${rgb[kind]}, ${rounded(alpha)})`;
}

export const edgeWidth = (strength: number | null) => strength ?? 2;

/** Chips and badges of a relationship: the class picks the button look. */
export const chipVariant: Record<RelationshipClass, 'primary' | 'destructive' | 'outline'> = {
  positive: 'primary',
  negative: 'destructive',
  neutral: 'outline',
};

/** The text colour of a heatmap cell's type. */
export const cellText: Record<RelationshipClass, string> = {
  positive: 'text-green-800 dark:text-green-100',
  negative: 'text-red-800 dark:text-red-100',
  neutral: 'text-muted-foreground',
};
