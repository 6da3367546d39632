// Load to the first painted board of two or more pages, compared in pairs, run on demand:
//   ROUNDS=9 node bench/load_pairs.mjs first.html other.html ...
// Each round loads every page once, alternating their order, so that a change
// in the machine's speed during the run (on a shared machine the same page's
// load drifts by a quarter within minutes) falls on all pages alike. Printed
// for each page: the median load and the median of its differences to the
// first page's load in the same round, which is the figure to compare by.
import { launch } from '../tests/browser/browser.mjs';
import { loadToFirstPaint } from './first_paint.mjs';

const ROUNDS = +(process.env.ROUNDS || 9);
const files = process.argv.slice(2);
if (files.length < 2) {
  console.error('usage: node bench/load_pairs.mjs first.html other.html ...');
  process.exit(2);
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const chromium = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
const loads = files.map(() => []);
for (let round = 0; round < ROUNDS; round++) {
  const order = files.map((_, i) => i);
  if (round % 2) order.reverse();
  for (const i of order) {
    const page = await chromium.newPage();
    loads[i].push(await loadToFirstPaint(page, files[i]));
    await page.close();
  }
}
await chromium.close();
files.forEach((file, i) => {
  const differences = loads[i].map((load, round) => load - loads[0][round]);
  console.log(`${file.split('/').pop().padEnd(28)} median ${median(loads[i]).toFixed(0).padStart(6)} ms, ` +
    `paired difference to the first ${median(differences).toFixed(0).padStart(5)} ms ` +
    `(${loads[i].map((x) => x.toFixed(0)).join(', ')})`);
});
