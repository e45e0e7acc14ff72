// The browser build's figures, measured in Debian's Chromium on localhost:
//   1. navigation to the first drawn frame, median of 10 first visits (and of 10 returns,
//      served by the offline cache)
//   2. bytes transferred on a first visit (the server gzips), and each file's gzip size
//   3. CPU of all the browser's processes while the menu stands idle for 20 s: drawing
//      only on change (with the idle loop slowed, as shipped, and at the display's rate)
//      and drawing every frame
// Run by tools/bench-web.sh; prints one JSON line per figure and a summary. Headless
// Chromium draws WebGL on SwiftShader (the CPU), so the drawing figures are a software
// renderer's; on a GPU they are lower.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { buildDir, launch, openGame, serve } from '../../tests/web/harness.mjs';

const RUNS = Number(process.env.QV_BENCH_RUNS || 10);
const IDLE_SECONDS = Number(process.env.QV_BENCH_IDLE_SECONDS || 20);
const VIEW = { viewport: { width: 540, height: 960 } };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// CPU seconds (user + system) of a process and everything it started, from /proc.
function treeCpuSeconds(rootPid) {
  const ticks = Number(process.env.CLK_TCK || 100);
  const children = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
    } catch {
      continue;
    }
    // The command name may hold spaces and parentheses; fields follow the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
    cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticks);
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += cpu.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

// The browser playwright started: our own child whose command line is Chromium's.
function browserPid() {
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const command = fs.readFileSync('/proc/' + name + '/cmdline', 'utf8');
      if (parent === process.pid && command.includes('chromium')) return Number(name);
    } catch {
      // Gone in between.
    }
  }
  throw new Error('no browser process found');
}

const server = await serve();
const results = {};
try {
  // 1. First frame: a fresh browser profile each time, so nothing is cached.
  const browser = await launch();
  const firstVisits = [];
  const returns = [];
  let transfer = null;
  for (let i = 0; i < RUNS; ++i) {
    const context = await browser.newContext(VIEW);
    const page = await openGame(context, server.url);
    firstVisits.push(await page.evaluate(() => window.quorvel.firstFrameMs));
    if (i === 0) {
      // 2. What the first visit fetched, as the page itself saw it.
      transfer = await page.evaluate(() => {
        const entries = [performance.getEntriesByType('navigation')[0],
                         ...performance.getEntriesByType('resource')];
        return entries.map((e) => ({ name: new URL(e.name).pathname, bytes: e.transferSize,
                                     body: e.decodedBodySize }));
      });
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
    returns.push(await page.evaluate(() => window.quorvel.firstFrameMs));
    await context.close();
  }
  // Where the program's own start-up time goes, from its debug log.
  const logged = await browser.newContext(VIEW);
  const logPage = await openGame(logged, server.url, '?log');
  const startup = logPage.lines.filter((line) => line.startsWith('web: '));
  await logged.close();
  await browser.close();
  results.firstFrame = { medianMs: median(firstVisits), firstVisitsMs: firstVisits,
                         returnMedianMs: median(returns), returnsMs: returns, startup };
  console.log(JSON.stringify({ figure: 'first frame', ...results.firstFrame }));

  const gzip = {};
  for (const name of ['index.html', 'quorvel.js', 'quorvel.wasm']) {
    const file = path.join(buildDir, name);
    gzip[name] = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  results.transfer = {
    totalBytes: transfer.reduce((sum, entry) => sum + entry.bytes, 0), files: transfer,
    gzipBytes: gzip, gzipTotal: Object.values(gzip).reduce((a, b) => a + b, 0),
  };
  console.log(JSON.stringify({ figure: 'first visit bytes', ...results.transfer }));

  // 3. Idle on the menu: one browser per mode, measured after start-up has settled.
  results.idle = {};
  const modes = [['draw on change, idle loop slowed', ''],
                 ['draw on change, loop at the display rate', '?full-rate'],
                 ['draw every frame', '?draw-every-frame']];
  for (const [mode, query] of modes) {
    const idleBrowser = await launch();
    const context = await idleBrowser.newContext(VIEW);
    const page = await openGame(context, server.url, query);
    await page.waitForTimeout(2000);
    const pid = browserPid();
    const before = treeCpuSeconds(pid);
    const framesBefore = (await page.evaluate(() => window.quorvel.state())).frame;
    await page.waitForTimeout(IDLE_SECONDS * 1000);
    const used = treeCpuSeconds(pid) - before;
    const frames = (await page.evaluate(() => window.quorvel.state())).frame - framesBefore;
    await context.close();
    results.idle[mode] = { cpuPercentOfOneCore: Math.round(1000 * used / IDLE_SECONDS) / 10,
                           framesPerSecond: Math.round(10 * frames / IDLE_SECONDS) / 10 };
    console.log(JSON.stringify({ figure: 'idle cpu', mode, ...results.idle[mode] }));
    await idleBrowser.close();
  }
} finally {
  server.stop();
}
console.log('first frame: median ' + results.firstFrame.medianMs.toFixed(0) + ' ms (returning: ' +
            results.firstFrame.returnMedianMs.toFixed(0) + ' ms); first visit: ' +
            (results.transfer.totalBytes / 1024).toFixed(0) + ' KiB transferred (gzip of html+js+wasm: ' +
            (results.transfer.gzipTotal / 1024).toFixed(0) + ' KiB); idle: ' +
            Object.entries(results.idle).map(([m, r]) => m + ' ' + r.cpuPercentOfOneCore + ' %').join(', '));
