// Writes NAME.br and NAME.gz beside each file of the page that compresses,
// as a static host serves them to a browser that asks for brotli or gzip
// (tools/web/serve.mjs does): the page's wire size is theirs.
//   node tools/web/precompress.mjs build/web
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { extname, join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

// PNG is compressed already.
export const kCompressed = new Set([".html", ".js", ".wasm", ".webmanifest", ".css", ".json"]);

function files(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
}

const folder = process.argv[2] ?? "build/web";
for (const path of files(folder)) {
  if (!kCompressed.has(extname(path))) continue;
  const bytes = readFileSync(path);
  writeFileSync(`${path}.br`, brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }));
  writeFileSync(`${path}.gz`, gzipSync(bytes, { level: 9 }));
}
