// The page's own parts that need no browser: the keys a tap types, the names
// chosen files are stored under, and the words for how a run ended. Each
// script is loaded as the page loads it, into a context of its own.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const pageSource = join(resolve(dirname(fileURLToPath(import.meta.url)), "../.."), "src/apps/web");

function load(file, name) {
  class KeyboardEvent {
    constructor(type, init) {
      Object.assign(this, { type }, init);
    }
  }
  const context = vm.createContext({ KeyboardEvent, Blob });
  vm.runInContext(`${readFileSync(join(pageSource, file), "utf8")}\nthis.${name} = ${name};`, context);
  // What the scripts give back is of the context's own objects: compared here as plain data.
  const plain = (value) => (value && typeof value === "object" ? JSON.parse(JSON.stringify(value)) : value);
  return new Proxy(context[name], {
    get: (object, key) => (...args) => {
      const value = object[key](...args);
      return value && typeof value.then === "function" ? value.then(plain) : plain(value);
    },
  });
}

const touch = load("page_touch.js", "pageTouch");
const files = load("page_files.js", "pageFiles");
const words = load("page_words.js", "pageWords");

// The browser's cursor as the program moves it.
function move({ column, row }, key) {
  switch (key) {
    case "Home":
      return { column: 0, row: 0 };
    case "End":
      return { column: 15, row: 15 };
    case "ArrowUp":
      return { column, row: Math.max(row - 1, 0) };
    case "ArrowDown":
      return { column, row: Math.min(row + 1, 15) };
    case "ArrowLeft":
      if (column > 0) return { column: column - 1, row };
      return row > 0 ? { column: 15, row: row - 1 } : { column, row };
    case "ArrowRight":
      if (column < 15) return { column: column + 1, row };
      return row < 15 ? { column: 0, row: row + 1 } : { column, row };
    default:
      throw new Error(`not a browsing key: ${key}`);
  }
}

test("a tap's keys take the cursor from every cell to every cell, in the fewest keys", () => {
  const keys = ["Home", "End", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"];
  const index = ({ column, row }) => row * 16 + column;
  for (let from = 0; from < 256; ++from) {
    // The fewest keys from this cell to each, by a breadth-first walk.
    const fewest = new Array(256).fill(-1);
    fewest[from] = 0;
    const queue = [from];
    while (queue.length) {
      const cell = queue.shift();
      for (const key of keys) {
        const next = index(move({ column: cell % 16, row: Math.floor(cell / 16) }, key));
        if (fewest[next] < 0) {
          fewest[next] = fewest[cell] + 1;
          queue.push(next);
        }
      }
    }
    for (let to = 0; to < 256; ++to) {
      const start = { column: from % 16, row: Math.floor(from / 16) };
      const target = { column: to % 16, row: Math.floor(to / 16) };
      const typed = touch.keysBetween(start, target);
      const reached = typed.reduce(move, start);
      assert.deepEqual(reached, target, `from ${from} to ${to}: ${typed}`);
      assert.equal(typed.length, fewest[to], `from ${from} to ${to}: ${typed}`);
    }
  }
});

test("a tap is on the cell under it, off the grid on none, and near the grid's edge on its edge cell where cells are narrower than a finger", () => {
  // The screen shown 640 x 480 at (100, 50): two pixels a screen pixel across, 2.4 down.
  const box = { left: 100, top: 50, width: 640, height: 480 };
  for (const [x, y, cell] of [
    [100, 50, { column: 0, row: 0 }],
    [100 + 19.9, 50 + 23.9, { column: 0, row: 0 }],
    [100 + 20, 50 + 24, { column: 1, row: 1 }],
    [100 + 319, 50 + 383, { column: 15, row: 15 }],
    [100 + 320, 50 + 100, null],
    [100 + 100, 50 + 384, null],
    [99, 60, null],
  ]) {
    assert.deepEqual(touch.cellAt(box, x, y), cell, `at ${x}, ${y}`);
  }
  // Cells of 20 x 24 CSS pixels: the edge cells reach 24 pixels beyond the
  // grid's sides, 20 beyond its top and bottom, and no farther.
  assert.equal(touch.reach(box), 24);
  for (const [x, y, cell] of [
    [100 + 320 + 23.9, 50 + 100, { column: 15, row: 4 }],
    [100 + 320 + 24, 50 + 100, null],
    [100 + 100, 50 + 384 + 23.9, { column: 5, row: 15 }],
    [100 + 100, 50 + 384 + 24, null],
    [100 - 23.9, 50 - 23.9, { column: 0, row: 0 }],
    [100 + 319, 50 + 383, { column: 15, row: 15 }],
    [100 + 20, 50 + 24, { column: 1, row: 1 }],
  ]) {
    assert.deepEqual(touch.cellAt(box, x, y, touch.reach(box)), cell, `at ${x}, ${y}, reaching`);
  }
  // Cells a finger wide or wider reach no farther than their own edges.
  assert.equal(touch.reach({ left: 0, top: 0, width: 1408, height: 1056 }), 0);
  assert.equal(touch.reach({ left: 0, top: 0, width: 1600, height: 1056 }), 0);
  assert.equal(touch.reach({ left: 0, top: 0, width: 1408, height: 800 }), 4);
  assert.deepEqual(touch.keysToward({ column: 0, row: 0 }, { column: 1, row: 1 }), ["ArrowDown", "ArrowRight"]);
  assert.deepEqual(touch.keysToward(null, { column: 1, row: 1 }), ["Home", "ArrowDown", "ArrowRight"]);
  assert.deepEqual(touch.keysToward({ column: 1, row: 1 }, { column: 1, row: 1 }), []);
  const space = touch.keyEvent("Space");
  assert.equal(space.code, "Space");
  assert.equal(space.key, " ");
});

test("a chosen file is stored under a name the program opens, and typed as one word", () => {
  for (const [userName, stored, typed] of [
    ["colors.inc", "colors.inc", "colors.inc"],
    [" lead.inc", "lead.inc", "lead.inc"],
    ["  trail.inc  ", "trail.inc", "trail.inc"],
    ['a"b.inc', "a_b.inc", "a_b.inc"],
    ["x+y,z;[1]|<2>=?*.inc", "x_y_z__1___2____.inc", "x_y_z__1___2____.inc"],
    ["dir/part\\name.inc", "dir_part_name.inc", "dir_part_name.inc"],
    [".hidden.inc", "hidden.inc", "hidden.inc"],
    ["Färben.inc", "F_rben.inc", "F_rben.inc"],
    ["tab\there.inc", "tab_here.inc", "tab_here.inc"],
    ["my colours.inc", "my colours.inc", "'my colours.inc'"],
    ["it's.inc", "it's.inc", `'it'"'"'s.inc'`],
    ["-dropped  colours.inc", "-dropped  colours.inc", "-- '-dropped  colours.inc'"],
    ["   ", "CHOSEN.INC", "CHOSEN.INC"],
    ["...", "CHOSEN.INC", "CHOSEN.INC"],
    [`${"n".repeat(100)}.inc`, `${"n".repeat(60)}.inc`, `${"n".repeat(60)}.inc`],
  ]) {
    assert.equal(files.storedName(userName), stored, JSON.stringify(userName));
    assert.equal(files.nameOnCommandLine(stored), typed, JSON.stringify(userName));
  }
});

test("every end is told in the page's own words", () => {
  const result = (fields) => ({ status: 0, reason: "closing", failure: 0, failureText: "", errors: [], output: [], colours: 5, ...fields });
  const notice = "tintdeck: colors.inc has Linux line ends (a line feed alone), so it reads as one single line; --unix-text reads it as Linux text";
  for (const [fields, status, text, output, lineFeeds = false] of [
    [{}, "Ended normally", /^The program ended normally\.$/, ""],
    [{ colours: 0 }, "Ended normally", /No colour was loaded: nothing in “colors\.inc”.*--modern/, ""],
    [{ colours: 0, errors: [notice] }, "Ended normally",
      /“colors\.inc” end in LF alone.*loaded no colour\. The “Linux line ends” box is now ticked/, "", true],
    [{ reason: "error-exit", failure: 53, failureText: "File not found", status: 53,
      errors: ["tintdeck: MISSING.INC: File not found (error 53)"] },
    "Ended with error 53", /^The program ended with error 53: File not found\.$/, "tintdeck: MISSING.INC: File not found (error 53)"],
    [{ reason: "interrupted", status: 130, colours: 0 }, "Stopped", /^The run was stopped\.$/, ""],
    [{ reason: "", status: 2, errors: ["tintdeck: unrecognized option '--bogus'"] }, "Refused",
      /^The command line was refused \(status 2\)\.$/, "tintdeck: unrecognized option '--bogus'"],
    [{ reason: "", status: 0, output: ["tintdeck 1.0.0"] }, "Done", /^$/, "tintdeck 1.0.0"],
  ]) {
    const said = words.ending(result(fields), { fileName: "colors.inc" });
    assert.equal(said.status, status);
    assert.match(said.text, text);
    assert.equal(said.output, output);
    assert.equal(said.lineFeeds, lineFeeds);
    // The status line never carries the code's own names for an end.
    assert.doesNotMatch(said.status, /closing|error-exit|interrupted|undeliverable/);
  }
});

test("the live region reads the colour's name, cell and values", () => {
  const tomato = { name: "Tomato", cell: 114, red: 1, green: 0.388235, blue: 0.278431, alpha: 0, transmit: 0, valid: true };
  assert.equal(words.selection(tomato), "Tomato (column 3, row 8): red 1, green 0.388, blue 0.278, alpha 0, transmit 0");
  assert.equal(words.selection({ ...tomato, cell: 255, valid: false }),
    "Tomato (column 16, row 16): red 1, green 0.388, blue 0.278, alpha 0, transmit 0, marked invalid");
  assert.equal(words.selection(null), "");
});

test("the ends of runs with a failure, today's syntax and includes not given say one thing each", () => {
  const result = (fields) => ({ status: 0, reason: "closing", failure: 0, failureText: "", errors: [], output: [], colours: 5, ...fields });
  const missing = (name) => `tintdeck: scene/main.pov line 2: #include "${name}" not found, passed over`;
  for (const [fields, options, text] of [
    // A file never read holds no colour, but that is not its story.
    [{ reason: "error-exit", failure: 53, failureText: "File not found", status: 53, colours: 0 }, {},
      /^The program ended with error 53: File not found\.$/],
    // A failure the program went on from is no end's story.
    [{ failure: 62, colours: 0 }, {}, /^The program ended normally\. No colour was loaded/],
    [{ colours: 0 }, { modern: true }, /^The program ended normally\. No colour was loaded: nothing in “main\.pov” declares a colour\.$/],
    [{ errors: [missing("sky.inc")] }, { modern: true },
      /^The program ended normally\. “sky\.inc” is included but not among the files given: choose the folder that holds it with the rest, or add it to the files chosen\.$/],
    [{ errors: [missing("a.inc"), missing("b.inc"), missing("a.inc")] }, { modern: true },
      /“a\.inc”, “b\.inc” are included but not among the files given: choose the folder that holds them/],
  ]) {
    assert.match(words.ending(result(fields), { fileName: "main.pov", ...options }).text, text);
  }
});

test("the screen's words are told as the screen shows them", () => {
  const graphics = (lines) => ({ lines: lines.map(([row, column, text]) => ({ row, column, text })), textScreen: false, closing: false });
  const info = (name) => [24, 2, `${name.padEnd(15)}0.000 0.000 0.000 0.000`];
  for (const [words_, event, reserved, status] of [
    [graphics([[2, 25, "Palette Full!"], [23, 2, "Texture Name   Red"], info("( Reserved )")]), "Palette Full!", true, "Running “x.inc”"],
    [graphics([[2, 25, "[End of File]"], [3, 25, "               "], info("Snow")]), "[End of File]", false, "Running “x.inc”"],
    [graphics([info("Snow")]), "", false, null],
    [graphics([[7, 25, "ESC when done"]]), "", null, null],
    [{ lines: [{ row: 1, column: 2, text: "X.INC not found, egghead!" }, { row: 2, column: 25, text: "\xfa Press any key \xfa" }],
      textScreen: true, closing: false, failure: 53, failureText: "File not found" },
    "X.INC not found, egghead! · Press any key ·", false, "Stopped by error 53: File not found. Any key ends the run"],
    [{ lines: [], textScreen: false, closing: true }, /^The closing scene/, false, "Running “x.inc”: the closing scene"],
  ]) {
    const seen = words.screen(words_, "x.inc");
    if (event instanceof RegExp) assert.match(seen.event, event);
    else assert.equal(seen.event, event);
    assert.equal(seen.reserved, reserved, JSON.stringify(words_.lines));
    assert.equal(seen.status, status);
  }
});

test("a set of files is laid out as on disk, its folders placed where its includes ask, its main file found", async () => {
  const file = (text) => new Blob([text]);
  const set = (entries) => entries.map(([path, text]) => ({ path, file: file(text) }));
  const scene = set([
    ["main.pov", '#include "inc/palette.inc"\n'],
    ["palette.inc", '#include "ember.inc"\n'],
    ["ember.inc", "#declare Ember = rgb 1;\n"],
    ["notes.txt", "not read"],
  ]);
  const paths = (entries) => entries.map(({ path }) => path);
  // A folder's renders stay out; a picture given alone is given.
  assert.deepEqual(paths(files.sceneFiles(set([["s/a.pov", ""], ["s/render.PNG", ""], ["s/out/a.tga", ""], ["s/a.mcr", ""]]))),
    ["s/a.pov", "s/a.mcr"]);
  assert.deepEqual(paths(files.sceneFiles(set([["a.png", ""]]))), ["a.png"]);
  assert.deepEqual(await files.mainCandidates(scene), ["main.pov"]);
  assert.deepEqual(paths(await files.placedByIncludes(scene, "main.pov")),
    ["main.pov", "inc/palette.inc", "inc/ember.inc", "notes.txt"]);
  // Files with their folders stay where they are.
  const folder = set([["s/main.pov", '#include "x.inc"\n'], ["s/x.inc", ""]]);
  assert.deepEqual(paths(await files.placedByIncludes(folder, "s/main.pov")), ["s/main.pov", "s/x.inc"]);
  // Two libraries that include nothing: either could be the main file.
  assert.deepEqual(await files.mainCandidates(set([["b.inc", ""], ["a.INC", ""], ["c.txt", ""]])), ["a.INC", "b.inc"]);
  // The main file's folders and its own name as the program opens them; the
  // other files keep theirs.
  const laid = files.layout(set([['my "scene"/.main.pov', ""], ['my "scene"/inc/it+s.inc', ""], ["other/x.inc", ""]]), 'my "scene"/.main.pov');
  assert.equal(laid.main, "my _scene_/main.pov");
  assert.deepEqual(laid.files.map(({ stored }) => stored), ["my _scene_/main.pov", "my _scene_/inc/it+s.inc", "other/x.inc"]);
});
