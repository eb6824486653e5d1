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
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { deflateRawSync } from "node:zlib";

import { readIndexedPng } from "./png.mjs";
import { copyShippedData, openPage, usePageHarness } from "./page_support.mjs";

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

async function withPage(body) {
  const context = await harness.browser.newContext();
  const page = await openPage(context);
  try {
    return await body(page);
  } finally {
    await context.close();
  }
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
      { hash: `#keys=${keys("flumberdash-link 1\n600000000 Up\n400000001 Up\n")}`, says: /ticks add up past 1000000000/ },
    ];
    await withPage(async (page) => {
      for (const [i, { hash, says }] of cases.entries()) {
        await page.goto(`${harness.server.url}/index.html?pace=fast&case=${i}${hash}`);
        assert.equal(await page.evaluate(() => flumb.done), "failed", hash);
        const status = await page.textContent("#status");
        assert.match(status, says);
        assert.ok(!status.includes("\n"), status);
        assert.equal(await page.evaluate(() => flumb.tick()), null, "nothing ran");
      }
    });
  });
});
