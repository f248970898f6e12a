// The page's Save palette: once a run has loaded colours, the end of the run
// offers the palette in each format the page has, and each download is the
// file the recorder writes with --palette for the same file and keys, byte
// for byte (read back from the browser's own download folder). The control
// is reached and worked by keyboard, axe-core finds nothing to mend with it
// open, on a touch phone its buttons are at least 44 x 44, and a run that
// loaded no colour offers nothing.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { serveFolder } from "../../tools/web/serve.mjs";
import { kBrowser, launch, openPage } from "./browser.mjs";
import { endOfRun, nextKeyWait, record, root, webDir } from "./screen.mjs";
import { axeViolations } from "./axe.mjs";


const kEndings = [".gpl", ".css", ".json", ".pov"];

let work;
before(() => (work = mkdtempSync(join(tmpdir(), "tintdeck-web-palette-"))));
after(() => rmSync(work, { recursive: true, force: true }));

// The recorder's palette files of the library run with `keys`: by the name
// the page gives each download (STEM.gpl ..., STEM-1.png ...).
function recorded(folder, library, keys, pages) {
  const stem = library.replace(/\.[^.]*$/, "");
  const names = kEndings.map((ending) => stem + ending);
  const options = names.flatMap((name) => ["--palette", name]);
  if (pages > 0) options.push("--palette", `${stem}.png`);
  record(folder, keys, [...options, library], [join(root, library === "HOSTILE.INC" ? "tests/palettes/fixtures" : "samples", library)]);
  for (let page = 1; page <= pages; ++page) names.push(`${stem}-${page}.png`);
  assert.ok(pages === 0 || !existsSync(join(folder, `${stem}-${pages + 1}.png`)), "as many sheet pages as the recorder's");
  return names.map((name) => ({ name, bytes: readFileSync(join(folder, name)) }));
}

// A browser whose downloads go, without asking, into `folder`.
async function openDownloading(folder) {
  const server = await serveFolder(webDir);
  const profile = mkdtempSync(join(tmpdir(), `tintdeck-${kBrowser}-`));
  const browser = await launch(profile, { defaultViewport: { width: 1024, height: 820 } });
  const context = await browser.createBrowserContext({ downloadBehavior: { policy: "allow", downloadPath: folder } });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
  const close = async () => {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { page, problems, close };
}

// Until the download of that name is whole in the folder: the browsers write
// a part file beside it and rename it when done.
async function downloaded(folder, name, size) {
  const path = join(folder, name);
  for (let tries = 0; tries < 400; ++tries) {
    const partial = readdirSync(folder).some((file) => /\.(crdownload|part)$/.test(file));
    if (!partial && existsSync(path) && readFileSync(path).length >= size) return readFileSync(path);
    await new Promise((done) => setTimeout(done, 25));
  }
  return existsSync(path) ? readFileSync(path) : Buffer.alloc(0);
}

// Once the program waits for its first key, the keys the recorder is given
// (three Esc: past each page, and the closing scene); the page's end told.
async function endRun(page) {
  await nextKeyWait(page, 0);
  for (let i = 0; i < 3; ++i) await page.keyboard.press("Escape");
  return endOfRun(page);
}

const kLibraries = [
  { label: "the sample", library: "COLORS.INC", give: (page) => page.click("#sample") },
  {
    label: "hostile names (UTF-8, PC characters, keywords, see-through colours)",
    library: "HOSTILE.INC",
    give: async (page) => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
      await chooser.accept([join(root, "tests/palettes/fixtures/HOSTILE.INC")]);
    },
  },
];

test("each palette download is the recorder's file for the same run, byte for byte, chosen by keyboard", async () => {
  const folder = join(work, "downloads");
  mkdirSync(folder);
  const { page, problems, close } = await openDownloading(folder);
  try {
    for (const { label, library, give } of kLibraries) {
      await give(page);
      await page.waitForFunction(() => page.running);
      const end = await endRun(page);
      assert.equal(end.status, "Ended normally", label);
      const pages = await page.evaluate(() => document.querySelectorAll("#saveFormats button").length - 4);
      const expected = recorded(join(work, library), library, "Esc Esc Esc", pages);
      // Save palette… opens the formats, by keyboard.
      await page.focus("#save");
      await page.keyboard.press("Enter");
      assert.equal(await page.evaluate(() => document.getElementById("save").getAttribute("aria-expanded")), "true");
      assert.deepEqual(await axeViolations(page), [], `axe-core with the formats open, ${label}`);
      const offered = await page.evaluate(() => [...document.querySelectorAll("#saveFormats button")].map((b) => b.title));
      assert.deepEqual(offered, expected.map(({ name }) => name), label);
      for (const { name, bytes } of expected) {
        await page.keyboard.press("Tab");
        assert.equal(await page.evaluate(() => document.activeElement.title), name);
        await page.keyboard.press("Enter");
        const got = await downloaded(folder, name, bytes.length);
        assert.ok(got.equals(bytes), `${label}: ${name} is the recorder's (${got.length} bytes, ${bytes.length} expected; ${readdirSync(folder)})`);
        await page.waitForFunction((name) => document.getElementById("status").textContent === `Saved ${name}`, {}, name);
      }
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("a run that loaded no colour offers no palette; a new run takes the last one's away", async () => {
  const { page, problems, close } = await openPage(webDir, 640, 480);
  try {
    await page.click("#sample");
    await endRun(page);
    assert.equal(await page.evaluate(() => document.getElementById("save").hidden), false);
    await page.evaluate(() => (document.getElementById("command").value = "--help"));
    await page.click("#commandForm button[type=submit]");
    await page.waitForFunction(() => document.getElementById("status").textContent === "Done");
    assert.equal(await page.evaluate(() => document.getElementById("save").checkVisibility()), false, "after --help");
    const empty = join(work, "EMPTY.INC");
    writeFileSync(empty, "; no colour here\r\n");
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
    await chooser.accept([empty]);
    const end = await endOfRun(page);
    assert.match(end.text, /No colour was loaded/);
    assert.equal(await page.evaluate(() => document.getElementById("save").checkVisibility()), false, "after no colour");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("on a touch phone the palette's buttons are at least 44 x 44", async () => {
  const { page, problems, close } = await openPage(webDir, 390, 844, {
    growByBar: false,
    viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  });
  try {
    await page.click("#sample");
    await endRun(page);
    await page.click("#save");
    const boxes = await page.evaluate(() =>
      [document.getElementById("save"), ...document.querySelectorAll("#saveFormats button")].map((node) => {
        const { width, height } = node.getBoundingClientRect();
        return { name: node.textContent, width, height, seen: node.checkVisibility() };
      }),
    );
    assert.ok(boxes.length >= 5 && boxes.every(({ seen }) => seen), JSON.stringify(boxes));
    assert.deepEqual(boxes.filter(({ width, height }) => width < 44 || height < 44), []);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
