// The writing coach's chats are their owner's alone: nobody else reads them or their messages,
// the owner only rates answers and deletes chats, and only the `lumeric-ai` function writes them.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startBookWorld, must, ROLES } from './lib/world.js';

let server;
let world;

before(async () => {
  ({ server, world } = await startBookWorld());
});
after(() => server?.stop());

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
