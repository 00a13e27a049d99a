// Starts a real lumeric-server for one test file: a fresh data directory, and on PostgreSQL a
// fresh database in the test cluster; or a second server process on another's database. Users
// either sign up through /auth/v1 (`signUp`) or, for suites that only need someone to act as,
// are written straight into the database with a token minted with the server's secret
// (`createUser`). The outbox is read the way a local user reads it (`lumeric-server --outbox`).
import { spawn, execFileSync } from 'node:child_process';
import { createHmac, randomBytes, randomUUID } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';

const serverBinary = process.env.LUMERIC_SERVER;
const engine = process.env.LUMERIC_TEST_ENGINE ?? 'sqlite';
const clusterUrl = process.env.LUMERIC_TEST_PG_URL;

// supabase-js refuses to start in Node 20 without a WebSocket; realtime is never used here.
class NoWebSocket {
  constructor() {
    throw new Error('realtime is not used in these tests');
  }
}

function sqlLiteral(value) {
  if (value === null || value === undefined) return 'NULL';
  return `'${String(value).replaceAll("'", "''")}'`;
}

export class TestServer {
  // `env`: settings for this server, as LUMERIC_* environment variables. `sameDatabaseAs`: a
  // running TestServer whose database (and keys) this one shares, as a second process behind a
  // load balancer would; the first one cleans up.
  static async start({ env = {}, sameDatabaseAs = null } = {}) {
    if (!serverBinary) throw new Error('LUMERIC_SERVER must name the lumeric-server binary');
    const server = new TestServer();
    await server.#start(env, sameDatabaseAs);
    return server;
  }

  #process;
  #dataDir;
  #databaseUrl;
  #pgDatabase;
  #owner = true;
  #settings = {};
  jwtSecret = randomBytes(32).toString('hex');
  publishableKey = `lmr_pk_test_${randomBytes(8).toString('hex')}`;
  url = '';

  async #start(settings, shared) {
    if (shared) {
      this.#owner = false;
      this.#dataDir = shared.#dataDir;
      this.#databaseUrl = shared.#databaseUrl;
      this.jwtSecret = shared.jwtSecret;
      this.publishableKey = shared.publishableKey;
    } else {
      this.#dataDir = mkdtempSync(join(tmpdir(), 'lumeric-protocol-'));
      if (engine === 'postgres') {
        if (!clusterUrl) throw new Error('LUMERIC_TEST_PG_URL must name the test cluster');
        this.#pgDatabase = `t_${randomBytes(6).toString('hex')}`;
        this.#psql(clusterUrl, `CREATE DATABASE ${this.#pgDatabase}`);
        this.#databaseUrl = clusterUrl.replace(/\/[^/]*$/, `/${this.#pgDatabase}`);
      }
    }
    this.#settings = settings;
    await this.#spawn('0');
  }

  // Kills the process as a crash would (no clean shutdown) and starts it again on the same data,
  // keys and port; `whileDown` runs in between.
  async restart(whileDown = async () => {}) {
    const exited = new Promise((resolve) => this.#process.on('exit', resolve));
    this.#process.kill('SIGKILL');
    await exited;
    await whileDown();
    await this.#spawn(new URL(this.url).port);
  }

  async #spawn(port) {
    this.#process = spawn(serverBinary, [...this.#storageArgs(), '--port', port], {
      env: this.#environment(this.#settings),
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    this.#process.stderr.on('data', (chunk) => {
      stderr += chunk;
      if (process.env.LUMERIC_TEST_VERBOSE) process.stderr.write(chunk);
    });
    this.url = await new Promise((resolve, reject) => {
      let stdout = '';
      const timer = setTimeout(() => reject(new Error(`server did not start: ${stderr}`)), 30000);
      this.#process.stdout.on('data', (chunk) => {
        stdout += chunk;
        const match = stdout.match(/listening on (http:\/\/\S+)/);
        if (match) {
          clearTimeout(timer);
          resolve(match[1]);
        }
      });
      this.#process.on('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`server exited with ${code}: ${stderr}`));
      });
    });
  }

  // Whether the server process is still running (it has not exited, crashed or been killed).
  get running() {
    return this.#process?.exitCode === null && this.#process?.signalCode === null;
  }

  async stop() {
    if (this.#process && this.#process.exitCode === null) {
      const exited = new Promise((resolve) => this.#process.on('exit', resolve));
      this.#process.kill('SIGTERM');
      await exited;
    }
    if (!this.#owner) return;
    if (this.#pgDatabase) this.#psql(clusterUrl, `DROP DATABASE IF EXISTS ${this.#pgDatabase}`);
    rmSync(this.#dataDir, { recursive: true, force: true });
  }

  #storageArgs() {
    const args = ['--data', this.#dataDir];
    if (this.#databaseUrl) args.push('--database', this.#databaseUrl);
    return args;
  }

  // Passwords are hashed at the cheapest cost: tests sign in often.
  #environment(settings = {}) {
    return {
      ...process.env,
      LUMERIC_JWT_SECRET: this.jwtSecret,
      LUMERIC_PUBLISHABLE_KEY: this.publishableKey,
      LUMERIC_PASSWORD_HASH_COST: 'min',
      // Every test signs up from 127.0.0.1.
      LUMERIC_SIGN_UPS_PER_ADDRESS: '1000000',
      ...settings,
    };
  }

  // The latest `count` e-mails of the outbox, oldest first, as `lumeric-server --outbox` prints
  // them: [{to, subject, text, link}] where `link` is the first address in the text.
  outbox(count = 50) {
    const printed = execFileSync(serverBinary, [...this.#storageArgs(), '--outbox', String(count)], {
      encoding: 'utf8',
      env: this.#environment(),
    });
    return printed
      .split(/^=== /m)
      .filter(Boolean)
      .map((block) => {
        const [head, subjectLine, , ...body] = block.split('\n');
        const text = body.join('\n').trim();
        return {
          to: head.split('To: ')[1],
          subject: subjectLine.replace(/^Subject: /, ''),
          text,
          link: text.match(/https?:\/\/\S+/)?.[0] ?? null,
        };
      });
  }

  // The last e-mail the outbox holds for `to`, or undefined.
  lastMailTo(to) {
    return this.outbox().filter((mail) => mail.to === to).at(-1);
  }

  #psql(url, sql) {
    return execFileSync('psql', ['-X', '-q', '-t', '-A', '-v', 'ON_ERROR_STOP=1', url, '-c', sql], {
      encoding: 'utf8',
    });
  }

  // Runs SQL directly on the server's database (setup only: accounts and rows the service makes).
  sql(statement) {
    if (engine === 'postgres') return this.#psql(this.#databaseUrl, statement);
    return execFileSync('sqlite3', ['-cmd', '.timeout 5000', join(this.#dataDir, 'lumeric.db'), statement], {
      encoding: 'utf8',
    });
  }

  // An account with its profile and onboarding rows, as sign-up makes them.
  createUser(email = `${randomUUID()}@example.test`) {
    const id = randomUUID();
    const now = new Date().toISOString().replace('Z', '+00:00');
    const t = sqlLiteral(now);
    this.sql(
      `INSERT INTO users (id, email, email_confirmed_at, created_at, updated_at) VALUES (${sqlLiteral(id)}, ${sqlLiteral(email)}, ${t}, ${t}, ${t});` +
        `INSERT INTO profiles (id, email, created_at, updated_at) VALUES (${sqlLiteral(id)}, ${sqlLiteral(email)}, ${t}, ${t});` +
        `INSERT INTO user_onboarding (id, user_id, created_at, updated_at) VALUES (${sqlLiteral(randomUUID())}, ${sqlLiteral(id)}, ${t}, ${t});`,
    );
    return { id, email, token: this.sessionToken({ sub: id, email }) };
  }

  // A token of a new session of the account `claims.sub`, as sign-in would give: the server
  // refuses tokens whose session does not exist.
  sessionToken(claims) {
    const sessionId = randomUUID();
    const t = sqlLiteral(new Date().toISOString().replace('Z', '+00:00'));
    this.sql(
      `INSERT INTO auth_sessions (id, user_id, sign_in_method, created_at, updated_at) VALUES (${sqlLiteral(sessionId)}, ${sqlLiteral(claims.sub)}, 'password', ${t}, ${t});`,
    );
    return this.mintToken({ ...claims, session_id: sessionId });
  }

  mintToken(claims, { expiresIn = 3600, secret = this.jwtSecret, alg = 'HS256' } = {}) {
    const now = Math.floor(Date.now() / 1000);
    const body = {
      aud: 'authenticated',
      role: 'authenticated',
      iat: now,
      exp: now + expiresIn,
      session_id: randomUUID(),
      aal: 'aal1',
      ...claims,
    };
    const encode = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
    const unsigned = `${encode({ alg, typ: 'JWT' })}.${encode(body)}`;
    const signature = createHmac('sha256', secret).update(unsigned).digest('base64url');
    return `${unsigned}.${signature}`;
  }

  // A client that signs in and out through /auth/v1 itself, its session in memory.
  authClient() {
    return createClient(this.url, this.publishableKey, {
      auth: { autoRefreshToken: false, persistSession: false, detectSessionInUrl: false },
      realtime: { transport: NoWebSocket },
    });
  }

  // A new account made by sign-up, and the client signed in with it.
  async signUp(email = `${randomUUID()}@example.test`, password = 'secret-password') {
    const client = this.authClient();
    const { data, error } = await client.auth.signUp({ email, password });
    if (error) throw new Error(`sign-up failed: ${JSON.stringify(error)}`);
    return { client, email, password, user: data.user, session: data.session };
  }

  // A client as the app makes it; `user` null means the anonymous role.
  client(user = null) {
    return createClient(this.url, this.publishableKey, {
      accessToken: async () => user?.token ?? null,
      realtime: { transport: NoWebSocket },
    });
  }
}

export const engineName = engine;
