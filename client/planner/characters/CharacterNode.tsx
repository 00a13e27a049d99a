// A character on the relationship map: picture or initial, name, role, and up to two of its
// groups outlined in their colours. Handles on both edges let a connection be dragged out.

import { Handle, Position, type Node, type NodeProps } from '@xyflow/react';
import { memo } from 'react';
import { CharacterAvatar } from './CharacterAvatar';

export type CharacterNodeData = {
  name: string;
  role: string | null;
  imageUrl: string | null;
  groups: { name: string; color: string | null }[];
};

export type CharacterNodeType = Node<CharacterNodeData, 'character'>;

export const CharacterNode = memo(function CharacterNode({
  data,
  selected,
}: NodeProps<CharacterNodeType>) {
  return (
    <div
      className={`flex w-40 flex-col items-center gap-1 rounded-xl border-2 bg-card p-2 text-center text-card-foreground shadow-sm ${selected ? 'border-primary ring-2 ring-primary/40' : 'border-border'}`}
    >
      <Handle type="target" position={Position.Top} />
      <CharacterAvatar name={data.name} imageUrl={data.imageUrl} size="size-12" />
      <span className="line-clamp-2 text-sm font-semibold break-words">{data.name}</span>
      {data.role !== null && (
        <span className="rounded-full bg-muted px-2 text-xs">{data.role}</span>
      )}
      {data.groups.length > 0 && (
        <span className="flex flex-wrap justify-center gap-1">
          {data.groups.slice(0, 2).map((group) => (
            <span
              key={group.name}
              className="rounded-full border px-1.5 text-[10px]"
              style={{ borderColor: group.color ?? undefined }}
            >
              {group.name}
            </span>
          ))}
        </span>
      )}
      <Handle type="source" position={Position.Bottom} />
    </div>
  );
});
