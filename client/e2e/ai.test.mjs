// Journeys with the writing coach, against a fake chat-completions endpoint on 127.0.0.1: an
// author asks in the editor about the open section, comes back to the chat after a reload,
// rates an answer down and the review ticket is filed; on the dashboard a chat is started,
// found in the history and deleted; the character form suggests traits and one is applied; a
// server without an endpoint says so in the panel.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { URL } from 'node:url';
import { FakeModel } from '../../tests/protocol/lib/fake-model.js';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitUntil } from './harness.mjs';

const panel = (page) => page.getByRole('region', { name: 'Lumeric AI', exact: true });

async function openPanel(page) {
  await page.getByRole('button', { name: 'Lumeric AI', exact: true }).click();
  await panel(page).waitFor();
}

/** Types a question into the open panel and sends it with Enter. */
async function ask(page, question) {
  await panel(page).getByLabel('Ask Lumeric AI').fill(question);
  await panel(page).getByLabel('Ask Lumeric AI').press('Enter');
}

/** The bodies the page posted to the assistant function. */
function assistantRequests(page) {
  const bodies = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/functions/v1/lumeric-ai') {
      bodies.push(request.postDataJSON());
    }
  });
  return bodies;
}

describe('with a model endpoint', () => {
  let model;
  before(async () => {
    model = await FakeModel.start();
  });
  after(() => model?.stop());
  const app = useLumeric({ serverEnv: () => model.env() });

  async function authorWithSection() {
    const account = await app.createAccount({ onboarded: true });
    const owner = app.clientAs(account);
    const book = must(
      await owner.from('books').insert({ title: 'The Salt Road' }).select().single(),
    );
    const chapter = must(
      await owner
        .from('chapters')
        .insert({ book_id: book.id, title: 'Chapter 1' })
        .select()
        .single(),
    );
    const section = must(
      await owner
        .from('sections')
        .insert({
          chapter_id: chapter.id,
          title: 'Opening',
          content: { html: '<p>Mara burned the letter at dawn.</p>' },
          word_count: 6,
          order_index: 0,
        })
        .select()
        .single(),
    );
    return { account, owner, book, section };
  }

  it('answers about the open section, resumes after a reload, and files a thumbs-down', async () => {
    const { account, owner, book, section } = await authorWithSection();
    const page = await app.newPage();
    // The first-book tour would cover the panel.
    await page.addInitScript(() =>
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
    );
    const sent = assistantRequests(page);
    await signIn(page, account);
    await page.goto(`/app/book/${book.id}`);
    await page.getByLabel('Section text').getByText('Mara burned the letter at dawn.').waitFor();

    assert.equal(await page.getByRole('button', { name: 'Lumeric AI', exact: true }).count(), 1);
    model.script({
      reply:
        'Your **opening** is strong.\n\n- [x] Hook\n- [ ] Stakes\n\nSee [notes](https://example.com/notes).',
      stream: true,
    });
    await openPanel(page);
    await panel(page).getByText('Ask Lumeric AI about your story').waitFor();
    await ask(page, 'Does my opening work?');
    await panel(page).getByText('is strong.').waitFor();
    assert.equal(await panel(page).locator('strong', { hasText: 'opening' }).count(), 1);
    const link = panel(page).getByRole('link', { name: 'notes' });
    assert.equal(await link.getAttribute('rel'), 'noopener noreferrer');
    assert.equal(await panel(page).locator('input[type=checkbox][disabled]').count(), 2);

    assert.deepEqual(sent, [
      {
        message: 'Does my opening work?',
        location: 'EDITOR',
        bookId: book.id,
        sectionId: section.id,
      },
    ]);
    // The coach was given the open section by the server, never by the page.
    assert.match(
      JSON.stringify(model.lastRequest.body.messages),
      /Mara burned the letter at dawn\./,
    );

    await page.reload();
    await page.getByLabel('Section text').getByText('Mara burned the letter at dawn.').waitFor();
    await openPanel(page);
    await panel(page).getByText('Does my opening work?').waitFor();
    await panel(page).getByText('is strong.').waitFor();

    model.script({ reply: 'Then raise the stakes in the second paragraph.' });
    await ask(page, 'What next?');
    await panel(page).getByText('raise the stakes').waitFor();
    const [session] = must(await owner.from('lumeric_ai_sessions').select('id'));
    assert.equal(sent.at(-1).sessionId, session.id);

    await panel(page).getByRole('button', { name: 'Report problem with response' }).last().click();
    const form = panel(page).getByRole('form', { name: 'What went wrong?' });
    await form.getByRole('radio', { name: 'Unhelpful tone' }).click();
    await form.getByPlaceholder('Optional notes to help us improve...').fill('  too curt ');
    await form.getByRole('button', { name: 'Submit' }).click();
    await page.getByText('Thank you for helping us improve Lumeric AI.').waitFor();
    await form.waitFor({ state: 'detached' });

    const rated = await waitUntil(async () => {
      const rows = must(
        await owner
          .from('lumeric_ai_messages')
          .select('content,feedback,feedback_note')
          .eq('feedback', 'negative'),
      );
      return rows.length === 1 ? rows[0] : undefined;
    }, 'the rated answer');
    assert.deepEqual(rated, {
      content: 'Then raise the stakes in the second paragraph.',
      feedback: 'negative',
      feedback_note: 'Unhelpful tone - too curt',
    });
    const ticket = await waitUntil(() => {
      const text = app.server.sql(
        `SELECT subject, message FROM feedback_submissions WHERE user_id = '${account.id}'`,
      );
      return text.trim() === '' ? undefined : text;
    }, 'the review ticket');
    assert.match(ticket, /\[Lumeric AI Feedback\] Unhelpful tone on response/);
    assert.match(ticket, /> What next\?/);
    assert.match(ticket, new RegExp(`Section ID:\\*\\* ${section.id}`));
  });

  it('starts a chat on the dashboard, finds it in the history and deletes it', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    const sent = assistantRequests(page);
    await signIn(page, account);
    model.script({ reply: 'Set a daily goal you can keep.' });
    await openPanel(page);
    await ask(page, 'How do I keep writing every day?');
    await panel(page).getByText('Set a daily goal you can keep.').waitFor();
    assert.deepEqual(sent, [
      { message: 'How do I keep writing every day?', location: 'DASHBOARD' },
    ]);

    await panel(page).getByRole('button', { name: 'Helpful response' }).click();
    await page.getByText('Glad Lumeric AI was helpful!').waitFor();
    assert.equal(
      await panel(page)
        .getByRole('button', { name: 'Helpful response' })
        .getAttribute('aria-pressed'),
      'true',
    );

    await panel(page).getByRole('button', { name: 'Chat history' }).click();
    const history = panel(page).getByRole('region', { name: 'Chat history' });
    const current = history.locator('[aria-current="true"]');
    await current.waitFor();
    page.once('dialog', (dialog) => {
      assert.equal(dialog.message(), 'Delete this chat?');
      void dialog.accept();
    });
    await history.getByRole('button', { name: 'Delete chat' }).click();
    await history.getByText('No previous chats yet. Start a conversation!').waitFor();
    await panel(page).getByRole('button', { name: 'Chat history' }).click();
    await panel(page).getByText('Ask Lumeric AI about your story').waitFor();
    const left = must(await app.clientAs(account).from('lumeric_ai_sessions').select('id'));
    assert.deepEqual(left, []);
  });

  it('suggests traits in the character form from what it holds, and applies one', async () => {
    const account = await app.createAccount({ onboarded: true });
    const owner = app.clientAs(account);
    const book = must(
      await owner
        .from('books')
        .insert({ title: 'The Salt Road', book_type: 'fiction', genre: 'Fantasy' })
        .select()
        .single(),
    );
    const page = await app.newPage();
    const sent = assistantRequests(page);
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}&section=characters`);
    await page.getByRole('heading', { name: 'Characters', exact: true }).waitFor();
    // The planner's own panel, not the layout's as well.
    assert.equal(await page.getByRole('button', { name: 'Lumeric AI', exact: true }).count(), 1);
    await page.getByRole('button', { name: 'New Character' }).click();
    const dialog = page.getByRole('dialog', { name: 'Create Character' });
    await dialog.getByLabel('Name').fill('Mara');
    await dialog.getByLabel('Role').selectOption('Protagonist');
    await dialog.getByLabel('Personality', { exact: true }).fill('Quiet');

    model.script({
      reply:
        'Here are some traits for Mara:\n1. Stubborn\n2. Considerate to a fault\n\nWhich one resonates with you?',
    });
    await dialog.getByRole('button', { name: 'Suggest traits' }).click();
    const card = dialog.getByRole('region', { name: 'Personality Traits' });
    await card.getByText('Personality Traits (2)').waitFor();
    assert.deepEqual(await card.getByRole('listitem').allInnerTexts(), [
      'Stubborn',
      'Considerate to a fault',
    ]);
    const [request] = sent;
    assert.deepEqual(
      { ...request, message: undefined },
      { message: undefined, location: 'PLANNER', bookId: book.id, mode: 'CHARACTER' },
    );
    assert.match(
      request.message,
      /^Generate 3-5 personality traits for a character named "Mara" who is a Protagonist\.\n\nBook context: The Salt Road \(Fantasy\)\n/,
    );

    await card
      .getByRole('listitem')
      .filter({ hasText: 'Considerate to a fault' })
      .getByRole('button', { name: 'Apply suggestion' })
      .click();
    assert.equal(
      await dialog.getByLabel('Personality', { exact: true }).inputValue(),
      'Quiet\nConsiderate to a fault',
    );
    await dialog.getByRole('button', { name: 'Create' }).click();
    await dialog.waitFor({ state: 'detached' });
    const [character] = must(await owner.from('book_characters').select('name,personality'));
    assert.deepEqual(character, { name: 'Mara', personality: 'Quiet\nConsiderate to a fault' });
    // A suggestion is no chat: nothing of it is kept.
    assert.deepEqual(must(await owner.from('lumeric_ai_sessions').select('id')), []);
  });
});

describe('without a model endpoint', () => {
  const app = useLumeric();

  it('says in the panel that the coach is not set up', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await signIn(page, account);
    await openPanel(page);
    await ask(page, 'Anyone there?');
    await panel(page).getByText('Lumeric AI is not set up on this server.').waitFor();
    await panel(page).getByText('Anyone there?').waitFor();
    assert.equal(await panel(page).getByLabel('Ask Lumeric AI').isEnabled(), true);
  });
});
