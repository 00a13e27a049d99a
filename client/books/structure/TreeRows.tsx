// The rows of the manuscript tree. Each row is both a drag source (by its handle) and a drop
// target; whether a drop counts is decided by the drop plan, the outline only shows where a drop
// of the same kind would land.

import { useDraggable, useDroppable } from '@dnd-kit/core';
import { useState, type ReactNode } from 'react';
import { Button } from '../../core';
import type { Chapter, Part, SectionListing } from '../service/bookRows';
import { ProgressBar } from '../ui/ProgressBar';
import { formatCount, progressPercent } from '../ui/progress';
import type { TreeNodeRef } from './reorder';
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
  const outlined = drop.isOver && dragged?.kind === node.kind && dragged.id !== node.id;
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
      {open ? '▾' : '▸'}
    </button>
  );
}

function SettingsButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <Button variant="ghost" size="icon" aria-label={label} title={label} onClick={onClick}>
      ⚙
    </Button>
  );
}

/** "1,200 / 2,000 words", or "1,200 words" without a goal. */
function NodeCounts({ words, target }: { words: number; target: number }) {
  return (
    <span className="text-xs whitespace-nowrap text-muted-foreground">
      {formatCount(words)}
      {target > 0 ? ` / ${formatCount(target)}` : ''} words
    </span>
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
    <TreeRow
      node={{ kind: 'part', id: part.id, parentId: null }}
      canEdit={props.canEdit}
      className="p-1"
    >
      {(handle) => (
        <>
          <div className="flex items-center gap-1">
            <ExpandArrow open={props.open} onToggle={props.onToggle} label={part.title} />
            {handle}
            <button
              type="button"
              className="flex-1 truncate text-left font-bold"
              onClick={props.onToggle}
            >
              {part.title}
            </button>
            <NodeCounts words={part.word_count} target={part.target_word_count} />
            {props.canEdit && <SettingsButton label="Part settings" onClick={props.onSettings} />}
          </div>
          {part.target_word_count > 0 && (
            <ProgressBar percent={progressPercent(part.word_count, part.target_word_count)} />
          )}
        </>
      )}
    </TreeRow>
  );
}

export function ChapterRow(props: {
  chapter: Chapter;
  open: boolean;
  canEdit: boolean;
  onToggle: () => void;
  onTitleClick: () => void;
  onSettings: () => void;
}) {
  const { chapter } = props;
  return (
    <TreeRow
      node={{ kind: 'chapter', id: chapter.id, parentId: chapter.part_id }}
      canEdit={props.canEdit}
      className={`border-l-4 p-1 ${statusLook(chapter.status).rowClass}`}
    >
      {(handle) => (
        <>
          <div className="flex items-center gap-1">
            <ExpandArrow open={props.open} onToggle={props.onToggle} label={chapter.title} />
            {handle}
            <button
              type="button"
              className="line-clamp-2 flex-1 text-left"
              onClick={props.onTitleClick}
            >
              {chapter.title}
            </button>
            <NodeCounts words={chapter.word_count} target={chapter.target_word_count} />
            {props.canEdit && (
              <SettingsButton label="Chapter settings" onClick={props.onSettings} />
            )}
          </div>
          {chapter.target_word_count > 0 && (
            <ProgressBar percent={progressPercent(chapter.word_count, chapter.target_word_count)} />
          )}
        </>
      )}
    </TreeRow>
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
                  ✓
                </Button>
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label="Cancel renaming"
                  onClick={() => setDraft(null)}
                >
                  ✕
                </Button>
              </div>
            ) : (
              <button
                type="button"
                aria-current={props.selected ? 'true' : undefined}
                className="line-clamp-2 flex-1 text-left text-sm"
                onClick={props.onSelect}
                onDoubleClick={() => props.canEdit && setDraft(section.title)}
              >
                {section.title}
              </button>
            )}
            <span className="text-xs whitespace-nowrap text-muted-foreground">
              {formatCount(section.word_count)}
              {section.target_word_count > 0 ? ` / ${formatCount(section.target_word_count)}` : ''}
            </span>
            {(section.status ?? 'draft') !== 'draft' && <StatusBadge status={section.status} />}
            {props.canEdit && (
              <SettingsButton label="Section settings" onClick={props.onSettings} />
            )}
          </div>
          {section.target_word_count > 0 && (
            <ProgressBar
              thin
              percent={progressPercent(section.word_count, section.target_word_count)}
            />
          )}
        </>
      )}
    </TreeRow>
  );
}
