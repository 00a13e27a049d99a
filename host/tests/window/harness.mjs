// Test support for the window tests: starts WebKitWebDriver and the test host under the current
// X display (the tests run inside `xvfb-run -a`), drives the page over the WebDriver protocol and
// the native window with xdotool and xprop. Every run gets its own per-user folders.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const hostBinary = resolve(
  process.env.LUMERIC_TEST_HOST ??
    new URL('../../../build/host/host/lumeric-test-host', import.meta.url).pathname,
);

export function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Waits until `probe` returns something other than undefined, or fails after `limitMs`. */
export async function waitFor(probe, what, limitMs = 15000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

/** Per-user folders of one simulated user (data, cache, settings), removed by `remove()`. */
export function makeUserHome() {
  const root = mkdtempSync(join(tmpdir(), 'lumeric-window-'));
  return {
    root,
    env: {
      XDG_DATA_HOME: join(root, 'data'),
      XDG_CACHE_HOME: join(root, 'cache'),
      XDG_CONFIG_HOME: join(root, 'config'),
    },
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}

/** A WebKitWebDriver process; the hosts it launches inherit `env`. */
export async function startDriver(env = {}) {
  const port = await freePort();
  const child = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, ...env },
    stdio: 'ignore',
  });
  const base = `http://127.0.0.1:${port}`;
  await waitFor(async () => {
    try {
      return (await fetch(`${base}/status`)).ok ? true : undefined;
    } catch {
      return undefined;
    }
  }, 'the driver');
  return {
    base,
    async stop() {
      child.kill();
      await new Promise((done) => (child.exitCode !== null ? done() : child.once('exit', done)));
    },
  };
}

async function request(method, url, body) {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(30000),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${url}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

/** Launches the host with `args` (plus --automation) and drives its window. */
export async function openSession(driver, { args = [], binary = hostBinary } = {}) {
  const created = await request('POST', `${driver.base}/session`, {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
      },
    },
  });
  const base = `${driver.base}/session/${created.sessionId}`;
  return {
    /** Runs a function body in the page and returns its value. */
    execute: (script, ...args) => request('POST', `${base}/execute/sync`, { script, args }),
    /** Runs an async function body (awaited) in the page; rejections come back as {error}. */
    evaluate: (body, ...args) =>
      request('POST', `${base}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
          (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
            .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
        args,
      }),
    navigate: (url) => request('POST', `${base}/url`, { url }),
    url: () => request('GET', `${base}/url`),
    close: () => request('DELETE', base),
  };
}

/** The X ids of the visible top-level windows titled "Lumeric". */
export async function lumericWindows() {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^Lumeric$']);
    return stdout.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits with 1 when nothing matches
  }
}

/** The process that owns the window (its _NET_WM_PID). */
export async function windowPid(windowId) {
  const { stdout } = await run('xdotool', ['getwindowpid', windowId]);
  return Number(stdout.trim());
}

export async function xprop(windowId, ...properties) {
  const { stdout } = await run('xprop', ['-id', windowId, ...properties]);
  return stdout;
}

export async function xdotool(...args) {
  await run('xdotool', args);
}
