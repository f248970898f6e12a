// The colour files the user gives the page, one or a scene's several with its
// folders: the paths they are stored under in the program's work folder, laid
// out as they were on disk so that includes find each other as they do
// there, which of them the program opens, and the last set chosen, kept in the
// browser's own storage (IndexedDB) for the next visit. Nothing is ever sent
// anywhere.
"use strict";

const pageFiles = (() => {
  // A name the program opens as it is typed: at most this long, so that the
  // full name in the work folder stays well inside the longest the system takes.
  const kLongestName = 64;
  // Bytes the program refuses in a file name (error 64), and the separators.
  const kRefused = /["+,:;<=>[\]|*?\\/]/g;
  const kDatabase = "tintdeck";
  const kStore = "files";
  const kLastKey = "last";

  // The name a chosen file is stored under: the user's own name with what the
  // program could not open made plain. The command tail drops leading blanks
  // and the program refuses control bytes, quotes and the characters above, a
  // name that begins with a period and a name too long for its paths; letters
  // beyond ASCII become "_" too, as a DOS name has none. The extension stays.
  function storedName(userName) {
    let name = String(userName)
      .replace(/[^\x20-\x7e]/g, "_")
      .replace(kRefused, "_")
      .trim()
      .replace(/^\.+/, "");
    if (name.length > kLongestName) {
      const dot = name.lastIndexOf(".");
      const extension = dot > 0 && name.length - dot <= 5 ? name.slice(dot) : "";
      name = name.slice(0, kLongestName - extension.length).trimEnd() + extension;
    }
    return name === "" ? "CHOSEN.INC" : name;
  }

  // A file's name as the command line takes it: one word, quoted when it holds
  // blanks or quotes, after "--" when it begins like an option.
  function nameOnCommandLine(name) {
    const word = /^[^\s'"\\]+$/.test(name) ? name : `'${name.replaceAll("'", `'"'"'`)}'`;
    return name.startsWith("-") ? `-- ${word}` : word;
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error("no IndexedDB"));
        return;
      }
      const request = indexedDB.open(kDatabase, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(kStore);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // One request on the store; resolves to its result.
  async function withStore(mode, act) {
    const database = await openDatabase();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = database.transaction(kStore, mode);
        const request = act(transaction.objectStore(kStore));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error);
      });
    } finally {
      database.close();
    }
  }

  // The files a chooser gave (a FileList), each by its path below the folder
  // chosen, or by its name alone: [{ path, file }].
  function fromChooser(files) {
    return [...files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
  }

  // The entries below a dropped folder, read a batch at a time as the
  // browser hands them out, each with its path from the drop.
  async function entriesBelow(entry, path, found) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      found.push({ path: path + entry.name, file });
      return;
    }
    if (!entry.isDirectory) return;
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) return;
      for (const inner of batch) await entriesBelow(inner, `${path}${entry.name}/`, found);
    }
  }

  // What a drop gave: its files and the files of its folders, by path.
  // Browsers without entries give the files alone.
  async function fromDrop(transfer) {
    const entries = [...(transfer.items ?? [])]
      .filter((item) => item.kind === "file")
      .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    if (entries.length === 0 || entries.some((entry) => !entry)) return fromChooser(transfer.files);
    const found = [];
    for (const entry of entries) await entriesBelow(entry, "", found);
    return found;
  }

  // What a scene's folder holds that no #include reads: its pictures, renders
  // and archives, which could be far larger than the scene. Given with other
  // files, they stay out of the program's folder.
  const kNeverIncluded = /\.(png|jpe?g|gif|bmp|tga|tiff?|exr|hdr|webp|zip|gz|7z|mp4|mkv|avi|pdf)$/i;
  const sceneFiles = (set) => (set.length > 1 ? set.filter(({ path }) => !kNeverIncluded.test(path)) : set);

  const kSceneFile = /\.(pov|inc)$/i;
  const kIncluded = /#\s*include\s+"([^"]+)"/g;
  const baseName = (path) => path.split(/[\\/]/).pop().toLowerCase();

  // The files of a set the program could open first: its POV-Ray files
  // (.pov, .inc) that no other file of it includes, by path, sorted. The
  // texts are read for their #include lines alone.
  async function mainCandidates(set) {
    const scene = set.filter(({ path }) => kSceneFile.test(path));
    const pool = scene.length > 0 ? scene : set;
    const included = new Set();
    for (const { file } of pool) {
      for (const [, name] of (await file.text()).matchAll(kIncluded)) included.add(baseName(name));
    }
    const heads = pool.filter(({ path }) => !included.has(baseName(path)));
    return (heads.length > 0 ? heads : pool).map(({ path }) => path).sort();
  }

  // Files given without their folders (several chosen at once, or dropped by
  // a browser that tells no paths) are placed where the includes ask for
  // them, from the main file on: each included name is looked for beside the
  // including file, as the reader looks. The rest stay beside the main file.
  async function placedByIncludes(set, mainPath) {
    if (set.length < 2 || set.some(({ path }) => path.includes("/"))) return set;
    const unplaced = new Map(set.map((entry) => [entry.path.toLowerCase(), entry]));
    const main = unplaced.get(mainPath.toLowerCase());
    unplaced.delete(mainPath.toLowerCase());
    const placed = [main];
    for (let i = 0; i < placed.length; ++i) {
      const folder = placed[i].path.slice(0, placed[i].path.lastIndexOf("/") + 1);
      for (const [, name] of (await placed[i].file.text()).matchAll(kIncluded)) {
        const wanted = unplaced.get(baseName(name));
        if (!wanted || name.startsWith("/") || name.split(/[\\/]/).includes("..")) continue;
        unplaced.delete(baseName(name));
        placed.push({ path: folder + name.replaceAll("\\", "/"), file: wanted.file });
      }
    }
    return [...placed, ...unplaced.values()];
  }

  // Where each file of the set goes in the work folder: its own path, but
  // the folders on the main file's path and its own name made into names the
  // program opens (storedName), the same for every file in those folders.
  // Returns { files: [{ stored, file }], main (the main file's stored path) }.
  function layout(set, mainPath) {
    const mainParts = mainPath.split("/");
    const mapped = mainParts.map(storedName);
    const files = set.map(({ path, file }) => {
      const parts = path.split("/");
      for (let i = 0; i < parts.length && i < mainParts.length && parts[i] === mainParts[i]; ++i) {
        if (i < mainParts.length - 1 || path === mainPath) parts[i] = mapped[i];
      }
      return { stored: parts.join("/"), file };
    });
    return { files, main: mapped.join("/") };
  }

  // Whether the program must read the main file in today's syntax: a scene
  // (.pov), or a file that includes others, which the old syntax has not.
  async function wantsModern(file, path) {
    return /\.pov$/i.test(path) || /^\s*#\s*include\b/m.test(await file.text());
  }

  return {
    storedName,
    nameOnCommandLine,
    fromChooser,
    fromDrop,
    sceneFiles,
    mainCandidates,
    placedByIncludes,
    layout,
    wantsModern,

    // Keeps the set chosen ([{ path, file }], File or Blob) as the last one,
    // with the path of its main file. The browser keeps a chosen file's bytes
    // on disk, not in the tab.
    async keepLast(set, main) {
      try {
        await withStore("readwrite", (store) =>
          store.put({ name: main, set, keptAt: Date.now() }, kLastKey),
        );
      } catch {
        // Private windows and full disks keep nothing: the page works on.
      }
    },

    // The last set chosen on an earlier visit: { name (its main file's
    // path), set }, or null. A single file kept by an older page is a set of one.
    async last() {
      try {
        const kept = await withStore("readonly", (store) => store.get(kLastKey));
        if (!kept) return null;
        const set = kept.set ?? (kept.file ? [{ path: String(kept.name), file: kept.file }] : []);
        if (set.length === 0 || !set.every((entry) => entry.file instanceof Blob)) return null;
        return { name: String(kept.name), set };
      } catch {
        return null;
      }
    },
  };
})();
