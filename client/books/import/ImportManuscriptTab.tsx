// The "Import Manuscript" tab of the create-book dialog: a drop zone for one file, read in the
// conversion worker; a file the import cannot take is refused before any of it is read.

import { useRef, useState, type DragEvent } from 'react';
import { Button, logger } from '../../core';
import type { ParsedManuscript } from './parsedManuscript';
import { acceptedFileTypes, parseManuscript } from './parseManuscript';

export interface ImportManuscriptTabProps {
  onParsed: (manuscript: ParsedManuscript, file: File) => void;
  onCancel: () => void;
}

export function ImportManuscriptTab({ onParsed, onCancel }: ImportManuscriptTabProps) {
  const input = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  const [parsing, setParsing] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const read = async (file: File | undefined) => {
    if (file === undefined || parsing) return;
    setError(null);
    setParsing(true);
    try {
      onParsed(await parseManuscript(file, 'auto'), file);
    } catch (failure) {
      logger.error('Error parsing manuscript:', failure);
      setError((failure as { message?: string }).message || 'Failed to parse manuscript file.');
    } finally {
      setParsing(false);
      if (input.current !== null) input.current.value = '';
    }
  };

  const drop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    void read(event.dataTransfer.files[0]);
  };

  return (
    <div className="space-y-4">
      <button
        type="button"
        disabled={parsing}
        onClick={() => input.current?.click()}
        onDragOver={(event) => {
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={drop}
        className={`flex w-full flex-col items-center gap-2 rounded-xl border-2 border-dashed p-8 text-center ${dragging ? 'border-primary bg-primary/10' : 'border-border'}`}
      >
        {parsing ? (
          <span role="status" className="space-y-1">
            <span className="block font-medium">Analyzing manuscript...</span>
            <span className="block text-sm text-muted-foreground">
              Detecting chapters, scenes, and word counts
            </span>
          </span>
        ) : (
          <>
            <span className="font-medium">Tap to select or drop manuscript here</span>
            <span className="text-sm text-muted-foreground">
              Supports Word (.docx), EPUB (.epub), Markdown (.md), and Text (.txt) up to 25MB
            </span>
          </>
        )}
      </button>
      <input
        ref={input}
        type="file"
        accept={acceptedFileTypes}
        className="hidden"
        data-testid="manuscript-file"
        onChange={(event) => void read(event.target.files?.[0])}
      />
      {error !== null && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <div className="rounded-lg bg-muted p-4 text-sm">
        <p className="font-medium">How import works:</p>
        <ul className="mt-1 list-disc space-y-1 ps-5 text-muted-foreground">
          <li>Chapters are automatically detected from headings &amp; chapter titles.</li>
          <li>Scene breaks (***, ---) are split into individual scenes.</li>
          <li>You can preview and adjust the detected chapters before saving.</li>
          <li>OpenDocument (.odt) files are not read yet: save them as Word (.docx) first.</li>
        </ul>
      </div>
      <div className="flex justify-end">
        <Button variant="outline" onClick={onCancel}>
          Cancel
        </Button>
      </div>
    </div>
  );
}
