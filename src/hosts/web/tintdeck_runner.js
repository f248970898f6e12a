// The program runner: the one object the page's own script uses to run the
// program. It hides where and how the program runs: in a Worker of its own
// (tintdeck.js), drawing on the screen's canvas handed over to it, its sound
// played by an audio worklet (tintdeck_audio.js) that the Worker feeds
// directly. This thread only hands on keys and files and places the canvas,
// so a busy page stalls neither the program, nor its sound, nor its screen.
//
//   runner.ready               a promise, settled once the program can run
//   runner.readyAt             performance.now() when it became ready, else null
//   runner.running             a run is in progress
//   runner.putFile(name, bytes)   puts a file into the program's work folder,
//                              name a path below it ("scene/inc/sky.inc"), its
//                              folders made as needed
//                              (a Uint8Array; one filling its own buffer is
//                              handed over, and left empty here)
//                              (a file whose name differs only in letter case
//                              goes first: the program finds names case-blind)
//   runner.removeFile(name)    takes it out again, or a folder with all in it
//   runner.files()             the paths of the work folder's files, its
//                              folders' files included (a promise)
//   runner.sampleBytes()       the bundled sample library (a promise of bytes)
//   runner.run(commandLine)    runs the program on the words after "tintdeck";
//                              a promise of how it ended: { status, reason,
//                              failure, failureText, errors[], output[],
//                              colours (how many the run loaded), sheetPages
//                              (the pages of its palette sheet; 0 when it
//                              loaded no colour or the page has no sheet) }
//                              (reason "" when the command line was refused or
//                              only asked for help or the version)
//   runner.palette(format, page)  the last run's palette file, the bytes
//                              the programs' --palette writes for the run:
//                              format 0 .gpl, 1 .css, 2 .json, 3 .pov, 4 the
//                              sheet's page `page` (from 0) as PNG (a promise
//                              of a Uint8Array, or null)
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
//   runner.onFrame(info)       after each frame shown: { x, y, frameWidth,
//                              frameHeight } in device pixels, crisp (each
//                              screen pixel a block of whole device pixels),
//                              shownAt (performance.now() when drawn)
//   runner.onEnd(result)       after each run, with run()'s result
//   runner.onSelection(colour) the colour under the browser's cursor, as the
//                              program tells it: null, or { name, file, line,
//                              red, green, blue, alpha, transmit, valid, slot,
//                              cell, column, row, page, declaration (the line
//                              of today's syntax declaring it) }, the texts'
//                              bytes as the characters U+0000 to U+00FF
//   runner.onUpdate(reload)    a new version of the page has been fetched and
//                              serves from now on; reload() shows it
//   runner.onWords(words)      what the program printed on its screen before
//                              it began to wait for a key: { lines: [{ row,
//                              column, text }] (each place's last words, the
//                              bytes as U+0000 to U+00FF), textScreen,
//                              closing (its closing scene began: no lines),
//                              failure, failureText (the failure it met, 0
//                              and "" for none) }
//
// For the page's checks: runner.keyWaits (how many times the program began to
// wait for a key), runner.waitingForKey, runner.soundIdle, runner.soundsBegun
// (how many times it stopped being idle), runner.firstFrameAt,
// runner.capture(on) and runner.captured() (the samples the audio output
// played), runner.screenPixels() (the screen as drawn), runner.sampleRate,
// runner.audioState, and runner.probe(x, y, hash): each frame's info then
// holds probed, the colour [r, g, b] of that screen pixel, and with hash
// pictureHash, FNV-1a over the screen's R G B bytes row by row.
"use strict";

const runner = (() => {
  // The page keeps these, whatever the key mapping does with them: Tab moves
  // the focus on, F5 reloads, F11 is the browser's full screen, F12 its tools.
  const kPageKeys = new Set(["Tab", "F5", "F11", "F12", "MetaLeft", "MetaRight", "OSLeft", "OSRight"]);
  // The audio worklet asks the Worker for this many samples at a time and
  // holds at most kLead of them, asked for or not yet played: about 58 ms at
  // 44.1 kHz, the longest the Worker may keep it waiting.
  const kAudioRequest = 512;
  const kAudioLead = 5 * kAudioRequest;
  // The audio output sleeps after a second with nothing to play: a running
  // output costs the browser about three hundredths of a core even when silent.
  // The Worker starts once the page's service worker serves its files: on a
  // first visit the program's module is then fetched once, by the service
  // worker that keeps it, rather than once for the Worker and again to be
  // kept. Messages for it wait until then, in order.
  let worker = null;
  const early = [];
  const post = (message, transfer = []) =>
    worker ? worker.postMessage(message, transfer) : early.push([message, transfer]);
  let programKeys = new Set();
  let markReady;
  let runs = 0; // runs asked for and not yet ended
  let endWaiters = []; // each resolved when a run ends
  let nextId = 1;
  const waiting = new Map(); // id -> resolve, for the Worker's replies and ends
  let box = null;
  let canvas = null;
  let audio = null; // { context, node } once opened
  let asleep = false;
  let facts = { keyWaits: 0, waitingForKey: false, soundIdle: true };
  let captured = null;
  let workerClockOffset = 0;

  function ask(kind, fields = {}, transfer = []) {
    const id = nextId++;
    post({ kind, id, ...fields }, transfer);
    return new Promise((resolve) => waiting.set(id, resolve));
  }

  // The screen's box in whole device pixels, which the Worker lays the frame
  // in: a box of 292.67 CSS pixels at three device pixels to one holds 878.
  function outputSize() {
    const ratio = window.devicePixelRatio || 1;
    const rect = box.getBoundingClientRect();
    return { width: Math.floor(rect.width * ratio + 0.01), height: Math.floor(rect.height * ratio + 0.01) };
  }

  function placeCanvas(frame) {
    const ratio = window.devicePixelRatio || 1;
    canvas.style.left = `${frame.x / ratio}px`;
    canvas.style.top = `${frame.y / ratio}px`;
    canvas.style.width = `${frame.frameWidth / ratio}px`;
    canvas.style.height = `${frame.frameHeight / ratio}px`;
    canvas.style.imageRendering = frame.crisp ? "pixelated" : "auto";
  }

  const runner = {
    ready: new Promise((resolve) => (markReady = resolve)),
    readyAt: null,
    firstFrameAt: null, // performance.now() when the latest run's first frame was drawn
    soundsBegun: 0, // how many times the speaker began to play after being idle
    onFrame: null,
    onEnd: null,
    onSelection: null,
    onWords: null,
    onUpdate: null,

    get running() {
      return runs > 0;
    },
    get keyWaits() {
      return facts.keyWaits;
    },
    get waitingForKey() {
      return facts.waitingForKey;
    },
    get soundIdle() {
      return facts.soundIdle;
    },
    get audioState() {
      return audio ? audio.context.state : "closed";
    },
    get sampleRate() {
      return audio ? audio.context.sampleRate : 0;
    },

    // Bytes that fill an ArrayBuffer of their own are handed over, not
    // copied: a large file is held once, by the Worker.
    putFile(name, bytes) {
      const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
      const handed = whole ? bytes : Uint8Array.from(bytes);
      return ask("put", { name, bytes: handed }, [handed.buffer]);
    },
    removeFile(name) {
      return ask("remove", { name });
    },
    files() {
      return ask("files");
    },
    sampleBytes() {
      return ask("sample");
    },
    async palette(format, page = 0) {
      const file = await ask("palette", { format, page });
      return file && file.data;
    },

    async stop() {
      while (runs > 0) {
        post({ kind: "stop" });
        await new Promise((resolve) => endWaiters.push(resolve));
      }
    },

    // The Worker ends the run in progress first, and runs one at a time.
    async run(commandLine) {
      runner.startAudio();
      runner.firstFrameAt = null;
      runs += 1;
      const result = await ask("run", { commandLine });
      runs -= 1;
      for (const resolve of endWaiters.splice(0)) resolve();
      if (runner.onEnd) runner.onEnd(result);
      return result;
    },

    attach(screenBox, screenCanvas) {
      box = screenBox;
      canvas = screenCanvas;
      const offscreen = canvas.transferControlToOffscreen();
      post({ kind: "attach", canvas: offscreen, ...outputSize() }, [offscreen]);
      const resized = () => post({ kind: "resize", ...outputSize() });
      new ResizeObserver(resized).observe(box);
      document.addEventListener("fullscreenchange", resized);
      // A change of devicePixelRatio (zoom, another monitor) resizes in device pixels.
      const watchRatio = () => {
        matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
          "change",
          () => {
            resized();
            watchRatio();
          },
          { once: true },
        );
      };
      watchRatio();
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
      // Alt+Enter is the host's own: full screen needs the user's gesture,
      // which a trip to the Worker and back would lose.
      if (event.altKey && (event.code === "Enter" || event.code === "NumpadEnter")) {
        if (!event.repeat) runner.toggleFullScreen();
        return true;
      }
      const held = (name) => (event.getModifierState ? event.getModifierState(name) : false);
      const modifiers =
        (event.shiftKey ? 1 : 0) |
        (event.ctrlKey ? 2 : 0) |
        (event.altKey ? 4 : 0) |
        (held("AltGraph") ? 8 : 0) |
        (held("NumLock") ? 16 : 0);
      post({ kind: "key", code: event.code, key: event.key, modifiers });
      return true;
    },

    // Browsers let audio play only after a user gesture: called from each one.
    startAudio() {
      if (!audio) openAudio();
      wakeAudio();
    },

    toggleFullScreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (box.requestFullscreen) {
        box.requestFullscreen().catch(() => {});
      }
      canvas.focus();
    },

    // --- For the page's checks ----------------------------------------------
    probe(x, y, hash = false) {
      post({ kind: "probe", at: { x, y }, hash });
    },
    async capture(on) {
      if (audio) (await audio.node).port.postMessage({ capture: on });
    },
    // The samples played since capture(true), as one Int16Array; capturing goes on.
    async captured() {
      if (!audio) return new Int16Array(0);
      const node = await audio.node;
      const parts = await new Promise((resolve) => {
        captured = resolve;
        node.port.postMessage({ captured: true, keep: true });
      });
      const samples = new Int16Array(parts.reduce((sum, part) => sum + part.length, 0));
      let at = 0;
      for (const part of parts) {
        samples.set(part, at);
        at += part.length;
      }
      return samples;
    },
    // The canvas's pixels, R G B A, and its size, as the Worker drew them.
    screenPixels() {
      return ask("pixels");
    },
  };

  function wakeAudio() {
    if (audio && (asleep || audio.context.state === "suspended")) {
      audio.context.resume();
      // The worklet counts its idle second afresh.
      audio.node.then((node) => node.port.postMessage({ awake: true }));
    }
    asleep = false;
  }

  // Suspended, the output asks for nothing until a tone run or the user wakes it.
  function sleepAudio() {
    if (!audio || asleep) return;
    asleep = true;
    audio.context.suspend();
  }

  // The audio output, opened before the user's first gesture lets it play:
  // opening it takes the browser a fifth of a second, which the first run
  // must not wait for. The worklet and the Worker talk over a channel of
  // their own.
  function openAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (audio || !AudioContextType) return;
    const context = new AudioContextType();
    // node: a promise of the worklet's node, once its module is loaded.
    audio = { context, node: null };
    audio.node = context.audioWorklet.addModule("tintdeck_audio.js").then(() => {
      const node = new AudioWorkletNode(context, "tintdeck-speaker", {
        numberOfInputs: 0,
        outputChannelCount: [1],
        processorOptions: { request: kAudioRequest, lead: kAudioLead },
      });
      node.port.onmessage = ({ data }) => {
        if (data.captured && captured) captured(data.captured);
      };
      const channel = new MessageChannel();
      node.port.postMessage({ worker: channel.port1 }, [channel.port1]);
      post(
        { kind: "audio", port: channel.port2, sampleRate: context.sampleRate, request: kAudioRequest, lead: kAudioLead },
        [channel.port2],
      );
      node.connect(context.destination);
      return node;
    });
  }

  const heard = ({ data }) => {
    switch (data.kind) {
      case "ready":
        // The Worker's clock counts from its own start: this is near enough
        // to tell its moments on the page's.
        workerClockOffset = performance.now() - data.now;
        programKeys = new Set(data.keyCodes.split(" "));
        runner.readyAt = performance.now();
        markReady();
        break;
      case "reply":
        waiting.get(data.id)(data.value);
        waiting.delete(data.id);
        break;
      case "ended":
        waiting.get(data.id)(data.result);
        waiting.delete(data.id);
        break;
      case "frame": {
        if (!canvas) break;
        placeCanvas(data);
        const shownAt = data.shownAt + workerClockOffset;
        if (runner.firstFrameAt === null && runs > 0 && data.ofRun) runner.firstFrameAt = shownAt;
        if (runner.onFrame) runner.onFrame({ ...data, shownAt });
        break;
      }
      case "facts":
        if (facts.soundIdle && !data.soundIdle) runner.soundsBegun += 1;
        facts = data;
        break;
      case "sound":
        wakeAudio();
        break;
      case "sleep":
        sleepAudio();
        break;
      case "selection":
        if (runner.onSelection) runner.onSelection(data.colour);
        break;
      case "words":
        if (runner.onWords) runner.onWords(data);
        break;
    }
  };
  function startWorker() {
    if (worker) return;
    worker = new Worker("tintdeck.js");
    worker.onmessage = heard;
    worker.onerror = (event) => console.error(`the program's Worker failed: ${event.message}`);
    for (const [message, transfer] of early.splice(0)) worker.postMessage(message, transfer);
  }

  // Registers the page's service worker, and starts the Worker once it
  // serves the page, or at once where there is none to wait for (it already
  // serves, or cannot be had). A later service worker taking over is a new
  // build, fetched in the background: runner.onUpdate offers its reload.
  function startServed() {
    const workers = navigator.serviceWorker;
    if (!workers) {
      startWorker();
      return;
    }
    // A page served by the service worker from its start: a warm visit.
    const warm = workers.controller !== null;
    if (warm) startWorker();
    workers.addEventListener("controllerchange", () => {
      if (!worker) startWorker();
      else if (runner.onUpdate) runner.onUpdate(() => location.reload());
    });
    workers.register("service_worker.js").then((registration) => {
      // This build's service worker claims the page once it has kept the
      // build's files, however far it has got by now: the Worker waits for
      // that, unless the service worker fails, or was active already and
      // does not serve this page (a reload that passed it by).
      const next = registration.installing || registration.waiting || registration.active;
      const settled = () => {
        if (next.state === "redundant" || (next.state === "activated" && !workers.controller)) startWorker();
      };
      next.addEventListener("statechange", settled);
      settled();
      // A warm visit looks for a new build at once, whatever the browser's own
      // pace; a first visit has just fetched this build's.
      if (warm) registration.update().catch(() => {});
    }, startWorker);
  }
  startServed();

  // The audio output opens at the first sign of the user on the page (the
  // pointer moving over it, a touch, a key), before the gesture that lets it
  // play: opening it holds the page's thread for a fifth of a second, which
  // neither the page's loading nor the first run should wait for.
  const kUserSigns = ["pointermove", "pointerdown", "touchstart", "keydown"];
  const openOnSign = () => {
    for (const sign of kUserSigns) window.removeEventListener(sign, openOnSign, true);
    openAudio();
  };
  for (const sign of kUserSigns) window.addEventListener(sign, openOnSign, { capture: true, passive: true });
  return runner;
})();
