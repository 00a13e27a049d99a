// Seeds a benchmark database through the running server: one user, one book of 40 chapters and
// 200 sections of about 5 KB each. Prints {url, key, token, bookId, sectionIds} as JSON.
// Usage: node bench/seed.mjs <server-url> <publishable-key> <jwt-secret> <sql-runner...>
import { createHmac, randomUUID } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { createClient } from '@supabase/supabase-js';

const [url, key, secret, ...sqlRunner] = process.argv.slice(2);
const userId = randomUUID();
// The server accepts a user's token only while its session exists.
const sessionId = randomUUID();
const stamp = new Date().toISOString().replace('Z', '+00:00');
execFileSync(sqlRunner[0], [
  ...sqlRunner.slice(1),
  `INSERT INTO users (id, email, created_at, updated_at) VALUES ('${userId}', 'bench@example.test', '${stamp}', '${stamp}');` +
    `INSERT INTO profiles (id, email, created_at, updated_at) VALUES ('${userId}', 'bench@example.test', '${stamp}', '${stamp}');` +
    `INSERT INTO auth_sessions (id, user_id, sign_in_method, created_at, updated_at) VALUES ('${sessionId}', '${userId}', 'password', '${stamp}', '${stamp}');`,
]);

const now = Math.floor(Date.now() / 1000);
const encode = (v) => Buffer.from(JSON.stringify(v)).toString('base64url');
const unsigned = `${encode({ alg: 'HS256', typ: 'JWT' })}.${encode({ sub: userId, session_id: sessionId, role: 'authenticated', aud: 'authenticated', iat: now, exp: now + 86400 })}`;
const token = `${unsigned}.${createHmac('sha256', secret).update(unsigned).digest('base64url')}`;

class NoWebSocket {}
const db = createClient(url, key, { accessToken: async () => token, realtime: { transport: NoWebSocket } });
const must = ({ data, error }) => {
  if (error) throw new Error(JSON.stringify(error));
  return data;
};

const html = `<p>${'The quick brown fox jumps over the lazy dog. '.repeat(110)}</p>`; // ~5 KB
const book = must(await db.from('books').insert({ title: 'Benchmark' }).select('id').single());
const chapters = must(
  await db
    .from('chapters')
    .insert(Array.from({ length: 40 }, (_, i) => ({ book_id: book.id, title: `Chapter ${i + 1}`, order_index: i })))
    .select('id'),
);
const sections = must(
  await db
    .from('sections')
    .insert(
      chapters.flatMap((c, ci) =>
        Array.from({ length: 5 }, (_, i) => ({ chapter_id: c.id, title: `Scene ${ci}.${i}`, order_index: i, content: { html }, word_count: 990 })),
      ),
    )
    .select('id'),
);
process.stdout.write(JSON.stringify({ url, key, token, bookId: book.id, sectionIds: sections.map((s) => s.id), html }));
