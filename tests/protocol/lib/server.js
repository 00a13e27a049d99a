// Starts a real lumeric-server for one test file: a fresh data directory, and on PostgreSQL a
// fresh database in the test cluster. Accounts do not exist yet as an API, so test users are
// written straight into the database and their access tokens minted with the server's secret.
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
  // `env`: settings for this server, as LUMERIC_* environment variables.
  static async start({ env = {} } = {}) {
    if (!serverBinary) throw new Error('LUMERIC_SERVER must name the lumeric-server binary');
    const server = new TestServer();
    await server.#start(env);
    return server;
  }

  #process;
  #dataDir;
  #databaseUrl;
  #pgDatabase;
  jwtSecret = randomBytes(32).toString('hex');
  publishableKey = `lmr_pk_test_${randomBytes(8).toString('hex')}`;
  url = '';

  async #start(settings) {
    this.#dataDir = mkdtempSync(join(tmpdir(), 'lumeric-protocol-'));
    const args = ['--data', this.#dataDir, '--port', '0'];
    if (engine === 'postgres') {
      if (!clusterUrl) throw new Error('LUMERIC_TEST_PG_URL must name the test cluster');
      this.#pgDatabase = `t_${randomBytes(6).toString('hex')}`;
      this.#psql(clusterUrl, `CREATE DATABASE ${this.#pgDatabase}`);
      this.#databaseUrl = clusterUrl.replace(/\/[^/]*$/, `/${this.#pgDatabase}`);
      args.push('--database', this.#databaseUrl);
    }
    this.#process = spawn(serverBinary, args, {
      env: {
        ...process.env,
        LUMERIC_JWT_SECRET: this.jwtSecret,
        LUMERIC_PUBLISHABLE_KEY: this.publishableKey,
        ...settings,
      },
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

  async stop() {
    if (this.#process && this.#process.exitCode === null) {
      const exited = new Promise((resolve) => this.#process.on('exit', resolve));
      this.#process.kill('SIGTERM');
      await exited;
    }
    if (this.#pgDatabase) this.#psql(clusterUrl, `DROP DATABASE IF EXISTS ${this.#pgDatabase}`);
    rmSync(this.#dataDir, { recursive: true, force: true });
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
    return { id, email, token: this.mintToken({ sub: id, email }) };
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

  // A client as the app makes it; `user` null means the anonymous role.
  client(user = null) {
    return createClient(this.url, this.publishableKey, {
      accessToken: async () => user?.token ?? null,
      realtime: { transport: NoWebSocket },
    });
  }
}

export const engineName = engine;
