// The page on small and zoomed screens: zoomed to 200% on a 1366 x 768 screen
// the program's screen keeps its physical size, in whole device pixels; a
// phone held sideways gives it two thirds of the height and 320 x 240 CSS
// pixels; the bar keeps one row, the rest of its controls in a menu; on a
// touch screen every control, the menu's and the program's keys included,
// is at least 44 x 44 CSS pixels; the key help opens beside the screen, not
// over it; and where there is no full screen the page says how to have it.
import assert from "node:assert/strict";
import { test } from "node:test";

import { axeViolations } from "./axe.mjs";
import { openPage } from "./browser.mjs";
import { nextKeyWait, webDir } from "./screen.mjs";



// The program's screen as shown: its box and the frame in device pixels, and
// whether each of its pixels is a block of whole device pixels; the bar's rows.
async function shown(page) {
  await page.click("#sample");
  await nextKeyWait(page, 0);
  return page.evaluate(() => {
    const ratio = devicePixelRatio;
    const canvas = document.getElementById("canvas").getBoundingClientRect();
    const box = document.getElementById("screen").getBoundingClientRect();
    const rows = new Set(
      [...document.getElementById("bar").children]
        .filter((node) => node.checkVisibility() && getComputedStyle(node).position !== "absolute")
        .map((node) => Math.round(node.getBoundingClientRect().top + node.getBoundingClientRect().height / 2)),
    );
    return {
      css: { width: canvas.width, height: canvas.height },
      device: { width: Math.round(canvas.width * ratio), height: Math.round(canvas.height * ratio) },
      crisp: document.getElementById("canvas").style.imageRendering === "pixelated",
      boxHeight: box.height,
      rows: rows.size,
      viewport: innerHeight,
    };
  });
}

test("zoomed to 200% at 1366 x 768 the screen keeps its physical size in whole device pixels, the bar one row", async () => {
  const sizes = [];
  for (const [width, height, ratio] of [[1366, 768, 1], [683, 384, 2]]) {
    const { page, problems, close } = await openPage(webDir, width, height, {
      growByBar: false,
      viewport: { deviceScaleFactor: ratio },
    });
    try {
      const screen = await shown(page);
      assert.ok(screen.crisp, `${ratio * 100}%: whole device pixels`);
      if (ratio === 2) assert.equal(screen.rows, 1, "200%: the bar's rows");
      sizes.push(screen.device);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  }
  assert.ok(sizes[1].width >= sizes[0].width && sizes[1].height >= sizes[0].height,
    `at 200% ${JSON.stringify(sizes[1])}, at 100% ${JSON.stringify(sizes[0])}`);
});

// Every control a finger can reach, the menu open: its id and box.
const controlBoxes = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("button, input:not([type=checkbox]), label.box")]
      .filter((node) => node.checkVisibility())
      .map((node) => {
        const { width, height } = node.getBoundingClientRect();
        return { name: node.id || node.textContent.trim(), width, height };
      }),
  );

for (const [width, height] of [[640, 360], [390, 844]]) {
  test(`on a touch phone of ${width} x ${height} every control is at least 44 x 44${width > height ? ", and the screen has two thirds of the height" : ""}`, async () => {
    const { page, problems, close } = await openPage(webDir, width, height, {
      growByBar: false,
      viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    });
    try {
      if (width > height) {
        const screen = await shown(page);
        assert.equal(screen.rows, 1, "the bar's rows");
        assert.ok(screen.boxHeight >= (2 / 3) * screen.viewport, `the screen's box ${screen.boxHeight} of ${screen.viewport}`);
        assert.ok(screen.css.width >= 320 && screen.css.height >= 240, `the screen ${JSON.stringify(screen.css)}`);
        assert.ok(screen.crisp, "whole device pixels");
        await page.click("#menu");
        assert.ok(await page.evaluate(() => document.getElementById("command").checkVisibility()), "the menu opens");
        assert.deepEqual(await axeViolations(page), [], "axe-core with the menu open");
      }
      const small = (await controlBoxes(page)).filter((box) => box.width < 44 || box.height < 44);
      assert.deepEqual(small, [], "controls under 44 x 44");
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  });
}

test("the key help opens beside the screen, by keyboard, and tells how to have the screen alone where there is no full screen", async () => {
  for (const fullScreen of [true, false]) {
    const { page, problems, close } = await openPage(webDir, 1280, 960);
    try {
      if (!fullScreen) {
        await page.evaluateOnNewDocument(() =>
          Object.defineProperty(Document.prototype, "fullscreenEnabled", { get: () => false }),
        );
        await page.reload();
        await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
      }
      const screenBefore = await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().top);
      await page.focus("#keys");
      await page.keyboard.press("Enter");
      const seen = await page.evaluate(() => {
        const help = document.getElementById("help");
        return {
          open: help.checkVisibility(),
          expanded: document.getElementById("keys").getAttribute("aria-expanded"),
          below: document.getElementById("screen").getBoundingClientRect().top >= help.getBoundingClientRect().bottom,
          text: help.innerText,
          fullScreenButton: document.getElementById("fullScreen").checkVisibility(),
        };
      });
      assert.ok(seen.open && seen.expanded === "true", "the help opens from the keyboard");
      assert.ok(seen.below, "the screen lies below the help, not under it");
      assert.match(seen.text, /arrow keys move the cursor.*Esc goes on to the next page/s);
      assert.match(seen.text, /Ctrl\+C or Copy copies/);
      assert.equal(seen.fullScreenButton, fullScreen, "the full screen button");
      assert.match(seen.text, fullScreen ? /Alt\+Enter or Full screen/ : /add the page to the home screen/);
      assert.doesNotMatch(seen.text, fullScreen ? /home screen/ : /Alt\+Enter/);
      await page.keyboard.press("Enter");
      assert.equal(await page.evaluate(() => document.getElementById("help").hidden), true, "and closes again");
      assert.equal(await page.evaluate(() => document.getElementById("screen").getBoundingClientRect().top), screenBefore);
      assert.deepEqual(problems, []);
    } finally {
      await close();
    }
  }
});
