// What clients that hold connections cost the live server, run on demand:
// `node bench/hold.mjs [PROGRAM]` (default build/lumo-layout-viewer), loopback only.
//  - idle connections: N silent sockets opened first, then the time one
//    normal request takes (N = 64 and 600);
//  - unread answers: a 40 MB drawing posted, then the server's resident
//    memory with 0 and with 3 clients that asked for /state and read nothing.
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { readFileSync } from 'node:fs';

const program = process.argv[2] || 'build/lumo-layout-viewer';

async function start() {
  const server = spawn(program, ['serve', '--port', '0'], {
    env: { ...process.env, KICAD_SERVICE_API: 'http://127.0.0.1:1', LUMO_PORT_FORWARD_HOST: '127.0.0.1', LUMO_PORT_FORWARD_PORT: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const base = await new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error('no start: ' + err)), 20000);
    server.stderr.on('data', (chunk) => {
      err += chunk;
      const found = /serving on (http:\/\/127\.0\.0\.1:\d+)/.exec(err);
      if (found) { clearTimeout(timer); resolve(found[1]); }
    });
  });
  return { server, base, port: Number(new URL(base).port) };
}

async function stop({ server, base }) {
  await fetch(base + '/shutdown', { method: 'POST' }).catch(() => {});
  await new Promise((done) => { const t = setTimeout(() => { server.kill('SIGKILL'); done(); }, 5000); server.on('exit', () => { clearTimeout(t); done(); }); });
}

const opened = (port) => new Promise((resolve) => { const s = connect(port, '127.0.0.1', () => resolve(s)); s.on('error', () => resolve(s)); });
const rss = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

for (const count of [64, 600]) {
  const s = await start();
  const idle = [];
  for (let i = 0; i < count; i++) idle.push(await opened(s.port));
  const began = performance.now();
  const answer = await fetch(s.base + '/state/version', { signal: AbortSignal.timeout(120000) }).then((r) => r.status, (e) => e.name);
  console.log(`${count} idle connections: a request took ${((performance.now() - began) / 1000).toFixed(2)} s (${answer})`);
  idle.forEach((socket) => socket.destroy());
  await stop(s);
}

const s = await start();
const svg = '<svg>' + 'x'.repeat(40 << 20) + '</svg>';
await fetch(s.base + '/load', { method: 'POST', body: JSON.stringify({ name: 'big', svg }) });
console.log(`40 MB drawing loaded: ${rss(s.server.pid).toFixed(0)} MB resident`);
const readers = [];
for (let i = 0; i < 3; i++) {
  const socket = await opened(s.port);
  socket.pause();
  socket.write('GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n');
  readers.push(socket);
  await fetch(s.base + '/state/version');
  console.log(`  with ${i + 1} unread /state answers: ${rss(s.server.pid).toFixed(0)} MB resident`);
}
readers.forEach((socket) => socket.destroy());
await stop(s);
