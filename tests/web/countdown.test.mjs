// The closing countdown in the page, against the recorder: every frame the
// page puts on its canvas while the circles close in is one of the
// recorder's pictures of the same run, no earlier than the one before, and
// several of them come between the last page and the red screen.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { openPage } from "./browser.mjs";
import { pictureHash, readPng } from "./png.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.TINTDECK_WEB_DIR ?? join(root, "build/web");
const recorder =
  process.env.TINTDECK_RECORD ?? join(root, "build/release/src/apps/tintdeck-record");

// The circles close in one poll a millisecond: 185 of them span eleven
// frames of 60 Hz (a page shows ten to twelve of them, five to nine on a
// machine loaded twice over), where a page that let no time pass showed one
// at most.
const kFewestStages = 3;
// The recorder's pictures each millisecond of the countdown, to the one the
// sweeps begin on: radius 200 at 1 ms, the red screen of radius 16 at
// 185 ms, radius 15 over the face's edge at 186 ms.
const kCountdownMs = 186;

let work;

before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-countdown-"));
});

after(() => rmSync(work, { recursive: true, force: true }));

// FNV-1a over the picture's bytes, as the page computes it below.

// screen-001.png is the last page; screen-(k+1).png the screen k ms into the countdown.
function recordCountdown() {
  copyFileSync(join(root, "samples/COLORS.INC"), join(work, "COLORS.INC"));
  const keys = ["Esc", "Esc", ...Array(kCountdownMs).fill("+0.001 Shift")].join(" ");
  execFileSync(recorder, ["--keys", keys, "--out", "out", "COLORS.INC"], { cwd: work, stdio: "ignore" });
  const stages = [];
  for (let k = 1; k <= kCountdownMs + 1; ++k) {
    const picture = readPng(join(work, "out", `screen-${String(k).padStart(3, "0")}.png`));
    stages.push({ hash: pictureHash(picture.rgb), ms: k - 1 });
  }
  return stages;
}

test("the countdown shows several of the recorder's pictures in their order", async () => {
  const stages = recordCountdown();
  const last = stages.length - 1;
  const { page, problems, close } = await openPage(webDir, 640, 480);
  try {
    await page.click("#sample");
    const keyWait = (since) =>
      page.waitForFunction(
        (n) => runner.keyWaits > n && runner.waitingForKey,
        { timeout: 30000 },
        since,
      );
    await keyWait(0);
    await page.keyboard.press("Escape"); // on to the last page
    await keyWait(1);
    // Every frame drawn from now on, the picture drawn hashed as pictureHash
    // hashes, with the moment it was drawn.
    await page.evaluate(() => {
      window.countdownFrames = [];
      runner.probe(0, 0, true);
      runner.onFrame = (frame) => window.countdownFrames.push({ hash: frame.pictureHash, at: frame.shownAt });
    });
    const lastHash = stages[last].hash;
    await page.keyboard.press("Escape"); // on to the closing scene
    await page.waitForFunction((red) => window.countdownFrames.some((frame) => frame.hash === red), { timeout: 30000 }, lastHash);
    const frames = await page.evaluate(() => {
      runner.onFrame = null;
      return window.countdownFrames;
    });

    const stageOf = new Map(stages.map((stage, k) => [stage.hash, k]));
    const shown = [];
    for (const frame of frames) {
      const k = stageOf.get(frame.hash);
      assert.notEqual(k, undefined, `frame ${shown.length} is none of the recorder's pictures`);
      if (shown.length > 0) assert.ok(k >= shown.at(-1).k, `stage ${k} after stage ${shown.at(-1).k}`);
      shown.push({ k, at: frame.at });
      if (k === last) break;
    }
    const circles = shown.filter(({ k }, i) => k > 0 && k < last && (i === 0 || shown[i - 1].k !== k));
    assert.ok(circles.length >= kFewestStages, `${circles.length} of the countdown's pictures: ${shown.map(({ k }) => k)}`);
    const first = circles[0];
    const red = shown.find(({ k }) => k === last);
    const furthest = Math.max(
      ...circles.map(({ k, at }) => Math.abs(at - first.at - (stages[k].ms - stages[first.k].ms))),
    );
    console.log(
      `# countdown: ${circles.length} of its pictures seen in ${frames.length} frames; from the first of them ` +
        `to the red screen ${(red.at - first.at).toFixed(1)} ms in the page, ` +
        `${stages[last].ms - stages[first.k].ms} ms in the recorder; at most ${furthest.toFixed(1)} ms apart`,
    );
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
