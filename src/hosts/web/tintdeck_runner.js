// The program runner: the one object the page's own script uses to run the
// program. It hides where and how the program runs; the page lays out its
// controls and hands the runner the screen's box, key events and files.
//
//   runner.ready               a promise, settled once the program can run
//   runner.readyAt             performance.now() when it became ready, else null
//   runner.running             a run is in progress
//   runner.putFile(name, bytes)   puts a file into the program's work folder
//                              (a file whose name differs only in letter case
//                              goes first: the program finds names case-blind)
//   runner.removeFile(name)    takes it out again
//   runner.files()             the work folder's file names (a promise)
//   runner.sampleBytes()       the bundled sample library (a promise of bytes)
//   runner.run(commandLine)    runs the program on the words after "tintdeck";
//                              a promise of how it ended: { status, reason,
//                              failure, failureText, errors[], output[],
//                              colours (how many the run loaded) }
//                              (reason "" when the command line was refused or
//                              only asked for help or the version)
//   runner.stop()              ends the run in progress through the program's
//                              own end (a promise)
//   runner.attach(box, canvas) the screen: the canvas inside its box, which
//                              the runner sizes and places; once
//   runner.takesKey(event)     true for a key event the program reads: a key
//                              of the shared key mapping with neither Ctrl nor
//                              Meta held, and Alt only with Enter (full
//                              screen); Tab, F5, F11 and F12 stay the page's
//   runner.keyDown(event)      hands a key event to the program when it takes
//                              it; returns takesKey(event)
//   runner.startAudio()        from each user gesture: browsers let sound
//                              play only after one
//   runner.toggleFullScreen()  the screen's box full screen, or back
//   runner.onFrame(info)       after each frame shown: { frameWidth,
//                              frameHeight } in device pixels
//   runner.onEnd(result)       after each run, with run()'s result
//   runner.onSelection(colour) the colour under the browser's cursor, as the
//                              program tells it
//
// For the page's checks: runner.keyWaits (how many times the program began to
// wait for a key), runner.waitingForKey, runner.soundIdle, runner.firstFrameAt,
// runner.capture(on) and runner.captured() (the samples the audio output
// played), runner.screenPixels() (the screen as drawn), runner.sampleRate and
// runner.audioState.
"use strict";

const runner = (() => {
  // Where the program keeps the files it runs on, its current directory.
  const kWorkFolder = "/home/web_user";
  const kSample = "/usr/share/tintdeck/COLORS.INC";
  // The page keeps these, whatever the key mapping does with them: Tab moves
  // the focus on, F5 reloads, F11 is the browser's full screen, F12 its tools.
  const kPageKeys = new Set(["Tab", "F5", "F11", "F12", "MetaLeft", "MetaRight", "OSLeft", "OSRight"]);
  let programKeys = new Set();
  let markReady;
  let running = null; // a promise of the run's exit status
  let errors = [];
  let output = [];
  let canvas = null;

  const runner = {
    ready: new Promise((resolve) => (markReady = resolve)),
    readyAt: null,
    onFrame: null,
    onEnd: null,
    onSelection: null,

    get running() {
      return running !== null;
    },
    get keyWaits() {
      return runner.readyAt === null ? 0 : Module._tintdeck_key_waits();
    },
    get waitingForKey() {
      return runner.readyAt !== null && Module._tintdeck_waiting_for_key() === 1;
    },
    get soundIdle() {
      return runner.readyAt === null || Module._tintdeck_audio_idle() === 1;
    },
    get firstFrameAt() {
      return runner.readyAt === null ? null : Module.tintdeckHost.firstFrameAt;
    },
    get audioState() {
      return Module.tintdeckHost.audio ? Module.tintdeckHost.audio.state : "closed";
    },
    get sampleRate() {
      return Module.tintdeckHost.audio ? Module.tintdeckHost.audio.sampleRate : 0;
    },

    async putFile(name, bytes) {
      await runner.ready;
      const lower = name.toLowerCase();
      for (const other of Module.FS.readdir(kWorkFolder)) {
        if (other !== "." && other !== ".." && other.toLowerCase() === lower) {
          Module.FS.unlink(`${kWorkFolder}/${other}`);
        }
      }
      Module.FS.writeFile(`${kWorkFolder}/${name}`, bytes);
    },

    async removeFile(name) {
      await runner.ready;
      try {
        Module.FS.unlink(`${kWorkFolder}/${name}`);
      } catch {
        // not there
      }
    },

    async files() {
      await runner.ready;
      return Module.FS.readdir(kWorkFolder).filter((name) => name !== "." && name !== "..");
    },

    async sampleBytes() {
      await runner.ready;
      return Module.FS.readFile(kSample);
    },

    async stop() {
      while (running) {
        Module._tintdeck_request_end();
        Module.tintdeckHost.wake();
        await running;
      }
    },

    async run(commandLine) {
      await runner.ready;
      await runner.stop();
      errors = [];
      output = [];
      Module.tintdeckHost.startAudio();
      Module.tintdeckHost.firstFrameAt = null;
      running = Module.ccall("tintdeck_run", "number", ["string"], [commandLine], { async: true });
      const status = await running;
      running = null;
      const reason = Module.UTF8ToString(Module._tintdeck_outcome_reason());
      const failure = Module._tintdeck_outcome_failure();
      const failureText = failure ? Module.UTF8ToString(Module._tintdeck_failure_text(failure)) : "";
      const colours = Module._tintdeck_outcome_colours();
      const result = { status, reason, failure, failureText, errors, output, colours };
      if (runner.onEnd) runner.onEnd(result);
      return result;
    },

    attach(box, screenCanvas) {
      canvas = screenCanvas;
      runner.ready.then(() => {
        Module.tintdeckHost.onFrame = (frameWidth, frameHeight) => {
          if (runner.onFrame) runner.onFrame({ frameWidth, frameHeight });
        };
        Module.tintdeckHost.attach(box, screenCanvas);
      });
    },

    takesKey(event) {
      if (event.metaKey || kPageKeys.has(event.code)) return false;
      const altGraph = event.getModifierState && event.getModifierState("AltGraph");
      if (event.ctrlKey && !altGraph) return false;
      if (event.altKey && !altGraph) return event.code === "Enter" || event.code === "NumpadEnter";
      return programKeys.has(event.code);
    },

    keyDown(event) {
      if (!runner.takesKey(event)) return false;
      if (runner.readyAt !== null) Module.tintdeckHost.keyDown(event);
      return true;
    },

    startAudio() {
      Module.tintdeckHost.startAudio();
    },

    toggleFullScreen() {
      Module.tintdeckHost.toggleFullScreen();
    },

    // --- For the page's checks ----------------------------------------------
    capture(on) {
      Module.tintdeckHost.capture = on ? [] : null;
    },
    async captured() {
      const parts = Module.tintdeckHost.capture ?? [];
      const samples = new Int16Array(parts.reduce((sum, part) => sum + part.length, 0));
      let at = 0;
      for (const part of parts) {
        samples.set(part, at);
        at += part.length;
      }
      return samples;
    },
    // The canvas's pixels, R G B A, and its size.
    async screenPixels() {
      Module.tintdeckHost.presentNow();
      const { width, height } = canvas;
      const data = canvas.getContext("2d").getImageData(0, 0, width, height).data;
      return { width, height, data };
    },
  };

  // The program's module: its output and messages are the run's, its start
  // makes the runner ready.
  window.Module = {
    print: (text) => {
      console.log(text);
      output.push(text);
    },
    printErr: (text) => {
      console.warn(text);
      errors.push(text);
    },
    // The program never reads standard input in the page: it is empty.
    stdin: () => null,
    onRuntimeInitialized: () => {
      Module.FS.chdir(kWorkFolder);
      programKeys = new Set(Module.UTF8ToString(Module._tintdeck_key_codes()).split(" "));
      runner.readyAt = performance.now();
      markReady();
    },
  };
  const script = document.createElement("script");
  script.src = "tintdeck.js";
  document.head.append(script);
  return runner;
})();
