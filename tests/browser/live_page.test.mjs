// The app page in live mode: it fetches the board from "state" and part
// details from "enrich", here answered by a small stand-in server on loopback
// that serves the page from assets/ and the script as the build joined it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, workDir, run, centre, root, viewerScript } from './browser.mjs';

let chromium;
let server;
let base;
let state;          // body of GET /state
let boardState;     // the demo board's state
const asked = [];   // enrich URLs requested
let answers = {};   // mpn -> list of bodies, the last one repeated

before(async () => {
  chromium = await launch();
  const dir = workDir();
  const svg = join(dir, 'demo.svg');
  run(['render', '--file', join(root, 'examples', 'demo.kicad_pcb'), '--out', svg, '--meta']);
  const board = JSON.stringify({
    name: 'demo', svg: readFileSync(svg, 'utf8'), meta: JSON.parse(readFileSync(join(dir, 'demo.meta.json'), 'utf8')),
  });
  boardState = board;
  state = () => board;
  server = createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const send = (status, type, body) => { res.writeHead(status, { 'Content-Type': type }); res.end(body); };
    if (url.pathname === '/') return send(200, 'text/html', readFileSync(join(root, 'assets', 'app.html')));
    if (url.pathname === '/viewer.js') return send(200, 'text/javascript', readFileSync(viewerScript));
    if (url.pathname === '/state') return state ? send(200, 'application/json', state()) : send(500, 'text/plain', 'boom');
    if (url.pathname === '/enrich') {
      asked.push(req.url);
      const list = answers[url.searchParams.get('mpn')] || ['{"error":"no data"}'];
      return send(200, 'application/json', list.length > 1 ? list.shift() : list[0]);
    }
    send(404, 'text/plain', 'not found');
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  base = `http://127.0.0.1:${server.address().port}/`;
});
after(async () => {
  await chromium.close();
  server.close();
});

async function hover(page, selector) {
  const at = await centre(page, selector);
  await page.mouse.move(at.x, at.y);
}

test('pending enrichment is asked again until the answer comes, then cached', async () => {
  answers = {
    'RC0805FR-07330RL': ['{"pending":true}', '{"pending":true}',
      '{"popularity":42,"price":"$0.01","stock":1200,"tier":"basic","wiki_url":"https://wiki.example/rc0805"}'],
    'LTST-C170KGKT': ['{"stock":0,"wiki_url":"javascript:alert(1)"}'],
  };
  asked.length = 0;
  const page = await chromium.newPage();
  await page.goto(base);
  await page.waitForSelector('#svgbox svg');
  assert.equal(await page.locator('#stat').textContent(), '6 components · 8 tracks · 5 nets');
  await hover(page, '.lumo-pad[data-ref="R1"][data-pad="1"]');
  assert.equal(await page.locator('#ci-enrich').textContent(), 'loading price · stock · wiki…');
  await page.waitForSelector('#ci-enrich .pills', { timeout: 10000 });
  assert.deepEqual(await page.locator('.pill').evaluateAll((ps) => ps.map((p) => [p.className, p.textContent])),
    [['pill ok', '1200 in stock'], ['pill', '$0.01'], ['pill tier', 'basic'], ['pill pop', '★ 42']]);
  assert.equal(await page.locator('.ci-wiki').getAttribute('href'), 'https://wiki.example/rc0805');
  assert.equal(await page.locator('.ci-wiki').getAttribute('target'), '_blank');
  assert.deepEqual(asked, Array(3).fill('/enrich?mpn=RC0805FR-07330RL&lcsc=C17630'));

  // hovering again renders the cached answer without asking
  await page.mouse.move(5, 5);
  await hover(page, '.lumo-pad[data-ref="R1"][data-pad="2"]');
  assert.equal(await page.locator('.pill').count(), 4);
  assert.equal(asked.length, 3);

  // no lcsc: no lcsc parameter; a non-web wiki address is not made a link
  await hover(page, '.lumo-pad[data-ref="D1"][data-pad="1"]');
  await page.waitForSelector('#ci-enrich .pills');
  assert.equal(asked.at(-1), '/enrich?mpn=LTST-C170KGKT');
  assert.equal(await page.locator('.pill').textContent(), 'no stock');
  assert.equal(await page.locator('.ci-wiki').count(), 0);

  // an answer with an error; a part without mpn asks nothing
  await hover(page, '.lumo-pad[data-ref="J1"][data-pad="1"]');
  assert.equal(await page.locator('#ci-enrich').textContent(), '');
  assert.equal(asked.length, 4);
  await page.close();
});

test('moving over a pad while its answer is pending starts no second round of requests', async () => {
  answers = { 'RC0805FR-07330RL': ['{"pending":true}', '{"stock":5}'] };
  asked.length = 0;
  const page = await chromium.newPage();
  await page.goto(base);
  await page.waitForSelector('#svgbox svg');
  const at = await centre(page, '.lumo-pad[data-ref="R1"][data-pad="1"]');
  for (let i = 0; i < 10; i++) await page.mouse.move(at.x + (i % 3) * 0.5, at.y);
  await page.waitForSelector('#ci-enrich .pills', { timeout: 10000 });
  assert.equal(asked.length, 2);
  assert.equal(await page.locator('.pill').textContent(), '5 in stock');
  await page.close();
});

test('without a board, or without a server, the drawing area says so', async () => {
  const page = await chromium.newPage();
  state = () => '{"name":"","svg":"","meta":{}}';
  await page.goto(base);
  await page.waitForSelector('.empty:not(:has-text("loading"))');
  assert.equal(await page.locator('#svgbox .empty').textContent(), 'No board loaded. POST a .kicad_pcb to /load.');
  state = null;
  await page.goto(base);
  await page.waitForSelector('.empty:not(:has-text("loading"))');
  assert.equal(await page.locator('#svgbox .empty').textContent(), 'server unreachable');
  await page.close();
});

test('a state with a schematic beside the board shows both views; a board mounted by script alone drops the tabs', async () => {
  const dir = workDir();
  const svg = join(dir, 'root.svg');
  run(['render-sch', '--file', join(root, 'tests', 'fixtures', 'hierarchy', 'root.kicad_sch'), '--out', svg, '--meta']);
  const sch = { svg: readFileSync(svg, 'utf8'), meta: JSON.parse(readFileSync(join(dir, 'root.meta.json'), 'utf8')) };
  state = () => JSON.stringify({ ...JSON.parse(boardState), sch });
  const page = await chromium.newPage();
  await page.goto(base);
  await page.waitForSelector('#tabs:not([hidden])');
  assert.equal(await page.evaluate(() => document.body.classList.contains('lumo-sch')), false);
  await page.click('#tabs [data-tab="sch"]');
  assert.deepEqual(await page.locator('#sheets .sheetrow').allTextContents(), ['Root', 'alpha', 'beta']);
  assert.match(await page.locator('#stat').textContent(), /^5 symbols · 9 wires · 5 nets · 3 sheets$/);
  await page.evaluate(() => window.LumoPcb.mount('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>', {}, 'x'));
  assert.equal(await page.locator('#tabs').isVisible(), false);
  assert.equal(await page.evaluate(() => document.body.classList.contains('lumo-sch')), false);
  await page.close();
  state = () => boardState;
});
