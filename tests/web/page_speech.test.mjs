// What a screen reader hears of a whole run, through the page's polite live
// region: the cell under the cursor from the first grid on (a cell of no
// colour says so), a new page's heading, the error screen's line, the
// closing scene and each end, in the page's words; and the status line
// never keeps a word past the state it names.
import assert from "node:assert/strict";
import { test } from "node:test";

import { openPage } from "./browser.mjs";
import { endOfRun, nextKeyWait, webDir } from "./screen.mjs";

// Each key typed on the sample, and then on a missing file, with what the
// live region says after it (each text once, in order) and the status line.
const kRun = [
  { key: null, heard: ["Palette Full! A reserved cell: no colour."], status: "Running “COLORS.INC”" },
  {
    key: "Home",
    heard: ["Snow (column 1, row 1): red 1, green 0.98, blue 0.98, alpha 0, transmit 0"],
    status: "Running “COLORS.INC”",
  },
  { key: "End", heard: ["A reserved cell: no colour."], status: "Running “COLORS.INC”" },
  { key: "Escape", heard: ["[End of File] DodgerBlue3 (column 11, row 13): red 0.094, green 0.455, blue 0.804, alpha 0, transmit 0"], status: "Running “COLORS.INC”" },
  {
    key: "ArrowLeft",
    copied: true,
    heard: ["LightGreen (column 10, row 13): red 0.565, green 0.933, blue 0.565, alpha 0, transmit 0"],
    status: "Running “COLORS.INC”",
  },
  {
    key: "Escape",
    closing: true,
    heard: ["The closing scene: red circles close in on a smiling face. Any key ends it."],
    status: "Running “COLORS.INC”: the closing scene",
  },
  { key: "Enter", ends: true, heard: ["The program ended normally."], status: "Ended normally" },
  {
    command: "missing.inc",
    heard: ["MISSING.INC not found in current directory, egghead! · Press any key to return to DOS ·"],
    status: "Stopped by error 53: File not found. Any key ends the run",
  },
  { key: "Escape", ends: true, heard: ["The program ended with error 53: File not found."], status: "Ended with error 53" },
];

test("the live region tells a whole run, from the first grid to the error screen's end, and the status keeps up", async () => {
  const { page, problems, close } = await openPage(webDir, 640, 480);
  try {
    await page.evaluate(() => {
      const region = document.getElementById("selected");
      window.heard = [];
      new MutationObserver(() => {
        if (region.textContent !== "" && region.textContent !== heard.at(-1)) heard.push(region.textContent);
      }).observe(region, { childList: true, characterData: true, subtree: true });
    });
    assert.equal(await page.evaluate(() => document.getElementById("selected").getAttribute("aria-live")), "polite");
    const heardSoFar = () => page.evaluate(() => heard.splice(0));
    const status = () => page.evaluate(() => document.getElementById("status").textContent);
    await page.click("#sample");
    await nextKeyWait(page, 0);
    for (const step of kRun) {
      if (step.copied) {
        // A colour copied is the status's word until the cursor moves on.
        await page.click("#copy");
        await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Copied "));
        await page.focus("#canvas");
      }
      const waits = await page.evaluate(() => runner.keyWaits);
      if (step.command) {
        await page.evaluate((line) => (document.getElementById("command").value = line), step.command);
        await page.click("#commandForm button[type=submit]");
        await nextKeyWait(page, 0);
      } else if (step.key) {
        await page.keyboard.press(step.key);
        if (step.ends) await endOfRun(page);
        else if (step.closing) await page.waitForFunction((text) => heard.includes(text), {}, step.heard[0]);
        else await nextKeyWait(page, waits);
      }
      assert.deepEqual(await heardSoFar(), step.heard, `heard after ${step.key ?? step.command ?? "the start"}`);
      assert.equal(await status(), step.status, `the status after ${step.key ?? step.command ?? "the start"}`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
