// A comparison as an author reads it: the later text paragraph by paragraph, words only the
// earlier text has struck through, words only the later one has underlined, and long runs of
// unchanged paragraphs folded away. When the later text is the one being written, each changed
// paragraph, and each passage of several, can be taken back from the earlier text.

import { useEffect, useMemo, useState } from 'react';
import { Button } from '../../core';
import { wordParts, type ComparedParagraph } from './versionComparison';

/** Unchanged paragraphs shown next to a change; a longer run between changes is folded. */
const contextParagraphs = 1;
/**
 * Paragraphs drawn at once, then as many more each frame: the first screen shows at once even
 * when every paragraph of a long section changed, and the rest follows without holding the page.
 */
const drawnPerFrame = 12;

export interface VersionComparisonProps {
  rows: ComparedParagraph[];
  earlierName: string;
  laterName: string;
  /** Offered when the later text is the section's current one. */
  onRestore?: (chosen: (row: ComparedParagraph) => boolean) => void;
  restoring?: boolean;
}

const removedClass =
  'me-0.5 rounded-sm bg-red-100 px-0.5 text-red-900 line-through dark:bg-red-950/70 dark:text-red-100';
const addedClass =
  'rounded-sm bg-green-100 px-0.5 text-green-900 underline decoration-2 dark:bg-green-950/70 dark:text-green-100';

function Words({ row }: { row: ComparedParagraph }) {
  const parts = useMemo(() => wordParts(row), [row]);
  return (
    <>
      {parts.map((part, index) =>
        part.kind === 'same' ? (
          part.text
        ) : part.kind === 'removed' ? (
          <del key={index} className={removedClass}>
            {part.text}
          </del>
        ) : (
          <ins key={index} className={addedClass}>
            {part.text}
          </ins>
        ),
      )}
    </>
  );
}

type Piece =
  | { kind: 'row'; row: ComparedParagraph; index: number }
  | { kind: 'folded'; from: number; count: number };

/** Rows near a change stay; the unchanged ones further away fold into runs. */
function pieces(rows: ComparedParagraph[], unfolded: Set<number>): Piece[] {
  const nearChange = rows.map((_, index) =>
    rows
      .slice(Math.max(0, index - contextParagraphs), index + contextParagraphs + 1)
      .some((row) => row.passage !== null),
  );
  const result: Piece[] = [];
  let index = 0;
  while (index < rows.length) {
    const row = rows[index];
    if (row !== undefined && (nearChange[index] || unfolded.has(index))) {
      result.push({ kind: 'row', row, index });
      index += 1;
      continue;
    }
    const from = index;
    while (index < rows.length && !nearChange[index] && !unfolded.has(index)) index += 1;
    result.push({ kind: 'folded', from, count: index - from });
  }
  return result;
}

function paragraphLabel(row: ComparedParagraph, earlierName: string, laterName: string): string {
  if (row.later === null) return `Only in ${earlierName}`;
  if (row.earlier === null) return `Only in ${laterName}`;
  return row.earlier.text === row.later.text ? 'Formatting differs' : 'Changed';
}

export function VersionComparison({
  rows,
  earlierName,
  laterName,
  onRestore,
  restoring = false,
}: VersionComparisonProps) {
  const [unfolded, setUnfolded] = useState<Set<number>>(new Set());
  const shown = useMemo(() => pieces(rows, unfolded), [rows, unfolded]);
  const [drawing, setDrawing] = useState({ rows, count: drawnPerFrame });
  const drawn = drawing.rows === rows ? drawing.count : drawnPerFrame;
  const complete = drawn >= shown.length;
  useEffect(() => {
    if (complete) return undefined;
    const frame = requestAnimationFrame(() => setDrawing({ rows, count: drawn + drawnPerFrame }));
    return () => cancelAnimationFrame(frame);
  }, [rows, drawn, complete]);
  const changed = rows.filter((row) => row.passage !== null);
  if (changed.length === 0) {
    return <p className="text-sm text-muted-foreground">The two texts are the same.</p>;
  }
  const passageSizes = new Map<number, number>();
  for (const row of changed) {
    passageSizes.set(row.passage ?? -1, (passageSizes.get(row.passage ?? -1) ?? 0) + 1);
  }
  const unfold = (from: number, count: number) =>
    setUnfolded((shown) => {
      const next = new Set(shown);
      for (let i = from; i < from + count; i += 1) next.add(i);
      return next;
    });

  return (
    <div className="space-y-3" data-complete={complete}>
      <p className="text-xs text-muted-foreground">
        <del className={removedClass}>Struck through</del>: only in {earlierName}.{' '}
        <ins className={addedClass}>Underlined</ins>: only in {laterName}.
      </p>
      {shown.slice(0, drawn).map((piece) => {
        if (piece.kind === 'folded') {
          return (
            <button
              key={`folded-${piece.from}`}
              type="button"
              className="w-full rounded border border-dashed border-border py-1 text-xs text-muted-foreground hover:bg-muted"
              onClick={() => unfold(piece.from, piece.count)}
            >
              {piece.count === 1 ? '1 unchanged paragraph' : `${piece.count} unchanged paragraphs`}
            </button>
          );
        }
        const { row, index } = piece;
        const passage = row.passage;
        const firstOfPassage = passage !== null && rows[index - 1]?.passage !== passage;
        const passageSize = passage === null ? 0 : (passageSizes.get(passage) ?? 0);
        return (
          <div
            key={index}
            className={passage === null ? '' : 'rounded-md border-s-4 border-amber-400 ps-3'}
          >
            {onRestore !== undefined && firstOfPassage && passageSize > 1 && (
              <Button
                size="sm"
                variant="outline"
                className="mb-2"
                disabled={restoring}
                onClick={() => onRestore((other) => other.passage === passage)}
              >
                Restore these {passageSize} paragraphs
              </Button>
            )}
            <p
              dir="auto"
              data-change={
                passage === null ? undefined : paragraphLabel(row, earlierName, laterName)
              }
              className="leading-relaxed whitespace-pre-wrap"
            >
              <Words row={row} />
            </p>
            {passage !== null && (
              <div className="mt-1 flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
                <span>{paragraphLabel(row, earlierName, laterName)}</span>
                {onRestore !== undefined && (
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={restoring}
                    onClick={() => onRestore((other) => other === row)}
                  >
                    {row.earlier === null ? 'Take this paragraph out' : 'Restore this paragraph'}
                  </Button>
                )}
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
