// The figures of a group's card under the heatmap: its members, the relationships inside it
// (both ends members), those that cross its border (one end a member), and how many of all
// these are positive or negative.

import type { GroupOnMap } from './mapGraph';
import { classOf } from './relationshipLook';

export interface GroupFigures {
  members: number;
  internal: number;
  crossGroup: number;
  positive: number;
  negative: number;
}

export function groupFigures(
  group: GroupOnMap,
  relationships: readonly { character_a: string; character_b: string; type: string }[],
): GroupFigures {
  const figures = {
    members: group.memberIds.size,
    internal: 0,
    crossGroup: 0,
    positive: 0,
    negative: 0,
  };
  for (const row of relationships) {
    const ends =
      Number(group.memberIds.has(row.character_a)) + Number(group.memberIds.has(row.character_b));
    if (ends === 0) continue;
    if (ends === 2) figures.internal += 1;
    else figures.crossGroup += 1;
    const kind = classOf(row.type);
    if (kind === 'positive') figures.positive += 1;
    if (kind === 'negative') figures.negative += 1;
  }
  return figures;
}
