// An answer shown as formatted Markdown; its links open outside the client.

import { useMemo, type MouseEvent } from 'react';
import { openOutside } from '../../desktop';
import { answerHtml } from './markdownAnswer';

const markdownClasses = [
  'break-words [&_a]:text-primary [&_a]:underline',
  '[&_p]:my-1 [&_ul]:my-1 [&_ul]:list-disc [&_ul]:ps-5 [&_ol]:my-1 [&_ol]:list-decimal [&_ol]:ps-5',
  '[&_li:has(>input)]:list-none [&_h1]:font-semibold [&_h2]:font-semibold [&_h3]:font-semibold',
  '[&_code]:rounded [&_code]:bg-muted [&_code]:px-1 [&_pre]:overflow-x-auto [&_pre]:bg-muted [&_pre]:p-2',
  '[&_blockquote]:border-s-2 [&_blockquote]:border-border [&_blockquote]:ps-2',
  '[&_table]:my-1 [&_table]:w-full [&_table]:border-collapse [&_table]:text-xs',
  '[&_th]:border [&_th]:border-border [&_th]:bg-muted [&_th]:px-1 [&_th]:text-start',
  '[&_td]:border [&_td]:border-border [&_td]:px-1',
].join(' ');

export function MarkdownAnswer({ content }: { content: string }) {
  const html = useMemo(() => answerHtml(content), [content]);
  const openLink = (event: MouseEvent<HTMLDivElement>) => {
    const link = (event.target as HTMLElement).closest('a');
    if (link === null) return;
    event.preventDefault();
    openOutside(link.href);
  };
  return (
    // The links inside are real anchors (a key press on one clicks it too); the click is taken
    // here so that it opens outside the client.
    <div
      dir="auto"
      className={markdownClasses}
      onClick={openLink}
      dangerouslySetInnerHTML={{ __html: html }}
    />
  );
}
