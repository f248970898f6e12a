// The page as a user meets it, in headless Chromium and Firefox: every control reached by
// Tab and named, the screen keeping only the keys the program reads, axe-core
// finding nothing to mend, ends told in plain words, chosen files stored under
// names the program opens and offered again on the next visit.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { axeViolations } from "./axe.mjs";
import { openPage } from "./browser.mjs";
import { assertScreen, endOfRun, nextKeyWait, record, root, webDir } from "./screen.mjs";

const sample = readFileSync(join(root, "samples/COLORS.INC"));

let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-web-ui-"));
});
after(() => rmSync(work, { recursive: true, force: true }));

// What has the focus: its id, or its tag and text.
const focused = (page) =>
  page.evaluate(() => {
    const at = document.activeElement;
    return at.id || `${at.tagName.toLowerCase()}:${at.textContent.trim()}`;
  });

// Every control a user can reach, in document order, as `focused` names them.
const controls = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("button, input, [tabindex]")]
      .filter((node) => node.tabIndex >= 0 && !node.disabled && node.checkVisibility())
      .map((node) => node.id || `${node.tagName.toLowerCase()}:${node.textContent.trim()}`),
  );

async function assertNoViolations(page, what) {
  assert.deepEqual(await axeViolations(page), [], `axe-core on ${what}`);
}

const barHeight = (page) => page.evaluate(() => document.getElementById("bar").offsetHeight);

async function typeCommand(page, line) {
  await page.evaluate(() => (document.getElementById("command").value = ""));
  if (line) await page.type("#command", line);
  await page.click("#commandForm button[type=submit]");
}

test("Tab and Shift+Tab reach every control and leave the screen; the screen keeps only the program's keys", async () => {
  const { page, problems, close } = await openPage(webDir, 1280, 960);
  try {
    await page.click("#sample");
    await nextKeyWait(page, 0);
    const expected = await controls(page);
    assert.ok(expected.includes("canvas") && expected.includes("choose"), `controls: ${expected}`);
    // Every control shows a ring when the keyboard brings the focus to it, the
    // screen too: the focus leaves it and comes back by Shift+Tab and Tab.
    // First, while the page has the focus: Firefox's Tab from the last control
    // goes on to its own toolbar, and its focus and blur events stop until Tab
    // comes round to the page again.
    await page.focus("#canvas");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    await page.keyboard.press("Tab");
    const ring = () => page.evaluate(() => getComputedStyle(document.getElementById("screen"), "::after").borderTopStyle);
    assert.equal(await ring(), "solid", "the screen's ring");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await ring(), "none", "the screen's ring once the focus left it");
    assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), "solid");

    // From the screen: forward through the rest and round to it again.
    await page.focus("#canvas");
    const forward = [];
    for (let i = 0; i < expected.length + 4 && (forward.length === 0 || forward.at(-1) !== "canvas"); ++i) {
      await page.keyboard.press("Tab");
      forward.push(await focused(page));
    }
    assert.equal(forward.at(-1), "canvas", `Tab went ${forward}`);
    for (const control of expected) assert.ok(forward.includes(control), `Tab never reached ${control}: ${forward}`);
    await page.focus("#canvas");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    assert.equal(await focused(page), expected[expected.indexOf("canvas") - 1], "Shift+Tab from the screen");

    // On the screen: the program's keys are its own, everything else the browser's.
    const kept = await page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const press = (init) => canvas.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
      const cases = {
        "Ctrl+L": { code: "KeyL", key: "l", ctrlKey: true },
        "Ctrl+T": { code: "KeyT", key: "t", ctrlKey: true },
        "Ctrl+F": { code: "KeyF", key: "f", ctrlKey: true },
        "Ctrl+C": { code: "KeyC", key: "c", ctrlKey: true },
        "Ctrl+Shift+Tab": { code: "Tab", key: "Tab", ctrlKey: true, shiftKey: true },
        "Meta+R": { code: "KeyR", key: "r", metaKey: true },
        "Meta+ArrowLeft": { code: "ArrowLeft", key: "ArrowLeft", metaKey: true },
        "Alt+ArrowLeft": { code: "ArrowLeft", key: "ArrowLeft", altKey: true },
        F5: { code: "F5", key: "F5" },
        F11: { code: "F11", key: "F11" },
        F12: { code: "F12", key: "F12" },
        Tab: { code: "Tab", key: "Tab" },
        "Shift+Tab": { code: "Tab", key: "Tab", shiftKey: true },
        ArrowLeft: { code: "ArrowLeft", key: "ArrowLeft" },
        Home: { code: "Home", key: "Home" },
        Escape: { code: "Escape", key: "Escape" },
        KeyA: { code: "KeyA", key: "a" },
      };
      return Object.fromEntries(Object.entries(cases).map(([name, init]) => [name, press(init)]));
    });
    for (const name of ["ArrowLeft", "Home", "Escape", "KeyA"]) {
      assert.equal(kept[name], false, `${name} is the program's`);
      delete kept[name];
    }
    for (const [name, keptDefault] of Object.entries(kept)) assert.equal(keptDefault, true, `${name} stays the browser's`);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("axe-core finds nothing to mend on the page: ready, running, ended, with the touch keys and the key help", async () => {
  const { page, problems, close } = await openPage(webDir, 1280, 960);
  try {
    await assertNoViolations(page, "the page when ready");
    await page.click("#sample");
    await nextKeyWait(page, 0);
    await assertNoViolations(page, "the page while browsing");
    await typeCommand(page, "--help");
    await endOfRun(page);
    await assertNoViolations(page, "the help");
    await page.evaluate(() => (document.getElementById("touchKeys").hidden = false));
    await assertNoViolations(page, "the touch keys");
    await page.click("#keys");
    await assertNoViolations(page, "the key help");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("ends are told in plain words, the text as text, and the bar keeps its height", async () => {
  const linux = join(work, "colors.inc");
  writeFileSync(linux, sample.toString("latin1").replaceAll("\r\n", "\n"), "latin1");
  // Bytes of no text at all, in lines of 64 with DOS line ends.
  const binary = join(work, "noise.bin");
  const noise = Buffer.alloc(64 * 1024);
  for (let i = 0, x = 12345; i < noise.length; ++i) noise[i] = 0x80 | ((x = (x * 1103515245 + 12345) >>> 0) >>> 25);
  for (let i = 62; i < noise.length; i += 64) noise.write("\r\n", i, "latin1");
  writeFileSync(binary, noise);
  const { page, problems, close } = await openPage(webDir, 1280, 960);
  try {
    const heights = [await barHeight(page)];
    // Run with nothing typed opens the sample.
    await typeCommand(page, "");
    await page.waitForFunction(() => document.getElementById("status").textContent === "Running “COLORS.INC”");
    heights.push(await barHeight(page));
    await nextKeyWait(page, 0);
    assert.equal(await page.evaluate(() => document.getElementById("command").value), "COLORS.INC");

    // --help and --version: the program's text in a monospace block of its own.
    for (const [option, says] of [["--help", /Usage: tintdeck/], ["--version", /^tintdeck /]]) {
      await typeCommand(page, option);
      const end = await endOfRun(page);
      heights.push(await barHeight(page));
      assert.match(end.output, says);
      assert.equal(end.status, "Done");
      const shown = await page.evaluate(() => ({
        font: getComputedStyle(document.getElementById("endOutput")).fontFamily,
        alone: document.getElementById("end").classList.contains("alone"),
      }));
      assert.match(shown.font, /monospace/);
      assert.ok(shown.alone, "the text is not shown over the last run's screen");
    }

    // A file with LF line ends: no colour, and the box to tick is ticked.
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
    await chooser.accept([linux]);
    await page.waitForFunction(() => runner.waitingForKey || !document.getElementById("end").hidden);
    await page.keyboard.press("Escape");
    let end = await endOfRun(page);
    assert.match(end.text, /“colors\.inc” end in LF alone.*“Linux line ends” box is now ticked/);
    assert.doesNotMatch(end.output, /--unix-text/);
    assert.ok(await page.evaluate(() => document.getElementById("unixText").checked));
    await page.click("#again");
    await nextKeyWait(page, 0);
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    end = await endOfRun(page);
    assert.equal(end.status, "Ended normally");
    assert.doesNotMatch(end.text, /no colour/i);

    // A file of no declarations at all says that nothing was loaded.
    await page.click("#unixText");
    const [noiseChooser] = await Promise.all([page.waitForFileChooser(), page.click("#chooseAgain")]);
    await noiseChooser.accept([binary]);
    await page.waitForFunction(() => runner.waitingForKey || !document.getElementById("end").hidden);
    await page.keyboard.press("Escape");
    end = await endOfRun(page);
    heights.push(await barHeight(page));
    assert.match(end.text, /No colour was loaded: nothing in “noise\.bin”/);

    // A failure: the program's message as text, the number in words.
    await typeCommand(page, "missing.inc");
    await nextKeyWait(page, 0);
    await page.keyboard.press("Escape");
    end = await endOfRun(page);
    assert.equal(end.status, "Ended with error 53");
    assert.match(end.text, /error 53: File not found/);
    // One end, one story: a file never read is not also said to hold no colour.
    assert.doesNotMatch(end.text, /No colour|--modern/);
    assert.match(end.output, /tintdeck: missing\.inc: File not found \(error 53\)/);
    assert.deepEqual([...new Set(heights)], [heights[0]], `the bar's heights: ${heights}`);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("a chosen file is stored under a name the program opens, shown by the user's name, gone after its run, and offered on the next visit", async () => {
  const lead = join(work, " lead.inc");
  writeFileSync(lead, sample);
  const quote = join(work, 'a"b.inc');
  writeFileSync(quote, sample);
  const picture = record(join(work, "lead"), "Esc", "COLORS.INC", ["COLORS.INC"]);
  const { page, problems, close } = await openPage(webDir, 1280, 960);
  try {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
    await chooser.accept([lead]);
    await nextKeyWait(page, 0);
    await assertScreen(page, picture("screen-000.png"), "a file whose name begins with a blank");
    assert.equal(await page.evaluate(() => document.getElementById("status").textContent), "Running “ lead.inc”");
    assert.deepEqual((await page.evaluate(() => runner.files())).sort(), ["COLORS.INC", "lead.inc"]);

    // Another file chosen: the first is gone from the program's folder.
    const [next] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
    await next.accept([quote]);
    await page.waitForFunction(() => page.stored === "a_b.inc");
    await nextKeyWait(page, 0);
    assert.deepEqual((await page.evaluate(() => runner.files())).sort(), ["COLORS.INC", "a_b.inc"]);
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    const end = await endOfRun(page);
    assert.equal(end.status, "Ended normally");
    assert.deepEqual(await page.evaluate(() => runner.files()), ["COLORS.INC"]);

    // The next visit offers the last file chosen, from the browser's own storage.
    await page.reload();
    await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
    await page.waitForFunction(() => !document.getElementById("lastFileOffer").hidden);
    assert.equal(await page.evaluate(() => document.getElementById("lastFileName").textContent), 'a"b.inc');
    await page.click("#lastFile");
    await nextKeyWait(page, 0);
    await assertScreen(page, picture("screen-000.png"), "the last file, kept by the browser");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
