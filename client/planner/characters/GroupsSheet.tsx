// "Manage Groups": the book's groups with their form, and the members of the chosen group with
// the way to add one of the characters not yet in it. Deleting a group asks first; its members
// go with it.

import { Pencil, Trash2 } from 'lucide-react';
import { useState } from 'react';
import {
  Button,
  ConfirmDialog,
  LoadFailure,
  RecordForm,
  SelectField,
  Sheet,
  type FieldSpec,
  type FormValues,
} from '../../core';
import { Badge } from './ChoiceCard';
import { entryFor, type CharacterEntry } from './characterList';
import type { CharacterGroup } from './characterRecords';
import {
  groupTypes,
  useGroupMembers,
  useGroups,
  useGroupWrites,
  type GroupFields,
} from './groupStore';
import { capitalised } from './relationshipLook';

const groupFields: FieldSpec[] = [
  { name: 'name', label: 'Name', kind: 'text', required: true },
  {
    name: 'type',
    label: 'Type',
    kind: 'select',
    emptyOption: 'Select type',
    options: groupTypes.map((type) => ({ value: type, label: capitalised(type) })),
  },
  { name: 'description', label: 'Description', kind: 'longText', rows: 3 },
  { name: 'color', label: 'Color (Hex)', kind: 'text', placeholder: '#3b82f6' },
];

const groupValues = (group: CharacterGroup | null): FormValues => ({
  name: group?.name ?? '',
  type: group?.type ?? '',
  description: group?.description ?? '',
  color: group?.color ?? '',
});

function fieldsFrom(values: FormValues): GroupFields {
  const text = (name: string) => {
    const value = values[name];
    return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
  };
  return {
    name: text('name') ?? '',
    type: text('type'),
    description: text('description'),
    color: text('color'),
  };
}

function Members({
  bookId,
  group,
  characters,
}: {
  bookId: string;
  group: CharacterGroup;
  characters: readonly CharacterEntry[];
}) {
  const members = useGroupMembers(group.id);
  const writes = useGroupWrites(bookId);
  const [adding, setAdding] = useState(false);
  const [chosen, setChosen] = useState('');
  const present = new Set((members.data ?? []).map((member) => member.character_id));
  const addable = characters.filter((character) => !present.has(character.bookRowId ?? ''));

  const add = async () => {
    const entry = entryFor(characters, chosen);
    if (entry === undefined) return;
    if (await writes.addMember(group.id, entry)) {
      setAdding(false);
      setChosen('');
    }
  };

  return (
    <div className="space-y-3 rounded-xl border border-border p-4">
      <div className="flex items-center justify-between gap-2">
        <h3 className="font-semibold">
          {group.name} Members ({members.data?.length ?? 0})
        </h3>
        {!adding && (
          <Button size="sm" onClick={() => setAdding(true)}>
            Add Member
          </Button>
        )}
      </div>
      {adding && (
        <div className="space-y-2">
          <SelectField
            label="Character"
            value={chosen}
            onChange={setChosen}
            emptyOption="Select character"
            options={addable.map((character) => ({ value: character.id, label: character.name }))}
          />
          <div className="flex justify-end gap-2">
            <Button variant="outline" size="sm" onClick={() => setAdding(false)}>
              Cancel
            </Button>
            <Button size="sm" disabled={chosen === ''} onClick={() => void add()}>
              Add
            </Button>
          </div>
        </div>
      )}
      {members.isError ? (
        <LoadFailure
          compact
          what="The members could not be loaded."
          error={members.error}
          onRetry={() => void members.refetch()}
          retrying={members.isFetching}
        />
      ) : members.isPending ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : members.data.length === 0 ? (
        <p className="text-sm text-muted-foreground">No members yet.</p>
      ) : (
        <ul aria-label={`${group.name} Members`} className="space-y-1">
          {members.data.map((member) => (
            <li key={member.id} className="flex items-center gap-2 text-sm">
              <span className="flex-1">{member.book_characters?.name ?? 'Unknown'}</span>
              {member.book_characters?.role != null && <Badge>{member.book_characters.role}</Badge>}
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Remove ${member.book_characters?.name ?? 'member'}`}
                onClick={() => void writes.removeMember(group.id, member.id)}
              >
                <Trash2 aria-hidden className="size-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function GroupsSheet({
  bookId,
  characters,
  onClose,
}: {
  bookId: string;
  characters: readonly CharacterEntry[];
  onClose: () => void;
}) {
  const groups = useGroups(bookId);
  const writes = useGroupWrites(bookId);
  const [form, setForm] = useState<{ editing: CharacterGroup | null } | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<CharacterGroup | null>(null);
  const selected = groups.data?.find((group) => group.id === selectedId) ?? null;

  return (
    <Sheet
      open
      wide
      onOpenChange={(open) => !open && onClose()}
      title="Manage Groups"
      description="Create and manage character groups, factions, families, and teams"
    >
      <div className="flex items-center justify-between gap-2">
        <h3 className="font-semibold">Groups ({groups.data?.length ?? 0})</h3>
        {form === null && (
          <Button size="sm" onClick={() => setForm({ editing: null })}>
            New Group
          </Button>
        )}
      </div>
      {form !== null && (
        <div className="space-y-2 rounded-xl border border-border p-4">
          <h4 className="font-medium">
            {form.editing === null ? 'Create New Group' : 'Edit Group'}
          </h4>
          <RecordForm
            fields={groupFields}
            initial={groupValues(form.editing)}
            saveLabel={form.editing === null ? 'Create' : 'Save'}
            onSave={(values) =>
              form.editing === null
                ? writes.create(fieldsFrom(values))
                : writes.update(form.editing.id, fieldsFrom(values))
            }
            onClose={() => setForm(null)}
            onCancel={() => setForm(null)}
          />
        </div>
      )}
      {groups.isError ? (
        <LoadFailure
          what="The groups could not be loaded."
          error={groups.error}
          onRetry={() => void groups.refetch()}
          retrying={groups.isFetching}
        />
      ) : groups.isPending ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : groups.data.length === 0 ? (
        <p className="text-sm text-muted-foreground">No groups yet. Create your first group.</p>
      ) : (
        <ul aria-label="Groups" className="space-y-2">
          {groups.data.map((group) => (
            <li
              key={group.id}
              className={`flex items-center gap-2 rounded-md border p-2 ${group.id === selectedId ? 'border-primary bg-muted' : 'border-border'}`}
            >
              <button
                type="button"
                aria-pressed={group.id === selectedId}
                className="flex flex-1 items-center gap-2 text-start"
                onClick={() => setSelectedId(group.id)}
              >
                <span
                  aria-hidden
                  className="size-3 rounded-full"
                  style={{ background: group.color ?? 'gray' }}
                />
                <span className="font-medium">{group.name}</span>
                {group.type !== null && <Badge>{capitalised(group.type)}</Badge>}
              </button>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Edit ${group.name}`}
                onClick={() => setForm({ editing: group })}
              >
                <Pencil aria-hidden className="size-4" />
              </Button>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Delete ${group.name}`}
                onClick={() => setDeleting(group)}
              >
                <Trash2 aria-hidden className="size-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
      {selected !== null && (
        <Members key={selected.id} bookId={bookId} group={selected} characters={characters} />
      )}
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Delete Group"
        description="Are you sure you want to delete this group? All member associations will be removed. This action cannot be undone."
        confirmLabel="Delete"
        onConfirm={() => {
          const group = deleting;
          setDeleting(null);
          if (group === null) return;
          if (group.id === selectedId) setSelectedId(null);
          void writes.remove(group.id);
        }}
      />
    </Sheet>
  );
}
