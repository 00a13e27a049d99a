// "Version History": the open section's versions, newest first, each shown as it was or
// compared with the current text or another version, and restored whole or in part. Reads the
// versions while it is open; restoring is the section surface's, which keeps the current text
// as a version first.

import * as Dialog from '@radix-ui/react-dialog';
import { useQuery } from '@tanstack/react-query';
import { ArrowLeft, Clock, Save, Undo2, X } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Button, ConfirmDialog, LoadFailure, SelectField, useScreenWidth } from '../../core';
import {
  compareTexts,
  laterWithEarlier,
  textBlocks,
  type ComparedParagraph,
} from './versionComparison';
import { VersionComparison } from './VersionComparison';
import { retentionSentence, versionService, type SectionVersion } from './versionService';

export interface VersionHistoryDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  sectionId: string;
  /** The editor's text now; read whenever a comparison with it is made. */
  readCurrentHtml: () => string;
  /**
   * Puts `html` into the editor, whole (a version restored) or as an edit (part of one).
   * Resolves false when nothing was restored.
   */
  restore: (html: string, whole: boolean) => Promise<boolean>;
}

/** "Jan 5, 2026 at 3:07 PM". */
export function versionTime(createdAt: string): string {
  const time = new Date(createdAt);
  const day = time.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
  const clock = time.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  return `${day} at ${clock}`;
}

const kindBadges: Record<SectionVersion['kind'], string> = {
  manual: 'Manual',
  auto: 'Auto',
  replaced: 'Replaced by a newer save',
};

function VersionEntry({
  version,
  selected,
  onSelect,
}: {
  version: SectionVersion;
  selected: boolean;
  onSelect: () => void;
}) {
  const Icon = version.kind === 'manual' ? Save : Clock;
  return (
    <li>
      <button
        type="button"
        aria-current={selected ? 'true' : undefined}
        onClick={onSelect}
        className={`flex w-full items-start gap-2 rounded-md px-2 py-2 text-start text-sm hover:bg-muted ${selected ? 'bg-muted' : ''}`}
      >
        <Icon aria-hidden className="mt-0.5 size-4 shrink-0 text-muted-foreground" />
        <span className="min-w-0 flex-1">
          <span className="block">{versionTime(version.createdAt)}</span>
          <span className="mt-1 flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
            <span
              className={`rounded-full px-2 py-0.5 ${version.kind === 'replaced' ? 'bg-amber-100 text-amber-900 dark:bg-amber-950 dark:text-amber-100' : 'bg-secondary text-secondary-foreground'}`}
            >
              {kindBadges[version.kind]}
            </span>
            <span>{version.wordCount.toLocaleString()} words</span>
          </span>
        </span>
      </button>
    </li>
  );
}

function Preview({ html }: { html: string }) {
  const blocks = useMemo(() => textBlocks(html), [html]);
  return (
    <div className="space-y-3">
      {blocks.map((block, index) => (
        <p key={index} dir="auto" className="leading-relaxed whitespace-pre-wrap">
          {block.text}
        </p>
      ))}
    </div>
  );
}

function VersionDetail({
  version,
  versions,
  readCurrentHtml,
  restore,
}: {
  version: SectionVersion;
  versions: SectionVersion[];
  readCurrentHtml: () => string;
  restore: (html: string, whole: boolean) => Promise<boolean>;
}) {
  const [view, setView] = useState<'compare' | 'preview'>('compare');
  // "" is the current text.
  const [otherId, setOtherId] = useState('');
  const [currentHtml, setCurrentHtml] = useState(readCurrentHtml);
  const [confirming, setConfirming] = useState(false);
  const [restoring, setRestoring] = useState(false);
  const html = version.html;
  const other = versions.find((candidate) => candidate.id === otherId) ?? null;

  const comparison = useMemo(() => {
    if (html === null) return null;
    if (other === null) {
      return {
        rows: compareTexts(html, currentHtml),
        earlierName: 'this version',
        laterName: 'the current text',
      };
    }
    const otherHtml = other.html ?? '';
    const otherIsOlder = other.createdAt < version.createdAt;
    return {
      rows: otherIsOlder ? compareTexts(otherHtml, html) : compareTexts(html, otherHtml),
      earlierName: otherIsOlder ? `the version of ${versionTime(other.createdAt)}` : 'this version',
      laterName: otherIsOlder ? 'this version' : `the version of ${versionTime(other.createdAt)}`,
    };
  }, [html, other, currentHtml, version.createdAt]);

  const run = async (next: string, whole: boolean) => {
    setRestoring(true);
    try {
      if (await restore(next, whole)) setCurrentHtml(readCurrentHtml());
    } finally {
      setRestoring(false);
    }
  };
  const restorePart = (chosen: (row: ComparedParagraph) => boolean) => {
    if (comparison === null) return;
    void run(laterWithEarlier(comparison.rows, chosen), false);
  };

  if (html === null) {
    return (
      <p role="alert" className="text-sm text-destructive">
        This version is stored in a form the editor cannot show, so it cannot be restored.
      </p>
    );
  }
  const versionOptions = versions
    .filter((candidate) => candidate.id !== version.id && candidate.html !== null)
    .map((candidate) => ({
      value: candidate.id,
      label: `${versionTime(candidate.createdAt)} (${kindBadges[candidate.kind]})`,
    }));

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-end gap-2">
        <div className="flex rounded-md border border-border p-0.5" role="group" aria-label="Show">
          {(['compare', 'preview'] as const).map((choice) => (
            <button
              key={choice}
              type="button"
              aria-pressed={view === choice}
              onClick={() => setView(choice)}
              className={`rounded px-3 py-1 text-sm ${view === choice ? 'bg-primary text-primary-foreground' : ''}`}
            >
              {choice === 'compare' ? 'Changes' : 'This version'}
            </button>
          ))}
        </div>
        <Button size="sm" disabled={restoring} onClick={() => setConfirming(true)}>
          <Undo2 aria-hidden className="size-4" />
          Restore
        </Button>
      </div>
      {view === 'compare' && comparison !== null && (
        <>
          <div className="max-w-sm">
            <SelectField
              label="Compare with"
              value={otherId}
              onChange={setOtherId}
              emptyOption="The current text"
              options={versionOptions}
            />
          </div>
          <VersionComparison
            rows={comparison.rows}
            earlierName={comparison.earlierName}
            laterName={comparison.laterName}
            onRestore={other === null ? restorePart : undefined}
            restoring={restoring}
          />
        </>
      )}
      {view === 'preview' && <Preview html={html} />}
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Restore this version?"
        description={`This will replace your current content with the version from ${versionTime(version.createdAt)}. Your current content will be saved as a new version before restoring.`}
        confirmLabel="Restore"
        onConfirm={() => void run(html, true)}
      />
    </div>
  );
}

export function VersionHistoryDialog({
  open,
  onOpenChange,
  sectionId,
  readCurrentHtml,
  restore,
}: VersionHistoryDialogProps) {
  const narrow = useScreenWidth() === 'narrow';
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const versions = useQuery({
    queryKey: ['section-versions', sectionId],
    queryFn: () => versionService.listVersions(sectionId),
    enabled: open,
    staleTime: 0,
    gcTime: 0,
  });
  const list = versions.data ?? [];
  const selected = list.find((version) => version.id === selectedId) ?? null;

  const restoreAndClose = async (html: string, whole: boolean) => {
    const restored = await restore(html, whole);
    if (restored) void versions.refetch();
    if (restored && whole) {
      setSelectedId(null);
      onOpenChange(false);
    }
    return restored;
  };

  const showList = !narrow || selected === null;
  const showDetail = !narrow || selected !== null;

  return (
    <Dialog.Root
      open={open}
      onOpenChange={(next) => {
        if (!next) setSelectedId(null);
        onOpenChange(next);
      }}
    >
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <Dialog.Content className="fixed top-1/2 left-1/2 z-50 flex h-[90vh] w-[95vw] max-w-5xl -translate-x-1/2 -translate-y-1/2 flex-col gap-3 rounded-xl border border-border bg-card p-4 text-card-foreground shadow-lg sm:p-6">
          <div className="flex items-start gap-2">
            <div className="min-w-0 flex-1">
              <Dialog.Title className="text-lg font-semibold">Version History</Dialog.Title>
              <Dialog.Description className="text-sm text-muted-foreground">
                View and restore previous versions of this section.
              </Dialog.Description>
              <p className="mt-1 text-xs text-muted-foreground">{retentionSentence}</p>
            </div>
            <Dialog.Close asChild>
              <Button variant="ghost" size="icon" aria-label="Close">
                <X aria-hidden className="size-4" />
              </Button>
            </Dialog.Close>
          </div>
          <div className="flex min-h-0 flex-1 gap-4">
            {showList && (
              <div className="flex min-h-0 w-full shrink-0 flex-col sm:w-72">
                {versions.isPending && (
                  <p className="text-sm text-muted-foreground">Loading versions...</p>
                )}
                {versions.isError && (
                  <LoadFailure
                    what="Error loading versions"
                    error={versions.error}
                    onRetry={() => void versions.refetch()}
                    retrying={versions.isFetching}
                  />
                )}
                {versions.isSuccess && list.length === 0 && (
                  <p className="text-sm text-muted-foreground">No versions saved yet</p>
                )}
                {list.length > 0 && (
                  <ul aria-label="Versions" className="min-h-0 flex-1 space-y-1 overflow-y-auto">
                    {list.map((version) => (
                      <VersionEntry
                        key={version.id}
                        version={version}
                        selected={version.id === selectedId}
                        onSelect={() => setSelectedId(version.id)}
                      />
                    ))}
                  </ul>
                )}
              </div>
            )}
            {showDetail && (
              <section
                aria-label="Chosen version"
                className="min-h-0 min-w-0 flex-1 overflow-y-auto border-border sm:border-s sm:ps-4"
              >
                {narrow && (
                  <Button
                    variant="ghost"
                    size="sm"
                    className="mb-2"
                    onClick={() => setSelectedId(null)}
                  >
                    <ArrowLeft aria-hidden className="size-4 rtl:rotate-180" />
                    All versions
                  </Button>
                )}
                {selected === null ? (
                  <p className="text-sm text-muted-foreground">
                    Choose a version to see it, compare it or restore it.
                  </p>
                ) : (
                  <>
                    <h3 className="mb-3 text-sm font-semibold">
                      {versionTime(selected.createdAt)} · {kindBadges[selected.kind]}
                    </h3>
                    <VersionDetail
                      key={selected.id}
                      version={selected}
                      versions={list}
                      readCurrentHtml={readCurrentHtml}
                      restore={restoreAndClose}
                    />
                  </>
                )}
              </section>
            )}
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
