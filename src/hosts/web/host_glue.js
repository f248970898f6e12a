// The web host's side in its Worker, loaded with the program's module, which
// is the Worker's script: the program runner on the page's thread sends it
// files, runs, keys and the screen's size; it draws on the screen's canvas,
// handed over as an OffscreenCanvas, and feeds the audio output's worklet
// through a MessagePort of its own. The page's thread never carries a frame
// or a sample, so a busy page cannot stall the program, its sound or screen.
//
// Messages from the runner, by kind: attach { canvas, width, height }, resize
// { width, height } (device pixels), audio { port, sampleRate, request, lead
// }, key { code, key, modifiers }, stop, run { id, commandLine }, probe { at:
// { x, y }, hash }, and put, remove, files, sample, pixels { id, ... }, each
// answered by reply { id, value }, and palette { id, format, page }
// answered with the file's bytes. To the runner: ready { keyCodes, now },
// reply, ended { id, result }, frame { x, y, frameWidth, frameHeight, width,
// height, crisp, shownAt, probed, pictureHash, ofRun }, facts { keyWaits,
// waitingForKey, soundIdle } when they change, selection { colour }, words
// { lines: [{ row, column, text }], textScreen, closing, failure, failureText
// } (what the program printed before it began to wait for a key, or that its
// closing scene began, and the failure it met, if any), and
// sound (a tone run began: the audio output wakes if it slept) and sleep (the
// output has played nothing for a second and no run has begun since).
Module.tintdeckHost = (() => {
  const kBlinkHalfMs = (16 * 1000) / 70;
  // Room for each of a key event's names in the module's key buffer.
  const kKeyNameBytes = 64;
  const kWorkFolder = "/home/web_user";
  const kSample = "/usr/share/tintdeck/COLORS.INC";
  let canvas = null;
  let context = null;
  let output = { width: 0, height: 0 };
  // The screen's picture at its own size, before it is enlarged.
  let picture = null;
  let frameAsked = false;
  let blinkTimer = null;
  let audioPort = null;
  let probe = null;
  let ready = false;
  let running = false;
  let errors = [];
  let lines = [];
  let facts = { keyWaits: 0, waitingForKey: false, soundIdle: true };
  const early = []; // messages that came before the module was ready

  const tell = (message, transfer) => postMessage(message, transfer ?? []);

  // The facts the page's checks read, sent when one changes.
  function tellFacts() {
    const now = {
      keyWaits: Module._tintdeck_key_waits(),
      waitingForKey: Module._tintdeck_waiting_for_key() === 1,
      soundIdle: Module._tintdeck_audio_idle() === 1,
    };
    if (now.keyWaits !== facts.keyWaits || now.waitingForKey !== facts.waitingForKey ||
        now.soundIdle !== facts.soundIdle) {
      facts = now;
      tell(Object.assign({ kind: "facts" }, now));
    }
  }

  function askForFrame() {
    if (frameAsked || !canvas) return;
    // A worker has no animation frames: the frame is drawn as soon as the
    // program lets the Worker go, and the browser shows it at its next refresh.
    frameAsked = setTimeout(presentAsked, 0);
  }

  function presentAsked() {
    clearTimeout(frameAsked);
    frameAsked = false;
    present();
  }

  // The picture drawn at the frame's size, each of its pixels a block of
  // one colour; below one screen pixel per pixel it is smoothed instead.
  function present() {
    if (!canvas || output.width <= 0 || output.height <= 0) return;
    const at = Module._tintdeck_present(output.width, output.height);
    if (!at) return;
    const info = Module._tintdeck_frame_info() >> 2;
    const [w, h, across, down, x, y, frameWidth, frameHeight, blinking, crisp] = HEAP32.subarray(
      info,
      info + 10,
    );
    if (w <= 0 || h <= 0 || frameWidth <= 0 || frameHeight <= 0) return;
    if (!picture || picture.width !== w || picture.height !== h) picture = new OffscreenCanvas(w, h);
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4);
    picture.getContext("2d").putImageData(new ImageData(pixels.slice(), w, h), 0, 0);
    const width = crisp ? frameWidth : w * across;
    const height = crisp ? frameHeight : h * down;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, width, height);
    // For the page's checks: the screen pixel its measures watch for, and
    // FNV-1a over the picture's R G B bytes, row by row.
    let probed = null;
    let pictureHash = null;
    if (probe && probe.at && probe.at.x < w && probe.at.y < h) {
      const from = (probe.at.y * w + probe.at.x) * 4;
      probed = Array.from(pixels.subarray(from, from + 3));
    }
    if (probe && probe.hash) {
      pictureHash = 0x811c9dc5;
      for (let i = 0; i < pixels.length; i += 4) {
        for (let c = 0; c < 3; ++c) pictureHash = Math.imul(pictureHash ^ pixels[i + c], 0x01000193) >>> 0;
      }
    }
    // (The module's minifier takes no shorthand properties.)
    tell({
      kind: "frame",
      x: x,
      y: y,
      frameWidth: frameWidth,
      frameHeight: frameHeight,
      width: width,
      height: height,
      crisp: crisp === 1,
      shownAt: performance.now(),
      probed: probed,
      pictureHash: pictureHash,
      ofRun: running,
    });
    clearTimeout(blinkTimer);
    blinkTimer = blinking ? setTimeout(askForFrame, kBlinkHalfMs) : null;
  }

  // The worklet's requests that wait for the program to serve what its timer
  // owes: a Worker whose timers fire late (a busy machine lets them slip by
  // tens of milliseconds) would otherwise find the tone clock's periods
  // unserved and play a pause inside a tone. A sleeping program is woken,
  // catches up on every tick and period due, and answers them as soon as it
  // hands the thread back (sleeping or yielding again, or ending its run).
  const fillsWaiting = [];
  function feedAudio(request) {
    if (!Module.tintdeckWake) {
      fill(request);
      return;
    }
    fillsWaiting.push(request);
    wake();
  }

  function fillWaiting() {
    for (const request of fillsWaiting.splice(0)) fill(request);
  }

  // Asks the worker's module for samples: the worklet's request of `count`
  // samples, the first heard aheadMs after the worklet asked.
  function fill(request) {
    const count = request.count;
    const at = Module._tintdeck_audio_fill(count, request.aheadMs);
    const samples = at ? HEAP16.slice(at >> 1, (at >> 1) + count) : new Int16Array(count);
    const idle = Module._tintdeck_audio_idle() === 1;
    audioPort.postMessage({ samples: samples, idle: idle }, [samples.buffer]);
    tellFacts();
  }

  // The worklet has played nothing for a while: the output may sleep unless
  // a tone run has begun since, whose word that it began the page then has.
  function sleepIfIdle() {
    if (Module._tintdeck_audio_idle() === 1 && !fillsWaiting.length) tell({ kind: "sleep" });
  }

  function wake() {
    if (Module.tintdeckWake) Module.tintdeckWake();
  }

  function keyDown(event) {
    const names = Module._tintdeck_key_names();
    stringToUTF8(event.code, names, kKeyNameBytes);
    stringToUTF8(event.key, names + kKeyNameBytes, kKeyNameBytes);
    Module._tintdeck_key_down(event.modifiers);
    wake();
  }

  // Puts a file into the work folder under its own name, a path of folders
  // below it made as needed (a scene's files lie as they did on disk). A
  // file beside the sample whose name differs only in letter case goes
  // first: the program finds names case-blind and would take that one.
  function putFile(name, bytes) {
    const parts = name.split("/").filter((part) => part !== "");
    let folder = kWorkFolder;
    for (const part of parts.slice(0, -1)) {
      folder += `/${part}`;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    }
    const base = parts[parts.length - 1];
    const lower = base.toLowerCase();
    for (const other of folder === kWorkFolder ? FS.readdir(folder) : []) {
      const path = `${folder}/${other}`;
      if (other.toLowerCase() === lower && FS.isFile(FS.stat(path).mode)) FS.unlink(path);
    }
    // The file keeps the bytes handed over, with no copy.
    FS.writeFile(`${folder}/${base}`, bytes, { canOwn: true });
  }

  // Takes a file or a whole folder out of the work folder.
  function removePath(path) {
    if (!FS.analyzePath(path).exists) return;
    if (!FS.isDir(FS.stat(path).mode)) {
      FS.unlink(path);
      return;
    }
    for (const name of FS.readdir(path)) if (name !== "." && name !== "..") removePath(`${path}/${name}`);
    FS.rmdir(path);
  }

  // The work folder's files, by their paths below it.
  function filesBelow(folder, prefix) {
    const found = [];
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = `${folder}/${name}`;
      if (FS.isDir(FS.stat(path).mode)) found.push(...filesBelow(path, `${prefix}${name}/`));
      else found.push(prefix + name);
    }
    return found;
  }

  // A run asked for while one is in progress ends that one first.
  const pendingRuns = [];
  function askToRun(message) {
    pendingRuns.push(message);
    if (running) {
      Module._tintdeck_request_end();
      wake();
    } else {
      startNextRun();
    }
  }

  function startNextRun() {
    const next = pendingRuns.shift();
    if (next) run(next.id, next.commandLine);
  }

  async function run(id, commandLine) {
    running = true;
    errors = [];
    lines = [];
    const status = await ccall("tintdeck_run", "number", ["string"], [commandLine], { async: true });
    running = false;
    fillWaiting();
    const reason = UTF8ToString(Module._tintdeck_outcome_reason());
    const failure = Module._tintdeck_outcome_failure();
    const failureText = failure ? UTF8ToString(Module._tintdeck_failure_text(failure)) : "";
    const colours = Module._tintdeck_outcome_colours();
    const sheetPages = Module._tintdeck_sheet_pages();
    tellFacts();
    const result = {
      status: status,
      reason: reason,
      failure: failure,
      failureText: failureText,
      errors: errors,
      output: lines,
      colours: colours,
      sheetPages: sheetPages,
    };
    tell({ kind: "ended", id: id, result: result });
    startNextRun();
  }

  const answers = {
    put: (message) => putFile(message.name, message.bytes),
    remove: (message) => removePath(`${kWorkFolder}/${message.name}`),
    files: () => filesBelow(kWorkFolder, ""),
    sample: () => FS.readFile(kSample),
    // The last run's palette file (palette_calls.cpp), or null.
    palette: (message) => {
      const at = Module._tintdeck_palette_file(message.format, message.page) >> 2;
      return at ? { data: HEAPU8.slice(HEAPU32[at], HEAPU32[at] + HEAPU32[at + 1]) } : null;
    },
    pixels: () => {
      present();
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      return { width: canvas.width, height: canvas.height, data: data };
    },
  };

  function handle(message) {
    switch (message.kind) {
      case "attach":
        canvas = message.canvas;
        context = canvas.getContext("2d", { alpha: false });
        output = { width: message.width, height: message.height };
        askForFrame();
        break;
      case "resize":
        output = { width: message.width, height: message.height };
        askForFrame();
        break;
      case "audio":
        audioPort = message.port;
        audioPort.onmessage = (event) => (event.data.idle ? sleepIfIdle() : feedAudio(event.data));
        Module._tintdeck_audio_start(message.sampleRate, message.request, message.lead);
        break;
      case "key":
        keyDown(message);
        tellFacts();
        break;
      case "probe":
        probe = message;
        break;
      case "stop":
        if (running) {
          Module._tintdeck_request_end();
          wake();
        }
        break;
      case "run":
        askToRun(message);
        break;
      default: {
        const value = answers[message.kind](message);
        const transfer = value && value.data ? [value.data.buffer] : [];
        tell({ kind: "reply", id: message.id, value: value }, transfer);
      }
    }
  }

  self.onmessage = (event) => (ready ? handle(event.data) : early.push(event.data));

  Module.print = (text) => lines.push(text);
  Module.printErr = (text) => errors.push(text);
  // The program never reads standard input in the page: it is empty.
  Module.stdin = () => null;
  Module.onRuntimeInitialized = () => {
    FS.chdir(kWorkFolder);
    ready = true;
    tell({ kind: "ready", keyCodes: UTF8ToString(Module._tintdeck_key_codes()), now: performance.now() });
    for (const message of early.splice(0)) handle(message);
  };

  // The program hands the thread back, its timer caught up: it is off the
  // stack once the call that says so has returned.
  Module.tintdeckHandedBack = () => {
    if (fillsWaiting.length) queueMicrotask(fillWaiting);
  };
  Module.tintdeckScreenChanged = askForFrame;
  // The program waits for a key: what it drew is shown before the page hears of it.
  Module.tintdeckFactsChanged = () => {
    if (frameAsked) presentAsked();
    tellFacts();
  };
  // The colour under the browser's cursor, its texts' bytes as the characters
  // U+0000 to U+00FF.
  Module.tintdeckSelectionChanged = () => {
    const at = Module._tintdeck_selection();
    if (!at) {
      tell({ kind: "selection", colour: null });
      return;
    }
    const words = HEAPU32.subarray(at >> 2, (at >> 2) + 13);
    const floats = HEAPF32.subarray(at >> 2, (at >> 2) + 13);
    const bytes = (from) => {
      let text = "";
      for (let i = from; HEAPU8[i] !== 0; ++i) text += String.fromCharCode(HEAPU8[i]);
      return text;
    };
    // The grid has 16 columns; its cells count row by row from the top left.
    const cell = words[6];
    tell({
      kind: "selection",
      colour: {
        name: bytes(words[0]),
        file: bytes(words[1]),
        declaration: bytes(words[2]),
        line: words[3],
        valid: words[4] === 1,
        slot: words[5],
        cell: cell,
        column: cell % 16,
        row: Math.floor(cell / 16),
        page: words[7],
        red: floats[8],
        green: floats[9],
        blue: floats[10],
        alpha: floats[11],
        transmit: floats[12],
      },
    });
  };
  // The texts' bytes as the characters U+0000 to U+00FF.
  Module.tintdeckWordsPrinted = (bytes, textScreen, closing, failure) => {
    const lines = [];
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    for (const line of text.split("\n")) {
      const found = /^(\d+) (\d+) ([^]*)$/.exec(line);
      if (found) lines.push({ row: Number(found[1]), column: Number(found[2]), text: found[3] });
    }
    const failureText = failure ? UTF8ToString(Module._tintdeck_failure_text(failure)) : "";
    tell({
      kind: "words",
      lines: lines,
      textScreen: textScreen,
      closing: closing,
      failure: failure,
      failureText: failureText,
    });
  };
  return {
    soundStarting() {
      tell({ kind: "sound" });
    },
  };
})();
