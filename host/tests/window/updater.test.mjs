// The updater of the real host against a local HTTPS release server whose certificate comes from
// a test CA, with releases signed by Debian's minisign. Run inside `xvfb-run -a`.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { hostBinary, makeUserHome, openSession, startDriver } from './harness.mjs';

const quiet = { stdio: ['ignore', 'ignore', 'ignore'] };

/** A CA and a certificate for 127.0.0.1 signed by it. */
function makeCertificates(dir) {
  const file = (name) => join(dir, name);
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      ...ec,
      '-keyout',
      file('ca.key'),
      '-out',
      file('ca.pem'),
      '-days',
      '1',
      '-subj',
      '/CN=Lumeric Test CA',
    ],
    quiet,
  );
  execFileSync(
    'openssl',
    [
      'req',
      ...ec,
      '-keyout',
      file('server.key'),
      '-out',
      file('server.csr'),
      '-subj',
      '/CN=127.0.0.1',
    ],
    quiet,
  );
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

/** Serves `release.manifest` at /latest.json and the installer bytes at /lumeric-next. */
function startReleaseServer({ key, cert }, installer) {
  const release = { manifest: null };
  const server = createServer({ key, cert }, (request, response) => {
    if (request.url === '/latest.json') {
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

describe('updater', () => {
  const home = makeUserHome();
  const installerBytes = Buffer.from('#!/bin/sh\necho the next Lumeric\n');
  const program = join(home.root, 'lumeric');
  let releaseServer;
  let driver;
  let session;
  let manifest;
  let signatures;

  const check = () =>
    session.evaluate('return await window.lumeric.invoke("plugin:updater|check");');
  const install = (rid) =>
    session.evaluate(
      `const messages = [];
       const onEvent = window.lumeric.transformCallback((message) => messages.push(message));
       try {
         await window.lumeric.invoke('plugin:updater|download_and_install', { rid: args[0], onEvent });
       } catch (error) {
         return { error, messages };
       }
       return { messages };`,
      rid,
    );

  before(async () => {
    const installerFile = join(home.root, 'lumeric-next');
    writeFileSync(installerFile, installerBytes);
    const releaseKey = makeKey(home.root, 'release');
    signatures = {
      good: releaseKey.sign(installerFile),
      foreign: makeKey(home.root, 'other').sign(installerFile),
    };
    const certificates = makeCertificates(home.root);
    releaseServer = await startReleaseServer(certificates, installerBytes);
    const base = `https://127.0.0.1:${releaseServer.port}`;
    manifest = (version, signature) => ({
      version,
      notes: 'Notes',
      pub_date: '2026-12-01T10:00:00Z',
      platforms: { 'linux-x86_64': { url: `${base}/lumeric-next`, signature } },
    });
    // The update replaces the program file, so the host runs from a copy.
    copyFileSync(hostBinary, program);
    driver = await startDriver({
      ...home.env,
      LUMERIC_TEST_UPDATER_ENDPOINT: `${base}/latest.json`,
      LUMERIC_TEST_UPDATER_PUBLIC_KEY: releaseKey.publicKey,
      LUMERIC_TEST_UPDATER_CA_FILE: certificates.ca,
      LUMERIC_TEST_INSTALLER_KIND: 'executable',
    });
    session = await openSession(driver, { binary: program });
  });

  after(async () => {
    await session?.close().catch(() => {});
    await driver?.stop();
    releaseServer?.server.close();
    home.remove();
  });

  it('offers no update when the release has the running version', async () => {
    releaseServer.release.manifest = manifest('1.88.2', signatures.good);
    assert.deepEqual(await check(), { value: null });
  });

  it('refuses a release signed with another key and installs nothing', async () => {
    const before = readFileSync(program);
    releaseServer.release.manifest = manifest('1.89.0', signatures.foreign);
    const offered = await check();
    assert.equal(offered.value.version, '1.89.0');
    const refused = await install(offered.value.rid);
    assert.match(refused.value.error, /another key/);
    assert.deepEqual(readFileSync(program), before);
  });

  it('offers a newer signed release, downloads it with progress and installs it', async () => {
    releaseServer.release.manifest = manifest('1.89.0', signatures.good);
    const update = (await check()).value;
    assert.deepEqual(
      { ...update, rid: 0 },
      {
        rid: 0,
        currentVersion: '1.88.2',
        version: '1.89.0',
        date: '2026-12-01T10:00:00Z',
        body: 'Notes',
        rawJson: releaseServer.release.manifest,
      },
    );
    const installed = await install(update.rid);
    assert.equal(installed.value.error, undefined);
    const { messages } = installed.value;
    assert.deepEqual(messages[0], {
      event: 'Started',
      data: { contentLength: installerBytes.length },
    });
    assert.deepEqual(messages.at(-1), { event: 'Finished' });
    const received = messages
      .filter((message) => message.event === 'Progress')
      .reduce((sum, message) => sum + message.data.chunkLength, 0);
    assert.equal(received, installerBytes.length);
    assert.deepEqual(readFileSync(program), installerBytes);
  });
});
