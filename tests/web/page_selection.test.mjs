// The colour under the browser's cursor in the page: copied with Ctrl+C and
// the Copy button, read out by the live region, and reached on a phone by a
// tap on its swatch, with a whole run browsed, painted and ended by taps alone.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { kBrowser, openPage } from "./browser.mjs";
import { assertScreen, differingPixels, endOfRun, nextKeyWait, record, webDir } from "./screen.mjs";

let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-web-selection-"));
});
after(() => rmSync(work, { recursive: true, force: true }));

// Chromium grants the clipboard to the checks through its permissions,
// Firefox through its preferences (see launch).
test("Ctrl+C and the Copy button copy the colour under the cursor, which the live region reads", async () => {
  const { browser, page, origin, problems, close } = await openPage(webDir, 1280, 960);
  try {
    if (kBrowser === "chromium") {
      await browser.defaultBrowserContext().overridePermissions(origin, ["clipboard-read", "clipboard-sanitized-write"]);
    }
    await page.click("#sample");
    await nextKeyWait(page, 0);
    // Tomato is the sample's 115th colour: cell 114, column 2 of row 7.
    for (const key of ["Home", ...Array(7).fill("ArrowDown"), "ArrowRight", "ArrowRight"]) {
      const waits = await page.evaluate(() => runner.keyWaits);
      await page.keyboard.press(key);
      await nextKeyWait(page, waits);
    }
    await page.waitForFunction(() => /^Tomato /.test(document.getElementById("selected").textContent));
    const live = await page.evaluate(() => {
      const region = document.getElementById("selected");
      return { text: region.textContent, polite: region.getAttribute("aria-live") };
    });
    assert.equal(live.polite, "polite");
    assert.match(live.text, /^Tomato \(column 3, row 8\): red 1, green 0\.388, blue 0\.278/);
    const line = "#declare Tomato = rgbft <1, 0.388235, 0.278431, 0, 0>;";

    await page.evaluate(() => navigator.clipboard.writeText("nothing yet"));
    await page.focus("#canvas");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), line, "Ctrl+C on the screen");

    await page.evaluate(() => navigator.clipboard.writeText("nothing yet"));
    await page.click("#copy");
    await page.waitForFunction(() => /^Copied Tomato/.test(document.getElementById("status").textContent));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), line, "the Copy button");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// Chromium emulates the phone's touch screen through its own protocol,
// Firefox through its preferences (see launch); the taps are touches in both.
test("on a phone of 390 x 844 a run is browsed, painted and ended by taps alone", async () => {
  // Home, two rows down and five cells on is where the tap goes on the
  // first page; on the last page, Home, a row down and three cells on.
  const toFirst = "Home Down Down Right Right Right Right Right";
  const toSecond = "Home Down Right Right Right";
  const picture = record(join(work, "phone"), `${toFirst} Enter Esc ${toSecond} Esc`, "COLORS.INC", ["COLORS.INC"]);
  const { page, problems, close } = await openPage(webDir, 390, 844, {
    growByBar: false,
    viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  });
  try {
    assert.equal(await page.evaluate(() => document.getElementById("touchKeys").hidden), false, "the program's keys show");
    const tapOn = async (selector) => {
      const box = await (await page.$(selector)).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };
    // The centre of a grid cell's swatch on the screen.
    const tapCell = async (column, row) => {
      const box = await (await page.$("#canvas")).boundingBox();
      await page.touchscreen.tap(box.x + ((column * 10 + 5) / 320) * box.width, box.y + ((row * 10 + 5) / 200) * box.height);
    };
    const key = (name) => tapOn(`#touchKeys button[data-key=${name}]`);
    const settled = (cell) =>
      page.waitForFunction((cell) => runner.waitingForKey && pageControls.selection?.cell === cell, { timeout: 30000 }, cell);

    const barHeight = () => page.evaluate(() => document.getElementById("bar").offsetHeight);
    const heights = [await barHeight()];
    await tapOn("#sample");
    await nextKeyWait(page, 0);
    heights.push(await barHeight());
    await tapCell(5, 2);
    await settled(2 * 16 + 5);
    let waits = await page.evaluate(() => runner.keyWaits);
    await key("Enter");
    await nextKeyWait(page, waits);
    await assertScreen(page, picture("screen-009.png"), "the swatch tapped and painted");
    waits = await page.evaluate(() => runner.keyWaits);
    await key("Escape");
    await nextKeyWait(page, waits);
    await tapCell(3, 1);
    await settled(16 + 3);
    await assertScreen(page, picture("screen-015.png"), "a swatch tapped on the last page");
    // On to the closing scene, and a tap cuts its countdown short: the last
    // picture is not the one where the circles have closed in to a point.
    await key("Escape");
    await tapCell(8, 8);
    const end = await endOfRun(page);
    assert.equal(end.status, "Ended normally");
    assert.ok((await differingPixels(page, picture("final.png"))) > 0, "the countdown was cut short by a tap");

    // On the error screen too a tap is the key that ends the program.
    await page.evaluate(() => (document.getElementById("command").value = "missing.inc"));
    await tapOn("#commandForm button[type=submit]");
    await nextKeyWait(page, 0);
    await tapCell(20, 5);
    assert.equal((await endOfRun(page)).status, "Ended with error 53");
    heights.push(await barHeight());
    assert.deepEqual([...new Set(heights)], [heights[0]], `the bar's heights: ${heights}`);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// A phone held sideways shows swatches narrower than a finger: a finger that
// lands beside the swatch it wants slides onto it, the cursor following, and
// the edge swatches reach beyond the grid by as much as they are short of 44
// CSS pixels.
test("on a phone held sideways a swatch narrower than a finger is reached by sliding onto it, and a touch just beside the grid takes its edge swatch", async () => {
  // Slid from cell (2, 1) to (5, 2) and painted; then the bottom row's
  // swatch of column 7, touched under the grid.
  const toSlid = "Home Down Down Right Right Right Right Right";
  const toBottom = "End Left Left Left Left Left Left Left Left";
  const picture = record(join(work, "slide"), `${toSlid} Enter ${toBottom}`, "COLORS.INC", ["COLORS.INC"]);
  const { page, problems, close } = await openPage(webDir, 640, 360, {
    growByBar: false,
    viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  });
  try {
    const tapOn = async (selector) => {
      const box = await (await page.$(selector)).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };
    const settled = (cell) =>
      page.waitForFunction((cell) => runner.waitingForKey && pageControls.selection?.cell === cell, { timeout: 30000 }, cell);
    await tapOn("#sample");
    await nextKeyWait(page, 0);
    const box = await (await page.$("#canvas")).boundingBox();
    const swatch = { width: (box.width * 10) / 320, height: (box.height * 10) / 200 };
    assert.ok(swatch.width < 44, `swatches of ${swatch.width} x ${swatch.height} CSS pixels`);
    const reach = 44 - Math.min(swatch.width, swatch.height);
    // A point of the screen, in its 320 x 200 pixels.
    const at = (x, y) => [box.x + (x / 320) * box.width, box.y + (y / 200) * box.height];
    const centre = (column, row) => at(column * 10 + 5, row * 10 + 5);

    await page.evaluate(() => document.getElementById("sample").focus());
    await page.touchscreen.touchStart(...centre(2, 1));
    for (const [column, row] of [[3, 1], [4, 1], [4, 2], [5, 2]]) await page.touchscreen.touchMove(...centre(column, row));
    await page.touchscreen.touchEnd();
    await settled(2 * 16 + 5);
    assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", "the screen took the focus");
    // Enter, tapped at once after the slide: no gesture of the browser's
    // begun by the slide takes the tap.
    let waits = await page.evaluate(() => runner.keyWaits);
    await tapOn("#touchKeys button[data-key=Enter]");
    await nextKeyWait(page, waits);
    await assertScreen(page, picture("screen-009.png"), "the swatch slid onto and painted");

    // Under the grid, on the information line, within reach of the bottom row.
    const [x, y] = centre(7, 15);
    await page.touchscreen.tap(x, box.y + (160 / 200) * box.height + reach - 2);
    await settled(15 * 16 + 7);
    await assertScreen(page, picture("final.png"), "the bottom row's swatch, touched under the grid");
    // Beside the grid, within reach of the last column; farther on, on the
    // panel, a touch is a blank and the cursor stays.
    await page.touchscreen.tap(box.x + (160 / 320) * box.width + reach - 2, centre(0, 3)[1]);
    await settled(3 * 16 + 15);
    waits = await page.evaluate(() => runner.keyWaits);
    await page.touchscreen.tap(box.x + (160 / 320) * box.width + reach + 2, centre(0, 3)[1]);
    await nextKeyWait(page, waits);
    assert.equal(await page.evaluate(() => pageControls.selection?.cell), 3 * 16 + 15, "the cursor stays");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
