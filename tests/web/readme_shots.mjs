// The README's pictures of the page in headless Chromium: a scene's folder
// chosen, the page asking which of its two scenes to open; and a phone held
// sideways, 640 x 360 CSS pixels at three device pixels each, browsing.
//   node tests/web/readme_shots.mjs [WEB_DIR] [FOLDER]
// writes FOLDER/web-scene.png and FOLDER/web-landscape.png (docs/images).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { openPage } from "./browser.mjs";
import { nextKeyWait } from "./screen.mjs";

const webDir = process.argv[2] ?? "build/web";
const out = process.argv[3] ?? "docs/images";
const work = mkdtempSync(join(tmpdir(), "tintdeck-shots-"));
const scene = join(work, "harbour");
mkdirSync(join(scene, "inc"), { recursive: true });
writeFileSync(join(scene, "inc/palette.inc"), "#declare Sea = rgb <0.1, 0.3, 0.6>;\n#declare Sand = rgb <0.9, 0.8, 0.6>;\n");
writeFileSync(join(scene, "day.pov"), '#include "inc/palette.inc"\n#declare Sky = rgb <0.5, 0.7, 1>;\n');
writeFileSync(join(scene, "night.pov"), '#include "inc/palette.inc"\n#declare Sky = rgb <0.02, 0.02, 0.1>;\n');
try {
  {
    const { page, close } = await openPage(webDir, 960, 600, { growByBar: false });
    try {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#chooseFolder")]);
      await chooser.accept([scene]);
      await page.waitForFunction(() => !document.getElementById("pick").hidden);
      await page.screenshot({ path: join(out, "web-scene.png") });
    } finally {
      await close();
    }
  }
  {
    const { page, close } = await openPage(webDir, 640, 360, {
      growByBar: false,
      viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    });
    try {
      await page.tap("#sample");
      await nextKeyWait(page, 0);
      for (const key of ["Home", "ArrowDown", "ArrowDown", "ArrowRight", "ArrowRight", "ArrowRight"]) {
        const waits = await page.evaluate(() => runner.keyWaits);
        await page.tap(`#touchKeys button[data-key=${key}]`);
        await nextKeyWait(page, waits);
      }
      await page.screenshot({ path: join(out, "web-landscape.png") });
    } finally {
      await close();
    }
  }
  console.log(`${join(out, "web-scene.png")} ${join(out, "web-landscape.png")}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
