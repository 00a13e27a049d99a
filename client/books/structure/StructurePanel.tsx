// The manuscript tree of a book: parts, chapters and sections with their counts, goals and
// statuses; adding, renaming, settings, deleting and drag-and-drop ordering. The editor screen
// mounts it and owns the selection; the panel only asks to change it.

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  pointerWithin,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type DragStartEvent,
} from '@dnd-kit/core';
import { useEffect, useState } from 'react';
import { Button, ConfirmDialog, formatCount, LoadFailure } from '../../core';
import type { BookPermissions } from '../permissions/bookPermissions';
import type { Chapter, Part, SectionListing } from '../service/bookRows';
import { ChapterSettingsDialog, type ChapterChanges } from './ChapterSettingsDialog';
import { dragAnnouncements } from './dragAnnouncements';
import { PartDialog } from './PartDialog';
import type { DropTarget, NodeKind, TreeNodeRef } from './reorder';
import { SectionSettingsDialog, type SectionChanges } from './SectionSettingsDialog';
import { useSectionStatusEvents, useStructure, useStructureWrites } from './structureQueries';
import {
  ancestorsOf,
  firstSection,
  manuscriptOrder,
  nextOrderIndex,
  sectionsOf,
} from './treeLayout';
import { ChapterRow, LooseChaptersEnd, PartRow, SectionRow } from './TreeRows';

export interface StructurePanelProps {
  bookId: string;
  /** The section open in the editor, or null. */
  selectedSectionId: string | null;
  /** Called with the section to open; null when the open one was deleted. */
  onSelectSection: (sectionId: string | null) => void;
  /** Without `canWrite` the tree is read-only. */
  permissions: BookPermissions;
}

interface PendingDelete {
  title: string;
  description: string;
  run: () => Promise<boolean>;
}

/** The row under the pointer; a keyboard drag has no pointer, so it takes the nearest row. */
const rowUnderDrag: CollisionDetection = (args) =>
  args.pointerCoordinates === null ? closestCenter(args) : pointerWithin(args);

function withAll(current: ReadonlySet<string>, ids: string[]): ReadonlySet<string> {
  return ids.every((id) => current.has(id)) ? current : new Set([...current, ...ids]);
}

function plural(count: number, noun: string): string {
  return `${formatCount(count)} ${noun}${count === 1 ? '' : 's'}`;
}

export function StructurePanel({
  bookId,
  selectedSectionId,
  onSelectSection,
  permissions,
}: StructurePanelProps) {
  const { parts, chapters, sections, loaded, error, retry, retrying } = useStructure(bookId);
  const { run, drop } = useStructureWrites(bookId);
  useSectionStatusEvents(bookId);
  const canEdit = permissions.canWrite;

  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [partDialog, setPartDialog] = useState<{ part: Part | null } | null>(null);
  const [editedChapter, setEditedChapter] = useState<Chapter | null>(null);
  const [editedSection, setEditedSection] = useState<SectionListing | null>(null);
  const [pendingDelete, setPendingDelete] = useState<PendingDelete | null>(null);
  const [draggedKind, setDraggedKind] = useState<NodeKind | null>(null);
  const order = manuscriptOrder(parts, chapters);

  const expand = (ids: string[]) => setExpanded((current) => withAll(current, ids));
  const toggle = (id: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  // With nothing selected, open the book at its first written-in place.
  useEffect(() => {
    if (!loaded || selectedSectionId !== null) return;
    const first = firstSection(parts, chapters, sections);
    if (first !== null) onSelectSection(first.id);
  }, [loaded, selectedSectionId, parts, chapters, sections, onSelectSection]);

  // A selected section is always visible: its chapter and part open, nothing else closes.
  useEffect(() => {
    if (selectedSectionId === null) return;
    const ancestors = ancestorsOf(selectedSectionId, chapters, sections);
    if (ancestors.length > 0) setExpanded((current) => withAll(current, ancestors));
  }, [selectedSectionId, chapters, sections]);

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 5 } }),
    useSensor(KeyboardSensor),
  );

  const titleOf = (node: TreeNodeRef): string => {
    const rows: { id: string; title: string }[] =
      node.kind === 'part' ? parts : node.kind === 'chapter' ? chapters : sections;
    return rows.find((row) => row.id === node.id)?.title ?? '';
  };
  const announcements = dragAnnouncements(titleOf);

  const onDragStart = ({ active }: DragStartEvent) =>
    setDraggedKind((active.data.current as TreeNodeRef | undefined)?.kind ?? null);

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    setDraggedKind(null);
    const dragged = active.data.current as TreeNodeRef | undefined;
    const target = over?.data.current as DropTarget | undefined;
    if (dragged === undefined || target === undefined) return;
    // Siblings as the tree groups them: a chapter whose part is gone counts as outside any part.
    const siblings =
      dragged.kind === 'part'
        ? order.parts.map(({ part }) => ({ id: part.id, parentId: null }))
        : dragged.kind === 'chapter'
          ? [
              ...order.parts.flatMap((group) =>
                group.chapters.map((chapter) => ({ id: chapter.id, parentId: group.part.id })),
              ),
              ...order.looseChapters.map((chapter) => ({ id: chapter.id, parentId: null })),
            ]
          : sections.map((section) => ({ id: section.id, parentId: section.chapter_id }));
    void drop(dragged, target, siblings).then((parentId) => {
      // The node stays in sight where it landed.
      if (parentId !== null) expand([parentId]);
    });
  };

  /** A new chapter with its first section, last in its part or last in the book. */
  const addChapter = async (partId: string | null) => {
    const created = await run(
      async (tree) => {
        const chapter = await tree.insertChapter({
          book_id: bookId,
          part_id: partId,
          title: `Chapter ${chapters.length + 1}`,
          // After every chapter of the book, so also after every chapter of its part.
          order_index: nextOrderIndex(chapters),
        });
        const section = await tree.insertSection({
          chapter_id: chapter.id,
          title: 'Section 1',
          order_index: 0,
        });
        return { chapter, section };
      },
      {
        success: { title: 'Chapter created', description: 'New chapter added successfully' },
        failure: 'Failed to create chapter',
      },
      ({ chapter }) => ({ kind: 'chapter', nodeId: chapter.id, operation: 'create' }),
    );
    if (created === null) return;
    expand(partId === null ? [created.chapter.id] : [created.chapter.id, partId]);
    onSelectSection(created.section.id);
  };

  const addSection = async (chapter: Chapter) => {
    const siblings = sectionsOf(sections, chapter.id);
    const section = await run(
      (tree) =>
        tree.insertSection({
          chapter_id: chapter.id,
          title: `Section ${siblings.length + 1}`,
          order_index: nextOrderIndex(siblings),
        }),
      {
        success: { title: 'Section created', description: 'New section added successfully' },
        failure: 'Failed to create section',
      },
      (created) => ({ kind: 'section', nodeId: created.id, operation: 'create' }),
    );
    if (section === null) return;
    expand([chapter.id]);
    onSelectSection(section.id);
  };

  const savePart = async (part: Part | null, title: string, target: number) => {
    const saved = await run(
      async (tree) => {
        if (part !== null) {
          await tree.updateNode('part', part.id, { title, target_word_count: target });
          return part.id;
        }
        const created = await tree.insertPart({
          book_id: bookId,
          title,
          target_word_count: target,
          order_index: nextOrderIndex(parts),
        });
        expand([created.id]);
        return created.id;
      },
      {
        success: {
          title: 'Success',
          description: part === null ? 'Part created successfully' : 'Part updated successfully',
        },
        failure: 'Failed to save part',
      },
      (id) => ({ kind: 'part', nodeId: id, operation: part === null ? 'create' : 'update' }),
    );
    return saved !== null;
  };

  const deleteNode = async (
    kind: 'part' | 'chapter' | 'section',
    id: string,
    unlink: boolean,
    containsSelection: boolean,
  ) => {
    const label = kind[0]?.toUpperCase() + kind.slice(1);
    const deleted = await run(
      (tree) => tree.deleteNode(kind, id),
      {
        success: { title: 'Success', description: `${label} deleted successfully` },
        failure: `Failed to delete ${kind}`,
      },
      () => (unlink ? { kind, nodeId: id, operation: 'delete' } : null),
    );
    if (deleted === null) return false;
    if (containsSelection) onSelectSection(null);
    return true;
  };

  /** A node that holds text asks first, naming what goes; an empty one goes at once. */
  const deleteWithText = (
    kind: 'chapter' | 'section',
    node: { id: string; title: string },
    held: SectionListing[],
    unlink: boolean,
    close: () => void,
  ): Promise<boolean> => {
    const containsSelection = held.some((section) => section.id === selectedSectionId);
    const words = held.reduce((sum, section) => sum + section.word_count, 0);
    const remove = async () => {
      const done = await deleteNode(kind, node.id, unlink, containsSelection);
      if (done) close();
      return done;
    };
    if (words === 0) return remove();
    setPendingDelete({
      title: `Delete "${node.title}"?`,
      description:
        kind === 'chapter'
          ? `Its ${plural(held.length, 'section')} and ${plural(words, 'word')} will be permanently deleted.`
          : `Its ${plural(words, 'word')} will be permanently deleted.`,
      run: remove,
    });
    return Promise.resolve(false);
  };

  const saveChapter = (chapter: Chapter, changes: ChapterChanges) =>
    run(
      (tree) =>
        tree.updateNode(
          'chapter',
          chapter.id,
          // A chapter given another part goes last in it, as a dragged one does.
          changes.part_id === chapter.part_id
            ? { ...changes }
            : { ...changes, order_index: nextOrderIndex(chapters) },
        ),
      {
        success: { title: 'Chapter updated', description: 'Chapter settings saved successfully' },
        failure: 'Failed to update chapter',
      },
      () => ({ kind: 'chapter', nodeId: chapter.id, operation: 'update' }),
    ).then((result) => result !== null);

  const saveSection = (section: SectionListing, changes: SectionChanges) =>
    run(
      (tree) => tree.updateNode('section', section.id, { ...changes }),
      {
        success: { title: 'Success', description: 'Section updated successfully' },
        failure: 'Failed to update section',
      },
      () => ({ kind: 'section', nodeId: section.id, operation: 'update' }),
    ).then((result) => result !== null);

  const renameSection = async (section: SectionListing, title: string) => {
    await run(
      (tree) => tree.updateNode('section', section.id, { title }),
      { failure: 'Failed to update section' },
      () => ({ kind: 'section', nodeId: section.id, operation: 'update' }),
    );
  };

  const renderChapter = (chapter: Chapter, partId: string | null) => {
    const held = sectionsOf(sections, chapter.id);
    const open = expanded.has(chapter.id);
    return (
      <li key={chapter.id}>
        <ChapterRow
          chapter={chapter}
          partId={partId}
          open={open}
          canEdit={canEdit}
          onToggle={() => toggle(chapter.id)}
          onTitleClick={() => {
            if (held.length === 0 && canEdit) void addSection(chapter);
            else expand([chapter.id]);
          }}
          onSettings={() => setEditedChapter(chapter)}
        />
        {open && (
          <ul className="space-y-1 py-1">
            {held.map((section) => (
              <li key={section.id}>
                <SectionRow
                  section={section}
                  selected={section.id === selectedSectionId}
                  canEdit={canEdit}
                  onSelect={() => onSelectSection(section.id)}
                  onRename={(title) => renameSection(section, title)}
                  onSettings={() => setEditedSection(section)}
                />
              </li>
            ))}
            {canEdit && (
              <li className="ml-6">
                <Button variant="ghost" size="sm" onClick={() => void addSection(chapter)}>
                  + Add Section
                </Button>
              </li>
            )}
          </ul>
        )}
      </li>
    );
  };

  if (error !== null && !loaded) {
    return (
      <aside className="p-3" aria-label="Structure">
        <LoadFailure
          what="The book's structure could not be loaded."
          error={error}
          onRetry={retry}
          retrying={retrying}
        />
      </aside>
    );
  }

  return (
    <aside className="flex h-full flex-col gap-2 p-3" aria-label="Structure">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="font-semibold">Structure</h2>
        {canEdit && (
          <div id="tour-add-buttons" className="flex gap-1">
            <Button
              variant="outline"
              size="sm"
              className="whitespace-nowrap"
              onClick={() => setPartDialog({ part: null })}
            >
              Add Part
            </Button>
            <Button size="sm" className="whitespace-nowrap" onClick={() => void addChapter(null)}>
              Add Chapter
            </Button>
          </div>
        )}
      </div>
      {error !== null && (
        <LoadFailure
          compact
          what="The structure could not be refreshed."
          error={error}
          onRetry={retry}
          retrying={retrying}
        />
      )}
      {!loaded ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : (
        <DndContext
          accessibility={{ announcements }}
          sensors={sensors}
          collisionDetection={rowUnderDrag}
          onDragStart={onDragStart}
          onDragEnd={onDragEnd}
          onDragCancel={() => setDraggedKind(null)}
        >
          <ul id="tour-tree-items" className="space-y-1 overflow-y-auto">
            {order.parts.map(({ part, chapters: held }) => (
              <li key={part.id}>
                <PartRow
                  part={part}
                  open={expanded.has(part.id)}
                  canEdit={canEdit}
                  onToggle={() => toggle(part.id)}
                  onSettings={() => setPartDialog({ part })}
                />
                {expanded.has(part.id) && (
                  <ul className="ml-4 space-y-1 py-1">
                    {held.length === 0 && !canEdit && (
                      <li className="ml-6 text-sm text-muted-foreground">No chapters yet</li>
                    )}
                    {held.map((chapter) => renderChapter(chapter, part.id))}
                    {canEdit && (
                      <li className="ml-6">
                        <Button
                          variant="ghost"
                          size="sm"
                          aria-label={`Add Chapter to ${part.title}`}
                          onClick={() => void addChapter(part.id)}
                        >
                          + Add Chapter
                        </Button>
                      </li>
                    )}
                  </ul>
                )}
              </li>
            ))}
            {order.looseChapters.map((chapter) => renderChapter(chapter, null))}
            {draggedKind === 'chapter' && order.parts.length > 0 && (
              <li>
                <LooseChaptersEnd />
              </li>
            )}
          </ul>
        </DndContext>
      )}
      <PartDialog
        open={partDialog !== null}
        part={partDialog?.part ?? null}
        onOpenChange={(open) => !open && setPartDialog(null)}
        onSave={(title, target) => savePart(partDialog?.part ?? null, title, target)}
        onDelete={(unlink) => {
          const part = partDialog?.part;
          if (part == null) return Promise.resolve(false);
          // The part's chapters stay in the book, outside any part.
          return deleteNode('part', part.id, unlink, false);
        }}
      />
      <ChapterSettingsDialog
        chapter={editedChapter}
        parts={parts}
        onClose={() => setEditedChapter(null)}
        onSave={(changes) =>
          editedChapter === null ? Promise.resolve(false) : saveChapter(editedChapter, changes)
        }
        onDelete={(unlink) =>
          editedChapter === null
            ? Promise.resolve(false)
            : deleteWithText(
                'chapter',
                editedChapter,
                sectionsOf(sections, editedChapter.id),
                unlink,
                () => setEditedChapter(null),
              )
        }
      />
      <SectionSettingsDialog
        section={editedSection}
        onClose={() => setEditedSection(null)}
        onSave={(changes) =>
          editedSection === null ? Promise.resolve(false) : saveSection(editedSection, changes)
        }
        onDelete={(unlink) =>
          editedSection === null
            ? Promise.resolve(false)
            : deleteWithText('section', editedSection, [editedSection], unlink, () =>
                setEditedSection(null),
              )
        }
      />
      <ConfirmDialog
        open={pendingDelete !== null}
        onOpenChange={(open) => !open && setPendingDelete(null)}
        title={pendingDelete?.title ?? ''}
        description={pendingDelete?.description ?? ''}
        confirmLabel="Delete"
        onConfirm={() => {
          const pending = pendingDelete;
          setPendingDelete(null);
          void pending?.run();
        }}
      />
    </aside>
  );
}
