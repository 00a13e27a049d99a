// Time until the library's cards and a large book's structure tree are on screen in Chromium,
// each against a baseline measured in the same run:
//   - a static copy of the same screen (the rendered markup and the app's stylesheet, no
//     scripts): what drawing that much markup costs at all;
//   - for the tree, reopening the book from the library with its rows already cached in the app.
// The clock is the page's own: from navigation start (or the click that opens the book) to the
// first DOM change after which the screen is complete, seen by a MutationObserver.
// Usage: LUMERIC_SERVER=<lumeric-server> node bench/library/measure.mjs [runs, default 9]
import { writeFileSync } from "node:fs";
import process from "node:process";
import { fileURLToPath, URL } from "node:url";
import { signIn } from "../../client/e2e/accountSteps.mjs";
import { launchChromium } from "../../client/e2e/harness.mjs";
import { TestServer } from "../../tests/protocol/lib/server.js";
import {
  loadStatic as loadStaticCopy,
  median,
  must,
  onboardedAuthor,
  shownAfter,
  staticMarkup,
} from "../browser/browserBench.mjs";

const runs = Number(process.argv[2] ?? 9);
const clientDir = fileURLToPath(new URL("../../client/dist/", import.meta.url));
const chapterCount = 40;
const sectionsPerChapter = 5;
const libraryBooks = 12;

/** An onboarded author owning `libraryBooks` books, the first with the large manuscript. */
async function seed(server) {
  const { client, account } = await onboardedAuthor(server);
  const books = must(
    await client
      .from("books")
      .insert(
        Array.from({ length: libraryBooks }, (_, i) => ({
          title: `Volume ${i + 1}`,
        })),
      )
      .select("id,title"),
  );
  const book = books.find((entry) => entry.title === "Volume 1");
  const chapters = must(
    await client
      .from("chapters")
      .insert(
        Array.from({ length: chapterCount }, (_, i) => ({
          book_id: book.id,
          title: `Chapter ${i + 1}`,
          order_index: i,
        })),
      )
      .select("id,order_index"),
  );
  must(
    await client
      .from("sections")
      .insert(
        chapters.flatMap((chapter) =>
          Array.from({ length: sectionsPerChapter }, (_, i) => ({
            chapter_id: chapter.id,
            title: `Scene ${chapter.order_index + 1}.${i + 1}`,
            order_index: i,
            content: { html: "<p>Words.</p>" },
            word_count: 1,
          })),
        ),
      )
      .select("id"),
  );
  await client.auth.signOut();
  return { account, bookId: book.id };
}

/**
 * Runs in every page before its own scripts: records in `window.benchClock.shownAt` when the
 * named screen is first complete, counted from navigation start or from the last click.
 */
function installClock({ screen, chapters, books }) {
  const complete = {
    library: () =>
      document.querySelectorAll('[role="link"][aria-label^="Volume "]')
        .length === books,
    tree: () =>
      document.querySelectorAll('[data-testid^="chapter:"]').length ===
        chapters &&
      document.querySelector(
        '[data-testid^="section:"] [aria-current="true"]',
      ) !== null,
  }[screen];
  const clock = { startedAt: 0, shownAt: null };
  window.benchClock = clock;
  document.addEventListener(
    "click",
    () => {
      clock.startedAt = performance.now();
      clock.shownAt = null;
    },
    true,
  );
  new MutationObserver(() => {
    if (clock.shownAt === null && complete())
      clock.shownAt = performance.now() - clock.startedAt;
  }).observe(document, { childList: true, subtree: true, attributes: true });
}

async function main() {
  const server = await TestServer.start({
    env: { LUMERIC_CLIENT_DIR: clientDir },
  });
  const browser = await launchChromium();
  try {
    const { account, bookId } = await seed(server);
    const context = await browser.newContext({
      baseURL: server.url,
      viewport: { width: 1280, height: 800 },
    });
    const clockFor = (screen) => ({
      screen,
      chapters: chapterCount,
      books: libraryBooks,
    });
    await context.addInitScript(() =>
      globalThis.localStorage.setItem("lumeric_tour_completed_editor", "1"),
    );
    // The session lives in the context's storage, so every later page starts signed in.
    const first = await context.newPage();
    await signIn(first, account);
    await first.close();

    /** A full load of `path`, and the markup it ends with (scripts removed) for the baseline. */
    const loadApp = async (path, screen) => {
      const page = await context.newPage();
      await page.addInitScript(installClock, clockFor(screen));
      await page.goto(path);
      const ms = await shownAfter(page);
      const markup = await staticMarkup(page);
      await page.close();
      return { ms, markup };
    };

    /** The same markup served as a static page from the server's own address. */
    const loadStatic = (markup, screen) =>
      loadStaticCopy(context, markup, installClock, clockFor(screen));

    const figures = {
      library: [],
      libraryStatic: [],
      tree: [],
      treeCached: [],
      treeStatic: [],
    };
    for (let run = 0; run < runs; run += 1) {
      const library = await loadApp("/app/books", "library");
      figures.library.push(library.ms);
      figures.libraryStatic.push(await loadStatic(library.markup, "library"));

      const tree = await loadApp(`/app/book/${bookId}`, "tree");
      figures.tree.push(tree.ms);
      figures.treeStatic.push(await loadStatic(tree.markup, "tree"));

      // Open the book once so its rows are cached, go back, and time opening it again.
      const page = await context.newPage();
      await page.addInitScript(installClock, clockFor("tree"));
      await page.goto("/app/books");
      await page.getByRole("link", { name: "Volume 1", exact: true }).click();
      await shownAfter(page);
      await page.goBack();
      await page.getByRole("link", { name: "Volume 1", exact: true }).click();
      figures.treeCached.push(await shownAfter(page));
      await page.close();
    }

    const m = Object.fromEntries(
      Object.entries(figures).map(([name, list]) => [name, median(list)]),
    );
    const ms = (value) => `${value.toFixed(0)} ms`;
    const ratio = (a, b) => `${(a / b).toFixed(2)}x`;
    console.log(
      `medians of ${runs} runs; ${libraryBooks} books; tree of ${chapterCount} chapters, ` +
        `${chapterCount * sectionsPerChapter} sections`,
    );
    console.log(`library, full load:               ${ms(m.library)}`);
    console.log(`library, static copy:             ${ms(m.libraryStatic)}`);
    console.log(
      `  full load / static:             ${ratio(m.library, m.libraryStatic)}`,
    );
    console.log(`structure tree, full load:        ${ms(m.tree)}`);
    console.log(`structure tree, cached reopen:    ${ms(m.treeCached)}`);
    console.log(`structure tree, static copy:      ${ms(m.treeStatic)}`);
    console.log(
      `  full load / static:             ${ratio(m.tree, m.treeStatic)}`,
    );
    console.log(
      `  full load / cached reopen:      ${ratio(m.tree, m.treeCached)}`,
    );
    console.log(
      `  cached reopen / static:         ${ratio(m.treeCached, m.treeStatic)}`,
    );
    if (process.env.LUMERIC_BENCH_JSON) {
      writeFileSync(process.env.LUMERIC_BENCH_JSON, JSON.stringify(figures));
    }
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
