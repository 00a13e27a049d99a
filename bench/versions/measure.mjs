// Shows both versions' comparison and the later version alone, alternately, in Debian's
// Chromium, and prints the medians (the comparison's diff alone too) and the ratio of the
// comparison to the plain showing of the same text. Goal: compared and shown in under 100 ms.
// Usage: node bench/versions/measure.mjs <built page directory> [runs]
import process from "node:process";
import { launchChromium } from "../../client/e2e/harness.mjs";
import { median, servePages } from "../browser/browserBench.mjs";

const pageDir = process.argv[2];
const runs = Number(process.argv[3] ?? 15);
const warmUps = 3;
const goalMs = 100;
const revisions = ["a day of revising", "every paragraph touched"];

const server = await servePages(pageDir);
const browser = await launchChromium();
try {
  const page = await browser.newPage({
    viewport: { width: 1280, height: 850 },
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/comparison.html`);
  await page.waitForFunction(() => window.benchReady === true);
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(
    `Two versions of a 30,000-word section, median of ${runs} showings each`,
  );
  for (const revision of revisions) {
    const plain = [];
    const first = [];
    const complete = [];
    const diffs = [];
    for (let run = 0; run < warmUps + runs; run += 1) {
      const alone = await page.evaluate(
        ([r]) => window.showOnce(r, "plain"),
        [revision],
      );
      const both = await page.evaluate(
        ([r]) => window.showOnce(r, "compared"),
        [revision],
      );
      if (run < warmUps) continue;
      plain.push(alone.complete);
      first.push(both.first);
      complete.push(both.complete);
      diffs.push(both.diff);
    }
    const baseline = median(plain);
    const shown = median(first);
    console.log(`  ${revision}:`);
    console.log(`    the later version alone (baseline)   ${ms(baseline)}`);
    console.log(
      `    compared, first screen shown         ${ms(shown)}  (paragraphs aligned in ${ms(median(diffs))})`,
    );
    console.log(
      `    compared, all of it drawn            ${ms(median(complete))}`,
    );
    console.log(
      `    ratio to baseline: first screen ${(shown / baseline).toFixed(2)}x, all ${(median(complete) / baseline).toFixed(2)}x; ` +
        `goal under ${goalMs} ms to shown: ${shown < goalMs ? "met" : "NOT met"}`,
    );
  }
} finally {
  await browser.close();
  server.close();
}
