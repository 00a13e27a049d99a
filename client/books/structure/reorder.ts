// Where a dropped node goes. A drop counts only on another node of the same kind; the group is
// the target's siblings (same parent) in list order, and every member of the group gets its
// position as order_index. A node from another parent joins the group before the target; the
// group it left keeps its gap.

export type NodeKind = 'part' | 'chapter' | 'section';

export interface TreeNodeRef {
  kind: NodeKind;
  id: string;
  /** The part of a chapter, the chapter of a section; null for parts and part-less chapters. */
  parentId: string | null;
}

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
  writes: OrderWrite[];
}

/** `siblings`: every node of the dragged kind, in list order. Null means the drop changes nothing. */
export function planDrop(
  dragged: TreeNodeRef,
  target: TreeNodeRef,
  siblings: { id: string; parentId: string | null }[],
): DropPlan | null {
  if (dragged.kind !== target.kind || dragged.id === target.id) return null;
  const group = siblings.filter((node) => node.parentId === target.parentId).map((node) => node.id);
  const targetIndex = group.indexOf(target.id);
  if (targetIndex === -1) return null;
  const moved = !group.includes(dragged.id);
  if (!moved) group.splice(group.indexOf(dragged.id), 1);
  group.splice(targetIndex, 0, dragged.id);
  return {
    kind: dragged.kind,
    moved,
    writes: group.map((id, index) =>
      moved && id === dragged.id
        ? { id, order_index: index, parentId: target.parentId }
        : { id, order_index: index },
    ),
  };
}
