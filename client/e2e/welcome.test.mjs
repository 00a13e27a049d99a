// The welcome e-mail: a new author who signs up through the screens finds it in the server's
// outbox (where mail goes without a mail server), and the flow switch it reads is served.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { signUp } from './accountSteps.mjs';
import { uniqueEmail, useLumeric } from './harness.mjs';

const app = useLumeric();

describe('welcome e-mail', () => {
  it('reaches the outbox after a sign-up through the screens', async () => {
    const page = await app.newPage();
    const flowReads = [];
    page.on('response', (response) => {
      if (response.url().includes('/rest/v1/email_flow_settings')) {
        flowReads.push(response.status());
      }
    });
    const email = uniqueEmail('welcomed');
    await signUp(page, { email, password: 'first-password-1' });

    const mail = await app.mailTo(email, /Welcome/);
    assert.match(mail.text, /Hi there,/);
    assert.deepEqual(flowReads, [200]);
  });
});
