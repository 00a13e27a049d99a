// A whole novel imported in Chromium: a 150,000-word Word file (50 chapters of three scenes,
// made by pandoc from generated HTML before anything is timed), against pandoc reading the same
// file to HTML in the same run:
//   - from choosing the file to the review dialog shown, and the longest gap between the page's
//     frames meanwhile (the conversion runs in a worker, so the page should keep drawing);
//   - from pressing "Create & Open Book" to the new book's editor, every row written.
// The page's own clock times the import (the file input's change event, then a MutationObserver
// for the review and the editor's address); pandoc is timed around its process.
// Goal: the review dialog shown in less time than pandoc takes (ratio below 1).
// Usage: LUMERIC_SERVER=<lumeric-server> node bench/import/measure.mjs [runs, default 5]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import process from "node:process";
import { performance } from "node:perf_hooks";
import { fileURLToPath, URL } from "node:url";
import { signIn } from "../../client/e2e/accountSteps.mjs";
import { launchChromium } from "../../client/e2e/harness.mjs";
import { TestServer } from "../../tests/protocol/lib/server.js";
import { median, onboardedAuthor } from "../browser/browserBench.mjs";

const runs = Number(process.argv[2] ?? 5);
const clientDir = fileURLToPath(new URL("../../client/dist/", import.meta.url));
const chapters = 50;
const scenesPerChapter = 3;
const wordsPerParagraph = 100;
const paragraphsPerScene = 10;

const vocabulary =
  "the rain fell on the old town while she walked home thinking of letters never sent and of the sea".split(
    " ",
  );

function paragraph(seed) {
  const words = Array.from(
    { length: wordsPerParagraph },
    (_, index) => vocabulary[(seed + index * 7) % vocabulary.length],
  );
  words[3] = `<em>${words[3]}</em>`;
  return `<p>${words.join(" ")}.</p>`;
}

function novelHtml() {
  let html = "";
  for (let chapter = 1; chapter <= chapters; chapter += 1) {
    html += `<h1>Chapter ${chapter}</h1>`;
    for (let scene = 0; scene < scenesPerChapter; scene += 1) {
      if (scene > 0) html += "<p>* * *</p>";
      for (let index = 0; index < paragraphsPerScene; index += 1) {
        html += paragraph(chapter * 31 + scene * 7 + index);
      }
    }
  }
  return `<!DOCTYPE html><html><body>${html}</body></html>`;
}

/** Notes when a file is chosen, when the review shows and when the editor's address is reached. */
function installClock() {
  const clock = {
    chosenAt: null,
    reviewAt: null,
    createAt: null,
    openedAt: null,
    longestGap: 0,
  };
  window.importClock = clock;
  document.addEventListener(
    "change",
    (event) => {
      if (event.target?.type !== "file") return;
      clock.chosenAt = performance.now();
      let last = clock.chosenAt;
      const frame = (now) => {
        clock.longestGap = Math.max(clock.longestGap, now - last);
        last = now;
        if (clock.reviewAt === null) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    },
    true,
  );
  document.addEventListener(
    "click",
    (event) => {
      if (event.target?.textContent === "Create & Open Book")
        clock.createAt = performance.now();
    },
    true,
  );
  new MutationObserver(() => {
    const now = performance.now();
    if (clock.chosenAt !== null && clock.reviewAt === null) {
      if (document.body.textContent.includes("Detected Chapters ("))
        clock.reviewAt = now;
    }
    if (
      clock.createAt !== null &&
      clock.openedAt === null &&
      /\/app\/book\//.test(location.pathname)
    ) {
      clock.openedAt = now;
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

async function importOnce(browser, server, file) {
  const { account } = await onboardedAuthor(server);
  const context = await browser.newContext({
    baseURL: server.url,
    viewport: { width: 1280, height: 850 },
  });
  const page = await context.newPage();
  await page.addInitScript(installClock);
  await page.addInitScript(() =>
    localStorage.setItem("lumeric_tour_completed_editor", "1"),
  );
  await signIn(page, account);
  await page.goto("/app/books");
  await page.getByRole("button", { name: "Create Your First Book" }).click();
  const dialog = page.getByRole("dialog", { name: "Create New Book" });
  await dialog.getByRole("tab", { name: /Import Manuscript/ }).click();
  await dialog.getByTestId("manuscript-file").setInputFiles(file);
  const review = page.getByRole("dialog", { name: "Import Manuscript" });
  await review
    .getByText(`Detected Chapters (${chapters})`)
    .waitFor({ timeout: 120_000 });
  await review.getByRole("button", { name: "Create & Open Book" }).click();
  await page.waitForFunction(() => window.importClock.openedAt, null, {
    polling: 50,
    timeout: 300_000,
  });
  const clock = await page.evaluate(() => window.importClock);
  await context.close();
  return {
    review: clock.reviewAt - clock.chosenAt,
    longestGap: clock.longestGap,
    create: clock.openedAt - clock.createAt,
  };
}

function pandocOnce(file) {
  const start = performance.now();
  execFileSync("pandoc", ["-f", "docx", "-t", "html", "-o", "/dev/null", file]);
  return performance.now() - start;
}

const scratch = mkdtempSync(join(tmpdir(), "lumeric-import-bench-"));
const source = join(scratch, "novel.html");
const file = join(scratch, "novel.docx");
writeFileSync(source, novelHtml());
execFileSync("pandoc", ["-f", "html", "-t", "docx", "-o", file, source]);

const server = await TestServer.start({
  env: { LUMERIC_CLIENT_DIR: clientDir },
});
const browser = await launchChromium();
const figures = { pandoc: [], review: [], longestGap: [], create: [] };
try {
  for (let run = 0; run < runs; run += 1) {
    figures.pandoc.push(pandocOnce(file));
    const imported = await importOnce(browser, server, file);
    figures.review.push(imported.review);
    figures.longestGap.push(imported.longestGap);
    figures.create.push(imported.create);
  }
} finally {
  await browser.close();
  await server.stop();
  rmSync(scratch, { recursive: true, force: true });
}

const words =
  chapters * scenesPerChapter * paragraphsPerScene * wordsPerParagraph;
const ms = (value) => `${Math.round(value)} ms`;
const pandoc = median(figures.pandoc);
console.log(
  `manuscript: ${words.toLocaleString("en")} words, ${chapters} chapters, ${runs} runs (medians)`,
);
console.log(`pandoc reading the DOCX:        ${ms(pandoc)}`);
console.log(
  `file chosen to review shown:    ${ms(median(figures.review))}  ratio to pandoc ${(median(figures.review) / pandoc).toFixed(2)} (goal < 1)`,
);
console.log(
  `longest frame gap meanwhile:    ${ms(median(figures.longestGap))}`,
);
console.log(
  `create pressed to book opened:  ${ms(median(figures.create))}  ratio to pandoc ${(median(figures.create) / pandoc).toFixed(2)}`,
);
console.log(
  `file chosen to book opened:     ${ms(median(figures.review) + median(figures.create))} (without the review's own time)`,
);
