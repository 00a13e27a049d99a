// A character's card in the profiles: name, badges, the actions, the four lines that say most
// about the character (or its personality when none is set), and how many scenes it is in.

import { Eye, Pencil, Trash2 } from 'lucide-react';
import { Button, Card } from '../../core';
import { isSeriesEntry, type CharacterEntry } from './characterList';
import { CharacterAvatar } from './CharacterAvatar';
import { Badge } from './ChoiceCard';

const lines = [
  ['Goals: ', 'goals'],
  ['Stakes: ', 'stakes_if_fail'],
  ['Flaws: ', 'flaws'],
  ['Internal Conflict: ', 'internal_conflict'],
] as const;

export function CharacterCard({
  character,
  sceneCount,
  onView,
  onEdit,
  onDelete,
}: {
  character: CharacterEntry;
  sceneCount: number;
  onView: () => void;
  /** Without them the card only offers its details (a series character not in the book). */
  onEdit?: () => void;
  onDelete?: () => void;
}) {
  const set = lines.filter(([, field]) => character[field] !== null);
  return (
    <Card className="flex h-full flex-col gap-3">
      <div className="flex items-start gap-3">
        <CharacterAvatar name={character.name} imageUrl={character.image_url} />
        <div className="min-w-0 flex-1 space-y-1">
          <h3 className="line-clamp-2 font-semibold break-words">{character.name}</h3>
          <div className="flex flex-wrap gap-1">
            {isSeriesEntry(character) && <Badge>Series</Badge>}
            {character.role !== null && <Badge>{character.role}</Badge>}
            {character.archetype !== null && <Badge>{character.archetype}</Badge>}
          </div>
        </div>
        <div className="flex shrink-0">
          <Button variant="ghost" size="icon" aria-label="View character details" onClick={onView}>
            <Eye aria-hidden className="size-4" />
          </Button>
          {onEdit !== undefined && (
            <Button
              variant="ghost"
              size="icon"
              aria-label={`Edit ${character.name}`}
              onClick={onEdit}
            >
              <Pencil aria-hidden className="size-4" />
            </Button>
          )}
          {onDelete !== undefined && (
            <Button
              variant="ghost"
              size="icon"
              aria-label={`Delete ${character.name}`}
              onClick={onDelete}
            >
              <Trash2 aria-hidden className="size-4" />
            </Button>
          )}
        </div>
      </div>
      <div className="space-y-1 text-sm">
        {set.length > 0
          ? set.map(([label, field]) => (
              <p key={field} className="line-clamp-2">
                <span className="font-medium">{label}</span>
                {character[field]}
              </p>
            ))
          : character.personality !== null && (
              <p className="line-clamp-2 text-muted-foreground">{character.personality}</p>
            )}
      </div>
      {sceneCount > 0 && (
        <p className="mt-auto text-xs text-muted-foreground">
          Appears in {sceneCount} {sceneCount === 1 ? 'scene' : 'scenes'}
        </p>
      )}
    </Card>
  );
}
