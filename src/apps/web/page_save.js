// Saving the palette of the run that ended: the formats the programs write
// with --palette, each offered as a download of the bytes they write for the
// same run (the runner has the program make them), the sheet, where the page
// has it, one PNG file a page as theirs is. Offered only when the run loaded
// colours.
"use strict";

const pageSave = (() => {
  const element = (id) => document.getElementById(id);
  // In the order the program numbers them (runner.palette); the sheet is 4.
  const kFormats = [
    ["GIMP", ".gpl"],
    ["CSS", ".css"],
    ["JSON", ".json"],
    ["POV-Ray", ".pov"],
  ];
  // The last download's link, taken back with the next.
  let url = null;

  function forget() {
    if (url) URL.revokeObjectURL(url);
    url = null;
  }

  async function save(format, sheetPage, name) {
    const bytes = await runner.palette(format, sheetPage);
    if (!bytes) {
      page.status("The palette could not be made");
      return;
    }
    forget();
    url = URL.createObjectURL(new Blob([bytes]));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    page.status(`Saved ${name}`);
  }

  function button(label, name, format, sheetPage = 0) {
    const made = document.createElement("button");
    made.type = "button";
    made.textContent = label;
    made.title = name;
    made.addEventListener("click", () => save(format, sheetPage, name));
    return made;
  }

  // The run that ended (its result: colours, sheetPages); fileName the
  // colour file as the user knows it, or null for a typed command line,
  // whose name without folders and extension names the downloads
  // ("COLORS.INC" gives "COLORS.gpl" and "COLORS-1.png").
  function offer(result, fileName) {
    withdraw();
    if (!(result.colours > 0)) return;
    const base = (fileName ?? "").split("/").pop().replace(/\.[^.]*$/, "") || "palette";
    const buttons = kFormats.map(([name, ending], format) => button(`${name} ${ending}`, base + ending, format));
    for (let i = 0; i < result.sheetPages; ++i) buttons.push(button(`Sheet page ${i + 1}`, `${base}-${i + 1}.png`, 4, i));
    element("saveFormats").replaceChildren(...buttons);
    element("save").hidden = false;
  }

  // A new run: the last one's palette is gone.
  function withdraw() {
    forget();
    element("save").hidden = true;
    element("save").setAttribute("aria-expanded", "false");
    element("saveFormats").hidden = true;
  }

  function start() {
    element("save").addEventListener("click", () => {
      const open = element("saveFormats").hidden;
      element("save").setAttribute("aria-expanded", open);
      element("saveFormats").hidden = !open;
    });
  }

  return { offer, withdraw, start };
})();
