// Writes a script of the page as it is served: without its comments and
// spaces, its local names shortened and its code compacted by Debian's
// terser (node-terser). What each script shares with the others (its
// top-level names, every property) keeps its name.
//   node tools/web/minify.mjs SOURCE OUTPUT [--whole]
// --whole: the script is a Worker's alone (the program's module and its
// glue), so its top-level names are shortened as well. OUTPUT may be SOURCE.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";

const [source, output, ...flags] = process.argv.slice(2);
if (!source || !output) {
  console.error("usage: minify.mjs SOURCE OUTPUT [--whole]");
  process.exit(2);
}
const whole = flags.includes("--whole");
// Debian keeps node's modules in /usr/share/nodejs, which NODE_PATH names.
const { minify } = createRequire(import.meta.url)("terser");

const code = readFileSync(source, "utf8");
const result = await minify(code, {
  compress: { passes: 2 },
  mangle: { toplevel: whole },
  toplevel: whole,
  format: { comments: false },
});
writeFileSync(output, result.code);
