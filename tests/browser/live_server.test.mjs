// The live app page served by the real program: the board comes from "state",
// a new one arrives by POST "/load" and shows after a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync, chmodSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, binary, root, corpus } from './browser.mjs';

let chromium;
let server;
let base;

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
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+)/.exec(err);
      if (found) {
        clearTimeout(timer);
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
