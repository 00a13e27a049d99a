// The outline section of the planner: the tree of parts, chapters and scenes (sections in a
// non-fiction book) with its item form, deletion, moves, and the panel of the selected scene.
// The expanded rows and the selection last for the visit; a scene named by `itemId` in the
// address opens selected, its ancestors expanded.

import { useEffect, useState } from 'react';
import { useSearchParams } from 'react-router-dom';
import { Button, Card, ConfirmDialog, LoadFailure } from '../../core';
import { useStructure, type Book } from '../../books';
import { PlannerExportDialog } from '../export/PlannerExportDialog';
import { bookKindOf } from '../frame/plannerSections';
import { OutlineItemDialog, type OutlineItemValues } from './OutlineItemDialog';
import type { OutlineItem } from './outlineRecords';
import { useOutline, useOutlineWrites } from './outlineStore';
import { ancestorIds, type InsertPosition, type OutlineItemType } from './outlineTree';
import { OutlineTree, treeKeysHelp } from './OutlineTree';
import { ScenePanel } from './ScenePanel';

type FormState =
  | { editing: OutlineItem }
  | {
      editing: null;
      start: { item_type: OutlineItemType; parent_id: string | null };
      after?: string;
    };

export function OutlineSection({ book }: { book: Book }) {
  const fiction = bookKindOf(book.book_type) === 'fiction';
  const { list, items, tree } = useOutline(book.id);
  const writes = useOutlineWrites(book.id);
  const [params] = useSearchParams();
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [form, setForm] = useState<FormState | null>(null);
  const [deleting, setDeleting] = useState<OutlineItem | null>(null);
  const [exporting, setExporting] = useState(false);
  const [confirmingImport, setConfirmingImport] = useState(false);
  const [importing, setImporting] = useState(false);
  const manuscript = useStructure(book.id);
  const importOffered =
    book.status !== 'planning' &&
    manuscript.loaded &&
    manuscript.parts.length + manuscript.chapters.length > 0;
  const selected = items.find((item) => item.id === selectedId && item.item_type === 'scene');

  // A scene named in the address opens selected, once the outline is there.
  const named = params.get('itemId');
  const [openedNamed, setOpenedNamed] = useState<string | null>(null);
  useEffect(() => {
    if (named === null || named === openedNamed || list.data === undefined) return;
    setOpenedNamed(named);
    const scene = list.data.find((item) => item.id === named && item.item_type === 'scene');
    if (scene === undefined) return;
    setSelectedId(scene.id);
    setExpanded((current) => new Set([...current, ...ancestorIds(list.data, scene.id)]));
  }, [named, openedNamed, list.data]);

  const toggle = (id: string, open?: boolean) =>
    setExpanded((current) => {
      const next = new Set(current);
      const opening = open ?? !next.has(id);
      if (opening) next.add(id);
      else next.delete(id);
      return next;
    });

  const newItem = (
    type: OutlineItemType = 'chapter',
    parentId: string | null = null,
    after?: string,
  ) => setForm({ editing: null, start: { item_type: type, parent_id: parentId }, after });

  const save = async (values: OutlineItemValues): Promise<boolean> => {
    if (form === null) return false;
    if (form.editing !== null) {
      const saved = await writes.update(form.editing.id, {
        title: values.title,
        summary: values.summary,
        parent_id: values.parent_id,
      });
      return saved !== null;
    }
    // "New item after" keeps its place unless the author picked another in the form.
    const position: InsertPosition =
      form.after !== undefined &&
      values.position.at === 'end' &&
      values.parent_id === form.start.parent_id
        ? { at: 'after', siblingId: form.after }
        : values.position;
    const created = await writes.create(
      {
        book_id: book.id,
        item_type: values.item_type,
        title: values.title,
        summary: values.summary,
        parent_id: values.parent_id,
        editor_node_id: null,
      },
      position,
    );
    if (created !== null && values.parent_id !== null) toggle(values.parent_id, true);
    return created !== null;
  };

  const runImport = async () => {
    setConfirmingImport(false);
    setImporting(true);
    await writes.importFromEditor(manuscript, fiction);
    setImporting(false);
  };
  const startImport = () => {
    if (items.length > 0) setConfirmingImport(true);
    else void runImport();
  };
  const importButton = (
    <Button variant="outline" disabled={importing} onClick={startImport}>
      {importing ? 'Importing...' : 'Import from Editor'}
    </Button>
  );

  const confirmDelete = async () => {
    const item = deleting;
    setDeleting(null);
    if (item === null) return;
    // The panel of a scene that went with it closes by itself: the scene is no longer listed.
    await writes.remove(item.id);
  };

  return (
    <section aria-labelledby="outline-title" className="space-y-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 id="outline-title" className="text-2xl font-bold">
            Outline
          </h2>
          <p className="text-muted-foreground">
            Plan your story structure with parts, chapters, and scenes.
          </p>
        </div>
        <div className="flex gap-2">
          {items.length > 0 && (
            <Button variant="outline" onClick={() => setExporting(true)}>
              Export
            </Button>
          )}
          {importOffered && importButton}
          <Button onClick={() => newItem()}>New Item</Button>
        </div>
      </div>

      {list.isError && list.data === undefined ? (
        <LoadFailure
          what="The outline could not be loaded."
          error={list.error}
          onRetry={() => void list.refetch()}
          retrying={list.isFetching}
        />
      ) : list.isPending ? (
        <p className="text-muted-foreground">Loading outline...</p>
      ) : items.length === 0 ? (
        <Card className="space-y-3 text-center">
          <p className="text-muted-foreground">
            {importOffered
              ? 'No outline items yet. Import your existing structure from the editor or create new items.'
              : 'No outline items yet. Create your first part, chapter, or scene to get started.'}
          </p>
          <div className="flex flex-wrap justify-center gap-2">
            {importOffered && importButton}
            <Button onClick={() => newItem()}>Create First Item</Button>
          </div>
        </Card>
      ) : (
        <div className="flex flex-col gap-4 lg:flex-row lg:items-start">
          <div className="min-w-0 flex-1 space-y-2">
            {list.isError && (
              <LoadFailure
                compact
                what="The outline could not be refreshed."
                error={list.error}
                onRetry={() => void list.refetch()}
                retrying={list.isFetching}
              />
            )}
            <OutlineTree
              roots={tree}
              items={items}
              fiction={fiction}
              expanded={expanded}
              onToggle={toggle}
              selectedId={selected?.id ?? null}
              onSelectScene={(item) => setSelectedId(item.id)}
              onAdd={newItem}
              onEdit={(item) => setForm({ editing: item })}
              onDelete={setDeleting}
              onRename={async (item, title) => {
                await writes.update(item.id, { title });
              }}
              onMove={(moves) => void writes.move(moves)}
            />
            <p className="text-xs text-muted-foreground">{treeKeysHelp}</p>
          </div>
          {selected !== undefined && (
            <div className="w-full lg:w-96 lg:shrink-0">
              <ScenePanel
                key={selected.id}
                scene={selected}
                book={book}
                onSave={(changes) => writes.update(selected.id, changes)}
                onClose={() => setSelectedId(null)}
              />
            </div>
          )}
        </div>
      )}

      {form !== null && (
        <OutlineItemDialog
          editing={form.editing}
          start={form.editing === null ? form.start : { item_type: 'chapter', parent_id: null }}
          items={items}
          fiction={fiction}
          onSave={save}
          onClose={() => setForm(null)}
        />
      )}
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Delete Outline Item"
        description="Are you sure you want to delete this outline item? All child items will also be deleted. This action cannot be undone."
        confirmLabel="Delete"
        onConfirm={() => void confirmDelete()}
      />
      <ConfirmDialog
        open={confirmingImport}
        onOpenChange={setConfirmingImport}
        title="Import from Editor"
        description="You already have outline items. Importing will add the editor structure to your existing outline. Continue?"
        confirmLabel="Continue"
        onConfirm={() => void runImport()}
      />
      <PlannerExportDialog
        bookId={book.id}
        document="outline"
        open={exporting}
        onOpenChange={setExporting}
      />
    </section>
  );
}
