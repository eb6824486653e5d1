// The browser build's figures: the page's size (gzip); the time from navigation
// to the first paint that shows the title (the frame after the first non-black
// picture was drawn, not the draw call); and the page's main thread over 30 s of
// play against a bare page that only puts a picture to a canvas at the timer's
// pace, both played in turn in one browser over three rounds: the renderer's task
// time and script time (the DevTools protocol's TaskDuration and ScriptDuration)
// and their ratios, which hold across machines where a percentage does not.
// All of Chromium's processes are given too, but they are mostly Chromium's own
// cost for any small animated canvas. --profile FILE keeps a CPU profile of a
// play of the page of its own, before the rounds, (open it in the DevTools' Performance panel) and prints
// its time by function and by where it ran (`node bench/web_bench.mjs --show-profile FILE` prints a
// kept one again).
// usage: node bench/web_bench.mjs SITE_DIR [--port 8765] [--seconds 30] [--loads 5] [--plays 3] [--profile FILE]
// (bench/web_bench builds the site and runs this.)
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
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
const profileAt = args.indexOf("--profile");
let profileOut = profileAt >= 0 ? args[profileAt + 1] : null;
if (!site) {
  console.error("usage: node bench/web_bench.mjs SITE_DIR [--port 8765] [--seconds 30] [--loads 5] [--plays 3] [--profile FILE]");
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

// The floor any page of this kind stands on: a 320x200 picture put whole to a
// canvas shown at 960x720, a few pixels changed a frame, at the PC timer's pace
// on a chain of timeouts.
const barePage = `<!doctype html>
<html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000">
<canvas id="screen" width="320" height="200" style="width:960px;height:720px;image-rendering:pixelated"></canvas>
<script>
"use strict";
const context = document.getElementById("screen").getContext("2d", { alpha: false });
const picture = context.createImageData(320, 200);
for (let i = 3; i < picture.data.length; i += 4) picture.data[i] = 255;
const tickMs = 65536000 / 1193182;
let next = performance.now();
let seed = 1;
window.frames_drawn = 0;
function tick() {
  for (let k = 0; k < 8; ++k) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    picture.data[(seed % (320 * 200)) * 4 + (k % 3)] ^= 0xff;
  }
  context.putImageData(picture, 0, 0);
  ++window.frames_drawn;
  next += tickMs;
  setTimeout(tick, Math.max(0, next - performance.now()));
}
tick();
</script></body></html>
`;

// Keys as a player gives them, to both pages alike: a turn or a shot every
// 400 ms; Enter brings a new game when one ends.
async function playFor(page) {
  const keys = ["ArrowRight", "Space", "ArrowLeft", "ArrowLeft", "Space", "ArrowRight", "Enter"];
  const t0 = Date.now();
  for (let i = 0; Date.now() - t0 < playSeconds * 1000; ++i) {
    await page.keyboard.press(keys[i % keys.length]);
    await page.waitForTimeout(400);
  }
  return (Date.now() - t0) / 1000;
}

// Microseconds a profile's samples spent in each of its nodes, by node id, and
// the ticks of the PC timer the profile lasted.
function spentById(profile) {
  const spent = new Map();
  profile.samples.forEach((id, i) => spent.set(id, (spent.get(id) ?? 0) + profile.timeDeltas[i]));
  return spent;
}
const ticksOf = (profile) => ((profile.endTime - profile.startTime) / 1e6) * (1193182 / 65536);

// Time by function over a CPU profile, in microseconds a tick of the PC timer,
// the largest first: its own (self) and with what it calls (total).
function bottomUp(profile, top = 18) {
  const spent = spentById(profile);
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node);
  const nameOf = ({ callFrame: { functionName, url, columnNumber } }) =>
    `${functionName || "(anonymous)"}${url ? ` ${url.split("/").pop()}:${columnNumber + 1}` : ""}`;
  const self = new Map(), total = new Map();
  for (const node of profile.nodes) {
    const us = spent.get(node.id) ?? 0;
    if (us === 0) continue;
    self.set(nameOf(node), (self.get(nameOf(node)) ?? 0) + us);
    const seen = new Set();
    for (let at = node; at !== undefined; at = parent.get(at.id)) {
      const name = nameOf(at);
      if (seen.has(name)) continue;
      seen.add(name);
      total.set(name, (total.get(name) ?? 0) + us);
    }
  }
  const ticks = ticksOf(profile);
  const skip = new Set(["(root)", "(idle)"]);
  return [...total].filter(([name]) => !skip.has(name)).sort((a, b) => b[1] - a[1]).slice(0, top)
    .map(([name, us]) => `    ${(us / ticks).toFixed(0).padStart(6)} ${((self.get(name) ?? 0) / ticks).toFixed(0).padStart(6)}  ${name}`);
}

// The same time by where it ran, in microseconds a tick: the module, each
// script by file, and the browser's own functions (putImageData, setTimeout)
// by name.
function bySource(profile) {
  const spent = spentById(profile);
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const where = new Map();
  for (const [id, us] of spent) {
    const { url, functionName } = byId.get(id).callFrame;
    const name = url ? url.split("/").pop() : functionName;
    where.set(name, (where.get(name) ?? 0) + us);
  }
  const ticks = ticksOf(profile);
  return [...where].filter(([name]) => name !== "(idle)").sort((a, b) => b[1] - a[1]).slice(0, 8)
    .map(([name, us]) => `    ${(us / ticks).toFixed(0).padStart(6)}  ${name}`);
}

// The main thread's task time and script time over the play, per second, of
// the game's page ("page") or the bare one ("bare").
async function measurePlay(browser, url, kind) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const frameCount = kind === "page" ? () => flumb.frames : () => window.frames_drawn;
  if (kind === "page") {
    await page.goto(`${url}/index.html`);
    await page.waitForFunction(() => flumb.timing.firstTitleFrame !== null);
    await page.keyboard.press("Space");
    await page.waitForTimeout(800);
    await page.keyboard.press("Enter");
    await page.waitForTimeout(500);
  } else {
    await page.goto(`${url}/bare.html`);
    await page.waitForTimeout(1300);
  }
  if (profileOut && kind === "page") {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
    await cdp.send("Profiler.start");
  }
  const metrics = async () => {
    const all = (await cdp.send("Performance.getMetrics")).metrics;
    const value = (name) => all.find((m) => m.name === name).value;
    return { task: value("TaskDuration"), script: value("ScriptDuration") };
  };
  const cpu0 = browserCpuSeconds();
  const m0 = await metrics();
  const frames0 = await page.evaluate(frameCount);
  const seconds = await playFor(page);
  const m1 = await metrics();
  const cpu = browserCpuSeconds() - cpu0;
  const frames = (await page.evaluate(frameCount)) - frames0;
  if (profileOut && kind === "page") {
    const { profile } = await cdp.send("Profiler.stop");
    writeFileSync(profileOut, JSON.stringify(profile));
    console.log(`  profile of the page's play in ${profileOut}; us a tick, total and self:`);
    for (const line of bottomUp(profile)) console.log(line);
    console.log("  by where it ran, us a tick:");
    for (const line of bySource(profile)) console.log(line);
    profileOut = null;
  }
  await context.close();
  return {
    main: (100 * (m1.task - m0.task)) / seconds,
    script: (100 * (m1.script - m0.script)) / seconds,
    all: (100 * cpu) / seconds,
    fps: frames / seconds,
  };
}

if (site === "--show-profile") {
  const profile = JSON.parse(readFileSync(args[1], "utf8"));
  for (const line of bottomUp(profile)) console.log(line);
  for (const line of bySource(profile)) console.log(line);
  process.exit(0);
}
measureSize();
const bareFolder = mkdtempSync(join(tmpdir(), "flumb-bare-"));
writeFileSync(join(bareFolder, "bare.html"), barePage);
const server = await serveFolders([site, bareFolder], port);
const browser = await launchChromium();
try {
  await measureFirstFrame(browser, server.url);
  // The profiler slows what it watches: its play is one of its own, not counted.
  if (profileOut) await measurePlay(browser, server.url, "page");
  // Interleaved, so that the machine's load falls on both alike.
  const ours = [], bare = [];
  for (let i = 0; i < plays; ++i) {
    ours.push(await measurePlay(browser, server.url, "page"));
    bare.push(await measurePlay(browser, server.url, "bare"));
  }
  const pick = (runs, what) => runs.map((r) => r[what]);
  const ratios = (what) => ours.map((r, i) => r[what] / bare[i][what]);
  console.log(`Over ${playSeconds} s of play, ${plays} rounds of the page and the bare page in turn:`);
  console.log(`  main thread, page: ${spread(pick(ours, "main"), 2)} % of one core`);
  console.log(`  main thread, bare: ${spread(pick(bare, "main"), 2)} %`);
  console.log(`  script, page:      ${spread(pick(ours, "script"), 2)} %`);
  console.log(`  script, bare:      ${spread(pick(bare, "script"), 2)} %`);
  console.log(`  page / bare, main thread: ${spread(ratios("main"), 2)}` +
    ` (of the medians ${(median(pick(ours, "main")) / median(pick(bare, "main"))).toFixed(2)})`);
  console.log(`  page / bare, script:      ${spread(ratios("script"), 2)}` +
    ` (of the medians ${(median(pick(ours, "script")) / median(pick(bare, "script"))).toFixed(2)})`);
  console.log(`  frames drawn a second, page: ${spread(pick(ours, "fps"))}; bare: ${spread(pick(bare, "fps"))}`);
  console.log(`  all of Chromium's processes, page: ${spread(pick(ours, "all"))} %; bare: ${spread(pick(bare, "all"))} %`);
} finally {
  await browser.close();
  server.close();
  rmSync(bareFolder, { recursive: true, force: true });
}
