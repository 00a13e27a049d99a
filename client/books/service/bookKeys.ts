// Cache keys of the book feature. Lists that depend on who is signed in carry the user id, so one
// user never sees another's cached library; the manuscript lists are shared with the planner
// under "planner", book id, "structure".

export const bookKeys = {
  owned: (userId: string) => ['books', userId, 'owned'] as const,
  shared: (userId: string) => ['books', userId, 'shared'] as const,
  invitations: (userId: string) => ['books', userId, 'invitations'] as const,
  series: (userId: string) => ['series', userId] as const,
  book: (bookId: string) => ['book', bookId] as const,
  permissions: (bookId: string, userId: string) => ['book-permissions', bookId, userId] as const,
  structure: (bookId: string) => ['planner', bookId, 'structure'] as const,
  parts: (bookId: string) => ['planner', bookId, 'structure', 'parts'] as const,
  chapters: (bookId: string) => ['planner', bookId, 'structure', 'chapters'] as const,
  sections: (bookId: string) => ['planner', bookId, 'structure', 'sections'] as const,
};
