// An export dialog: the format choice and the button that runs the export, for the manuscript
// by default and for any other document the texts name. The dialog closes when the export ends,
// whatever the outcome; the notices come from the export's hook.

import * as Dialog from '@radix-ui/react-dialog';
import { useState, type ReactNode } from 'react';
import { Button, RadioGroup, type RadioChoice } from '../../core';
import type { ExportFormat } from './exportedFile';
import type { ManuscriptExport } from './useManuscriptExport';

export interface ExportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  manuscriptExport: ManuscriptExport;
  /** The dialog's texts; the manuscript's when left out. */
  texts?: { title: string; description: string; action: string };
  /** What else the export asks for, under the format (the characters of a sheet export). */
  children?: ReactNode;
  /** Holds the export back while what `children` ask for is not chosen. */
  exportDisabled?: boolean;
}

const manuscriptTexts = {
  title: 'Export Manuscript',
  description: 'Choose export format for your manuscript.',
  action: 'Export Manuscript',
};

const formatChoices: RadioChoice<ExportFormat>[] = [
  { value: 'docx', label: 'DOCX (Microsoft Word)' },
  { value: 'pdf', label: 'PDF (Portable Document Format)' },
];

export function ExportDialog({
  open,
  onOpenChange,
  manuscriptExport,
  texts = manuscriptTexts,
  children,
  exportDisabled = false,
}: ExportDialogProps) {
  const [format, setFormat] = useState<ExportFormat>('docx');
  const { running, run } = manuscriptExport;

  // Each opening starts from the default format, not the one picked last time.
  const changeOpen = (next: boolean) => {
    if (!next) setFormat('docx');
    onOpenChange(next);
  };

  const startExport = async () => {
    await run(format);
    changeOpen(false);
  };

  return (
    <Dialog.Root open={open} onOpenChange={changeOpen}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <Dialog.Content className="fixed top-1/2 left-1/2 z-50 max-h-[90vh] w-[95vw] max-w-md -translate-x-1/2 overflow-y-auto -translate-y-1/2 space-y-4 rounded-xl border border-border bg-card p-6 text-card-foreground shadow-lg">
          <Dialog.Title className="text-lg font-semibold">{texts.title}</Dialog.Title>
          <Dialog.Description className="text-sm text-muted-foreground">
            {texts.description}
          </Dialog.Description>
          <RadioGroup
            legend="Export Format"
            choices={formatChoices}
            value={format}
            onChange={setFormat}
            disabled={running}
          />
          {children}
          <div className="flex justify-end gap-2">
            <Button variant="outline" onClick={() => changeOpen(false)}>
              Cancel
            </Button>
            <Button disabled={running || exportDisabled} onClick={() => void startExport()}>
              {running && (
                <span
                  aria-hidden="true"
                  className="h-4 w-4 animate-spin rounded-full border-2 border-current border-t-transparent"
                />
              )}
              {running ? 'Exporting...' : texts.action}
            </Button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
