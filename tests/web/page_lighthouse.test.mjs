// Lighthouse's four scores for the page, with its own mobile settings, in
// Chromium (the one browser it audits): tools/web/lighthouse.mjs fails below
// 95 for performance or 100 for accessibility, best practices and SEO. Run on
// the page as served, not on the page with Asyncify's checks, which is
// larger by them.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { promisify } from "node:util";

import { kBrowser } from "./browser.mjs";
import { root, webDir } from "./screen.mjs";

if (kBrowser === "chromium" && webDir === join(root, "build/web")) {
  test("Lighthouse scores the page 100 for accessibility, best practices and SEO, and at least 95 for performance", async () => {
    const work = mkdtempSync(join(tmpdir(), "tintdeck-lighthouse-"));
    try {
      const { stdout } = await promisify(execFile)(
        process.execPath,
        [join(root, "tools/web/lighthouse.mjs"), webDir, join(work, "report.json")],
        { timeout: 120000 },
      ).catch((failed) => assert.fail(`${failed.stdout}${failed.stderr}`));
      console.log(`# ${stdout.trim().split("\n").at(-1)}`);
      assert.match(stdout, /Accessibility 100, Best Practices 100, SEO 100/);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });
}
