// The writing coach's chats are their owner's alone: nobody else reads them or their messages,
// the owner only rates answers and deletes chats, and only the `lumeric-ai` function writes them.
// The function answers from a fake model endpoint on 127.0.0.1: every exchange is stored under
// the chat it returns, suggestions store nothing, nobody is coached from a book they may not
// read, failures reach the author worded for them and never carry the endpoint's key.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startBookWorld, must, ROLES } from './lib/world.js';
import { FakeModel } from './lib/fake-model.js';
import { TestServer } from './lib/server.js';

let server;
let world;
let model;

before(async () => {
  model = await FakeModel.start();
  // A short time limit, so that the slow model's case takes a second.
  ({ server, world } = await startBookWorld({ env: model.env({ LUMERIC_AI_TIME_LIMIT_SECONDS: '1' }) }));
});
after(async () => {
  await server?.stop();
  await model?.stop();
});

const as = (role) => world.clients[role];
const now = () => new Date().toISOString().replace('Z', '+00:00');

// A chat of `role`'s with a question and an answer whose failure detail is kept, as the function
// stores them.
function storedChat(role) {
  const session = randomUUID();
  const question = randomUUID();
  const answer = randomUUID();
  const user = world.users[role].id;
  server.sql(
    `INSERT INTO lumeric_ai_sessions (id, user_id, book_id, created_at, updated_at) VALUES ('${session}', '${user}', '${world.book.id}', '${now()}', '${now()}');` +
      `INSERT INTO lumeric_ai_messages (id, session_id, role, content, created_at) VALUES ('${question}', '${session}', 'user', 'Is the opening slow?', '${now()}');` +
      `INSERT INTO lumeric_ai_messages (id, session_id, role, content, status, error_detail, created_at) VALUES ('${answer}', '${session}', 'assistant', 'Try again', 'error', 'the model answered 500', '${now()}');`,
  );
  return { session, question, answer };
}

function assertRefused(result, what) {
  assert.equal(result.error?.code, '42501', `${what}: ${JSON.stringify(result.error)}`);
}

describe("chats are their owner's", () => {
  test('only the owner (and administrators) read a chat and its messages; the failure detail stays on the server', async () => {
    const chat = storedChat('owner');
    for (const role of ROLES) {
      const sessions = must(await as(role).from('lumeric_ai_sessions').select('id').eq('id', chat.session));
      const messages = must(await as(role).from('lumeric_ai_messages').select('id, error_detail').eq('session_id', chat.session));
      // A co-author of the chat's book is still not its owner.
      const expected = role === 'owner' ? 1 : 0;
      assert.equal(sessions.length, expected, `${role} reading the chat`);
      assert.equal(messages.length, expected * 2, `${role} reading its messages`);
      for (const message of messages) assert.equal(message.error_detail, null);
    }
    const admin = server.createUser();
    server.sql(`INSERT INTO user_roles (id, user_id, role, created_at) VALUES ('${randomUUID()}', '${admin.id}', 'admin', '${now()}')`);
    const console = server.client(admin);
    assert.equal(must(await console.from('lumeric_ai_sessions').select('id').eq('id', chat.session)).length, 1);
    const seen = must(await console.from('lumeric_ai_messages').select('error_detail').eq('session_id', chat.session));
    assert.deepEqual(seen.map((m) => m.error_detail), [null, null]);
  });

  test('the owner rates answers and nothing else; a thumbs-down marks the chat', async () => {
    const chat = storedChat('owner');
    const owner = as('owner');
    const refusals = [
      ['inserting a chat', owner.from('lumeric_ai_sessions').insert({ user_id: world.users.owner.id })],
      ['inserting a message', owner.from('lumeric_ai_messages').insert({ session_id: chat.session, role: 'user', content: 'x' })],
      ['renaming a chat', owner.from('lumeric_ai_sessions').update({ book_id: null }).eq('id', chat.session).select()],
      ['rewriting an answer', owner.from('lumeric_ai_messages').update({ content: 'better' }).eq('id', chat.answer).select()],
      ['hiding a failure', owner.from('lumeric_ai_messages').update({ status: 'success' }).eq('id', chat.answer).select()],
      ['deleting a message', owner.from('lumeric_ai_messages').delete().eq('id', chat.answer).select()],
    ];
    for (const [what, request] of refusals) assertRefused(await request, what);

    const rated = must(
      await owner
        .from('lumeric_ai_messages')
        .update({ feedback: 'positive', feedback_note: null })
        .eq('id', chat.answer)
        .select('feedback'),
    );
    assert.deepEqual(rated, [{ feedback: 'positive' }]);
    const flag = async () => must(await owner.from('lumeric_ai_sessions').select('has_negative_feedback').eq('id', chat.session).single()).has_negative_feedback;
    assert.equal(await flag(), false);
    must(
      await owner
        .from('lumeric_ai_messages')
        .update({ feedback: 'negative', feedback_note: "Didn't follow instructions" })
        .eq('id', chat.answer)
        .select(),
    );
    assert.equal(await flag(), true);
    const bad = await owner.from('lumeric_ai_messages').update({ feedback: 'meh' }).eq('id', chat.answer).select();
    assert.equal(bad.error?.code, '23514', JSON.stringify(bad.error));
  });

  test("strangers neither rate nor delete another's chat; its owner's delete takes the messages along", async () => {
    const chat = storedChat('owner');
    for (const role of ROLES.filter((r) => r !== 'owner')) {
      const rated = await as(role).from('lumeric_ai_messages').update({ feedback: 'negative' }).eq('id', chat.answer).select();
      assert.deepEqual(rated.data ?? [], [], `${role} rating`);
      const deleted = await as(role).from('lumeric_ai_sessions').delete().eq('id', chat.session).select();
      assert.deepEqual(deleted.data ?? [], [], `${role} deleting`);
    }
    assert.equal(server.sql(`SELECT count(*) FROM lumeric_ai_messages WHERE id = '${chat.answer}' AND feedback IS NULL`).trim(), '1');
    must(await as('owner').from('lumeric_ai_sessions').delete().eq('id', chat.session));
    assert.equal(server.sql(`SELECT count(*) FROM lumeric_ai_messages WHERE session_id = '${chat.session}'`).trim(), '0');
  });
});

// POSTs to the coach as the panel does: exactly Authorization and Content-Type.
async function ask(role, body, on = server) {
  const user = world.users[role];
  const response = await fetch(`${on.url}/functions/v1/lumeric-ai`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${user?.token ?? on.publishableKey}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { status: response.status, body: await response.json() };
}

const count = (table, where = 'TRUE') => Number(server.sql(`SELECT count(*) FROM ${table} WHERE ${where}`).trim());

describe('asking the coach', () => {
  let later;
  before(async () => {
    // The open section between two others, a chapter purpose and a character of the plan.
    const owner = as('owner');
    must(await owner.from('chapters').update({ purpose: 'Show Mara leaving the salt flats' }).eq('id', world.chapter.id));
    later = must(
      await owner
        .from('sections')
        .insert({ chapter_id: world.chapter.id, title: 'The Letter', order_index: 5, content: { html: '<p>The letter came at dawn.</p>' } })
        .select()
        .single(),
    );
    must(await owner.from('book_characters').insert({ book_id: world.book.id, name: 'Mara Quillon', role: 'protagonist' }));
  });

  test('a question from the editor is answered from the open section and stored under the chat it returns', async () => {
    model.script({ reply: 'Your opening is brisk. What does Mara want?', stream: true });
    const first = await ask('owner', {
      message: '  Is my opening too slow for a thriller?  ',
      location: 'EDITOR',
      bookId: world.book.id,
      sectionId: world.section.id,
    });
    assert.equal(first.status, 200, JSON.stringify(first.body));
    assert.equal(first.body.reply, 'Your opening is brisk. What does Mara want?');

    const sent = model.lastRequest;
    assert.equal(sent.path, '/v1/chat/completions');
    assert.equal(sent.headers.authorization, `Bearer ${model.key}`);
    assert.equal(sent.body.model, model.modelName);
    const system = sent.body.messages[0];
    assert.equal(system.role, 'system');
    for (const told of ['It began.', 'The letter came at dawn.', 'Show Mara leaving the salt flats', 'Mara Quillon', 'The Long Road']) {
      assert.ok(system.content.includes(told), `the coach is told "${told}"`);
    }
    assert.deepEqual(sent.body.messages.at(-1), { role: 'user', content: 'Is my opening too slow for a thriller?' });

    const session = must(await as('owner').from('lumeric_ai_sessions').select().eq('id', first.body.sessionId).single());
    assert.equal(session.book_id, world.book.id);
    assert.equal(session.title, 'Is my opening too slow for');
    const stored = must(await as('owner').from('lumeric_ai_messages').select().eq('session_id', first.body.sessionId).order('created_at'));
    assert.deepEqual(
      stored.map((m) => [m.role, m.content, m.status]),
      [
        ['user', 'Is my opening too slow for a thriller?', 'success'],
        ['assistant', 'Your opening is brisk. What does Mara want?', 'success'],
      ],
    );
    assert.equal(stored[1].id, first.body.messageId);

    model.script({ reply: 'Then let the letter arrive sooner.' });
    const second = await ask('owner', { message: 'She wants to leave.', location: 'EDITOR', bookId: world.book.id, sectionId: later.id, sessionId: first.body.sessionId });
    assert.equal(second.status, 200, JSON.stringify(second.body));
    assert.equal(second.body.sessionId, first.body.sessionId);
    assert.deepEqual(
      model.lastRequest.body.messages.slice(1).map((m) => m.role + ': ' + m.content),
      ['user: Is my opening too slow for a thriller?', 'assistant: Your opening is brisk. What does Mara want?', 'user: She wants to leave.'],
    );
    const touched = must(await as('owner').from('lumeric_ai_sessions').select('updated_at, title').eq('id', first.body.sessionId).single());
    assert.ok(touched.updated_at > session.updated_at);
    assert.equal(touched.title, session.title, 'a chat keeps its first title');
  });

  test("the planner's coach is told the plan, the dashboard's the author's books and progress", async () => {
    const cases = [
      ['co_author', { location: 'PLANNER', bookId: world.book.id }, ['The Long Road', 'Mara Quillon (protagonist)']],
      ['owner', { location: 'DASHBOARD' }, ['The Long Road', 'Words written in the last seven days']],
      ['co_author', { location: 'DASHBOARD' }, ['The Long Road']],
      ['stranger', { location: 'DASHBOARD' }, ['Words written in the last seven days']],
    ];
    for (const [role, scope, told] of cases) {
      const asked = await ask(role, { message: 'Where do I stand?', ...scope });
      assert.equal(asked.status, 200, JSON.stringify(asked.body));
      const system = model.lastRequest.body.messages[0].content;
      for (const part of told) assert.ok(system.includes(part), `${role} ${scope.location}: "${part}"`);
      if (role === 'stranger') assert.ok(!system.includes('The Long Road'), 'nothing of books the author may not read');
    }
  });

  test('answers are read whole or streamed; refused and filtered ones are flagged on the message and the chat', async () => {
    const cases = [
      { name: 'whole', answer: { reply: 'Whole answer.' }, reply: 'Whole answer.', flags: [] },
      { name: 'streamed', answer: { reply: 'A streamed answer in pieces.', stream: true, chunkDelayMs: 5 }, reply: 'A streamed answer in pieces.', flags: [] },
      { name: 'refused', answer: { refusal: "I can't help with that." }, reply: "I can't help with that.", flags: ['refusal'] },
      { name: 'refused, streamed', answer: { refusal: "I can't help with that.", stream: true }, reply: "I can't help with that.", flags: ['refusal'] },
      { name: 'filtered', answer: { reply: 'Partial', finishReason: 'content_filter', stream: true }, reply: 'Partial', flags: ['content_filter'] },
    ];
    for (const { name, answer, reply, flags } of cases) {
      model.script(answer);
      const asked = await ask('owner', { message: `A question (${name})`, location: 'DASHBOARD' });
      assert.equal(asked.status, 200, `${name}: ${JSON.stringify(asked.body)}`);
      assert.equal(asked.body.reply, reply, name);
      const message = must(await as('owner').from('lumeric_ai_messages').select('is_flagged, flag_categories').eq('id', asked.body.messageId).single());
      assert.deepEqual(message, { is_flagged: flags.length > 0, flag_categories: flags }, name);
      const chat = must(await as('owner').from('lumeric_ai_sessions').select('has_safety_flag, book_id').eq('id', asked.body.sessionId).single());
      assert.deepEqual(chat, { has_safety_flag: flags.length > 0, book_id: null }, name);
    }
  });

  test('a failing or slow model is reported to the author without the key, and the question is kept with the failure', async () => {
    const cases = [
      { name: 'server error naming the key', answer: { status: 500, body: `{"error":{"message":"upstream broke for ${model.key}"}}` }, status: 502, error: /cannot be reached/ },
      { name: 'key refused', answer: { status: 401, body: `{"error":{"message":"Incorrect API key provided: ${model.key}"}}` }, status: 502, error: /not set up correctly/ },
      { name: 'busy', answer: { status: 429, body: '{"error":{"message":"rate limited"}}' }, status: 503, error: /busy/ },
      { name: 'not JSON', answer: { status: 200, body: `<html>${model.key}</html>` }, status: 502, error: /could not read/ },
      { name: 'slow', answer: { reply: 'Too late.', delayMs: 2500 }, status: 504, error: /took too long/ },
    ];
    for (const { name, answer, status, error } of cases) {
      model.script(answer);
      const question = `Why does it fail (${name})?`;
      const asked = await ask('owner', { message: question, location: 'DASHBOARD' });
      assert.equal(asked.status, status, `${name}: ${JSON.stringify(asked.body)}`);
      assert.match(asked.body.error, error, name);
      assert.ok(!JSON.stringify(asked.body).includes(model.key), `${name}: the key is not in the answer`);
      const session = server.sql(`SELECT session_id FROM lumeric_ai_messages WHERE content = '${question.replaceAll("'", "''")}'`).trim();
      const rows = must(await as('owner').from('lumeric_ai_messages').select('role, content, status').eq('session_id', session).order('created_at'));
      assert.deepEqual(rows, [
        { role: 'user', content: question, status: 'success' },
        { role: 'assistant', content: asked.body.error, status: 'error' },
      ]);
      const detail = server.sql(`SELECT error_detail FROM lumeric_ai_messages WHERE session_id = '${session}' AND status = 'error'`);
      assert.ok(detail.trim().length > 0, `${name}: the failure is kept for the server`);
      assert.ok(!detail.includes(model.key), `${name}: the key is not kept`);
    }
    // A failed exchange is left out of the history the next question carries.
    const failed = server.sql(`SELECT session_id FROM lumeric_ai_messages WHERE content = 'Why does it fail (slow)?'`).trim();
    model.script({ reply: 'Back again.' });
    const again = await ask('owner', { message: 'Are you back?', location: 'DASHBOARD', sessionId: failed });
    assert.equal(again.status, 200);
    assert.deepEqual(model.lastRequest.body.messages.slice(1), [{ role: 'user', content: 'Are you back?' }]);
  });

  test('nobody is coached from a book, section or chat they may not use there, and nothing is stored for them', async () => {
    const strangerBook = must(await as('stranger').from('books').insert({ title: 'Mine' }).select().single());
    const ownerChat = (await ask('owner', { message: 'Mine alone', location: 'DASHBOARD' })).body.sessionId;
    const cases = [
      ['stranger', { location: 'EDITOR', bookId: world.book.id, sectionId: world.section.id }, 'Book not found'],
      ['stranger', { location: 'DASHBOARD', bookId: world.book.id }, 'Book not found'],
      ['stranger', { location: 'EDITOR', sectionId: world.section.id }, 'Book not found'],
      // A section of someone else's book under the caller's own.
      ['stranger', { location: 'EDITOR', bookId: strangerBook.id, sectionId: world.section.id }, 'Book not found'],
      ['stranger', { location: 'EDITOR', bookId: 'not-a-uuid' }, 'Book not found'],
      ['stranger', { location: 'DASHBOARD', sessionId: ownerChat }, 'Chat not found'],
      ['co_author', { location: 'DASHBOARD', sessionId: ownerChat }, 'Chat not found'],
      // Planning needs the right to plan: viewers and editors read the book but not its plan.
      ['viewer', { location: 'PLANNER', bookId: world.book.id }, 'Book not found'],
      ['editor', { location: 'PLANNER', bookId: world.book.id }, 'Book not found'],
      ['viewer', { location: 'PLANNER', bookId: world.book.id, mode: 'CHARACTER' }, 'Book not found'],
      ['stranger', { location: 'PLANNER', bookId: world.book.id, mode: 'STRUCTURE' }, 'Book not found'],
    ];
    const asked = model.requests.length;
    const stored = count('lumeric_ai_messages');
    for (const [role, scope, error] of cases) {
      const answer = await ask(role, { message: 'Tell me about this book', ...scope });
      assert.deepEqual(answer, { status: 404, body: { error } }, `${role} ${JSON.stringify(scope)}`);
    }
    assert.equal(model.requests.length, asked, 'the model was never asked');
    assert.equal(count('lumeric_ai_messages'), stored, 'nothing was stored');

    const anonymous = await ask('anon', { message: 'Hello', location: 'DASHBOARD' });
    assert.equal(anonymous.status, 401);

    // A viewer is coached from the text it reads, not from the plan it may not see.
    const viewer = await ask('viewer', { message: 'What happens here?', location: 'EDITOR', bookId: world.book.id, sectionId: world.section.id });
    assert.equal(viewer.status, 200);
    const told = model.lastRequest.body.messages[0].content;
    assert.ok(told.includes('It began.'));
    assert.ok(!told.includes('Mara Quillon'), 'no planner records for a viewer');
  });

  test('a suggestion request answers the bare reply and stores no chat or message', async () => {
    const sessions = count('lumeric_ai_sessions');
    const messages = count('lumeric_ai_messages');
    const cases = [
      { mode: 'CHARACTER', answer: { reply: '\n```markdown\n1. Stubborn\n2. Loyal to a fault\n```\n' }, reply: '1. Stubborn\n2. Loyal to a fault' },
      { mode: 'STRUCTURE', answer: { reply: '  The Call: Mara receives the letter.  ', stream: true }, reply: 'The Call: Mara receives the letter.' },
    ];
    for (const { mode, answer, reply } of cases) {
      model.script(answer);
      const asked = await ask('co_author', { message: 'Suggest three traits', location: 'PLANNER', bookId: world.book.id, mode });
      assert.deepEqual(asked, { status: 200, body: { reply } }, mode);
      assert.equal(model.lastRequest.body.messages.length, 2);
      assert.deepEqual(model.lastRequest.body.messages[1], { role: 'user', content: 'Suggest three traits' });
    }
    // Nothing stored even when the model fails.
    model.script({ status: 500, body: '{}' });
    const failed = await ask('owner', { message: 'Suggest', location: 'PLANNER', bookId: world.book.id, mode: 'CHARACTER' });
    assert.equal(failed.status, 502);
    assert.equal(count('lumeric_ai_sessions'), sessions);
    assert.equal(count('lumeric_ai_messages'), messages);
  });

  test('bad requests are refused before anything is asked', async () => {
    const cases = [
      [{ location: 'DASHBOARD' }, 400],
      [{ message: '   ', location: 'DASHBOARD' }, 400],
      [{ message: 'Hi', location: 'KITCHEN' }, 400],
      [{ message: 'Hi', location: 'PLANNER', mode: 'POETRY' }, 400],
      [{ message: 'x'.repeat(8001), location: 'DASHBOARD' }, 413],
    ];
    const asked = model.requests.length;
    for (const [body, status] of cases) {
      const answer = await ask('owner', body);
      assert.equal(answer.status, status, JSON.stringify(body).slice(0, 80));
      assert.equal(typeof answer.body.error, 'string');
    }
    assert.equal(model.requests.length, asked);
  });
});

describe('servers without a model, and the rate limit', () => {
  test('with no endpoint set the coach says it is not set up', async () => {
    const bare = await TestServer.start();
    try {
      const user = bare.createUser();
      const response = await fetch(`${bare.url}/functions/v1/lumeric-ai`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${user.token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ message: 'Hello', location: 'DASHBOARD' }),
      });
      assert.equal(response.status, 503);
      assert.deepEqual(await response.json(), { error: 'Lumeric AI is not set up on this server.' });
    } finally {
      await bare.stop();
    }
  });

  test('each author has so many questions and suggestions an hour; others are not held back', async () => {
    const limited = await TestServer.start({ env: model.env({ LUMERIC_AI_REQUESTS_PER_HOUR: '2' }) });
    try {
      const [busy, other] = [limited.createUser(), limited.createUser()];
      const post = async (user, body) => {
        const response = await fetch(`${limited.url}/functions/v1/lumeric-ai`, {
          method: 'POST',
          headers: { Authorization: `Bearer ${user.token}`, 'Content-Type': 'application/json' },
          body: JSON.stringify(body),
        });
        return response.status;
      };
      assert.equal(await post(busy, { message: 'One', location: 'DASHBOARD' }), 200);
      assert.equal(await post(busy, { message: 'Two', location: 'PLANNER', mode: 'CHARACTER' }), 200);
      assert.equal(await post(busy, { message: 'Three', location: 'DASHBOARD' }), 429);
      assert.equal(await post(busy, { message: 'Four', location: 'PLANNER', mode: 'STRUCTURE' }), 429);
      assert.equal(await post(other, { message: 'One', location: 'DASHBOARD' }), 200);
    } finally {
      await limited.stop();
    }
  });
});
