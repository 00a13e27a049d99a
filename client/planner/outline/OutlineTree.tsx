// The outline tree: one row per visible item, indented by depth, each a drag source (by its
// handle) and a drop target. Every action is on the keyboard as well: the tree keeps one row
// focusable and reads the keys below on it.
//
// An outline of a long book opens into hundreds of rows, so only the rows near the window are
// drawn (the page scrolls, not the tree), and a row is drawn again only when it changes: the
// rows' handlers are stable and read the latest props when called.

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
import { defaultRangeExtractor, useWindowVirtualizer, type Range } from '@tanstack/react-virtual';
import { ChevronDown, ChevronRight, GripVertical, Pencil, Plus, Trash2 } from 'lucide-react';
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type RefObject,
} from 'react';
import { Button } from '../../core';
import type { OutlineItem } from './outlineRecords';
import { typeLabels } from './OutlineItemDialog';
import {
  planDropOn,
  planStep,
  siblingPlaces,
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

/** What a row asks of the tree; one object for the tree's life, so rows need not redraw. */
interface RowActions {
  focus: (id: string) => void;
  keyDown: (event: KeyboardEvent<HTMLElement>, node: OutlineNode<OutlineItem>) => void;
  toggle: (id: string) => void;
  select: (item: OutlineItem) => void;
  add: (type: OutlineItemType, parentId: string) => void;
  edit: (item: OutlineItem) => void;
  remove: (item: OutlineItem) => void;
  renamed: (item: OutlineItem, title: string | null) => Promise<void>;
}

const rowUnderDrag: CollisionDetection = (args) =>
  args.pointerCoordinates === null ? closestCenter(args) : pointerWithin(args);

/** A row with a one-line summary; rows are measured once drawn. */
const estimatedRowHeight = 64;
const rowGap = 4;
/** Rows drawn beyond each edge of the window, so scrolling shows rows at once. */
const overscan = 6;

/** Where `ref`'s element starts, from the top of the document; followed as the page resizes. */
function useDocumentTop(ref: RefObject<HTMLElement | null>): number {
  const [top, setTop] = useState(0);
  useLayoutEffect(() => {
    const measure = () => {
      const element = ref.current;
      if (element === null) return;
      const next = element.getBoundingClientRect().top + window.scrollY;
      setTop((current) => (Math.abs(current - next) < 1 ? current : next));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(document.body);
    return () => observer.disconnect();
  }, [ref]);
  return top;
}

export function OutlineTree(props: OutlineTreeProps) {
  const { roots, items, expanded } = props;
  const shown = useMemo(() => visibleNodes(roots, expanded), [roots, expanded]);
  const places = useMemo(() => siblingPlaces(roots), [roots]);
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [draggingId, setDraggingId] = useState<string | null>(null);
  const treeRef = useRef<HTMLUListElement>(null);
  const activeId = shown.some((node) => node.item.id === focusedId)
    ? focusedId
    : (shown[0]?.item.id ?? null);

  // The focused row and the dragged row stay drawn however far the window scrolls from them:
  // the keyboard focus and the drag live on their elements.
  const activeIndex = shown.findIndex((node) => node.item.id === activeId);
  const draggingIndex = shown.findIndex((node) => node.item.id === draggingId);
  const rangeExtractor = useCallback(
    (range: Range) => {
      const drawn = new Set(defaultRangeExtractor(range));
      if (activeIndex >= 0) drawn.add(activeIndex);
      if (draggingIndex >= 0) drawn.add(draggingIndex);
      return [...drawn].sort((a, b) => a - b);
    },
    [activeIndex, draggingIndex],
  );
  const treeTop = useDocumentTop(treeRef);
  const rowKey = useCallback((index: number) => shown[index]?.item.id ?? index, [shown]);
  const virtualizer = useWindowVirtualizer({
    count: shown.length,
    estimateSize: () => estimatedRowHeight,
    gap: rowGap,
    overscan,
    scrollMargin: treeTop,
    getItemKey: rowKey,
    rangeExtractor,
  });

  // A scene selected from elsewhere (the address names it) is brought into view once it is
  // shown, and becomes the row the keyboard starts from.
  const selectedIndex = shown.findIndex((node) => node.item.id === props.selectedId);
  const broughtIntoView = useRef<string | null>(null);
  useEffect(() => {
    const selected = shown[selectedIndex];
    if (selected === undefined || broughtIntoView.current === selected.item.id) return;
    broughtIntoView.current = selected.item.id;
    setFocusedId(selected.item.id);
    virtualizer.scrollToIndex(selectedIndex, { align: 'auto' });
  }, [selectedIndex, shown, virtualizer]);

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
    setDraggingId(null);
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

  const latest = useRef({ props, onKeyDown });
  useLayoutEffect(() => {
    latest.current = { props, onKeyDown };
  });
  const actions = useMemo<RowActions>(
    () => ({
      focus: setFocusedId,
      keyDown: (event, node) => latest.current.onKeyDown(event, node),
      toggle: (id) => latest.current.props.onToggle(id),
      select: (item) => {
        if (item.item_type === 'scene') latest.current.props.onSelectScene(item);
      },
      add: (type, parentId) => latest.current.props.onAdd(type, parentId),
      edit: (item) => latest.current.props.onEdit(item),
      remove: (item) => latest.current.props.onDelete(item),
      renamed: async (item, title) => {
        setRenamingId(null);
        treeRef.current?.querySelector<HTMLElement>(`[data-item-id="${item.id}"]`)?.focus();
        if (title !== null) await latest.current.props.onRename(item, title);
      },
    }),
    [],
  );

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={rowUnderDrag}
      onDragStart={({ active }) => setDraggingId(String(active.id))}
      onDragEnd={onDragEnd}
      onDragCancel={() => setDraggingId(null)}
    >
      <ul
        ref={treeRef}
        role="tree"
        aria-label="Outline"
        className="relative"
        style={{ height: virtualizer.getTotalSize() }}
      >
        {virtualizer.getVirtualItems().map((row) => {
          const node = shown[row.index];
          if (node === undefined) return null;
          const { id } = node.item;
          return (
            <OutlineRow
              key={id}
              node={node}
              index={row.index}
              top={row.start - treeTop}
              place={places.get(id)}
              measureRef={virtualizer.measureElement}
              fiction={props.fiction}
              open={expanded.has(id)}
              focusable={id === activeId}
              selected={id === props.selectedId}
              renaming={id === renamingId}
              actions={actions}
            />
          );
        })}
      </ul>
    </DndContext>
  );
}

interface RowProps {
  node: OutlineNode<OutlineItem>;
  index: number;
  /** From the top of the tree. */
  top: number;
  place: { position: number; size: number } | undefined;
  measureRef: (element: HTMLElement | null) => void;
  fiction: boolean;
  open: boolean;
  focusable: boolean;
  selected: boolean;
  renaming: boolean;
  actions: RowActions;
}

/**
 * A row's frame: drag source and drop target. The drag's state reaches the rows through
 * context, so a frame draws again when the row under the pointer changes; what is inside the
 * frame is its own memoised body, drawn again only when the row itself changes.
 */
const OutlineRow = memo(function OutlineRow(props: RowProps) {
  const { node, actions } = props;
  const { item, depth, children } = node;
  const drag = useDraggable({ id: item.id });
  const drop = useDroppable({ id: item.id });
  const outlined = drop.isOver && drop.active?.id !== item.id;
  const { setNodeRef: setDragRef } = drag;
  const { setNodeRef: setDropRef } = drop;
  const { measureRef } = props;
  const rowRef = useCallback(
    (element: HTMLLIElement | null) => {
      setDragRef(element);
      setDropRef(element);
      measureRef(element);
    },
    [setDragRef, setDropRef, measureRef],
  );

  return (
    <li
      ref={rowRef}
      data-index={props.index}
      role="treeitem"
      aria-level={depth + 1}
      aria-posinset={props.place?.position}
      aria-setsize={props.place?.size}
      aria-expanded={children.length > 0 ? props.open : undefined}
      aria-selected={props.selected}
      aria-label={`${typeLabels[item.item_type as OutlineItemType] ?? item.item_type}: ${item.title}`}
      data-item-id={item.id}
      tabIndex={props.focusable ? 0 : -1}
      onFocus={(event) => event.target === event.currentTarget && actions.focus(item.id)}
      onKeyDown={(event) => actions.keyDown(event, node)}
      style={{ top: props.top, insetInlineStart: `${depth * 1.5}rem` }}
      className={`group absolute end-0 rounded-md border p-2 outline-none focus-visible:ring-2 focus-visible:ring-primary ${props.selected ? 'border-primary bg-primary/5' : 'border-border bg-card'} ${outlined ? 'ring-2 ring-primary' : ''} ${drag.isDragging ? 'opacity-50' : ''}`}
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
        actions={actions}
      />
    </li>
  );
});

const RowBody = memo(function RowBody(props: {
  item: OutlineItem;
  hasChildren: boolean;
  fiction: boolean;
  open: boolean;
  renaming: boolean;
  handleRef: (element: HTMLElement | null) => void;
  handleAttributes: DraggableAttributes;
  handleListeners: DraggableSyntheticListeners;
  actions: RowActions;
}) {
  const { item, actions } = props;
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
          onClick={() => actions.toggle(item.id)}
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
          <RenameField title={item.title} onDone={(title) => actions.renamed(item, title)} />
        ) : (
          <div className="flex flex-wrap items-center gap-2">
            <button
              type="button"
              tabIndex={-1}
              className={`text-left font-medium ${scene ? 'hover:underline' : 'cursor-default'}`}
              onClick={() => actions.select(item)}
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
        <Button
          variant="ghost"
          size="icon"
          tabIndex={-1}
          aria-label="Edit"
          onClick={() => actions.edit(item)}
        >
          <Pencil aria-hidden className="size-4" />
        </Button>
        <Button
          variant="ghost"
          size="icon"
          tabIndex={-1}
          aria-label="Delete"
          onClick={() => actions.remove(item)}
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
                    actions.add(type, item.id);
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
