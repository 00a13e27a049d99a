// The characters section of a book's planner: the header with its actions, and the three views
// of the cast (profiles, the relationship map, the heatmap) over one merged list. The dialogs and
// sheets any view opens live here, so that a view only says what it wants opened. A character
// named in the address (`highlightCharacter`) opens the map with that character drawn selected;
// one named as `showCharacter` opens its details once the list is read.

import { useEffect, useState } from 'react';
import { useSearchParams } from 'react-router-dom';
import { Button, ConfirmDialog, deleteConfirmationText, LoadFailure, TabButton } from '../../core';
import type { Book } from '../../books';
import { AddSeriesCharacterDialog } from './AddSeriesCharacterDialog';
import type { CharactersSectionActions, SheetSubject } from './characterActions';
import { CharacterDetails } from './CharacterDetails';
import { CharacterExportDialog } from './CharacterExportDialog';
import { CharacterFormDialog } from './CharacterFormDialog';
import { entryFor, isSeriesEntry, type CharacterEntry } from './characterList';
import { useCharacterList, useCharacterWrites } from './characterStore';
import { GroupsSheet } from './GroupsSheet';
import { ProfilesTab } from './ProfilesTab';
import { RelationshipHeatmap } from './RelationshipHeatmap';
import { RelationshipMap } from './RelationshipMap';
import { useRelationships } from './relationshipStore';
import { RelationshipSheet } from './RelationshipSheet';

type Tab = 'profiles' | 'map' | 'heatmap';
type Dialog =
  | { kind: 'form'; editing: CharacterEntry | null }
  | { kind: 'details'; character: CharacterEntry }
  | { kind: 'delete'; character: CharacterEntry }
  | { kind: 'export' }
  | { kind: 'addSeries' }
  | null;

export function CharactersSection({ book }: { book: Book }) {
  const [params, setParams] = useSearchParams();
  const highlighted = params.get('highlightCharacter');
  const [tab, setTab] = useState<Tab>(highlighted === null ? 'profiles' : 'map');
  const [dialog, setDialog] = useState<Dialog>(null);
  const [sheet, setSheet] = useState<SheetSubject | null>(null);
  const [groupsOpen, setGroupsOpen] = useState(false);
  const [mapGroup, setMapGroup] = useState('');
  const list = useCharacterList(book);
  // Read beside the list rather than after it, so the map and heatmap wait for one round only.
  useRelationships(book.id);
  const writes = useCharacterWrites(book);

  const shown = params.get('showCharacter');
  useEffect(() => {
    if (shown === null || list.data === undefined) return;
    const character = entryFor(list.data.inBook, shown);
    if (character !== undefined) setDialog({ kind: 'details', character });
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete('showCharacter');
        return next;
      },
      { replace: true },
    );
  }, [shown, list.data, setParams]);

  const actions: CharactersSectionActions = {
    view: (character) => setDialog({ kind: 'details', character }),
    edit: (character) => setDialog({ kind: 'form', editing: character }),
    remove: (character) => setDialog({ kind: 'delete', character }),
    openSheet: setSheet,
    manageGroups: () => setGroupsOpen(true),
    openMap: (characterId) => {
      setDialog(null);
      setTab('map');
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          next.set('section', 'characters');
          next.set('highlightCharacter', characterId);
          return next;
        },
        { replace: true },
      );
    },
  };

  const header = (
    <div className="flex flex-wrap items-start justify-between gap-3">
      <div>
        <h2 id="section-title" className="text-2xl font-bold">
          Characters
        </h2>
        <p className="text-muted-foreground">
          Create and develop your characters with detailed profiles.
        </p>
      </div>
      <div className="flex flex-wrap gap-2">
        {(list.data?.inBook.length ?? 0) > 0 && (
          <Button variant="outline" onClick={() => setDialog({ kind: 'export' })}>
            Export
          </Button>
        )}
        {book.series_id !== null && (
          <Button variant="outline" onClick={() => setDialog({ kind: 'addSeries' })}>
            Import from Series
          </Button>
        )}
        <Button onClick={() => setDialog({ kind: 'form', editing: null })}>New Character</Button>
      </div>
    </div>
  );

  const body = (() => {
    if (list.isError) {
      return (
        <LoadFailure
          what="The book's characters could not be loaded."
          error={list.error}
          onRetry={() => void list.refetch()}
          retrying={list.isFetching}
        />
      );
    }
    if (list.isPending) return <p className="text-muted-foreground">Loading...</p>;
    const { inBook, otherSeries } = list.data;
    if (inBook.length === 0 && otherSeries.length === 0) {
      return (
        <div className="space-y-2 rounded-xl border border-dashed border-border p-8 text-center">
          <h3 className="font-semibold">No characters yet</h3>
          <p className="text-sm text-muted-foreground">
            Create your first character to get started.
          </p>
          <Button onClick={() => setDialog({ kind: 'form', editing: null })}>
            Create Character
          </Button>
        </div>
      );
    }
    return (
      <>
        <div
          role="tablist"
          aria-label="Character views"
          className="inline-flex gap-1 rounded-lg bg-muted p-1"
        >
          <TabButton
            active={tab === 'profiles'}
            onClick={() => setTab('profiles')}
            label="Profiles"
          />
          <TabButton
            active={tab === 'map'}
            onClick={() => setTab('map')}
            label="Relationships Map"
          />
          <TabButton active={tab === 'heatmap'} onClick={() => setTab('heatmap')} label="Heatmap" />
        </div>
        {tab === 'profiles' && (
          <ProfilesTab
            bookId={book.id}
            characters={inBook}
            otherSeries={otherSeries}
            actions={actions}
            onAddSeries={() => setDialog({ kind: 'addSeries' })}
          />
        )}
        {tab === 'map' && (
          <RelationshipMap
            bookId={book.id}
            characters={inBook}
            highlighted={highlighted}
            groupId={mapGroup}
            onGroupChange={setMapGroup}
            actions={actions}
          />
        )}
        {tab === 'heatmap' && (
          <RelationshipHeatmap
            bookId={book.id}
            characters={inBook}
            actions={actions}
            onShowGroup={(groupId) => {
              setMapGroup(groupId);
              setTab('map');
            }}
          />
        )}
      </>
    );
  })();

  const characters = list.data?.inBook ?? [];
  return (
    <section aria-labelledby="section-title" className="space-y-4">
      {header}
      {body}
      {dialog?.kind === 'form' && (
        <CharacterFormDialog book={book} editing={dialog.editing} onClose={() => setDialog(null)} />
      )}
      {dialog?.kind === 'details' && (
        <CharacterDetails
          book={book}
          character={dialog.character}
          actions={actions}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'export' && (
        <CharacterExportDialog
          bookId={book.id}
          characters={characters}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'addSeries' && (
        <AddSeriesCharacterDialog
          book={book}
          available={list.data?.otherSeries ?? []}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'delete' && (
        <ConfirmDialog
          open
          onOpenChange={(open) => !open && setDialog(null)}
          title="Delete Character"
          description={
            isSeriesEntry(dialog.character)
              ? 'Are you sure you want to remove this series character from this book? The character will remain in the series and can be added back later.'
              : deleteConfirmationText('character')
          }
          confirmLabel={isSeriesEntry(dialog.character) ? 'Remove from Book' : 'Delete'}
          onConfirm={() => {
            const character = dialog.character;
            setDialog(null);
            void writes.remove(character);
          }}
        />
      )}
      {sheet !== null && (
        <RelationshipSheet
          bookId={book.id}
          characters={characters}
          subject={sheet}
          onClose={() => setSheet(null)}
          onViewCharacter={(character) => {
            setSheet(null);
            actions.view(character);
          }}
        />
      )}
      {groupsOpen && (
        <GroupsSheet
          bookId={book.id}
          characters={characters}
          onClose={() => setGroupsOpen(false)}
        />
      )}
    </section>
  );
}
