// A plain static server for the browser build: serves one folder and nothing outside it.
// `node scripts/web-serve.mjs FOLDER [PORT [HOST]]` (port 0 or none: a free one; host
// 127.0.0.1 unless given) prints "web game: http://HOST:PORT/" once the page can be loaded. The browser test imports
// serveFolder() to run its own on a free port.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.run': 'application/octet-stream',
};

// Starts the server; resolves to { server, url } once it listens. A test may answer some
// requests itself: api(req, res) returns true for those it answered.
export function serveFolder(folder, { host = '127.0.0.1', port = 0, log = null, api = null } = {}) {
  const root = path.resolve(folder);
  const server = createServer(async (req, res) => {
    try {
      if (api && await api(req, res)) return;
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, { Allow: 'GET, HEAD' }).end();
        return;
      }
      let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (name.endsWith('/')) name += 'index.html';
      const file = path.resolve(root, '.' + name);
      if (file !== root && !file.startsWith(root + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      const st = await fs.stat(file).catch(() => null);
      if (!st || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      });
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      createReadStream(file).pipe(res);
      if (log) log(`${req.method} ${name}`);
    } catch (e) {
      res.writeHead(400).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({ server, url: `http://${host}:${address.port}/` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 0);
  const host = process.argv[4] || '127.0.0.1';
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node scripts/web-serve.mjs FOLDER [PORT [HOST]]');
    process.exit(2);
  }
  const st = await fs.stat(path.join(folder, 'index.html')).catch(() => null);
  if (!st) {
    console.error(`web-serve: ${folder} has no index.html`);
    process.exit(2);
  }
  const { url } = await serveFolder(folder, { port, host }).catch((e) => {
    console.error(`web-serve: cannot listen: ${e.message}`);
    process.exit(1);
  });
  console.log(`web game: ${url}`);
}
