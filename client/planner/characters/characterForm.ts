// The character form's fields, in the order the form shows them, and the values between a
// character and the form.

import type { FieldSpec, FormValues } from '../../core';
import { characterTexts, type CharacterFields } from './characterList';

export const characterRoles = [
  'General',
  'Protagonist',
  'Antagonist',
  'Supporting',
  'Deuteragonist',
  'Tritagonist',
  'Foil',
  'Mentor',
  'Love Interest',
  'Minor',
  'Cameo',
];

export const characterArchetypes = [
  'General',
  'Hero',
  'Mentor',
  'Threshold Guardian',
  'Herald',
  'Shapeshifter',
  'Shadow',
  'Trickster',
  'Allies',
  'Everyman',
  'Survivor',
  'Innocent',
];

const choices = (values: readonly string[]) => values.map((value) => ({ value, label: value }));
const longText = (name: string, label: string, placeholder: string): FieldSpec => ({
  name,
  label,
  placeholder,
  kind: 'longText',
  rows: 3,
});

/** `characterId`: where the picture of an edited character is stored; none for a new one. */
export function characterFields(characterId: string | undefined): FieldSpec[] {
  return [
    { name: 'name', label: 'Name', kind: 'text', required: true, placeholder: 'Character name' },
    {
      name: 'role',
      label: 'Role',
      kind: 'select',
      emptyOption: 'Select role',
      options: choices(characterRoles),
    },
    {
      name: 'archetype',
      label: 'Archetype',
      kind: 'select',
      emptyOption: 'Select archetype',
      options: choices(characterArchetypes),
    },
    { name: 'age', label: 'Age', kind: 'text', placeholder: 'e.g., 25, Young adult' },
    {
      name: 'occupation',
      label: 'Occupation',
      kind: 'text',
      placeholder: "Character's job or role",
    },
    longText(
      'general_notes',
      'General Character Notes',
      'Any additional notes about this character...',
    ),
    longText('appearance', 'Appearance', 'Physical description, notable features...'),
    {
      name: 'image_url',
      label: 'Character Image',
      hint: 'Upload an image for this character (optional)',
      kind: 'image',
      entityType: 'character',
      entityId: characterId,
      aspectRatio: 1,
      bucketName: 'planner-images',
    },
    longText('personality', 'Personality', 'Character traits, quirks, mannerisms...'),
    longText('goals', 'Goals', 'What does this character want to achieve?'),
    longText('motivations', 'Motivations', 'What drives this character?'),
    longText('flaws', 'Flaws', 'Character weaknesses, vices, imperfections...'),
    longText('backstory', 'Backstory', "Character's history, past events..."),
    longText('relationships', 'Relationships', 'Connections to other characters...'),
    longText(
      'internal_conflict',
      'Internal Conflict',
      'Internal struggles, moral dilemmas, emotional conflicts...',
    ),
    longText(
      'external_conflict',
      'External Conflict',
      'External obstacles, antagonists, environmental challenges...',
    ),
    longText(
      'stakes_if_fail',
      'Stakes if They Fail',
      'What happens if this character fails to achieve their goals?',
    ),
    longText('secrets', 'Secrets', 'Hidden information, secrets this character keeps...'),
  ];
}

/** The form's values of a character; a new character's are all empty. */
export function formValuesOf(entry: CharacterFields | null): FormValues {
  const values: FormValues = { name: entry?.name ?? '', image_url: entry?.image_url ?? null };
  for (const text of characterTexts) values[text] = entry?.[text] ?? '';
  return values;
}

/** A template's values: every field from the template (empty where it has none), no name or image. */
export function templateValues(data: unknown): FormValues {
  const given = (typeof data === 'object' && data !== null ? data : {}) as Record<string, unknown>;
  const values: FormValues = { name: '', image_url: null };
  for (const text of characterTexts) {
    const value = given[text];
    values[text] = typeof value === 'string' ? value : '';
  }
  return values;
}

/** The checked form values as the record stores them, empty texts as null. */
export function characterFromForm(values: FormValues, aiSummary: string | null): CharacterFields {
  const text = (name: string) => {
    const value = values[name];
    return typeof value === 'string' && value.trim() !== '' ? value : null;
  };
  const fields = { name: text('name') ?? '', image_url: text('image_url'), ai_summary: aiSummary };
  return Object.assign(
    fields,
    Object.fromEntries(characterTexts.map((name) => [name, text(name)])),
  ) as CharacterFields;
}
