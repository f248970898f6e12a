// The size of every file of the page as served: its bytes, and the gzip and
// brotli forms the build wrote beside it (tools/web/precompress.mjs), which
// tools/web/serve.mjs sends, as a static host does, to a browser that asks
// for them; a file with no such form is sent as it is.
import { existsSync, readdirSync, statSync } from "node:fs";
import { join, relative } from "node:path";

// Most the page may come to, every file counted as served with brotli: the
// program with the whole of today's syntax as POV-Ray reads it (its
// functions, string functions and user functions) and its values compiled
// where loops and macros read them again, palette names made safe for every
// consumer, the palettes and their sheet saved from the page, and the page's
// folders of files, menu and key help.
export const kMostBrotliBytes = 175000;

function files(folder) {
  return readdirSync(folder)
    .sort()
    .flatMap((name) => {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) return files(path);
      return /\.(br|gz)$/.test(name) ? [] : [path];
    });
}

// [{ name, bytes, gzip, brotli }] with name relative to webDir, and their total.
export function servedSizes(webDir) {
  const size = (path) => (existsSync(path) ? statSync(path).size : null);
  const sizes = files(webDir).map((path) => {
    const bytes = statSync(path).size;
    return {
      name: relative(webDir, path),
      bytes,
      gzip: size(`${path}.gz`) ?? bytes,
      brotli: size(`${path}.br`) ?? bytes,
    };
  });
  const total = { bytes: 0, gzip: 0, brotli: 0 };
  for (const file of sizes) {
    total.bytes += file.bytes;
    total.gzip += file.gzip;
    total.brotli += file.brotli;
  }
  return { files: sizes, total };
}
