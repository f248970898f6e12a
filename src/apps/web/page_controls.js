// The screen's controls: keys typed on the screen, taps on it and the program's
// keys on a touch screen, full screen, and the colour under the browser's
// cursor (read out for a screen reader, and copied with Ctrl+C or the Copy
// button). The program sees keys only; the page keeps every key it does not read.
"use strict";

const pageControls = (() => {
  const element = (id) => document.getElementById(id);
  // The colour under the browser's cursor, as the runner last told it, or null.
  let selection = null;
  // The kind of pointer that went down last on the screen: "mouse", "touch", "pen".
  let pointerType = "mouse";
  // Where the keys typed for taps and clicks take the browser's cursor, or
  // null once another key has been typed: the program tells where its cursor
  // is a moment after each key, and a finger sliding over the grid is faster.
  let aimed = null;
  // The finger on the screen: its pointer's id, and whether it has typed keys.
  let finger = null;

  // Types keys into the program as if pressed on the screen, one by one.
  function type(keys) {
    runner.startAudio();
    for (const name of keys) runner.keyDown(pageTouch.keyEvent(name));
  }

  // Takes the cursor to a cell of the grid; false when it is there already.
  function moveTo(cell) {
    const from = aimed ?? (selection && { column: selection.cell % 16, row: Math.floor(selection.cell / 16) });
    if (from && from.column === cell.column && from.row === cell.row) return false;
    type(pageTouch.keysToward(from, cell));
    aimed = cell;
    return true;
  }

  // The colour as one line of today's syntax, as the program writes it.
  function colourLine() {
    return selection && selection.declaration ? selection.declaration : "";
  }

  // What the live region says beside the cell: the words said once (a new
  // page, the error screen, the closing scene, the end), and whether the
  // cursor is on a cell of no colour.
  const heard = { event: "", reserved: false };

  function tell() {
    const cell = selection ? pageWords.selection(selection) : heard.reserved ? pageWords.kReserved : "";
    const text = [heard.event, cell].filter((part) => part !== "").join(" ");
    if (element("selected").textContent !== text) element("selected").textContent = text;
  }

  // A new run: nothing is heard of the last one.
  function reset() {
    selection = null;
    aimed = null;
    finger = null;
    heard.event = "";
    heard.reserved = false;
    tell();
  }

  // The live region is told once the program waits for the next key, with
  // what it printed meanwhile (a new page's heading comes after its first
  // colour): one text for each screen.
  function selectionChanged(colour) {
    selection = colour ?? null;
    heard.event = "";
    page.showRunning();
  }

  // What the program printed before it waited for a key (runner.onWords).
  function wordsPrinted(words) {
    const seen = pageWords.screen(words, page.fileNamed(page.lastCommandLine));
    heard.event = seen.event;
    if (words.closing || words.textScreen) {
      selection = null;
      aimed = null;
      heard.reserved = false;
    } else if (seen.reserved !== null) {
      heard.reserved = seen.reserved;
    }
    if (seen.status) page.runningStatus = seen.status;
    page.showRunning();
    tell();
  }

  // The run has ended: its end is said once, in the page's words.
  function ended(text) {
    selection = null;
    heard.event = text;
    heard.reserved = false;
    tell();
  }

  async function copyColour() {
    const line = colourLine();
    if (line === "") {
      page.status("No colour under the cursor to copy");
      return;
    }
    try {
      await navigator.clipboard.writeText(line);
    } catch {
      // Without the asynchronous clipboard, the copy command's event takes the line.
      if (!document.execCommand("copy")) {
        page.status("The browser refused to copy");
        return;
      }
    }
    page.status(`Copied ${selection.name}`);
  }

  // Ctrl+C (and the browser's Copy) with nothing selected on the page copies the colour.
  function onCopy(event) {
    const active = document.activeElement;
    const typing = active && (active.tagName === "INPUT" || active.tagName === "TEXTAREA");
    const selected = String(window.getSelection ? window.getSelection() : "");
    if (typing || selected !== "" || colourLine() === "") return;
    event.clipboardData.setData("text/plain", colourLine());
    event.preventDefault();
    page.status(`Copied ${selection.name}`);
  }

  function isCopyKey(event) {
    return (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey && event.code === "KeyC";
  }

  // A mouse click gives the screen the focus and picks the swatch under it.
  function onClick(event) {
    if (pointerType !== "mouse") return;
    const cell = pageTouch.cellAt(element("canvas").getBoundingClientRect(), event.clientX, event.clientY);
    if (cell) moveTo(cell);
  }

  // A finger down on the screen, or sliding on it: the cursor goes to the
  // swatch under it, the grid's edge swatches reaching beyond the grid.
  function follow(event) {
    const box = element("canvas").getBoundingClientRect();
    const cell = pageTouch.cellAt(box, event.clientX, event.clientY, pageTouch.reach(box));
    if (cell && moveTo(cell)) finger.typed = true;
  }

  function onPointerDown(event) {
    pointerType = event.pointerType || "mouse";
    runner.startAudio();
    if (pointerType === "mouse" || !event.isPrimary) return;
    showTouchKeys();
    finger = { id: event.pointerId, typed: false };
    // The touch's own default is cancelled (see start): the screen takes the
    // focus as from a click, and a field typed in before lets go of it.
    element("canvas").focus({ preventScroll: true });
    element("canvas").setPointerCapture?.(event.pointerId);
    follow(event);
  }

  // A touch that moved the cursor nowhere (off the grid, or on the cursor's
  // own swatch) is a blank: the key any wait takes, which the browser passes over.
  function onPointerUp(event) {
    if (finger?.id !== event.pointerId) return;
    if (!finger.typed) type(["Space"]);
    finger = null;
  }

  // The program's keys beside the screen, where the screen is touched.
  function showTouchKeys() {
    element("touchKeys").hidden = false;
  }

  function start() {
    const canvas = element("canvas");
    canvas.addEventListener("keydown", (event) => {
      runner.startAudio();
      if (runner.keyDown(event)) {
        aimed = null;
        event.preventDefault();
      } else if (isCopyKey(event)) {
        // Browsers that send no copy event with nothing selected copy here;
        // the key's default goes on as ever.
        copyColour();
      }
    });
    canvas.addEventListener("pointerdown", onPointerDown);
    canvas.addEventListener("pointermove", (event) => finger?.id === event.pointerId && follow(event));
    canvas.addEventListener("pointerup", onPointerUp);
    canvas.addEventListener("pointercancel", () => (finger = null));
    // The screen's touches are the page's alone: no gesture of the browser's
    // begins on it (a fling, which would take the next tap to stop it).
    canvas.addEventListener("touchstart", (event) => event.preventDefault(), { passive: false });
    canvas.addEventListener("click", onClick);
    // The ring shows while the screen has the focus, however it got it.
    canvas.addEventListener("focus", () => element("screen").classList.add("focused"));
    canvas.addEventListener("blur", () => element("screen").classList.remove("focused"));
    for (const button of element("touchKeys").querySelectorAll("button")) {
      button.addEventListener("click", () => {
        aimed = null;
        type([button.dataset.key]);
      });
    }
    if (navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches) showTouchKeys();
    element("copy").addEventListener("click", copyColour);
    // A button that shows or hides what it controls, saying which.
    const toggle = (button, show) =>
      element(button).addEventListener("click", () => {
        const open = element(button).getAttribute("aria-expanded") !== "true";
        element(button).setAttribute("aria-expanded", open);
        show(open);
      });
    toggle("menu", (open) => element("bar").classList.toggle("open", open));
    toggle("keys", (open) => (element("help").hidden = !open));
    // Esc closes the menu and the list of files to pick from.
    document.addEventListener("keydown", (event) => {
      if (event.key !== "Escape") return;
      if (element("bar").classList.contains("open")) element("menu").click();
      if (!element("pick").hidden) pagePick.cancel();
    });
    // A choice in the menu closes it.
    element("more").addEventListener("click", (event) => {
      if (event.target.tagName === "BUTTON" && element("bar").classList.contains("open")) element("menu").click();
    });
    // Full screen where the browser has it; elsewhere the help says how to have
    // the screen alone.
    if (!document.fullscreenEnabled) {
      element("fullScreen").hidden = true;
      element("fullKeys").hidden = true;
      element("installHint").hidden = false;
    }
    document.addEventListener("copy", onCopy);
    element("fullScreen").addEventListener("click", () => {
      runner.startAudio();
      runner.toggleFullScreen();
    });
    runner.onSelection = selectionChanged;
    runner.onWords = wordsPrinted;
  }

  return { start, reset, ended, get selection() { return selection; } };
})();
