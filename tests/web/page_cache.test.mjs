// The page's files come from the service worker's cache, named by the build:
// a first visit fetches each of them once, a warm visit fetches none of them,
// and a new build is fetched in the background (never an older copy the
// browser kept) and, once it serves, offered as a new version to reload on.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { openPage } from "./browser.mjs";
import { nextKeyWait, webDir } from "./screen.mjs";

let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-web-cache-"));
});
after(() => rmSync(work, { recursive: true, force: true }));

const counted = (paths) => paths.reduce((counts, path) => counts.set(path, (counts.get(path) ?? 0) + 1), new Map());

// Until the run of the sample waits on its first page: the page's every file
// has been asked for by then, the audio worklet's too (the click opens it).
async function browseSample(page) {
  await page.click("#sample");
  await nextKeyWait(page, 0);
  await page.waitForFunction(() => runner.audioState !== "closed");
}

// The server lets the browser keep what it fetched, asking whether it changed
// before each use, as a static host does: the service worker keeps the
// page's files from the browser's own copies, fetching none twice.
test("a first visit fetches each of the page's files once, and a warm visit fetches nothing the cache holds", async () => {
  const { page, server, problems, close } = await openPage(webDir, 640, 480);
  try {
    await browseSample(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const first = counted(server.sent);
    for (const path of ["/", "/tintdeck.js", "/tintdeck.wasm", "/tintdeck_audio.js"]) assert.ok(first.has(path), `${path} on the first visit`);
    for (const [path, times] of first) assert.equal(times, 1, `${path} fetched ${times} times on the first visit`);
    // Firefox may look for a new build of the service worker meanwhile, of
    // its own accord: asked whether it changed, the server says no.
    const asked = server.requested.filter((path) => path !== "/service_worker.js");
    assert.deepEqual(counted(asked), new Map([...first].filter(([path]) => path !== "/service_worker.js")), "asked for besides");
    console.log(`# the first visit: ${[...first].map(([path, times]) => `${path} ${times}`).join(", ")}`);

    server.requested.length = 0;
    await page.reload();
    await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
    await browseSample(page);
    // The browser's own look for a new build of the service worker is all.
    assert.deepEqual(server.requested.filter((path) => path !== "/service_worker.js"), [], "fetched on a warm visit");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("a new build is fetched in the background, its changed files anew, and once it serves the page offers to reload on it", async () => {
  const served = join(work, "web");
  cpSync(webDir, served, { recursive: true });
  const { page, close } = await openPage(served, 640, 480);
  try {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cacheName = () => page.evaluate(async () => (await caches.keys()).join(" "));
    const before = await cacheName();
    assert.match(before, /^tintdeck-page-[0-9a-f]{16}$/);
    assert.equal(await page.evaluate(() => document.getElementById("update").hidden), true);

    // The next build: its service worker names another cache, and its page
    // has another title, whose older copy the browser still holds. (Neither
    // is served compressed: the browser asks for them as they are.)
    const pageFile = join(served, "index.html");
    const oldDigest = createHash("sha256").update(readFileSync(pageFile)).digest().readUInt32BE(0);
    writeFileSync(pageFile, readFileSync(pageFile, "utf8").replace("<title>TINTDECK</title>", "<title>TINTDECK next</title>"));
    const newDigest = createHash("sha256").update(readFileSync(pageFile)).digest().readUInt32BE(0);
    const worker = readFileSync(join(served, "service_worker.js"), "utf8")
      .replace(before, "tintdeck-page-0000000000000001")
      .replace(`"./":${oldDigest}`, `"./":${newDigest}`);
    assert.match(worker, new RegExp(`"./":${newDigest}`), "the page's digest in the service worker");
    writeFileSync(join(served, "service_worker.js"), worker);
    for (const name of ["service_worker.js", "index.html"]) {
      for (const suffix of [".br", ".gz"]) rmSync(join(served, `${name}${suffix}`));
    }
    await page.reload();
    await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
    await page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 30000 });
    // The last build's files go once the new one has taken over.
    await page.waitForFunction(async () => (await caches.keys()).join(" ") === "tintdeck-page-0000000000000001");
    assert.equal(await page.evaluate(() => document.title), "TINTDECK", "the last build serves until the reload");
    await page.click("#update");
    await page.waitForFunction(() => typeof page !== "undefined" && page.ready && document.getElementById("update").hidden);
    assert.equal(await page.evaluate(() => document.title), "TINTDECK next", "the new build's page");
  } finally {
    await close();
  }
});
