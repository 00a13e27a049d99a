// The relationship sheet: a character's relationships with the form that adds one (the other
// character may be chosen already, from the map or the heatmap), or one relationship to edit or
// delete. Deleting asks first.

import { useState } from 'react';
import { Button, RecordForm, Sheet, type FieldSpec, type FormValues } from '../../core';
import type { SheetSubject } from './characterActions';
import { CharacterAvatar } from './CharacterAvatar';
import { Badge } from './ChoiceCard';
import { DeleteRelationshipDialog } from './DeleteRelationshipDialog';
import { RelationshipsFailure } from './RelationshipsFailure';
import { entryFor, type CharacterEntry } from './characterList';
import { capitalised, relationshipStatuses, relationshipTypes } from './relationshipLook';
import {
  otherEnd,
  relationshipsOf,
  useRelationships,
  useRelationshipWrites,
  type RelationshipFields,
  type RelationshipWithEnds,
} from './relationshipStore';

function relationshipFields(others: readonly CharacterEntry[] | null): FieldSpec[] {
  return [
    ...(others === null
      ? []
      : [
          {
            name: 'other',
            label: 'Other Character',
            kind: 'select',
            required: true,
            emptyOption: 'Select character',
            options: others.map((other) => ({ value: other.id, label: other.name })),
          } satisfies FieldSpec,
        ]),
    {
      name: 'type',
      label: 'Type',
      kind: 'select',
      required: true,
      emptyOption: 'Select type',
      options: relationshipTypes.map((type) => ({ value: type, label: capitalised(type) })),
    },
    {
      name: 'status',
      label: 'Status',
      kind: 'select',
      emptyOption: 'active',
      options: relationshipStatuses.map((status) => ({
        value: status,
        label: capitalised(status),
      })),
    },
    { name: 'strength', label: 'Strength (1-5)', kind: 'number', min: 1 },
    { name: 'notes', label: 'Notes', kind: 'longText', rows: 3 },
  ];
}

function fieldsFrom(values: FormValues): RelationshipFields {
  const text = (name: string) => {
    const value = values[name];
    return typeof value === 'string' && value !== '' ? value : null;
  };
  const strength = values.strength;
  return {
    type: text('type') ?? 'other',
    status: text('status') ?? 'active',
    strength: typeof strength === 'number' ? strength : null,
    notes: text('notes'),
  };
}

const valuesOf = (row: RelationshipWithEnds | null, other = ''): FormValues => ({
  other,
  type: row?.type ?? '',
  status: row?.status ?? 'active',
  strength: row?.strength ?? 3,
  notes: row?.notes ?? '',
});

export function RelationshipSheet({
  bookId,
  characters,
  subject,
  onClose,
  onViewCharacter,
}: {
  bookId: string;
  characters: readonly CharacterEntry[];
  subject: SheetSubject;
  onClose: () => void;
  onViewCharacter: (character: CharacterEntry) => void;
}) {
  const relationships = useRelationships(bookId);
  const writes = useRelationshipWrites(bookId);
  const [adding, setAdding] = useState(
    subject.mode === 'character' && subject.preselect !== undefined,
  );
  const [deleting, setDeleting] = useState<string | null>(null);

  const confirmDelete = (
    <DeleteRelationshipDialog
      relationshipId={deleting}
      onCancel={() => setDeleting(null)}
      onConfirm={(id) =>
        void writes.remove(id).then((done) => done && subject.mode === 'relationship' && onClose())
      }
    />
  );
  const failure = <RelationshipsFailure query={relationships} />;

  if (subject.mode === 'relationship') {
    const row = relationships.data?.find((one) => one.id === subject.relationshipId) ?? null;
    return (
      <Sheet
        open
        onOpenChange={(open) => !open && onClose()}
        title="Edit Relationship"
        description={
          row === null ? '' : `${row.a?.name ?? 'Unknown'} ↔ ${row.b?.name ?? 'Unknown'}`
        }
      >
        {failure}
        {relationships.isPending && <p className="text-sm text-muted-foreground">Loading...</p>}
        {row !== null && (
          <>
            <RecordForm
              fields={relationshipFields(null)}
              initial={valuesOf(row)}
              saveLabel="Save Changes"
              onSave={(values) => writes.update(row.id, fieldsFrom(values))}
              onClose={onClose}
              onCancel={onClose}
            />
            <Button variant="destructive" onClick={() => setDeleting(row.id)}>
              Delete
            </Button>
          </>
        )}
        {confirmDelete}
      </Sheet>
    );
  }

  const character = entryFor(characters, subject.characterId);
  const own =
    character?.bookRowId == null
      ? []
      : relationshipsOf(relationships.data ?? [], character.bookRowId);
  const others = characters.filter((other) => other.id !== character?.id);
  const create = async (values: FormValues) => {
    const other = entryFor(characters, String(values.other ?? ''));
    if (character === undefined || other === undefined) return false;
    return writes.create(character, other, fieldsFrom(values));
  };

  return (
    <Sheet
      open
      onOpenChange={(open) => !open && onClose()}
      title={character?.name ?? 'Character'}
      description="Relationships of this character"
    >
      {character !== undefined && (
        <div className="flex items-center gap-3">
          <CharacterAvatar name={character.name} imageUrl={character.image_url} size="size-12" />
          <div className="flex flex-wrap gap-1">
            {character.role !== null && <Badge>{character.role}</Badge>}
            {character.archetype !== null && <Badge>{character.archetype}</Badge>}
          </div>
        </div>
      )}
      {failure}
      <div className="flex items-center justify-between gap-2">
        <h3 className="font-semibold">Relationships ({own.length})</h3>
        {!adding && (
          <Button size="sm" onClick={() => setAdding(true)}>
            Add Relationship
          </Button>
        )}
      </div>
      {adding && (
        <RecordForm
          fields={relationshipFields(others)}
          initial={valuesOf(null, subject.preselect ?? '')}
          saveLabel="Create"
          onSave={create}
          onClose={() => setAdding(false)}
          onCancel={() => setAdding(false)}
        />
      )}
      {own.length === 0 ? (
        <p className="text-sm text-muted-foreground">No relationships yet.</p>
      ) : (
        <ul aria-label="Relationships" className="space-y-2">
          {own.map((row) => {
            const other = otherEnd(row, character?.bookRowId ?? '');
            return (
              <li
                key={row.id}
                className="flex items-center gap-3 rounded-md border border-border p-2"
              >
                <CharacterAvatar name={other?.name ?? '?'} imageUrl={null} size="size-8" />
                <div className="min-w-0 flex-1 text-sm">
                  <p className="font-medium">{other?.name ?? 'Unknown'}</p>
                  <p className="text-muted-foreground">
                    {capitalised(row.type)} · Strength: {row.strength ?? '—'}/5
                  </p>
                </div>
                <Button variant="ghost" size="sm" onClick={() => setDeleting(row.id)}>
                  Delete
                </Button>
              </li>
            );
          })}
        </ul>
      )}
      {character !== undefined && (
        <Button variant="outline" onClick={() => onViewCharacter(character)}>
          View Full Character
        </Button>
      )}
      {confirmDelete}
    </Sheet>
  );
}
