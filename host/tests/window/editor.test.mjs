// The editor inside the real window: the window's title names the book, the keyboard's and the
// Edit menu's undo and redo reach the editor's own history, and spelling is checked. Run inside `xvfb-run -a`.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { describe, it } from 'node:test';

import {
  chooseMenuItem,
  onlyWindow,
  signInThroughForm,
  signUpAuthor,
  waitFor,
  withHost,
  visibleWindows,
  xdotool,
  xdotoolOutput,
  xprop,
} from './harness.mjs';

/** A book of one chapter with one section, "It began.", made through the backend. */
async function bookWithSection(session, token) {
  const answer = await session.evaluate(
    `const { projectUrl, publishableKey } = await (await fetch('/config.json')).json();
     const insert = async (table, row) => {
       const response = await fetch(projectUrl + '/rest/v1/' + table, {
         method: 'POST',
         headers: {
           apikey: publishableKey,
           authorization: 'Bearer ' + args[0],
           'content-type': 'application/json',
           prefer: 'return=representation',
         },
         body: JSON.stringify(row),
       });
       if (!response.ok) throw new Error(table + ': ' + await response.text());
       return (await response.json())[0];
     };
     const book = await insert('books', { title: 'The Glass Orchard', user_id: args[1] });
     const chapter = await insert('chapters', { book_id: book.id, title: 'Chapter 1' });
     await insert('sections', {
       chapter_id: chapter.id, title: 'Opening', content: { html: '<p>It began.</p>' }, order_index: 0,
     });
     return book.id;`,
    token.access_token,
    token.user.id,
  );
  assert.equal(answer.error, undefined);
  return answer.value;
}

/**
 * Signs an author in and opens their book at its one section, "It began.", with the cursor at
 * its end; answers the window's X id and a reader of the section's text.
 */
async function openSection(session) {
  const email = `${randomUUID()}@example.test`;
  const author = await signUpAuthor(session, email);
  const bookId = await bookWithSection(session, author);
  // The first-book tour would cover the text.
  await session.execute('localStorage.setItem("lumeric_tour_completed_editor", "1");');
  await signInThroughForm(session, email, 'secret-password');
  const text = () =>
    session.execute(
      'return document.querySelector("[aria-label=\'Section text\']")?.textContent ?? null;',
    );
  // The sign-in may still be moving the page to /app as the book is asked for.
  const bookPath = `/app/book/${bookId}`;
  await waitFor(async () => {
    if (new URL(await session.url()).pathname !== bookPath) {
      await session.navigate(`app://localhost${bookPath}`);
    }
    return (await text()) === 'It began.' ? true : undefined;
  }, 'the section');

  await session.click('[aria-label="Section text"] p');
  const id = await onlyWindow();
  await xdotool('windowfocus', '--sync', id);
  await xdotool('key', '--window', id, 'End');
  return { id, text };
}

describe('editor in the window', () => {
  it('names the book in the title; undo and redo from the keyboard and the Edit menu act on the text', async () => {
    await withHost(async (session) => {
      const { id, text } = await openSection(session);
      await waitFor(
        async () =>
          (await xprop(id, '_NET_WM_NAME')).includes('"The Glass Orchard — Lumeric"')
            ? true
            : undefined,
        'the window titled after the book',
      );
      await xdotool('type', '--window', id, ' Then');
      await waitFor(
        async () => ((await text()) === 'It began. Then' ? true : undefined),
        'the typed words',
      );

      // The editor's own history acted when its redo is open after an undo; an undo of the
      // engine's would reach the editor as one more edit, with nothing to redo.
      const state = () =>
        session.execute(`return {
          text: document.querySelector('[aria-label="Section text"]')?.textContent ?? null,
          redo: document.querySelector('button[aria-label="Redo"]')?.disabled === false,
        };`);
      const undone = { text: 'It began.', redo: true };
      const redone = { text: 'It began. Then', redo: false };
      const steps = [
        ['the keyboard undo', () => xdotool('key', '--window', id, 'ctrl+z'), undone],
        ['the keyboard redo', () => xdotool('key', '--window', id, 'ctrl+y'), redone],
        ['Edit > Undo', () => chooseMenuItem('alt+e', 0), undone],
        ['Edit > Redo', () => chooseMenuItem('alt+e', 1), redone],
      ];
      for (const [what, act, expected] of steps) {
        await act();
        await waitFor(
          async () => {
            const now = await state();
            return now.text === expected.text && now.redo === expected.redo ? true : undefined;
          },
          `${what} to give ${JSON.stringify(expected)}`,
        ).catch(async (error) => {
          throw new Error(`${error.message}, not ${JSON.stringify(await state())}`);
        });
      }
    });
  });

  it('marks a misspelt word and a suggestion from the right-click menu replaces it', async () => {
    await withHost(async (session) => {
      const { id, text } = await openSection(session);
      await xdotool('type', '--window', id, ' We recieve ');
      await waitFor(
        async () => ((await text()).includes('recieve') ? true : undefined),
        'the typed word',
      );
      // The word's middle in the window: the web view sits below the menu bar.
      const spot = await session.execute(`
        const field = document.querySelector('[aria-label="Section text"]');
        const walker = document.createTreeWalker(field, NodeFilter.SHOW_TEXT);
        while (walker.nextNode() && !walker.currentNode.data.includes('recieve'));
        const node = walker.currentNode;
        const range = document.createRange();
        const at = node.data.indexOf('recieve');
        range.setStart(node, at);
        range.setEnd(node, at + 'recieve'.length);
        const box = range.getBoundingClientRect();
        return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2),
                 viewHeight: window.innerHeight };`);
      const geometry = await xdotoolOutput('getwindowgeometry', '--shell', id);
      const windowHeight = Number(/HEIGHT=(\d+)/.exec(geometry)[1]);
      const y = spot.y + windowHeight - spot.viewHeight;
      await xdotool('mousemove', '--window', id, String(spot.x), String(y));
      const before = new Set(await visibleWindows());
      await xdotool('click', '3');
      // The first entry of a misspelt word's menu is the best suggestion.
      await waitFor(
        async () =>
          (await visibleWindows()).some((window) => !before.has(window)) ? true : undefined,
        'the right-click menu',
      );
      await xdotool('key', 'Down');
      await xdotool('key', 'Return');
      await waitFor(async () => {
        const now = await text();
        return now.includes('We receive') && !now.includes('recieve') ? true : undefined;
      }, 'the suggestion in the text');
    });
  });
});
