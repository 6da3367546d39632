// Browser benchmark, run on demand (bash bench/run.sh, or node bench/browser_bench.mjs
// [board.kicad_pcb | page.html ...]; a page is taken as it is, e.g. one made by
// an earlier build for comparison): the embed pages of glasgow and of the generated 19 MB
// board (build/bench-data/synthetic.kicad_pcb, made by bench/run.sh) in Debian's
// chromium, frames not held to the display rate, so a frame's interval is its
// cost. For each board, the median of 5 fresh pages of:
//  - load: navigation to the first frame painted with the board in it;
//  - drag / wheel: the frame interval while a drag moves (one pointer step per
//    frame) and while the wheel zooms (one notch per frame), and the frame that
//    sets the drawing sharp once the gesture rests;
//  - highlight / clear: LumoPcb.highlightNet on the net with the most elements (the
//    copies a lighting draws; a net's tracks of one width on a layer are one element), and
//    clearing it, to the next painted frame.
import { existsSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { cpus, loadavg } from 'node:os';
import { launch, workDir, embedPage, corpus, root } from '../tests/browser/browser.mjs';
import { loadToFirstPaint } from './first_paint.mjs';

const ROUNDS = +(process.env.ROUNDS || 5);
const STEPS = 40;
const given = process.argv.slice(2);
const boards = given.length ? given
  : [join(corpus, 'glasgow/glasgow.kicad_pcb'), join(root, 'build/bench-data/synthetic.kicad_pcb')].filter(existsSync);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (xs) => `${median(xs).toFixed(1)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;

// In the page: `steps` gesture steps, one per frame, by `step(i)`; then the
// median frame interval, and the time from the gesture's end (`end()`) to the
// second frame after it.
function frames({ kind, steps }) {
  const svg = document.querySelector('#svgbox svg');
  const r = svg.getBoundingClientRect();
  const x = r.left + r.width / 2, y = r.top + r.height / 2;
  const pointer = (type, i) => svg.dispatchEvent(new PointerEvent(type, {
    pointerId: 1, pointerType: 'mouse', button: 0, buttons: 1, bubbles: true, cancelable: true,
    clientX: x + 3 * i, clientY: y + 2 * i,
  }));
  const step = kind === 'drag'
    ? (i) => pointer(i === 0 ? 'pointerdown' : 'pointermove', i)
    : (i) => svg.dispatchEvent(new WheelEvent('wheel', {
      deltaY: i < steps / 2 ? -100 : 100, clientX: x, clientY: y, bubbles: true, cancelable: true,
    }));
  const end = kind === 'drag' ? () => pointer('pointerup', steps) : () => {};
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const gap = (stamps) => stamps.slice(1).map((t, i) => t - stamps[i]);
  return (async () => {
    const stamps = [];
    for (let i = 0; i <= steps; i++) {
      stamps.push(await frame());
      step(i);
    }
    stamps.push(await frame());
    const gaps = gap(stamps.slice(1)).sort((a, b) => a - b);
    // the longest frame within 400 ms of the gesture's end: the one that
    // draws the view sharp at its rest
    const after = [performance.now()];
    end();
    while (performance.now() - after[0] < 400) after.push(await frame());
    return { frame: gaps[Math.floor(gaps.length / 2)], settle: Math.max(...gap(after)) };
  })();
}

// In the page: lights the busiest net, then clears it, each to its painted frame.
function lighting() {
  const counts = {};
  document.querySelectorAll('#svgbox svg [data-net]').forEach((el) => {
    const id = el.getAttribute('data-net');
    if (id !== '0') counts[id] = (counts[id] || 0) + 1;
  });
  const busiest = Object.keys(counts).reduce((a, b) => (counts[a] >= counts[b] ? a : b));
  const painted = (fn) => new Promise((done) => {
    const t0 = performance.now();
    fn();
    requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)));
  });
  return (async () => {
    const on = await painted(() => window.LumoPcb.highlightNet(busiest));
    await new Promise((done) => setTimeout(done, 200));
    const off = await painted(() => window.LumoPcb.highlightNet(null));
    return { on, off, items: counts[busiest] };
  })();
}

const chromium = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
const dir = workDir();
console.log(`load before: ${loadavg().map((l) => l.toFixed(1)).join(' ')} on ${cpus().length} cores`);
for (const board of boards) {
  const file = board.endsWith('.html') ? board : embedPage(board, dir, 'bench');
  const rows = { load: [], drag: [], dragSettle: [], wheel: [], wheelSettle: [], on: [], off: [] };
  let items = 0;
  for (let round = 0; round < ROUNDS; round++) {
    const page = await chromium.newPage();
    rows.load.push(await loadToFirstPaint(page, file));
    await page.waitForFunction(() => document.querySelector('.netrow'), null, { timeout: 120000 });
    await page.waitForTimeout(300);
    const drag = await page.evaluate(frames, { kind: 'drag', steps: STEPS });
    rows.drag.push(drag.frame);
    rows.dragSettle.push(drag.settle);
    const wheel = await page.evaluate(frames, { kind: 'wheel', steps: STEPS });
    rows.wheel.push(wheel.frame);
    rows.wheelSettle.push(wheel.settle);
    // lighting is measured from rest: the wheel's last step redraws the view
    // sharp well after the gesture (about 0.6 s on the generated board)
    await page.waitForTimeout(1500);
    const lit = await page.evaluate(lighting);
    rows.on.push(lit.on);
    rows.off.push(lit.off);
    items = lit.items;
    await page.close();
  }
  console.log(`${board.split('/').slice(-1)[0]} (${(statSync(file).size / 1e6).toFixed(2)} MB page), median of ${ROUNDS}:\n` +
    `  load to first painted board   ${ms(rows.load)}\n` +
    `  drag frame                    ${ms(rows.drag)}; sharp again after release ${ms(rows.dragSettle)}\n` +
    `  wheel-zoom frame              ${ms(rows.wheel)}; sharp again at rest ${ms(rows.wheelSettle)}\n` +
    `  highlight busiest net (${items} elements) ${ms(rows.on)}\n` +
    `  clear highlight               ${ms(rows.off)}`);
}
console.log(`load after: ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
await chromium.close();
