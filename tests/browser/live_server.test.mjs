// The live app page served by the real program: the board comes from "state",
// a new one arrives by POST "/load" and shows after a reload.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, binary, root, corpus } from './browser.mjs';

let chromium;
let server;
let base;

before(async () => {
  chromium = await launch();
  server = spawn(binary, ['serve', '--file', join(root, 'examples', 'demo.kicad_pcb'), '--port', '0'], {
    env: { ...process.env, KICAD_SERVICE_API: 'http://127.0.0.1:1', LUMO_PORT_FORWARD_HOST: '127.0.0.1' },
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
