// Makes a page folder of the game ready for play without the network and
// for a static host:
//
//   node web/make-offline.mjs PAGE_DIR [--uncompressed]
//
// - writes PAGE_DIR/sw.js, the service worker (web/sw.js) with this build's
//   id and the SHA-256 of each file it keeps: the page, Qt's loader, the
//   game, its packed sounds and fonts, the manifest and the icons;
// - writes beside each of those files (and sw.js) its gzip (NAME.gz, level
//   9) and brotli (NAME.br, quality 11) forms, for a host that serves a
//   file's compressed form as it is (nginx's gzip_static and brotli_static,
//   for example) with the Content-Encoding that names it.
// Prints the build's id. Run again on a changed folder, it writes both anew;
// with --uncompressed it writes sw.js and drops the compressed forms.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [page, flag] = process.argv.slice(2);
if (!page || process.argv.length > 4 || (flag !== undefined && flag !== '--uncompressed')) {
  console.error('usage: node web/make-offline.mjs PAGE_DIR [--uncompressed]');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));

const names = ['index.html', 'qtloader.js', 'zintar.js', 'zintar.wasm', 'zintar.data', 'manifest.webmanifest'];
for (const f of readdirSync(join(page, 'icons')).sort()) if (f.endsWith('.png')) names.push(`icons/${f}`);
const sums = {};
for (const name of names) {
  if (!existsSync(join(page, name))) throw new Error(`${page} has no ${name}`);
  sums[name] = createHash('sha256').update(readFileSync(join(page, name))).digest('hex');
}
const build = createHash('sha256').update(JSON.stringify(sums)).digest('hex').slice(0, 16);
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
  .replace('@BUILD@', build)
  .replace('@FILES@', JSON.stringify(sums));
writeFileSync(join(page, 'sw.js'), worker);

for (const name of [...names, 'sw.js']) {
  const file = join(page, name);
  const bytes = readFileSync(file);
  for (const suffix of ['.gz', '.br']) rmSync(file + suffix, { force: true });
  if (flag) continue;
  // A file that compresses to no less is served as it is.
  const gz = gzipSync(bytes, { level: 9 });
  if (gz.length < bytes.length) writeFileSync(file + '.gz', gz);
  const br = brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [constants.BROTLI_PARAM_LGWIN]: 24,
    },
  });
  if (br.length < bytes.length) writeFileSync(file + '.br', br);
}
console.log(build);
