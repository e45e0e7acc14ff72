// Shared by the web tests and the web benchmark: serves build/web on a free localhost
// port and starts Debian's Chromium headless through playwright-core.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');
export const buildDir = process.env.QV_WEB_BUILD || path.join(repo, 'build', 'web');

/// Starts the static server of a build folder (the tests' build by default); resolves to
/// { url, stop }.
export function serve(dir = buildDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'tools', 'serve-web.js'), dir, '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /serving (http:\/\/\S+)/.exec(text);
      if (match) resolve({ url: match[1], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error('the server stopped (' + code + ')')));
  });
}

/// Debian's Chromium, headless. The sandbox cannot start as root, so only then is it off.
export function launch(extraArgs = []) {
  // Without a GPU, WebGL runs on SwiftShader; Chromium is phasing out falling back to it
  // silently, so the page asks for it by name.
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--enable-unsafe-swiftshader', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium',
                           headless: true, args });
}

/// Opens the page and waits for its first drawn frame; collects console errors in page.errors
/// and warnings in page.warnings.
export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.warnings = [];
  page.lines = [];
  page.on('console', (message) => {
    page.lines.push(message.text());
    if (message.type() === 'error') page.errors.push(message.text());
    if (message.type() === 'warning') page.warnings.push(message.text());
  });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(url + query);
  await page.waitForFunction(() => window.quorvel && window.quorvel.firstFrameMs > 0,
                             null, { timeout: 20000 });
  return page;
}

/// The runner's state JSON of the page.
export const state = (page) => page.evaluate(() => window.quorvel.state());
/// One runner command line in the page; its printed output, or the error it threw.
export const run = (page, line) => page.evaluate((l) => window.quorvel.run(l), line);

/// Starts a game through the runner's play command and waits for the first set.
export async function startGame(page) {
  await run(page, 'play');
  await page.waitForFunction(() => window.quorvel.state().holder.length > 0, null, { timeout: 10000 });
}
