// The page around the program: choosing a colour file (the bundled sample, a
// file chooser, drag and drop, the last file of an earlier visit), running the
// program on it, and telling how the run ended. The program runner
// (tintdeck_runner.js, loaded before this script) runs the program; this
// script only lays out and drives the controls (page_controls.js the keys,
// taps and copying; page_files.js, page_words.js and page_touch.js their parts).
"use strict";

// The sample library's name in the work folder; the program opens it when no
// name is given.
const kSampleName = "COLORS.INC";

const page = {
  ready: false,
  runs: 0, // runs begun and not yet ended
  lastCommandLine: kSampleName,
  // The file the user gave last: { file (a Blob), name (the user's own),
  // stored (its name in the work folder) }; null for the sample.
  chosen: null,
  // What is in the work folder besides the sample: the chosen file's name.
  stored: null,
  element: (id) => document.getElementById(id),

  get running() {
    return page.runs > 0;
  },

  status(text) {
    page.element("status").textContent = text;
  },

  // A file given by the user (chosen, dropped, or kept from an earlier visit),
  // run under a name the program opens; the page shows the user's own.
  async openFile(file, name = file.name) {
    if (!page.ready || !file) return;
    page.chosen = { file, name, stored: pageFiles.storedName(name) };
    pageFiles.keepLast(file, name);
    page.run(pageFiles.nameOnCommandLine(page.chosen.stored));
  },

  openSample() {
    if (!page.ready) return;
    page.chosen = null;
    page.run(kSampleName);
  },

  // The work folder holds the sample and the chosen file, read anew from the
  // user's file for each run, and nothing else: a file chosen before is gone.
  async putFiles() {
    await page.removeChosen();
    await runner.putFile(kSampleName, await runner.sampleBytes());
    if (!page.chosen) return;
    const bytes = new Uint8Array(await page.chosen.file.arrayBuffer());
    await runner.putFile(page.chosen.stored, bytes);
    page.stored = page.chosen.stored;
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
    const stored = page.stored;
    page.stored = null;
    await runner.removeFile(stored);
  },

  async run(commandLine) {
    page.runs += 1;
    try {
      await runner.stop();
      // An empty command line runs the sample.
      if (commandLine.trim() === "") {
        commandLine = kSampleName;
        page.chosen = null;
      }
      await page.putFiles();
      page.lastCommandLine = commandLine;
      page.element("command").value = commandLine;
      page.element("message").hidden = true;
      page.element("end").hidden = true;
      page.status(pageWords.running(page.fileNamed(commandLine) ?? commandLine.trim()));
      pageControls.selectionChanged(null);
      page.element("canvas").focus();
      // The checkbox is the program's own option for files with LF line ends.
      const typed = (page.element("unixText").checked ? "--unix-text " : "") + commandLine;
      const ended = runner.run(typed);
      page.showEnd(await ended);
    } finally {
      page.runs -= 1;
      if (page.runs === 0) await page.removeChosen();
    }
  },

  showEnd(result) {
    // A later run has begun meanwhile: its own end will be told.
    if (page.runs > 1) return;
    const said = pageWords.ending(result, { fileName: page.fileNamed(page.lastCommandLine) });
    if (said.lineFeeds) page.element("unixText").checked = true;
    page.element("endText").textContent = said.text;
    page.element("endText").hidden = said.text === "";
    page.element("endOutput").textContent = said.output;
    page.element("endOutput").hidden = said.output === "";
    page.element("end").classList.toggle("alone", said.alone);
    page.element("end").hidden = false;
    page.status(said.status);
    page.element("again").focus();
  },

  // Offers the file chosen on an earlier visit, if the browser kept one.
  async offerLastFile() {
    const last = await pageFiles.last();
    if (!last) return;
    page.element("lastFileName").textContent = last.name;
    page.element("lastFileOffer").hidden = false;
    page.element("lastFile").addEventListener("click", () => page.openFile(last.file, last.name));
  },

  // The page's own files are kept for visits without the network.
  keepForOffline() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("service_worker.js").catch(() => {});
  },

  start() {
    page.ready = true;
    page.status("Ready");
    page.element("sample").addEventListener("click", page.openSample);
    const chooser = page.element("file");
    for (const button of [page.element("choose"), page.element("chooseAgain")]) {
      button.addEventListener("click", () => chooser.click());
    }
    chooser.addEventListener("change", () => {
      page.openFile(chooser.files[0]);
      chooser.value = "";
    });
    page.element("again").addEventListener("click", () => page.run(page.lastCommandLine));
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
      page.openFile(event.dataTransfer.files[0]);
    });
    pageControls.start();
    page.offerLastFile();
    // Once the page has settled: the worker fetches the page's files again.
    setTimeout(page.keepForOffline, 1000);
  },
};

runner.attach(page.element("screen"), page.element("canvas"));
runner.ready.then(page.start);
