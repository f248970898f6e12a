// The page in headless Chromium against the recorder: the same keys, typed as
// real key events, give the same screens pixel for pixel, the closing sweeps
// have their lengths in the samples the page's audio path played, and a page
// waiting for a key stays idle.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, isAbsolute, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { browserProcesses, kHelperTypes, openPage, processorSeconds, workerTabs } from "./browser.mjs";
import { pictureHash, readPng } from "./png.mjs";
import { closingSweeps, soundStretches } from "./sweeps.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.TINTDECK_WEB_DIR ?? join(root, "build/web");
const recorder =
  process.env.TINTDECK_RECORD ?? join(root, "build/release/src/apps/tintdeck-record");
const shots = process.env.TINTDECK_WEB_SHOTS ?? join(root, "build/web-check");
// 3200 x 2400 holds 320 x 200 ten by twelve times and 640 x 400 five by six
// times: the frame is a whole-number enlargement with no filtered last step,
// so every screen pixel can be read back from the canvas.
const kScreenWidth = 3200;
const kScreenHeight = 2400;

// The browsing script: page key, recorder key.
const kSteps = [
  ["ArrowRight", "Right"],
  ["Enter", "Enter"],
  ["Escape", "Esc"], // the page turn
  ["End", "End"],
  ["ArrowLeft", "Left"],
  ["Enter", "Enter"],
  ["Escape", "Esc"], // on to the closing scene
];

let work;

// Runs the recorder in a folder of its own on the command tail `tail` (a word
// or a list of them), with copies of `files` (paths, or names in samples/):
// screen-NNN.png as each key is typed, final.png.
function record(name, keys, tail, files = []) {
  const folder = join(work, name);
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

async function keyWaits(page) {
  return page.evaluate(() => runner.keyWaits);
}

// Until the program has begun another wait for a key since `since` waits.
async function nextKeyWait(page, since) {
  await page.waitForFunction(
    (n) => runner.keyWaits > n && runner.waitingForKey,
    { timeout: 30000 },
    since,
  );
}

// The screen as the canvas shows it, one value of each whole-number block;
// every pixel of a block must be the same.
async function readScreen(page, width, height) {
  const result = await page.evaluate(
    async (width, height) => {
      const canvas = await runner.screenPixels();
      const across = canvas.width / width;
      const down = canvas.height / height;
      if (!Number.isInteger(across) || !Number.isInteger(down)) {
        return { error: `canvas ${canvas.width} x ${canvas.height} for ${width} x ${height}` };
      }
      const all = canvas.data;
      const rgb = new Uint8Array(width * height * 3);
      let uneven = 0;
      for (let y = 0; y < canvas.height; ++y) {
        for (let x = 0; x < canvas.width; ++x) {
          const at = (y * canvas.width + x) * 4;
          const to = (Math.floor(y / down) * width + Math.floor(x / across)) * 3;
          if (x % across === 0 && y % down === 0) {
            rgb.set(all.subarray(at, at + 3), to);
          } else if (all[at] !== rgb[to] || all[at + 1] !== rgb[to + 1] || all[at + 2] !== rgb[to + 2]) {
            ++uneven;
          }
        }
      }
      let text = "";
      for (let i = 0; i < rgb.length; i += 0x8000) {
        text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
      }
      return { uneven, rgb: btoa(text) };
    },
    width,
    height,
  );
  assert.equal(result.error, undefined, result.error);
  assert.equal(result.uneven, 0, "every screen pixel is a block of one colour");
  return Buffer.from(result.rgb, "base64");
}

async function assertScreen(page, expected, what) {
  const shown = await readScreen(page, expected.width, expected.height);
  let differing = 0;
  for (let i = 0; i < shown.length; i += 3) {
    if (shown[i] !== expected.rgb[i] || shown[i + 1] !== expected.rgb[i + 1] || shown[i + 2] !== expected.rgb[i + 2]) {
      ++differing;
    }
  }
  assert.equal(differing, 0, `${what}: pixels unlike the recorder's`);
}

async function shoot(page, name) {
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-web-"));
});

after(() => rmSync(work, { recursive: true, force: true }));

test("browsing the sample library shows the recorder's screens pixel for pixel", async () => {
  const keys = kSteps.map(([, name]) => name).join(" ");
  const picture = record("browse", keys, "COLORS.INC", ["COLORS.INC"]);
  const { page, problems, requests, origin, close } = await openPage(webDir, kScreenWidth, kScreenHeight);
  try {
    await shoot(page, "0-ready");
    const opened = await page.evaluate(() => performance.now());
    await page.click("#sample");
    await nextKeyWait(page, 0);
    const timing = await page.evaluate(
      (opened) => ({
        ready: runner.readyAt,
        firstFrame: runner.firstFrameAt - opened,
        firstKeyWait: performance.now() - opened,
      }),
      opened,
    );
    console.log(`# page ready ${timing.ready.toFixed(0)} ms after opening; ` +
      `first frame ${timing.firstFrame.toFixed(0)} ms after the click, ` +
      `first page complete by ${timing.firstKeyWait.toFixed(0)} ms`);
    await assertScreen(page, picture("screen-000.png"), "the first page");
    await shoot(page, "1-grid");
    for (let k = 0; k < kSteps.length; ++k) {
      const [key] = kSteps[k];
      const waits = await keyWaits(page);
      await page.keyboard.press(key);
      if (k === kSteps.length - 1) break;
      await nextKeyWait(page, waits);
      await assertScreen(page, picture(`screen-${String(k + 1).padStart(3, "0")}.png`), `after ${key}`);
      if (k === 1) await shoot(page, "2-enter");
      if (k === 2) await shoot(page, "3-page-turn");
    }
    await page.waitForFunction(() => !page.running && !document.getElementById("end").hidden, {
      timeout: 30000,
    });
    await assertScreen(page, picture("final.png"), "the closing scene's last picture");
    await shoot(page, "5-end");
    const end = await page.evaluate(() => document.getElementById("endText").textContent);
    assert.match(end, /ended normally/);

    // The page and its program came from the page's folder, nothing from elsewhere.
    const served = new Set(["/", ...readdirSync(webDir, { recursive: true }).map((name) => `/${name}`)]);
    for (const request of new Set(requests)) {
      assert.ok(request.startsWith(`${origin}/`) && served.has(request.slice(origin.length)), `fetched ${request}`);
    }
    for (const needed of ["/", "/tintdeck.js", "/tintdeck.wasm", "/tintdeck_page.js", "/tintdeck_runner.js"]) {
      assert.ok(requests.includes(origin + needed), `never fetched ${needed}`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// The page's own thread kept busy 200 ms of every 250 ms by a script of the
// page's, from the first page on: the program, its screen and its sound are
// the Worker's and the worklet's, and the keys still reach the program.
const kBusyMs = 200;
const kBusyEveryMs = 250;

for (const busy of [false, true]) {
  const title = busy
    ? "with the page's thread kept busy 200 ms of every 250, keys reach the program and the sweeps keep their lengths"
    : "the closing scene shows the recorder's face after its sweeps, and the sweeps have their lengths in the samples the page played";
  test(title, async () => {
    // The circles have closed in to the face when the sweeps begin, and the
    // screen holds still from their first tone to the end of the second that
    // follows them: on the recorder's virtual time, 0.19 s to 1.66 s into the scene.
    const picture = record(busy ? "busy" : "face", "Esc Esc +0.5 Shift", "COLORS.INC", ["COLORS.INC"]);
    // 1600 x 1200 holds 320 x 200 five by six times: every pixel can be read back.
    const { page, problems, close } = await openPage(webDir, 1600, 1200);
    try {
      await page.click("#sample");
      await nextKeyWait(page, 0);
      if (busy) {
        await page.evaluate((busyMs, everyMs) => {
          window.busyMs = 0;
          window.busy = true;
          const loop = () => {
            if (!window.busy) return;
            const from = performance.now();
            while (performance.now() - from < busyMs) {
              // the page's thread does nothing else meanwhile
            }
            window.busyMs += performance.now() - from;
            setTimeout(loop, everyMs - busyMs);
          };
          loop();
        }, kBusyMs, kBusyEveryMs);
      }
      const began = Date.now();
      const waits = await keyWaits(page);
      await page.keyboard.press("Escape"); // on to the last page
      await nextKeyWait(page, waits);
      await assertScreen(page, picture("screen-001.png"), "the last page");
      const sounds = await page.evaluate(() => runner.capture(true).then(() => runner.soundsBegun));
      // Every frame drawn from the closing scene on, hashed as the recorder's
      // pictures are: the face after the sweeps is looked for among them, so
      // a machine that lets this check read the screen only after the second
      // that follows the sweeps still finds it.
      await page.evaluate(() => {
        window.closingFrames = [];
        runner.probe(0, 0, true);
        runner.onFrame = (frame) => window.closingFrames.push(frame.pictureHash);
      });
      await page.keyboard.press("Escape"); // on to the closing scene
      // Once the sweeps have been played: a tone clock kept from running
      // longer than the output's lead would pause the sound.
      await page.waitForFunction((n) => runner.soundsBegun > n && runner.soundIdle, { polling: 5, timeout: 30000 }, sounds);
      const face = picture("screen-002.png");
      const faceShown = await page.evaluate((hash) => window.closingFrames.includes(hash), pictureHash(face.rgb));
      // Else the screen as it is now, for the pixels that differ.
      if (!faceShown) await assertScreen(page, face, "the closing scene after its sweeps");
      if (!busy) await shoot(page, "4-closing-scene");
      await page.waitForFunction(() => !page.running, { timeout: 30000 });
      // The output still holds the scene's end in its buffers.
      await new Promise((done) => setTimeout(done, 300));
      const sound = await page.evaluate(async () => ({
        rate: runner.sampleRate,
        samples: Array.from(await runner.captured()),
        busyMs: window.busyMs,
      }));
      if (busy) {
        await page.evaluate(() => (window.busy = false));
        const share = sound.busyMs / (Date.now() - began);
        console.log(`# the page's thread busy ${(share * 100).toFixed(0)}% of the time`);
        assert.ok(share > 0.5, `the page's thread was busy ${(share * 100).toFixed(0)}% of the time`);
      }
      const stretches = soundStretches(sound.samples);
      if (process.env.TINTDECK_WEB_DEBUG) console.log(JSON.stringify(stretches));
      const sweeps = closingSweeps(stretches);
      assert.ok(sweeps, "the closing sweeps are in the samples the page played");
      const samplesOf = (periods) => (periods * 2048 * sound.rate) / 1193182;
      console.log(`# closing sweeps at ${sound.rate} Hz${busy ? ", the page busy" : ""}: ${JSON.stringify(sweeps)}; ` +
        `exactly ${[61, 165, 51].map((n) => samplesOf(n).toFixed(1)).join(", ")}`);
      assert.ok(Math.abs(sweeps.rising - samplesOf(61)) <= 1, `rising sweep ${sweeps.rising}`);
      assert.ok(Math.abs(sweeps.pause - samplesOf(165)) <= 1, `silence ${sweeps.pause}`);
      assert.ok(Math.abs(sweeps.falling - samplesOf(51)) <= 1, `falling sweep ${sweeps.falling}`);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
}

test("a missing file shows the recorder's error screen, and the page tells the failure, or why a command line was refused", async () => {
  const picture = record("missing", "Esc", "MISSING.INC");
  const { page, problems, close } = await openPage(webDir, kScreenWidth, kScreenHeight);
  try {
    await page.evaluate(() => (document.getElementById("command").value = ""));
    await page.type("#command", "missing.inc");
    await page.click("#commandForm button");
    await nextKeyWait(page, 0);
    await assertScreen(page, picture("screen-000.png"), "the error screen");
    await shoot(page, "6-missing-file");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !page.running && !document.getElementById("end").hidden);
    const end = await page.evaluate(() => document.getElementById("endText").textContent);
    assert.match(end, /error 53: File not found/);
    await shoot(page, "7-failure");

    // A command line the program refuses ends before any run, and says why.
    for (const [typed, why] of [
      ["--bogus", /refused \(status 2\)\.\n.*unrecognized option '--bogus'/],
      ["'open.inc", /refused \(status 2\)\.\n.*quote is left open/],
    ]) {
      await page.evaluate(() => (document.getElementById("command").value = ""));
      await page.type("#command", typed);
      await page.click("#commandForm button");
      await page.waitForFunction(() => !page.running && !document.getElementById("end").hidden);
      const told = await page.evaluate(() => ["endText", "endOutput"].map((id) => document.getElementById(id).textContent).join("\n"));
      assert.match(told, why);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// Until a run's first page is complete and the program waits for a key.
async function firstPage(page) {
  await nextKeyWait(page, 0);
}

async function endOfRun(page) {
  await page.waitForFunction(() => !page.running && !document.getElementById("end").hidden, {
    timeout: 30000,
  });
  return page.evaluate(() => document.getElementById("endText").textContent);
}

test("the page's command line takes --as-rendered and --assumed-gamma: the grid shows as the recorder's", async () => {
  const typed = ["--as-rendered", "--assumed-gamma", "1", "COLORS.INC"];
  const picture = record("rendered", "Esc", typed, ["COLORS.INC"]);
  const { page, problems, close } = await openPage(webDir, kScreenWidth, kScreenHeight);
  try {
    await page.evaluate(() => (document.getElementById("command").value = ""));
    await page.type("#command", typed.join(" "));
    await page.click("#commandForm button");
    await firstPage(page);
    await assertScreen(page, picture("screen-000.png"), "the sample as rendered");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    assert.match(await endOfRun(page), /ended normally/);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("a file of one's own, chosen or dropped, opens by its own name, with Linux line ends when the box is ticked", async () => {
  // The sample with its CR LF line ends made LF alone, as Linux text editors write it.
  const linux = join(work, "Linux.inc");
  const sample = readFileSync(join(root, "samples/COLORS.INC"));
  writeFileSync(linux, sample.toString("latin1").replaceAll("\r\n", "\n"), "latin1");
  const asLinuxText = record("linux", "Esc", ["--unix-text", "Linux.inc"], [linux]);
  const asDosText = record("dos", "Esc", "COLORS.INC", ["COLORS.INC"]);
  const { page, problems, close } = await openPage(webDir, kScreenWidth, kScreenHeight);
  try {
    // The file chooser, with the box ticked.
    await page.click("#unixText");
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
    await chooser.accept([linux]);
    await firstPage(page);
    await assertScreen(page, asLinuxText("screen-000.png"), "a chosen Linux text file");
    await shoot(page, "8-linux-text");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    assert.match(await endOfRun(page), /ended normally/);

    // Run again: the same file, the same way.
    await page.click("#again");
    await firstPage(page);
    await assertScreen(page, asLinuxText("screen-000.png"), "the same file run again");

    // A DOS file dropped on the page, the box cleared: the page's run ends first.
    await page.click("#unixText");
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      const raw = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      data.items.add(new File([raw], "-dropped  colours.inc"));
      const screen = document.getElementById("screen");
      screen.dispatchEvent(new DragEvent("dragover", { dataTransfer: data, bubbles: true, cancelable: true }));
      screen.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    }, sample.toString("base64"));
    // A name of two blanks that begins like an option is one word after "--".
    await page.waitForFunction(() => page.lastCommandLine === "-- '-dropped  colours.inc'");
    await firstPage(page);
    const files = await page.evaluate(() => runner.files());
    assert.ok(files.includes("-dropped  colours.inc"), `the page's files: ${files}`);
    await assertScreen(page, asDosText("screen-000.png"), "a dropped DOS file");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// Counted from /proc for the browser's processes, the same in both browsers:
// the main thread of the page's tab, where its script runs, and every thread
// of that tab and of the processes that draw and play for it.
test("a page waiting for a key uses under 1% of a core over 10 s", async () => {
  const { browser, page, close } = await openPage(webDir, 1280, 960);
  try {
    await page.click("#sample");
    await nextKeyWait(page, 0);
    // The sound output, woken by the click, sleeps a second after its last
    // sample; until then its feed runs (in Firefox, 0.6% of a core), however
    // quiet the rest is. It is seen running first: the click's wake-up may
    // still be on its way while the output is as it was opened, asleep.
    await page.waitForFunction(() => {
      if (runner.audioState === "running") window.soundRan = true;
      return window.soundRan === true && runner.audioState === "suspended";
    }, { timeout: 30000, polling: 50 });
    const running = browserProcesses(browser);
    const tabs = workerTabs(running);
    // Firefox may also run a worker thread of its own in another tab process:
    // every such tab is counted, which can only make the figure larger.
    assert.ok(tabs.length >= 1, `a tab runs the page's Worker: ${JSON.stringify(running)}`);
    const processes = [...tabs, ...running.filter(({ type }) => kHelperTypes.has(type))];
    const mainThreads = () => tabs.reduce((sum, { pid }) => sum + processorSeconds(pid, { mainThread: true }), 0);
    const processors = () => processes.reduce((sum, { pid }) => sum + processorSeconds(pid), 0);
    // The browser finishes its work on the new page first: the optimised
    // compile of the program's module, collecting garbage. Then it is idle.
    for (let tries = 0; tries < 40; ++tries) {
      const from = processors();
      await new Promise((done) => setTimeout(done, 500));
      if (processors() - from < 0.005) break;
    }
    const before = { main: mainThreads(), all: processors() };
    const started = Date.now();
    await new Promise((done) => setTimeout(done, 10000));
    const seconds = (Date.now() - started) / 1000;
    const main = (mainThreads() - before.main) / seconds;
    const all = (processors() - before.all) / seconds;
    const percent = (share) => `${(share * 100).toFixed(3)}%`;
    console.log(`# idle page: ${percent(main)} of a core on its tab's main thread, ` +
      `${percent(all)} in its ${processes.length} processes (${processes.map(({ type }) => type).join(", ")})`);
    assert.ok(main < 0.01, `main thread: ${percent(main)} of a core`);
    assert.ok(all < 0.01, `the page's processes: ${percent(all)} of a core`);
  } finally {
    await close();
  }
});
