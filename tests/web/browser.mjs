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
// For the node:test option skip of a check that asks Chromium's own protocol
// for what it measures, emulates or grants (its processes, its installability
// check, a phone's touch screen, the clipboard's permissions).
export const chromiumOnly = kBrowser === "chromium" ? false : "it takes Chromium's own protocol";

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

async function launch(screenWidth, screenHeight, viewport, profile) {
  const defaultViewport = { width: screenWidth, height: screenHeight, ...viewport };
  if (kBrowser === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: findFirefox(),
      headless: true,
      defaultViewport,
      userDataDir: profile,
      env: { ...process.env, PULSE_SERVER: await startSoundServer() },
      // The page's sound starts from the user's first key or click, as in
      // Chromium; no updates, no first-run pages.
      extraPrefsFirefox: {
        "media.autoplay.default": 0,
        "media.autoplay.block-webaudio": false,
        "app.update.enabled": false,
        "browser.shell.checkDefaultBrowser": false,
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

// Opens the page in a fresh browser whose screen area is screenWidth x
// screenHeight device pixels; with growByBar false the whole window is, and
// the page is not resized once it is ready. viewport adds to puppeteer's
// viewport (deviceScaleFactor, isMobile, hasTouch for a phone).
export async function openPage(webDir, screenWidth, screenHeight, { growByBar = true, viewport = {} } = {}) {
  const server = await serveFolder(webDir);
  const profile = mkdtempSync(join(tmpdir(), `tintdeck-${kBrowser}-`));
  const browser = await launch(screenWidth, screenHeight, viewport, profile);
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
