// The live app page served by the real program: the board comes from "state",
// a new one arrives by POST "/load" and shows after a reload or by itself.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { readFileSync, writeFileSync, chmodSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, binary, root, corpus } from './browser.mjs';

let chromium;
let server;
let base;
let token;

// Stand-ins for the two part tools, first on the server's PATH.
function fakeTools() {
  const dir = mkdtempSync(join(tmpdir(), 'lumo-tools-'));
  const tool = (name, output) => {
    writeFileSync(join(dir, name), `#!/bin/sh\ncat <<'END'\n${output}\nEND\n`);
    chmodSync(join(dir, name), 0o755);
  };
  tool('lumo-wiki', '{"data":{"results":[]}}');
  tool('lumo-parts-search', '{"jlcpcb":{"hits":[{"stock":2500,"unit_price":0.01,"flags":["Basic"]}]}}');
  return dir;
}

before(async () => {
  chromium = await launch();
  server = spawn(binary, ['serve', '--file', join(root, 'examples', 'demo.kicad_pcb'), '--port', '0'], {
    env: {
      ...process.env, KICAD_SERVICE_API: 'http://127.0.0.1:1',
      // nothing listens on port 1: the announcement reaches no agent
      LUMO_PORT_FORWARD_HOST: '127.0.0.1', LUMO_PORT_FORWARD_PORT: '1',
      PATH: `${fakeTools()}:${process.env.PATH}`,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  base = await new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error('server did not start: ' + err)), 20000);
    server.stderr.on('data', (chunk) => {
      err += chunk;
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+)\/\?token=([0-9a-f]+) /.exec(err);
      if (found) {
        clearTimeout(timer);
        token = found[2];
        resolve(found[1] + '/');
      }
    });
  });
});

after(async () => {
  await chromium.close();
  await fetch(base + 'shutdown', { method: 'POST' }).catch(() => {});
  await new Promise((done) => {
    const timer = setTimeout(() => { server.kill('SIGKILL'); done(); }, 5000);
    server.on('exit', () => { clearTimeout(timer); done(); });
  });
});

test('the app page mounts the served board and shows a newly loaded one after a reload', async () => {
  const page = await chromium.newPage();
  await page.goto(base);
  await page.waitForSelector('#svgbox svg');
  assert.equal(await page.locator('#stat').textContent(), '6 components · 8 tracks · 5 nets');
  assert.equal(await page.locator('.lumo-pad[data-ref="R1"]').count(), 2);

  const kicadPcb = readFileSync(join(corpus, 'hexpansion', 'hexpansion.kicad_pcb'), 'utf8');
  const answer = await fetch(base + 'load', { method: 'POST', body: JSON.stringify({ name: 'hexpansion', kicadPcb }) });
  assert.equal(await answer.text(), '{"ok":true}');
  await page.reload();
  await page.waitForSelector('#svgbox svg');
  const state = await (await fetch(base + 'state')).json();
  assert.equal(state.name, 'hexpansion');
  assert.equal(await page.locator('#stat').textContent(),
    `${state.meta.components.length} components · ${state.meta.track_count} tracks · ` +
    `${Object.keys(state.meta.net_names).length} nets`);
  await page.close();
});

test('a pad of a part with a part number shows stock and price once the lookup answers', async () => {
  const kicadPcb = readFileSync(join(root, 'examples', 'demo.kicad_pcb'), 'utf8');
  await fetch(base + 'load', { method: 'POST', body: JSON.stringify({ name: 'demo', kicadPcb }) });
  const page = await chromium.newPage();
  await page.goto(base);
  await page.waitForSelector('#svgbox svg');
  const box = await page.locator('.lumo-pad[data-ref="R1"][data-pad="1"]').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForSelector('#ci-enrich .pills', { timeout: 15000 });
  assert.deepEqual(await page.locator('.pill').evaluateAll((ps) => ps.map((p) => p.textContent)),
    ['2500 in stock', '$0.010', 'Basic']);
  await page.close();
});

test('a posted drawing is mounted as SVG without anything that runs script', async () => {
  const post = (body) => fetch(base + 'load', { method: 'POST', body: JSON.stringify(body) });
  const page = await chromium.newPage();
  assert.equal(await (await post({ name: 'html', svg: '<img src=x onerror="window.__ran = \'img\'">' })).text(), '{"ok":true}');
  await page.goto(base);
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.__ran), undefined);
  assert.equal(await page.locator('#svgbox img').count(), 0);

  const svg = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ' +
    'viewBox="0 0 10 10" onload="window.__ran = \'onload\'">' +
    '<script>window.__ran = "script"</script>' +
    '<foreignObject width="5" height="5"><img xmlns="http://www.w3.org/1999/xhtml" src="x" ' +
    'onerror="window.__ran = \'foreign\'"/></foreignObject>' +
    '<a id="plain" href="javascript:window.__ran=1"><rect id="mark" width="2" height="2" ONCLICK="window.__ran=2"/></a>' +
    '<a id="linked" xlink:href=" JavaScript:window.__ran=3"><circle cx="5" cy="5" r="1"/></a>' +
    '<a id="animated"><animate attributeName="href" values="x;javascript:window.__ran=4"/><circle cx="2" cy="8" r="1"/></a>' +
    '<a id="kept" href="#mark"><circle cx="9" cy="9" r="1"/></a></svg>';
  await post({ name: 'svg', svg });
  await page.goto(base);
  await page.waitForSelector('#svgbox svg #mark');
  await page.click('#mark');
  await page.click('#linked circle', { force: true });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.__ran), undefined);
  const left = await page.evaluate(() => {
    const box = document.getElementById('svgbox');
    const attributes = [...box.querySelectorAll('*')].flatMap((el) => [...el.attributes].map((a) => `${a.name}=${a.value}`));
    return {
      banned: box.querySelectorAll('script, foreignObject').length,
      handlers: attributes.filter((a) => /^on/i.test(a)),
      links: attributes.filter((a) => /javascript:/i.test(a)),
      kept: box.querySelector('#kept').getAttribute('href'),
    };
  });
  assert.deepEqual(left, { banned: 0, handlers: [], links: [], kept: '#mark' });

  // links spelled through character references
  const spelled = [
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><a id="spelled" href="&#106;ava&#x73;cript:window.__ran=5">' +
      '<rect id="mark" width="9" height="9"/></a></svg>',
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><a id="spelled" href="jav&Tab;ascript&colon;window.__ran=6">' +
      '<rect id="mark" width="9" height="9"/></a></svg>',
  ];
  for (const text of spelled) {
    await post({ name: 'spelled', svg: text });
    await page.goto(base);
    await page.waitForSelector('#svgbox svg #mark');
    assert.equal(await page.locator('#spelled').getAttribute('href'), null, text);
    await page.click('#mark');
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => window.__ran), undefined, text);
  }
  await page.close();
});

test('the open page shows a newly loaded board by itself', async () => {
  const page = await chromium.newPage();
  await page.goto(base);
  const kicadPcb = readFileSync(join(root, 'examples', 'demo.kicad_pcb'), 'utf8');
  const answer = await fetch(base + 'load?name=bare', { method: 'POST', body: kicadPcb });
  assert.equal(await answer.text(), '{"ok":true}');
  await page.waitForFunction(() => document.querySelectorAll('.lumo-pad[data-ref="R1"]').length === 2, null,
    { timeout: 5000 });
  assert.equal(await page.locator('#stat').textContent(), '6 components · 8 tracks · 5 nets');
  const version = await (await fetch(base + 'state/version')).json();
  assert.ok(version.version >= 1);
  await page.close();
});

// Another site's drawing posted to the server may neither restyle the page
// nor make it fetch anything: its style elements and every reference outside
// the drawing go; references within it stay.
test('a posted drawing loses its style elements and every reference outside it', async () => {
  const asked = [];
  const elsewhere = createServer((request, response) => { asked.push(request.url); response.end(); });
  await new Promise((done) => elsewhere.listen(0, '127.0.0.1', done));
  const away = `http://127.0.0.1:${elsewhere.address().port}`;
  const svg = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 10 10" ' +
    `style="background-image:url(${away}/root.png)">` +
    '<style>body { background: rgb(1, 2, 3) !important } @import url("' + away + '/import.css");</style>' +
    '<defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs>' +
    `<image id="img" href="${away}/img.png" width="5" height="5"/>` +
    `<image id="ximg" xlink:href="${away}/ximg.png" width="5" height="5"/>` +
    `<image id="data" href="data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'/%3E" width="5" height="5"/>` +
    `<rect id="filled" width="2" height="2" fill="url(${away}/fill.svg#p)" style="stroke: URL( '${away}/stroke.svg#s' )"/>` +
    `<rect id="escaped" width="2" height="2" style="fill: u\\72l(${away}/escaped.svg#e)"/>` +
    `<rect id="spelled" width="2" height="2" fill="u&#114;l(${away}/spelled.svg#e)"/>` +
    `<rect id="cursor" width="2" height="2" style="cursor: -webkit-image-set('${away}/cursor.png' 1x), auto"/>` +
    `<use id="used" xlink:href="${away}/use.svg#u"/>` +
    `<image id="animated" width="5" height="5"><set attributeName="href" to="${away}/set.png"/></image>` +
    '<a id="away" href="https://example.test/"><circle cx="8" cy="8" r="1"/></a>' +
    '<rect id="local" width="3" height="3" fill="url(#g)" style="stroke: url( \'#g\' )"/>' +
    '<use id="inner" href="#local" x="4"/></svg>';
  try {
    await showsNothingFromElsewhere(svg, asked);
  } finally {
    elsewhere.close();
  }
});

async function showsNothingFromElsewhere(svg, asked) {
  const answer = await fetch(base + 'load', { method: 'POST', body: JSON.stringify({ name: 'foreign', svg }) });
  assert.equal(await answer.text(), '{"ok":true}');
  const page = await chromium.newPage();
  await page.goto(base);
  await page.waitForSelector('#svgbox svg #local');
  await page.hover('#local');
  await page.waitForLoadState('networkidle');
  const left = await page.evaluate(() => {
    const box = document.getElementById('svgbox');
    const attribute = (id, name) => box.querySelector('#' + id).getAttribute(name);
    return {
      styles: box.querySelectorAll('style').length,
      restyled: getComputedStyle(document.body).backgroundColor === 'rgb(1, 2, 3)',
      root: /url/.test(box.querySelector('svg').getAttribute('style')),
      img: attribute('img', 'href'), ximg: box.querySelector('#ximg').getAttributeNS('http://www.w3.org/1999/xlink', 'href'),
      data: attribute('data', 'href'), fill: attribute('filled', 'fill'), stroke: attribute('filled', 'style'),
      escaped: attribute('escaped', 'style'), spelled: attribute('spelled', 'fill'), cursor: attribute('cursor', 'style'),
      used: box.querySelector('#used').getAttributeNS('http://www.w3.org/1999/xlink', 'href'),
      animations: box.querySelectorAll('set, animate').length, away: attribute('away', 'href'),
      local: attribute('local', 'fill'), localStroke: attribute('local', 'style'), inner: attribute('inner', 'href'),
    };
  });
  assert.deepEqual(left, {
    styles: 0, restyled: false, root: false, img: null, ximg: null, data: null, fill: null, stroke: null,
    escaped: null, spelled: null, cursor: null, used: null, animations: 0, away: null,
    local: 'url(#g)', localStroke: "stroke: url( '#g' )", inner: '#local',
  });
  assert.deepEqual(asked, []);
  await page.close();
}

test('the token leaves the address of a page opened with it', async () => {
  const page = await chromium.newPage();
  await page.goto(`${base}?view=1&token=${token}#side=bottom`);
  await page.waitForSelector('#svgbox svg');
  assert.equal(new URL(page.url()).search, '?view=1');
  assert.ok(page.url().endsWith('#side=bottom'), page.url());
  await page.close();
});
