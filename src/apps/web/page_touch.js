// Touches on the screen, made into the keys the program reads: a finger on a
// swatch types the arrow keys (and Home or End) that take the browser's
// cursor there, and the cursor follows the finger from swatch to swatch as it
// slides, so that a swatch smaller than a finger is reached by sliding onto
// it, the program's information line saying which it is; the grid's edge
// swatches reach beyond it by as much as a swatch is short of a finger. Any
// other tap is a key that moves nothing, which the closing countdown and the
// error screen take as "any key". The program sees keys only.
"use strict";

const pageTouch = (() => {
  // The 320 x 200 screen's swatch grid: 16 x 16 cells of 10 pixels from its
  // top left corner.
  const kScreenWidth = 320;
  const kScreenHeight = 200;
  const kCell = 10;
  const kCells = 16;
  const kLast = kCells - 1;

  // A fingertip's width in CSS pixels, the least a touch target is given.
  const kFinger = 44;

  // How far beyond the grid's edges, in CSS pixels, a touch on the screen's
  // box (a DOMRect) still takes the edge swatch: as far as a swatch is short
  // of a finger's width, nothing where swatches are as wide.
  const reach = (box) =>
    Math.max(0, kFinger - (Math.min(box.width / kScreenWidth, box.height / kScreenHeight) * kCell));

  // The grid cell under a point of the screen's box, or null outside the
  // grid and more than `far` CSS pixels from its edges.
  function cellAt(box, x, y, far = 0) {
    const u = ((x - box.left) / box.width) * kScreenWidth;
    const v = ((y - box.top) / box.height) * kScreenHeight;
    const farU = (far / box.width) * kScreenWidth;
    const farV = (far / box.height) * kScreenHeight;
    const edge = kCells * kCell;
    if (!(u >= -farU && v >= -farV && u < edge + farU && v < edge + farV)) return null;
    const clamped = (w) => Math.min(kLast, Math.max(0, Math.floor(w / kCell)));
    return { column: clamped(u), row: clamped(v) };
  }

  const at = (column, row) => row * kCells + column;

  // The fewest keys that take the cursor from cell `from` to cell `to`, both
  // { column, row }: Up and Down move by a row and stop at the grid's edges;
  // Left and Right move by a cell and wrap to the neighbouring row; Home and
  // End jump to the first and the last cell. So: maybe Home or End, then some
  // rows up or down, then along the cells.
  function keysBetween(from, to) {
    const target = at(to.column, to.row);
    const starts = [
      { keys: [], column: from.column, row: from.row },
      { keys: ["Home"], column: 0, row: 0 },
      { keys: ["End"], column: kLast, row: kLast },
    ];
    let best = null;
    for (const start of starts) {
      for (let row = 0; row < kCells; ++row) {
        const rows = row - start.row;
        const along = target - at(start.column, row);
        const count = start.keys.length + Math.abs(rows) + Math.abs(along);
        if (best === null || count < best.count) best = { start, rows, along, count };
      }
    }
    const { start, rows, along } = best;
    return [
      ...start.keys,
      ...Array(Math.abs(rows)).fill(rows < 0 ? "ArrowUp" : "ArrowDown"),
      ...Array(Math.abs(along)).fill(along < 0 ? "ArrowLeft" : "ArrowRight"),
    ];
  }

  // A key event for the program: `name` is the key's code, and its key value
  // where the two differ.
  function keyEvent(name) {
    const key = { Escape: "Escape", Space: " " }[name] ?? name;
    return new KeyboardEvent("keydown", { code: name, key, bubbles: false, cancelable: true });
  }

  // The keys that take the cursor from cell `from` to cell `to`; from null
  // (the page does not know the cursor: it is on a cell without a colour, or
  // the program has not browsed yet) Home first puts it where the page knows
  // it is. Keys typed before the program browses wait for it in the
  // type-ahead buffer.
  const keysToward = (from, to) => (from ? keysBetween(from, to) : ["Home", ...keysBetween({ column: 0, row: 0 }, to)]);

  return { reach, cellAt, keysBetween, keysToward, keyEvent };
})();
