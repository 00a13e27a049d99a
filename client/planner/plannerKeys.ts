// Cache keys of the planner. Everything of one book sits under "planner", book id (the
// manuscript lists the book feature shares with the planner sit there too), so a book's planner
// is refreshed by one key.

export const plannerKeys = {
  book: (bookId: string) => ['planner', bookId] as const,
  counts: (bookId: string) => ['planner', bookId, 'counts'] as const,
  batchCounts: (bookIds: readonly string[]) => ['planner-counts', ...bookIds] as const,
  outline: (bookId: string) => ['planner', bookId, 'outline'] as const,
  characterList: (bookId: string) => ['planner', bookId, 'character-list'] as const,
  relationships: (bookId: string) => ['planner', bookId, 'relationships'] as const,
  characterGroups: (bookId: string) => ['planner', bookId, 'character-groups'] as const,
  groupMembers: (groupId: string) => ['planner-group-members', groupId] as const,
  bookGroupMembers: (bookId: string) => ['planner', bookId, 'group-members'] as const,
  characterTemplates: (genre: string) => ['character-templates', genre] as const,
  locations: (bookId: string) => ['planner', bookId, 'locations'] as const,
  consistency: (bookId: string) => ['planner', bookId, 'consistency'] as const,
  sceneCast: (sceneId: string) => ['planner-scene-cast', sceneId] as const,
  presets: (userId: string, bookId: string, section: string) =>
    ['planner-presets', userId, bookId, section] as const,
  search: (scope: string, term: string) => ['planner-search', scope, term] as const,
};
