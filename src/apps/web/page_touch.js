// Taps on the screen, made into the keys the program reads: a tap on a swatch
// types the arrow keys (and Home or End) that take the browser's cursor
// there, and any other tap is a key that moves nothing, which the closing
// countdown and the error screen take as "any key". The program sees keys only.
"use strict";

const pageTouch = (() => {
  // The 320 x 200 screen's swatch grid: 16 x 16 cells of 10 pixels from its
  // top left corner.
  const kScreenWidth = 320;
  const kScreenHeight = 200;
  const kCell = 10;
  const kCells = 16;
  const kLast = kCells - 1;

  // The grid cell under a point of the screen's box (a DOMRect), or null
  // outside the grid.
  function cellAt(box, x, y) {
    const u = ((x - box.left) / box.width) * kScreenWidth;
    const v = ((y - box.top) / box.height) * kScreenHeight;
    if (!(u >= 0 && v >= 0)) return null;
    const column = Math.floor(u / kCell);
    const row = Math.floor(v / kCell);
    return column < kCells && row < kCells ? { column, row } : null;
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

  // The keys a tap at (x, y) on the screen's box types, given the cell of the
  // browser's cursor (null when the page does not know it: the cursor is on
  // a cell without a colour, or the program has not browsed yet). Home first
  // puts the cursor where the page knows it is; keys typed before the program
  // browses wait for it in the type-ahead buffer.
  function keysForTap(box, x, y, cursor) {
    const cell = cellAt(box, x, y);
    if (cell) {
      const keys = cursor ? keysBetween(cursor, cell) : ["Home", ...keysBetween({ column: 0, row: 0 }, cell)];
      if (keys.length > 0) return keys;
    }
    // Off the grid, or on the cursor's own cell: a key the browser passes
    // over and any other wait takes, a blank.
    return ["Space"];
  }

  return { cellAt, keysBetween, keyEvent, keysForTap };
})();
