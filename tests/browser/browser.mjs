// Shared set-up of the browser tests and benchmark: Debian's chromium driven
// by playwright-core (never a downloaded browser), pages built by the program.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const binary = process.env.LUMO_BINARY || join(root, 'build', 'lumo-layout-viewer');
export const corpus = join(root, '..', 'shared', 'corpus');
// The viewer script as the build joined it from assets/viewer/.
export const viewerScript = join(dirname(binary), 'assets', 'viewer.js');

// A fresh profile per launch; playwright sets --user-data-dir from it.
// `extraArgs` go to chromium after the usual ones.
export async function launch(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'lumo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1200, height: 800 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', ...extraArgs],
  });
  return {
    context,
    async newPage(viewport = { width: 1200, height: 800 }) {
      const page = await context.newPage();
      await page.setViewportSize(viewport);
      return page;
    },
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export function workDir() {
  return mkdtempSync(join(tmpdir(), 'lumo-browser-'));
}

// Runs the program with the export service pointed at a closed loopback port,
// so drawings are self-rendered at once.
export function run(args) {
  return execFileSync(binary, args, {
    env: { ...process.env, KICAD_SERVICE_API: 'http://127.0.0.1:1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

// The embed page of a board, written into `dir`; returns its path.
export function embedPage(board, dir, name = 'board') {
  const out = join(dir, `${name}.pcbview.html`);
  run(['embed', '--file', board, '--out', out]);
  return out;
}

export function writeBoard(dir, name, text) {
  const path = join(dir, name);
  writeFileSync(path, text);
  return path;
}

// What the chip under the drawing says, '' while it is hidden. The viewer
// writes it once the lit drawing has been painted, so this waits for that.
export function chipText(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(() => {
    const chip = document.getElementById('netchip');
    done(chip.style.display === 'block' ? chip.textContent : '');
  }, 0))));
}

// Centre of an element in page pixels.
export async function centre(page, selector) {
  const box = await page.locator(selector).first().boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// The drawing's view box once it is laid out sharp: a gesture moves the
// drawing and sets its view box when it comes to rest.
export async function viewBox(page) {
  await page.waitForFunction(() => !document.querySelector('#svgbox svg').classList.contains('lumo-moving'), null, { timeout: 5000 });
  return page.evaluate(() => document.querySelector('#svgbox svg').getAttribute('viewBox').split(' ').map(Number));
}

// The drawing point (root user units) under a screen point, through the
// drawing's own screen transform.
export function drawingAt(page, at) {
  return page.evaluate(({ x, y }) => {
    const svg = document.querySelector('#svgbox svg');
    const p = new DOMPoint(x, y).matrixTransform(svg.getScreenCTM().inverse());
    return { x: p.x, y: p.y };
  }, at);
}

// How many pixels a drawing point now lies from a screen point.
export function pixelsFrom(page, spot, at) {
  return page.evaluate(({ spot, at }) => {
    const svg = document.querySelector('#svgbox svg');
    const p = new DOMPoint(spot.x, spot.y).matrixTransform(svg.getScreenCTM());
    return Math.hypot(p.x - at.x, p.y - at.y);
  }, { spot, at });
}

// A page opened from disk (with `hash` after its address) once its drawing is
// mounted; page.problems collects script errors and dialogs.
export async function openPage(chromium, file, viewport, hash = '') {
  const page = await chromium.newPage(viewport);
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('dialog', (d) => { problems.push('dialog: ' + d.message()); d.dismiss(); });
  await page.goto('file://' + file + hash);
  await page.waitForSelector('#svgbox svg');
  page.problems = problems;
  return page;
}
