// The recorder's CSS palette in Chromium and Firefox: every custom property on :root,
// used as a colour, computes to the colour the run loaded (red, green and
// blue as POV-Ray writes them into an 8-bit PNG; alpha 1 - max(filter,
// transmit), clamped, times 255, rounded half up), in the order loaded, and
// the JSON palette beside it is JSON that holds the same colours. Pasted into
// a <style> element, the stylesheet of hostile names ends where it ends and
// leaves the page whole.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { kBrowser, launch } from "./browser.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const recorder =
  process.env.TINTDECK_RECORD ?? join(root, "build/release/src/apps/tintdeck-record");

const kLibraries = [
  { label: "Debian's colors.inc", file: "/usr/share/povray-3.7/include/colors.inc", options: ["--modern"] },
  { label: "the sample library", file: join(root, "samples/COLORS.INC"), options: [] },
  { label: "the sample edges", file: join(root, "samples/EDGES.INC"), options: [] },
  { label: "hostile names", file: join(root, "tests/palettes/fixtures/HOSTILE.INC"), options: [] },
];

let work;
let browser;
let profile;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-palette-"));
  profile = mkdtempSync(join(tmpdir(), `tintdeck-${kBrowser}-`));
  browser = await launch(profile);
});

after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
});

// The 8-bit value of a component as the trace gives it, as POV-Ray 3.7
// quantises it: clamped to 0..1, times 255, plus a half, rounded down, each
// step rounded to single precision (0.7 gives 179, Gray70's).
function eightBit(component) {
  const value = Math.min(1, Math.max(0, Math.fround(component)));
  return Math.floor(Math.fround(Math.fround(value * 255) + 0.5));
}

// The opacity in 8 bits: 1 - max(filter, transmit), clamped, rounded half up.
function eightBitOpacity(event) {
  const through = Math.min(1, Math.max(0, Math.fround(event.alpha), Math.fround(event.transmit)));
  return Math.floor((1 - through) * 255 + 0.5);
}

// A name of ASCII bytes is the same in the trace and the palette; the others
// the palette writes as UTF-8, which the table of hostile names checks.
const ascii = (text) => /^[\x20-\x7e]*$/.test(text);

for (const library of kLibraries) {
  test(`the CSS palette of ${library.label} computes to its colours`, async () => {
    const out = join(work, library.label.replace(/\W+/g, "-"));
    execFileSync(recorder, ["--keys", "Esc Esc Esc", "--out", out, ...library.options,
      "--palette", join(out, "p.css"), "--palette", join(out, "p.json"), library.file], { stdio: "ignore" });
    const events = readFileSync(join(out, "trace.jsonl"), "latin1").split("\n").filter((line) => line)
      .map((line) => JSON.parse(line)).filter((event) => event.ev === "colour");
    const json = JSON.parse(readFileSync(join(out, "p.json"), "utf8"));
    assert.equal(json.length, events.length);
    json.forEach((colour, i) => {
      const { t, ev, ...fields } = events[i];
      const { hex, ...rest } = colour;
      for (const key of ["name", "file"]) {
        if (!ascii(fields[key])) delete fields[key], delete rest[key];
      }
      assert.deepEqual(rest, fields);
      const rgb = [fields.red, fields.green, fields.blue].map(eightBit);
      assert.equal(hex, "#" + rgb.map((v) => v.toString(16).padStart(2, "0")).join(""));
    });

    const css = readFileSync(join(out, "p.css"), "utf8");
    const page = await browser.newPage();
    await page.setContent(`<!DOCTYPE html><style>${css}</style><body><p id="after">after</p></body>`);
    const whole = await page.evaluate(() => [document.styleSheets.length,
      document.styleSheets[0].cssRules.length, document.getElementById("after")?.textContent]);
    assert.deepEqual(whole, [1, 1, "after"], "one stylesheet of one rule, and the page after it");
    const computed = await page.evaluate(() => {
      const rule = [...document.styleSheets[0].cssRules].find((r) => r.selectorText === ":root");
      const found = [];
      for (let i = 0; i < rule.style.length; ++i) {
        const name = rule.style[i];
        if (!name.startsWith("--")) continue;
        const probe = document.createElement("div");
        probe.style.color = `var(${name})`;
        document.body.append(probe);
        found.push([name, getComputedStyle(probe).color]);
        probe.remove();
      }
      return found;
    });
    await page.close();
    const valid = events.filter((event) => event.valid);
    assert.ok(valid.length >= 5);
    assert.equal(computed.length, valid.length, "one property for each valid colour");
    assert.equal(new Set(computed.map(([name]) => name)).size, computed.length, "no two alike");
    computed.forEach(([name, color], i) => {
      const rgb = [valid[i].red, valid[i].green, valid[i].blue].map(eightBit);
      const opacity = eightBitOpacity(valid[i]);
      if (opacity === 255) {
        assert.equal(color, `rgb(${rgb.join(", ")})`, `${name} for ${valid[i].name}`);
        return;
      }
      const parts = color.match(/^rgba\((\d+), (\d+), (\d+), ([\d.]+)\)$/);
      assert.ok(parts, `${name}: ${color}`);
      assert.deepEqual(parts.slice(1, 4).map(Number), rgb, `${name} for ${valid[i].name}`);
      assert.ok(Math.abs(Number(parts[4]) - opacity / 255) < 0.002, `${name}: ${color}, opacity ${opacity}`);
    });
  });
}
