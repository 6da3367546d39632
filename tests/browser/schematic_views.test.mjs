// A board and its schematic on one page: the tabs, cross-probing both ways,
// the schematic's panel (sheet navigator, stat line, symbol card) and a
// render-sch page of a hierarchy.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { launch, workDir, run, corpus, root, openPage, viewBox, chipText } from './browser.mjs';

let chromium, pair, hierarchy;
before(async () => {
  chromium = await launch();
  const dir = workDir();
  pair = join(dir, 'glasgow.pcbview.html');
  run(['embed', '--file', join(corpus, 'glasgow', 'glasgow.kicad_pcb'), '--sch', join(corpus, 'glasgow', 'glasgow.kicad_sch'),
    '--out', pair]);
  run(['render-sch', '--file', join(root, 'tests', 'fixtures', 'hierarchy', 'root.kicad_sch'), '--out', join(dir, 'root.svg')]);
  hierarchy = join(dir, 'root.embed.html');
});
after(async () => { await chromium.close(); });

const tab = (page, name) => page.click(`#tabs [data-tab="${name}"]`);

// The page's state as the tests read it.
async function seen(page) {
  const chip = await chipText(page);
  return page.evaluate((chip) => ({
    sch: document.body.classList.contains('lumo-sch'),
    chip,
    stat: document.getElementById('stat').textContent,
    lit: [...document.querySelectorAll('#svgbox svg .hl')].length,
  }), chip);
}

// The ids, in the view shown, of the net called `name`.
function netIdNamed(page, name) {
  return page.evaluate((name) => {
    const meta = document.body.classList.contains('lumo-sch') ? window.__PCB__.sch.meta : window.__PCB__.meta;
    return Object.keys(meta.net_names).find((id) => meta.net_names[id] === name);
  }, name);
}

async function allLit(page, selector) {
  return page.evaluate((sel) => {
    const items = [...document.querySelectorAll(sel)];
    return items.length > 0 && items.every((el) => el.classList.contains('hl'));
  }, selector);
}

test('tabs switch between board and schematic, each keeps its own view box, the address names the tab', async () => {
  const page = await openPage(chromium, pair);
  assert.equal(await page.locator('#tabs').isVisible(), true);
  assert.equal((await seen(page)).sch, false);
  assert.equal(await page.locator('#layers').isVisible(), true);
  assert.equal(await page.locator('#sheets').isVisible(), false);
  const boardFit = await viewBox(page);
  await page.mouse.move(400, 400);
  for (let i = 0; i < 5; i++) await page.mouse.wheel(0, -100);
  const boardZoomed = await viewBox(page);
  assert.ok(boardZoomed[2] < boardFit[2] * 0.9);

  await tab(page, 'sch');
  const sch = await seen(page);
  assert.equal(sch.sch, true);
  // the schematic's own counts, and no layer rows or side switch
  const counts = await page.evaluate(() => {
    const meta = window.__PCB__.sch.meta;
    const refs = new Set(meta.components.map((c) => c.reference).filter((r) => !r.startsWith('#')));
    return `${refs.size} symbols · ${document.querySelectorAll('#svgbox svg .lumo-layer-copper line').length} wires · ` +
      `${meta.nets.length} nets · ${meta.sheets.length} sheets`;
  });
  assert.equal(sch.stat, counts);
  assert.match(sch.stat, /^9\d symbols · \d+ wires · \d+ nets · 2 sheets$/);
  assert.equal(await page.locator('#layers').isVisible(), false);
  assert.equal(await page.locator('#sidebtns').isVisible(), false);
  assert.equal(await page.locator('#sheets .sheetrow').count(), 2);
  const schFit = await viewBox(page);
  assert.notDeepEqual(schFit, boardZoomed);
  await page.mouse.move(300, 300);
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
  const schZoomed = await viewBox(page);
  await page.waitForFunction(() => location.hash.includes('tab=sch'));

  await tab(page, 'pcb');
  assert.deepEqual(await viewBox(page), boardZoomed);
  await page.waitForFunction(() => !location.hash.includes('tab=sch'));
  await tab(page, 'sch');
  assert.deepEqual(await viewBox(page), schZoomed);

  // a page opened with #tab=sch shows the schematic first
  const again = await openPage(chromium, pair, undefined, '#tab=sch');
  assert.equal((await seen(again)).sch, true);
  assert.equal(await again.locator('#tabs [data-tab="sch"]').getAttribute('aria-selected'), 'true');
  assert.deepEqual([...page.problems, ...again.problems], []);
});

test('a net or part chosen on the schematic is lit on the board, by name and by reference', async () => {
  const page = await openPage(chromium, pair, undefined, '#tab=sch');
  // a click on a named wire pins its net
  const name = await page.evaluate(() => {
    const names = window.__PCB__.sch.meta.net_names;
    const wire = [...document.querySelectorAll('.lumo-layer-copper line')].find((l) => /^\/[A-Z]/.test(names[l.getAttribute('data-net')] || '') &&
      l.getAttribute('y1') === l.getAttribute('y2') && Math.abs(l.getAttribute('x2') - l.getAttribute('x1')) > 5);
    wire.id = 'picked';
    return names[wire.getAttribute('data-net')];
  });
  await page.locator('#picked').scrollIntoViewIfNeeded();
  for (let i = 0; i < 15; i++) {
    const b = await page.locator('#picked').boundingBox();
    await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
    await page.mouse.wheel(0, -100);
  }
  const b = await page.locator('#picked').boundingBox();
  await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
  const schId = await netIdNamed(page, name);
  assert.ok(await allLit(page, `#svgbox svg [data-net="${schId}"]`));

  await tab(page, 'pcb');
  const boardId = await netIdNamed(page, name);
  assert.ok(boardId, `the board has the net ${name}`);
  assert.ok(await allLit(page, `#svgbox svg [data-net="${boardId}"]`));
  assert.match((await seen(page)).chip, new RegExp(`^net ${name.replace(/[/]/g, '\\/')} · \\d+ items$`));
  assert.equal(await page.locator('.netrow.sel').textContent(), name);

  // a part found by the search on the schematic: both units there, its pads here
  await tab(page, 'sch');
  await page.fill('#search', 'U30');
  await page.keyboard.press('Enter');
  assert.ok(await allLit(page, '#svgbox svg rect.lumo-hotspot[data-ref="U30"]'));
  assert.equal(await page.locator('#svgbox svg rect.lumo-hotspot[data-ref="U30"]').count(), 2);
  assert.match((await seen(page)).chip, /^part U30 · /);
  await tab(page, 'pcb');
  assert.ok(await allLit(page, '#svgbox svg .lumo-pad[data-ref="U30"]'));
  assert.match((await seen(page)).chip, /^part U30 · ICE40HX8K/);
  assert.deepEqual(page.problems, []);
});

test('a net or part chosen on the board is lit on the schematic; a click on a symbol pins and unpins it', async () => {
  const page = await openPage(chromium, pair);
  // a net from the board's net list that the schematic also has
  const name = await page.evaluate(() => {
    const sch = new Set(Object.values(window.__PCB__.sch.meta.net_names));
    return [...document.querySelectorAll('#netlist .netrow')].map((r) => window.__PCB__.meta.net_names[r.dataset.net])
      .find((n) => n.startsWith('/') && sch.has(n));
  });
  const boardId = await netIdNamed(page, name);
  await page.locator(`#netlist .netrow[data-net="${boardId}"]`).click();
  await tab(page, 'sch');
  const schId = await netIdNamed(page, name);
  assert.ok(await allLit(page, `#svgbox svg [data-net="${schId}"]`));
  assert.equal(await page.locator('#svgbox svg .hl:not([data-net])').count(), 0);

  // a part from the board's BOM
  await tab(page, 'pcb');
  await page.locator('#bom .bom-ref[data-ref="R4"]').click();
  await tab(page, 'sch');
  assert.ok(await allLit(page, '#svgbox svg [data-ref="R4"]'));
  assert.match((await seen(page)).chip, /^part R4 · /);

  // a click on a symbol's body away from its pins pins it; a second click lets it go
  await page.keyboard.press('Escape');
  assert.equal((await seen(page)).lit, 0);
  await page.evaluate(() => document.querySelector('rect.lumo-hotspot[data-ref="U1"]').scrollIntoView());
  const box = await page.locator('rect.lumo-hotspot[data-ref="U1"]').boundingBox();
  const spot = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.click(spot.x, spot.y);
  assert.match((await seen(page)).chip, /^part U1 · CY7C68013A/);
  assert.ok(await allLit(page, '#svgbox svg [data-ref="U1"]'));
  await page.mouse.click(spot.x, spot.y);
  assert.equal((await seen(page)).lit, 0);
  await page.mouse.click(spot.x, spot.y);
  await tab(page, 'pcb');
  assert.ok(await allLit(page, '#svgbox svg .lumo-pad[data-ref="U1"]'));
  assert.deepEqual(page.problems, []);
});

test('hovering a symbol shows its card: reference, value, footprint, part number and pins with their nets', async () => {
  const page = await openPage(chromium, pair, undefined, '#tab=sch');
  const expected = await page.evaluate(() => {
    const meta = window.__PCB__.sch.meta;
    const c = meta.components.find((x) => x.reference === 'U1');
    return { ...c, pins: c.pins.length, first: c.pins.map((p) => p.number).sort((a, b) => a.localeCompare(b, undefined, { numeric: true }))[0] };
  });
  const box = await page.locator('rect.lumo-hotspot[data-ref="U1"]').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const card = page.locator('#card');
  await card.waitFor({ state: 'visible' });
  assert.equal(await card.locator('.ci-ref').textContent(), 'U1');
  assert.equal(await card.locator('.ci-val').textContent(), expected.value);
  const text = await card.innerText();
  for (const want of [expected.footprint, expected.mpn]) assert.ok(text.includes(want), want);
  assert.equal(await card.locator('.ci-pin').count(), Math.min(12, expected.pins));
  assert.ok(text.includes(`+ ${expected.pins - 12} more pins`));
  assert.match(await card.locator('.ci-pin').first().textContent(), new RegExp(`^${expected.first} `));
  // off the symbol, the card goes
  await page.mouse.move(5, 5);
  await card.waitFor({ state: 'hidden' });
  assert.deepEqual(page.problems, []);
});

test('the sheet navigator of a hierarchy lists sheets as a tree and zooms to the one chosen, from the list or the search', async () => {
  const page = await openPage(chromium, hierarchy);
  assert.equal(await page.locator('#tabs').isVisible(), false);
  assert.match(await page.locator('#stat').textContent(), /^\d+ symbols · \d+ wires · \d+ nets · 3 sheets$/);
  const rows = page.locator('#sheets .sheetrow');
  assert.deepEqual(await rows.allTextContents(), ['Root', 'alpha', 'beta']);
  const indent = await rows.evaluateAll((els) => els.map((e) => parseFloat(e.style.paddingLeft)));
  assert.ok(indent[1] > indent[0] && indent[2] === indent[1]);
  const shows = async (sheet) => page.evaluate((i) => {
    const [x, y, w, h] = window.__PCB__.meta.sheets[i].view_box;
    const vb = document.querySelector('#svgbox svg').getAttribute('viewBox').split(' ').map(Number);
    // the whole sheet in view, and little else
    return vb[0] <= x && vb[1] <= y && vb[0] + vb[2] >= x + w && vb[1] + vb[3] >= y + h && (vb[2] < w * 1.6 || vb[3] < h * 1.6);
  }, sheet);
  const before = await viewBox(page);
  await rows.nth(2).click();
  assert.ok(await shows(2));
  const after = await viewBox(page);
  assert.ok(Math.abs(after[3] / after[2] - before[3] / before[2]) < 1e-6, 'the window keeps its shape');
  assert.equal(await page.locator('#sheets .sheetrow.sel').textContent(), 'beta');
  await page.fill('#search', 'alph');
  assert.equal(await page.locator('#results .res-h').first().textContent(), 'Sheets');
  await page.keyboard.press('Enter');
  assert.ok(await shows(1));
  assert.deepEqual(page.problems, []);
});
