// What the page does as the desktop game does, on a phone and on a desktop profile: records
// that outlive a reload, keyboard play, the browser's reduced-motion wish, the game-over
// picture shared or downloaded, a console with nothing to say, and the sideways card.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launch, openGame, run, serve, startGame, state } from './harness.mjs';

const PROFILES = {
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
           isMobile: true },
  desktop: { viewport: { width: 540, height: 960 } },
};

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
});
after(async () => {
  await browser?.close();
  server?.stop();
});

// Scripted clears of ten points and more (combos add up), then a board
// with one free size left in slot 4 and no colour on a whole line: the drop there ends the game.
const CLEAR = ['setup slot 5 BIG 0', 'setup slot 3 BIG 0', 'setup slot 4 BIG 0 NORMAL 0',
               'setup holder SMALL 0', 'drop 4', 'wait 120'];
const LAST_DROP = [
  'setup slot 0 BIG 1 NORMAL 3 SMALL 3', 'setup slot 1 BIG 2 NORMAL 0 SMALL 1',
  'setup slot 2 BIG 3 NORMAL 2 SMALL 3', 'setup slot 3 BIG 2 NORMAL 2 SMALL 1',
  'setup slot 4 BIG 3 NORMAL 0', 'setup slot 5 BIG 0 NORMAL 3 SMALL 3',
  'setup slot 6 BIG 2 NORMAL 0 SMALL 0', 'setup slot 7 BIG 1 NORMAL 2 SMALL 2',
  'setup slot 8 BIG 0 NORMAL 1 SMALL 1', 'setup holder SMALL 3', 'drop 4', 'wait 120'];

// Interstitials come by chance after drops and pause the board until closed, so a page
// that scripts whole turns asks the networks for no fill.
const NO_ADS = '?ads=off';

async function playToGameOver(page, clears) {
  await startGame(page);
  for (let i = 0; i < clears; ++i) for (const line of CLEAR) await run(page, line);
  for (const line of LAST_DROP) await run(page, line);
  const over = await state(page);
  assert.equal(over.state, 'GameOver', JSON.stringify({ slots: over.slots, holder: over.holder, alert: over.alert, panels: over.panels }));
  return over;
}

for (const [name, profile] of Object.entries(PROFILES)) {
  test(`${name}: the leaderboard and achievements survive reloads, an offline start and a damaged item`, async () => {
    const context = await browser.newContext(profile);
    const page = await openGame(context, server.url, NO_ADS);
    const over = await playToGameOver(page, 5);
    assert.ok(over.score >= 50, String(over.score));
    assert.equal(over.leaderboard.length, 1);
    assert.ok(over.achievements.includes('achievement_achieve_50_mark'), over.achievements.join());

    await page.reload();
    await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
    const reloaded = await state(page);
    assert.deepEqual(reloaded.leaderboard, over.leaderboard);
    assert.deepEqual(reloaded.achievements, over.achievements);
    // The settings' own listing is as it was: the records keep to their own items.
    assert.ok(!Object.keys(reloaded.store).some((k) => k.startsWith('row.')), JSON.stringify(reloaded.store));

    // A second game adds its score below the first, and a row someone broke by hand is
    // moved aside with one error line while the good ones stay.
    await playToGameOver(page, 0);
    await page.evaluate(() => localStorage.setItem('quorvel-records.row.99', 's:score%09many%09x%09y'));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
    const offline = await state(page);
    assert.deepEqual(offline.leaderboard.map((e) => e.score), [over.score, 0]);
    assert.deepEqual(offline.achievements, over.achievements);
    assert.equal(page.errors.length, 1, page.errors.join('\n'));
    assert.match(page.errors[0], /1 unreadable record/);
    const kept = await page.evaluate(() => Object.keys(localStorage)
      .filter((k) => k.startsWith('quorvel-records.damaged-')).map((k) => localStorage.getItem(k)));
    assert.deepEqual(kept, ['s:score%09many%09x%09y']);
    await context.close();
  });

  test(`${name}: the play keys move, drop, change and pause through keyboard play`, async () => {
    const context = await browser.newContext(profile);
    // The same walks the desktop's keyboard test takes, each from a fresh game's middle.
    const cases = [{ keys: ['Enter'], slot: 4 }, { keys: ['ArrowLeft', ' '], slot: 5 },
                   { keys: ['ArrowUp', 'ArrowUp', 'ArrowRight', 'Enter'], slot: 2 }];
    for (const c of cases) {
      const page = await openGame(context, server.url);
      await startGame(page);
      const before = await state(page);
      for (const key of c.keys) await page.keyboard.press(key);
      await page.waitForFunction((i) => window.quorvel.state().slots[i].length > 0, c.slot,
                                 { timeout: 5000 });
      const after = await state(page);
      after.slots.forEach((rings, i) => assert.equal(rings.length > 0, i === c.slot, c.keys.join(' ') + ': slot ' + i));
      assert.equal(after.slots[c.slot].length, before.holder.length);
      await page.close();
    }
    const page = await openGame(context, server.url);
    await startGame(page);
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.quorvel.state().paused, null, { timeout: 5000 });
    // Escape is still the back key: it closes the pause panel.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !window.quorvel.state().paused, null, { timeout: 5000 });
    // With Ctrl the key is the browser's, not the game's.
    await page.keyboard.press('Control+p').catch(() => {});
    assert.equal((await state(page)).paused, false);
    await context.close();
  });

  test(`${name}: the browser's reduced motion is the default until the player chooses`, async () => {
    for (const reducedMotion of ['reduce', 'no-preference']) {
      const context = await browser.newContext({ ...profile, reducedMotion });
      const page = await openGame(context, server.url);
      const wished = reducedMotion === 'reduce';
      assert.deepEqual((await state(page)).comfort, { symbols: false, reduceMotion: wished });
      assert.equal('ReduceMotion' in (await state(page)).store, false, 'the wish is not stored');
      await run(page, 'click ShowSettingsUI');
      await run(page, 'click HandleReduceMotionButton');
      await page.reload();
      await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
      assert.equal((await state(page)).comfort.reduceMotion, !wished, 'the choice outlasts the wish');
      await context.close();
    }
  });

  test(`${name}: Share on the game-over display hands over the picture or downloads it`, async () => {
    const context = await browser.newContext({ ...profile, acceptDownloads: true });
    // The phone has a share sheet that takes files (stood in for, to see what it is given);
    // the desktop has none, so the picture downloads and the message goes to the clipboard.
    const sheet = name === 'phone';
    if (sheet) {
      await context.addInitScript(() => {
        window.sharedWith = [];
        navigator.canShare = (data) => Boolean(data && data.files);
        navigator.share = async (data) => {
          const file = data.files[0];
          const bytes = new Uint8Array(await file.arrayBuffer());
          window.sharedWith.push({ name: file.name, type: file.type, size: bytes.length,
                                   signature: Array.from(bytes.slice(1, 4)), text: data.text });
        };
      });
    } else {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    }
    const page = await openGame(context, server.url, NO_ADS);
    await playToGameOver(page, 1);
    await run(page, 'click ShowShareUI');
    await run(page, 'wait 5');
    // A press first: browsers let a page share or download only shortly after one.
    await page.mouse.click(2, 2);
    const message = "Awesome! I've just scored 10 in Quorvel! #Quorvel";
    if (sheet) {
      await run(page, 'click ShareScreenshot');
      await page.waitForFunction(() => window.sharedWith.length > 0, null, { timeout: 5000 });
      const [shared] = await page.evaluate(() => window.sharedWith);
      assert.equal(shared.name, 'screenshot.png');
      assert.equal(shared.type, 'image/png');
      assert.deepEqual(shared.signature, [0x50, 0x4e, 0x47]);
      assert.ok(shared.size > 5000, 'a whole picture, not ' + shared.size + ' bytes');
      assert.equal(shared.text, message);
    } else {
      const download = page.waitForEvent('download', { timeout: 5000 });
      await run(page, 'click ShareScreenshot');
      const file = await download;
      assert.equal(file.suggestedFilename(), 'screenshot.png');
      const stream = await file.createReadStream();
      const chunks = [];
      for await (const chunk of stream) chunks.push(chunk);
      const png = Buffer.concat(chunks);
      assert.equal(png.subarray(1, 4).toString(), 'PNG');
      // Read back from the canvas at its full size, not a stand-in picture.
      assert.equal(png.readUInt32BE(16), profile.viewport.width);
      assert.equal(png.readUInt32BE(20), profile.viewport.height);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), message);
    }
    const s = await state(page);
    assert.equal(s.imageShares.length, 1);
    assert.equal(s.imageShares[0].message, message);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test(`${name}: nothing is said in the console on load, play, reload and an offline start`, async () => {
    // The browser's own sound policy: the sound output must wait for a gesture unasked.
    const strict = await launch();
    try {
      const context = await strict.newContext(profile);
      const page = await openGame(context, server.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await startGame(page);
      // A press where nothing is (the sound output is made in it), then a key drop.
      if (profile.hasTouch) {
        await page.touchscreen.tap(2, 2);
      } else {
        await page.mouse.click(2, 2);
      }
      await page.waitForFunction(() => window.quorvel.audioState() === 'running', null, { timeout: 5000 });
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.quorvel.state().slots[4].length > 0, null, { timeout: 5000 });
      await page.reload();
      await page.waitForFunction(() => window.quorvel.firstFrameMs > 0);
      await context.setOffline(true);
      await page.reload();
      await page.waitForFunction(() => window.quorvel.firstFrameMs > 0, null, { timeout: 20000 });
      await page.waitForTimeout(300);
      assert.deepEqual(page.errors, []);
      // Chromium's own note, on this machine's software WebGL, that it reads each frame back
      // to composite it: any WebGL page gets it, the game's code has no part in it.
      const ours = page.warnings.filter((w) => !/^\[\.WebGL-\w+\]GL Driver Message \(OpenGL, Performance, .*GPU stall due to ReadPixels/.test(w));
      assert.deepEqual(ours, []);
      await context.close();
    } finally {
      await strict.close();
    }
  });
}

test('a phone held sideways shows the card over a paused game; upright it plays on', async () => {
  const context = await browser.newContext(PROFILES.phone);
  const page = await openGame(context, server.url);
  await startGame(page);
  const card = () => page.evaluate(() => !document.getElementById('turn').hidden);
  assert.equal(await card(), false);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => !document.getElementById('turn').hidden);
  await page.waitForFunction(() => window.quorvel.state().paused, null, { timeout: 5000 });
  const text = await page.evaluate(() => document.getElementById('turn').textContent);
  assert.match(text, /Turn your phone/);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => document.getElementById('turn').hidden);
  // Paused it stays, as after the window lost focus, until the player goes on.
  assert.equal((await state(page)).paused, true);
  await context.close();

  // Loaded sideways, the card is there from the start.
  const sideways = await browser.newContext({ ...PROFILES.phone, viewport: { width: 844, height: 390 } });
  const late = await openGame(sideways, server.url);
  assert.equal(await late.evaluate(() => !document.getElementById('turn').hidden), true);
  await sideways.close();
});

test('tablets and desktops keep the centred column when wide', async () => {
  for (const profile of [{ viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
                         { viewport: { width: 1280, height: 720 } }]) {
    const context = await browser.newContext(profile);
    const page = await openGame(context, server.url);
    assert.equal(await page.evaluate(() => document.getElementById('turn').hidden), true);
    const width = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
    assert.ok(Math.abs(width - profile.viewport.height * 9 / 16) < 1, String(width));
    await context.close();
  }
});

for (const [name, profile] of Object.entries(PROFILES)) {
  test(`${name}: no context menu over the game, a home-screen icon, and a portrait manifest`, async () => {
    const context = await browser.newContext(profile);
    const page = await openGame(context, server.url);
    const prevented = await page.evaluate(() => {
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      return !document.getElementById('canvas').dispatchEvent(event);
    });
    assert.equal(prevented, true);
    const icon = await page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]').href);
    const response = await page.request.get(icon);
    assert.equal(response.status(), 200);
    const png = await response.body();
    assert.equal(png.readUInt32BE(16), 180);
    const manifest = await (await page.request.get(server.url + 'manifest.webmanifest')).json();
    assert.equal(manifest.orientation, 'portrait');
    // The loading state is gone by the time the first frame is on screen.
    assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
    await context.close();
  });
}

test('the settings panel offers the whole screen where the browser has it', async () => {
  for (const [name, profile] of Object.entries(PROFILES)) {
    const context = await browser.newContext(profile);
    const page = await openGame(context, server.url);
    await run(page, 'click ShowSettingsUI');
    await run(page, 'wait 40');
    assert.ok((await state(page)).buttons.includes('ToggleFullscreen'), name);
    // A press first: a page may take the whole screen only shortly after one.
    await page.mouse.click(2, 2);
    await run(page, 'click ToggleFullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    // The page's own frames take in what the switch brought (its resize and focus events)
    // before the next press, as they would before a player's.
    await page.waitForTimeout(300);
    await run(page, 'wait 5');
    await run(page, 'click ToggleFullscreen');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    await context.close();
  }
  // A browser without the API (as on an iPhone) gets no button.
  const context = await browser.newContext(PROFILES.phone);
  await context.addInitScript(() => {
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
  });
  const page = await openGame(context, server.url);
  await run(page, 'click ShowSettingsUI');
  await run(page, 'wait 40');
  const buttons = (await state(page)).buttons;
  assert.ok(buttons.includes('Close') && !buttons.includes('ToggleFullscreen'), buttons.join());
  await context.close();
});
