// Debian's Chromium, or with TINTDECK_BROWSER=firefox Debian's firefox-esr
// over WebDriver BiDi, headless, driven by puppeteer-core, with the page
// served from 127.0.0.1. Nothing is fetched from anywhere else.
import { spawn } from "node:child_process";
import { accessSync, constants, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

import { serveFolder } from "../../tools/web/serve.mjs";

// The browser the page's checks run in: "chromium" or "firefox".
export const kBrowser = process.env.TINTDECK_BROWSER ?? "chromium";
if (!["chromium", "firefox"].includes(kBrowser)) throw new Error(`TINTDECK_BROWSER=${kBrowser}: chromium or firefox`);

function onPath(names, what) {
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of names) {
      const path = join(folder, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`no ${what} on PATH: tools/install-deps.sh --test installs Debian's`);
}

// The browser on PATH, or the one TINTDECK_CHROMIUM names.
export function findChromium() {
  return process.env.TINTDECK_CHROMIUM ?? onPath(["chromium", "chromium-browser"], "chromium");
}

export function findFirefox() {
  return process.env.TINTDECK_FIREFOX ?? onPath(["firefox-esr", "firefox"], "firefox-esr");
}

// Firefox plays sound only through a sound server: a PulseAudio of the
// checks' own, playing into a null sink, so that a machine without a sound
// card still runs the page's audio output at its real pace. Started once for
// the checks of a file.
let soundServer = null;
async function startSoundServer() {
  if (soundServer) return soundServer;
  const folder = mkdtempSync(join(tmpdir(), "tintdeck-pulse-"));
  const socket = join(folder, "native");
  const env = { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder };
  const daemon = spawn(
    onPath(["pulseaudio"], "pulseaudio"),
    // It ends with the checks, or a minute after its last browser if they
    // are cut short.
    ["--daemonize=no", "-n", "--exit-idle-time=60", "--use-pid-file=no", "--disallow-exit",
      "--load=module-null-sink", `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
    { env, stdio: "ignore" },
  );
  process.once("exit", () => {
    daemon.kill();
    rmSync(folder, { recursive: true, force: true });
  });
  for (let tries = 0; tries < 100 && !existsSync(socket); ++tries) await new Promise((done) => setTimeout(done, 50));
  if (!existsSync(socket)) throw new Error("the checks' PulseAudio did not start");
  daemon.unref();
  soundServer = `unix:${socket}`;
  return soundServer;
}

// Firefox as a phone: a touch screen of five points, the pointer a finger.
// Its WebDriver BiDi does not emulate touch, its preferences do.
const kFirefoxTouch = {
  "dom.w3c_touch_events.enabled": 1,
  "dom.maxtouchpoints.testing.value": 5,
  "ui.primaryPointerCapabilities": 1,
  "ui.allPointerCapabilities": 1,
};

// The browser itself, its profile in the folder profile. With systemAccess,
// Firefox lets the checks run script in its own windows (to collect the
// garbage of its tabs, see collectGarbage).
export async function launch(profile, { defaultViewport = null, systemAccess = false } = {}) {
  if (kBrowser === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: findFirefox(),
      headless: true,
      defaultViewport,
      userDataDir: profile,
      args: systemAccess ? ["--remote-allow-system-access"] : [],
      env: { ...process.env, PULSE_SERVER: await startSoundServer() },
      extraPrefsFirefox: {
        // The page's sound starts from the user's first key or click, as in
        // Chromium; no updates, no first-run pages.
        "media.autoplay.default": 0,
        "media.autoplay.block-webaudio": false,
        "app.update.enabled": false,
        "browser.shell.checkDefaultBrowser": false,
        // The page's focus and blur come as in a window the user is in, though
        // the headless window never has the system's focus.
        "focusmanager.testmode": true,
        // The clipboard is read back without asking the user to paste.
        "dom.events.testing.asyncClipboard": true,
        // A download leaves the keys with the page: the downloads panel,
        // which would take them, stays shut.
        "browser.download.alwaysOpenPanel": false,
        ...(defaultViewport?.hasTouch ? kFirefoxTouch : {}),
      },
    });
  }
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
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport });
}

// Collects the garbage of the page and its Workers, where chosen files are
// held, as far as the browser lets it be asked: Chromium through its own
// protocol, Firefox (launched with systemAccess) from its own window, which
// asks every tab to collect, cycles included, and to give back what it can.
export async function collectGarbage(browser, page) {
  if (kBrowser === "chromium") {
    const session = await page.createCDPSession();
    await session.send("HeapProfiler.collectGarbage");
    for (const worker of page.workers()) await worker.client.send("HeapProfiler.collectGarbage");
    await session.detach();
    return;
  }
  const { result } = await browser.connection.send("browsingContext.getTree", { "moz:scope": "chrome" });
  await browser.connection.send("script.evaluate", {
    expression: `for (const topic of ["child-gc-request", "child-cc-request", "child-mmu-request"])
      Services.obs.notifyObservers(null, topic);`,
    target: { context: result.contexts[0].context },
    awaitPromise: false,
  });
}

// Opens the page in a fresh browser whose screen area is screenWidth x
// screenHeight device pixels; with growByBar false the whole window is, and
// the page is not resized once it is ready. viewport adds to puppeteer's
// viewport (deviceScaleFactor, isMobile, hasTouch for a phone).
export async function openPage(webDir, screenWidth, screenHeight, { growByBar = true, viewport = {}, systemAccess = false } = {}) {
  const server = await serveFolder(webDir);
  const profile = mkdtempSync(join(tmpdir(), `tintdeck-${kBrowser}-`));
  const defaultViewport = { width: screenWidth, height: screenHeight, ...viewport };
  const browser = await launch(profile, { defaultViewport, systemAccess });
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  // Every request the page makes, and every answer that was not the file. A
  // 304 is the file too: the server's word that the copy the browser asked
  // about is still the one it serves.
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  page.on("response", (response) => {
    if (!response.ok() && response.status() !== 304) {
      problems.push(`${response.status()} for ${response.url()}`);
    }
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
// type as the browser names it: "browser" for itself; in Chromium "renderer",
// "gpu-process", or the service a utility process runs, such as
// "audio.mojom.AudioService"; in Firefox the kind that ends a child's command
// line ("tab", "gpu", "rdd", "socket", "utility", "forkserver"), its words
// parted by NULs or, in a child the fork server started, blanks.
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
      type = command.match(/--utility-sub-type=([^\0 ]+)/)?.[1] ?? command.match(/--type=([^\0 ]+)/)?.[1] ??
        (/[\0 ]-contentproc[\0 ]/.test(command) ? command.match(/([^\0 ]+)[\0 ]*$/)[1] : type);
    } catch {
      continue;
    }
    found.push({ pid, type });
    pending.push(...(children.get(pid) ?? []));
  }
  return found;
}

// The processes that hold documents and Workers, and besides them those
// that draw, decode and play for a page (Firefox plays from its own process,
// which is its window and toolbar too: not counted).
export const kTabTypes = kBrowser === "chromium" ? new Set(["renderer"]) : new Set(["tab"]);
export const kHelperTypes = kBrowser === "chromium"
  ? new Set(["gpu-process", "audio.mojom.AudioService"])
  : new Set(["gpu", "rdd", "utility"]);

// The tabs of processes that run a Worker: the page's own, its program
// running in one, apart from the browser's spare and blank ones.
export function workerTabs(processes) {
  return processes.filter(({ pid, type }) => {
    if (!kTabTypes.has(type)) return false;
    try {
      return readdirSync(`/proc/${pid}/task`).some((thread) =>
        /^(DedicatedWorker|DOM Worker)/.test(readFileSync(`/proc/${pid}/task/${thread}/comm`, "latin1")));
    } catch {
      return false; // gone meanwhile
    }
  });
}

// The processor time a process has had so far, in seconds: the sum over its
// threads (or, with mainThread, its first thread's alone, the one that runs
// the documents of a tab), to the nanosecond the scheduler counts, or in the
// kernel's clock ticks (a hundredth of a second) where it does not count them
// by thread.
export function processorSeconds(pid, { mainThread = false } = {}) {
  try {
    let nanoseconds = 0;
    for (const thread of mainThread ? [String(pid)] : readdirSync(`/proc/${pid}/task`)) {
      nanoseconds += Number(readFileSync(`/proc/${pid}/task/${thread}/schedstat`, "latin1").split(" ")[0]);
    }
    return nanoseconds / 1e9;
  } catch {
    try {
      const stat = readFileSync(`/proc/${pid}/${mainThread ? `task/${pid}/` : ""}stat`, "latin1");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      return (Number(fields[11]) + Number(fields[12])) / 100;
    } catch {
      return 0; // the process ended
    }
  }
}
