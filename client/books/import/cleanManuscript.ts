// Turns the HTML a converter made from an outside file into blocks the section editor can hold:
// only its elements, no attributes, no pictures (counted, so the review can say they were left
// out), and every stray run of inline text wrapped in a paragraph so no word is lost.

import DOMPurify from 'dompurify';

// The editor's document model: paragraphs, headings 1-3, quotes, lists, rules, line breaks and
// the inline marks. Deeper headings are kept as level 3.
const editorBlocks = ['p', 'h1', 'h2', 'h3', 'blockquote', 'ul', 'ol', 'hr'];
const deeperHeadings = ['h4', 'h5', 'h6'];
const editorInline = [
  'li',
  'br',
  'strong',
  'b',
  'em',
  'i',
  'u',
  's',
  'strike',
  'del',
  'sub',
  'sup',
];
const pictureTags = new Set(['img', 'image', 'picture', 'svg']);

// Enough text to find a "Title:" and an "Author:" line on a title page.
const leadingTextLength = 4000;

export interface CleanManuscript {
  blocks: Element[];
  droppedImages: number;
  /** The opening text, one line per block, for the title and author lines. */
  leadingText: string;
}

function isBlock(node: Node): node is Element {
  return node instanceof Element && editorBlocks.includes(node.tagName.toLowerCase());
}

function renamed(element: Element, tag: string): Element {
  const replacement = document.createElement(tag);
  replacement.append(...element.childNodes);
  return replacement;
}

export function cleanManuscript(html: string): CleanManuscript {
  const purifier = DOMPurify(window);
  let droppedImages = 0;
  purifier.addHook('uponSanitizeElement', (_node, data) => {
    if (pictureTags.has(data.tagName)) droppedImages += 1;
  });
  const fragment = purifier.sanitize(html, {
    ALLOWED_TAGS: [...editorBlocks, ...deeperHeadings, ...editorInline],
    ALLOWED_ATTR: [],
    RETURN_DOM_FRAGMENT: true,
  });
  // The purifier answers nothing only where the page has no DOM to parse with.
  if (fragment === null) throw new Error('This page cannot read HTML.');

  const blocks: Element[] = [];
  let strayInline: Node[] = [];
  const wrapStrayInline = () => {
    if (strayInline.some((node) => (node.textContent ?? '').trim() !== '')) {
      const paragraph = document.createElement('p');
      paragraph.append(...strayInline);
      blocks.push(paragraph);
    }
    strayInline = [];
  };
  for (const node of [...fragment.childNodes]) {
    if (node instanceof Element && deeperHeadings.includes(node.tagName.toLowerCase())) {
      wrapStrayInline();
      blocks.push(renamed(node, 'h3'));
    } else if (isBlock(node)) {
      wrapStrayInline();
      blocks.push(node);
    } else if (node instanceof Element && node.tagName.toLowerCase() === 'br') {
      wrapStrayInline();
    } else {
      strayInline.push(node);
    }
  }
  wrapStrayInline();

  let leadingText = '';
  for (const block of blocks) {
    if (leadingText.length >= leadingTextLength) break;
    leadingText += `${block.textContent ?? ''}\n`;
  }
  return { blocks, droppedImages, leadingText: leadingText.slice(0, leadingTextLength) };
}
