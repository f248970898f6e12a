// The page around the program: choosing colour files (the bundled sample, a
// file or folder chooser, drag and drop, the last set of an earlier visit),
// running the program on them, and telling how the run ended. The program
// runner (tintdeck_runner.js, loaded before this script) runs the program;
// this script only lays out and drives the controls (page_controls.js the
// keys, taps, menus and copying; page_files.js, page_words.js,
// page_touch.js and page_save.js their parts, served with this script as one
// file).
"use strict";

// The sample library's name in the work folder; the program opens it when no
// name is given.
const kSampleName = "COLORS.INC";

// The choice of the main file among several a set could begin with: a list
// of them over the screen, each a button.
const pagePick = {
  ask(paths, picked) {
    const list = document.getElementById("pickList");
    list.replaceChildren(
      ...paths.map((path) => {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = path;
        button.addEventListener("click", () => {
          pagePick.close();
          picked(path);
        });
        return button;
      }),
    );
    document.getElementById("message").hidden = true;
    document.getElementById("pick").hidden = false;
    list.firstChild.focus();
  },
  close() {
    document.getElementById("pick").hidden = true;
  },
  // Nothing picked: the page is as it was before the files were given.
  cancel() {
    pagePick.close();
    if (!runner.running) document.getElementById("message").hidden = false;
  },
};

const page = {
  ready: false,
  runs: 0, // runs begun and not yet ended
  begun: 0, // runs begun in all: the latest run's number
  preparing: 0, // sets of files being read before their run begins
  lastCommandLine: kSampleName,
  // The files the user gave last: { files: [{ stored, file }] (each by its
  // path in the work folder), name (the main file's path as the user knows
  // it), stored (its path in the work folder), modern (read in today's
  // syntax) }; null for the sample.
  chosen: null,
  // What is in the work folder besides the sample: the chosen main file's
  // path, and the files and folders at its top that hold the set.
  stored: null,
  storedTops: [],
  element: (id) => document.getElementById(id),

  get running() {
    return page.runs > 0 || page.preparing > 0;
  },

  status(text) {
    if (page.element("status").textContent !== text) page.element("status").textContent = text;
  },

  // What the status line says of the run in progress: which file, and the
  // error screen or the closing scene when the program shows them. A word of
  // the page's own (a colour copied) lasts until the program's screen moves on.
  runningStatus: "",
  showRunning() {
    if (page.runs > 0 && page.runningStatus !== "") page.status(page.runningStatus);
  },

  // Files given by the user (chosen, dropped, or kept from an earlier visit):
  // set is [{ path, file }], laid out by path. The program opens the main
  // file, the one given when there is one, else the one no other includes,
  // else the user's pick of those that could be; under a name the program
  // opens, shown by the user's own.
  // given: the set, or a promise of it (a drop's, read from its folders);
  // kept: the set is the one the browser keeps as the last, read from there.
  async openSet(given, main = null, kept = false) {
    if (!page.ready) return;
    // The last end told is gone as soon as the files are given.
    page.element("end").hidden = true;
    page.preparing += 1;
    try {
      let set = pageFiles.sceneFiles(await given);
      if (set.length === 0) return;
      if (main === null) {
        const candidates = await pageFiles.mainCandidates(set);
        if (candidates.length > 1) {
          pagePick.ask(candidates, (picked) => page.openSet(set, picked));
          return;
        }
        main = candidates[0];
      }
      set = await pageFiles.placedByIncludes(set, main);
      const mainFile = set.find(({ path }) => path === main).file;
      const { files, main: stored } = pageFiles.layout(set, main);
      const modern = await pageFiles.wantsModern(mainFile, main);
      page.chosen = { files, name: main, stored, modern };
      // A set read from the browser's store is not stored again: storing its
      // files anew while the run reads them fails those reads now and then
      // (Firefox, on a busy machine).
      if (!kept) pageFiles.keepLast(set, main);
    } catch {
      page.unreadable();
      return;
    } finally {
      page.preparing -= 1;
    }
    page.run(page.chosenCommandLine());
  },

  chosenCommandLine() {
    return (page.chosen.modern ? "--modern " : "") + pageFiles.nameOnCommandLine(page.chosen.stored);
  },

  openSample() {
    if (!page.ready) return;
    page.chosen = null;
    page.run(kSampleName);
  },

  // The work folder holds the sample and the chosen files, read anew from
  // the user's files for each run, and nothing else: files chosen before are gone.
  async putFiles() {
    await page.removeChosen();
    await runner.putFile(kSampleName, await runner.sampleBytes());
    if (!page.chosen) return;
    // Taken out again after the run, or at once should a file not be read.
    page.stored = page.chosen.stored;
    page.storedTops = [...new Set(page.chosen.files.map(({ stored }) => stored.split("/")[0]))];
    for (const { stored, file } of page.chosen.files) {
      await runner.putFile(stored, new Uint8Array(await file.arrayBuffer()));
    }
  },

  // The user's own name of the file a command line runs, when it is the chosen
  // file or the sample; null for any other.
  fileNamed(commandLine) {
    if (page.chosen && commandLine.includes(pageFiles.nameOnCommandLine(page.chosen.stored))) {
      return page.chosen.name;
    }
    return commandLine.trim() === kSampleName ? kSampleName : null;
  },

  async removeChosen() {
    if (page.stored === null) return;
    const tops = page.storedTops;
    page.stored = null;
    page.storedTops = [];
    // Asked for all at once: the Worker takes them out before anything asked later.
    await Promise.all(tops.map((top) => runner.removeFile(top)));
  },

  async run(commandLine) {
    page.runs += 1;
    const mine = ++page.begun;
    try {
      await runner.stop();
      // An empty command line runs the sample.
      if (commandLine.trim() === "") {
        commandLine = kSampleName;
        page.chosen = null;
      }
      try {
        await page.putFiles();
      } catch {
        page.unreadable();
        return;
      }
      page.lastCommandLine = commandLine;
      page.element("command").value = commandLine;
      page.element("message").hidden = true;
      page.element("end").hidden = true;
      pageSave.withdraw();
      pagePick.close();
      page.runningStatus = pageWords.running(page.fileNamed(commandLine) ?? commandLine.trim());
      page.status(page.runningStatus);
      pageControls.reset();
      page.element("canvas").focus();
      // The checkbox is the program's own option for files with LF line ends.
      const typed = (page.element("unixText").checked ? "--unix-text " : "") + commandLine;
      const ended = runner.run(typed);
      page.showEnd(await ended, mine);
    } finally {
      page.runs -= 1;
      if (page.runs === 0) await page.removeChosen();
    }
  },

  showEnd(result, run) {
    // A later run has begun meanwhile, whether it ran or its files could not
    // be read: its own end is told, and an earlier run's end never over it.
    if (run !== page.begun) return;
    const said = pageWords.ending(result, {
      fileName: page.fileNamed(page.lastCommandLine),
      modern: /(^|\s)--modern(\s|$)/.test(page.lastCommandLine),
    });
    if (said.lineFeeds) page.element("unixText").checked = true;
    page.element("endText").textContent = said.text;
    page.element("endText").hidden = said.text === "";
    page.element("endOutput").textContent = said.output;
    page.element("endOutput").hidden = said.output === "";
    page.element("end").classList.toggle("alone", said.alone);
    pageSave.offer(result, page.fileNamed(page.lastCommandLine));
    page.element("end").hidden = false;
    page.runningStatus = "";
    page.status(said.status);
    pageControls.ended(said.text || said.status);
    page.element("again").focus();
  },

  // A file given is gone or changed on disk since, and reads no more. With
  // no run going on (the one before was stopped for it, or had ended) the
  // page is as before a run, nothing of the last one read out.
  unreadable() {
    if (!runner.running) {
      pageControls.reset();
      page.element("end").hidden = true;
      page.element("message").hidden = false;
    }
    page.status("A file could not be read: give the files again");
  },

  // Offers the files chosen on an earlier visit, if the browser kept them.
  async offerLastFile() {
    const last = await pageFiles.last();
    if (!last) return;
    const others = last.set.length - 1;
    page.element("lastFileName").textContent =
      last.name + (others > 0 ? ` with ${others} other file${others > 1 ? "s" : ""}` : "");
    page.element("lastFileOffer").hidden = false;
    page.element("lastFile").addEventListener("click", () => page.openSet(last.set, last.name, true));
  },

  // A new version of the page was fetched in the background: a reload shows it.
  offerUpdate(reload) {
    const button = page.element("update");
    button.hidden = false;
    button.onclick = reload;
  },

  start() {
    page.ready = true;
    page.status("Ready");
    page.element("sample").addEventListener("click", page.openSample);
    const chooser = page.element("file");
    for (const button of [page.element("choose"), page.element("chooseAgain")]) {
      button.addEventListener("click", () => chooser.click());
    }
    // A folder is offered where the browser can choose one.
    const folder = page.element("folder");
    const folderButton = page.element("chooseFolder");
    folderButton.hidden = !("webkitdirectory" in folder);
    folderButton.addEventListener("click", () => folder.click());
    for (const input of [chooser, folder]) {
      input.addEventListener("change", () => {
        page.openSet(pageFiles.fromChooser(input.files));
        input.value = "";
      });
    }
    page.element("again").addEventListener("click", () => page.run(page.lastCommandLine));
    page.element("pickCancel").addEventListener("click", pagePick.cancel);
    page.element("commandForm").addEventListener("submit", (event) => {
      event.preventDefault();
      page.run(page.element("command").value);
    });
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      document.body.classList.remove("dragging");
      page.openSet(pageFiles.fromDrop(event.dataTransfer));
    });
    pageControls.start();
    pageSave.start();
    page.offerLastFile();
  },
};

runner.onUpdate = page.offerUpdate;
runner.attach(page.element("screen"), page.element("canvas"));
runner.ready.then(page.start);
