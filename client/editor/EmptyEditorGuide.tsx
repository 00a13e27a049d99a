// What the writing pane shows before a section is chosen: how to open one, from what the book
// holds so far.

import { useTranslation } from 'react-i18next';
import { useBookShape } from '../books';
import { emptyEditorSteps } from './firstRunHelp';

const defaultQuotation = {
  text: 'There is no greater agony than bearing an untold story inside you.',
  author: 'Maya Angelou',
};

export function EmptyEditorGuide({ bookId }: { bookId: string }) {
  const shape = useBookShape(bookId);
  const steps = shape === null ? [] : emptyEditorSteps(shape);
  // The structure panel sits at the start edge: the right in a right-to-left language.
  const { i18n } = useTranslation();
  const side = i18n.dir() === 'rtl' ? 'right' : 'left';
  return (
    <div className="mx-auto flex h-full max-w-xl flex-col justify-center gap-6 p-8">
      <div>
        <h2 className="text-2xl font-semibold">Let&apos;s get started</h2>
        <p className="mt-1 text-muted-foreground">
          {shape !== null && shape.chapters === 0
            ? 'Your book has no chapters yet: add the first one to start writing.'
            : 'Select a section from the sidebar to open it in the editor.'}
        </p>
      </div>
      <ol className="space-y-4">
        {steps.map((step, index) => (
          <li key={step.title} className="flex gap-3">
            <span className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full bg-muted text-sm font-semibold">
              {index + 1}
            </span>
            <div>
              <p className="font-medium">{step.title}</p>
              <p className="text-sm text-muted-foreground">{step.text}</p>
            </div>
          </li>
        ))}
      </ol>
      <p className="text-sm text-muted-foreground">Use the structure panel on the {side}</p>
      <blockquote className="border-l-2 border-border pl-4 font-serif italic text-muted-foreground">
        “{defaultQuotation.text}” — {defaultQuotation.author}
      </blockquote>
    </div>
  );
}
