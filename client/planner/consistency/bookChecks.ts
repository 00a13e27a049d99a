// The book's consistency checks: contradictions within one book's characters, locations,
// timeline and scenes, computed from what is stored. Pure; bookConsistency.ts reads the inputs.

export interface CheckedCharacter {
  id: string;
  name: string;
  relationships: string | null;
}
export interface CheckedLocation {
  id: string;
  name: string;
  description: string | null;
}
export interface CheckedEvent {
  id: string;
  title: string;
  sort_key: number | null;
  event_date: string | null;
}
export interface CheckedScene {
  id: string;
  location_id: string | null;
}

export interface BookInputs {
  characters: readonly CheckedCharacter[];
  locations: readonly CheckedLocation[];
  /** In timeline order: by sort key, then by creation. */
  events: readonly CheckedEvent[];
  scenes: readonly CheckedScene[];
}

export type WarningType = 'character' | 'location' | 'timeline' | 'relationship';

export interface BookWarning {
  id: string;
  type: WarningType;
  severity: 'warning' | 'error';
  message: string;
  itemId: string;
  itemType: string;
  itemName: string;
}

export interface BookCheckResult {
  warnings: BookWarning[];
  hasWarnings: boolean;
  hasErrors: boolean;
}

/** The checks the card names, and whether this version runs them. */
export const bookCheckNames: { name: string; available: boolean }[] = [
  { name: 'Character age consistency across timeline', available: false },
  {
    name: 'Location descriptions (locations used in scenes but missing descriptions)',
    available: true,
  },
  { name: 'Timeline event ordering', available: true },
  { name: 'Character relationships (mentioned characters that don\u2019t exist)', available: true },
];

function locationsWithoutDescription({ locations, scenes }: BookInputs): BookWarning[] {
  return locations.flatMap((location) => {
    const uses = scenes.filter((scene) => scene.location_id === location.id).length;
    if (uses === 0 || (location.description ?? '').trim() !== '') return [];
    return [
      {
        id: `location-no-desc-${location.id}`,
        type: 'location' as const,
        severity: 'warning' as const,
        message: `Location "${location.name}" appears in ${uses} scene(s) but has no description`,
        itemId: location.id,
        itemType: 'location',
        itemName: location.name,
      },
    ];
  });
}

function relationshipsWithoutCharacter({ characters }: BookInputs): BookWarning[] {
  return characters.flatMap((character) => {
    const others = characters
      .filter((other) => other.id !== character.id)
      .map((other) => other.name.toLowerCase());
    const pieces = (character.relationships ?? '')
      .split(/[,\n]/)
      .map((piece) => piece.trim())
      .filter((piece) => piece !== '');
    return pieces
      .filter(
        (piece) => piece.length > 2 && !others.some((name) => name.includes(piece.toLowerCase())),
      )
      .map((piece) => ({
        id: `relationship-missing-${character.id}-${piece}`,
        type: 'relationship' as const,
        severity: 'warning' as const,
        message: `Character "${character.name}" mentions "${piece}" in relationships, but no matching character found`,
        itemId: character.id,
        itemType: 'character',
        itemName: character.name,
      }));
  });
}

/** A date written as a year, a year and month, or a full date, sortable as text; else null. */
function datePlace(text: string | null): string | null {
  const match = /^\s*(\d{1,6})(?:-(\d{2}))?(?:-(\d{2}))?\s*$/.exec(text ?? '');
  if (match === null) return null;
  const [, year = '', month = '00', day = '00'] = match;
  return `${year.padStart(6, '0')}-${month}-${day}`;
}

/**
 * An event whose date lies before the date of an event the timeline places earlier. Only dates
 * written as years or ISO dates are compared; other texts ("Spring of the third year") are not.
 */
function eventsOutOfOrder({ events }: BookInputs): BookWarning[] {
  let latest: string | null = null;
  const warnings: BookWarning[] = [];
  for (const event of events) {
    const place = datePlace(event.event_date);
    if (place === null) continue;
    if (latest !== null && place < latest) {
      warnings.push({
        id: `timeline-order-${event.id}`,
        type: 'timeline',
        severity: 'warning',
        message: `Timeline event "${event.title}" may be out of order`,
        itemId: event.id,
        itemType: 'timeline',
        itemName: event.title,
      });
    } else {
      latest = place;
    }
  }
  return warnings;
}

export function checkBook(inputs: BookInputs): BookCheckResult {
  const warnings = [
    ...locationsWithoutDescription(inputs),
    ...relationshipsWithoutCharacter(inputs),
    ...eventsOutOfOrder(inputs),
  ];
  return {
    warnings,
    hasWarnings: warnings.length > 0,
    hasErrors: warnings.some((warning) => warning.severity === 'error'),
  };
}

/** The planner section that shows what a warning is about. */
export function sectionOfWarning(type: string): 'characters' | 'world' | 'timeline' | 'overview' {
  if (type === 'character' || type === 'relationship') return 'characters';
  if (type === 'location') return 'world';
  if (type === 'timeline') return 'timeline';
  return 'overview';
}
