// The planner of a large book in Chromium (1,000 outline items in 10 parts of 10 chapters of 9
// scenes, and 200 characters), each figure against a baseline measured in the same run:
//   - time until the planner's overview, and the outline with a deep scene selected (its part
//     and chapter open, its panel shown), are complete, against a static copy of the same screen
//     (its rendered markup and stylesheet, no scripts): what drawing that much markup costs;
//   - the frames while a scene is dragged up the open tree and held at the window's top edge
//     (the tree scrolls under it), against the frames of the same page standing still and of
//     the same pointer path without a drag: the longest frame and the 95th percentile of each.
// The clock is the page's own (navigation start to the first DOM change after which the screen
// is complete, seen by a MutationObserver; frames by requestAnimationFrame).
// Usage: LUMERIC_SERVER=<lumeric-server> node bench/planner/measure.mjs [runs, default 5]
import process from "node:process";
import { fileURLToPath, URL } from "node:url";
import { signIn } from "../../client/e2e/accountSteps.mjs";
import { launchChromium } from "../../client/e2e/harness.mjs";
import { TestServer } from "../../tests/protocol/lib/server.js";
import {
  framesDuring,
  loadStatic as loadStaticCopy,
  median,
  must,
  onboardedAuthor,
  percentile,
  shownAfter,
  staticMarkup,
} from "../browser/browserBench.mjs";

const runs = Number(process.argv[2] ?? 5);
const clientDir = fileURLToPath(new URL("../../client/dist/", import.meta.url));
const parts = 10;
const chaptersPerPart = 10;
const scenesPerChapter = 9;
const characterCount = 200;

async function insertItems(client, rows) {
  return must(
    await client.from("book_outline_items").insert(rows).select("id,title"),
  );
}

/** An onboarded author with the large plan; the deep scene is the last scene of the last part. */
async function seed(server) {
  const { client, account } = await onboardedAuthor(server);
  const book = must(
    await client
      .from("books")
      .insert({ title: "The Long Plan", book_type: "fiction" })
      .select()
      .single(),
  );
  const item = (type, title, parentId, index) => ({
    book_id: book.id,
    item_type: type,
    title,
    parent_id: parentId,
    order_index: index,
    summary: `${title}: what happens here, in a sentence or two.`,
  });
  const partRows = await insertItems(
    client,
    Array.from({ length: parts }, (_, p) =>
      item("part", `Part ${p + 1}`, null, p),
    ),
  );
  const chapterRows = await insertItems(
    client,
    partRows.flatMap((part, p) =>
      Array.from({ length: chaptersPerPart }, (_, c) =>
        item("chapter", `Chapter ${p + 1}.${c + 1}`, part.id, c),
      ),
    ),
  );
  const sceneRows = await insertItems(
    client,
    chapterRows.flatMap((chapter) =>
      Array.from({ length: scenesPerChapter }, (_, s) =>
        item(
          "scene",
          `${chapter.title.replace("Chapter", "Scene")}.${s + 1}`,
          chapter.id,
          s,
        ),
      ),
    ),
  );
  must(
    await client
      .from("book_characters")
      .insert(
        Array.from({ length: characterCount }, (_, i) => ({
          book_id: book.id,
          name: `Character ${i + 1}`,
        })),
      )
      .select("id"),
  );
  await client.auth.signOut();
  return {
    account,
    bookId: book.id,
    deepScene: sceneRows.at(-1),
    items: partRows.length + chapterRows.length + sceneRows.length,
  };
}

/** Runs before the page's scripts: notes when the named screen is first complete. */
function installClock({ screen, sceneTitle }) {
  const complete = {
    overview: () =>
      [...document.querySelectorAll("h4")].some(
        (h) => h.textContent === "Planning Progress",
      ),
    outline: () =>
      document.querySelector(
        `[role="treeitem"][aria-label="Scene: ${sceneTitle}"]`,
      ) !== null &&
      document.querySelector('aside[aria-label="Scene Details"] h3')
        ?.textContent === sceneTitle,
  }[screen];
  const clock = { shownAt: null };
  window.benchClock = clock;
  new MutationObserver(() => {
    if (clock.shownAt === null && complete()) clock.shownAt = performance.now();
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

async function main() {
  const server = await TestServer.start({
    env: { LUMERIC_CLIENT_DIR: clientDir },
  });
  const browser = await launchChromium();
  try {
    const plan = await seed(server);
    const context = await browser.newContext({
      baseURL: server.url,
      viewport: { width: 1280, height: 800 },
    });
    const first = await context.newPage();
    await signIn(first, plan.account);
    await first.close();
    const clockFor = (screen) => ({ screen, sceneTitle: plan.deepScene.title });
    const overviewPath = `/app/planner?bookId=${plan.bookId}`;
    const outlinePath = `${overviewPath}&section=outline&itemId=${plan.deepScene.id}`;

    const loadApp = async (path, screen) => {
      const page = await context.newPage();
      await page.addInitScript(installClock, clockFor(screen));
      await page.goto(path);
      const ms = await shownAfter(page);
      const markup = await staticMarkup(page);
      return { page, ms, markup };
    };
    const loadStatic = (markup, screen) =>
      loadStaticCopy(context, markup, installClock, clockFor(screen));

    const figures = {
      overview: [],
      overviewStatic: [],
      outline: [],
      outlineStatic: [],
    };
    const dragFrames = [];
    const stillFrames = [];
    const hoverFrames = [];
    for (let run = 0; run < runs; run += 1) {
      const overview = await loadApp(overviewPath, "overview");
      figures.overview.push(overview.ms);
      await overview.page.close();
      figures.overviewStatic.push(
        await loadStatic(overview.markup, "overview"),
      );

      const outline = await loadApp(outlinePath, "outline");
      figures.outline.push(outline.ms);
      figures.outlineStatic.push(await loadStatic(outline.markup, "outline"));

      // Open every chapter of the last part, so the drag passes over a long open tree. Only
      // rows near the window may be drawn, so the page is walked down while opening them.
      const page = outline.page;
      const tree = page.getByRole("tree", { name: "Outline" });
      const closed = tree.getByRole("button", { name: /^Expand Chapter 10\./ });
      await page.evaluate(() => window.scrollTo(0, 0));
      for (let pass = 0; pass < 200; pass += 1) {
        if ((await closed.count()) > 0) {
          await closed.first().click();
          continue;
        }
        const atEnd = await page.evaluate(() => {
          const before = window.scrollY;
          window.scrollBy(0, window.innerHeight / 2);
          return window.scrollY === before;
        });
        if (atEnd) break;
        await page.waitForTimeout(50);
      }
      const dragged = tree.getByRole("treeitem", {
        name: "Scene: Scene 10.10.9",
        exact: true,
      });
      await dragged.scrollIntoViewIfNeeded();
      const handle = await dragged
        .getByRole("button", { name: /^Drag / })
        .boundingBox();
      const x = handle.x + handle.width / 2;
      const y = handle.y + handle.height / 2;
      // Up the rows to the window's top edge, then held there while the tree scrolls under the
      // pointer, then out of the window.
      const path = async () => {
        await page.mouse.move(x, y);
        await page.mouse.move(x, y - 10, { steps: 5 });
        await page.mouse.move(x, 10, { steps: 60 });
        for (let held = 0; held < 30; held += 1) {
          await page.mouse.move(x + (held % 2), 10);
        }
        await page.mouse.move(x + 2000, 10, { steps: 5 });
      };
      stillFrames.push(
        ...(await framesDuring(page, () => page.waitForTimeout(1000))),
      );
      // The same pointer path without a button held: what moving the pointer costs by itself.
      hoverFrames.push(...(await framesDuring(page, path)));
      dragFrames.push(
        ...(await framesDuring(page, async () => {
          await page.mouse.move(x, y);
          await page.mouse.down();
          // Released outside any row, so the plan stays as seeded for the next run.
          await path();
          await page.mouse.up();
        })),
      );
      await page.close();
    }

    const m = Object.fromEntries(
      Object.entries(figures).map(([name, list]) => [name, median(list)]),
    );
    const ms = (value) => `${value.toFixed(1)} ms`;
    const ratio = (a, b) => `${(a / b).toFixed(2)}x`;
    console.log(
      `medians of ${runs} runs; ${plan.items} outline items, ${characterCount} characters`,
    );
    console.log(`overview, full load:              ${ms(m.overview)}`);
    console.log(`overview, static copy:            ${ms(m.overviewStatic)}`);
    console.log(
      `  full load / static:             ${ratio(m.overview, m.overviewStatic)}`,
    );
    console.log(`outline with a deep scene:        ${ms(m.outline)}`);
    console.log(`outline, static copy:             ${ms(m.outlineStatic)}`);
    console.log(
      `  full load / static:             ${ratio(m.outline, m.outlineStatic)}`,
    );
    const dragP95 = percentile(dragFrames, 0.95);
    const stillP95 = percentile(stillFrames, 0.95);
    console.log(
      `drag frames: p95 ${ms(dragP95)}, longest ${ms(Math.max(...dragFrames))} (${dragFrames.length} frames)`,
    );
    console.log(
      `still frames: p95 ${ms(stillP95)}, longest ${ms(Math.max(...stillFrames))} (${stillFrames.length} frames)`,
    );
    console.log(
      `  drag p95 / still p95:           ${ratio(dragP95, stillP95)}`,
    );
    const hoverP95 = percentile(hoverFrames, 0.95);
    console.log(
      `pointer moved alone: p95 ${ms(hoverP95)}, longest ${ms(Math.max(...hoverFrames))} (${hoverFrames.length} frames)`,
    );
    console.log(
      `  drag p95 / pointer alone p95:   ${ratio(dragP95, hoverP95)}`,
    );
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
