// What the page costs to fetch: its files, each as a static host sends it
// with brotli (tools/web/served_sizes.mjs, which make web-measure prints),
// come to at most 175,000 bytes, and they are everything the page asks for
// until it shows the grid.
import assert from "node:assert/strict";
import { test } from "node:test";

import { kMostBrotliBytes, servedSizes } from "../../tools/web/served_sizes.mjs";
import { openPage } from "./browser.mjs";
import { webDir } from "./screen.mjs";

test("the page's files come to at most 175,000 bytes with brotli, and the page fetches nothing else before the grid shows", async () => {
  const { files, total } = servedSizes(webDir);
  const listed = files.map(({ name, brotli }) => `${name} ${brotli}`).join(", ");
  assert.ok(total.brotli <= kMostBrotliBytes, `${total.brotli} bytes with brotli: ${listed}`);

  const served = new Set(files.map(({ name }) => `/${name}`));
  const { page, server, requests, origin, problems, close } = await openPage(webDir, 1280, 960);
  try {
    await page.click("#sample");
    await page.waitForFunction(() => runner.waitingForKey, { timeout: 30000 });
    for (const url of requests) assert.ok(url.startsWith(`${origin}/`), `${url} is the page's own`);
    for (const path of server.requested) {
      assert.ok(served.has(path.endsWith("/") ? `${path}index.html` : path), `${path} is one of the files counted`);
    }
    for (const path of ["/", "/tintdeck.js", "/tintdeck.wasm"]) {
      assert.ok(server.requested.includes(path), `${path} was fetched`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
