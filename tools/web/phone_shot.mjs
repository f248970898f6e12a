// A screenshot of the page on a phone: 390 x 844 CSS pixels at three device
// pixels each, touch only, the sample library opened and a swatch tapped and
// painted with the program's keys under the screen.
//   node tools/web/phone_shot.mjs [WEB_DIR] [SHOT.png]
// make web-measure puts it in the README as docs/images/web-phone.png.
import { mkdirSync } from "node:fs";
import { dirname } from "node:path";

import { openPage } from "../../tests/web/browser.mjs";

const webDir = process.argv[2] ?? "build/web";
const shot = process.argv[3] ?? "build/web-shots/phone.png";

const { page, close } = await openPage(webDir, 390, 844, {
  growByBar: false,
  viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
});
try {
  const tap = async (x, y) => page.touchscreen.tap(x, y);
  const centre = async (selector) => {
    const box = await (await page.$(selector)).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
  };
  const waitForKey = (since) =>
    page.waitForFunction((n) => runner.keyWaits > n && runner.waitingForKey, { timeout: 30000 }, since);
  await tap(...(await centre("#sample")));
  await waitForKey(0);
  // Column 9 of row 4 of the first page, then Enter paints it.
  const screen = await (await page.$("#canvas")).boundingBox();
  await tap(screen.x + (95 / 320) * screen.width, screen.y + (45 / 200) * screen.height);
  // Until the program has read every key the tap typed.
  for (let seen = -1, now = 0; seen !== now; ) {
    seen = now;
    await new Promise((done) => setTimeout(done, 300));
    now = await page.evaluate(() => (runner.waitingForKey ? runner.keyWaits : -1));
  }
  const waits = await page.evaluate(() => runner.keyWaits);
  await tap(...(await centre("#touchKeys button[data-key=Enter]")));
  await waitForKey(waits);
  mkdirSync(dirname(shot), { recursive: true });
  await page.screenshot({ path: shot });
  console.log(`phone: ${shot}`);
} finally {
  await close();
}
