// The "Relationships Map" tab: the cast as a node graph that opens fitted into view. Nodes can be
// dragged (they stay where they were put while the map is open), clicking a node or an edge opens
// the relationship sheet, and a connection dragged between two nodes starts a relationship
// between them. A group can be chosen to see its members and whom they are related to.

import '@xyflow/react/dist/style.css';
import {
  Background,
  ConnectionMode,
  Controls,
  ReactFlow,
  type NodeTypes,
  type ReactFlowInstance,
} from '@xyflow/react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Button, useTheme } from '../../core';
import type { CharactersSectionActions } from './characterActions';
import { isSeriesEntry, type CharacterEntry } from './characterList';
import { CharacterNode, type CharacterNodeType } from './CharacterNode';
import { useBookGroupMembers, useGroups } from './groupStore';
import { labelZoom, mapEdges, mapNodes, shownCharacters, type GroupOnMap } from './mapGraph';
import { RelationshipsFailure } from './RelationshipsFailure';
import { useRelationships } from './relationshipStore';

const nodeTypes: NodeTypes = { character: CharacterNode };

/** The book's groups with their members, for the filter and the nodes' badges. */
export function useGroupsOnMap(bookId: string) {
  const groups = useGroups(bookId);
  const groupIds = useMemo(() => (groups.data ?? []).map((group) => group.id), [groups.data]);
  const members = useBookGroupMembers(bookId, groupIds);
  const onMap = useMemo<GroupOnMap[]>(
    () =>
      (groups.data ?? []).map((group) => ({
        id: group.id,
        name: group.name,
        color: group.color,
        memberIds: new Set(
          (members.data ?? [])
            .filter((member) => member.group_id === group.id)
            .map((member) => member.character_id),
        ),
      })),
    [groups.data, members.data],
  );
  return { groups: onMap, type: groups, members };
}

export function RelationshipMap({
  bookId,
  characters,
  highlighted,
  groupId,
  onGroupChange,
  actions,
}: {
  bookId: string;
  characters: CharacterEntry[];
  highlighted: string | null;
  /** The group whose members (and whom they are related to) the map keeps; '' for all. */
  groupId: string;
  onGroupChange: (groupId: string) => void;
  actions: CharactersSectionActions;
}) {
  const relationships = useRelationships(bookId);
  const { groups } = useGroupsOnMap(bookId);
  const { appliedTheme } = useTheme();
  const chosen = groups.find((group) => group.id === groupId) ?? null;
  const shown = useMemo(
    () => shownCharacters(characters, relationships.data ?? [], chosen),
    [characters, relationships.data, chosen],
  );
  const [withLabels, setWithLabels] = useState(true);
  const edges = useMemo(
    () => mapEdges(shown, relationships.data ?? [], withLabels),
    [shown, relationships.data, withLabels],
  );
  // The map holds its nodes itself, so that a drag redraws only the map, not this screen; a new
  // cast or group keeps the places the author dragged nodes to.
  const flow = useRef<ReactFlowInstance<CharacterNodeType> | null>(null);
  const [firstNodes] = useState(() => mapNodes(shown, groups, new Map(), highlighted));
  useEffect(() => {
    flow.current?.setNodes((current) =>
      mapNodes(
        shown,
        groups,
        new Map(current.map((node) => [node.id, node.position])),
        highlighted,
      ),
    );
  }, [shown, groups, highlighted]);

  if (relationships.isError) return <RelationshipsFailure query={relationships} />;
  if (relationships.isPending) {
    return <p className="text-muted-foreground">Loading relationships...</p>;
  }
  if (characters.length === 0) {
    const series = characters.filter(isSeriesEntry).length;
    return (
      <div className="space-y-1 text-muted-foreground">
        <p>No characters found. Create characters to visualize relationships.</p>
        <p className="text-sm">Series characters in book: {series}</p>
        <p className="text-sm">Book-only characters: {characters.length - series}</p>
      </div>
    );
  }

  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-2">
        <label className="flex items-center gap-2 text-sm">
          Filter by Group:
          <select
            className="h-9 rounded-md border border-border bg-background px-2"
            value={groupId}
            onChange={(event) => onGroupChange(event.target.value)}
          >
            <option value="">All Groups</option>
            {groups.map((group) => (
              <option key={group.id} value={group.id}>
                {group.name}
              </option>
            ))}
          </select>
        </label>
        {groupId !== '' && (
          <Button variant="ghost" size="sm" onClick={() => onGroupChange('')}>
            Clear Filter
          </Button>
        )}
        <Button variant="outline" size="sm" onClick={actions.manageGroups}>
          Manage Groups
        </Button>
      </div>
      <div
        role="figure"
        aria-label="Relationships map"
        dir="ltr"
        className="h-[600px] overflow-hidden rounded-xl border border-border"
      >
        <ReactFlow
          defaultNodes={firstNodes}
          edges={edges}
          nodeTypes={nodeTypes}
          onNodeClick={(_, node) => actions.openSheet({ mode: 'character', characterId: node.id })}
          onEdgeClick={(_, edge) =>
            actions.openSheet({ mode: 'relationship', relationshipId: edge.id })
          }
          onConnect={(connection) =>
            actions.openSheet({
              mode: 'character',
              characterId: connection.source,
              preselect: connection.target,
            })
          }
          connectionMode={ConnectionMode.Loose}
          forceColorMode={appliedTheme}
          onViewportChange={({ zoom }) => setWithLabels(zoom >= labelZoom)}
          onInit={(instance) => {
            flow.current = instance;
            setWithLabels(instance.getZoom() >= labelZoom);
          }}
          fitView
          minZoom={0.05}
        >
          <Background />
          <Controls />
        </ReactFlow>
      </div>
    </div>
  );
}
