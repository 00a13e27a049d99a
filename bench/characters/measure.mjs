// The relationship map of a large cast in Chromium (200 characters, 600 relationships between
// distinct pairs), each figure against a baseline measured in the same run:
//   - time until the map shows every node and every edge, against a static copy of the same
//     screen (its rendered markup and stylesheet, no scripts): what drawing that much costs;
//   - the frames while a node is dragged across the map, against the frames of the same page
//     standing still and of the same pointer path without a drag: the longest frame and the
//     95th percentile of each (the goal is a drag at or under 16 ms a frame at the 95th).
// The clock is the page's own (navigation start to the first DOM change after which the map is
// complete, seen by a MutationObserver; frames by requestAnimationFrame).
// Usage: LUMERIC_SERVER=<lumeric-server> node bench/characters/measure.mjs [runs, default 5]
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
const characterCount = 200;
const relationshipCount = 600;
const types = ["ally", "enemy", "mentor", "family", "rival", "friend", "colleague"];

/** The same pairs every run: a Lehmer generator from a fixed seed (products stay exact). */
function pairs(count, size) {
  let state = 42;
  const next = () => {
    state = (state * 48271) % 2147483647;
    return state % size;
  };
  const chosen = new Set();
  while (chosen.size < count) {
    const one = next();
    const other = next();
    if (one !== other) chosen.add(one < other ? `${one}:${other}` : `${other}:${one}`);
  }
  return [...chosen].map((pair) => pair.split(":").map(Number));
}

async function seed(server) {
  const { client, account } = await onboardedAuthor(server);
  const book = must(
    await client
      .from("books")
      .insert({ title: "The Crowded Cast", book_type: "fiction" })
      .select()
      .single(),
  );
  const characters = must(
    await client
      .from("book_characters")
      .insert(
        Array.from({ length: characterCount }, (_, i) => ({
          book_id: book.id,
          name: `Character ${String(i + 1).padStart(3, "0")}`,
          role: i % 3 === 0 ? "Supporting" : null,
        })),
      )
      .select("id,name"),
  );
  const rows = pairs(relationshipCount, characterCount).map(([one, other], i) => {
    const [a, b] = [characters[one].id, characters[other].id].sort();
    return {
      character_a: a,
      character_b: b,
      type: types[i % types.length],
      strength: (i % 5) + 1,
    };
  });
  must(await client.from("character_relationships").insert(rows).select("id"));
  await client.auth.signOut();
  return { account, bookId: book.id };
}

/** Runs before the page's scripts: notes when the map first shows every node and edge. */
function installClock({ nodes, edges }) {
  const clock = { shownAt: null };
  window.benchClock = clock;
  new MutationObserver(() => {
    if (
      clock.shownAt === null &&
      document.querySelectorAll(".react-flow__node").length === nodes &&
      document.querySelectorAll(".react-flow__edge").length === edges
    ) {
      clock.shownAt = performance.now();
    }
  }).observe(document, { childList: true, subtree: true });
}

async function main() {
  const server = await TestServer.start({
    env: { LUMERIC_CLIENT_DIR: clientDir },
  });
  const browser = await launchChromium();
  try {
    const cast = await seed(server);
    const context = await browser.newContext({
      baseURL: server.url,
      viewport: { width: 1280, height: 850 },
    });
    const first = await context.newPage();
    await signIn(first, cast.account);
    await first.close();
    const clockArgs = { nodes: characterCount, edges: relationshipCount };
    const mapPath = `/app/planner?bookId=${cast.bookId}&section=characters&highlightCharacter=none`;

    const figures = { map: [], mapStatic: [] };
    const dragFrames = [];
    const stillFrames = [];
    const hoverFrames = [];
    for (let run = 0; run < runs; run += 1) {
      const page = await context.newPage();
      await page.addInitScript(installClock, clockArgs);
      await page.goto(mapPath);
      figures.map.push(await shownAfter(page));
      figures.mapStatic.push(
        await loadStaticCopy(context, await staticMarkup(page), installClock, clockArgs),
      );

      const node = await page
        .locator(".react-flow__node", { hasText: "Character 098" })
        .boundingBox();
      const x = node.x + node.width / 2;
      const y = node.y + node.height / 2;
      const path = async () => {
        await page.mouse.move(x + 5, y + 5, { steps: 5 });
        await page.mouse.move(x + 300, y + 150, { steps: 60 });
      };
      stillFrames.push(...(await framesDuring(page, () => page.waitForTimeout(1000))));
      // The same pointer path without a button held: what moving the pointer costs by itself.
      hoverFrames.push(
        ...(await framesDuring(page, async () => {
          await page.mouse.move(x, y);
          await path();
        })),
      );
      dragFrames.push(
        ...(await framesDuring(page, async () => {
          await page.mouse.move(x, y);
          await page.mouse.down();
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
      `medians of ${runs} runs; ${characterCount} characters, ${relationshipCount} relationships`,
    );
    console.log(`map, first full render:           ${ms(m.map)}`);
    console.log(`map, static copy:                 ${ms(m.mapStatic)}`);
    console.log(`  full render / static:           ${ratio(m.map, m.mapStatic)}`);
    const dragP95 = percentile(dragFrames, 0.95);
    const stillP95 = percentile(stillFrames, 0.95);
    const hoverP95 = percentile(hoverFrames, 0.95);
    console.log(
      `drag frames: p95 ${ms(dragP95)}, longest ${ms(Math.max(...dragFrames))} (${dragFrames.length} frames)`,
    );
    console.log(
      `still frames: p95 ${ms(stillP95)}, longest ${ms(Math.max(...stillFrames))} (${stillFrames.length} frames)`,
    );
    console.log(`  drag p95 / still p95:           ${ratio(dragP95, stillP95)}`);
    console.log(
      `pointer moved alone: p95 ${ms(hoverP95)}, longest ${ms(Math.max(...hoverFrames))} (${hoverFrames.length} frames)`,
    );
    console.log(`  drag p95 / pointer alone p95:   ${ratio(dragP95, hoverP95)}`);
  } finally {
    await browser.close();
    await server.stop();
  }
}

await main();
