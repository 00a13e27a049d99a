// What a view of the characters section may ask the section to open; the section holds the
// dialogs and sheets, so the views stay lists and drawings.

import type { CharacterEntry } from './characterList';

/** The relationship sheet: a character's relationships (with an other character chosen), or one relationship. */
export type SheetSubject =
  | { mode: 'character'; characterId: string; preselect?: string }
  | { mode: 'relationship'; relationshipId: string };

export interface CharactersSectionActions {
  view: (character: CharacterEntry) => void;
  edit: (character: CharacterEntry) => void;
  remove: (character: CharacterEntry) => void;
  openSheet: (subject: SheetSubject) => void;
  manageGroups: () => void;
  /** The map, with this character drawn selected. */
  openMap: (characterId: string) => void;
}
