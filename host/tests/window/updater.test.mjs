// The updater of the real host against a local HTTPS release server whose certificate comes from
// a test CA, with releases signed by Debian's minisign. Run inside `xvfb-run -a`.
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  hostBinary,
  makeUserHome,
  openSession,
  startDriver,
  startSignedReleases,
} from './harness.mjs';

describe('updater', () => {
  const home = makeUserHome();
  const installerBytes = Buffer.from('#!/bin/sh\necho the next Lumeric\n');
  const program = join(home.root, 'lumeric');
  let releases;
  let driver;
  let session;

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
    releases = await startSignedReleases(home, installerBytes);
    // The update replaces the program file, so the host runs from a copy.
    copyFileSync(hostBinary, program);
    driver = await startDriver({ ...home.env, ...releases.env });
    session = await openSession(driver, { binary: program });
  });

  after(async () => {
    await session?.close().catch(() => {});
    await driver?.stop();
    releases?.close();
    home.remove();
  });

  it('offers no update when the release has the running version', async () => {
    releases.publish('1.88.2', releases.signatures.good);
    assert.deepEqual(await check(), { value: null });
  });

  it('refuses a release signed with another key and installs nothing', async () => {
    const before = readFileSync(program);
    releases.publish('1.89.0', releases.signatures.foreign);
    const offered = await check();
    assert.equal(offered.value.version, '1.89.0');
    const refused = await install(offered.value.rid);
    assert.match(refused.value.error, /another key/);
    assert.deepEqual(readFileSync(program), before);
  });

  it('offers a newer signed release, downloads it with progress and installs it', async () => {
    const manifest = releases.publish('1.89.0', releases.signatures.good);
    const update = (await check()).value;
    assert.deepEqual(
      { ...update, rid: 0 },
      {
        rid: 0,
        currentVersion: '1.88.2',
        version: '1.89.0',
        date: '2026-12-01T10:00:00Z',
        body: 'Notes',
        rawJson: manifest,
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
