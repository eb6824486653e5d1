// The browser build's figures: the page's size (gzip); the time from navigation
// to the first paint that shows the title (the frame after the first non-black
// picture was drawn, not the draw call); and the page's main-thread CPU over
// 30 s of play (the renderer's task time, from the DevTools protocol), min /
// median / max over three plays. All of Chromium's processes are given too,
// but they are mostly Chromium's own cost for any small animated canvas.
// usage: node bench/web_bench.mjs SITE_DIR [--port 8765] [--seconds 30] [--loads 5] [--plays 3]
// (bench/web_bench builds the site and runs this.)
import { readFileSync, readdirSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { launchChromium } from "../tests/web/browser.mjs";
import { serveFolders } from "../tests/web/server.mjs";

const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const playSeconds = option("--seconds", 30);
const loads = option("--loads", 5);
const plays = option("--plays", 3);
const port = option("--port", 8765);
if (!site) {
  console.error("usage: node bench/web_bench.mjs SITE_DIR [--port 8765] [--seconds 30] [--loads 5] [--plays 3]");
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values, digits = 1) =>
  `min ${Math.min(...values).toFixed(digits)}, median ${median(values).toFixed(digits)}, ` +
  `max ${Math.max(...values).toFixed(digits)}`;

// Marks the moment after the first non-black picture reached the screen: the
// draw call's frame is painted after the next animation frame's callbacks, and
// a message posted from there runs once that paint is done.
const markFirstPaint = () => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let armed = true;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (!armed) return;
    queueMicrotask(() => {
      if (!armed || !window.flumb || window.flumb.timing.firstTitleFrame === null) return;
      armed = false;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { window.flumbFirstTitlePaint = performance.now(); };
        channel.port2.postMessage(0);
      });
    });
  };
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

function measureSize() {
  let raw = 0, zipped = 0;
  const rows = [];
  for (const name of readdirSync(site).sort()) {
    const bytes = readFileSync(join(site, name));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    zipped += gz;
    rows.push(`  ${name.padEnd(18)} ${kib(bytes.length).padStart(10)} ${kib(gz).padStart(10)} gzip`);
  }
  console.log("Page size:");
  for (const row of rows) console.log(row);
  console.log(`  ${"total".padEnd(18)} ${kib(raw).padStart(10)} ${kib(zipped).padStart(10)} gzip`);
}

// Milliseconds from the start of navigation, over fresh profiles (nothing cached).
async function measureFirstFrame(browser, url) {
  const drawn = [], painted = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    await context.addInitScript(markFirstPaint);
    const page = await context.newPage();
    await page.goto(`${url}/index.html`);
    await page.waitForFunction(() => window.flumbFirstTitlePaint !== undefined, null, { polling: 10 });
    drawn.push(await page.evaluate(() => flumb.timing.firstTitleFrame));
    painted.push(await page.evaluate(() => window.flumbFirstTitlePaint));
    await context.close();
  }
  console.log(`Navigation to the first paint of the title: ${spread(painted, 0)} ms over ${loads} loads`);
  console.log(`  (its draw call: ${spread(drawn, 0)} ms)`);
}

// CPU seconds (user + system) of the processes descended from this one (the
// browser playwright started), this one left out.
const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
function browserCpuSeconds() {
  const rootPid = process.pid;
  const parents = new Map();
  const cpu = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "latin1");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / clockTicks);
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    if (pid === rootPid) continue;
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === rootPid) {
        total += seconds;
        break;
      }
    }
  }
  return total;
}

async function measurePlay(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(`${url}/index.html`);
  await page.waitForFunction(() => flumb.timing.firstTitleFrame !== null);
  await page.keyboard.press("Space");
  await page.waitForTimeout(800);
  await page.keyboard.press("Enter");
  await page.waitForTimeout(500);

  const metric = async (name) => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === name).value;
  const cpu0 = browserCpuSeconds();
  const task0 = await metric("TaskDuration");
  const frames0 = await page.evaluate(() => flumb.frames);
  const t0 = Date.now();
  // Keys as a player gives them: a turn or a shot every 400 ms; Enter brings a
  // new game when one ends.
  const keys = ["ArrowRight", "Space", "ArrowLeft", "ArrowLeft", "Space", "ArrowRight", "Enter"];
  for (let i = 0; Date.now() - t0 < playSeconds * 1000; ++i) {
    await page.keyboard.press(keys[i % keys.length]);
    await page.waitForTimeout(400);
  }
  const seconds = (Date.now() - t0) / 1000;
  const task = (await metric("TaskDuration")) - task0;
  const cpu = browserCpuSeconds() - cpu0;
  const frames = (await page.evaluate(() => flumb.frames)) - frames0;
  await context.close();
  return { main: (100 * task) / seconds, all: (100 * cpu) / seconds, fps: frames / seconds };
}

measureSize();
const server = await serveFolders([site], port);
const browser = await launchChromium();
try {
  await measureFirstFrame(browser, server.url);
  const runs = [];
  for (let i = 0; i < plays; ++i) runs.push(await measurePlay(browser, server.url));
  console.log(`Over ${playSeconds} s of play, ${plays} plays:`);
  console.log(`  the page's main thread: ${spread(runs.map((r) => r.main), 2)} % of one core`);
  console.log(`  frames drawn a second:  ${spread(runs.map((r) => r.fps))}`);
  console.log(`  all of Chromium's processes: ${spread(runs.map((r) => r.all))} % of one core`);
} finally {
  await browser.close();
  server.close();
}
