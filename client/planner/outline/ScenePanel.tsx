// The panel of the selected scene: its status, point of view, location and the scene's dramatic
// fields, then its cast. The characters offered are the book's list (its own and the series
// characters in it, marked "Series"; a series character is saved as the book's copy of it, made
// when missing); the locations are the book's own. An id that is not among them is never saved.

import { X } from 'lucide-react';
import { useState } from 'react';
import {
  Button,
  ConfirmDialog,
  FieldFrame,
  LoadFailure,
  SelectField,
  TextField,
  logger,
  useRecords,
} from '../../core';
import type { Book } from '../../books';
import { entryFor } from '../characters/characterList';
import { bookRowFor, useCharacterList } from '../characters/characterStore';
import { showFailure } from '../failureNotice';
import { locationChoiceRecord, sceneCastRecord, type OutlineItem } from './outlineRecords';
import { EventList } from '../timeline/EventList';
import { useSceneEvents } from '../timeline/timelineEvents';
import { SceneCastDialog } from './SceneCastDialog';
import { useSceneCast } from './sceneCastStore';
import { sceneStatusOf, sceneStatuses } from './sceneStatus';

interface SceneFields {
  scene_status: string;
  pov_character_id: string;
  location_id: string;
  scene_goal: string;
  scene_conflict: string;
  scene_outcome: string;
  emotional_shift_from: string;
  emotional_shift_to: string;
}

function fieldsOf(scene: OutlineItem): SceneFields {
  return {
    scene_status: sceneStatusOf(scene.scene_status).value,
    pov_character_id: scene.pov_character_id ?? '',
    location_id: scene.location_id ?? '',
    scene_goal: scene.scene_goal ?? '',
    scene_conflict: scene.scene_conflict ?? '',
    scene_outcome: scene.scene_outcome ?? '',
    emotional_shift_from: scene.emotional_shift_from ?? '',
    emotional_shift_to: scene.emotional_shift_to ?? '',
  };
}

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

export function ScenePanel({
  scene,
  book,
  onSave,
  onClose,
}: {
  scene: OutlineItem;
  book: Pick<Book, 'id' | 'series_id'>;
  onSave: (changes: Partial<OutlineItem>) => Promise<OutlineItem | null>;
  onClose: () => void;
}) {
  const [fields, setFields] = useState<SceneFields>(() => fieldsOf(scene));
  const [saving, setSaving] = useState(false);
  const bookId = book.id;
  const characters = useCharacterList(book);
  const characterList = characters.data?.inBook ?? [];
  const locations = useRecords(locationChoiceRecord, bookId);
  const set = (name: keyof SceneFields) => (value: string) =>
    setFields((current) => ({ ...current, [name]: value }));
  const text = (name: keyof SceneFields) => ({
    value: fields[name],
    onChange: (event: { target: { value: string } }) => set(name)(event.target.value),
  });

  const save = async () => {
    const pov = fields.pov_character_id;
    const place = fields.location_id;
    const povEntry = pov === '' ? null : entryFor(characterList, pov);
    if (povEntry === undefined) {
      logger.error(
        'Error saving scene:',
        new Error('Selected character is not valid for this book'),
      );
      return;
    }
    if (place !== '' && !(locations.data ?? []).some((location) => location.id === place)) {
      logger.error(
        'Error saving scene:',
        new Error('Selected location is not valid for this book'),
      );
      return;
    }
    setSaving(true);
    let povRow: string | null;
    try {
      povRow = povEntry === null ? null : await bookRowFor(bookId, povEntry);
    } catch (error) {
      showFailure(error, 'Failed to save scene');
      setSaving(false);
      return;
    }
    const saved = await onSave({
      pov_character_id: povRow,
      location_id: place === '' ? null : place,
      scene_goal: orNull(fields.scene_goal),
      scene_conflict: orNull(fields.scene_conflict),
      scene_outcome: orNull(fields.scene_outcome),
      emotional_shift_from: orNull(fields.emotional_shift_from),
      emotional_shift_to: orNull(fields.emotional_shift_to),
      scene_status: fields.scene_status,
    });
    setSaving(false);
    if (saved !== null) setFields(fieldsOf(saved));
  };

  const choicesFailed = characters.isError ? characters : locations.isError ? locations : null;

  return (
    <aside
      aria-label="Scene Details"
      className="space-y-4 rounded-xl border border-border bg-card p-4 text-card-foreground"
    >
      <div className="flex items-start justify-between gap-2">
        <div>
          <h3 className="font-semibold">{scene.title}</h3>
          <p className="text-sm text-muted-foreground">Scene Details</p>
        </div>
        <Button variant="ghost" size="icon" aria-label="Close scene details" onClick={onClose}>
          <X aria-hidden className="size-4" />
        </Button>
      </div>
      {choicesFailed !== null && (
        <LoadFailure
          compact
          what="The book's characters or locations could not be loaded."
          error={choicesFailed.error}
          onRetry={() => {
            void characters.refetch();
            void locations.refetch();
          }}
          retrying={characters.isFetching || locations.isFetching}
        />
      )}
      <form
        className="space-y-3"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <FieldFrame label="Status">
          {(id) => (
            <select
              id={id}
              className="h-10 w-full rounded-md border border-border bg-background px-3"
              value={fields.scene_status}
              onChange={(event) => set('scene_status')(event.target.value)}
            >
              {sceneStatuses.map((status) => (
                <option key={status.value} value={status.value}>
                  {status.label}
                </option>
              ))}
            </select>
          )}
        </FieldFrame>
        <SelectField
          label="POV Character"
          value={fields.pov_character_id}
          onChange={set('pov_character_id')}
          emptyOption={characters.isPending ? 'Loading...' : 'None'}
          options={characterList.map((character) => ({
            value: character.id,
            label:
              character.seriesCharacterId === null ? character.name : `${character.name} (Series)`,
          }))}
        />
        <SelectField
          label="Location"
          value={fields.location_id}
          onChange={set('location_id')}
          emptyOption={locations.isPending ? 'Loading...' : 'None'}
          options={(locations.data ?? []).map((location) => ({
            value: location.id,
            label:
              location.series_location_id === null ? location.name : `${location.name} (Series)`,
          }))}
        />
        <LongText
          label="Scene Goal"
          placeholder="What does the POV character want to achieve in this scene?"
          {...text('scene_goal')}
        />
        <LongText
          label="Conflict / Opposition"
          placeholder="What stands in the way of the goal?"
          {...text('scene_conflict')}
        />
        <LongText
          label="Outcome"
          placeholder="What happens? Does the character succeed or fail?"
          {...text('scene_outcome')}
        />
        <div className="grid grid-cols-2 gap-2">
          <TextField
            label="Emotional Shift: From"
            placeholder="Starting emotion"
            {...text('emotional_shift_from')}
          />
          <TextField
            label="Emotional Shift: To"
            placeholder="Ending emotion"
            {...text('emotional_shift_to')}
          />
        </div>
        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" disabled={saving}>
            {saving ? 'Saving...' : 'Save Changes'}
          </Button>
        </div>
      </form>
      <SceneCast sceneId={scene.id} book={book} povId={scene.pov_character_id} />
      <SceneEvents sceneId={scene.id} />
    </aside>
  );
}

/** The book's events tied to the scene; nothing when there are none. */
function SceneEvents({ sceneId }: { sceneId: string }) {
  const { query, events } = useSceneEvents(sceneId);
  if (query.isError) {
    return (
      <LoadFailure
        compact
        what="The scene's timeline events could not be loaded."
        error={query.error}
        onRetry={() => void query.refetch()}
        retrying={query.isFetching}
      />
    );
  }
  if (events.length === 0) return null;
  return (
    <section className="space-y-2 border-t border-border pt-3">
      <h4 className="font-medium">Linked Timeline Events</h4>
      <EventList events={events} />
    </section>
  );
}

function LongText(props: {
  label: string;
  placeholder: string;
  value: string;
  onChange: (event: { target: { value: string } }) => void;
}) {
  return (
    <FieldFrame label={props.label}>
      {(id) => (
        <textarea
          id={id}
          rows={2}
          className="w-full rounded-md border border-border bg-background px-3 py-2 text-sm"
          placeholder={props.placeholder}
          value={props.value}
          onChange={props.onChange}
        />
      )}
    </FieldFrame>
  );
}

function SceneCast({
  sceneId,
  book,
  povId,
}: {
  sceneId: string;
  book: Pick<Book, 'id' | 'series_id'>;
  povId: string | null;
}) {
  const cast = useRecords(sceneCastRecord, sceneId);
  const { remove } = useSceneCast(sceneId);
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<string | null>(null);

  return (
    <section className="space-y-2 border-t border-border pt-3">
      <div className="flex items-center justify-between">
        <h4 className="font-medium">Characters in Scene</h4>
        <Button variant="outline" size="sm" onClick={() => setAdding(true)}>
          Add
        </Button>
      </div>
      {cast.isError ? (
        <LoadFailure
          compact
          what="The scene's characters could not be loaded."
          error={cast.error}
          onRetry={() => void cast.refetch()}
          retrying={cast.isFetching}
        />
      ) : cast.isPending ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : cast.data.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          No characters added yet. Click &quot;Add&quot; to add characters to this scene.
        </p>
      ) : (
        <ul className="space-y-1">
          {cast.data.map((member) => (
            <li key={member.id} className="flex items-center justify-between gap-2 text-sm">
              <span>
                {member.book_characters?.name ?? 'Unknown character'}
                {member.book_characters?.series_character_id != null && (
                  <span className="ml-2 rounded-full bg-muted px-2 text-xs">Series</span>
                )}
              </span>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Remove ${member.book_characters?.name ?? 'character'}`}
                onClick={() => setRemoving(member.character_id)}
              >
                <X aria-hidden className="size-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
      {adding && (
        <SceneCastDialog
          sceneId={sceneId}
          book={book}
          excluded={[
            ...(cast.data ?? []).map((member) => member.character_id),
            ...(povId === null ? [] : [povId]),
          ]}
          onClose={() => setAdding(false)}
        />
      )}
      <ConfirmDialog
        open={removing !== null}
        onOpenChange={(open) => !open && setRemoving(null)}
        title="Remove Character"
        description="Are you sure you want to remove this character from the scene?"
        confirmLabel="Remove"
        onConfirm={() => {
          const characterId = removing;
          setRemoving(null);
          if (characterId !== null) void remove(characterId);
        }}
      />
    </section>
  );
}
