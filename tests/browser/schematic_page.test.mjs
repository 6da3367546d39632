// The embed page of a real schematic: a click on a named wire pins its net.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { launch, workDir, run, chipText, corpus } from './browser.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium.close(); });

test('clicking a wire of a corpus schematic pins its net and names it in the chip', async () => {
  const dir = workDir();
  const svg = join(dir, 'glasgow.svg');
  run(['render-sch', '--file', join(corpus, 'glasgow', 'glasgow.kicad_sch'), '--out', svg]);
  const page = await chromium.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto('file://' + join(dir, 'glasgow.embed.html'));
  await page.waitForSelector('#svgbox svg');
  // a horizontal wire of a named net
  const target = await page.evaluate(() => {
    const names = window.__PCB__.meta.net_names;
    const wires = [...document.querySelectorAll('.lumo-layer-copper line')];
    const wire = wires.find((l) => names[l.getAttribute('data-net')] && l.getAttribute('y1') === l.getAttribute('y2') &&
      Math.abs(l.getAttribute('x2') - l.getAttribute('x1')) > 5);
    wire.setAttribute('id', 'picked');
    return { net: wire.getAttribute('data-net'), name: names[wire.getAttribute('data-net')] };
  });
  const centre = async () => {
    const box = await page.locator('#picked').boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  let at = await centre();
  await page.mouse.move(at.x, at.y);
  for (let i = 0; i < 20; i++) await page.mouse.wheel(0, -100);  // zoom in about the wire
  at = await centre();
  await page.mouse.click(at.x, at.y);
  // wires, pins and labels of the net all carry its id
  const count = await page.locator(`#svgbox svg [data-net="${target.net}"]`).count();
  assert.equal(await chipText(page), `net ${target.name} · ${count} items`);
  assert.equal(await page.locator('.netrow.sel').textContent(), target.name);
  assert.deepEqual(problems, []);
});
