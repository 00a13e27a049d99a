// The writing coach on a 150,000-word book (50 chapters of 6 sections of 500 words), with a fake
// model that answers at once, so what is measured is the server's own part of an answer:
//   - a question from the editor (the open section in the middle of the book): time from
//     sending it to the whole answer, against a REST read of that section's content in the same
//     run (what one plain round trip with the section costs);
//   - its parts: from sending the question to the model being asked (checks, the context read
//     and told within its budget, the question stored), and the rest (the answer stored);
//   - the context building's share: the editor's time until the model is asked less the
//     dashboard's (the same checks and storing, with a small context), against the whole answer;
//   - a suggestion request (nothing read or stored but the rate count) as the floor of the path.
// Usage: LUMERIC_SERVER=<lumeric-server> node bench/ai/measure.mjs [runs, default 30]
import process from "node:process";
import { performance } from "node:perf_hooks";
import { TestServer } from "../../tests/protocol/lib/server.js";
import { FakeModel } from "../../tests/protocol/lib/fake-model.js";
import { median, must, onboardedAuthor } from "../browser/browserBench.mjs";

const runs = Number(process.argv[2] ?? 30);
const chapters = 50;
const sectionsPerChapter = 6;
const wordsPerSection = 500;

const words = ["the", "salt", "road", "ran", "west", "under", "a", "white", "sky", "and", "Mara", "walked"];
function prose(count, seed) {
  const paragraphs = [];
  for (let at = 0; at < count; at += 100) {
    const line = [];
    for (let i = at; i < Math.min(count, at + 100); i++) line.push(words[(i * 7 + seed) % words.length]);
    paragraphs.push(`<p>${line.join(" ")}.</p>`);
  }
  return paragraphs.join("");
}

async function seed(client) {
  const book = must(await client.from("books").insert({ title: "The Salt Road", genre: "Thriller" }).select().single());
  const chapterRows = must(
    await client
      .from("chapters")
      .insert(Array.from({ length: chapters }, (_, c) => ({ book_id: book.id, title: `Chapter ${c + 1}`, order_index: c, purpose: `What chapter ${c + 1} is for.` })))
      .select("id, order_index"),
  );
  chapterRows.sort((a, b) => a.order_index - b.order_index);
  let open = null;
  for (const [c, chapter] of chapterRows.entries()) {
    const rows = must(
      await client
        .from("sections")
        .insert(
          Array.from({ length: sectionsPerChapter }, (_, s) => ({
            chapter_id: chapter.id,
            title: `Scene ${c + 1}.${s + 1}`,
            order_index: s,
            content: { html: prose(wordsPerSection, c * 10 + s) },
            word_count: wordsPerSection,
          })),
        )
        .select("id, order_index"),
    );
    if (c === chapters / 2) open = rows.find((row) => row.order_index === 3).id;
  }
  must(
    await client
      .from("book_characters")
      .insert(Array.from({ length: 40 }, (_, i) => ({ book_id: book.id, name: `Character ${i}`, role: "supporting" }))),
  );
  return { book: book.id, section: open };
}

const model = await FakeModel.start({ fallback: () => ({ reply: "A short coaching answer." }) });
const server = await TestServer.start({ env: model.env({ LUMERIC_AI_REQUESTS_PER_HOUR: "100000" }) });
try {
  const { client } = await onboardedAuthor(server);
  const token = (await client.auth.getSession()).data.session.access_token;
  const { book, section } = await seed(client);

  // Milliseconds to the whole answer, and to the model being asked.
  async function ask(body) {
    const before = model.requests.length;
    const sent = performance.now();
    let askedAt = null;
    const waitForModel = (async () => {
      while (model.requests.length === before) await new Promise((resolve) => setImmediate(resolve));
      askedAt = performance.now();
    })();
    const response = await fetch(`${server.url}/functions/v1/lumeric-ai`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify(body),
    });
    const answer = await response.json();
    const total = performance.now() - sent;
    if (response.status !== 200) throw new Error(JSON.stringify(answer));
    await waitForModel;
    return { total, prepare: askedAt - sent };
  }

  async function restRead() {
    const sent = performance.now();
    must(await client.from("sections").select("id, content").eq("id", section).single());
    return performance.now() - sent;
  }

  const editor = { message: "Is this scene too slow?", location: "EDITOR", bookId: book, sectionId: section };
  const samples = { editor: [], editorPrepare: [], dashboard: [], dashboardPrepare: [], suggestion: [], rest: [] };
  // Warm both paths once.
  await ask(editor);
  await restRead();
  for (let i = 0; i < runs; i++) {
    const answer = await ask(editor);
    samples.editor.push(answer.total);
    samples.editorPrepare.push(answer.prepare);
    const dashboard = await ask({ message: "How am I doing?", location: "DASHBOARD" });
    samples.dashboard.push(dashboard.total);
    samples.dashboardPrepare.push(dashboard.prepare);
    samples.suggestion.push((await ask({ message: "Suggest traits", location: "PLANNER", bookId: book, mode: "CHARACTER" })).total);
    samples.rest.push(await restRead());
  }
  const told = model.requests.find((request) => request.body.messages?.[0]?.content.includes("Scene 26.4"));
  const m = Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)]));
  const fmt = (ms) => `${ms.toFixed(2)} ms`;
  console.log(`150,000-word book, ${runs} runs, medians (fake model answering at once)`);
  console.log(`  editor question, send to answer     ${fmt(m.editor)}   ${(m.editor / m.rest).toFixed(1)}x a REST read of the section (${fmt(m.rest)})`);
  console.log(`  of which until the model is asked   ${fmt(m.editorPrepare)}   ${((100 * m.editorPrepare) / m.editor).toFixed(0)}% (context built, question stored)`);
  console.log(`  dashboard question                  ${fmt(m.dashboard)}   (until the model is asked ${fmt(m.dashboardPrepare)})`);
  const context = Math.max(0, m.editorPrepare - m.dashboardPrepare);
  console.log(`  context building of the long book   ${fmt(context)}   ${((100 * context) / m.editor).toFixed(0)}% of the editor question`);
  console.log(`  suggestion (nothing read or stored) ${fmt(m.suggestion)}   ${(m.editor / m.suggestion).toFixed(2)}x of it is the editor's`);
  console.log(`  system prompt told to the model     ${told ? Math.ceil(told.body.messages[0].content.length / 4) : "?"} tokens (budget 6,000 for the context)`);
} finally {
  await server.stop();
  await model.stop();
}
