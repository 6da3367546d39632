// The self-contained page, opened from disk, driven with real pointer and
// wheel events in Debian's chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  launch, workDir, embedPage, writeBoard, run, centre, viewBox, drawingAt, pixelsFrom, openPage, chipText, root, corpus,
} from './browser.mjs';

const example = join(root, 'examples', 'demo.kicad_pcb');
let chromium;
let dir;
let examplePage;

before(async () => {
  chromium = await launch();
  dir = workDir();
  examplePage = embedPage(example, dir, 'demo');
});
after(async () => { await chromium.close(); });

const open = (file, viewport) => openPage(chromium, file, viewport);

const pad = (ref, number) => `.lumo-pad[data-ref="${ref}"][data-pad="${number}"]`;

test('hovering a pad shows its card, in embed mode without enrichment', async () => {
  const page = await open(examplePage);
  const at = await centre(page, pad('R1', '1'));
  await page.mouse.move(at.x, at.y);
  const card = page.locator('#card');
  assert.equal(await card.evaluate((c) => c.style.display), 'block');
  assert.equal(await card.locator('.ci-ref').textContent(), 'R1 · pad 1');
  assert.equal(await card.locator('.ci-val').textContent(), '330R');
  const rows = await card.locator('.ci-row').evaluateAll((rs) => rs.map((r) => r.textContent));
  assert.deepEqual(rows, ['net+3V3', 'pad1.025×1.400 · roundrect · top', 'mpnRC0805FR-07330RL', 'lcscC17630']);
  assert.equal(await card.locator('#ci-enrich').textContent(), 'enrichment unavailable');
  assert.ok(await page.locator(pad('R1', '1')).evaluate((p) => p.classList.contains('pad-hl')));
  // the outline is a copy above the drawing, which keeps its own look
  const stroke = (selector) => page.locator(selector).evaluate((shape) => getComputedStyle(shape).stroke);
  // (a pad is its shape itself: one element, whose copy takes the outline)
  assert.equal(await page.locator(pad('R1', '1')).evaluate((p) => p.localName), 'rect');
  assert.equal(await stroke('#svgbox svg.lumo-lit .lumo-hover > .lumo-pad:not([data-ref])'), 'rgb(255, 255, 255)');
  assert.equal(await stroke(pad('R1', '1')), 'none');
  // moving on the same pad moves its card and leaves what it shows as it is
  const before = await card.evaluate((c) => { window.__shown = c.firstElementChild; const r = c.getBoundingClientRect(); return [r.left, r.top]; });
  await page.mouse.move(at.x + 2, at.y + 1);
  assert.deepEqual(await card.evaluate((c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, c.firstElementChild === window.__shown]; }),
    [before[0] + 2, before[1] + 1, true]);
  assert.equal(await page.locator('.lumo-hover').count(), 1);
  // a back pad, a via, then empty board
  await page.mouse.move(...Object.values(await centre(page, pad('Q1', '3'))));
  assert.match(await card.locator('.ci-row').nth(1).textContent(), / · rect · bottom$/);
  await page.mouse.move(...Object.values(await centre(page, '.lumo-via[data-net="1"]')));
  assert.equal(await card.locator('.ci-ref').textContent(), 'via');
  assert.equal(await card.locator('.ci-row').textContent(), 'netGND');
  // a via is one circle whose stroke is its copper ring: the outline copy rings it in white
  assert.equal(await stroke('#svgbox svg.lumo-lit .lumo-hover > .lumo-via'), 'rgb(255, 255, 255)');
  await page.mouse.move(5, 5);
  assert.equal(await card.evaluate((c) => c.style.display), 'none');
  assert.equal(await page.locator('.pad-hl').count(), 0);
  assert.equal(await page.locator('.lumo-hover').count(), 0);
  // back on the via after leaving it: its card shows again
  await page.mouse.move(...Object.values(await centre(page, '.lumo-via[data-net="1"]')));
  assert.equal(await card.evaluate((c) => c.style.display), 'block');
  assert.equal(await page.locator('.lumo-hover').count(), 1);
  assert.deepEqual(page.problems, []);
});

test('a click pins the net, a second unpins it, empty space clears', async () => {
  const page = await open(examplePage);
  const at = await centre(page, pad('R1', '1'));
  await page.mouse.click(at.x, at.y);
  assert.equal(await chipText(page), 'net +3V3 · 5 items');  // two pads (J1's through-hole pad in both pad groups), two tracks
  assert.equal(await page.locator('#svgbox svg.dim').count(), 1);
  assert.equal(await page.locator('[data-net="2"].hl').count(), 4);  // the two tracks are pieces of one path
  assert.equal(await page.locator('.netrow.sel').textContent(), '+3V3');
  await page.mouse.click(at.x, at.y);
  assert.equal(await chipText(page), '');
  assert.equal(await page.locator('.hl').count(), 0);
  await page.mouse.click(at.x, at.y);
  assert.equal(await page.locator('.hl').count(), 4);
  const [x, y] = [20, 400];  // left of the board: no item there
  await page.mouse.click(x, y);
  assert.equal(await page.locator('.hl').count(), 0);
  assert.equal(await page.locator('#svgbox svg.dim').count(), 0);
  // the net list pins too
  await page.locator('.netrow', { hasText: 'GND' }).click();
  assert.match(await chipText(page), /^net GND · \d+ items$/);
  assert.ok(await page.locator('[data-net="1"].hl').count() > 0);
  // the chip, written after the lit frame, says what the last of several lightings lit
  await page.evaluate(() => { window.LumoPcb.highlightNet('1'); window.LumoPcb.highlightNet('2'); });
  assert.equal(await chipText(page), 'net +3V3 · 5 items');
  await page.evaluate(() => { window.LumoPcb.highlightNet('1'); window.LumoPcb.highlightNet(null); });
  assert.equal(await chipText(page), '');
});

test('the bottom side mirrors the board about data-cx', async () => {
  const page = await open(examplePage);
  const flip = page.locator('.lumo-flip');
  const cx = Number(await flip.getAttribute('data-cx'));
  const before = await page.locator(pad('TP1', '1')).boundingBox();
  const axis = await page.evaluate((c) => {
    const svg = document.querySelector('#svgbox svg');
    const p = svg.createSVGPoint();
    p.x = c;
    p.y = 0;
    return p.matrixTransform(svg.getScreenCTM()).x;
  }, cx);
  await page.click('.sidebtn[data-side="bottom"]');
  assert.equal(await flip.getAttribute('transform'), `translate(${2 * cx} 0) scale(-1 1)`);
  const mirrored = await page.locator(pad('TP1', '1')).boundingBox();
  assert.ok(Math.abs((mirrored.x + mirrored.width / 2) - (2 * axis - (before.x + before.width / 2))) < 1);
  assert.equal(await page.locator('.sidebtn.on').textContent(), 'Bottom');
  assert.equal(await page.locator('.lumo-layer-copperF').evaluate((g) => g.style.opacity), '0.28');
  assert.equal(await page.locator('.lumo-layer-copperB').evaluate((g) => g.style.opacity), '1');
  await page.click('.sidebtn[data-side="top"]');
  assert.equal(await flip.getAttribute('transform'), null);
});

test('lit copies of turned pads cover the drawn pads exactly, on either side', async () => {
  const board = writeBoard(dir, 'turned.kicad_pcb', `(kicad_pcb (version 20240108) (net 0 "") (net 1 "GND")
    (footprint "T" (layer "F.Cu") (at 20 20)
      (property "Reference" "U1" (at 0 0) (layer "F.SilkS"))
      (pad "1" smd rect (at -4 0 90) (size 1 2) (layers "F.Cu") (net 1 "GND"))
      (pad "2" smd roundrect (at -1 0 270) (size 1 2.4) (roundrect_rratio 0.25) (layers "F.Cu") (net 1 "GND"))
      (pad "3" thru_hole oval (at 2 0 90) (size 1.5 3) (drill oval 0.8 1.6) (layers "*.Cu") (net 1 "GND"))
      (pad "4" smd circle (at 5 0 45) (size 1.2 1.2) (layers "F.Cu") (net 1 "GND"))
      (pad "5" smd rect (at 8 0 30) (size 1 2) (layers "F.Cu") (net 1 "GND"))
      (pad "6" smd roundrect (at 11 0 90) (size 1 2) (drill (offset 0.6 0.3)) (roundrect_rratio 0.2) (layers "F.Cu") (net 1 "GND"))
      (pad "7" smd roundrect (at 14 0 30) (size 1 2) (roundrect_rratio 0.25) (layers "F.Cu") (net 1 "GND"))
      (pad "8" smd oval (at 17 0 20) (size 1 2.2) (layers "F.Cu") (net 1 "GND"))
      (pad "9" thru_hole oval (at 20 0 30) (size 1.5 3) (drill oval 0.8 1.6) (layers "*.Cu") (net 1 "GND"))))`);
  const page = await open(embedPage(board, dir, 'turned'));
  await page.evaluate(() => window.LumoPcb.highlightNet('1'));
  // Each leaf shape of each lit pad against the copy leaf that matches it
  // best (the side switch reorders the layers): on a grid over the drawn
  // leaf, the points it fills and the points the copy fills, compared on
  // screen. A copy misplaced, sized wrong or turned the wrong way misses some.
  const compare = () => page.evaluate(() => {
    const drawn = [...document.querySelectorAll('#svgbox svg:not(.lumo-lit) .hl')].filter((e) => e.closest('.lumo-pad'));
    const copies = [...document.querySelectorAll('.lumo-copies > g > *')];
    const shapes = (el) => [el, ...el.querySelectorAll('*')].filter((e) => e.localName !== 'g');
    const copyLeaves = copies.flatMap(shapes);
    const misses = drawn.flatMap(shapes).map((leaf) => {
      const b = leaf.getBBox(), m = leaf.getScreenCTM();
      const grid = [];
      for (let i = 0; i < 9; i++) for (let j = 0; j < 9; j++) grid.push(new DOMPoint(b.x + b.width * (i + 0.5) / 9, b.y + b.height * (j + 0.5) / 9));
      return Math.min(...copyLeaves.map((c) => {
        const toCopy = c.getScreenCTM().inverse().multiply(m);
        return grid.filter((p) => leaf.isPointInFill(p) !== c.isPointInFill(p.matrixTransform(toCopy))).length;
      }));
    });
    return {
      misses: Math.max(...misses), pads: drawn.length, copies: copies.length,
      turned: copyLeaves.filter((c) => {
        for (let e = c; !e.matches('.lumo-copies > g'); e = e.parentNode) if (e.hasAttribute('transform')) return true;
        return false;
      }).length,
      square: copyLeaves.filter((c) => c.localName === 'rect' && !Number(c.getAttribute('rx')) && !Number(c.getAttribute('ry'))).length,
    };
  });
  let now = await compare();
  assert.equal(now.pads, 11, JSON.stringify(now)); // the through-hole pads are drawn on both sides
  assert.equal(now.misses, 0, JSON.stringify(now));
  // no copy keeps a turn or a square-cornered rectangle: the browser sorts each piece with a
  // transform, and each rectangle it reads as opaque, into the page's layers again
  // each pad is copied as its one shape, without its group
  assert.equal(now.copies, 11, JSON.stringify(now));
  assert.equal(now.turned, 0, JSON.stringify(now));
  assert.equal(now.square, 0, JSON.stringify(now));
  await page.click('.sidebtn[data-side="bottom"]');
  now = await compare();
  assert.equal(now.misses, 0, JSON.stringify(now));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('the copies of an exported drawing\'s pads, vias and tracks take their highlight colours', async () => {
  const page = await open(examplePage);
  // the overlay an exported drawing carries: transparent items with their highlight colour in --hlc
  await page.evaluate(() => window.LumoPcb.mount('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">' +
    '<g class="lumo-flip" data-cx="10"><g class="lumo-layer-copperF"><path d="M0 0L1 1" stroke="#c83434"/></g>' +
    '<g class="lumo-overlay"><line class="ov-trace" x1="1" y1="5" x2="9" y2="5" stroke-width="0.5" data-net="1" ' +
    'stroke="transparent" stroke-linecap="round" style="--hlc:#c83434"/>' +
    '<g class="lumo-via" data-net="1" style="--hlc:#c9924a"><circle class="pad-body" cx="10" cy="5" r="0.6" fill="transparent"/>' +
    '<circle class="pad-hole" cx="10" cy="5" r="0.3" fill="transparent" pointer-events="none"/></g>' +
    '<g class="lumo-pad" data-net="1" data-ref="U1" data-pad="1" data-side="F" style="--hlc:#4d7fc4">' +
    '<rect class="pad-body" x="12" y="4" width="2" height="2" fill="transparent"/></g></g></g></svg>',
  { net_names: { 1: 'GND' }, components: [] }));
  await page.evaluate(() => window.LumoPcb.highlightNet('1'));
  const paint = await page.evaluate(() => [...document.querySelectorAll('.lumo-copies > g > *')].map((c) => {
    const style = getComputedStyle(c);
    return `${c.localName}.${c.getAttribute('class')} ${c.localName === 'line' ? style.stroke : style.fill}`;
  }));
  assert.deepEqual(paint, ['line.ov-trace rgb(200, 52, 52)', 'circle.pad-body rgb(201, 146, 74)',
    'circle.pad-hole rgb(22, 27, 34)', 'path.pad-body rgb(77, 127, 196)']);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a layer checkbox hides its group and a layer name raises it', async () => {
  const page = await open(examplePage);
  const group = page.locator('.lumo-layer-copperF');
  await page.locator('input[data-layer="copperF"]').uncheck();
  assert.equal(await group.evaluate((g) => g.style.display), 'none');
  await page.locator('.lyr-name[data-raise="copperF"]').click();
  assert.equal(await group.evaluate((g) => g.style.display), '');
  assert.ok(await page.locator('input[data-layer="copperF"]').isChecked());
  assert.equal(await page.evaluate(() => document.querySelector('.lumo-flip').lastElementChild.getAttribute('class')),
    'lumo-layer-copperF');
});

test('inner copper layers get a dimmed tick box each that hides their copper and fills', async () => {
  const board = writeBoard(dir, 'inner.kicad_pcb', `(kicad_pcb (version 20240108) (net 0 "") (net 1 "GND")
    (segment (start 1 1) (end 9 1) (width 0.25) (layer "In2.Cu") (net 1))
    (segment (start 1 2) (end 9 2) (width 0.25) (layer "F.Cu") (net 1))
    (segment (start 9 2) (end 9 4) (width 0.25) (layer "F.Cu") (net 1))
    (zone (net 1) (layers "In1.Cu") (filled_polygon (layer "In1.Cu") (pts (xy 0 0) (xy 5 0) (xy 5 5)))))`);
  const page = await open(embedPage(board, dir, 'inner'));
  const names = await page.locator('#layers .lyr-name').allTextContents();
  assert.deepEqual(names.slice(-2), ['Copper · In1', 'Copper · In2']);
  const opacity = (key) => page.locator('.lumo-layer-' + key).evaluate((g) => g.style.opacity);
  assert.equal(await opacity('copperIn2'), '0.4');
  assert.equal(await opacity('zoneIn1'), '0.4');
  // a lit net shows on every layer: its inner items are drawn again at full strength above the drawing
  await page.evaluate(() => window.LumoPcb.highlightNet(1));
  // each track is a piece of its net's path on its layer, copied in the highlight colour
  const copies = await page.locator('#svgbox svg.lumo-lit .lumo-copies [data-layer]').evaluateAll((paths) => paths.map((l) => {
    let strength = 1;
    for (let e = l; e; e = e.parentElement) strength *= Number(getComputedStyle(e).opacity);
    return { d: l.getAttribute('d'), strength, stroke: getComputedStyle(l).stroke };
  }));
  assert.deepEqual(copies.map((c) => c.d).sort(), ['M1.000 1.000L9.000 1.000', 'M1.000 2.000L9.000 2.000M9.000 2.000L9.000 4.000']);
  assert.ok(copies.every((c) => c.strength === 1 && c.stroke === 'rgb(79, 240, 230)'), JSON.stringify(copies));
  // the chip counts the tracks, not the paths they are drawn in (and the zone)
  assert.match(await chipText(page), /· 4 items$/);
  assert.equal(await page.locator('.lumo-layer-copperIn2 [data-net="1"]').evaluate((l) => l.classList.contains('hl')), true);
  await page.locator('#layers input[data-layer="In1"]').uncheck();
  assert.equal(await page.locator('.lumo-layer-zoneIn1').evaluate((g) => g.style.display), 'none');
  assert.equal(await page.locator('.lumo-layer-copperIn1').evaluate((g) => g.style.display), 'none');
  assert.equal(await page.locator('.lumo-layer-copperIn2').evaluate((g) => g.style.display), '');
  assert.deepEqual(page.problems, []);
});

test('the wheel zooms about the pointer and stops at its limits; a sideways wheel pans', async () => {
  const page = await open(examplePage);  // 1200 × 800: not the board's shape
  const [x0, y0, w0] = await viewBox(page);
  const pointer = { x: 300, y: 500 };
  await page.mouse.move(pointer.x, pointer.y);
  const spot = await drawingAt(page, pointer);
  await page.mouse.wheel(0, -100);
  let [, , w] = await viewBox(page);
  assert.ok(Math.abs(w - w0 * 0.893) < 1e-9);
  assert.ok(await pixelsFrom(page, spot, pointer) < 0.01);
  await page.mouse.wheel(0, 100);
  [, , w] = await viewBox(page);
  assert.ok(Math.abs(w - w0 * 0.893 * 1.12) < 1e-9);
  assert.ok(await pixelsFrom(page, spot, pointer) < 0.01);
  for (let i = 0; i < 80; i++) await page.mouse.wheel(0, -100);
  [, , w] = await viewBox(page);
  assert.ok(Math.abs(w - w0 / 200) < 1e-9);
  for (let i = 0; i < 80; i++) await page.mouse.wheel(0, 100);
  [, , w] = await viewBox(page);
  assert.ok(Math.abs(w - w0 * 8) < 1e-9);
  await page.click('#fitbtn');
  assert.deepEqual((await viewBox(page)).slice(0, 3), [x0, y0, w0]);
  // trackpad sideways scroll: the drawing follows by as many pixels, no zoom
  await page.mouse.move(pointer.x, pointer.y);
  const before = await drawingAt(page, pointer);
  await page.mouse.wheel(40, 0);
  assert.equal((await viewBox(page))[2], w0);
  assert.ok(Math.abs(await pixelsFrom(page, before, { x: pointer.x - 40, y: pointer.y })) < 0.01);
});

test('the grabbed point stays under the pointer through a drag, in windows of any shape', async () => {
  for (const viewport of [{ width: 1200, height: 800 }, { width: 700, height: 900 }, { width: 1400, height: 400 }]) {
    const page = await open(examplePage, viewport);
    const grab = { x: viewport.width / 2 - 60, y: viewport.height / 2 + 20 };
    const spot = await drawingAt(page, grab);
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    for (let i = 1; i <= 5; i++) await page.mouse.move(grab.x + 20 * i, grab.y - 8 * i);
    const end = { x: grab.x + 100, y: grab.y - 40 };
    assert.ok(await pixelsFrom(page, spot, end) < 1, JSON.stringify(viewport));
    await page.mouse.up();
    assert.ok(await pixelsFrom(page, spot, end) < 1, JSON.stringify(viewport));
    await page.close();
  }
});

test('a gesture moves the drawing and the lit copies together and lays both out sharp at rest', async () => {
  const page = await open(examplePage);
  const state = () => page.evaluate(() => {
    const [drawing, lit] = document.querySelectorAll('#svgbox svg');
    return {
      moving: drawing.classList.contains('lumo-moving'), transform: getComputedStyle(drawing).transform,
      litTransform: lit && getComputedStyle(lit).transform, viewBox: drawing.getAttribute('viewBox'),
      litViewBox: lit && lit.getAttribute('viewBox'), copies: lit ? lit.querySelectorAll('.lumo-copies > g > *').length : 0,
      identities: lit ? lit.querySelectorAll('[data-net], [data-ref], .hl').length : 0,
      at: [drawing, lit].map((svg) => { const r = svg.getBoundingClientRect(); return [r.left, r.top]; }),
    };
  });
  // lighting draws copies without identities above the drawing
  const at = await centre(page, pad('R1', '1'));
  await page.evaluate(() => window.LumoPcb.highlightNet('2'));
  let now = await state();
  assert.equal(now.copies, 4);  // three pad shapes, and the two tracks as one path
  assert.equal(now.identities, 0);
  assert.equal(now.litViewBox, now.viewBox);
  // the pointer still reaches the lit pad beneath its copy
  await page.mouse.move(at.x + 1, at.y);
  assert.equal(await page.locator('#card .ci-ref').textContent(), 'R1 · pad 1');
  assert.equal(await page.locator('#svgbox svg.lumo-lit .lumo-hover > .lumo-pad').count(), 1, 'the outline shows over the shade');
  // lit again after another net, the net shows its kept copies
  await page.evaluate(() => ['1', null, '2'].forEach((net) => window.LumoPcb.highlightNet(net)));
  now = await state();
  assert.equal(now.copies, 4);  // three pad shapes, and the two tracks as one path
  assert.equal(now.identities, 0);
  // a drag moves both by a transform, the view box waits for the release
  const start = now.viewBox;
  const rest = now.at;
  await page.mouse.move(300, 300);
  await page.mouse.down();
  for (let i = 1; i <= 4; i++) await page.mouse.move(300 + 15 * i, 300 + 5 * i);
  now = await state();
  assert.ok(now.moving && now.transform !== 'none', JSON.stringify(now));
  assert.equal(now.litTransform, now.transform);
  // both are shown moved with the pointer
  now.at.forEach(([x, y], i) => assert.ok(Math.abs(x - rest[i][0] - 60) < 0.5 && Math.abs(y - rest[i][1] - 20) < 0.5, JSON.stringify(now.at)));
  assert.equal(now.viewBox, start);
  await page.mouse.up();
  now = await state();
  assert.deepEqual([now.moving, now.transform, now.litTransform], [false, 'none', 'none']);
  assert.notEqual(now.viewBox, start);
  assert.equal(now.litViewBox, now.viewBox);
  // a wheel too, laid out sharp a moment after its last notch
  await page.mouse.wheel(0, -100);
  await page.waitForFunction(() => !document.querySelector('#svgbox svg.lumo-moving'));
  now = await state();
  assert.deepEqual([now.transform, now.litTransform, now.litViewBox], ['none', 'none', now.viewBox]);
  // clearing removes the copies and the shade
  await page.evaluate(() => window.LumoPcb.highlightNet(null));
  assert.equal((await state()).copies, 0);
  assert.equal(await page.locator('#svgbox svg.lumo-lit.on').count(), 0);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a narrow window turns the panel into a drawer; Fit and the side switch stay in view', async () => {
  const page = await open(examplePage, { width: 380, height: 700 });
  assert.equal(await page.locator('#layers').isVisible(), false);
  assert.equal(await page.locator('#search').isVisible(), false);
  assert.ok(await page.locator('#fitbtn').isVisible());
  assert.ok(await page.locator('.sidebtn[data-side="bottom"]').isVisible());
  assert.ok(await page.locator('#stat').isVisible());
  await page.click('.sidebtn[data-side="bottom"]');
  assert.ok(await page.locator('.lumo-flip').getAttribute('transform'));
  await page.click('#drawerbtn');
  assert.equal(await page.locator('#drawerbtn').getAttribute('aria-expanded'), 'true');
  assert.ok(await page.locator('#layers').isVisible());
  // search comes first in the open drawer and covers the board
  const search = await page.locator('#search').boundingBox();
  const layers = await page.locator('#layers').boundingBox();
  const fit = await page.locator('#fitbtn').boundingBox();
  assert.ok(search.y < fit.y && fit.y < layers.y);
  assert.ok(search.width > 300);
  // choosing a result closes the drawer and shows the part
  await page.fill('#search', 'R1');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#layers').isVisible(), false);
  assert.match(await chipText(page), /^part R1/);
  await page.setViewportSize({ width: 900, height: 700 });
  assert.ok(await page.locator('#layers').isVisible());
  assert.equal(await page.locator('#drawerbtn').isVisible(), false);
  assert.equal(await page.locator('#stat').textContent(), '6 components · 8 tracks · 5 nets');
});

test('a hostile net name is shown as text and runs nothing', async () => {
  const name = '</script><img src=x onerror=alert(1)>';
  const board = writeBoard(dir, 'hostile.kicad_pcb', `(kicad_pcb (net 0 "") (net 1 "${name}")
    (footprint "x" (at 10 10) (property "Reference" "U<1>") (pad "1" smd rect (at 0 0) (size 2 2) (layers "F.Cu") (net 1 "${name}")))
    (segment (start 0 0) (end 20 0) (width 0.3) (layer "F.Cu") (net 1)))`);
  const page = await open(embedPage(board, dir, 'hostile'));
  assert.equal(await page.locator('.netrow').textContent(), name);
  assert.equal(await page.locator('img').count(), 0);
  const at = await centre(page, '.lumo-pad');
  await page.mouse.move(at.x, at.y);
  assert.equal(await page.locator('.ci-row').first().textContent(), 'net' + name);
  assert.equal(await page.locator('.ci-ref').textContent(), 'U<1> · pad 1');
  await page.mouse.click(at.x, at.y);
  assert.equal(await chipText(page), `net ${name} · 2 items`);
  assert.equal(await page.locator('img').count(), 0);
  assert.deepEqual(page.problems, []);
});

// Runs before the page's scripts: keeps the markup of the drawing the page
// hands the viewer, as the browser built it, before the viewer mounts it.
function keepHandedDrawing() {
  Object.defineProperty(window, '__PCB__', {
    configurable: true,
    set(data) {
      const svg = data.drawing ? data.drawing.content.querySelector('svg')
        : new DOMParser().parseFromString(data.svg, 'text/html').body.querySelector('svg');
      window.__handed = { drawing: !!data.drawing, markup: new XMLSerializer().serializeToString(svg) };
      Object.defineProperty(window, '__PCB__', { value: data, writable: true, configurable: true });
    },
  });
}

test('the page holds the drawing element for element, for the example and a corpus board', async () => {
  const odd = writeBoard(dir, 'odd.kicad_pcb', `(kicad_pcb (net 0 "") (net 1 "a{backslash}b")
    (footprint "x" (at 1 1) (property "Reference" "R\\\\7") (pad "\\\\" smd rect (at 0 0) (size 1 1) (net 1)))
    (gr_text "tab\there \\\\ \\"" (at 3 3) (layer "F.SilkS")))`);
  for (const board of [example, join(corpus, 'blaustahl', 'blaustahl.kicad_pcb'), odd]) {
    const svgFile = join(dir, 'drawing.svg');
    run(['render', '--file', board, '--out', svgFile]);
    const expected = readFileSync(svgFile, 'utf8');
    const page = await chromium.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    await page.addInitScript(keepHandedDrawing);
    await page.goto('file://' + embedPage(board, dir, 'bytes'));
    await page.waitForSelector('#svgbox svg');
    // the page holds the drawing as markup of its own, which the browser
    // builds into the same elements as the drawing's text
    const handed = await page.evaluate(() => window.__handed);
    assert.equal(handed.drawing, true, board);
    assert.equal(handed.markup, await page.evaluate((text) => new XMLSerializer().serializeToString(
      new DOMParser().parseFromString(text, 'text/html').body.querySelector('svg')), expected), board);
    assert.equal(await page.evaluate(() => window.__EMBED__), true);
    assert.deepEqual(problems, []);
    await page.close();
  }
});
