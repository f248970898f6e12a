// Measures the built page in Debian's headless Chromium and prints what it
// found: the size of each file of the page, as it is and as served compressed
// (gzip, brotli); the time
// from opening the page to its first frame of the grid (the median of fresh
// browsers, each opening the sample library as soon as the page is ready);
// the processor time of a page waiting for a key over 10 s; and a screenshot
// of the page at each stage of a run.
//   node tools/web/measure.mjs [WEB_DIR] [SHOTS_DIR] [RUNS]
// make web-measure runs it on build/web.
import { mkdirSync, readdirSync } from "node:fs";
import { join } from "node:path";

import { browserProcesses, openPage, processorSeconds } from "../../tests/web/browser.mjs";
import { kMostBrotliBytes, servedSizes } from "./served_sizes.mjs";

const webDir = process.argv[2] ?? "build/web";
const shots = process.argv[3] ?? "build/web-shots";
const runs = Number(process.argv[4] ?? 7);
// The screen area of the screenshots: 320 x 200 three times each way, at 4:3.
const kShotWidth = 960;
const kShotHeight = 720;
// A screen pixel on the grid's outline, which no earlier screen has.
const kOutline = { x: 0, y: 100 };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// Every file of the page, as served (tools/web/served_sizes.mjs).
function sizes() {
  const { files, total } = servedSizes(webDir);
  console.log(`size of ${webDir} as served (bytes; as they are, gzip, brotli):`);
  for (const { name, bytes, gzip, brotli } of files) {
    console.log(`  ${name.padEnd(26)} ${String(bytes).padStart(8)} ${String(gzip).padStart(8)} ${String(brotli).padStart(8)}`);
  }
  console.log(`  ${"total".padEnd(26)} ${String(total.bytes).padStart(8)} ${String(total.gzip).padStart(8)} ` +
    `${String(total.brotli).padStart(8)}  (${kilobytes(total.bytes)}; gzip ${kilobytes(total.gzip)}; ` +
    `brotli ${kilobytes(total.brotli)}; at most ${kMostBrotliBytes} bytes with brotli)`);
}

// Milliseconds from opening the page: its module ready, the click on the
// sample's button (as soon as the page is ready, as far as the browser's
// remote control allows), the first frame showing the grid's outline, the
// first page complete with the program waiting for a key; and from the click
// to that first frame.
async function firstFrame() {
  const { page, close } = await openPage(webDir, 1280, 1024, { growByBar: false });
  try {
    await page.evaluate((outline) => {
      window.gridShownAt = null;
      window.clickedAt = null;
      document.getElementById("sample").addEventListener("pointerdown", () => {
        window.clickedAt = performance.now();
      });
      runner.probe(outline.x, outline.y);
      runner.onFrame = (frame) => {
        if (window.gridShownAt !== null || !frame.probed) return;
        const [r, g, b] = frame.probed;
        if (r === 255 && g === 255 && b === 255) window.gridShownAt = frame.shownAt;
      };
    }, kOutline);
    await page.click("#sample");
    const complete = await page.waitForFunction(
      () => runner.waitingForKey && performance.now(),
      { polling: 1, timeout: 30000 },
    );
    const completeAt = await complete.jsonValue();
    const [ready, clicked, grid] = await page.evaluate(() => [runner.readyAt, window.clickedAt, window.gridShownAt]);
    return { ready, clicked, grid, complete: completeAt, afterClick: grid - clicked };
  } finally {
    await close();
  }
}

// Per cent of a core: the page's main thread, and each of the browser's
// processes, while the page waits for a key. The browser first finishes its
// work on the new page (the optimised compile of the module).
async function idle() {
  const { browser, page, close } = await openPage(webDir, 1280, 1024, { growByBar: false });
  try {
    await page.click("#sample");
    await page.waitForFunction(() => runner.waitingForKey, { timeout: 30000 });
    await pause(3000);
    const session = await page.createCDPSession();
    await session.send("Performance.enable");
    const mainThread = async () =>
      (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const processes = browserProcesses(browser);
    const before = processes.map(({ pid }) => processorSeconds(pid));
    const mainBefore = await mainThread();
    const started = Date.now();
    await pause(10000);
    const seconds = (Date.now() - started) / 1000;
    const main = (await mainThread()) - mainBefore;
    console.log(`idle page over ${seconds.toFixed(1)} s (per cent of a core):`);
    console.log(`  page's main thread      ${((main / seconds) * 100).toFixed(3)}`);
    let all = 0;
    processes.forEach(({ pid, type }, k) => {
      const share = ((processorSeconds(pid) - before[k]) / seconds) * 100;
      all += share;
      console.log(`  ${type.padEnd(24)} ${share.toFixed(3)}`);
    });
    console.log(`  ${"all processes".padEnd(24)} ${all.toFixed(3)}`);
    console.log(`  audio output ${await page.evaluate(() => runner.audioState)}`);
  } finally {
    await close();
  }
}

async function until(page, test, argument) {
  await page.waitForFunction(test, { timeout: 30000, polling: 5 }, argument);
}

// A run through every stage, a screenshot at each: NAME.png in shots.
async function stages() {
  mkdirSync(shots, { recursive: true });
  const { page, close } = await openPage(webDir, kShotWidth, kShotHeight);
  const shoot = async (name) => page.screenshot({ path: join(shots, `${name}.png`) });
  const waits = () => page.evaluate(() => runner.keyWaits);
  const press = async (key) => {
    const before = await waits();
    await page.keyboard.press(key);
    await until(page, (n) => runner.keyWaits > n && runner.waitingForKey, before);
  };
  const ended = () => until(page, () => !page.running && !document.getElementById("end").hidden);
  try {
    await shoot("0-ready");
    await page.click("#sample");
    await until(page, () => runner.waitingForKey);
    await shoot("1-grid");
    for (const key of ["ArrowUp", "ArrowLeft", "ArrowLeft"]) await press(key);
    await press("Enter");
    await shoot("2-enter");
    await press("Escape");
    await shoot("3-page-turn");
    await page.keyboard.press("Escape");
    await until(page, () => runner.soundsBegun > 0 && runner.soundIdle);
    await shoot("4-closing-scene");
    await ended();
    await shoot("5-end");
    await page.evaluate(() => (document.getElementById("command").value = ""));
    await page.type("#command", "missing.inc");
    await page.click("#commandForm button");
    await until(page, () => runner.waitingForKey);
    await shoot("6-missing-file");
    await page.keyboard.press("Escape");
    await ended();
    await shoot("7-failure");
  } finally {
    await close();
  }
  console.log(`screenshots in ${shots}: ${readdirSync(shots).sort().join(" ")}`);
}

sizes();
const timings = [];
for (let k = 0; k < runs; ++k) timings.push(await firstFrame());
const column = (key) => timings.map((t) => t[key].toFixed(0)).join(" ");
console.log(`from opening the page, ms, median of ${runs} fresh browsers (each run):`);
for (const [key, what] of [
  ["ready", "module ready"],
  ["clicked", "sample clicked"],
  ["grid", "first frame of grid"],
  ["complete", "first page complete"],
  ["afterClick", "click to first frame"],
]) {
  console.log(`  ${what.padEnd(22)} ${median(timings.map((t) => t[key])).toFixed(0)}  (${column(key)})`);
}
await idle();
await stages();
