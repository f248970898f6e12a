// The colour files the user gives the page: the name each is stored under in
// the program's work folder, and the last one chosen, kept in the browser's
// own storage (IndexedDB) for the next visit. Nothing is ever sent anywhere.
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

  return {
    storedName,
    nameOnCommandLine,

    // Keeps file (a File or Blob) as the last one chosen, under the user's
    // name. The browser keeps a chosen file's bytes on disk, not in the tab.
    async keepLast(file, userName) {
      try {
        await withStore("readwrite", (store) =>
          store.put({ name: userName, file, keptAt: Date.now() }, kLastKey),
        );
      } catch {
        // Private windows and full disks keep nothing: the page works on.
      }
    },

    // The last file chosen on an earlier visit: { name, file }, or null.
    async last() {
      try {
        const kept = await withStore("readonly", (store) => store.get(kLastKey));
        return kept && kept.file instanceof Blob ? { name: String(kept.name), file: kept.file } : null;
      } catch {
        return null;
      }
    },
  };
})();
