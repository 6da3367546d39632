// Pointer, touch and keys on the viewer, and the view kept in the address:
// what a click picks, that drags never select, the pinned card, pinch and
// pan by touch (CDP touch events), the keyboard, and a reload that restores
// the view. Example board and a corpus board, self-rendered.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  launch, workDir, embedPage, openPage, centre, viewBox, drawingAt, pixelsFrom, chipText, root, corpus,
} from './browser.mjs';

let chromium;
let example;
let glasgow;

before(async () => {
  chromium = await launch();
  const dir = workDir();
  example = embedPage(join(root, 'examples', 'demo.kicad_pcb'), dir, 'demo');
  glasgow = embedPage(join(corpus, 'glasgow', 'glasgow.kicad_pcb'), dir, 'glasgow');
});
after(async () => { await chromium.close(); });

const pad = (ref, number) => `.lumo-pad[data-ref="${ref}"][data-pad="${number}"]`;

// Screen points over the board (left of the panel) where: only a zone is
// hit; a zone is the topmost item with a track of another net beneath; no
// item is hit at all.
const probe = (page) => page.evaluate(() => {
  const svg = document.querySelector('#svgbox svg');
  const zoneOf = (e) => e.closest('[class*="lumo-layer-zone"]');
  const found = {};
  for (let y = 40; y < innerHeight - 40; y += 6) {
    for (let x = 40; x < innerWidth - 320; x += 6) {
      const items = document.elementsFromPoint(x, y).filter((e) => svg.contains(e))
        .map((e) => e.closest('[data-net]')).filter(Boolean);
      const track = items.find((e) => !zoneOf(e) && !e.closest('.lumo-pad, .lumo-via'));
      if (!items.length) found.empty ||= { x, y };
      else if (items.every(zoneOf)) found.zone ||= { x, y, net: items[0].getAttribute('data-net') };
      else if (zoneOf(items[0]) && track && track.getAttribute('data-net') !== items[0].getAttribute('data-net')) {
        found.trackUnderZone ||= { x, y, net: track.getAttribute('data-net') };
      }
    }
  }
  return found;
});

test('a click prefers pads and tracks to zones, a second click on a pour clears, empty board and Escape clear', async () => {
  const page = await openPage(chromium, glasgow);
  const at = await probe(page);
  assert.ok(at.zone && at.trackUnderZone && at.empty, JSON.stringify(at));
  const lit = () => page.evaluate(() => [...new Set([...document.querySelectorAll('#svgbox .hl')].map((e) => e.getAttribute('data-net')))]);
  await page.mouse.click(at.trackUnderZone.x, at.trackUnderZone.y);
  assert.deepEqual(await lit(), [at.trackUnderZone.net]);
  await page.mouse.click(at.zone.x, at.zone.y);
  assert.deepEqual(await lit(), [at.zone.net]);
  await page.mouse.click(at.zone.x, at.zone.y);
  assert.deepEqual(await lit(), []);
  await page.mouse.click(at.zone.x, at.zone.y);
  await page.mouse.click(at.empty.x, at.empty.y);
  assert.deepEqual(await lit(), []);
  await page.mouse.click(at.zone.x, at.zone.y);
  await page.keyboard.press('Escape');
  assert.deepEqual(await lit(), []);
  assert.equal(await chipText(page), '');
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('a drag never lights or clears anything', async () => {
  const page = await openPage(chromium, example);
  const drag = async (from) => {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 50, from.y + 20);
    await page.mouse.move(from.x + 100, from.y + 40);
    await page.mouse.up();
  };
  await drag(await centre(page, pad('R1', '1')));   // nothing lit: a drag from a pad lights nothing
  assert.equal(await chipText(page), '');
  await page.locator('.netrow', { hasText: 'GND' }).click();
  const pinned = await chipText(page);
  await page.click('#fitbtn');
  await drag(await centre(page, pad('R1', '1')));   // from another net's pad
  assert.equal(await chipText(page), pinned);
  await page.click('#fitbtn');
  await drag({ x: 20, y: 400 });                     // from empty space
  assert.equal(await chipText(page), pinned);
  // a move within 4 px is still a click
  await page.click('#fitbtn');
  const at = await centre(page, pad('R1', '1'));
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x + 2, at.y + 1);
  await page.mouse.up();
  assert.match(await chipText(page), /^net \+3V3/);
  await page.close();
});

test('clicking a pad pins its card, which takes the pointer until Escape or a click elsewhere', async () => {
  const page = await openPage(chromium, example);
  const at = await centre(page, pad('R1', '1'));
  await page.mouse.click(at.x, at.y);
  const card = page.locator('#card');
  assert.equal(await card.evaluate((c) => getComputedStyle(c).pointerEvents), 'auto');
  // the pointer can travel onto the card past other pads; the card stays R1's
  await page.mouse.move(...Object.values(await centre(page, pad('D1', '1'))));
  assert.equal(await card.locator('.ci-ref').textContent(), 'R1 · pad 1');
  const onCard = await centre(page, '#card');
  await page.mouse.move(onCard.x, onCard.y);
  assert.ok(await card.isVisible());
  assert.ok(await page.evaluate(({ x, y }) => document.getElementById('card').contains(document.elementFromPoint(x, y)), onCard));
  await page.keyboard.press('Escape');
  assert.equal(await card.isVisible(), false);
  assert.equal(await chipText(page), '');
  await page.mouse.click(at.x, at.y);
  assert.ok(await card.isVisible());
  await page.mouse.click(20, 400);
  assert.equal(await card.isVisible(), false);
  assert.equal(await card.evaluate((c) => getComputedStyle(c).pointerEvents), 'none');
  // hovering works again after the clicks
  await page.mouse.move(...Object.values(await centre(page, pad('D1', '1'))));
  assert.equal(await card.locator('.ci-ref').textContent(), 'D1 · pad 1');
  await page.close();
});

test('keys zoom about the centre, pan, fit and flip; every control is reached by Tab with a name and a focus ring', async () => {
  const page = await openPage(chromium, example);
  const [x0, y0, w0] = await viewBox(page);
  const mid = { x: 600, y: 400 };
  const spot = await drawingAt(page, mid);
  await page.keyboard.press('+');
  assert.ok(Math.abs((await viewBox(page))[2] - w0 * 0.893) < 1e-9);
  assert.ok(await pixelsFrom(page, spot, mid) < 0.01);
  await page.keyboard.press('-');
  assert.ok(await pixelsFrom(page, spot, mid) < 0.01);
  await page.keyboard.press('ArrowRight');
  assert.ok(await pixelsFrom(page, spot, { x: mid.x - 120, y: mid.y }) < 0.01);
  await page.keyboard.press('ArrowUp');
  assert.ok(await pixelsFrom(page, spot, { x: mid.x - 120, y: mid.y + 80 }) < 0.01);
  await page.keyboard.press('0');
  assert.deepEqual((await viewBox(page)).slice(0, 3), [x0, y0, w0]);
  await page.keyboard.press('=');
  await page.keyboard.press('f');
  assert.deepEqual((await viewBox(page)).slice(0, 3), [x0, y0, w0]);
  await page.keyboard.press('b');
  assert.equal(await page.locator('.sidebtn.on').textContent(), 'Bottom');
  await page.keyboard.press('b');
  assert.equal(await page.locator('.sidebtn.on').textContent(), 'Top');
  // Tab reaches every kind of control; each has an accessible name
  const reached = new Set();
  for (let i = 0; i < 80; i++) {
    await page.keyboard.press('Tab');
    const seen = await page.evaluate(() => {
      const e = document.activeElement;
      if (e === document.body) return null;  // past the last control
      const name = e.getAttribute('aria-label') || e.textContent.trim();
      const ring = getComputedStyle(e).outlineStyle;
      return { kind: e.id || e.className || e.getAttribute('data-layer') && 'layer', name, ring };
    });
    if (!seen) continue;
    assert.ok(seen.name, JSON.stringify(seen));
    assert.notEqual(seen.ring, 'none', JSON.stringify(seen));
    reached.add(seen.kind.split(' ')[0]);
  }
  for (const kind of ['search', 'sidebtn', 'fitbtn', 'lyr-name', 'netrow', 'bom-done', 'bom-main', 'bom-ref', 'bomcsv']) {
    assert.ok(reached.has(kind), `${kind} in ${[...reached]}`);
  }
  // Enter on a net row pins it; Escape clears
  await page.locator('.netrow', { hasText: 'GND' }).focus();
  await page.keyboard.press('Enter');
  assert.match(await chipText(page), /^net GND/);
  await page.keyboard.press('Escape');
  assert.equal(await chipText(page), '');
  await page.close();
});

test('touch: two fingers pinch about their midpoint, one finger pans, a tap clicks', async () => {
  const page = await openPage(chromium, example, { width: 700, height: 900 });
  const cdp = await chromium.context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })),
  });
  const [, , w0] = await viewBox(page);
  const mid = { x: 300, y: 450 };
  const spot = await drawingAt(page, mid);
  const pair = (d) => [{ x: mid.x - d, y: mid.y - d / 2 }, { x: mid.x + d, y: mid.y + d / 2 }];
  await touch('touchStart', pair(40));
  for (let d = 50; d <= 80; d += 10) await touch('touchMove', pair(d));
  await touch('touchEnd', []);
  assert.ok(Math.abs((await viewBox(page))[2] - w0 / 2) < 1e-6 * w0);
  assert.ok(await pixelsFrom(page, spot, mid) < 1);
  // one finger drags the drawing along
  await touch('touchStart', [mid]);
  for (let i = 1; i <= 4; i++) await touch('touchMove', [{ x: mid.x - 20 * i, y: mid.y + 10 * i }]);
  await touch('touchEnd', []);
  assert.ok(await pixelsFrom(page, spot, { x: mid.x - 80, y: mid.y + 40 }) < 1);
  assert.equal(await chipText(page), '', 'neither gesture selected anything');
  await viewBox(page);  // the drawing is laid out at rest before the pad is measured
  const at = await centre(page, pad('R1', '1'));
  await touch('touchStart', [at]);
  await touch('touchEnd', []);
  await page.waitForFunction(() => document.querySelector('#svgbox svg .hl'));
  assert.match(await chipText(page), /^net \+3V3/);
  await page.close();
});

test('the address keeps the view: load with a hash, navigate, reload', async () => {
  let page = await openPage(chromium, example, undefined, '#net=%2B3V3&side=bottom');
  assert.equal(await page.title(), 'demo · lumo-layout-viewer');
  assert.match(await chipText(page), /^net \+3V3 · /);
  assert.equal(await page.locator('.sidebtn.on').textContent(), 'Bottom');
  const entries = await page.evaluate(() => history.length);
  await page.fill('#search', 'R1');
  await page.keyboard.press('Enter');
  await page.mouse.move(400, 400);
  await page.mouse.wheel(0, -100);
  // the address catches up with the view a moment after the last change
  // (and the drawing is laid out at that view once the wheel rests)
  await page.waitForFunction(() => {
    if (document.querySelector('#svgbox svg.lumo-moving')) return false;
    const view = /view=([^&]*)/.exec(location.hash);
    const now = document.querySelector('#svgbox svg').getAttribute('viewBox').split(' ').map(Number);
    return /ref=R1/.test(location.hash) && view && view[1].split(',').every((v, i) => Math.abs(v - now[i]) < 1e-3);
  });
  const hash = await page.evaluate(() => location.hash);
  assert.doesNotMatch(hash, /net=|side=/);
  assert.equal(await page.evaluate(() => history.length), entries);
  const view = await viewBox(page);
  await page.reload();
  await page.waitForSelector('#svgbox svg');
  assert.equal(await page.evaluate(() => location.hash), hash);
  assert.match(await chipText(page), /^part R1 /);
  (await viewBox(page)).forEach((v, i) => assert.ok(Math.abs(v - view[i]) < 1e-3, `${v} ${view[i]}`));
  // clearing empties the address
  await page.keyboard.press('Escape');
  await page.keyboard.press('0');
  await page.waitForFunction(() => location.hash === '');
  await page.close();
  // a net named with KiCad markup, by either form; a part on a corpus board
  for (const hash of ['#net=' + encodeURIComponent('/~{MR}'), '#net=/MR', '#ref=U1&side=bottom']) {
    page = await openPage(chromium, glasgow, undefined, hash);
    assert.match(await chipText(page), hash.includes('ref') ? /^part U1 / : /^net \/MR · /, hash);
    assert.deepEqual(page.problems, []);
    await page.close();
  }
  await page.close();
});
