// The overview's table of where each character of a fiction book appears: how many scenes, and
// the first and last of them as ways into the outline. Two reads serve the whole table (the
// merged character list and the scenes with their cast), however many characters the book has.

import { useSearchParams } from 'react-router-dom';
import { Button, Card, LoadFailure } from '../../core';
import type { Book } from '../../books';
import { isSeriesEntry } from '../characters/characterList';
import { useCharacterList } from '../characters/characterStore';
import { appearanceRows, useSceneAppearances, type SceneRef } from '../characters/sceneAppearances';

function SceneLink({ scene, onOpen }: { scene: SceneRef | null; onOpen: (id: string) => void }) {
  if (scene === null) return <span className="text-muted-foreground">—</span>;
  return (
    <Button
      variant="link"
      size="sm"
      className="h-auto p-0"
      onClick={(event) => {
        // The row itself opens the character; the link opens the scene only.
        event.stopPropagation();
        onOpen(scene.id);
      }}
    >
      {scene.title}
    </Button>
  );
}

export function CharacterAppearances({ book }: { book: Pick<Book, 'id' | 'series_id'> }) {
  const list = useCharacterList(book);
  const appearances = useSceneAppearances(book.id);
  const [, setParams] = useSearchParams();
  const open = (section: string, param?: { name: string; value: string }) =>
    setParams((current) => {
      const next = new URLSearchParams(current);
      next.set('section', section);
      next.delete('itemId');
      next.delete('highlightCharacter');
      next.delete('showCharacter');
      if (param !== undefined) next.set(param.name, param.value);
      return next;
    });

  const failed = list.isError ? list : appearances.isError ? appearances : null;
  const body = (() => {
    if (failed !== null) {
      return (
        <LoadFailure
          what="The character appearances could not be loaded."
          error={failed.error}
          onRetry={() => {
            if (list.isError) void list.refetch();
            if (appearances.isError) void appearances.refetch();
          }}
          retrying={list.isFetching || appearances.isFetching}
        />
      );
    }
    if (list.data === undefined || appearances.data === undefined) {
      return <p className="text-sm text-muted-foreground">Loading...</p>;
    }
    const rows = appearanceRows(list.data.inBook, appearances.data);
    if (rows.length === 0) {
      return (
        <p className="text-sm text-muted-foreground">
          No characters found. Add characters in the Characters section.
        </p>
      );
    }
    return (
      <div className="overflow-x-auto">
        <table className="w-full text-sm">
          <thead>
            <tr className="text-muted-foreground">
              <th className="p-2 text-start">Name</th>
              <th className="p-2 text-start">Role</th>
              <th className="p-2 text-end"># Scenes</th>
              <th className="p-2 text-start">First Appearance</th>
              <th className="p-2 text-start">Last Appearance</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => {
              const showCharacter = () =>
                open('characters', { name: 'showCharacter', value: row.character.id });
              const openScene = (id: string) => open('outline', { name: 'itemId', value: id });
              return (
                <tr
                  key={row.character.id}
                  className="cursor-pointer border-t border-border hover:bg-muted"
                  onClick={showCharacter}
                >
                  <td className="p-2">
                    <button
                      type="button"
                      className="font-medium hover:underline"
                      onClick={(event) => {
                        event.stopPropagation();
                        showCharacter();
                      }}
                    >
                      {row.character.name}
                    </button>
                    {isSeriesEntry(row.character) && (
                      <span className="ms-2 rounded-full bg-muted px-2 py-0.5 text-xs">Series</span>
                    )}
                  </td>
                  <td className="p-2">{row.character.role ?? ''}</td>
                  <td className="p-2 text-end">{row.sceneCount}</td>
                  <td className="p-2">
                    <SceneLink scene={row.first} onOpen={openScene} />
                  </td>
                  <td className="p-2">
                    <SceneLink scene={row.last} onOpen={openScene} />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    );
  })();

  return (
    <Card className="space-y-3">
      <h3 className="font-semibold">Character Appearances</h3>
      {body}
    </Card>
  );
}
