// Finding things on a board: the search field, the BOM, the net list with
// KiCad's name markup, the layer tick boxes, and what a new mount resets.
// Example board and corpus boards, self-rendered, in Debian's chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, workDir, embedPage, openPage, viewBox, chipText, root, corpus, run } from './browser.mjs';

let chromium;
let example;
let glasgow;
let zswatch;

before(async () => {
  chromium = await launch();
  await chromium.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const dir = workDir();
  example = embedPage(join(root, 'examples', 'demo.kicad_pcb'), dir, 'demo');
  glasgow = embedPage(join(corpus, 'glasgow', 'glasgow.kicad_pcb'), dir, 'glasgow');
  zswatch = embedPage(join(corpus, 'zswatch', 'ZSWatch.kicad_pcb'), dir, 'zswatch');
});
after(async () => { await chromium.close(); });

// The listed results as [kind heading, text] pairs.
const results = (page) => page.evaluate(() => {
  let kind = '';
  const out = [];
  for (const el of document.querySelectorAll('#results > *')) {
    if (el.classList.contains('res-h')) kind = el.textContent;
    else if (el.classList.contains('res')) out.push([kind, el.querySelector('.res-t').textContent]);
  }
  return out;
});

async function search(page, text) {
  await page.fill('#search', text);
  return results(page);
}

// The refs of the lit pads and the count of lit items.
const litRefs = (page) => page.evaluate(() =>
  [...new Set([...document.querySelectorAll('.hl[data-ref]')].map((e) => e.getAttribute('data-ref')))].sort());

test('search finds parts by reference, value and part number, and nets; choosing zooms and lights', async () => {
  const page = await openPage(chromium, example);
  const [, , w0] = await viewBox(page);
  await page.keyboard.press('/');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
  // a reference: the exact one first
  const found = await search(page, 'r1');
  assert.deepEqual(found[0], ['Parts', 'R1']);
  await page.keyboard.press('Enter');
  assert.deepEqual(await litRefs(page), ['R1']);
  assert.match(await chipText(page), /^part R1 · 330R · Resistor_SMD:R_0805_2012Metric$/);
  assert.equal(await page.locator('.lumo-marks rect').count(), 1);
  assert.ok((await viewBox(page))[2] < w0 / 2, 'zoomed in to the part');
  // a value and a part number (mpn and lcsc) light every part that has them
  assert.deepEqual(await search(page, '330r'), [['Values', '330R'], ['Part numbers', 'RC0805FR-07330RL']]);
  await page.keyboard.press('Enter');
  assert.deepEqual(await litRefs(page), ['R1']);
  assert.deepEqual(await search(page, 'rc0805'), [['Part numbers', 'RC0805FR-07330RL']]);
  assert.deepEqual(await search(page, 'c21394'), [['Part numbers', 'C21394']]);
  await page.keyboard.press('Enter');
  assert.deepEqual(await litRefs(page), ['Q1']);
  assert.equal(await page.locator('.sidebtn.on').textContent(), 'Bottom', 'a part on the far side flips the board');
  // a net, with the arrow keys; Ctrl+K comes back to the field
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.hl').count(), 0);
  await page.keyboard.press('Control+k');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
  const nets = await search(page, '/');
  assert.deepEqual(nets.filter(([kind]) => kind === 'Nets').map(([, t]) => t), ['/LED_A', '/SIG/OUT']);
  const second = nets.findIndex(([, t]) => t === '/SIG/OUT');
  for (let i = 0; i < second; i++) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.match(await chipText(page), /^net \/SIG\/OUT · \d+ items$/);
  assert.equal(await page.locator('.netrow.sel').textContent(), '/SIG/OUT');
  assert.deepEqual(await search(page, 'zzzz'), []);
  assert.equal(await page.locator('#results').textContent(), 'nothing found');
  assert.deepEqual(page.problems, []);
});

test('on a corpus board net names show their markup and are found in both forms', async () => {
  const page = await openPage(chromium, glasgow);
  // the overbar of "/~{MR}" is drawn, not spelled out
  const row = page.locator('.netrow', { has: page.locator('.ovl', { hasText: /^MR$/ }) });
  assert.equal(await row.textContent(), '/MR');
  const id = await row.getAttribute('data-net');
  for (const typed of ['/~{MR}', '/mr']) {
    assert.deepEqual((await search(page, typed))[0], ['Nets', '/MR'], typed);
  }
  await page.keyboard.press('Enter');
  // the chip counts every track: the tracks of one width on a layer are the pieces of one path
  const [count, items] = await page.locator(`#svgbox [data-net="${id}"]`).evaluateAll((els) => [els.length,
    els.reduce((n, el) => n + (el.hasAttribute('data-layer') ? el.getAttribute('d').match(/M/g).length : 1), 0)]);
  assert.ok(items > count, `${items} items in ${count} elements`);
  assert.equal(await chipText(page), `net /MR · ${items} items`);
  assert.equal(await page.locator(`[data-net="${id}"].hl`).count(), count);
  // an exact reference before its prefixes and substrings; at most 50 results
  const u1 = await search(page, 'u1');
  assert.deepEqual(u1.slice(0, 2), [['Parts', 'U1'], ['Parts', 'U10']]);
  assert.equal((await search(page, 'c')).length, 50);
  // "unconnected-..." nets are folded into one closed row
  const fold = page.locator('#netlist details.netfold');
  assert.equal(await fold.locator('summary').textContent(), 'unconnected-… (24)');
  assert.equal(await fold.evaluate((d) => d.open), false);
  assert.equal(await page.locator('#netlist > .netrow', { hasText: /^unconnected-/ }).count(), 0);
  assert.deepEqual(page.problems, []);
});

// The BOM the metadata implies: [count, refs, value] per group, by first reference.
const expectedBom = (page) => page.evaluate(() => {
  const natural = (a, b) => a.localeCompare(b, undefined, { numeric: true, sensitivity: 'base' });
  const groups = new Map();
  for (const c of window.__PCB__.meta.components) {
    const key = [c.value, c.footprint, c.mpn].join('|');
    if (!groups.has(key)) groups.set(key, { value: c.value, refs: [] });
    groups.get(key).refs.push(c.reference);
  }
  return [...groups.values()].map((g) => ({ ...g, refs: g.refs.sort(natural) }))
    .sort((a, b) => natural(a.refs[0], b.refs[0])).map((g) => [g.refs.length, g.refs.join(' '), g.value]);
});

const shownBom = (page) => page.locator('#bom .bomrow').evaluateAll((rows) => rows.map((r) => [
  Number.parseInt(r.querySelector('.bom-n').textContent, 10), r.querySelector('.bom-refs').textContent,
  r.querySelector('.bom-val').textContent]));

test('the BOM groups the parts as the metadata says, lights rows and parts, keeps ticks and copies CSV', async () => {
  for (const file of [example, zswatch]) {
    const page = await openPage(chromium, file);
    assert.deepEqual(await shownBom(page), await expectedBom(page), file);
    await page.close();
  }
  let page = await openPage(chromium, zswatch);
  const rows = await expectedBom(page);
  const many = rows.findIndex(([n]) => n > 2);
  const refs = rows[many][1].split(' ');
  await page.locator('#bom .bomrow').nth(many).locator('.bom-val').click();
  assert.deepEqual(await litRefs(page), [...refs].sort());
  assert.equal(await page.locator('.lumo-marks rect').count(), refs.length);
  await page.locator(`#bom .bom-ref[data-ref="${refs[1]}"]`).click();
  assert.deepEqual(await litRefs(page), [refs[1]]);
  // a row whose parts are all on the bottom shows the bottom
  const bottomRow = await page.evaluate(() => {
    const side = new Map(window.__PCB__.meta.components.map((c) => [c.reference, c.side]));
    return [...document.querySelectorAll('#bom .bomrow')].findIndex((r) =>
      [...r.querySelectorAll('.bom-ref')].every((x) => side.get(x.textContent) === 'bottom'));
  });
  assert.ok(bottomRow >= 0);
  await page.locator('#bom .bomrow').nth(bottomRow).locator('.bom-val').click();
  assert.equal(await page.locator('.sidebtn.on').textContent(), 'Bottom');
  // ticks survive a reload of the same board
  await page.locator('#bom .bom-done').nth(many).check();
  await page.reload();
  await page.waitForSelector('#bom .bomrow');
  assert.deepEqual(await page.locator('#bom .bom-done').evaluateAll((b) => b.map((x) => x.checked)),
    rows.map((_, i) => i === many));
  // the CSV holds one line per group
  await page.click('#bomcsv');
  await page.waitForFunction(() => document.getElementById('bomcsv').textContent === 'Copied');
  const csv = (await page.evaluate(() => navigator.clipboard.readText())).trimEnd().split('\n');
  assert.equal(csv[0], 'References,Quantity,Value,Footprint,MPN,LCSC');
  assert.equal(csv.length, rows.length + 1);
  assert.ok(csv[many + 1].startsWith(`${rows[many][1]},${rows[many][0]},`));
  await page.close();
  // another board keeps its own ticks
  page = await openPage(chromium, example);
  assert.equal(await page.locator('#bom .bom-done:checked').count(), 0);
});

test('one tick box per layer group present, each hiding what it names, courtyards off at first', async () => {
  const page = await openPage(chromium, glasgow);
  const rows = await page.locator('#layers .lyr').evaluateAll((rs) => rs.map((r) =>
    [r.querySelector('input').getAttribute('data-layer'), r.textContent, r.querySelector('input').checked]));
  const keys = rows.map(([key]) => key);
  for (const key of ['copperF', 'copperB', 'zoneF', 'padF', 'padB', 'via', 'silkF', 'fabF', 'crtyd', 'edge']) {
    assert.ok(keys.includes(key), key);
  }
  const shown = (key) => page.evaluate((k) => getComputedStyle(document.querySelector('.lumo-layer-' + k)).display, key);
  for (const [key, label, on] of rows.filter(([k]) => !/^In/.test(k))) {
    assert.equal(on, key !== 'crtyd', label);
    assert.equal(await shown(key), on ? 'inline' : 'none', label);
    await page.locator(`#layers input[data-layer="${key}"]`).setChecked(!on);
    assert.equal(await shown(key), on ? 'none' : 'inline', label);
    // the others keep their state
    assert.equal(await shown(key === 'edge' ? 'copperF' : 'edge'), 'inline');
    await page.locator(`#layers input[data-layer="${key}"]`).setChecked(on);
  }
  // a drawing with KiCad's own layers lists exactly its groups
  await page.evaluate(() => window.LumoPcb.mount('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">' +
    '<g class="lumo-flip" data-cx="5"><g class="lumo-layer-maskF"/><g class="lumo-layer-copperF"/>' +
    '<g class="lumo-layer-crtydF"/><g class="lumo-layer-extra"/><g class="lumo-overlay"/></g></svg>', {}));
  assert.deepEqual(await page.locator('#layers .lyr').allTextContents(),
    ['Copper · Top', 'Mask · Top', 'Courtyard · Top', 'extra']);
  assert.equal(await shown('crtydF'), 'none');
  assert.deepEqual(page.problems, []);
});

test('a mount clears the pinned net, the chip, the search and the card', async () => {
  const page = await openPage(chromium, example);
  await page.locator('.netrow', { hasText: 'GND' }).click();
  const pad = await page.locator('.lumo-pad[data-ref="R1"][data-pad="1"]').boundingBox();
  await page.mouse.click(pad.x + pad.width / 2, pad.y + pad.height / 2);
  assert.equal(await page.locator('#card.pinned').count(), 1);
  await page.fill('#search', 'R');
  assert.ok(await page.locator('#results').isVisible());
  const drawing = join(workDir(), 'demo.svg');
  run(['render', '--file', join(root, 'examples', 'demo.kicad_pcb'), '--out', drawing]);
  await page.evaluate((svg) => window.LumoPcb.mount(svg, window.__PCB__.meta), readFileSync(drawing, 'utf8'));
  assert.equal(await page.locator('.hl').count(), 0);
  assert.equal(await chipText(page), '');
  assert.equal(await page.locator('#search').inputValue(), '');
  assert.equal(await page.locator('#results').isVisible(), false);
  assert.equal(await page.locator('#card').isVisible(), false);
  // the net list pins again, and highlightNet(null) clears a pin
  await page.locator('.netrow', { hasText: 'GND' }).click();
  assert.ok(await page.locator('.hl').count() > 0);
  await page.evaluate(() => window.LumoPcb.highlightNet(null));
  assert.equal(await page.locator('.hl').count(), 0);
  // the page's first board, and only that one, marks when it was painted
  const marks = await page.evaluate(() => performance.getEntriesByName('lumo-board-painted').map((m) => m.startTime));
  assert.equal(marks.length, 1);
  assert.ok(marks[0] > 0);
  assert.deepEqual(page.problems, []);
});
