// Test support for the window tests: starts WebKitWebDriver and the test host under the current
// X display (the tests run inside `xvfb-run -a`), drives the page over the WebDriver protocol and
// the native window with xdotool and xprop, and serves signed releases over local HTTPS. Every
// run gets its own per-user folders.
import { spawn, execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttpsServer } from 'node:https';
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
    // A killed host's web processes may still be writing their caches for a moment.
    remove: () => rmSync(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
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
  const element = async (selector) => {
    const found = await request('POST', `${base}/element`, {
      using: 'css selector',
      value: selector,
    });
    return `${base}/element/${Object.values(found)[0]}`;
  };
  return {
    /** Types `text` into the first element `selector` finds, as the keyboard would. */
    type: async (selector, text) => request('POST', `${await element(selector)}/value`, { text }),
    /** Clicks the first element `selector` finds. */
    click: async (selector) => request('POST', `${await element(selector)}/click`, {}),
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

/**
 * Opens the host for one user, runs `body` with its session, and closes everything. `env` adds to
 * the environment the host starts with.
 */
export async function withHost(
  body,
  { home = makeUserHome(), args = [], env = {}, keepHome = false } = {},
) {
  const driver = await startDriver({ ...home.env, ...env });
  try {
    const session = await openSession(driver, { args });
    try {
      return await body(session, home);
    } finally {
      await session.close().catch(() => {});
    }
  } finally {
    await driver.stop();
    if (!keepHome) home.remove();
  }
}

/**
 * Signs up an author through the in-process backend, from the page, with onboarding finished (so
 * the app's guard keeps them at /app); answers the backend's session (tokens and user).
 */
export async function signUpAuthor(session, email, password = 'secret-password') {
  const answer = await session.evaluate(
    `const { projectUrl, publishableKey } = await (await fetch('/config.json')).json();
     const call = async (path, headers, body) => {
       const response = await fetch(projectUrl + path, {
         method: 'POST',
         headers: { apikey: publishableKey, 'content-type': 'application/json', ...headers },
         body: JSON.stringify(body),
       });
       const text = await response.text();
       if (!response.ok) throw new Error(path + ': ' + text);
       return text === '' ? null : JSON.parse(text);
     };
     const session = await call('/auth/v1/signup', {}, { email: args[0], password: args[1] });
     await call(
       '/rest/v1/user_onboarding?on_conflict=user_id',
       { authorization: 'Bearer ' + session.access_token, prefer: 'resolution=merge-duplicates' },
       { user_id: session.user.id, onboarding_complete: true },
     );
     return session;`,
    email,
    password,
  );
  if (answer.error !== undefined) throw new Error(answer.error);
  return answer.value;
}

/** Waits until the page's path is `path`. */
export const pageAt = (session, path) =>
  waitFor(
    async () => (new URL(await session.url()).pathname === path ? true : undefined),
    `the page at ${path}`,
  );

/** Signs in through the sign-in screen the page shows at /login, and waits for /app. */
export async function signInThroughForm(session, email, password) {
  // The screen is loaded lazily: its form may not be there yet.
  await waitFor(
    async () =>
      (await session.execute('return document.querySelector("input[type=password]") !== null;'))
        ? true
        : undefined,
    'the sign-in form',
  );
  await session.type('input[type=email]', email);
  await session.type('input[type=password]', password);
  await session.click('button[type=submit]');
  await pageAt(session, '/app');
}

/** The X ids of the visible top-level windows titled "Lumeric" (or "<book> — Lumeric"). */
export async function lumericWindows() {
  try {
    const { stdout } = await run('xdotool', [
      'search',
      '--onlyvisible',
      '--name',
      '(^| — )Lumeric$',
    ]);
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

/** What xdotool prints for `args`. */
export async function xdotoolOutput(...args) {
  const { stdout } = await run('xdotool', args);
  return stdout;
}

/** The X ids of every visible window. */
export async function visibleWindows() {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '.*']);
    return stdout.split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

/** The X id of the window that has the keyboard focus. */
export async function focusedWindow() {
  const { stdout } = await run('xdotool', ['getwindowfocus']);
  return stdout.trim();
}

/** The X id of the screen's root window. */
export async function rootWindow() {
  const { stdout } = await run('xdotool', ['search', '--maxdepth', '0', '--name', '']);
  return stdout.split('\n')[0];
}

/** The one Lumeric window, once there is exactly one. */
export async function onlyWindow() {
  const windows = await waitFor(async () => {
    const ids = await lumericWindows();
    return ids.length === 1 ? ids : undefined;
  }, 'the window');
  return windows[0];
}

/**
 * Clicks an entry of the window's menu that `accessKey` opens ("alt+h": Help) from the keyboard,
 * `position` counting from 0 and passing over separators, as the arrow keys do.
 */
export async function chooseMenuItem(accessKey, position) {
  const id = await onlyWindow();
  await xdotool('windowfocus', '--sync', id);
  await xdotool('key', '--window', id, accessKey); // opens the menu with its first entry selected
  for (let step = 0; step < position; step += 1) await xdotool('key', '--window', id, 'Down');
  await xdotool('key', '--window', id, 'Return');
}

export const chooseHelpItem = (position) => chooseMenuItem('alt+h', position);

const quiet = { stdio: ['ignore', 'ignore', 'ignore'] };

/** A CA and a certificate for 127.0.0.1 signed by it. */
function makeCertificates(dir) {
  const file = (name) => join(dir, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  const subject = (name) => ['-subj', `/CN=${name}`];
  const ca = ['-keyout', file('ca.key'), '-out', file('ca.pem'), '-days', '1'];
  execFileSync('openssl', ['req', '-x509', ...ec, ...ca, ...subject('Lumeric Test CA')], quiet);
  const csr = ['-keyout', file('server.key'), '-out', file('server.csr')];
  execFileSync('openssl', ['req', ...ec, ...csr, ...subject('127.0.0.1')], quiet);
  writeFileSync(file('san.ext'), 'subjectAltName=IP:127.0.0.1\n');
  execFileSync(
    'openssl',
    [
      'x509',
      '-req',
      '-in',
      file('server.csr'),
      '-CA',
      file('ca.pem'),
      '-CAkey',
      file('ca.key'),
      '-CAcreateserial',
      '-out',
      file('server.pem'),
      '-days',
      '1',
      '-extfile',
      file('san.ext'),
    ],
    quiet,
  );
  return {
    ca: file('ca.pem'),
    key: readFileSync(file('server.key')),
    cert: readFileSync(file('server.pem')),
  };
}

/** A minisign key pair; `publicKey` is the Base64 of its public-key file, as the host holds it. */
function makeKey(dir, name) {
  const secret = join(dir, `${name}.key`);
  const pub = join(dir, `${name}.pub`);
  execFileSync('minisign', ['-G', '-W', '-f', '-p', pub, '-s', secret], quiet);
  return {
    publicKey: readFileSync(pub).toString('base64'),
    sign(file) {
      execFileSync('minisign', ['-S', '-s', secret, '-x', `${file}.minisig`, '-m', file], quiet);
      return readFileSync(`${file}.minisig`).toString('base64');
    },
  };
}

/**
 * Serves `release.manifest` at /latest.json and the installer bytes at /lumeric-next;
 * `release.checks` counts the manifest's requests, each answered with the manifest of that moment.
 */
function startReleaseServer({ key, cert }, installer) {
  const release = { manifest: null, checks: 0 };
  const server = createHttpsServer({ key, cert }, (request, response) => {
    if (request.url === '/latest.json') {
      release.checks += 1;
      response.writeHead(200, { 'content-type': 'application/json' });
      response.end(JSON.stringify(release.manifest));
    } else if (request.url === '/lumeric-next') {
      response.writeHead(200, { 'content-length': installer.length });
      response.end(installer);
    } else {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => done({ release, port: server.address().port, server })),
  );
}

/**
 * A release server with a signed installer, and the environment that points the test host's
 * updater at it. `publish(version, signature)` makes a release of that installer the latest;
 * `checks()` counts the requests for the latest release.
 */
export async function startSignedReleases(home, installerBytes) {
  const installerFile = join(home.root, 'lumeric-next');
  writeFileSync(installerFile, installerBytes);
  const releaseKey = makeKey(home.root, 'release');
  const signatures = {
    good: releaseKey.sign(installerFile),
    foreign: makeKey(home.root, 'other').sign(installerFile),
  };
  const certificates = makeCertificates(home.root);
  const { release, port, server } = await startReleaseServer(certificates, installerBytes);
  const base = `https://127.0.0.1:${port}`;
  return {
    signatures,
    publish(version, signature) {
      release.manifest = {
        version,
        notes: 'Notes',
        pub_date: '2026-12-01T10:00:00Z',
        platforms: {
          'linux-x86_64': { url: `${base}/lumeric-next`, signature },
        },
      };
      return release.manifest;
    },
    checks: () => release.checks,
    env: {
      LUMERIC_TEST_UPDATER_ENDPOINT: `${base}/latest.json`,
      LUMERIC_TEST_UPDATER_PUBLIC_KEY: releaseKey.publicKey,
      LUMERIC_TEST_UPDATER_CA_FILE: certificates.ca,
      LUMERIC_TEST_INSTALLER_KIND: 'executable',
    },
    close: () => server.close(),
  };
}
