// The planner's addresses: the whole navigation state is in the query (`bookId`, `section`, and
// `itemId` for a scene of the outline), so a reload shows the same view.

export function plannerAddress(bookId: string, section?: string, itemId?: string): string {
  const query = new URLSearchParams({ bookId });
  if (section !== undefined) query.set('section', section);
  if (itemId !== undefined) query.set('itemId', itemId);
  return `/app/planner?${query.toString()}`;
}
