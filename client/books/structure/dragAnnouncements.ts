// What a screen reader hears while a tree node is dragged: the node and the place it would go by
// their titles, in the words of the drop plan (before a sibling, last in a part or chapter, after
// the chapters outside any part).

import type { Announcements } from '@dnd-kit/core';
import { acceptsDrop, type DropTarget, type TreeNodeRef } from './reorder';

type TitleOf = (node: TreeNodeRef) => string;

function named(node: TreeNodeRef, titleOf: TitleOf): string {
  return `${node.kind} "${titleOf(node)}"`;
}

/** Where a drop of `dragged` on `target` puts it, or that it does not go there. */
export function placeText(dragged: TreeNodeRef, target: DropTarget, titleOf: TitleOf): string {
  if (!acceptsDrop(dragged, target)) {
    return target.kind === 'loose-chapters-end'
      ? 'nowhere: only chapters go outside parts'
      : `nowhere: ${named(target, titleOf)} does not take it`;
  }
  if (target.kind === 'loose-chapters-end') return 'after the chapters outside any part';
  if (target.kind === dragged.kind) return `next to ${named(target, titleOf)}`;
  return `last in ${named(target, titleOf)}`;
}

export function dragAnnouncements(titleOf: TitleOf): Announcements {
  const refs = (
    active: { data: { current?: unknown } },
    over: { data: { current?: unknown } } | null,
  ) => ({
    dragged: active.data.current as TreeNodeRef | undefined,
    target: over?.data.current as DropTarget | undefined,
  });
  return {
    onDragStart: ({ active }) => {
      const { dragged } = refs(active, null);
      return dragged && `Picked up ${named(dragged, titleOf)}.`;
    },
    onDragOver: ({ active, over }) => {
      const { dragged, target } = refs(active, over);
      if (dragged === undefined) return undefined;
      return target === undefined
        ? `${named(dragged, titleOf)} is over no place to drop.`
        : `${named(dragged, titleOf)} would go ${placeText(dragged, target, titleOf)}.`;
    },
    onDragEnd: ({ active, over }) => {
      const { dragged, target } = refs(active, over);
      if (dragged === undefined) return undefined;
      return target === undefined
        ? `${named(dragged, titleOf)} was dropped where it was.`
        : `${named(dragged, titleOf)} was dropped ${placeText(dragged, target, titleOf)}.`;
    },
    onDragCancel: ({ active }) => {
      const { dragged } = refs(active, null);
      return dragged && `Moving ${named(dragged, titleOf)} was cancelled.`;
    },
  };
}
