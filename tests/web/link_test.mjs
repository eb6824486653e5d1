// A game as a link, both ways: a link the native program made plays on the page
// to the headless run's picture and record, a link the page made replays
// natively to the trace of the keys it carries, and a link that carries no game
// says so in one line.
//
// FLUMB_BINARY  the native flumberdash
// FLUMB_SITE    the folder ./build-web made
// FLUMB_DATA    the folder holding the shipped flumb.spr and flumb.yah
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { constants, deflateRawSync } from "node:zlib";

import { launchChromium } from "./browser.mjs";
import { readIndexedPng } from "./png.mjs";
import { copyShippedData, openPage, withBrowserPage, usePageHarness } from "./page_support.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.FLUMB_BINARY;
const determinism = resolve(here, "../reliability/determinism.keys");

const harness = usePageHarness("flumb-link-");

// The native program in dir, from the shipped record; what it wrote.
function runNative(args) {
  copyShippedData(harness.dir);
  execFileSync(binary, args, { cwd: harness.dir, stdio: "pipe" });
  return {
    record: existsSync(join(harness.dir, "flumb.yah")) ? readFileSync(join(harness.dir, "flumb.yah"), "latin1") : null,
    file: (name) => readFileSync(join(harness.dir, name), "latin1"),
  };
}

const withPage = (body) => withBrowserPage(harness.browser, body);

// The highest resident memory any renderer of this test's browsers reached, in MB.
function rendererPeakMB() {
  const parents = new Map();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "latin1");
      parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  let peak = 0;
  for (const pid of parents.keys()) {
    let up = pid;
    while (up > 1 && up !== process.pid) up = parents.get(up) ?? 0;
    if (up !== process.pid) continue;
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, "latin1").includes("--type=renderer")) continue;
      const kb = Number(/VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "latin1"))[1]);
      peak = Math.max(peak, kb / 1024);
    } catch {
      // gone meanwhile
    }
  }
  return peak;
}

// The lines of a key script as a link carries them, each tick the difference
// from the one before.
function linkLines(script) {
  let last = 0;
  return script.split("\n").slice(1).filter((line) => line !== "").map((line) => {
    const [first, name] = line.split(" ");
    if (!/^\d+$/.test(first)) return line;
    const difference = Number(first) - last;
    last = Number(first);
    return `${difference} ${name}`;
  });
}

// The native trace of a key script (a file) or of a link, to a tick.
function nativeTrace(scriptOrLink, until) {
  return runNative(["--headless", "--replay", scriptOrLink, "--until", String(until), "--trace", "t.tsv"]).file("t.tsv");
}

describe("a game as a link", () => {
  test("a native link plays on the page as the headless run of its file", async () => {
    const script = resolve(here, "game_until.keys");
    const base = `${harness.server.url}/index.html?until=300&pace=fast`;
    const link = execFileSync(binary, ["--link", script, "--base", base], { encoding: "latin1" }).trim();
    const native = runNative(["--headless", "--replay", script, "--until", "300", "--screenshot", "end.png"]);
    const png = readIndexedPng(join(harness.dir, "end.png"));
    await withPage(async (page) => {
      await page.goto(link);
      assert.equal(await page.evaluate(() => flumb.done), "finished");
      const pixels = await page.evaluate(() => Array.from(flumb.pixels()));
      assert.deepEqual(pixels, Array.from(png.index), "the final picture");
      assert.equal(await page.evaluate(() => flumb.record()), native.record, "the record, byte for byte");
    });
  });

  test("a link the page made replays natively to the trace of its keys", async () => {
    const long = readFileSync(determinism, "latin1");
    await withPage(async (page) => {
      await page.clock.install();
      await page.goto(`${harness.server.url}/index.html`);
      await page.waitForFunction(() => flumb.timing.firstTitleFrame !== null, null, { polling: 50 });
      for (const key of ["Space", "ArrowDown", "ArrowUp", "Enter", "ArrowLeft", "Space"]) {
        await page.keyboard.press(key);
        await page.clock.runFor(150);
      }
      await page.click("#copy-link");
      await page.waitForFunction(() => !document.getElementById("link-text").hidden, null, { polling: 50 });
      const link = await page.evaluate(() => document.getElementById("link-text").value);
      const recording = await page.evaluate(() => flumb.recording());
      assert.ok(link.startsWith(`${harness.server.url}/index.html#keys=`), link.slice(0, 80));
      writeFileSync(join(harness.dir, "session.keys"), recording);
      const last = Number(recording.trim().split("\n").pop().split(" ")[0]);
      assert.ok(last > 0, "the session has keys");
      assert.equal(nativeTrace(link, last + 40), nativeTrace(join(harness.dir, "session.keys"), last + 40));

      // A ten-minute game: the page's link stays under 8 KB, and carries every key.
      const longLink = await page.evaluate((text) => flumb.offerLink(text), long);
      assert.ok(longLink.length < 8192, `the link of determinism.keys is ${longLink.length} bytes`);
      assert.equal(nativeTrace(longLink, 9008), nativeTrace(determinism, 9008));
    });
  });

  test("a link that carries no game says why in one line and plays nothing", async () => {
    const keys = (text) => deflateRawSync(Buffer.from(text, "latin1")).toString("base64url");
    const cases = [
      { hash: "#keys=%%", says: /^The link plays nothing: the link's keys are damaged \(not base64url\)\.$/ },
      { hash: "#keys=AAAA", says: /^The link plays nothing: the link's keys are damaged \(they do not inflate\)\.$/ },
      { hash: `#keys=${keys("flumberdash-keys 2\n5 Enter\n")}`, says: /its keys have no header/ },
      { hash: `#keys=${keys("flumberdash-link 1\nstart 0\n5 Enter\n3 Nokey\n")}`, says: /line 4: unknown key 'Nokey'/ },
      { hash: `#keys=${keys("flumberdash-link 1\n262000 Up\n175 Up\n")}`,
        says: /^The link plays nothing: the link's keys, line 3: the game runs past four hours \(262174 ticks\)\.$/ },
      { query: "&until=262175", hash: `#keys=${keys("flumberdash-link 1\n5 Enter\n")}`,
        says: /^The link plays nothing: until=262175 lies past four hours \(262174 ticks\)\.$/ },
    ];
    await withPage(async (page) => {
      for (const [i, { query, hash, says }] of cases.entries()) {
        await page.goto(`${harness.server.url}/index.html?pace=fast&case=${i}${query ?? ""}${hash}`);
        assert.equal(await page.evaluate(() => flumb.done), "failed", hash);
        const status = await page.textContent("#status");
        assert.match(status, says);
        assert.ok(!status.includes("\n"), status);
        assert.equal(await page.evaluate(() => flumb.tick()), null, "nothing ran");
      }
    });
  });

  test("a link that inflates a thousandfold is refused before the tab holds more than its bound", async () => {
    // A megabyte of zeros deflated, flushed so that the piece can be repeated:
    // 700 of them are a 0.9 MB link of 700 MB.
    const piece = deflateRawSync(Buffer.alloc(1 << 20), { finishFlush: constants.Z_SYNC_FLUSH });
    const data = Buffer.concat([...Array(700).fill(piece), Buffer.from([3, 0])]).toString("base64url");
    assert.ok(data.length < 1 << 20, `the link is ${data.length} bytes`);
    // A browser of its own, so that its renderers' peaks are this link's.
    const browser = await launchChromium();
    try {
      const page = await openPage(await browser.newContext());
      await page.goto(`${harness.server.url}/index.html`);
      const before = rendererPeakMB();
      await page.goto(`${harness.server.url}/index.html?pace=fast#keys=${data}`);
      assert.equal(await page.evaluate(() => flumb.done), "failed");
      assert.equal(await page.textContent("#status"), "The link plays nothing: the link's keys are larger than 16 MB.");
      const growth = rendererPeakMB() - before;
      assert.ok(growth < 200, `the tab grew ${Math.round(growth)} MB reading the link`);
    } finally {
      await browser.close();
    }
  });

  test("a link with bytes past ASCII reads the same on the page and in the program, both ways", async () => {
    const script = readFileSync(resolve(here, "game_until.keys"), "latin1");
    // Comments the program passes over: 240 bytes of UTF-8, and a byte that is no UTF-8.
    const comments = [Buffer.from(`# ${"\u00e9".repeat(120)}\n`, "utf8"), Buffer.from("# caf\xe9 \x80\x9f\n", "latin1")];
    const lines = linkLines(script);
    const text = Buffer.concat([Buffer.from(`flumberdash-link 1\n${lines[0]}\n`, "latin1"), ...comments,
      Buffer.from(`${lines.slice(1).join("\n")}\n`, "latin1")]);
    const link = `${harness.server.url}/index.html?until=300&pace=fast#keys=${deflateRawSync(text).toString("base64url")}`;
    const native = runNative(["--headless", "--replay", link, "--until", "300", "--screenshot", "end.png"]);
    const png = readIndexedPng(join(harness.dir, "end.png"));
    await withPage(async (page) => {
      await page.goto(link);
      assert.equal(await page.evaluate(() => flumb.done), "finished", await page.textContent("#status"));
      assert.deepEqual(Array.from(await page.evaluate(() => flumb.pixels())), Array.from(png.index), "the final picture");
      assert.equal(await page.evaluate(() => flumb.record()), native.record, "the record, byte for byte");

      // The page's own link of a script with such comments plays natively as the script.
      const withComments = script.replace("\n5 ", `\n# ${"\u00e9".repeat(120)}\n5 `);
      const made = await page.evaluate((t) => flumb.offerLink(t), withComments);
      writeFileSync(join(harness.dir, "commented.keys"), Buffer.from(withComments, "utf8"));
      assert.equal(nativeTrace(made, 300), nativeTrace(join(harness.dir, "commented.keys"), 300));
    });
  });

  test("the page makes no link of a game past four hours", async () => {
    await withPage(async (page) => {
      await page.goto(`${harness.server.url}/index.html?replay=game_until.keys&pace=fast`);
      await page.evaluate(() => flumb.done);
      for (const [last, link] of [[262174, true], [262175, false]]) {
        const made = await page.evaluate((t) => flumb.offerLink(t), `flumberdash-keys 2\nstart 0\n5 Enter\n${last} Quit\n`);
        if (link) {
          assert.match(made, /#keys=/);
        } else {
          assert.equal(made, undefined);
          assert.equal(await page.textContent("#notice-text"), "No link: the game runs past four hours (262174 ticks).");
        }
      }
    });
  });
});
