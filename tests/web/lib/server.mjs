// A static web server of the tests' own, on 127.0.0.1 and a port the
// system picks: it serves the page folder as any static server would, and
// can serve a changed body for chosen paths (a damaged file, for example).
// As a static host set up for the page does (nginx's gzip_static and
// brotli_static), it serves a file's compressed form NAME.br or NAME.gz
// where the folder has one and the browser takes it, with the
// Content-Encoding that names it.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',  // WebAssembly's streaming compile asks for exactly this type
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.css': 'text/css',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// The compressed forms a host serves, best first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// Serves `folder`; `replaced` maps a URL path ('/zintar.data') to the bytes
// served in place of the file's. Options: `head`, when given, is put at the
// start of every HTML page's head, ahead of the page's own scripts (such a
// page is served uncompressed); `base`, the path the folder is
// served under ('/games/zintar/'; other paths are not found); `cache`, to
// let the browser keep what it got, as a static host does (an ETag, and
// Cache-Control: no-cache, so it asks again and is told "not modified"),
// where by default nothing is kept (Cache-Control: no-store). Resolves to
// { url, requests, sent, setFolder(folder), close() }: `requests` lists
// every path asked for, in order; `sent`, each answer as { path, status,
// encoding, bytes } (bytes of the body); setFolder serves another folder
// from then on.
export async function serve(folder, replaced = {}, { base = '/', cache = false, head = null } = {}) {
  let root = resolve(folder);
  const requests = [];
  const sent = [];
  const answer = (res, path, status, headers, body, encoding = null) => {
    res.writeHead(status, headers);
    res.end(body);
    sent.push({ path, status, encoding, bytes: body ? body.length : 0 });
  };
  const server = createServer(async (req, res) => {
    const full = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(full);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      answer(res, full, 405, {});
      return;
    }
    if (!full.startsWith(base)) {
      answer(res, full, 404, {});
      return;
    }
    const path = '/' + full.slice(base.length);
    const type = TYPES[extname(path.endsWith('/') ? 'index.html' : path)] ?? 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': cache ? 'no-cache' : 'no-store' };
    let body = replaced[path];
    let encoding = null;
    if (body === undefined) {
      const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
      if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) {
        answer(res, full, 403, {});
        return;
      }
      const takes = String(req.headers['accept-encoding'] ?? '').split(',').map((e) => e.trim().split(';')[0]);
      let chosen = file;
      const withHead = head && type.startsWith('text/html');
      for (const [name, suffix] of ENCODINGS) {
        if (withHead || !takes.includes(name)) continue;
        const info = await stat(file + suffix).catch(() => null);
        if (info?.isFile()) {
          chosen = file + suffix;
          encoding = name;
          break;
        }
      }
      let info;
      try {
        info = await stat(chosen);
        if (!info.isFile()) throw new Error('not a file');
        body = await readFile(chosen);
      } catch {
        answer(res, full, 404, {});
        return;
      }
      headers.Vary = 'Accept-Encoding';
      if (encoding) headers['Content-Encoding'] = encoding;
      if (cache) {
        headers.ETag = `"${info.size.toString(16)}-${Math.trunc(info.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
        headers['Last-Modified'] = info.mtime.toUTCString();
        if (req.headers['if-none-match'] === headers.ETag) {
          answer(res, full, 304, headers);
          return;
        }
      }
    }
    if (head && type.startsWith('text/html')) {
      body = Buffer.from(String(body).replace(/<head[^>]*>/i, (tag) => tag + head));
    }
    headers['Content-Length'] = body.length;
    answer(res, full, 200, headers, req.method === 'HEAD' ? undefined : body, encoding);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}${base}`,
    requests,
    sent,
    setFolder: (other) => { root = resolve(other); },
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}
