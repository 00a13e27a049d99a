// An answer's Markdown as safe HTML: no raw HTML from the model, tables, strikethrough, bare
// addresses as links and task lists; links only to http(s) and mail addresses, opened outside
// the client without a way back to it. The result is cleaned once more before it is shown.

import DOMPurify from 'dompurify';
import markdownIt, { type MarkdownIt, type StateCore } from 'markdown-it';

const taskMark = /^\[([ xX])\]\s+/;

/** "- [ ] step" and "- [x] step" as list items with a check box the author cannot tick. */
function taskLists(md: MarkdownIt): void {
  md.core.ruler.after('inline', 'task_lists', (state: StateCore) => {
    const tokens = state.tokens;
    for (let index = 2; index < tokens.length; index += 1) {
      const inline = tokens[index];
      if (
        inline?.type !== 'inline' ||
        tokens[index - 1]?.type !== 'paragraph_open' ||
        tokens[index - 2]?.type !== 'list_item_open'
      ) {
        continue;
      }
      const first = inline.children?.[0];
      const mark = first?.type === 'text' ? taskMark.exec(first.content) : null;
      if (first === undefined || mark === null) continue;
      first.content = first.content.slice(mark[0].length);
      const box = new state.Token('task_box', '', 0);
      box.meta = { checked: mark[1] !== ' ' };
      inline.children?.unshift(box);
    }
  });
  md.renderer.rules.task_box = (tokens, index) =>
    `<input type="checkbox" disabled${(tokens[index]?.meta as { checked: boolean }).checked ? ' checked' : ''}> `;
}

const markdown = markdownIt({ html: false, linkify: true });
markdown.use(taskLists);
markdown.validateLink = (address) => /^(https?:|mailto:)/i.test(address.trim());
markdown.renderer.rules.link_open = (tokens, index, options, _env, self) => {
  const token = tokens[index];
  token?.attrSet('target', '_blank');
  token?.attrSet('rel', 'noopener noreferrer');
  return self.renderToken(tokens, index, options);
};

export function answerHtml(content: string): string {
  return DOMPurify.sanitize(markdown.render(content), { ADD_ATTR: ['target'] });
}
