// Two browser builds side by side in one run, on the same machine and profiles:
//   node bench/web/web-compare.mjs BEFORE_DIR AFTER_DIR
// For each: the first drawn frame on a cold visit and on a warm one (the offline cache),
// phone (390x844 at 3x, touch) and tablet (820x1180 at 2x); the bytes fetched before the
// first frame; the next animation frame after the first (when the browser has put it on
// screen), cold; and the CPU of all the browser's processes over QV_BENCH_IDLE_SECONDS (10)
// on the menu, in a game waiting for the player with music off and on, and paused, after
// QV_BENCH_SETTLE_SECONDS (3) of settling. The
// runs of the two builds alternate, so a change in the machine's load hits both alike.
// Prints one JSON line per figure and a table.
import fs from 'node:fs';

import { launch, openGame, serve } from '../../tests/web/harness.mjs';

const [beforeDir, afterDir] = process.argv.slice(2);
if (!beforeDir || !afterDir) throw new Error('usage: web-compare.mjs BEFORE_DIR AFTER_DIR');
const RUNS = Number(process.env.QV_BENCH_RUNS || 5);
const IDLE_SECONDS = Number(process.env.QV_BENCH_IDLE_SECONDS || 10);
// How long a case settles before its CPU is measured (the pictures and sounds made after
// the first frame take a few seconds on a loaded machine).
const SETTLE_SECONDS = Number(process.env.QV_BENCH_SETTLE_SECONDS || 3);
const PROFILES = {
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  tablet: { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// CPU seconds of the tree under rootPid; with `only`, of the processes whose command line
// holds it (the renderer: "--type=renderer").
function treeCpuSeconds(rootPid, only = '') {
  const ticks = 100;
  const children = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8'); } catch { continue; }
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
    let counted = true;
    if (only) {
      try { counted = fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8').includes(only); } catch { counted = false; }
    }
    if (counted) total += cpu.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

function browserPids() {
  const pids = [];
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      const command = fs.readFileSync('/proc/' + name + '/cmdline', 'utf8');
      if (parent === process.pid && command.includes('chromium')) pids.push(Number(name));
    } catch { /* gone */ }
  }
  return pids;
}

const builds = { before: await serve(beforeDir), after: await serve(afterDir) };
const results = { before: {}, after: {} };
const note = (which, key, value) => {
  results[which][key] = value;
  console.log(JSON.stringify({ build: which, figure: key, value }));
};
try {
  // QV_BENCH_ONLY_IDLE=1 skips the first-frame runs.
  for (const [profileName, profile] of process.env.QV_BENCH_ONLY_IDLE ? [] : Object.entries(PROFILES)) {
    const cold = { before: [], after: [] };
    const warm = { before: [], after: [] };
    const shown = { before: [], after: [] };
    for (let i = 0; i < RUNS; ++i) {
      for (const which of ['before', 'after']) {
        const browser = await launch();
        const context = await browser.newContext(profile);
        // The first frame on screen: the page's timestamp is taken as the program hands its
        // first frame over, and the browser still composites it (on SwiftShader, reading the
        // canvas back); the next animation frame begins once that is done.
        await context.addInitScript(() => {
          const tick = (time) => {
            const first = window.quorvel && window.quorvel.firstFrameMs;
            if (first > 0 && time > first) window.quorvelShownMs = performance.now();
            else requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        });
        const page = await openGame(context, builds[which].url);
        cold[which].push(await page.evaluate(() => window.quorvel.firstFrameMs));
        await page.waitForFunction(() => window.quorvelShownMs > 0);
        shown[which].push(await page.evaluate(() => window.quorvelShownMs));
        if (i === 0 && profileName === 'phone') {
          note(which, 'bytes before the first frame', await page.evaluate(() => {
            const first = window.quorvel.firstFrameMs;
            return [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')]
              .filter((e) => e.responseEnd <= first).reduce((sum, e) => sum + e.transferSize, 0);
          }));
        }
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload();
        await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
        warm[which].push(await page.evaluate(() => window.quorvel.firstFrameMs));
        await browser.close();
      }
    }
    for (const which of ['before', 'after']) {
      note(which, profileName + ' first frame cold, median ms', Math.round(median(cold[which])));
      note(which, profileName + ' first frame warm, median ms', Math.round(median(warm[which])));
      note(which, profileName + ' first frame on screen cold, median ms', Math.round(median(shown[which])));
    }
  }

  // QV_BENCH_ONLY_FIRST_FRAME=1 skips the CPU cases.
  const cases = process.env.QV_BENCH_ONLY_FIRST_FRAME ? [] : [
    ['menu', async () => {}],
    ['waiting game, music off', async (page) => {
      await page.evaluate(() => { localStorage.setItem('quorvel.MUSIC', 'i:0'); });
      await page.reload();
      await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
      await page.mouse.click(2, 2);
      await page.evaluate(() => window.quorvel.run('play'));
    }],
    ['waiting game, music on', async (page) => {
      await page.mouse.click(2, 2);
      await page.evaluate(() => window.quorvel.run('play'));
    }],
    ['paused', async (page) => {
      await page.mouse.click(2, 2);
      await page.evaluate(() => window.quorvel.run('play'));
      await page.waitForFunction(() => window.quorvel.state().holder.length > 0);
      await page.evaluate(() => window.quorvel.run('click HandlePauseButton'));
    }],
  ];
  for (const [name, prepare] of cases) {
    for (const which of ['before', 'after']) {
      const browser = await launch(['--autoplay-policy=no-user-gesture-required']);
      const context = await browser.newContext(PROFILES.phone);
      const page = await openGame(context, builds[which].url);
      // A returning player: the first game's hint, which moves until the first drop, is done.
      await page.evaluate(() => { localStorage.setItem('quorvel.FirstGameHintDone', 'i:1'); });
      await page.reload();
      await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
      await prepare(page);
      await page.waitForTimeout(SETTLE_SECONDS * 1000);
      const [pid] = browserPids();
      const start = treeCpuSeconds(pid);
      const startRenderer = treeCpuSeconds(pid, '--type=renderer');
      const frames = (await page.evaluate(() => window.quorvel.state())).frame;
      await page.waitForTimeout(IDLE_SECONDS * 1000);
      const used = treeCpuSeconds(pid) - start;
      const usedRenderer = treeCpuSeconds(pid, '--type=renderer') - startRenderer;
      const ran = (await page.evaluate(() => window.quorvel.state())).frame - frames;
      note(which, 'renderer cpu % of a core, ' + name, Math.round(1000 * usedRenderer / IDLE_SECONDS) / 10);
      note(which, 'all processes cpu % of a core, ' + name, Math.round(1000 * used / IDLE_SECONDS) / 10);
      note(which, 'frames a second, ' + name, Math.round(10 * ran / IDLE_SECONDS) / 10);
      await browser.close();
    }
  }
} finally {
  builds.before.stop();
  builds.after.stop();
}
for (const key of Object.keys(results.before)) {
  console.log(key.padEnd(56) + String(results.before[key]).padStart(10) + String(results.after[key]).padStart(10));
}
