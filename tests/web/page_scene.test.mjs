// A scene of several files in the page: chosen as a folder, as several files,
// or dropped, its files lie in the program's folder as on disk, its includes
// are read among them as the recorder reads them beside each other, an include
// not given is named, the main file is asked for when several could be, and
// the last set is offered again on the next visit.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";

import { kBrowser, openPage } from "./browser.mjs";
import { assertScreen, endOfRun, nextKeyWait, record, root, webDir } from "./screen.mjs";
import { axeViolations } from "./axe.mjs";



// Three files in two folders: the main file includes one in its folder
// below, which includes its neighbour by its bare name (found beside it, not
// in the current folder), and one that is not given.
const kScene = {
  "main.pov": '#include "inc/palette.inc"\n#include "sky.inc"\n#declare Dusk = rgb <0.35, 0.2, 0.5>;\n',
  "inc/palette.inc": '#include "ember.inc"\n#declare Leaf = rgb <0.1, 0.6, 0.2>;\n#declare Sea = rgb 0.5*<0.1, 0.5, 0.9>;\n',
  "inc/ember.inc": "#declare Ember = rgb <0.9, 0.3, 0.1>;\n#declare Ash = color red 0.4 green 0.4 blue 0.38;\n",
};

let work;
let scene;
let picture;
before(() => {
  work = mkdtempSync(join(tmpdir(), "tintdeck-web-scene-"));
  scene = join(work, "disk", "scene");
  for (const [path, text] of Object.entries(kScene)) {
    mkdirSync(dirname(join(scene, path)), { recursive: true });
    writeFileSync(join(scene, path), text);
  }
  const recorded = join(work, "recorded");
  for (const [path, text] of Object.entries(kScene)) {
    mkdirSync(dirname(join(recorded, "scene", path)), { recursive: true });
    writeFileSync(join(recorded, "scene", path), text);
  }
  picture = record(recorded, "Esc", ["--modern", "scene/main.pov"]);
});
after(() => rmSync(work, { recursive: true, force: true }));

// Drops files on the screen as the page's own DataTransfer holds them:
// [{ name, text }], without folders (what a browser gives that tells no paths).
function dropFiles(page, files) {
  return page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const { name, text } of files) transfer.items.add(new File([text], name));
    document.getElementById("screen").dispatchEvent(
      new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }),
    );
  }, files);
}

// Drops a folder of the disk on the screen through Chromium's own protocol,
// which hands the page the folder's real entries.
async function dropFolder(page, folder) {
  const box = await (await page.$("#screen")).boundingBox();
  const session = await page.createCDPSession();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: [folder], dragOperationsMask: 1 };
  for (const type of ["dragEnter", "dragOver", "drop"]) await session.send("Input.dispatchDragEvent", { type, ...at, data });
  await session.detach();
}

const flat = Object.entries(kScene).map(([path, text]) => ({ name: path.split("/").pop(), text }));
const paths = Object.keys(kScene);

// How the scene is given, and where its files then lie in the work folder.
// Firefox's WebDriver BiDi makes each path it gives a file input a File of
// its own (a folder it refuses: NS_ERROR_FILE_IS_DIRECTORY), with no path
// below a folder, and it has no drag of files from the disk: a folder,
// chosen or dropped, is Chromium's case alone.
const kWays = [
  {
    way: "chosen as a folder",
    browsers: ["chromium"],
    give: async (page) => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#chooseFolder")]);
      await chooser.accept([scene]);
    },
    command: "--modern scene/main.pov",
    files: paths.map((path) => `scene/${path}`),
  },
  {
    way: "chosen as several files",
    browsers: ["chromium", "firefox"],
    give: async (page) => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#choose")]);
      await chooser.accept(paths.map((path) => join(scene, path)));
    },
    command: "--modern main.pov",
    files: paths,
  },
  {
    way: "dropped as a folder",
    browsers: ["chromium"],
    give: (page) => dropFolder(page, scene),
    command: "--modern scene/main.pov",
    files: paths.map((path) => `scene/${path}`),
  },
  {
    way: "dropped as several files",
    browsers: ["chromium", "firefox"],
    give: (page) => dropFiles(page, flat),
    command: "--modern main.pov",
    files: paths,
  },
];

test("a scene of three files in two folders reads with its includes however it is given, as the recorder reads it", async () => {
  const { page, problems, close } = await openPage(webDir, 640, 480);
  try {
    for (const { way, browsers, give, command, files } of kWays) {
      if (!browsers.includes(kBrowser)) continue;
      // The run in progress has ended once the page shows the new command line.
      await page.evaluate(() => (document.getElementById("command").value = ""));
      await give(page);
      await page.waitForFunction((command) => document.getElementById("command").value === command, {}, command);
      await nextKeyWait(page, 0);
      await assertScreen(page, picture("screen-000.png"), `the scene ${way}`);
      assert.deepEqual((await page.evaluate(() => runner.files())).sort(), ["COLORS.INC", ...files].sort(), way);
    }
    // Its end names the include that was not given.
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    const end = await endOfRun(page);
    assert.equal(end.status, "Ended normally");
    assert.match(end.text, /^The program ended normally\. “sky\.inc” is included but not among the files given: choose the folder/);
    assert.deepEqual(await page.evaluate(() => runner.files()), ["COLORS.INC"], "the scene's files are gone after its run");

    // The next visit offers the set again, all of it.
    await page.reload();
    await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
    await page.waitForFunction(() => !document.getElementById("lastFileOffer").hidden);
    assert.equal(await page.evaluate(() => document.getElementById("lastFileName").textContent), "main.pov with 2 other files");
    await page.click("#lastFile");
    await nextKeyWait(page, 0);
    await assertScreen(page, picture("screen-000.png"), "the scene kept by the browser");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test("of files that none includes, the main file is the one picked from a list", async () => {
  const picked = record(join(work, "picked"), "Esc", "EDGES.INC", ["EDGES.INC"]);
  const { page, problems, close } = await openPage(webDir, 640, 480);
  try {
    const library = (name) => ({ name, text: readFileSync(join(root, "samples", name), "latin1") });
    await dropFiles(page, [library("COLORS.INC"), library("EDGES.INC")]);
    await page.waitForFunction(() => !document.getElementById("pick").hidden);
    assert.deepEqual(await axeViolations(page), [], "axe-core on the list of files to pick from");
    const offered = await page.evaluate(() => [...document.querySelectorAll("#pickList button")].map((b) => b.textContent));
    assert.deepEqual(offered, ["COLORS.INC", "EDGES.INC"]);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "COLORS.INC", "the list has the focus");
    // Esc leaves it as it was; the files given again ask again.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.getElementById("pick").hidden && !document.getElementById("message").hidden);
    await dropFiles(page, [library("COLORS.INC"), library("EDGES.INC")]);
    await page.waitForFunction(() => !document.getElementById("pick").hidden);
    await page.click("#pickList button:nth-child(2)");
    await nextKeyWait(page, 0);
    assert.equal(await page.evaluate(() => document.getElementById("pick").hidden), true);
    assert.equal(await page.evaluate(() => document.getElementById("command").value), "EDGES.INC");
    await assertScreen(page, picked("screen-000.png"), "the file picked");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// Makes the files of these names read as a file gone from the disk reads:
// every read of their bytes fails, as the browser fails it (NotReadableError),
// however the page reads them. The files are the page's own, chosen or dropped.
function makeUnreadable(page, names) {
  return page.evaluate((names) => {
    const gone = () => new DOMException("The file is gone from the disk", "NotReadableError");
    if (!window.unreadableNames) {
      for (const method of ["arrayBuffer", "text", "bytes", "stream"]) {
        const own = Blob.prototype[method];
        if (!own) continue;
        Blob.prototype[method] = function (...args) {
          if (!(this instanceof File && window.unreadableNames.has(this.name))) return own.apply(this, args);
          if (method === "stream") return new ReadableStream({ start: (controller) => controller.error(gone()) });
          return Promise.reject(gone());
        };
      }
    }
    window.unreadableNames = new Set(names);
  }, names);
}

const unreadableSaid = (page) =>
  page.waitForFunction(() => /^A file could not be read/.test(document.getElementById("status").textContent) && page.preparing === 0);

test("a file that cannot be read, when given or when run again, is named so, and the program's folder keeps none of its set", async () => {
  const { page, problems, close } = await openPage(webDir, 640, 480);
  try {
    await page.click("#sample");
    await nextKeyWait(page, 0);
    // Dropped while the sample runs: the sample's run goes on.
    await makeUnreadable(page, ["gone.inc"]);
    await dropFiles(page, [{ name: "gone.inc", text: "#declare Gone = rgb 1;\n" }]);
    await unreadableSaid(page);
    assert.deepEqual(await page.evaluate(() => [runner.waitingForKey, document.getElementById("command").value]), [true, "COLORS.INC"]);
    assert.deepEqual(await page.evaluate(() => runner.files()), ["COLORS.INC"]);

    // Read when chosen, and no more when run again: the run before it has
    // ended, and nothing of it is read out as if it went on.
    await kWays[1].give(page);
    await page.waitForFunction(() => document.getElementById("command").value === "--modern main.pov");
    await nextKeyWait(page, 0);
    await makeUnreadable(page, ["ember.inc"]);
    await page.click("#commandForm button[type=submit]");
    await unreadableSaid(page);
    await page.waitForFunction(() => !page.running);
    assert.equal(await page.evaluate(() => runner.waitingForKey), false, "the program waits for nothing");
    assert.deepEqual(await page.evaluate(() => [document.getElementById("selected").textContent,
      document.getElementById("message").hidden, document.getElementById("end").hidden]), ["", false, true],
    "nothing read out, and the page's first words over the screen");
    assert.deepEqual(await page.evaluate(() => runner.files()), ["COLORS.INC"], "none of the set is left");

    // Given again, and read, they run.
    await makeUnreadable(page, []);
    await kWays[1].give(page);
    await nextKeyWait(page, 0);
    await assertScreen(page, picture("screen-000.png"), "the scene given again");
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
