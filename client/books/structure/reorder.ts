// Where a dropped node goes. On another node of the same kind it joins that node's group (its
// siblings under the same parent, in list order) before the target; on a node that can hold it
// (a chapter on a part, a section on a chapter) or on the end of the chapters outside any part,
// it goes last in that group. Every member of the group gets its position as order_index; the
// group a moved node left keeps its gap.

export type NodeKind = 'part' | 'chapter' | 'section';

export interface TreeNodeRef {
  kind: NodeKind;
  id: string;
  /** The part of a chapter, the chapter of a section; null for parts and part-less chapters. */
  parentId: string | null;
}

/** The place after the last chapter outside any part. */
export interface LooseChaptersEnd {
  kind: 'loose-chapters-end';
}

export type DropTarget = TreeNodeRef | LooseChaptersEnd;

export interface OrderWrite {
  id: string;
  order_index: number;
  /** Set only for the node that changes parent. */
  parentId?: string | null;
}

export interface DropPlan {
  kind: NodeKind;
  /** True when the node changes parent, which is reported as a move rather than a reorder. */
  moved: boolean;
  /** The parent the node ends under. */
  parentId: string | null;
  writes: OrderWrite[];
}

const holderKind: Record<NodeKind, NodeKind | null> = {
  part: null,
  chapter: 'part',
  section: 'chapter',
};

/** The group the node joins and the sibling it goes before (null: last). */
function placeOf(
  dragged: TreeNodeRef,
  target: DropTarget,
): { parentId: string | null; before: string | null } | null {
  if (target.kind === 'loose-chapters-end') {
    return dragged.kind === 'chapter' ? { parentId: null, before: null } : null;
  }
  if (target.kind === dragged.kind) {
    return target.id === dragged.id ? null : { parentId: target.parentId, before: target.id };
  }
  return holderKind[dragged.kind] === target.kind ? { parentId: target.id, before: null } : null;
}

/** Whether a drop of `dragged` on `target` would change anything; the tree outlines those. */
export function acceptsDrop(dragged: TreeNodeRef, target: DropTarget): boolean {
  return placeOf(dragged, target) !== null;
}

/** `siblings`: every node of the dragged kind, in list order. Null means the drop changes nothing. */
export function planDrop(
  dragged: TreeNodeRef,
  target: DropTarget,
  siblings: { id: string; parentId: string | null }[],
): DropPlan | null {
  const place = placeOf(dragged, target);
  if (place === null) return null;
  const group = siblings.filter((node) => node.parentId === place.parentId).map((node) => node.id);
  const before = group.slice();
  // Measured before the dragged node leaves its place, so a node moved down ends after its target.
  const targetIndex = place.before === null ? null : group.indexOf(place.before);
  if (targetIndex === -1) return null;
  const moved = !group.includes(dragged.id);
  if (!moved) group.splice(group.indexOf(dragged.id), 1);
  group.splice(targetIndex ?? group.length, 0, dragged.id);
  if (!moved && group.every((id, index) => id === before[index])) return null;
  return {
    kind: dragged.kind,
    moved,
    parentId: place.parentId,
    writes: group.map((id, index) =>
      moved && id === dragged.id
        ? { id, order_index: index, parentId: place.parentId }
        : { id, order_index: index },
    ),
  };
}
