// The browser build's figures: the page's size (gzip), the time to the first
// title frame, and the CPU the page uses over 30 s of play in headless Chromium.
// usage: node bench/web_bench.mjs SITE_DIR [--seconds 30] [--loads 5]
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
if (!site) {
  console.error("usage: node bench/web_bench.mjs SITE_DIR [--seconds 30] [--loads 5]");
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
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
  const firstFrame = [], firstTitle = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${url}/index.html`);
    await page.waitForFunction(() => flumb.timing.firstTitleFrame !== null, null, { polling: 10 });
    const t = await page.evaluate(() => flumb.timing);
    firstFrame.push(t.firstFrame);
    firstTitle.push(t.firstTitleFrame);
    await context.close();
  }
  console.log(`Time to the first frame:       median ${median(firstFrame).toFixed(0)} ms over ${loads} loads`);
  console.log(`Time to the first title frame: median ${median(firstTitle).toFixed(0)} ms ` +
    `(${firstTitle.map((v) => v.toFixed(0)).join(", ")})`);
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
  console.log(`CPU over ${seconds.toFixed(1)} s of play:`);
  console.log(`  the page's main thread busy ${(100 * task / seconds).toFixed(1)} % ` +
    `(${task.toFixed(2)} s of tasks), ${(frames / seconds).toFixed(1)} frames a second drawn`);
  console.log(`  all of Chromium's processes ${(100 * cpu / seconds).toFixed(1)} % of one core`);
}

measureSize();
const server = await serveFolders([site]);
const browser = await launchChromium();
try {
  await measureFirstFrame(browser, server.url);
  await measurePlay(browser, server.url);
} finally {
  await browser.close();
  server.close();
}
