// Where a page's load goes, run on demand: node bench/load_phases.mjs [board.kicad_pcb | page.html ...]
// (default: glasgow and the generated board, as bench/browser_bench.mjs). Each page is loaded
// ROUNDS times (default 3) under a Chrome DevTools Protocol trace, and the renderer's main thread
// is summed by phase from navigation to the viewer's "lumo-board-painted" mark: reading the page
// (HTML parsing, the drawing's parse included), script, style, layout tree, layout, pre-paint,
// paint and layerizing. Medians are printed; script counts only its own time, the parsing, style
// and layout it forces (the drawing's parse, a forced layout) going to those phases. Tracing slows
// the page, so the mark comes later than untraced.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launch, workDir, embedPage, corpus, root } from '../tests/browser/browser.mjs';

const ROUNDS = +(process.env.ROUNDS || 3);
const given = process.argv.slice(2);
const boards = given.length ? given
  : [join(corpus, 'glasgow/glasgow.kicad_pcb'), join(root, 'build/bench-data/synthetic.kicad_pcb')].filter(existsSync);
const PHASES = [
  ['parse', 'ParseHTML'], ['style', 'Document::recalcStyle'], ['layout tree', 'Document::rebuildLayoutTree'],
  ['layout', 'Layout'], ['pre-paint', 'PrePaint'], ['paint', 'Paint'], ['layerize', 'Layerize'],
];
const SCRIPT = ['v8.run', 'FunctionCall'];
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The outermost of the events with one of `names` that begin before `end`.
function outermost(events, names, end) {
  const out = [];
  let reached = -1;
  for (const e of events.filter((x) => names.includes(x.name) && x.ts < end).sort((a, b) => a.ts - b.ts)) {
    if (e.ts < reached) continue;
    out.push(e);
    reached = e.ts + e.dur;
  }
  return out;
}

const ms = (events) => events.reduce((sum, e) => sum + e.dur, 0) / 1000;
const within = (inner, outer) => inner.filter((e) => outer.some((o) => e.ts >= o.ts && e.ts < o.ts + o.dur));

async function tracedLoad(chromium, file) {
  const page = await chromium.newPage();
  const cdp = await chromium.context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const complete = new Promise((done) => cdp.once('Tracing.tracingComplete', done));
  await cdp.send('Tracing.start', {
    categories: 'blink.user_timing,devtools.timeline,blink,v8,loading', transferMode: 'ReportEvents',
  });
  await page.goto('file://' + file, { waitUntil: 'commit' });
  await page.waitForFunction(() => performance.getEntriesByName('lumo-board-painted').length, null,
    { timeout: 120000, polling: 50 });
  const mark = await page.evaluate(() => performance.getEntriesByName('lumo-board-painted')[0].startTime);
  await cdp.send('Tracing.end');
  await complete;
  await page.close();
  const threads = {};
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threads[`${e.pid}:${e.tid}`] = e.args.name;
  const main = events.filter((e) => e.ph === 'X' && threads[`${e.pid}:${e.tid}`] === 'CrRendererMain');
  const markEvent = events.find((e) => e.name === 'lumo-board-painted');
  const end = markEvent ? markEvent.ts : Infinity;
  const phases = { 'to the mark': mark };
  const script = outermost(main, SCRIPT, end);
  let forced = 0;
  for (const [label, name] of PHASES) {
    const events = outermost(main, [name], end);
    phases[label] = ms(events);
    forced += ms(within(events, script));
  }
  phases.script = ms(script) - forced;
  return phases;
}

const chromium = await launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
const dir = workDir();
for (const board of boards) {
  const file = board.endsWith('.html') ? board : embedPage(board, dir, 'phases');
  const runs = [];
  for (let round = 0; round < ROUNDS; round++) runs.push(await tracedLoad(chromium, file));
  console.log(`${board.split('/').slice(-1)[0]}, traced, median of ${ROUNDS}:`);
  for (const label of Object.keys(runs[0])) {
    const xs = runs.map((r) => r[label]);
    console.log(`  ${label.padEnd(12)} ${median(xs).toFixed(0).padStart(6)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`);
  }
}
await chromium.close();
