// Cold start of the desktop host: from exec until the page reports that it has painted the
// client's first screen, and the memory of the host and its web processes at that moment; against
// a bare WebKitGTK window showing a static page from a custom scheme, started as often in the
// same run (the two take turns, so that a busy machine slows both alike). Also the CPU time all
// processes used until then, which a busy machine stretches less than the time on the clock.
// Usage (inside an X display, e.g. `xvfb-run -a`): node cold_start.mjs <test host> <bare window> [runs]
// The first start of a new user (data folders and database made) is reported apart.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [hostBinary, bareBinary, runsText = '7'] = process.argv.slice(2);
if (!hostBinary || !bareBinary) {
  console.error('usage: node cold_start.mjs <lumeric-test-host> <bare window> [runs]');
  process.exit(2);
}

const home = mkdtempSync(join(tmpdir(), 'lumeric-bench-'));
const env = {
  ...process.env,
  XDG_DATA_HOME: join(home, 'data'),
  XDG_CACHE_HOME: join(home, 'cache'),
  XDG_CONFIG_HOME: join(home, 'config'),
  LUMERIC_TEST_READY_PROBE: '1',
};

/** Kilobytes of a /proc status or smaps_rollup field, 0 when the process is gone. */
function field(pid, file, name) {
  try {
    const line = readFileSync(`/proc/${pid}/${file}`, 'utf8')
      .split('\n')
      .find((l) => l.startsWith(`${name}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}

const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

/** The process and all its descendants, with their names and the CPU time they used. */
function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), {
        ppid: Number(fields[1]),
        name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
        cpuMs: ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond,
      });
    } catch {
      // gone meanwhile
    }
  }
  const own = parents.get(root);
  const tree = [{ pid: root, name: own?.name ?? 'host', cpuMs: own?.cpuMs ?? 0 }];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, info] of parents)
      if (info.ppid === tree[i].pid) tree.push({ pid, name: info.name, cpuMs: info.cpuMs });
  }
  return tree;
}

function startOnce(binary) {
  return new Promise((done, fail) => {
    const started = process.hrtime.bigint();
    const host = spawn(binary, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    const limit = setTimeout(() => fail(new Error('no ready report within 30 s')), 30000);
    host.on('error', fail);
    host.stdout.on('data', (chunk) => {
      if (!chunk.toString().includes('ready')) return;
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      const memory = processTree(host.pid).map(({ pid, name, cpuMs }) => ({
        name,
        cpuMs,
        rssKb: field(pid, 'status', 'VmRSS'),
        pssKb: field(pid, 'smaps_rollup', 'Pss'),
      }));
      clearTimeout(limit);
      host.kill();
      const cpuMs = memory.reduce((sum, process) => sum + process.cpuMs, 0);
      host.once('exit', () => done({ ms, cpuMs, memory }));
    });
  });
}

const mb = (kb) => (kb / 1024).toFixed(0);
const median = (runs, key = 'ms') => {
  const times = runs.map((run) => run[key]).sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], min: times[0], max: times.at(-1) };
};
const first = await startOnce(hostBinary);
const hostRuns = [];
const bareRuns = [];
for (let i = 0; i < Number(runsText); i++) {
  bareRuns.push(await startOnce(bareBinary));
  hostRuns.push(await startOnce(hostBinary));
}
rmSync(home, { recursive: true, force: true });

const host = median(hostRuns);
const bare = median(bareRuns);
const line = (name, figures) =>
  `  ${name.padEnd(26)} median ${figures.median.toFixed(0).padStart(5)} ms, ` +
  `min ${figures.min.toFixed(0).padStart(5)} ms, max ${figures.max.toFixed(0).padStart(5)} ms`;
console.log(`first start of a new user: ${first.ms.toFixed(0)} ms`);
console.log(`cold start to first painted screen, ${hostRuns.length} runs each:`);
console.log(line('host', host));
console.log(line('bare WebKitGTK window', bare));
console.log(
  `  host / bare window: ${(host.median / bare.median).toFixed(2)}, ` +
    `the host's own share: ${(host.median - bare.median).toFixed(0)} ms (goal: host at 1000 ms)`,
);
// CPU time used by all processes until the first paint: what a busy machine stretches.
const hostCpu = median(hostRuns, 'cpuMs');
const bareCpu = median(bareRuns, 'cpuMs');
console.log('CPU time of all processes until the first painted screen:');
console.log(line('host', hostCpu));
console.log(line('bare WebKitGTK window', bareCpu));
console.log(`  host / bare window: ${(hostCpu.median / bareCpu.median).toFixed(2)}`);
const report = (title, memory) => {
  console.log(title);
  for (const process of memory) {
    console.log(
      `  ${process.name.padEnd(20)} RSS ${mb(process.rssKb).padStart(4)} MB  PSS ${mb(process.pssKb).padStart(4)} MB  CPU ${process.cpuMs.toFixed(0).padStart(5)} ms`,
    );
  }
  const total = (key) => memory.reduce((sum, process) => sum + process[key], 0);
  console.log(
    `  ${'total'.padEnd(20)} RSS ${mb(total('rssKb')).padStart(4)} MB  PSS ${mb(total('pssKb')).padStart(4)} MB`,
  );
};
report('memory and CPU time at the first painted screen, host:', hostRuns.at(-1).memory);
report('bare window:', bareRuns.at(-1).memory);
