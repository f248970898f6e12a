// The recorder's pictures and the page's screen, for comparing them pixel for
// pixel: the recorder runs in a folder of its own, and the page's canvas is
// read back one value per whole-number block.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync } from "node:fs";
import { basename, dirname, isAbsolute, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { readPng } from "./png.mjs";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const webDir = process.env.TINTDECK_WEB_DIR ?? join(root, "build/web");
const recorder = process.env.TINTDECK_RECORD ?? join(root, "build/release/src/apps/tintdeck-record");

// Runs the recorder in `folder` on the command tail `tail` (a word or a list
// of them), with copies of `files` (paths, or names in samples/); returns a
// reader of its pictures (screen-NNN.png as each key is typed, final.png).
export function record(folder, keys, tail, files = []) {
  mkdirSync(folder, { recursive: true });
  for (const file of files) {
    copyFileSync(isAbsolute(file) ? file : join(root, "samples", file), join(folder, basename(file)));
  }
  try {
    execFileSync(recorder, ["--keys", keys, "--out", "out", ...[tail].flat()], { cwd: folder, stdio: "ignore" });
  } catch (failed) {
    if (failed.status === null) throw failed; // the program's failures end with their number
  }
  return (picture) => readPng(join(folder, "out", picture));
}

// The screen as the canvas shows it: the middle pixel of each screen pixel's
// block. The blocks are whole canvas pixels but need not all be one size
// (1280 x 960 holds 200 rows in blocks of 4 and 5), and every canvas pixel
// must be a colour of the screen (nothing blended).
export async function readScreen(page, width, height) {
  const result = await page.evaluate(
    async (width, height) => {
      const canvas = await runner.screenPixels();
      const across = canvas.width / width;
      const down = canvas.height / height;
      if (across < 1 || down < 1) {
        return { error: `canvas ${canvas.width} x ${canvas.height} for ${width} x ${height}` };
      }
      const rgb = new Uint8Array(width * height * 3);
      const colours = new Set();
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const at = (Math.floor((y + 0.5) * down) * canvas.width + Math.floor((x + 0.5) * across)) * 4;
          rgb.set(canvas.data.subarray(at, at + 3), (y * width + x) * 3);
          colours.add((canvas.data[at] << 16) | (canvas.data[at + 1] << 8) | canvas.data[at + 2]);
        }
      }
      for (let at = 0; at < canvas.data.length; at += 4) {
        const colour = (canvas.data[at] << 16) | (canvas.data[at + 1] << 8) | canvas.data[at + 2];
        if (!colours.has(colour)) return { error: `a canvas pixel of #${colour.toString(16)}, blended` };
      }
      let text = "";
      for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
      return { rgb: btoa(text) };
    },
    width,
    height,
  );
  assert.equal(result.error, undefined, result.error);
  return Buffer.from(result.rgb, "base64");
}

// How many of the screen's pixels differ from the recorder's picture.
export async function differingPixels(page, expected) {
  const shown = await readScreen(page, expected.width, expected.height);
  let differing = 0;
  for (let i = 0; i < shown.length; i += 3) {
    if (shown[i] !== expected.rgb[i] || shown[i + 1] !== expected.rgb[i + 1] || shown[i + 2] !== expected.rgb[i + 2]) {
      ++differing;
    }
  }
  return differing;
}

export async function assertScreen(page, expected, what) {
  assert.equal(await differingPixels(page, expected), 0, `${what}: pixels unlike the recorder's`);
}

// Until the program has begun another wait for a key since `since` waits.
export async function nextKeyWait(page, since) {
  await page.waitForFunction((n) => runner.keyWaits > n && runner.waitingForKey, { timeout: 30000 }, since);
}

// Until the run has ended and the page tells how; gives the page's words.
export async function endOfRun(page) {
  await page.waitForFunction(() => !page.running && !document.getElementById("end").hidden, {
    timeout: 30000,
  });
  return page.evaluate(() => ({
    text: document.getElementById("endText").textContent,
    output: document.getElementById("endOutput").textContent,
    status: document.getElementById("status").textContent,
  }));
}
