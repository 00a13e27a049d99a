// The seam where manuscript changes reach the planner's outline link. The panel reports every
// creation, every dialog or rename change and every deletion the author asks to unlink, and
// nothing else (reordering is not reported). The outline link itself comes with the planner;
// until then there is nothing to tell it.

import type { NodeKind } from './reorder';

export interface OutlineChange {
  bookId: string;
  kind: NodeKind;
  nodeId: string;
  operation: 'create' | 'update' | 'delete';
}

export function syncOutline(change: OutlineChange): Promise<void> {
  void change;
  return Promise.resolve();
}
