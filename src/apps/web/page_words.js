// How a run ended, told in the page's own words: the status line's few words,
// a sentence or two for the user, and what the program wrote, shown as text.
"use strict";

const pageWords = (() => {
  // The program's notice for a file with LF line ends; the page says it in
  // its own words, with the box to tick.
  const kLineFeedNotice = / has Linux line ends \(a line feed alone\)/;
  // The reader's note of an include it found nowhere.
  const kIncludeMissing = /#include "([^"]*)" not found, passed over/;

  function quoted(name) {
    return `“${name}”`;
  }

  // What the page says of a run that ended with `result` (the runner's), for
  // a run of the file the user knows as `fileName` (null for a typed command
  // line), read in today's syntax when `modern`.
  // Returns { status, text, output, lineFeeds, alone }: lineFeeds when the
  // file's lines end in LF alone and the box was not ticked; alone when the
  // run showed no screen of its own.
  function ending(result, { fileName = null, modern = false } = {}) {
    const lines = [...result.output, ...result.errors];
    const lineFeeds = result.errors.some((line) => kLineFeedNotice.test(line));
    const output = lines.filter((line) => !kLineFeedNotice.test(line)).join("\n");
    const what = fileName ? quoted(fileName) : "the colour file";
    const said = [];
    let status;
    if (result.reason === "") {
      // The command line was refused, or only asked for help or the version.
      status = result.status === 0 ? "Done" : "Refused";
      if (result.status !== 0) said.push(`The command line was refused (status ${result.status}).`);
      return { status, text: said.join(" "), output, lineFeeds: false, alone: true };
    }
    // The run ended on a failure: the failure is the whole story of its end,
    // the file never read. (A failure the program met and went on from is not.)
    const failed = result.failure !== 0 && (result.reason === "error-exit" || result.reason === "undeliverable");
    if (result.reason === "interrupted") {
      status = "Stopped";
      said.push("The run was stopped.");
    } else if (failed) {
      status = `Ended with error ${result.failure}`;
      said.push(`The program ended with error ${result.failure}: ${result.failureText}.`);
    } else if (result.status !== 0) {
      status = `Ended with status ${result.status}`;
      said.push(`The program ended with status ${result.status}.`);
    } else {
      status = "Ended normally";
      said.push("The program ended normally.");
    }
    if (lineFeeds) {
      said.push(
        `The lines of ${what} end in LF alone, as on Linux, so the program read it as one single line` +
          `${result.colours === 0 ? " and loaded no colour" : ""}. The “Linux line ends” box is now ticked:` +
          " Run again reads it as Linux text.",
      );
    } else if (result.colours === 0 && result.reason !== "interrupted" && !failed) {
      said.push(
        modern
          ? `No colour was loaded: nothing in ${what} declares a colour.`
          : `No colour was loaded: nothing in ${what} reads as a colour declaration such as` +
              " “#declare Gold = color red 0.8 green 0.5 blue 0.2”. For today's syntax" +
              " (rgb <1, 0, 0>, names, sums) add --modern to the command line.",
      );
    }
    const missing = [...new Set(result.errors.map((line) => line.match(kIncludeMissing)?.[1]).filter(Boolean))];
    if (missing.length > 0) {
      const them = missing.length > 1 ? "them" : "it";
      said.push(
        `${missing.map(quoted).join(", ")} ${missing.length > 1 ? "are" : "is"} included but not among the` +
          ` files given: choose the folder that holds ${them} with the rest, or add ${them} to the files chosen.`,
      );
    }
    return { status, text: said.join(" "), output, lineFeeds, alone: false };
  }

  // The status line while a run goes on.
  function running(fileName) {
    return fileName ? `Running ${quoted(fileName)}` : "Running";
  }

  // The colour under the browser's cursor, as the live region reads it: its
  // name, cell and the values of the information line (alpha is the filter
  // of today's syntax), then transmit.
  function selection(colour) {
    if (!colour) return "";
    const value = (x) => String(Math.round(x * 1000) / 1000);
    const where = `column ${(colour.cell % 16) + 1}, row ${Math.floor(colour.cell / 16) + 1}`;
    const values = ["red", "green", "blue", "alpha", "transmit"].map((part) => `${part} ${value(colour[part])}`);
    const invalid = colour.valid === false ? ", marked invalid" : "";
    return `${colour.name} (${where}): ${values.join(", ")}${invalid}`;
  }

  // The program's screen shows its bytes in the PC's characters: its own
  // words are ASCII but for the dots around the error screen's prompt.
  const pcText = (bytes) => bytes.replace(/[\x80-\xff]/g, (c) => (c > "\xf8" && c < "\xfb" ? "·" : "?"));

  // The program's screen as the live region tells it, from what the program
  // printed before it waited for a key (runner.onWords): { event (the words
  // said once: a new page's "Palette Full!" or "[End of File]", the error
  // screen's lines, the closing scene), reserved (the cursor is on a cell of
  // no colour: the information line says "( Reserved )"), status (what the
  // status line says of the state, or null to keep it) }. The graphics
  // screen's words: the page's heading in row 2 at column 25 and the
  // information line in row 24.
  function screen(words, fileName) {
    const going = running(fileName);
    if (words.closing) {
      return {
        event: "The closing scene: red circles close in on a smiling face. Any key ends it.",
        reserved: false,
        status: `${going}: the closing scene`,
      };
    }
    const text = (line) => pcText(line.text).replace(/\s+/g, " ").trim();
    if (words.textScreen) {
      const lines = words.lines.map(text).filter((line) => line !== "");
      const failure = words.failure ? `error ${words.failure}: ${words.failureText}` : "the error screen";
      return { event: lines.join(" "), reserved: false, status: `Stopped by ${failure}. Any key ends the run` };
    }
    const at = (row, column) => words.lines.find((line) => line.row === row && line.column === column);
    const heading = at(2, 25) ? text(at(2, 25)) : "";
    const information = at(24, 2) ? text(at(24, 2)) : null;
    return {
      event: heading,
      reserved: information === null ? null : information.startsWith("( Reserved )"),
      status: heading !== "" ? going : null,
    };
  }

  const kReserved = "A reserved cell: no colour.";

  return { ending, running, selection, screen, kReserved };
})();
