// Where a browser build's first frame goes: node bench/web/web-timeline.mjs DIR [RUNS]
// Cold visits (a fresh profile each) on the phone profile with ?log; prints, per run, the
// first frame, when each file the page fetched ended, and the program's own start-up
// timeline line ("web: startup (ms from exec): ...").
import { launch, openGame, serve } from '../../tests/web/harness.mjs';

const [dir, runsText] = process.argv.slice(2);
if (!dir) throw new Error('usage: web-timeline.mjs DIR [RUNS]');
const RUNS = Number(runsText || 3);
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const server = await serve(dir);
try {
  for (let i = 0; i < RUNS; ++i) {
    const browser = await launch();
    const context = await browser.newContext(PHONE);
    const page = await openGame(context, server.url, '?log');
    const figures = await page.evaluate(() => {
      const first = window.quorvel.firstFrameMs;
      const files = performance.getEntriesByType('resource')
        .filter((e) => e.responseEnd <= first)
        .map((e) => e.name.replace(/^.*\//, '') + ' ' + Math.round(e.startTime) + '-' +
                    Math.round(e.responseEnd) + ' (' + e.transferSize + ' B)');
      return { first: Math.round(first), files };
    });
    const line = page.lines.find((l) => l.includes('startup (ms from exec)')) || '(no timeline line)';
    console.log('run ' + (i + 1) + ': first frame ' + figures.first + ' ms; ' + figures.files.join(', '));
    console.log('  ' + line.replace(/^.*web: /, ''));
    for (const l of page.lines.filter((l) => /web: (start-up|first frame)/.test(l))) console.log('  ' + l);
    await browser.close();
  }
} finally {
  server.stop();
}
