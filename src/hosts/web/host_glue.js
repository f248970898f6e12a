// The web host's side in the page, loaded with the program's module: keys
// handed on by the program runner, frames onto the screen's canvas, and the
// audio output. The runner calls Module.tintdeckHost.attach(box, canvas) once.
Module.tintdeckHost = (() => {
  const kBlinkHalfMs = (16 * 1000) / 70;
  // Samples per request of the audio output: about 21 ms at 48 kHz.
  const kAudioRequest = 1024;
  // Room for each of a key event's names in the module's key buffer.
  const kKeyNameBytes = 64;
  // The audio output sleeps after this long with nothing to play: a running
  // output costs the browser about three hundredths of a core even when silent.
  const kIdleBeforeSleepMs = 1000;
  let box = null;
  let canvas = null;
  // The screen's picture at its own size, before it is enlarged.
  const picture = document.createElement("canvas");
  let context = null;
  let frameAsked = false;
  let blinkTimer = null;
  let idleSince = null;  // when the audio output last had something to play
  let asleep = false;  // the output was suspended (or is being suspended)

  const host = {
    // Set to an array and every request of samples the audio output plays is
    // added to it as an Int16Array, for checking the sound the page made.
    capture: null,
    audio: null,
    framesShown: 0,
    firstFrameAt: null,  // performance.now() of the first frame of the latest run
    // Called with the frame's size after each frame shown.
    onFrame: null,

    attach(screenBox, screenCanvas) {
      box = screenBox;
      canvas = screenCanvas;
      context = canvas.getContext("2d", { alpha: false });
      if (host.audio) Module._tintdeck_audio_start(host.audio.sampleRate, kAudioRequest);
      new ResizeObserver(() => host.askForFrame()).observe(box);
      document.addEventListener("fullscreenchange", () => host.askForFrame());
    },

    // The program's wait ends now and it looks again at what it waits for.
    wake() {
      if (Module.tintdeckWake) Module.tintdeckWake();
    },

    // Shows the machine's screen now, without waiting for the next frame.
    presentNow() {
      if (box) present();
    },

    askForFrame() {
      if (frameAsked || !box) return;
      frameAsked = true;
      requestAnimationFrame(() => {
        frameAsked = false;
        present();
      });
    },

    toggleFullScreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (box.requestFullscreen) {
        box.requestFullscreen().catch(() => {});
      }
      canvas.focus();
    },

    // A tone run has begun: the audio output wakes if it slept.
    soundStarting() {
      idleSince = null;
      // A resume asked for while a suspend is under way follows it.
      if (host.audio && (asleep || host.audio.state === "suspended")) host.audio.resume();
      asleep = false;
    },

    // A key event the runner hands on: the program's, or Alt+Enter.
    keyDown(event) {
      keyDown(event);
    },

    // Browsers let audio play only after a user gesture: called from each one.
    startAudio() {
      if (!host.audio) openAudio();
      host.soundStarting();
    },
  };

  // The audio output, opened as the page loads, before the user's first
  // gesture lets it play: opening it takes the browser a fifth of a second,
  // which the first run must not wait for.
  function openAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType || host.audio) return;
    const audio = new AudioContextType();
    // The samples come from the program's module on this thread, so the
    // output asks for them here rather than on an audio worklet's thread.
    const node = audio.createScriptProcessor(kAudioRequest, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      if (!box) {
        out.fill(0);
        return;
      }
      const ahead = (event.playbackTime - audio.currentTime) * 1000;
      const at = Module._tintdeck_audio_fill(out.length, ahead);
      if (!at) {
        out.fill(0);
        return;
      }
      const samples = HEAP16.subarray(at >> 1, (at >> 1) + out.length);
      for (let i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
      if (host.capture) host.capture.push(Int16Array.from(samples));
      if (!Module._tintdeck_audio_idle()) {
        idleSince = null;
      } else if (idleSince === null) {
        idleSince = performance.now();
      } else if (performance.now() - idleSince > kIdleBeforeSleepMs) {
        // Suspended, the output asks for nothing until a tone run wakes it.
        idleSince = null;
        asleep = true;
        audio.suspend();
      }
    };
    node.connect(audio.destination);
    host.audio = audio;
    // Before the page is attached the program's module is not ready yet.
    if (box) Module._tintdeck_audio_start(audio.sampleRate, kAudioRequest);
  }

  function modifiers(event) {
    return (
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.getModifierState("AltGraph") ? 8 : 0) |
      (event.getModifierState("NumLock") ? 16 : 0)
    );
  }

  // The key's names go through a buffer of the module's: a call made while
  // the program waits must not go through ccall, which would take it for the
  // waiting run's own return.
  function keyDown(event) {
    host.startAudio();
    const names = Module._tintdeck_key_names();
    stringToUTF8(event.code, names, kKeyNameBytes);
    stringToUTF8(event.key, names + kKeyNameBytes, kKeyNameBytes);
    const taken = Module._tintdeck_key_down(modifiers(event));
    if (taken === 2) {
      if (!event.repeat) host.toggleFullScreen();
      return;
    }
    host.wake();
  }

  // The picture enlarged by the plan's whole numbers, each pixel copied with
  // no smoothing; the canvas is then shown at the frame's size, which shrinks
  // it the last bit with the browser's filtering.
  function present() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(box.clientWidth * ratio);
    const height = Math.round(box.clientHeight * ratio);
    const at = Module._tintdeck_present(width, height);
    if (!at) return;
    const info = Module._tintdeck_frame_info() >> 2;
    const [w, h, across, down, x, y, frameWidth, frameHeight, blinking] = HEAP32.subarray(
      info,
      info + 9,
    );
    if (w <= 0 || h <= 0 || frameWidth <= 0 || frameHeight <= 0) return;
    if (picture.width !== w || picture.height !== h) {
      picture.width = w;
      picture.height = h;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4);
    picture.getContext("2d").putImageData(new ImageData(pixels.slice(), w, h), 0, 0);
    if (canvas.width !== w * across) canvas.width = w * across;
    if (canvas.height !== h * down) canvas.height = h * down;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, w * across, h * down);
    canvas.style.left = `${x / ratio}px`;
    canvas.style.top = `${y / ratio}px`;
    canvas.style.width = `${frameWidth / ratio}px`;
    canvas.style.height = `${frameHeight / ratio}px`;
    host.framesShown += 1;
    if (host.firstFrameAt === null) host.firstFrameAt = performance.now();
    if (host.onFrame) host.onFrame(frameWidth, frameHeight);
    clearTimeout(blinkTimer);
    blinkTimer = blinking ? setTimeout(() => host.askForFrame(), kBlinkHalfMs) : null;
  }

  Module.tintdeckScreenChanged = () => host.askForFrame();
  // Once the module's script has asked for its code: the browser fetches and
  // compiles it meanwhile.
  setTimeout(openAudio, 0);
  return host;
})();
