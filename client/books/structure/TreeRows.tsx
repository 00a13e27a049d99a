// The rows of the manuscript tree. Each row is both a drag source (by its handle) and a drop
// target; the drop plan decides what a drop does, and a row is outlined while a drop on it
// would count.

import { Check, ChevronDown, ChevronRight, Settings, X } from 'lucide-react';
import { useDraggable, useDroppable } from '@dnd-kit/core';
import { useState, type ReactNode } from 'react';
import { Button, formatCount, ProgressBar, progressPercent, wordFigure } from '../../core';
import type { Chapter, Part, SectionListing } from '../service/bookRows';
import { acceptsDrop, type DropTarget, type TreeNodeRef } from './reorder';
import { statusLook } from './sectionStatus';
import { StatusBadge } from './StatusBadge';

function TreeRow({
  node,
  canEdit,
  className,
  children,
}: {
  node: TreeNodeRef;
  canEdit: boolean;
  className: string;
  children: (handle: ReactNode) => ReactNode;
}) {
  const key = `${node.kind}:${node.id}`;
  const drag = useDraggable({ id: key, data: node, disabled: !canEdit });
  const drop = useDroppable({ id: key, data: node, disabled: !canEdit });
  const dragged = drop.active?.data.current as TreeNodeRef | undefined;
  const outlined = drop.isOver && dragged !== undefined && acceptsDrop(dragged, node);
  const handle = canEdit ? (
    <button
      type="button"
      ref={drag.setActivatorNodeRef}
      aria-label="Drag to reorder"
      className="cursor-grab px-1 text-muted-foreground"
      {...drag.attributes}
      {...drag.listeners}
    >
      ⠿
    </button>
  ) : null;
  return (
    <div
      ref={(element) => {
        drag.setNodeRef(element);
        drop.setNodeRef(element);
      }}
      data-testid={key}
      className={`rounded-md ${className} ${outlined ? 'ring-2 ring-primary' : ''} ${drag.isDragging ? 'opacity-50' : ''}`}
    >
      {children(handle)}
    </div>
  );
}

const looseChaptersEnd: DropTarget = { kind: 'loose-chapters-end' };

/** Shown while a chapter is dragged: the place after the last chapter outside any part. */
export function LooseChaptersEnd() {
  const drop = useDroppable({ id: 'loose-chapters-end', data: looseChaptersEnd });
  return (
    <div
      ref={drop.setNodeRef}
      data-testid="loose-chapters-end"
      className={`rounded-md border-2 border-dashed p-2 text-center text-xs text-muted-foreground ${drop.isOver ? 'border-primary' : 'border-border'}`}
    >
      Outside any part
    </div>
  );
}

function ExpandArrow({
  open,
  onToggle,
  label,
}: {
  open: boolean;
  onToggle: () => void;
  label: string;
}) {
  return (
    <button
      type="button"
      aria-label={open ? `Collapse ${label}` : `Expand ${label}`}
      aria-expanded={open}
      className="w-5 text-muted-foreground"
      onClick={onToggle}
    >
      {open ? (
        <ChevronDown aria-hidden className="size-4" />
      ) : (
        <ChevronRight aria-hidden className="size-4 rtl:rotate-180" />
      )}
    </button>
  );
}

function SettingsButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <Button variant="ghost" size="icon" aria-label={label} title={label} onClick={onClick}>
      <Settings aria-hidden className="size-4" />
    </Button>
  );
}

/** "1,200 / 2,000 words", or "1,200 words" without a goal. */
function NodeCounts({ words, target }: { words: number; target: number }) {
  return (
    <span className="text-xs whitespace-nowrap text-muted-foreground">
      {wordFigure(words, target)}
    </span>
  );
}

/**
 * A row's title with its figures and badges after it; in a narrow panel the title wraps and the
 * figures move under it whole, rather than either being cut.
 */
function RowLabel({ title, facts }: { title: ReactNode; facts: ReactNode }) {
  return (
    <div className="flex min-w-0 flex-1 flex-wrap items-center gap-x-2 gap-y-0.5">
      {title}
      <span className="flex shrink-0 items-center gap-1">{facts}</span>
    </div>
  );
}

const titleClasses = 'min-w-0 flex-auto text-left break-words';

/** The goal's bar under a row; nothing without a goal. */
function GoalBar({ words, target, thin }: { words: number; target: number; thin?: boolean }) {
  return target > 0 ? <ProgressBar thin={thin} percent={progressPercent(words, target)} /> : null;
}

/** A part or a chapter: a row that opens and closes on what it holds. */
function GroupRow(props: {
  node: TreeNodeRef;
  group: Pick<Part, 'title' | 'word_count' | 'target_word_count'>;
  className: string;
  titleClassName?: string;
  open: boolean;
  canEdit: boolean;
  onToggle: () => void;
  onTitleClick: () => void;
  settingsLabel: string;
  onSettings: () => void;
}) {
  const { title, word_count: words, target_word_count: target } = props.group;
  return (
    <TreeRow node={props.node} canEdit={props.canEdit} className={props.className}>
      {(handle) => (
        <>
          <div className="flex items-center gap-1">
            <ExpandArrow open={props.open} onToggle={props.onToggle} label={title} />
            {handle}
            <RowLabel
              title={
                <button
                  type="button"
                  className={`${titleClasses} ${props.titleClassName ?? ''}`}
                  onClick={props.onTitleClick}
                >
                  {title}
                </button>
              }
              facts={<NodeCounts words={words} target={target} />}
            />
            {props.canEdit && (
              <SettingsButton label={props.settingsLabel} onClick={props.onSettings} />
            )}
          </div>
          <GoalBar words={words} target={target} />
        </>
      )}
    </TreeRow>
  );
}

export function PartRow(props: {
  part: Part;
  open: boolean;
  canEdit: boolean;
  onToggle: () => void;
  onSettings: () => void;
}) {
  const { part } = props;
  return (
    <GroupRow
      {...props}
      node={{ kind: 'part', id: part.id, parentId: null }}
      group={part}
      className="p-1"
      titleClassName="font-bold"
      onTitleClick={props.onToggle}
      settingsLabel="Part settings"
    />
  );
}

export function ChapterRow(props: {
  chapter: Chapter;
  /** The part the tree shows it in; null outside any part. */
  partId: string | null;
  open: boolean;
  canEdit: boolean;
  onToggle: () => void;
  onTitleClick: () => void;
  onSettings: () => void;
}) {
  const { chapter } = props;
  return (
    <GroupRow
      {...props}
      node={{ kind: 'chapter', id: chapter.id, parentId: props.partId }}
      group={chapter}
      className={`border-l-4 p-1 ${statusLook(chapter.status).rowClass}`}
      settingsLabel="Chapter settings"
    />
  );
}

export function SectionRow(props: {
  section: SectionListing;
  selected: boolean;
  canEdit: boolean;
  onSelect: () => void;
  onRename: (title: string) => Promise<void>;
  onSettings: () => void;
}) {
  const { section } = props;
  const [draft, setDraft] = useState<string | null>(null);
  const saveName = () => {
    // A blank name is not saved; renaming stays open.
    if (draft === null || draft.trim() === '') return;
    void props.onRename(draft.trim()).then(() => setDraft(null));
  };
  return (
    <TreeRow
      node={{ kind: 'section', id: section.id, parentId: section.chapter_id }}
      canEdit={props.canEdit}
      className={`ml-6 p-1 ${props.selected ? 'bg-muted' : ''}`}
    >
      {(handle) => (
        <>
          <div className="flex items-center gap-1">
            {handle}
            {draft !== null ? (
              <div className="flex flex-1 items-center gap-1">
                <input
                  aria-label="Section name"
                  autoFocus
                  className="h-8 flex-1 rounded border border-border bg-background px-2"
                  value={draft}
                  onChange={(event) => setDraft(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter') saveName();
                    if (event.key === 'Escape') setDraft(null);
                  }}
                />
                <Button variant="ghost" size="icon" aria-label="Save name" onClick={saveName}>
                  <Check aria-hidden className="size-4" />
                </Button>
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label="Cancel renaming"
                  onClick={() => setDraft(null)}
                >
                  <X aria-hidden className="size-4" />
                </Button>
              </div>
            ) : (
              <RowLabel
                title={
                  <button
                    type="button"
                    aria-current={props.selected ? 'true' : undefined}
                    className={`${titleClasses} text-sm`}
                    onClick={props.onSelect}
                    onDoubleClick={() => props.canEdit && setDraft(section.title)}
                  >
                    {section.title}
                  </button>
                }
                facts={
                  <>
                    <span className="text-xs whitespace-nowrap text-muted-foreground">
                      {formatCount(section.word_count)}
                      {section.target_word_count > 0
                        ? ` / ${formatCount(section.target_word_count)}`
                        : ''}
                    </span>
                    {(section.status ?? 'draft') !== 'draft' && (
                      <StatusBadge status={section.status} />
                    )}
                  </>
                }
              />
            )}
            {props.canEdit && (
              <SettingsButton label="Section settings" onClick={props.onSettings} />
            )}
          </div>
          <GoalBar thin words={section.word_count} target={section.target_word_count} />
        </>
      )}
    </TreeRow>
  );
}
