// A character's details: everything written about it, its book notes when it is a series
// character, the scenes it appears in, and its relationships with the ways to the map and the
// relationship sheet.

import { Pencil, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { useSearchParams } from 'react-router-dom';
import { Button, Checkbox, Sheet, TabButton } from '../../core';
import type { Book } from '../../books';
import type { CharactersSectionActions } from './characterActions';
import { CharacterAvatar } from './CharacterAvatar';
import { Badge } from './ChoiceCard';
import { DeleteRelationshipDialog } from './DeleteRelationshipDialog';
import { isSeriesEntry, type CharacterEntry, type CharacterText } from './characterList';
import { useCharacterWrites } from './characterStore';
import { capitalised, chipVariant, classOf } from './relationshipLook';
import {
  otherEnd,
  relationshipsOf,
  useRelationships,
  useRelationshipWrites,
} from './relationshipStore';
import { useSceneAppearances } from './sceneAppearances';

const texts: [CharacterText, string][] = [
  ['appearance', 'Appearance'],
  ['personality', 'Personality'],
  ['goals', 'Goals'],
  ['motivations', 'Motivations'],
  ['flaws', 'Flaws'],
  ['backstory', 'Backstory'],
  ['relationships', 'Relationships'],
  ['internal_conflict', 'Internal Conflict'],
  ['external_conflict', 'External Conflict'],
  ['stakes_if_fail', 'Stakes if Fail'],
  ['secrets', 'Secrets'],
];

const basics: [CharacterText, string][] = [
  ['role', 'Role: '],
  ['archetype', 'Archetype: '],
  ['age', 'Age: '],
  ['occupation', 'Occupation: '],
];

function BookNotes({ book, character }: { book: Book; character: CharacterEntry }) {
  const writes = useCharacterWrites(book);
  const [onStage, setOnStage] = useState(character.link?.is_on_stage ?? true);
  const [notes, setNotes] = useState(character.link?.book_notes ?? '');
  const [saving, setSaving] = useState(false);
  return (
    <div className="space-y-2 rounded-xl border border-border p-4">
      <h4 className="font-semibold">Book-Specific Notes</h4>
      <Checkbox label="Appears in this book" checked={onStage} onChange={setOnStage} />
      <textarea
        aria-label="Book-specific notes"
        rows={3}
        className="w-full rounded-md border border-border bg-background px-3 py-2"
        placeholder="Add book-specific notes about this character..."
        value={notes}
        onChange={(event) => setNotes(event.target.value)}
      />
      <Button
        size="sm"
        disabled={saving}
        onClick={() => {
          setSaving(true);
          void writes.saveBookNotes(character, onStage, notes).finally(() => setSaving(false));
        }}
      >
        {saving ? 'Saving...' : 'Save Notes'}
      </Button>
    </div>
  );
}

function SceneAppearances({ book, character }: { book: Book; character: CharacterEntry }) {
  const appearances = useSceneAppearances(book.id);
  const [, setParams] = useSearchParams();
  const scenes = appearances.data?.get(character.bookRowId ?? '') ?? [];
  const open = (section: string, itemId?: string) =>
    setParams((current) => {
      const next = new URLSearchParams(current);
      next.set('section', section);
      next.delete('highlightCharacter');
      if (itemId === undefined) next.delete('itemId');
      else next.set('itemId', itemId);
      return next;
    });
  return (
    <div className="space-y-2 rounded-xl border border-border p-4">
      <div className="flex items-center justify-between gap-2">
        <h4 className="font-semibold">Scene Appearances ({scenes.length})</h4>
        <Button variant="ghost" size="sm" onClick={() => open('characters')}>
          View in Characters
        </Button>
      </div>
      {appearances.isPending ? (
        <p className="text-sm text-muted-foreground">Loading scenes...</p>
      ) : scenes.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          This character doesn&apos;t appear in any scenes yet.
        </p>
      ) : (
        <ul className="space-y-1">
          {scenes.map((scene) => (
            <li key={scene.id}>
              <Button variant="link" size="sm" onClick={() => open('outline', scene.id)}>
                {scene.title}
              </Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function Relationships({
  book,
  character,
  actions,
}: {
  book: Book;
  character: CharacterEntry;
  actions: CharactersSectionActions;
}) {
  const relationships = useRelationships(book.id);
  const writes = useRelationshipWrites(book.id);
  const [deleting, setDeleting] = useState<string | null>(null);
  const rowId = character.bookRowId ?? '';
  const own = relationshipsOf(relationships.data ?? [], rowId);
  const edit = (id: string) => actions.openSheet({ mode: 'relationship', relationshipId: id });
  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h4 className="font-semibold">Relationships ({own.length})</h4>
          <p className="text-sm text-muted-foreground">Manage relationships for {character.name}</p>
        </div>
        <div className="flex gap-2">
          <Button variant="outline" size="sm" onClick={() => actions.openMap(character.id)}>
            Open in Map
          </Button>
          <Button
            size="sm"
            onClick={() => actions.openSheet({ mode: 'character', characterId: character.id })}
          >
            Add Relationship
          </Button>
        </div>
      </div>
      {own.length === 0 ? (
        <div className="space-y-2 text-sm text-muted-foreground">
          <p>No relationships yet. Add relationships to track connections between characters.</p>
          <Button
            size="sm"
            onClick={() => actions.openSheet({ mode: 'character', characterId: character.id })}
          >
            Add First Relationship
          </Button>
        </div>
      ) : (
        <>
          <div className="flex flex-wrap gap-2">
            {own.map((row) => (
              <Button
                key={row.id}
                size="sm"
                variant={chipVariant[classOf(row.type)]}
                onClick={() => edit(row.id)}
              >
                {capitalised(row.type)} • {otherEnd(row, rowId)?.name ?? 'Unknown'}
              </Button>
            ))}
          </div>
          <div className="overflow-x-auto">
            <table className="w-full text-sm">
              <thead>
                <tr className="text-start text-muted-foreground">
                  <th className="p-2 text-start">Character</th>
                  <th className="p-2 text-start">Type</th>
                  <th className="p-2 text-start">Status</th>
                  <th className="p-2 text-start">Strength</th>
                  <th className="p-2 text-start">Notes</th>
                  <th className="p-2" />
                </tr>
              </thead>
              <tbody>
                {own.map((row) => {
                  const other = otherEnd(row, rowId);
                  return (
                    <tr key={row.id} className="border-t border-border">
                      <td className="p-2">
                        <span className="flex items-center gap-2">
                          <CharacterAvatar
                            name={other?.name ?? '?'}
                            imageUrl={other?.image_url ?? null}
                            size="size-6"
                          />
                          {other?.name ?? 'Unknown'}
                        </span>
                      </td>
                      <td className="p-2">{capitalised(row.type)}</td>
                      <td className="p-2">{row.status === '' ? 'active' : row.status}</td>
                      <td className="p-2">{row.strength === null ? '—' : `${row.strength}/5`}</td>
                      <td className="max-w-40 truncate p-2">{row.notes ?? '—'}</td>
                      <td className="p-2 whitespace-nowrap">
                        <Button
                          variant="ghost"
                          size="icon"
                          aria-label="Edit relationship"
                          onClick={() => edit(row.id)}
                        >
                          <Pencil aria-hidden className="size-4" />
                        </Button>
                        <Button
                          variant="ghost"
                          size="icon"
                          aria-label="Delete relationship"
                          onClick={() => setDeleting(row.id)}
                        >
                          <Trash2 aria-hidden className="size-4" />
                        </Button>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        </>
      )}
      <DeleteRelationshipDialog
        relationshipId={deleting}
        onCancel={() => setDeleting(null)}
        onConfirm={(id) => void writes.remove(id)}
      />
    </div>
  );
}

export function CharacterDetails({
  book,
  character,
  actions,
  onClose,
}: {
  book: Book;
  character: CharacterEntry;
  actions: CharactersSectionActions;
  onClose: () => void;
}) {
  const [tab, setTab] = useState<'details' | 'relationships' | 'arcs'>('details');
  const series = isSeriesEntry(character);
  return (
    <Sheet
      open
      wide
      onOpenChange={(open) => !open && onClose()}
      title={
        <span className="flex flex-wrap items-center gap-2">
          {character.name}
          {series && <Badge>Series Character</Badge>}
        </span>
      }
      description={
        series
          ? 'Series character details. Changes will sync to all books in the series. Book-specific notes can be added below.'
          : 'Character Details'
      }
    >
      <div
        role="tablist"
        aria-label="Character"
        className="inline-flex gap-1 rounded-lg bg-muted p-1"
      >
        <TabButton active={tab === 'details'} onClick={() => setTab('details')} label="Details" />
        <TabButton
          active={tab === 'relationships'}
          onClick={() => setTab('relationships')}
          label="Relationships"
        />
        <TabButton active={tab === 'arcs'} onClick={() => setTab('arcs')} label="Arcs" />
      </div>
      {tab === 'details' && (
        <div className="space-y-4">
          {character.image_url !== null && (
            <img
              src={character.image_url}
              alt={character.name}
              className="max-h-64 rounded-xl object-cover"
            />
          )}
          <div className="space-y-1">
            <h4 className="font-semibold">Basic Information</h4>
            {basics
              .filter(([field]) => character[field] !== null)
              .map(([field, label]) => (
                <p key={field} className="text-sm">
                  <span className="font-medium">{label}</span>
                  {character[field]}
                </p>
              ))}
          </div>
          {texts
            .filter(([field]) => character[field] !== null)
            .map(([field, label]) => (
              <div key={field}>
                <h4 className="font-semibold">{label}</h4>
                <p className="text-sm whitespace-pre-wrap">{character[field]}</p>
              </div>
            ))}
          {series && <BookNotes book={book} character={character} />}
          <SceneAppearances book={book} character={character} />
        </div>
      )}
      {tab === 'relationships' && (
        <Relationships book={book} character={character} actions={actions} />
      )}
      {tab === 'arcs' && (
        <p className="text-sm text-muted-foreground">
          Plot arcs are not available yet in this version of Lumeric; the arcs this character is
          linked to will show here.
        </p>
      )}
    </Sheet>
  );
}
