// The field descriptions of a record form and the values they hold: what a form for a record type
// names, field by field, and the checks made before its save runs.

import type { QueryKey } from '@tanstack/react-query';
import type { RecordType, TableName } from '../data/defineRecord';

export type FieldValue = string | number | string[] | null;
export type FormValues = Record<string, FieldValue>;

interface FieldBase<Name extends string> {
  name: Name;
  label: string;
  /** A blank value is refused before the save: "<label> cannot be empty". */
  required?: boolean;
  placeholder?: string;
  hint?: string;
  /** A heading shown before the first field of each run of fields with the same group. */
  group?: string;
  /** Fields emptied whenever this one changes, such as a choice whose options depend on it. */
  clears?: readonly string[];
}

export type FieldSpec<Name extends string = string> =
  | (FieldBase<Name> & { kind: 'text' })
  | (FieldBase<Name> & { kind: 'longText'; rows?: number })
  | (FieldBase<Name> & { kind: 'number'; min?: number; whole?: boolean })
  | (FieldBase<Name> & {
      kind: 'select';
      /** Without it the select has no "nothing chosen" entry. */
      emptyOption?: string;
      options: { value: string; label: string }[];
    })
  | (FieldBase<Name> & { kind: 'tags' })
  | (FieldBase<Name> & { kind: 'date' })
  | (FieldBase<Name> & {
      kind: 'image';
      /** Where the picture is stored: the shared image field's entity type and options. */
      entityType: string;
      entityId?: string;
      aspectRatio?: number;
      bucketName?: string;
    })
  | (FieldBase<Name> & { kind: 'relation'; emptyOption: string; choices: RelatedChoices });

export interface Choice {
  value: string;
  label: string;
}

/** Another record type's rows as choices; made by `relationField`. */
export interface RelatedChoices {
  key: QueryKey;
  load: () => Promise<Choice[]>;
}

/**
 * A field that points at a row of another record type: the rows of its list under `parentId`,
 * each shown by `labelOf`. Cached under the list's key, so whatever refreshes the list
 * refreshes the choices.
 */
export function relationField<T extends TableName, Row extends { id: string }, Name extends string>(
  field: FieldBase<Name> & {
    emptyOption: string;
    record: RecordType<T, Row>;
    parentId: string;
    labelOf: (row: Row) => string;
  },
): FieldSpec<Name> {
  const { record, parentId, labelOf, ...rest } = field;
  return {
    ...rest,
    kind: 'relation',
    choices: {
      key: [...record.keys.list(parentId), 'choices'],
      load: async () =>
        (await record.list(parentId)).map((row) => ({ value: row.id, label: labelOf(row) })),
    },
  };
}

/** The text a control holds for a value; numbers are held as typed until the save. */
export function shownValue(value: FieldValue): string {
  if (value === null) return '';
  return Array.isArray(value) ? value.join(', ') : String(value);
}

function isBlank(value: FieldValue): boolean {
  if (value === null) return true;
  if (Array.isArray(value)) return value.length === 0;
  return String(value).trim() === '';
}

/** Whether a required field holds nothing yet. */
export function hasBlankRequired(fields: readonly FieldSpec[], held: FormValues): boolean {
  return fields.some((field) => field.required === true && isBlank(held[field.name] ?? null));
}

export type CheckedValues =
  { kind: 'ok'; values: FormValues } | { kind: 'refused'; message: string };

/**
 * The values as the record stores them: text trimmed (blank optional text becomes null), numbers
 * parsed (blank becomes null), tags without blanks or repeats. Refuses the first blank required
 * field and the first number that does not parse, naming the field.
 */
export function checkValues(fields: readonly FieldSpec[], held: FormValues): CheckedValues {
  const values: FormValues = { ...held };
  for (const field of fields) {
    const value = held[field.name] ?? null;
    if (field.required === true && isBlank(value)) {
      return { kind: 'refused', message: `${field.label} cannot be empty` };
    }
    switch (field.kind) {
      case 'number': {
        const text = shownValue(value).trim();
        const number = text === '' ? null : Number(text);
        if (
          number !== null &&
          (!Number.isFinite(number) ||
            number < (field.min ?? -Infinity) ||
            (field.whole === true && !Number.isInteger(number)))
        ) {
          return {
            kind: 'refused',
            message:
              `${field.label} must be a ${field.whole === true ? 'whole number' : 'number'}` +
              (field.min === undefined ? '' : ` of at least ${field.min}`),
          };
        }
        values[field.name] = number;
        break;
      }
      case 'tags':
        values[field.name] = [
          ...new Set((Array.isArray(value) ? value : []).map((tag) => tag.trim()).filter(Boolean)),
        ];
        break;
      case 'text':
      case 'longText': {
        const text = shownValue(value).trim();
        values[field.name] = text === '' && field.required !== true ? null : text;
        break;
      }
      case 'select':
      case 'relation':
      case 'date':
      case 'image':
        values[field.name] = value === '' ? null : value;
        break;
    }
  }
  return { kind: 'ok', values };
}
