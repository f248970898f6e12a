// Serves a folder on 127.0.0.1 only, for opening the page in a browser:
//   node tools/web/serve.mjs build/web [PORT]
// Imported by the browser checks, which serve the page on a free port. As a
// static host does, it sends a file's brotli or gzip form (NAME.br, NAME.gz,
// which the build writes beside it) to a browser that asks for one, and lets
// the browser keep what it fetched as long as it asks whether it changed, as
// a static host does: an unchanged file is answered 304.
import { createServer } from "node:http";
import { access, readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".inc": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json",
};

// Starts serving root; resolves to the server once it listens. The server's
// `requested` lists the path of every request, in order, and `sent` the path
// of every file it sent whole (not those it answered "unchanged").
export function serveFolder(root, port = 0) {
  const base = resolve(root);
  const requested = [];
  const sent = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    requested.push(path);
    const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const accepted = (request.headers["accept-encoding"] ?? "").split(",").map((word) => word.trim().split(";")[0]);
      let encoding = null;
      for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (!accepted.includes(name)) continue;
        try {
          await access(file + suffix);
          encoding = { name, suffix };
          break;
        } catch {
          // not compressed that way
        }
      }
      const form = encoding ? file + encoding.suffix : file;
      const { size, mtimeMs } = await stat(form);
      const tag = `"${size.toString(36)}-${Math.floor(mtimeMs).toString(36)}${encoding ? encoding.suffix : ""}"`;
      const headers = {
        "Cache-Control": "no-cache",
        ETag: tag,
        Vary: "Accept-Encoding",
      };
      if (request.headers["if-none-match"] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      const body = await readFile(form);
      response.writeHead(200, {
        "Content-Type": kTypes[extname(file)] ?? "application/octet-stream",
        ...headers,
        ...(encoding ? { "Content-Encoding": encoding.name } : {}),
      });
      response.end(body);
      sent.push(path);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
  });
  server.requested = requested;
  server.sent = sent;
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] ?? "build/web";
  const port = Number(process.argv[3] ?? 8018);
  const server = await serveFolder(root, port);
  console.log(`TINTDECK page at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
