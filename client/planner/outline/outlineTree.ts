// The outline as a tree and the order arithmetic of its writes: building the tree from the flat
// list, where a new item goes, and which rows a move rewrites. Pure; the store turns the writes
// into requests.

export type OutlineItemType = 'part' | 'chapter' | 'scene' | 'section';

/** The columns the tree is built from; the rows carry more. */
export interface TreeFields {
  id: string;
  parent_id: string | null;
  order_index: number;
  item_type: string;
}

export interface OutlineNode<Item extends TreeFields> {
  item: Item;
  depth: number;
  children: OutlineNode<Item>[];
}

/** The rows of an item's ancestor chain that loop back on themselves, by id. */
function cycleMembers(items: readonly TreeFields[]): Set<string> {
  const parentOf = new Map(items.map((item) => [item.id, item.parent_id]));
  const members = new Set<string>();
  const settled = new Set<string>();
  for (const start of items) {
    const path: string[] = [];
    const onPath = new Set<string>();
    let current: string | null | undefined = start.id;
    while (current != null && parentOf.has(current) && !settled.has(current)) {
      if (onPath.has(current)) {
        // The path from `current` back to itself is the loop; what led into it is not part of it.
        for (const id of path.slice(path.indexOf(current))) members.add(id);
        break;
      }
      onPath.add(current);
      path.push(current);
      current = parentOf.get(current);
    }
    for (const id of path) settled.add(id);
  }
  return members;
}

/**
 * The list as a tree. An item hangs under its parent when the parent is in the list; an item
 * whose parent is missing, and every member of a parent loop, is a root, so no item is ever
 * lost from view. Siblings are ordered by order_index; equal ones keep the list's order.
 */
export function buildOutlineTree<Item extends TreeFields>(
  items: readonly Item[],
): OutlineNode<Item>[] {
  const ids = new Set(items.map((item) => item.id));
  const looped = cycleMembers(items);
  const childrenOf = new Map<string | null, Item[]>();
  for (const item of items) {
    const parent =
      item.parent_id !== null && ids.has(item.parent_id) && !looped.has(item.id)
        ? item.parent_id
        : null;
    const siblings = childrenOf.get(parent) ?? [];
    siblings.push(item);
    childrenOf.set(parent, siblings);
  }
  const grow = (parent: string | null, depth: number): OutlineNode<Item>[] =>
    [...(childrenOf.get(parent) ?? [])]
      .sort((a, b) => a.order_index - b.order_index)
      .map((item) => ({ item, depth, children: grow(item.id, depth + 1) }));
  return grow(null, 0);
}

/** The nodes in the order the tree shows them, descending only into `open` nodes. */
export function visibleNodes<Item extends TreeFields>(
  roots: readonly OutlineNode<Item>[],
  open: ReadonlySet<string>,
): OutlineNode<Item>[] {
  const out: OutlineNode<Item>[] = [];
  const walk = (nodes: readonly OutlineNode<Item>[]) => {
    for (const node of nodes) {
      out.push(node);
      if (open.has(node.item.id)) walk(node.children);
    }
  };
  walk(roots);
  return out;
}

/** Each node's place among its siblings, counted from 1, and how many siblings there are. */
export function siblingPlaces<Item extends TreeFields>(
  roots: readonly OutlineNode<Item>[],
): Map<string, { position: number; size: number }> {
  const places = new Map<string, { position: number; size: number }>();
  const walk = (nodes: readonly OutlineNode<Item>[]) =>
    nodes.forEach((node, index) => {
      places.set(node.item.id, { position: index + 1, size: nodes.length });
      walk(node.children);
    });
  walk(roots);
  return places;
}

/** The ids below an item along parent_id (not the item itself). */
export function descendantIds(items: readonly TreeFields[], id: string): Set<string> {
  const below = new Set<string>();
  const queue = [id];
  while (queue.length > 0) {
    const parent = queue.shift();
    for (const item of items) {
      if (item.parent_id === parent && item.id !== id && !below.has(item.id)) {
        below.add(item.id);
        queue.push(item.id);
      }
    }
  }
  return below;
}

/** The ids an item sits under, nearest first. */
export function ancestorIds(items: readonly TreeFields[], id: string): string[] {
  const byId = new Map(items.map((item) => [item.id, item]));
  const out: string[] = [];
  let parent = byId.get(id)?.parent_id ?? null;
  while (parent !== null && byId.has(parent) && !out.includes(parent) && parent !== id) {
    out.push(parent);
    parent = byId.get(parent)?.parent_id ?? null;
  }
  return out;
}

/** The types an item of `type` may hang under: a part under parts, a chapter under parts, a
 * scene or section under chapters. */
export function parentTypesOf(type: string): OutlineItemType[] {
  switch (type) {
    case 'part':
    case 'chapter':
      return ['part'];
    case 'scene':
    case 'section':
      return ['chapter'];
    default:
      return [];
  }
}

export function canHoldChild(parentType: string, childType: string): boolean {
  return parentTypesOf(childType).includes(parentType as OutlineItemType);
}

/**
 * The parents the item form offers for `type`: the items of the parent types, never the item
 * being edited nor anything below it (that would make a loop).
 */
export function parentCandidates<Item extends TreeFields>(
  items: readonly Item[],
  type: string,
  editedId: string | null,
): Item[] {
  const excluded = editedId === null ? new Set<string>() : descendantIds(items, editedId);
  if (editedId !== null) excluded.add(editedId);
  const types = parentTypesOf(type);
  return items.filter(
    (item) => types.includes(item.item_type as OutlineItemType) && !excluded.has(item.id),
  );
}

export interface OrderWrite {
  id: string;
  order_index: number;
  /** Set only for the row that changes parent. */
  parent_id?: string | null;
}

export type InsertPosition = { at: 'start' } | { at: 'after'; siblingId: string } | { at: 'end' };

/**
 * Where a new item goes among `siblings` (the items that share its parent): its order_index and
 * the siblings raised to make room.
 */
export function insertPlacement(
  siblings: readonly TreeFields[],
  position: InsertPosition,
): { order_index: number; raises: OrderWrite[] } {
  const raiseFrom = (from: number) =>
    siblings
      .filter((sibling) => sibling.order_index >= from)
      .map((sibling) => ({ id: sibling.id, order_index: sibling.order_index + 1 }));
  if (position.at === 'start') return { order_index: 0, raises: raiseFrom(0) };
  if (position.at === 'after') {
    const anchor = siblings.find((sibling) => sibling.id === position.siblingId);
    if (anchor !== undefined) {
      return { order_index: anchor.order_index + 1, raises: raiseFrom(anchor.order_index + 1) };
    }
  }
  const last = Math.max(-1, ...siblings.map((sibling) => sibling.order_index));
  return { order_index: last + 1, raises: [] };
}

/** The items under `parentId` in the tree's order (root items for null). */
export function siblingsUnder<Item extends TreeFields>(
  items: readonly Item[],
  parentId: string | null,
): Item[] {
  return items
    .filter((item) => item.parent_id === parentId)
    .sort((a, b) => a.order_index - b.order_index);
}

/**
 * Puts `id` under `parentId` at `index` of that parent's children (counted without the item),
 * numbering the new group 0, 1, 2, ...; only rows whose number or parent changes are written.
 * Null when the move is not allowed: a parent that cannot hold the type, or the item itself or
 * one of its descendants as parent.
 */
export function planMove(
  items: readonly TreeFields[],
  id: string,
  parentId: string | null,
  index: number,
): OrderWrite[] | null {
  const moving = items.find((item) => item.id === id);
  if (moving === undefined) return null;
  if (parentId !== null) {
    const parent = items.find((item) => item.id === parentId);
    if (parent === undefined || !canHoldChild(parent.item_type, moving.item_type)) return null;
    if (parentId === id || descendantIds(items, id).has(parentId)) return null;
  }
  const group = siblingsUnder(items, parentId).filter((item) => item.id !== id);
  const at = Math.max(0, Math.min(index, group.length));
  const ordered = [...group.slice(0, at), moving, ...group.slice(at)];
  const writes: OrderWrite[] = [];
  ordered.forEach((item, position) => {
    if (item.id === id && moving.parent_id !== parentId) {
      writes.push({ id, order_index: position, parent_id: parentId });
    } else if (item.order_index !== position) {
      writes.push({ id: item.id, order_index: position });
    }
  });
  return writes;
}

export type TreeStep = 'up' | 'down' | 'indent' | 'outdent';

/**
 * The writes of a keyboard move: up and down swap with the neighbour, indent puts the item at
 * the end of the sibling above it, outdent puts it right after its parent. Null when the step
 * goes nowhere.
 */
export function planStep(
  items: readonly TreeFields[],
  id: string,
  step: TreeStep,
): OrderWrite[] | null {
  const item = items.find((candidate) => candidate.id === id);
  if (item === undefined) return null;
  const siblings = siblingsUnder(items, item.parent_id);
  const position = siblings.findIndex((sibling) => sibling.id === id);
  switch (step) {
    case 'up':
      return position <= 0 ? null : planMove(items, id, item.parent_id, position - 1);
    case 'down':
      return position >= siblings.length - 1
        ? null
        : planMove(items, id, item.parent_id, position + 1);
    case 'indent': {
      const above = siblings[position - 1];
      if (above === undefined) return null;
      return planMove(items, id, above.id, siblingsUnder(items, above.id).length);
    }
    case 'outdent': {
      const parent = items.find((candidate) => candidate.id === item.parent_id);
      if (parent === undefined) return null;
      const parentSiblings = siblingsUnder(items, parent.parent_id);
      const after = parentSiblings.findIndex((sibling) => sibling.id === parent.id) + 1;
      return planMove(items, id, parent.parent_id, after);
    }
  }
}

/**
 * A drop of one row on another: on a row of the same type it takes that row's place among that
 * row's siblings; on a row that can hold it, it goes last under that row.
 */
export function planDropOn(
  items: readonly TreeFields[],
  draggedId: string,
  targetId: string,
): OrderWrite[] | null {
  if (draggedId === targetId) return null;
  const dragged = items.find((item) => item.id === draggedId);
  const target = items.find((item) => item.id === targetId);
  if (dragged === undefined || target === undefined) return null;
  if (dragged.item_type === target.item_type) {
    const group = siblingsUnder(items, target.parent_id).filter((item) => item.id !== draggedId);
    return planMove(
      items,
      draggedId,
      target.parent_id,
      group.findIndex((item) => item.id === targetId),
    );
  }
  if (canHoldChild(target.item_type, dragged.item_type)) {
    const children = siblingsUnder(items, targetId).filter((item) => item.id !== draggedId);
    return planMove(items, draggedId, targetId, children.length);
  }
  return null;
}
