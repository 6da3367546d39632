// Browser benchmark, run on demand (bash bench/run.sh, or node bench/browser_bench.mjs):
// the embed page of the largest corpus board in Debian's chromium. It reports the
// time from navigation to a mounted drawing that has painted and answers the
// pointer, and the time of one LumoPcb.highlightNet on the net with the most
// items, up to the next painted frame.
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { launch, workDir, embedPage, corpus } from '../tests/browser/browser.mjs';

const boards = ['glasgow/glasgow.kicad_pcb', 'buspirate/5XL-REV0.kicad_pcb', 'bms-c1/bms-c1.kicad_pcb']
  .map((b) => join(corpus, b));
const largest = boards.reduce((a, b) => (statSync(a).size >= statSync(b).size ? a : b));
const chromium = await launch();
const dir = workDir();
const file = embedPage(largest, dir, 'largest');
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const mounts = [];
const highlights = [];
for (let round = 0; round < 5; round++) {
  const page = await chromium.newPage();
  const start = Date.now();
  await page.goto('file://' + file, { waitUntil: 'commit' });
  await page.waitForFunction(() => document.querySelector('#svgbox svg') && document.querySelector('.netrow'));
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.mouse.move(600, 400);  // the drawing answers the pointer
  mounts.push(Date.now() - start);

  highlights.push(await page.evaluate(() => new Promise((done) => {
    const counts = {};
    document.querySelectorAll('#svgbox svg [data-net]').forEach((el) => {
      const id = el.getAttribute('data-net');
      if (id !== '0') counts[id] = (counts[id] || 0) + 1;
    });
    const busiest = Object.keys(counts).reduce((a, b) => (counts[a] >= counts[b] ? a : b));
    const t0 = performance.now();
    window.LumoPcb.highlightNet(busiest);
    requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)));
  })));
  await page.close();
}
await chromium.close();
console.log(`${largest.split('/').slice(-1)[0]} (${(statSync(file).size / 1e6).toFixed(2)} MB page): ` +
  `mounted in ${median(mounts)} ms (median of ${mounts.length}: ${mounts.join(', ')}), ` +
  `highlight of the busiest net ${median(highlights).toFixed(1)} ms (${highlights.map((h) => h.toFixed(1)).join(', ')})`);
