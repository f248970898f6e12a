// Lighthouse's four scores for the built page, served from 127.0.0.1 and
// opened in Debian's headless Chromium, with Lighthouse's own mobile settings
// (a mid-range phone on a slow network, simulated):
//   node tools/web/lighthouse.mjs [WEB_DIR] [REPORT.json]
// make web-measure runs it on build/web and fails when performance is below
// 95 or any other score below 100.
import { mkdirSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { findChromium } from "../../tests/web/browser.mjs";
import { serveFolder } from "./serve.mjs";

// Lighthouse and puppeteer-core live in the web tests' own packages.
const require = createRequire(join(dirname(fileURLToPath(import.meta.url)), "../../tests/web/package.json"));
const { default: lighthouse } = await import(require.resolve("lighthouse"));
const { default: puppeteer } = await import(require.resolve("puppeteer-core"));

const webDir = process.argv[2] ?? "build/web";
const reportPath = process.argv[3] ?? "build/web-shots/lighthouse.json";
const kLeast = { performance: 95, accessibility: 100, "best-practices": 100, seo: 100 };

const server = await serveFolder(webDir);
const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
let failed = false;
try {
  const page = await browser.newPage();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const result = await lighthouse(url, { logLevel: "error", output: "json", onlyCategories: Object.keys(kLeast) }, undefined, page);
  mkdirSync(dirname(reportPath), { recursive: true });
  writeFileSync(reportPath, result.report);
  const scores = [];
  for (const [id, least] of Object.entries(kLeast)) {
    const category = result.lhr.categories[id];
    const score = Math.round(category.score * 100);
    scores.push(`${category.title} ${score}`);
    if (score < least) {
      failed = true;
      const missed = category.auditRefs
        .map((ref) => result.lhr.audits[ref.id])
        .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== "informative")
        .map((audit) => `${audit.id} (${audit.displayValue ?? audit.score})`);
      console.log(`lighthouse: ${category.title} ${score} < ${least}: ${missed.join(", ")}`);
    }
  }
  console.log(`lighthouse: ${scores.join(", ")} (report in ${reportPath})`);
} finally {
  await browser.close();
  server.close();
}
process.exitCode = failed ? 1 : 0;
