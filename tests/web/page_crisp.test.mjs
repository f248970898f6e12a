// Crisp pixels: in a window of 800 x 600, of 1920 x 1080 and on a phone of
// 390 x 844 at three device pixels to one, the screen is drawn at the largest
// whole multiple of 320 x 240 device pixels that fits its box, centred, and
// the canvas holds exactly the recorder's colours: the grid's, and the text
// screen's two, nothing blended between them.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { openPage } from "./browser.mjs";
import { nextKeyWait, record, webDir } from "./screen.mjs";

const kWindows = [
  { width: 800, height: 600, ratio: 1 },
  { width: 1920, height: 1080, ratio: 1 },
  { width: 390, height: 844, ratio: 3 },
];

let work;

before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-crisp-"));
});

after(() => rmSync(work, { recursive: true, force: true }));

function colours(rgb) {
  const found = new Set();
  for (let i = 0; i < rgb.length; i += 3) found.add((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
  return found;
}

// The frame the page drew, the box it lies in (device pixels) and every
// colour on the canvas.
async function shown(page) {
  return page.evaluate(async () => {
    const ratio = window.devicePixelRatio;
    const box = document.getElementById("screen").getBoundingClientRect();
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    const pixels = await runner.screenPixels();
    const found = new Set();
    for (let at = 0; at < pixels.data.length; at += 4) {
      found.add((pixels.data[at] << 16) | (pixels.data[at + 1] << 8) | pixels.data[at + 2]);
    }
    return {
      box: { width: Math.floor(box.width * ratio + 0.01), height: Math.floor(box.height * ratio + 0.01) },
      canvas: { width: pixels.width, height: pixels.height },
      placed: {
        x: Math.round((canvas.left - box.left) * ratio),
        y: Math.round((canvas.top - box.top) * ratio),
        width: Math.round(canvas.width * ratio),
        height: Math.round(canvas.height * ratio),
      },
      colours: [...found],
    };
  });
}

function assertCrisp(frame, expected, what) {
  const times = Math.min(Math.floor(frame.box.width / 320), Math.floor(frame.box.height / 240));
  assert.ok(times >= 1, `${what}: a box of ${frame.box.width} x ${frame.box.height}`);
  const width = 320 * times;
  const height = 240 * times;
  assert.deepEqual(
    frame.placed,
    { x: Math.floor((frame.box.width - width) / 2), y: Math.floor((frame.box.height - height) / 2), width, height },
    `${what}: the frame centred in its box`,
  );
  // A frame with fewer pixels than the screen (the text screen's 640 x 400 in
  // 320 x 240) shows it shrunk with filtering.
  if (width < expected.width || height < expected.height) return `${times}x, shrunk`;
  assert.deepEqual(frame.canvas, { width, height }, `${what}: the canvas at ${times}x`);
  assert.deepEqual(new Set(frame.colours), colours(expected.rgb), `${what}: the recorder's colours`);
  return `${times}x`;
}

for (const window of kWindows) {
  test(`at ${window.width} x ${window.height}, ${window.ratio} device pixels to one, the screen is a whole multiple with the recorder's colours`, async () => {
    const grid = record(join(work, `grid-${window.width}`), "Esc", "COLORS.INC", ["COLORS.INC"]);
    const missing = record(join(work, `missing-${window.width}`), "Esc", "MISSING.INC");
    const { page, problems, close } = await openPage(webDir, window.width, window.height, {
      growByBar: false,
      viewport: { deviceScaleFactor: window.ratio },
    });
    try {
      await page.click("#sample");
      await nextKeyWait(page, 0);
      const onGrid = assertCrisp(await shown(page), grid("screen-000.png"), "the grid");
      await page.keyboard.press("Escape");
      await page.keyboard.press("Escape");
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !page.running, { timeout: 30000 });
      await page.evaluate(() => (document.getElementById("command").value = "missing.inc"));
      await page.click("#commandForm button");
      await nextKeyWait(page, 0);
      const onText = assertCrisp(await shown(page), missing("screen-000.png"), "the text screen");
      console.log(`# ${window.width} x ${window.height} at ${window.ratio}: ${onGrid}, the text screen ${onText}`);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
}
