// The browser build in Debian's Chromium: it loads, plays by touch and mouse, keeps its
// settings in localStorage, survives junk there, starts sound on the first press, and
// works offline after one visit, and sends a finished game to a score service. Run by
// tools/test.sh after tools/web.sh.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { buildDir, launch, openGame, repo, run, serve, startGame, state } from './harness.mjs';
import { decodePng } from './png.mjs';

const PHONE = { viewport: { width: 390, height: 780 }, deviceScaleFactor: 2, hasTouch: true,
                isMobile: true };
const DESKTOP = { viewport: { width: 540, height: 960 } };
const shotPath = process.env.QV_WEB_SCREENSHOT || path.join(path.dirname(buildDir), 'web-test', 'page.png');
// The ring colours of the game's colour table (the first three).
const RING_COLOURS = [[0xE6, 0x9F, 0x00], [0x56, 0xB4, 0xE9], [0x00, 0x9E, 0x73]];

let server;
let browser;
before(async () => {
  server = await serve();
  // Sound may start without a gesture here; the audio test opens its own browser without it.
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// Real page frames (requestAnimationFrame), not the runner's fixed steps.
async function pageFrames(page, count) {
  await page.evaluate((n) => new Promise((done) => {
    const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

test('the page loads without a console error and draws its first frame', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url);
  const s = await state(page);
  assert.equal(s.state, 'Prepare');
  assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
  assert.equal(await page.title(), 'Quorvel');
  assert.deepEqual(page.errors, []);
  // The hook runs the runner's command lines: a state line comes back as its JSON text,
  // a line that is not a command is an error and plays nothing.
  assert.equal(JSON.parse(await run(page, 'state')).state, 'Prepare');
  await assert.rejects(run(page, 'fly 3'), /fly/);
  assert.equal((await state(page)).state, 'Prepare');
  await context.close();
});

test('a touch drag from the holder onto a free slot drops the set there', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openGame(context, server.url);
  await startGame(page);
  const before = await state(page);
  const slot = 4;
  assert.deepEqual(before.slots[slot], []);
  const from = await page.evaluate(([x, y]) => window.quorvel.toPage(x, y), before.home);
  const to = await page.evaluate(([x, y]) => window.quorvel.toPage(x, y), before.positions[slot]);
  const cdp = await context.newCDPSession(page);
  const touch = async (type, point) => {
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1 }] });
    await pageFrames(page, 2);
  };
  await touch('touchStart', from);
  for (let i = 1; i <= 5; ++i) {
    await touch('touchMove', { x: from.x + (to.x - from.x) * i / 5, y: from.y + (to.y - from.y) * i / 5 });
  }
  await touch('touchEnd', to);
  await page.waitForFunction((i) => window.quorvel.state().slots[i].length > 0, slot, { timeout: 5000 });
  const placed = (await state(page)).slots[slot].map((ring) => ring.size).sort();
  assert.deepEqual(placed, before.holder.map((ring) => ring.size).sort());
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a mouse drag drops the set as on the desktop', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url);
  await startGame(page);
  const before = await state(page);
  const slot = 0;
  const from = await page.evaluate(([x, y]) => window.quorvel.toPage(x, y), before.home);
  const to = await page.evaluate(([x, y]) => window.quorvel.toPage(x, y), before.positions[slot]);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await pageFrames(page, 2);
  await page.mouse.move(to.x, to.y, { steps: 6 });
  await pageFrames(page, 2);
  await page.mouse.up();
  await page.waitForFunction((i) => window.quorvel.state().slots[i].length > 0, slot, { timeout: 5000 });
  assert.equal((await state(page)).slots[slot].length, before.holder.length);
  await context.close();
});

test('a scripted clear scores by the rules, and best score and coins survive a reload', async () => {
  const context = await browser.newContext(DESKTOP);
  // No fill: an interstitial by chance after the drop would hold the clear until closed.
  const page = await openGame(context, server.url, '?ads=off');
  await startGame(page);
  const coinsBefore = (await state(page)).coins;
  // Middle row (slots 5 4 3) all hold colour 0 and slot 4 fills up with it: the drop
  // matches a line and a full slot, a combo of 2, and clears five rings (10 points, and
  // one coin for every five rings started).
  await run(page, 'setup slot 5 BIG 0');
  await run(page, 'setup slot 3 BIG 0');
  await run(page, 'setup slot 4 BIG 0 NORMAL 0');
  await run(page, 'setup holder SMALL 0');
  await run(page, 'drop 4');
  await run(page, 'wait 120');
  const cleared = await state(page);
  assert.equal(cleared.combo, 2);
  assert.equal(cleared.score, 10);
  assert.equal(cleared.highScore, 10);
  assert.equal(cleared.coins, coinsBefore + 1);
  for (const i of [3, 4, 5]) assert.deepEqual(cleared.slots[i], []);

  await page.reload();
  await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
  const reloaded = await state(page);
  assert.equal(reloaded.highScore, 10);
  assert.equal(reloaded.coins, cleared.coins);
  assert.equal(reloaded.score, 0);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('junk in localStorage gives one error line, is kept aside, and the game still plays', async () => {
  const context = await browser.newContext(DESKTOP);
  const first = await openGame(context, server.url);
  const junk = { 'quorvel.HIGHSCORE': 'banana', 'quorvel.TAVRO_COINS': 'i:12abc',
                 'quorvel.MutePreference': 's:%Z1', 'quorvel.MusicPreference': 'i:1' };
  await first.evaluate((items) => {
    localStorage.setItem('another.app', 'untouched');
    for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
  }, junk);
  await first.close();

  const page = await openGame(context, server.url);
  const errors = page.errors.filter((line) => line.includes('kept aside'));
  assert.equal(errors.length, 1, page.errors.join('\n'));
  assert.deepEqual(page.errors, errors);
  const s = await state(page);
  assert.equal(s.highScore, 0);
  assert.equal(s.coins, 3);
  const stored = await page.evaluate(() => Object.fromEntries(
    Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i))
      .map((k) => [k, localStorage.getItem(k)])));
  // Every junk text is kept, under a name the next start does not read again.
  for (const [key, text] of Object.entries(junk)) {
    if (key === 'quorvel.MusicPreference') continue;
    const aside = Object.keys(stored).filter((k) => k.startsWith('quorvel-damaged-') &&
                                                    k.endsWith('.' + key.slice('quorvel.'.length)));
    assert.equal(aside.length, 1, key);
    assert.equal(stored[aside[0]], text);
  }
  assert.equal(stored['quorvel.MusicPreference'], 'i:1');
  assert.equal(stored['another.app'], 'untouched');

  await startGame(page);
  await run(page, 'drop 8');
  await run(page, 'wait 30');
  assert.ok((await state(page)).slots[8].length > 0);
  await context.close();
});

// Both ways a tab finds another one: the browser's Web Locks, and where a browser has
// none, the BroadcastChannel handshake.
for (const how of ['locks', 'channel']) {
  test(`a second tab (${how}) says so, plays from memory and never writes over the first's coins`, async () => {
    const context = await browser.newContext(DESKTOP);
    if (how === 'channel') await context.addInitScript(() => { delete Navigator.prototype.locks; });
    const stored = (page) => page.evaluate(() => Object.fromEntries(
      Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i))
        .map((k) => [k, localStorage.getItem(k)])));
    // Only the tab in front gets animation frames here, so each tab comes forward to play.
    const spend = async (page, count) => {
      await page.bringToFront();
      for (let i = 0; i < count; ++i) {
        await run(page, 'click HandleChangeRingButton');
        await run(page, 'wait 40');
      }
    };
    const first = await openGame(context, server.url);
    const second = await openGame(context, server.url);
    assert.equal(await first.evaluate(() => window.quorvelTab.how), how);
    assert.equal((await state(first)).storeMode, 'saved');
    assert.equal((await state(second)).storeMode, 'another tab');
    assert.equal(await first.evaluate(() => document.getElementById('elsewhere').hidden), true);
    assert.equal(await second.evaluate(() => document.getElementById('elsewhere').hidden), false);
    assert.deepEqual(first.errors, []);
    assert.equal(second.lines.filter((line) => /another tab/.test(line)).length, 1,
                 second.lines.join('\n'));

    // Both start with three coins; the first spends one, then the second spends two and
    // scores a clearing (best score, coins, a record of the game).
    await first.bringToFront();
    await startGame(first);
    await spend(first, 1);
    assert.equal((await state(first)).coins, 2);
    const afterFirst = await stored(first);
    assert.equal(afterFirst['quorvel.TAVRO_COINS'], 'i:2');
    await second.bringToFront();
    await startGame(second);
    await spend(second, 2);
    await run(second, 'setup slot 4 BIG 0 NORMAL 0');
    await run(second, 'setup holder SMALL 0');
    await run(second, 'drop 4');
    await run(second, 'wait 120');
    const played = await state(second);
    assert.ok(played.coins >= 1);
    assert.equal(played.highScore, 3);
    assert.deepEqual(await stored(second), afterFirst);

    // A reload of the second finds the first's coins, and is still the second.
    await second.reload();
    await second.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
    assert.equal((await state(second)).coins, 2);
    assert.equal((await state(second)).highScore, 0);
    assert.equal((await state(second)).storeMode, 'another tab');
    // A reload of the first keeps its claim (its old page lets go as the new one asks).
    await first.bringToFront();
    await first.reload();
    await first.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
    assert.equal((await state(first)).storeMode, 'saved');
    assert.equal((await state(first)).coins, 2);
    // Once the first has closed, the second plays on from memory; a reload makes it the
    // tab that saves.
    await first.close();
    await second.bringToFront();
    await startGame(second);
    await spend(second, 1);
    assert.equal((await state(second)).coins, 1);
    assert.equal((await stored(second))['quorvel.TAVRO_COINS'], 'i:2');
    await second.reload();
    await second.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
    assert.equal((await state(second)).storeMode, 'saved');
    assert.equal(await second.evaluate(() => document.getElementById('elsewhere').hidden), true);
    await context.close();
  });
}

// Text from outside the page's program reaches the console only quoted: each way in (the
// query string's names and values, localStorage's names and values) with terminal escapes
// and with far more text than any message should carry.
test('hostile text in the query string and in localStorage reaches the console only quoted', async () => {
  const escapes = '\x1b]0;pwned\x07\x1b[2J\r';
  const long = escapes + 'q'.repeat(100000);
  const fault = (line) => {
    if (line.length > 1000) return 'a line of ' + line.length + ' characters';
    // Tabs may stand; nothing else below a space, and no DEL or C1 control.
    return /[\x00-\x08\x0a-\x1f\x7f-\x9f]/.test(line) ? 'a raw control character in ' + JSON.stringify(line.slice(0, 80)) : null;
  };
  const queries = ['?' + encodeURIComponent(escapes) + '=1', '?' + encodeURIComponent(long),
                   ...['seed', 'scores', 'now', 'size', 'frames', 'ads'].map(
                     (key) => '?' + key + '=' + encodeURIComponent(long))];
  const context = await browser.newContext(DESKTOP);
  for (const query of queries) {
    const page = await openGame(context, server.url, query);
    const lines = [...page.lines, ...page.errors];
    assert.ok(page.errors.length > 0, 'nothing said about ' + query.slice(0, 12));
    for (const line of lines) assert.equal(fault(line), null, query.slice(0, 12));
    await page.close();
  }
  const setup = await openGame(context, server.url);
  await setup.evaluate(([e, l]) => {
    localStorage.setItem('quorvel.' + e, 'junk');
    localStorage.setItem('quorvel.' + l, 'junk');
    localStorage.setItem('quorvel.SOUND', 's:' + l);
    localStorage.setItem('quorvel.TAVRO_COINS', l);
    localStorage.setItem('quorvel-records.row.' + e, 's:' + l);
  }, [escapes, long]);
  await setup.close();
  const page = await openGame(context, server.url);
  assert.ok(page.errors.length >= 2, page.errors.join('\n'));
  for (const line of [...page.lines, ...page.errors]) assert.equal(fault(line), null, 'localStorage');
  // The page's own quoting is the program's: the same bytes give the same quote.
  const table = [['plain', "'plain'"], ['a\\b', "'a\\x5cb'"], [escapes, "'\\x1b]0;pwned\\x07\\x1b[2J\\x0d'"],
                 ['é', "'\\xc3\\xa9'"], ['q'.repeat(41), "'" + 'q'.repeat(40) + "...'"], ['', "''"]];
  for (const [text, quoted] of table) {
    assert.equal(await page.evaluate((t) => window.quorvelQuote(t), text), quoted);
  }
  await context.close();
});

test('the picture shows the game in its colours (screenshot saved)', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url, '?seed=7');
  await startGame(page);
  await run(page, 'setup slot 0 BIG 2 SMALL 1');
  await run(page, 'setup slot 2 BIG 1');
  await run(page, 'setup slot 8 BIG 0');
  await run(page, 'wait 30');
  await pageFrames(page, 3);
  fs.mkdirSync(path.dirname(shotPath), { recursive: true });
  const shot = await page.screenshot({ path: shotPath });
  const { width, height, pixels } = decodePng(shot);
  assert.equal(width, 540);
  assert.equal(height, 960);
  const seen = new Set();
  let sum = 0, squares = 0;
  for (let i = 0; i < pixels.length; ++i) {
    sum += pixels[i];
    squares += pixels[i] * pixels[i];
  }
  for (let i = 0; i < pixels.length; i += 3) {
    seen.add((pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | pixels[i + 2] >> 4);
  }
  const n = pixels.length;
  assert.ok(Math.sqrt(squares / n - (sum / n) ** 2) > 12, 'not a flat picture');
  assert.ok(seen.size > 60, 'only ' + seen.size + ' colours');
  for (const colour of RING_COLOURS) {
    let near = 0;
    for (let i = 0; i < pixels.length; i += 3) {
      const d = Math.hypot(pixels[i] - colour[0], pixels[i + 1] - colour[1], pixels[i + 2] - colour[2]);
      if (d < 30) ++near;
    }
    assert.ok(near > 200, 'ring colour ' + colour + ' covers ' + near + ' pixels');
  }
  await context.close();
});

test('the canvas is sharp on a HiDPI phone and letterboxed on a wide screen', async () => {
  const phone = await browser.newContext(PHONE);
  const page = await openGame(phone, server.url);
  const p = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cw: r.width, ch: r.height };
  });
  // A phone's portrait screen is filled, at two device pixels per CSS pixel.
  assert.equal(p.cw, 390);
  assert.equal(p.ch, 780);
  assert.equal(p.w, 780);
  assert.equal(p.h, 1560);
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.waitForFunction(() => document.getElementById('canvas').height === 1440);
  const wide = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, width: r.width };
  });
  assert.equal(wide.width, 405);
  assert.equal(wide.left, (1280 - 405) / 2);
  await phone.close();
});

test('a hidden page pauses the game and its frames, and waits for Continue when shown', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url);
  await startGame(page);
  assert.equal((await state(page)).paused, false);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = (await state(page)).frame;
  assert.equal((await state(page)).paused, true);
  await page.waitForTimeout(300);
  assert.equal((await state(page)).frame, hiddenAt);
  await setHidden(false);
  await page.waitForFunction((f) => window.quorvel.state().frame > f + 5, hiddenAt);
  assert.equal((await state(page)).paused, true);
  await context.close();
});

test('Escape is the back key: it answers an alert with its second button; the first opens a tab', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url);
  const popups = [];
  context.on('page', (p) => popups.push(p));
  await run(page, 'click ShowVantileConfirmation');
  const asked = (await state(page)).alert;
  assert.ok(asked && asked.buttons.length === 2, JSON.stringify(asked));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.quorvel.state().alert === null, null, { timeout: 5000 });
  // The second button is "no": nothing opens.
  await pageFrames(page, 3);
  assert.equal(popups.length, 0);
  // The first opens the store's page in a tab of its own, which cannot reach back; the
  // store itself is stood in for, so nothing leaves the machine.
  await context.route(/^https:/, (route) => route.fulfill({ contentType: 'text/html', body: 'store' }));
  await run(page, 'click ShowVantileConfirmation');
  const opened = context.waitForEvent('page', { timeout: 5000 });
  await run(page, 'answer 0');
  const tab = await opened;
  await tab.waitForURL(/^https:\/\/.*id=/, { timeout: 5000 });
  assert.equal(await tab.evaluate(() => window.opener), null);
  await context.close();
});

test('the back gesture mid-game stays on the page', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url);
  const url = page.url();
  await page.mouse.click(5, 5);
  await startGame(page);
  await page.goBack({ timeout: 2000 }).catch(() => {});
  await pageFrames(page, 3);
  assert.equal(page.url(), url);
  assert.equal((await state(page)).state, 'Playing');
  await context.close();
});

test('the sound starts on the first press or tap', async () => {
  // The browser's own policy this time: sound waits for a gesture.
  const strict = await launch();
  try {
    const context = await strict.newContext(DESKTOP);
    const page = await openGame(context, server.url);
    // No sound output is made before the first gesture, so the browser has none to refuse.
    assert.equal(await page.evaluate(() => window.quorvel.audioState()), 'none');
    await page.mouse.click(270, 900);
    await page.waitForFunction(() => window.quorvel.audioState() === 'running', null, { timeout: 5000 });
    await context.close();

    // A tap counts only when the finger lifts (a touchstart may not start sound).
    const phone = await strict.newContext(PHONE);
    const tapped = await openGame(phone, server.url);
    assert.equal(await tapped.evaluate(() => window.quorvel.audioState()), 'none');
    await tapped.touchscreen.tap(195, 700);
    await tapped.waitForFunction(() => window.quorvel.audioState() === 'running', null, { timeout: 5000 });
    await phone.close();
  } finally {
    await strict.close();
  }
});

test("the music plays in the browser's own audio while a waiting game's loop sleeps", async () => {
  const context = await browser.newContext(DESKTOP);
  let page = await openGame(context, server.url);
  // A returning player, so no moving hint keeps the waiting game drawing.
  await page.evaluate(() => localStorage.setItem('quorvel.FirstGameHintDone', 'i:1'));
  await page.close();
  page = await openGame(context, server.url, '?log');
  // The gesture the sound output waits for, where no control is: (270, 900) is the
  // menu's Try Vantile, whose alert would cover the pause panel later on.
  await page.mouse.click(2, 2);
  await startGame(page);
  await page.waitForFunction(() => window.quorvel.music().sounding &&
                                   window.quorvel.music().state === 'running', null, { timeout: 10000 });
  const position = () => page.evaluate(() => window.quorvel.music().position);
  const heard = await position();
  await page.waitForFunction((p) => window.quorvel.music().position !== p, heard, { timeout: 5000 });

  // Once the pictures and sounds made after the first frame are done, nothing is due but
  // the music, which needs no frame: the loop sleeps while the track goes on.
  const made = Date.now();
  while (!page.lines.some((line) => line.startsWith('web: pictures and sounds made'))) {
    assert.ok(Date.now() - made < 20000, 'the deferred pictures and sounds were never made');
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(1000);
  const frame = (await state(page)).frame;
  const playedFrom = await position();
  await page.waitForTimeout(1500);
  const ran = (await state(page)).frame - frame;
  assert.ok(ran < 20, 'the waiting loop ran ' + ran + ' frames with only the music playing');
  assert.notEqual(await position(), playedFrom, 'the music went on meanwhile');
  assert.equal((await state(page)).paused, false);

  // A hidden page holds the track where it is; shown again, the paused game waits for
  // Continue, and so does the track, which then goes on from where it was held.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForFunction(() => window.quorvel.music().state === 'suspended', null, { timeout: 5000 });
  const held = await position();
  await page.waitForTimeout(300);
  assert.equal(await position(), held);
  await setHidden(false);
  await pageFrames(page, 10);
  assert.equal((await state(page)).paused, true);
  assert.equal((await page.evaluate(() => window.quorvel.music())).sounding, false);
  assert.equal(await position(), held);
  // The pause panel slides in before its buttons take presses.
  await run(page, 'wait 40');
  await run(page, 'click Continue');
  await page.waitForFunction((p) => window.quorvel.music().state === 'running' &&
                                    window.quorvel.music().position !== p, held, { timeout: 5000 });
  const { position: resumed, length } = await page.evaluate(() => window.quorvel.music());
  const apart = Math.abs(resumed - held);
  assert.ok(Math.min(apart, length - apart) < 2, 'resumed at ' + resumed + ', held at ' + held);
  await page.close();

  // Switched off, no track sounds at all.
  page = await openGame(context, server.url);
  await page.evaluate(() => localStorage.setItem('quorvel.MUSIC', 'i:0'));
  await page.close();
  page = await openGame(context, server.url);
  await page.mouse.click(2, 2);
  await startGame(page);
  await pageFrames(page, 10);
  assert.equal((await page.evaluate(() => window.quorvel.music())).sounding, false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('an idle page sleeps until a timed answer is due, and the answer still comes', async () => {
  const context = await browser.newContext(DESKTOP);
  // The simulated ad networks answer the banner's request of the menu this many game
  // seconds later: long after the pictures and sounds made after the first frame.
  const page = await openGame(context, server.url, '?log&ads=latency=8');
  const start = Date.now();
  while (!page.lines.some((line) => line.startsWith('web: pictures and sounds made'))) {
    assert.ok(Date.now() - start < 20000, 'the deferred pictures and sounds were never made');
    await page.waitForTimeout(100);
  }
  assert.equal((await state(page)).ads.banner.loaded, false, 'the answer came before the wait');
  await page.waitForTimeout(1000);
  const frame = (await state(page)).frame;
  await page.waitForFunction(() => window.quorvel.state().ads.banner.loaded, null,
                             { timeout: 20000, polling: 200 });
  // Waking ten times a second to look would have run dozens of frames by now.
  const ran = (await state(page)).frame - frame;
  assert.ok(ran < 15, 'the idle loop ran ' + ran + ' frames before the answer was due');
  await context.close();
});

test('after one visit the game starts offline', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
  assert.equal((await state(page)).state, 'Prepare');
  await context.close();
});

// The page compiles the program's code while it downloads. Code it cannot compile that way
// (served with another type) is fetched whole and compiled once more, and the game starts;
// code that is missing leaves the loading state saying why. The canvas shows only once the
// menu is drawn on it.
test('the program starts when its code comes with the wrong type; missing, the page says why', async () => {
  const cases = [
    { how: 'wrong type', starts: true, serve: async (route) => {
      const response = await route.fetch();
      const headers = { ...response.headers(), 'content-type': 'text/plain' };
      delete headers['content-encoding'];
      delete headers['content-length'];
      await route.fulfill({ status: 200, headers, body: await response.body() });
    } },
    { how: 'missing', starts: false, serve: (route) => route.fulfill({ status: 404, body: 'not found' }) },
  ];
  for (const { how, starts, serve: answer } of cases) {
    const context = await browser.newContext(PHONE);
    await context.route(/quorvel\.wasm$/, answer);
    const page = await context.newPage();
    const lines = [];
    const errors = [];
    page.on('console', (message) => lines.push(message.text()));
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(server.url);
    const shown = () => page.evaluate(() => getComputedStyle(document.getElementById('canvas')).visibility);
    if (starts) {
      await page.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
      assert.equal((await state(page)).state, 'Prepare', how);
      assert.equal(await shown(), 'visible', how);
      assert.equal(lines.filter((line) => /compiling while loading failed/.test(line)).length, 1,
                   how + ': ' + lines.join(' | '));
    } else {
      await page.waitForFunction(() => document.getElementById('loading').classList.contains('failed'),
                                 null, { timeout: 20000 });
      const text = await page.evaluate(() => document.querySelector('#loading p').textContent);
      assert.match(text, /^Quorvel cannot start here: .*404/, how);
      assert.equal(await shown(), 'hidden', how);
    }
    assert.deepEqual(errors, [], how);
    await context.close();
  }
});

test('a person at the page is asked about personalised ads once, and the answer is kept', async () => {
  const context = await browser.newContext(DESKTOP);
  // As a browser nobody automates: the page then asks at its first start.
  await context.addInitScript(() => Object.defineProperty(navigator, 'webdriver', { get: () => false }));
  const page = await openGame(context, server.url);
  const asked = (await state(page)).alert;
  assert.ok(asked && asked.buttons[0] === 'Allow', JSON.stringify(asked));
  assert.equal((await state(page)).ads.consent.answer, null);
  await run(page, 'answer 0');
  const answered = await state(page);
  assert.equal(answered.store.AdConsent, 'personalised');
  assert.equal(answered.ads.consent.answer, 'personalised');
  // The next visit keeps the answer in localStorage and asks nothing.
  await page.reload();
  await page.waitForFunction(() => window.quorvel && window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
  assert.equal((await state(page)).alert, null);
  assert.equal((await state(page)).ads.consent.answer, 'personalised');
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The text a label shows, from the state's list of drawn texts.
const shownText = (s, name) => (s.textBoxes.find((t) => t.name === name) || {}).text;

test('the page speaks the browser\'s language, and a choice in the settings outlasts a reload', async () => {
  for (const [locale, code, play] of [['de-DE', 'de', 'START'], ['fr-FR', 'fr', 'JOUER'],
                                      ['es-ES', 'es', 'JUGAR'], ['ja-JP', 'en', 'PLAY']]) {
    const context = await browser.newContext({ ...DESKTOP, locale });
    const page = await openGame(context, server.url);
    const s = await state(page);
    assert.equal(s.language, code, locale);
    assert.equal(shownText(s, 'BtnStartLabel'), play, locale);
    assert.deepEqual(page.errors, [], locale);
    if (code === 'de') {
      // The row goes on to the next language (Spanish) and stores it over the browser's.
      await run(page, 'click ShowSettingsUI');
      await run(page, 'wait 30');
      await run(page, 'click HandleLanguageButton');
      await run(page, 'wait 5');
      const chosen = await state(page);
      assert.equal(chosen.language, 'es');
      assert.equal(chosen.store.Language, 'es');
      assert.equal(shownText(chosen, 'Title'), 'AJUSTES');
      await page.reload();
      await page.waitForFunction(() => window.quorvel && window.quorvel.firstFrameMs > 0, null,
                                 { timeout: 20000 });
      const again = await state(page);
      assert.equal(again.language, 'es');
      assert.equal(shownText(again, 'BtnStartLabel'), 'JUGAR');
    }
    await context.close();
  }
});

// A real redis-server and quorvel-scores on free ports, stopped by their process id.
function startProcess(command, args, ready) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    const look = (chunk) => {
      text += chunk;
      const found = ready(text);
      if (found) resolve({ child, found });
    };
    child.stdout.on('data', look);
    child.stderr.on('data', (chunk) => { child.errText = (child.errText || '') + chunk; });
    child.on('exit', (code) => reject(new Error(command + ' stopped (' + code + '): ' + text)));
  });
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

test('a game played in the page reaches the global board through fetch', async () => {
  const scoresBin = process.env.QV_SCORES_BIN || path.join(repo, 'build', 'test', 'server', 'quorvel-scores');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-web-scores-'));
  // The free port is not held until redis takes it, and another run may take it first:
  // a redis that cannot listen stops, and the next free port is tried.
  let redisPort;
  let redis;
  for (let attempt = 0; !redis; ++attempt) {
    redisPort = await freePort();
    redis = await startProcess('redis-server', ['--port', String(redisPort), '--bind', '127.0.0.1',
                                                '--dir', folder, '--save', '', '--appendonly', 'no'],
                               (text) => text.includes('Ready to accept connections'))
      .catch((error) => { if (attempt >= 4) throw error; return null; });
  }
  const origin = new URL(server.url).origin;
  const service = await startProcess(scoresBin, ['--redis', '127.0.0.1:' + redisPort, '--listen', '127.0.0.1:0',
                                                 '--allow-origin', origin],
                                     (text) => /listening on [^:]+:(\d+)/.exec(text)?.[1]);
  const scoresUrl = 'http://127.0.0.1:' + service.found;
  const context = await browser.newContext(DESKTOP);
  try {
    const page = await openGame(context, server.url, '?seed=3&ads=off&scores=' + encodeURIComponent(scoresUrl));
    await startGame(page);
    // Drop each set on the first slot it fits until the board is full.
    for (let turn = 0; turn < 400; ++turn) {
      const now = await state(page);
      if (now.gameOver) break;
      const sizes = new Set(now.holder.map((ring) => ring[0]));
      const slot = now.slots.findIndex((rings) => rings.length < 3 && rings.every((ring) => !sizes.has(ring[0])));
      assert.ok(slot >= 0, 'some slot takes the set while the game is on');
      await run(page, 'drop ' + slot);
      const after = await state(page);
      if (after.holder.length === 0 && !after.gameOver) {
        await page.waitForFunction(() => window.quorvel.state().holder.length > 0 || window.quorvel.state().gameOver,
                                   null, { timeout: 10000 });
      }
    }
    const over = await state(page);
    assert.equal(over.gameOver, true);
    await page.waitForFunction(() => window.quorvel.state().scores.lastRank > 0, null, { timeout: 20000 });
    const sent = await state(page);
    assert.equal(sent.scores.url, scoresUrl);
    assert.equal(sent.scores.queued, 0);
    assert.equal(sent.scores.lastRank, 1);
    const board = await (await fetch(scoresUrl + '/v1/leaderboard?board=all')).json();
    assert.equal(board.entries.length, 1);
    assert.equal(board.entries[0].score, over.score);
    // The leaderboard's Global and Daily tabs read the same boards through the page's fetch.
    // The game-over display comes a moment after the last drop, in the page's own frames.
    await page.waitForFunction(() => window.quorvel.state().buttons.includes('ShowLeaderboardUI'), null,
                               { timeout: 15000 });
    await run(page, 'click ShowLeaderboardUI');
    await run(page, 'wait 20');
    for (const [tab, name] of [['Global', 'all'], ['Daily', 'daily']]) {
      await run(page, 'click Leaderboard' + tab);
      await page.waitForFunction((b) => window.quorvel.state().boards[b].status !== 'loading', name,
                                 { timeout: 15000 });
      await run(page, 'wait 2');
      const shown = await state(page);
      assert.equal(shown.leaderboardTab, tab.toLowerCase());
      assert.equal(shown.boards[name].status, 'ready');
      assert.equal(shown.boards[name].rank, 1);
      const text = (object) => shown.textBoxes.filter((box) => box.name === object).map((box) => box.text);
      assert.deepEqual(text('LeaderboardName1'), [board.entries[0].name]);
      assert.deepEqual(text('LeaderboardScore1'), [String(over.score)]);
      assert.deepEqual(text('LeaderboardStanding'), [board.entries[0].name + ' \u00b7 #1 \u00b7 best ' + over.score]);
    }
    // Only the queue's own errors count here; the page's other errors are other tests' matter.
    assert.deepEqual(page.errors.filter((line) => /score service/.test(line)), []);
    assert.equal(service.child.errText || '', '', 'the service refused nothing');
  } finally {
    await context.close();
    service.child.kill();
    redis.child.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
