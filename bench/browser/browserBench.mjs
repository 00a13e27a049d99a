import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize } from "node:path";

// What the browser benchmarks share: built pages served from a folder on 127.0.0.1, their author, the page's own clock of when a screen is
// complete (set by a clock the benchmark installs before the page's scripts, read here), the
// screen's markup as a static copy, and that copy loaded from the server's own address as the
// baseline; and the frame intervals seen while the page is worked.

export function must({ data, error }) {
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

/** A new account past onboarding, signed in as `client`, with what signs it in again. */
export async function onboardedAuthor(server) {
  const { client, user, email, password } = await server.signUp();
  must(
    await client
      .from("user_onboarding")
      .update({ onboarding_complete: true })
      .eq("user_id", user.id)
      .select("user_id"),
  );
  return { client, account: { email, password } };
}

/** The milliseconds the installed clock noted in `window.benchClock.shownAt`, once it has. */
export async function shownAfter(page) {
  const handle = await page.waitForFunction(
    () => window.benchClock.shownAt,
    null,
    {
      polling: 50,
    },
  );
  return handle.jsonValue();
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2
    ? sorted[middle]
    : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** The page as it stands, without its scripts: what drawing that markup costs at all. */
export function staticMarkup(page) {
  return page.evaluate(() => {
    const copy = document.documentElement.cloneNode(true);
    for (const script of copy.querySelectorAll(
      'script, link[rel="modulepreload"]',
    )) {
      script.remove();
    }
    return `<!doctype html>${copy.outerHTML}`;
  });
}

/** Loads `markup` as a page of the server's own address and times it with the same clock. */
export async function loadStatic(context, markup, installClock, clockArgs) {
  const page = await context.newPage();
  await page.addInitScript(installClock, clockArgs);
  await page.route("**/bench-static", (route) =>
    route.fulfill({ contentType: "text/html", body: markup }),
  );
  await page.goto("/bench-static");
  const ms = await shownAfter(page);
  await page.close();
  return ms;
}

const pageTypes = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
};

/** Serves the files of `dir` on a free port of 127.0.0.1; resolves with the listening server. */
export function servePages(dir) {
  const server = createServer(async (request, response) => {
    const path = normalize(
      new URL(request.url, "http://127.0.0.1").pathname,
    ).replace(/^\/+/, "");
    try {
      const body = await readFile(join(dir, path));
      response.writeHead(200, {
        "content-type": pageTypes[extname(path)] ?? "application/octet-stream",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

/** The value below which `share` of the values lie. */
export function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

/** Frame intervals (ms) seen by requestAnimationFrame while `act` runs. */
export async function framesDuring(page, act) {
  await page.evaluate(() => {
    window.benchFrames = [];
    let last = performance.now();
    const tick = (now) => {
      window.benchFrames.push(now - last);
      last = now;
      if (window.benchFrames !== null) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await act();
  return page.evaluate(() => {
    const frames = window.benchFrames.slice(1);
    window.benchFrames = null;
    return frames;
  });
}
