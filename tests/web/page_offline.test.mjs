// The page as an installed application: its manifest read with its icons
// (and Chromium finds it installable), after one visit it opens and runs
// without the network, and choosing one large
// file after another leaves the tab's memory where it was.
import assert from "node:assert/strict";
import { linkSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { browserProcesses, collectGarbage, kBrowser, kTabTypes, openPage } from "./browser.mjs";
import { endOfRun, nextKeyWait, root, webDir } from "./screen.mjs";

const sample = readFileSync(join(root, "samples/COLORS.INC"));

let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-web-offline-"));
});
after(() => rmSync(work, { recursive: true, force: true }));

// Firefox has no installability check: there the manifest is read as the
// page's own and its icons are loaded as images.
test("the manifest names the build's own icons, which load, and passes Chromium's installability check", async () => {
  const { page, problems, close } = await openPage(webDir, 1280, 960);
  try {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    if (kBrowser === "chromium") {
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    }
    const href = await page.evaluate(() => document.querySelector("link[rel=manifest]").href);
    const manifest = await page.evaluate(async (href) => (await fetch(href)).json(), href);
    assert.ok(manifest.name && manifest.start_url && manifest.display, "a name, a start and a display");
    assert.ok(manifest.icons.length >= 2, `icons: ${JSON.stringify(manifest.icons)}`);
    for (const icon of manifest.icons) {
      const drawn = readFileSync(join(root, "build/release/icons", icon.sizes, "apps/tintdeck.png"));
      const served = readFileSync(join(webDir, icon.src));
      assert.ok(drawn.equals(served), `${icon.src} is the icon the build drew`);
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = new URL(src, document.querySelector("link[rel=manifest]").href).href;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes, `${icon.src} loads as an image of its size`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("after one visit the page opens and runs the sample without the network", async () => {
  const { page, server, problems, close } = await openPage(webDir, 1280, 960);
  try {
    // The page's worker has kept its files once it serves the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    await page.waitForFunction(
      async () => {
        const kept = (await caches.keys()).find((name) => name.startsWith("tintdeck-page-"));
        return kept !== undefined && (await (await caches.open(kept)).keys()).length >= 5;
      },
      { timeout: 30000, polling: 100 },
    );
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    problems.length = 0;
    await page.reload();
    await page.waitForFunction(() => typeof page !== "undefined" && page.ready, { timeout: 30000 });
    await page.click("#sample");
    await nextKeyWait(page, 0);
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    assert.equal((await endOfRun(page)).status, "Ended normally");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// The memory of the processes that hold the page: its tabs, in MiB.
function tabMemory(browser) {
  let kilobytes = 0;
  for (const { pid, type } of browserProcesses(browser)) {
    if (!kTabTypes.has(type)) continue;
    try {
      const status = readFileSync(`/proc/${pid}/status`, "latin1");
      kilobytes += Number(status.match(/^VmRSS:\s+(\d+)/m)[1]);
    } catch {
      // gone meanwhile
    }
  }
  return kilobytes / 1024;
}

test("ten 65 MB files chosen one after another leave the tab's memory within 50 MB of its first", async () => {
  // A full first page of colours, then comment lines to 65 MB: each run waits
  // on its first page, having read only that far.
  const head = sample.subarray(0, sample.indexOf("\r\n#declare Snow3") + 2);
  const filler = Buffer.from(`// ${"-".repeat(60)}\r\n`);
  const big = Buffer.alloc(65 * 1024 * 1024, filler);
  head.copy(big);
  const path = join(work, "big-0.inc");
  writeFileSync(path, big);
  const names = [path];
  for (let i = 1; i < 10; ++i) {
    names.push(join(work, `big-${i}.inc`));
    linkSync(path, names[i]);
  }
  const { browser, page, problems, close } = await openPage(webDir, 1280, 960, { systemAccess: true });
  try {
    // Collected until the memory holds still: Firefox's tabs collect when
    // asked, not before the answer, and a busy machine takes its time.
    const settle = async () => {
      let memory = tabMemory(browser);
      for (let round = 0; round < 10; ++round) {
        await collectGarbage(browser, page);
        await new Promise((done) => setTimeout(done, 500));
        const now = tabMemory(browser);
        const still = round > 0 && Math.abs(now - memory) < 5;
        memory = now;
        if (still) break;
      }
      return memory;
    };
    await page.click("#sample");
    await nextKeyWait(page, 0);
    const first = await settle();
    const seen = [];
    for (const name of names) {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
      await chooser.accept([name]);
      await page.waitForFunction((stored) => page.stored === stored, { timeout: 30000 }, name.split("/").at(-1));
      await nextKeyWait(page, 0);
      seen.push(Math.round(tabMemory(browser)));
    }
    await page.click("#sample");
    await page.waitForFunction(() => page.stored === null);
    await nextKeyWait(page, 0);
    const last = await settle();
    console.log(`# tab memory: ${first.toFixed(0)} MiB first, ${seen.join(", ")} MiB with each file, ` +
      `${last.toFixed(0)} MiB after the tenth`);
    assert.ok(last - first < 50, `${first.toFixed(0)} MiB first, ${last.toFixed(0)} MiB after`);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
