// The outline tree: one row per visible item, indented by depth, each a drag source (by its
// handle) and a drop target. Every action is on the keyboard as well: the tree keeps one row
// focusable and reads the keys below on it.

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  pointerWithin,
  useDraggable,
  useDroppable,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DraggableAttributes,
  type DraggableSyntheticListeners,
  type DragEndEvent,
} from '@dnd-kit/core';
import { ChevronDown, ChevronRight, GripVertical, Pencil, Plus, Trash2 } from 'lucide-react';
import { memo, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button } from '../../core';
import type { OutlineItem } from './outlineRecords';
import { typeLabels } from './OutlineItemDialog';
import {
  planDropOn,
  planStep,
  visibleNodes,
  type OrderWrite,
  type OutlineItemType,
  type OutlineNode,
  type TreeStep,
} from './outlineTree';
import { sceneStatusOf } from './sceneStatus';

/** The entries of a row's add menu: what may be added under it. */
export function addChoices(type: string, fiction: boolean): OutlineItemType[] {
  if (type === 'part') return ['chapter', 'part'];
  if (type === 'chapter') return [fiction ? 'scene' : 'section'];
  return [];
}

export const treeKeysHelp =
  'Keys: ↑ ↓ move between items, → ← open and close, Enter opens a scene, F2 renames, E edits, A adds inside, N adds after, Alt+↑ ↓ move, Alt+→ ← indent and outdent, Delete deletes.';

export interface OutlineTreeProps {
  roots: OutlineNode<OutlineItem>[];
  items: readonly OutlineItem[];
  fiction: boolean;
  expanded: ReadonlySet<string>;
  onToggle: (id: string, open?: boolean) => void;
  selectedId: string | null;
  onSelectScene: (item: OutlineItem) => void;
  /** Opens the item form for a new item of `type` under `parent`, after `after` when given. */
  onAdd: (type: OutlineItemType, parentId: string | null, after?: string) => void;
  onEdit: (item: OutlineItem) => void;
  onDelete: (item: OutlineItem) => void;
  onRename: (item: OutlineItem, title: string) => Promise<void>;
  onMove: (writes: OrderWrite[]) => void;
}

const rowUnderDrag: CollisionDetection = (args) =>
  args.pointerCoordinates === null ? closestCenter(args) : pointerWithin(args);

export function OutlineTree(props: OutlineTreeProps) {
  const { roots, items, expanded } = props;
  const shown = visibleNodes(roots, expanded);
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const treeRef = useRef<HTMLUListElement>(null);
  const activeId = shown.some((node) => node.item.id === focusedId)
    ? focusedId
    : (shown[0]?.item.id ?? null);

  // The focused row keeps the keyboard focus when the tree re-renders after a move.
  useEffect(() => {
    const tree = treeRef.current;
    if (tree === null || activeId === null || !tree.contains(document.activeElement)) return;
    const row = tree.querySelector<HTMLElement>(`[data-item-id="${activeId}"]`);
    if (row !== null && row !== document.activeElement && renamingId === null) row.focus();
  }, [activeId, shown, renamingId]);

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 5 } }),
    useSensor(KeyboardSensor),
  );

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (over === null) return;
    const writes = planDropOn(items, String(active.id), String(over.id));
    if (writes !== null && writes.length > 0) props.onMove(writes);
  };

  const step = (id: string, direction: TreeStep) => {
    const writes = planStep(items, id, direction);
    if (writes === null || writes.length === 0) return;
    if (direction === 'indent') {
      const parent = writes.find((write) => write.id === id)?.parent_id;
      if (parent != null) props.onToggle(parent, true);
    }
    props.onMove(writes);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLElement>, node: OutlineNode<OutlineItem>) => {
    if (event.target !== event.currentTarget) return;
    const { item } = node;
    const index = shown.indexOf(node);
    const focus = (next: OutlineNode<OutlineItem> | undefined) => {
      if (next !== undefined) setFocusedId(next.item.id);
    };
    const open = expanded.has(item.id);
    let handled = true;
    if (event.altKey) {
      const steps: Record<string, TreeStep> = {
        ArrowUp: 'up',
        ArrowDown: 'down',
        ArrowRight: 'indent',
        ArrowLeft: 'outdent',
      };
      const direction = steps[event.key];
      if (direction === undefined) handled = false;
      else step(item.id, direction);
    } else {
      switch (event.key) {
        case 'ArrowDown':
          focus(shown[index + 1]);
          break;
        case 'ArrowUp':
          focus(shown[index - 1]);
          break;
        case 'ArrowRight':
          if (node.children.length > 0 && !open) props.onToggle(item.id, true);
          else if (open) focus(node.children[0]);
          break;
        case 'ArrowLeft':
          if (open) props.onToggle(item.id, false);
          else focus(shown.find((candidate) => candidate.item.id === item.parent_id));
          break;
        case 'Enter':
          if (item.item_type === 'scene') props.onSelectScene(item);
          else if (node.children.length > 0) props.onToggle(item.id);
          break;
        case 'F2':
          setRenamingId(item.id);
          break;
        case 'e':
        case 'E':
          props.onEdit(item);
          break;
        case 'Delete':
          props.onDelete(item);
          break;
        case 'a':
        case 'A': {
          const first = addChoices(item.item_type, props.fiction)[0];
          if (first !== undefined) props.onAdd(first, item.id);
          break;
        }
        case 'n':
        case 'N':
          props.onAdd(item.item_type as OutlineItemType, item.parent_id, item.id);
          break;
        default:
          handled = false;
      }
    }
    if (handled) event.preventDefault();
  };

  return (
    <DndContext sensors={sensors} collisionDetection={rowUnderDrag} onDragEnd={onDragEnd}>
      <ul ref={treeRef} role="tree" aria-label="Outline" className="space-y-1">
        {shown.map((node) => (
          <OutlineRow
            key={node.item.id}
            node={node}
            fiction={props.fiction}
            open={expanded.has(node.item.id)}
            focusable={node.item.id === activeId}
            selected={node.item.id === props.selectedId}
            renaming={node.item.id === renamingId}
            onFocus={() => setFocusedId(node.item.id)}
            onKeyDown={(event) => onKeyDown(event, node)}
            onToggle={() => props.onToggle(node.item.id)}
            onSelect={() => node.item.item_type === 'scene' && props.onSelectScene(node.item)}
            onAdd={(type) => props.onAdd(type, node.item.id)}
            onEdit={() => props.onEdit(node.item)}
            onDelete={() => props.onDelete(node.item)}
            onRenamed={async (title) => {
              setRenamingId(null);
              treeRef.current
                ?.querySelector<HTMLElement>(`[data-item-id="${node.item.id}"]`)
                ?.focus();
              if (title !== null) await props.onRename(node.item, title);
            }}
          />
        ))}
      </ul>
    </DndContext>
  );
}

interface RowProps {
  node: OutlineNode<OutlineItem>;
  fiction: boolean;
  open: boolean;
  focusable: boolean;
  selected: boolean;
  renaming: boolean;
  onFocus: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  onToggle: () => void;
  onSelect: () => void;
  onAdd: (type: OutlineItemType) => void;
  onEdit: () => void;
  onDelete: () => void;
  onRenamed: (title: string | null) => Promise<void>;
}

/**
 * A row's frame: drag source and drop target. Every move of a drag renders each row's frame
 * again (the drag's state reaches the rows through context), so what is inside the frame is
 * its own memoised body, drawn again only when the row itself changes.
 */
function OutlineRow(props: RowProps) {
  const { item, depth, children } = props.node;
  const drag = useDraggable({ id: item.id });
  const drop = useDroppable({ id: item.id });
  const outlined = drop.isOver && drop.active?.id !== item.id;

  return (
    <li
      ref={(element) => {
        drag.setNodeRef(element);
        drop.setNodeRef(element);
      }}
      role="treeitem"
      aria-level={depth + 1}
      aria-expanded={children.length > 0 ? props.open : undefined}
      aria-selected={props.selected}
      aria-label={`${typeLabels[item.item_type as OutlineItemType] ?? item.item_type}: ${item.title}`}
      data-item-id={item.id}
      tabIndex={props.focusable ? 0 : -1}
      onFocus={(event) => event.target === event.currentTarget && props.onFocus()}
      onKeyDown={props.onKeyDown}
      style={{ marginInlineStart: `${depth * 1.5}rem` }}
      className={`group rounded-md border p-2 outline-none focus-visible:ring-2 focus-visible:ring-primary ${props.selected ? 'border-primary bg-primary/5' : 'border-border bg-card'} ${outlined ? 'ring-2 ring-primary' : ''} ${drag.isDragging ? 'opacity-50' : ''}`}
    >
      <RowBody
        item={item}
        hasChildren={children.length > 0}
        fiction={props.fiction}
        open={props.open}
        renaming={props.renaming}
        handleRef={drag.setActivatorNodeRef}
        handleAttributes={drag.attributes}
        handleListeners={drag.listeners}
        onToggle={props.onToggle}
        onSelect={props.onSelect}
        onAdd={props.onAdd}
        onEdit={props.onEdit}
        onDelete={props.onDelete}
        onRenamed={props.onRenamed}
      />
    </li>
  );
}

const RowBody = memo(function RowBody(props: {
  item: OutlineItem;
  hasChildren: boolean;
  fiction: boolean;
  open: boolean;
  renaming: boolean;
  handleRef: (element: HTMLElement | null) => void;
  handleAttributes: DraggableAttributes;
  handleListeners: DraggableSyntheticListeners;
  onToggle: () => void;
  onSelect: () => void;
  onAdd: (type: OutlineItemType) => void;
  onEdit: () => void;
  onDelete: () => void;
  onRenamed: (title: string | null) => Promise<void>;
}) {
  const { item } = props;
  const [menuOpen, setMenuOpen] = useState(false);
  const choices = addChoices(item.item_type, props.fiction);
  const scene = item.item_type === 'scene';
  const status = sceneStatusOf(item.scene_status);
  return (
    <div className="flex items-start gap-1">
      {props.hasChildren ? (
        <button
          type="button"
          tabIndex={-1}
          aria-label={props.open ? `Collapse ${item.title}` : `Expand ${item.title}`}
          className="mt-0.5 w-5 text-muted-foreground"
          onClick={props.onToggle}
        >
          {props.open ? (
            <ChevronDown aria-hidden className="size-4" />
          ) : (
            <ChevronRight aria-hidden className="size-4 rtl:rotate-180" />
          )}
        </button>
      ) : (
        <span className="w-5" />
      )}
      <button
        type="button"
        ref={props.handleRef}
        aria-label={`Drag ${item.title}`}
        className="mt-0.5 cursor-grab text-muted-foreground"
        {...props.handleAttributes}
        tabIndex={-1}
        {...props.handleListeners}
      >
        <GripVertical aria-hidden className="size-4" />
      </button>
      <div className="min-w-0 flex-1">
        {props.renaming ? (
          <RenameField title={item.title} onDone={props.onRenamed} />
        ) : (
          <div className="flex flex-wrap items-center gap-2">
            <button
              type="button"
              tabIndex={-1}
              className={`text-left font-medium ${scene ? 'hover:underline' : 'cursor-default'}`}
              onClick={props.onSelect}
            >
              {item.title}
            </button>
            <span className="rounded border border-border px-1.5 text-xs text-muted-foreground">
              {typeLabels[item.item_type as OutlineItemType] ?? item.item_type}
            </span>
            {scene && item.scene_status !== null && item.scene_status !== '' && (
              <span className={`rounded-full px-2 text-xs ${status.badge}`}>{status.label}</span>
            )}
          </div>
        )}
        {item.summary && (
          <p className="line-clamp-3 text-sm whitespace-pre-line text-muted-foreground">
            {item.summary}
          </p>
        )}
      </div>
      <div className="relative flex shrink-0 gap-0.5 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
        {choices.length > 0 && (
          <Button
            variant="ghost"
            size="icon"
            tabIndex={-1}
            aria-label="Add child item"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((current) => !current)}
          >
            <Plus aria-hidden className="size-4" />
          </Button>
        )}
        <Button variant="ghost" size="icon" tabIndex={-1} aria-label="Edit" onClick={props.onEdit}>
          <Pencil aria-hidden className="size-4" />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          tabIndex={-1}
          aria-label="Delete"
          onClick={props.onDelete}
        >
          <Trash2 aria-hidden className="size-4" />
        </Button>
        {menuOpen && (
          <ul
            role="menu"
            className="absolute top-9 right-0 z-10 w-40 rounded-md border border-border bg-card p-1 shadow-md"
          >
            {choices.map((type) => (
              <li key={type} role="none">
                <button
                  type="button"
                  role="menuitem"
                  className="w-full rounded px-2 py-1 text-left text-sm hover:bg-muted"
                  onClick={() => {
                    setMenuOpen(false);
                    props.onAdd(type);
                  }}
                >
                  Add {typeLabels[type]}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
});

function RenameField({
  title,
  onDone,
}: {
  title: string;
  onDone: (title: string | null) => Promise<void>;
}) {
  const [draft, setDraft] = useState(title);
  const done = useRef(false);
  const finish = (save: boolean) => {
    if (done.current) return;
    done.current = true;
    const trimmed = draft.trim();
    void onDone(save && trimmed !== '' && trimmed !== title ? trimmed : null);
  };
  return (
    <input
      aria-label="Item title"
      autoFocus
      className="h-8 w-full rounded border border-border bg-background px-2"
      value={draft}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={() => finish(true)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') finish(true);
        if (event.key === 'Escape') finish(false);
      }}
    />
  );
}
