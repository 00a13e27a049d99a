// Types the same keys into both built pages in Debian's Chromium and prints the keydown-to-
// processed latency of each (p50, p95, the slowest key) and our editor's ratio to the baseline.
// Usage: node bench/typing/measure.mjs <built pages directory>
import process from 'node:process';
import { setTimeout as pause } from 'node:timers/promises';
import { chromium } from 'playwright-core';
import { servePages } from '../browser/browserBench.mjs';

const pagesDir = process.argv[2];
const chromiumBinary = process.env.LUMERIC_CHROMIUM ?? '/usr/bin/chromium';
const p95Goal = 16;
const keyIntervalMs = 60;
const keysPerBurst = 25;
// After a burst the author stops just long enough for the word count's recount (300 ms after the
// last key), the draft's write (1 s) or the save (3 s) to start: the next burst's first key
// meets that work, the way a key now and then does while writing.
const pausesMs = [250, 950, 2_950];
const bursts = 12;
const warmUpKeys = 20;
const burstText = 'and then the rain came in ';

function percentile(sorted, fraction) {
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

async function measure(browser, url) {
  const page = await browser.newPage({
    viewport: { width: 1280, height: 800 },
  });
  await page.goto(url);
  await page.waitForFunction(() => window.typingReady === true, null, {
    timeout: 60_000,
  });
  for (let burst = 0; burst < bursts; burst += 1) {
    for (const key of burstText.slice(0, keysPerBurst)) {
      await page.keyboard.type(key);
      await pause(keyIntervalMs);
    }
    await pause(pausesMs[burst % pausesMs.length]);
  }
  const latencies = await page.evaluate(() => window.keyLatencies);
  await page.close();
  const counted = latencies.slice(warmUpKeys).sort((a, b) => a - b);
  return {
    keys: counted.length,
    p50: percentile(counted, 0.5),
    p95: percentile(counted, 0.95),
    max: counted.at(-1),
  };
}

const server = await servePages(pagesDir);
const origin = `http://127.0.0.1:${server.address().port}`;
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({
  executablePath: chromiumBinary,
  headless: true,
  args,
});
try {
  const baseline = await measure(browser, `${origin}/baseline.html`);
  const ours = await measure(browser, `${origin}/lumeric.html`);
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log('Typing in a 30,000-word section, keydown to processed');
  for (const [name, result] of [
    ['baseline (engine + starter kit)', baseline],
    ['lumeric section editor', ours],
  ]) {
    console.log(
      `  ${name.padEnd(32)} keys ${result.keys}  p50 ${ms(result.p50)}  p95 ${ms(result.p95)}  max ${ms(result.max)}`,
    );
  }
  console.log(
    `  ratio to baseline: p50 ${(ours.p50 / baseline.p50).toFixed(2)}x  p95 ${(ours.p95 / baseline.p95).toFixed(2)}x`,
  );
  console.log(`  goal p95 <= ${p95Goal} ms: ${ours.p95 <= p95Goal ? 'met' : 'NOT met'}`);
} finally {
  await browser.close();
  server.close();
}
