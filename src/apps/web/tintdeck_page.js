// The page around the program: choosing a colour file (the bundled sample, a
// file chooser, drag and drop), running the program on it, and telling how the
// run ended. The program runner (tintdeck_runner.js, loaded before this
// script) runs the program; this script only lays out and drives the controls.
"use strict";

// A file's name as the command line takes it: one word, quoted when it holds
// blanks or quotes, after "--" when it begins like an option.
function nameOnCommandLine(name) {
  const word = /^[^\s'"]+$/.test(name) ? name : `'${name.replaceAll("'", `'"'"'`)}'`;
  return name.startsWith("-") ? `-- ${word}` : word;
}

const page = {
  ready: false,
  runs: 0, // runs begun and not yet ended
  lastCommandLine: "COLORS.INC",
  element: (id) => document.getElementById(id),

  get running() {
    return page.runs > 0;
  },

  status(text) {
    page.element("status").textContent = text;
  },

  async openFile(file) {
    if (!page.ready || !file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    await runner.stop();
    await runner.putFile(file.name, bytes);
    page.run(nameOnCommandLine(file.name));
  },

  async openSample() {
    if (!page.ready) return;
    await runner.stop();
    await runner.putFile("COLORS.INC", await runner.sampleBytes());
    page.run("COLORS.INC");
  },

  async run(commandLine) {
    page.runs += 1;
    try {
      await runner.stop();
      page.lastCommandLine = commandLine;
      page.element("command").value = commandLine;
      page.element("message").hidden = true;
      page.element("end").hidden = true;
      page.status(`Running ${commandLine || "COLORS.INC"}`);
      page.element("canvas").focus();
      // The checkbox is the program's own option for files with LF line ends.
      const typed = (page.element("unixText").checked ? "--unix-text " : "") + commandLine;
      const ended = runner.run(typed);
      page.showEnd(await ended);
    } finally {
      page.runs -= 1;
    }
  },

  showEnd({ status, reason, failure, failureText, errors }) {
    // A later run has begun meanwhile: its own end will be told.
    if (page.runs > 1) return;
    let text = "The program ended normally.";
    if (reason === "") {
      // The command line was refused, or only asked for help or the version.
      text = status === 0 ? "" : `The command line was refused (status ${status}).`;
    } else if (reason === "interrupted") {
      text = "The run was stopped.";
    } else if (failure !== 0 && reason !== "closing") {
      text = `The program ended with failure ${failure}: ${failureText}.`;
    } else if (status !== 0) {
      text = `The program ended with status ${status}.`;
    }
    page.element("endText").textContent = [text, ...errors].filter((line) => line).join("\n");
    page.element("end").hidden = false;
    page.status(reason ? `Ended: ${reason} (status ${status})` : `Ended (status ${status})`);
    page.element("again").focus();
  },

  start() {
    page.ready = true;
    page.status("Ready");
    page.element("sample").addEventListener("click", page.openSample);
    page.element("file").addEventListener("change", (event) => {
      page.openFile(event.target.files[0]);
      event.target.value = "";
    });
    page.element("again").addEventListener("click", () => page.run(page.lastCommandLine));
    page.element("commandForm").addEventListener("submit", (event) => {
      event.preventDefault();
      page.run(page.element("command").value);
    });
    page.element("fullScreen").addEventListener("click", () => {
      runner.startAudio();
      runner.toggleFullScreen();
    });
    const canvas = page.element("canvas");
    canvas.addEventListener("pointerdown", () => runner.startAudio());
    canvas.addEventListener("keydown", (event) => {
      runner.startAudio();
      if (runner.keyDown(event)) event.preventDefault();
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
  },
};

runner.attach(page.element("screen"), page.element("canvas"));
runner.ready.then(page.start);
