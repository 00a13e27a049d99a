// How section text looks: the page's base styles strip headings, lists and quotes bare, so the
// writing surface gives them their shape back, and shows the placeholder of an empty text.

export const sectionTextClasses = [
  'font-serif text-lg leading-relaxed',
  '[&_.ProseMirror]:min-h-[50vh] [&_.ProseMirror]:outline-none',
  '[&_p]:my-3 [&_h1]:mt-6 [&_h1]:mb-3 [&_h1]:text-3xl [&_h1]:font-bold',
  '[&_h2]:mt-5 [&_h2]:mb-2 [&_h2]:text-2xl [&_h2]:font-bold',
  '[&_h3]:mt-4 [&_h3]:mb-2 [&_h3]:text-xl [&_h3]:font-semibold',
  '[&_ul]:my-3 [&_ul]:list-disc [&_ul]:pl-6 [&_ol]:my-3 [&_ol]:list-decimal [&_ol]:pl-6',
  '[&_blockquote]:my-4 [&_blockquote]:border-l-4 [&_blockquote]:border-border [&_blockquote]:pl-4 [&_blockquote]:italic',
  '[&_hr]:my-8 [&_hr]:border-border',
  '[&_span[data-comment-id]]:bg-yellow-200/60 dark:[&_span[data-comment-id]]:bg-yellow-500/30',
  '[&_p.is-editor-empty:first-child]:before:pointer-events-none [&_p.is-editor-empty:first-child]:before:float-left [&_p.is-editor-empty:first-child]:before:h-0 [&_p.is-editor-empty:first-child]:before:text-muted-foreground [&_p.is-editor-empty:first-child]:before:content-[attr(data-placeholder)]',
].join(' ');
