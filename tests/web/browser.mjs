// Debian's Chromium, headless, driven by puppeteer-core, with the page served
// from 127.0.0.1. Nothing is fetched from anywhere else.
import { accessSync, constants, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

import { serveFolder } from "../../tools/web/serve.mjs";

// The browser on PATH, or the one TINTDECK_CHROMIUM names.
export function findChromium() {
  if (process.env.TINTDECK_CHROMIUM) return process.env.TINTDECK_CHROMIUM;
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(folder, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  throw new Error("no chromium on PATH: tools/install-deps.sh installs Debian's");
}

// Opens the page in a fresh browser whose screen area is screenWidth x
// screenHeight device pixels; with growByBar false the whole window is, and
// the page is not resized once it is ready. viewport adds to puppeteer's
// viewport (deviceScaleFactor, isMobile, hasTouch for a phone).
export async function openPage(webDir, screenWidth, screenHeight, { growByBar = true, viewport = {} } = {}) {
  const server = await serveFolder(webDir);
  const profile = mkdtempSync(join(tmpdir(), "tintdeck-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    defaultViewport: { width: screenWidth, height: screenHeight, ...viewport },
  });
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  // Every request the page makes, and every answer that was not the file.
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("response", (response) => {
    if (!response.ok()) problems.push(`${response.status()} for ${response.url()}`);
  });
  if (process.env.TINTDECK_WEB_DEBUG) page.on("console", (m) => console.log("page:", m.text()));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => typeof page !== "undefined" && page.ready);
  if (growByBar) {
    // The bar above the screen, and whatever else the page lays beside it,
    // take part of the window: grow the window by them.
    const [width, height] = await page.evaluate(() => {
      const screen = document.getElementById("screen");
      return [innerWidth - screen.clientWidth, innerHeight - screen.clientHeight];
    });
    await page.setViewport({ ...viewport, width: screenWidth + width, height: screenHeight + height });
  }
  const close = async () => {
    await browser.close();
    if (server.listening) server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { browser, page, problems, requests, origin, server, close };
}

// The processes the browser started, with itself first: [{ pid, type }], the
// type as Chromium names it ("browser", "renderer", "gpu-process", or the
// service a utility process runs, such as "audio.mojom.AudioService").
export function browserProcesses(browser) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "latin1");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const pending = [browser.process().pid];
  while (pending.length) {
    const pid = pending.shift();
    let type = "browser";
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, "latin1");
      type = command.match(/--utility-sub-type=([^\0 ]+)/)?.[1] ?? command.match(/--type=([^\0 ]+)/)?.[1] ?? type;
    } catch {
      continue;
    }
    found.push({ pid, type });
    pending.push(...(children.get(pid) ?? []));
  }
  return found;
}

// The processor time a process has had so far, in seconds: the sum over its
// threads, to the nanosecond the scheduler counts, or in the kernel's clock
// ticks (a hundredth of a second) where it does not count them by thread.
export function processorSeconds(pid) {
  try {
    let nanoseconds = 0;
    for (const thread of readdirSync(`/proc/${pid}/task`)) {
      nanoseconds += Number(readFileSync(`/proc/${pid}/task/${thread}/schedstat`, "latin1").split(" ")[0]);
    }
    return nanoseconds / 1e9;
  } catch {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "latin1");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      return (Number(fields[11]) + Number(fields[12])) / 100;
    } catch {
      return 0; // the process ended
    }
  }
}
