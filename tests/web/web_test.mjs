// The browser build end to end: key scripts replayed on the page against the
// native headless runner, and a game played with real key presses.
//
// FLUMB_BINARY  the native flumberdash
// FLUMB_SITE    the folder ./build-web made
// FLUMB_DATA    the folder holding the shipped flumb.spr and flumb.yah
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./browser.mjs";
import { readIndexedPng } from "./png.mjs";
import { copyShippedData, openPage, startGame, waitFor } from "./page_support.mjs";
import { serveFolders } from "./server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.FLUMB_BINARY;
const site = process.env.FLUMB_SITE;

let browser;
let server;

// A ctest test runs one suite (tests/web/CMakeLists.txt names them all in
// FLUMB_WEB_SUITES); a suite that list lacks fails, so none goes unrun.
const onlySuite = process.env.FLUMB_WEB_SUITE;
const knownSuites = process.env.FLUMB_WEB_SUITES?.split("|");
function suite(name, body) {
  if (knownSuites !== undefined && !knownSuites.includes(name)) {
    test(`suite "${name}" is listed in tests/web/CMakeLists.txt`, () => assert.fail("it is not"));
    return;
  }
  (onlySuite === undefined || onlySuite === name ? describe : describe.skip)(name, body);
}

before(async () => {
  server = await serveFolders([site, here]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});


// --- Replays ------------------------------------------------------------------------------

// The native program in a fresh folder with the shipped data files; the script
// by its path, or by its name in this folder.
function runNative(script, args) {
  const dir = mkdtempSync(join(tmpdir(), "flumb-web-"));
  copyShippedData(dir);
  let status = 0;
  try {
    execFileSync(binary, ["--headless", "--replay", resolve(here, script), ...args], { cwd: dir, stdio: "pipe" });
  } catch (error) {
    if (typeof error.status !== "number") throw error;  // killed, or never started
    status = error.status;
  }
  const record = existsSync(join(dir, "flumb.yah")) ? readFileSync(join(dir, "flumb.yah"), "latin1") : null;
  return {
    dir,
    status,
    record,
    picture: (name) => readIndexedPng(join(dir, name)),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

async function replayOnPage(query) {
  const context = await browser.newContext();
  const page = await openPage(context);
  await page.goto(`${server.url}/index.html?${query}`);
  const state = await page.evaluate(() => flumb.done);
  const result = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    return {
      state: flumb.state,
      status: flumb.status,
      stoppedAt: flumb.stoppedAt,
      mode: flumb.mode(),
      pixels: Array.from(flumb.pixels()),
      palette: flumb.palette(),
      record: flumb.record(),
      canvas: { width: canvas.width, height: canvas.height,
        rgba: Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data) },
    };
  });
  await context.close();
  return { ...result, state };
}

const widen = (c6) => Math.floor((c6 * 255 + 31) / 63);

function firstDifference(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); ++i) if (a[i] !== b[i]) return i;
  return -1;
}

function assertSamePicture(web, png, what) {
  const at = firstDifference(web.pixels, Array.from(png.index));
  assert.equal(at, -1, `${what}: first different pixel at x ${at % 320}, y ${Math.floor(at / 320)}`);
  const palette = web.palette.map((entry) => entry.map(widen));
  assert.deepEqual(palette, png.palette, `${what}: palette`);
}

// The canvas shows what the native screenshot holds, colour for colour.
function assertCanvasShows(web, png, what) {
  assert.equal(web.mode, "graphics", `${what}: the page is in the graphics mode`);
  assert.deepEqual([web.canvas.width, web.canvas.height], [320, 200], `${what}: canvas size`);
  const expected = [];
  for (const i of png.index) expected.push(...png.palette[i], 255);
  const at = firstDifference(web.canvas.rgba, expected);
  const pixel = Math.floor(at / 4);
  assert.equal(at, -1, `${what}: canvas differs first at x ${pixel % 320}, y ${Math.floor(pixel / 320)}`);
}

suite("a key script on the page ends as the headless runner ends it", () => {
  const cases = [
    { script: "whole_run.keys", query: "", args: [] },
    { script: "game_until.keys", query: "&until=300", args: ["--until", "300"] },
  ];
  for (const { script, query, args } of cases) {
    test(`${script}${query}`, async () => {
      const native = runNative(script, [...args, "--screenshot", "end.png"]);
      try {
        const web = await replayOnPage(`replay=${script}${query}`);
        assert.equal(web.state, "finished");
        assert.equal(web.status, native.status, "exit status");
        assertSamePicture(web, native.picture("end.png"), "final picture");
        assert.equal(web.record, native.record, "the record file, byte for byte");
      } finally {
        native.remove();
      }
    });
  }

  // The download link and flumb.trace() both hold the trace --trace writes.
  for (const { script, query, args } of cases) {
    test(`${script}${query}&trace=1 gives the native trace, byte for byte`, async () => {
      const native = runNative(script, [...args, "--trace", "play.tsv"]);
      const context = await browser.newContext({ acceptDownloads: true });
      try {
        const expected = readFileSync(join(native.dir, "play.tsv"), "latin1");
        assert.ok(expected.split("\n").length > 100, "the script plays a game");
        const page = await openPage(context);
        await page.goto(`${server.url}/index.html?replay=${script}${query}&trace=1`);
        assert.equal(await page.evaluate(() => flumb.done), "finished");
        assert.equal(await page.evaluate(() => flumb.trace()), expected);
        const [download] = await Promise.all([page.waitForEvent("download"), page.click("#trace")]);
        assert.equal(download.suggestedFilename(), script.replace(/\.keys$/, ".tsv"));
        assert.equal(readFileSync(await download.path(), "latin1"), expected);
      } finally {
        await context.close();
        native.remove();
      }
    });
  }

  test("a bad key script is named on the page, and nothing runs", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.route("**/broken.keys", (route) => route.fulfill({ body: "flumberdash-keys 1\nstart 0\n5 Nokey\n" }));
    await page.goto(`${server.url}/index.html?replay=broken.keys`);
    assert.equal(await page.evaluate(() => flumb.done), "failed");
    assert.match(await page.textContent("#status"), /broken\.keys: line 3/);
    await page.goto(`${server.url}/index.html?replay=missing.keys`);
    assert.equal(await page.evaluate(() => flumb.done), "failed");
    assert.match(await page.textContent("#status"), /missing\.keys/);
    await context.close();
  });
});

suite("a key script held on the page shows what --screenshot-at saves", () => {
  // Held at a tick, the canvas is the screenshot --screenshot-at saves there: in
  // the title, in the menu, in the game and after midnight.
  const stops = [
    { script: "whole_run.keys", ticks: [20, 135, 180, 330] },
    { script: "game_until.keys", ticks: [8, 45, 140, 155] },
  ];
  for (const { script, ticks } of stops) {
    test(`${script} held at ticks ${ticks.join(", ")}`, async () => {
      const native = runNative(script, ticks.flatMap((t) => ["--screenshot-at", `${t}:at${t}.png`]));
      try {
        for (const tick of ticks) {
          const web = await replayOnPage(`replay=${script}&stop=${tick}`);
          assert.equal(web.state, "stopped", `held at tick ${tick}`);
          assert.equal(web.stoppedAt, tick);
          const png = native.picture(`at${tick}.png`);
          assertSamePicture(web, png, `tick ${tick}`);
          assertCanvasShows(web, png, `tick ${tick}`);
        }
      } finally {
        native.remove();
      }
    });
  }
});

// --- Live play ----------------------------------------------------------------------------

const fieldColour = 2;

// A page session's recording played by the native program: the picture at the
// tick after the session's last must be the page's. Returns the native record.
function replaySessionNatively(session) {
  const dir = mkdtempSync(join(tmpdir(), "flumb-web-session-"));
  const script = join(dir, "session.keys");
  writeFileSync(script, session.recording);
  const next = session.tick + 1;
  const native = runNative(script, ["--screenshot-at", `${next}:now.png`, "--until", `${next + 1}`]);
  try {
    assertSamePicture(session, native.picture("now.png"), `tick ${next}`);
    return native.record;
  } finally {
    native.remove();
    rmSync(dir, { recursive: true, force: true });
  }
}

async function pixels(page) {
  return page.evaluate(() => Array.from(flumb.pixels()));
}

// The canvas is drawn a part at a time: at any moment it must show the whole
// graphics screen as it stands. Gives the first pixel that differs, or -1.
async function canvasMissesScreen(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const shown = canvas.getContext("2d").getImageData(0, 0, 320, 200).data;
    const colours = flumb.palette().map((c) => c.map((c6) => Math.floor((c6 * 255 + 31) / 63)));
    const indices = flumb.pixels();
    if (flumb.mode() !== "graphics" || canvas.width !== 320 || canvas.height !== 200) return -2;
    for (let i = 0; i < indices.length; ++i) {
      const [r, g, b] = colours[indices[i]];
      if (shown[4 * i] !== r || shown[4 * i + 1] !== g || shown[4 * i + 2] !== b) return i;
    }
    return -1;
  });
}

function count(picture, colour) {
  return picture.reduce((n, c) => n + (c === colour ? 1 : 0), 0);
}

// The stored level of a record line such as " 1             1 \r\n".
function bestLevel(record) {
  return Number(record.trim().split(/\s+/)[0]);
}


suite("playing on the page", () => {
  test("keys steer the game, and the record it leaves survives a reload", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await startGame(page, server.url);
    const shippedLevel = bestLevel(await page.evaluate(() => flumb.record()));

    // The player walks on its own; turning and firing change the picture further.
    const before = await pixels(page);
    for (const key of ["ArrowRight", "ArrowRight", "Space", "ArrowLeft", "Space"]) {
      await page.keyboard.press(key);
      await page.clock.runFor(120);
    }
    const during = await pixels(page);
    assert.ok(firstDifference(before, during) >= 0, "the picture moves while playing");
    assert.equal(await canvasMissesScreen(page), -1, "the canvas shows the screen during play");
    assert.ok(count(during, fieldColour) > 30000, "still on the play field");

    // Esc ends the game at level 1, above the shipped record of level 0.
    await page.keyboard.press("Escape");
    await waitFor(page, () => flumb.pixels().filter((c) => c === 55).length > 500
      && flumb.pixels().filter((c) => c === 2).length < 30000, "the menu after the game");
    assert.equal(await canvasMissesScreen(page), -1, "the canvas shows the menu after the game");
    const record = await page.evaluate(() => flumb.record());
    assert.equal(bestLevel(record), Math.max(1, shippedLevel));
    await waitFor(page, () => localStorage.getItem("flumberdash:flumb.yah") === flumb.record(), "the kept record");

    await page.reload();
    await waitFor(page, () => flumb.state === "running", "the game after the reload");
    assert.equal(await page.evaluate(() => flumb.record()), record, "the record after the reload");
    await context.close();
  });

  test("the game's clock runs on through the end of summer time", async () => {
    // 02:59:50 summer time in Berlin, ten seconds before the clocks go back an hour.
    const context = await browser.newContext({ timezoneId: "Europe/Berlin" });
    const page = await openPage(context);
    await page.clock.install({ time: new Date("2026-10-25T00:59:50Z") });
    await page.goto(`${server.url}/index.html`);
    await waitFor(page, () => flumb.state === "running", "the game");
    const before = await page.evaluate(() => flumb.tick());
    await page.clock.runFor(20000);
    const after = await page.evaluate(() => flumb.tick());
    assert.ok(after - before > 350, `20 s are ${after - before} ticks, not about 364`);
    await context.close();
  });

  test("closing the page during a game keeps the record, as closing the window does", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await startGame(page, server.url);
    assert.equal(bestLevel(await page.evaluate(() => flumb.record())), 0, "the shipped record");
    await page.clock.runFor(500);
    await page.reload();
    await waitFor(page, () => flumb.state === "running", "the game after the reload");
    assert.equal(bestLevel(await page.evaluate(() => flumb.record())), 1);
    await context.close();
  });

  test("a tab ending a lower game keeps the record another tab reached since it opened", async () => {
    const context = await browser.newContext();
    const first = await openPage(context);
    await startGame(first, server.url);
    assert.equal(bestLevel(await first.evaluate(() => flumb.record())), 0, "the shipped record");
    // The second tab reached level 2 on mode 4 while the first one played.
    const second = await openPage(context);
    await second.goto(`${server.url}/index.html`);
    await waitFor(second, () => flumb.state === "running", "the second tab");
    const levelTwo = " 2             4 \r\n";
    await second.evaluate((text) => localStorage.setItem("flumberdash:flumb.yah", text), levelTwo);
    // Esc ends the first tab's game at level 1.
    await first.keyboard.press("Escape");
    await waitFor(first, () => flumb.pixels().filter((c) => c === 55).length > 500
      && flumb.pixels().filter((c) => c === 2).length < 30000, "the menu after the game");
    await first.clock.runFor(300);
    assert.equal(await second.evaluate(() => localStorage.getItem("flumberdash:flumb.yah")), levelTwo);
    assert.equal(await first.evaluate(() => flumb.record()), levelTwo, "the first tab's file");
    await context.close();
  });

  // Each stands where a record of level 9 would keep level 1 out, were it taken.
  const recordsTheGameCannotTake = [
    { what: "characters above 255", stored: "\u0139 \u0132", file: null },
    { what: "over 4096 bytes", stored: ` 9 ${" ".repeat(4096)} 1 \r\n` },
    { what: "words", stored: " 9 levels 1 \r\n" },
  ];
  for (const { what, stored, file } of recordsTheGameCannotTake) {
    test(`a stored record of ${what} is no record, and the next game's result replaces it`, async () => {
      const context = await browser.newContext();
      await context.addInitScript((text) => {
        if (sessionStorage.getItem("seeded") === null) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("flumberdash:flumb.yah", text);
        }
      }, stored);
      const page = await openPage(context);
      await startGame(page, server.url);
      const inFolder = await page.evaluate(() => flumb.record());
      assert.equal(inFolder, file === undefined ? stored : file, "the game's folder holds what was stored, or nothing");
      await page.keyboard.press("Escape");
      await waitFor(page, () => /^ 1 /.test(flumb.record() ?? ""), "the record of the game, level 1");
      await waitFor(page, () => localStorage.getItem("flumberdash:flumb.yah") === flumb.record(), "the kept record");
      await context.close();
    });
  }

});

suite("the page's keys", () => {
  test("the page records the session typed on it, and the recording replays headless to the same game", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await startGame(page, server.url);
    for (const key of ["ArrowRight", "Space", "ArrowLeft", "ArrowLeft", "Space", "Shift", "ArrowRight"]) {
      await page.keyboard.press(key);
      await page.clock.runFor(150);
    }
    await page.keyboard.press("Escape");
    await waitFor(page, () => flumb.pixels().filter((c) => c === 55).length > 500
      && flumb.pixels().filter((c) => c === 2).length < 30000, "the menu after the game");
    // One look while the program waits for its next tick: the screen is the one
    // the clock finds when it gets there.
    const session = await page.evaluate(() => ({
      recording: flumb.recording(), tick: flumb.tick(), pixels: Array.from(flumb.pixels()),
      palette: flumb.palette(), record: flumb.record(),
    }));
    await context.close();
    assert.match(session.recording, /^flumberdash-keys 2\nstart [0-9]+\n/);
    assert.ok(session.recording.split("\n").filter((line) => / (Enter|Space|Left|Right|Esc)$/.test(line)).length >= 9,
      session.recording);

    const record = replaySessionNatively(session);
    assert.equal(record, session.record, "the record file, byte for byte");
  });

  // The page runs only while the program waits for its next tick, so a key
  // typed then is the gate's for that tick's boundary: the tick the page reads
  // at the key, plus one, and in the order typed.
  test("a key typed while the program waits reaches the game at the next tick", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await startGame(page, server.url);
    const typed = [];
    for (const keys of [["ArrowRight"], ["ArrowLeft", " "], ["ArrowLeft"], [" ", "ArrowRight", "ArrowLeft"]]) {
      const tick = await page.evaluate((names) => {
        const canvas = document.getElementById("screen");
        const at = flumb.tick();
        for (const key of names) canvas.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
        return at;
      }, keys);
      for (const key of keys) typed.push(`${tick + 1} ${{ ArrowRight: "Right", ArrowLeft: "Left", " ": "Space" }[key]}`);
      await page.clock.runFor(130);
    }
    await page.waitForFunction((n) => Number(flumb.tick()) > n, typed.at(-1).split(" ")[0]);
    const recording = await page.evaluate(() => flumb.recording());
    await context.close();
    assert.deepEqual(recording.trimEnd().split("\n").slice(-typed.length), typed, recording);
  });

  test("a lone Shift cuts the title's pause short, at once", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.goto(`${server.url}/index.html`);
    // The big title in colour 40 comes after fifty names; then a pause of 4 s.
    // No pixels until the module has started.
    await waitFor(page, () => (flumb.pixels() ?? []).filter((c) => c === 40).length > 100, "the big title");
    const pressed = Date.now();
    await page.keyboard.press("Shift");
    await waitFor(page, () => flumb.pixels().filter((c) => c === 55).length > 500, "the menu", 3000);
    assert.ok(Date.now() - pressed < 2000, `the menu came ${Date.now() - pressed} ms after Shift`);
    await context.close();
  });

  test("the page takes the keys the browser would act on, and leaves it its shortcuts", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.goto(`${server.url}/index.html`);
    await waitFor(page, () => flumb.state === "running", "the game");
    const taken = await page.evaluate(() => {
      const result = {};
      for (const key of ["ArrowDown", " ", "/", "'", "Escape", "F5"]) {
        const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
        document.getElementById("screen").dispatchEvent(event);
        result[key] = event.defaultPrevented;
      }
      const reload = new KeyboardEvent("keydown", { key: "r", ctrlKey: true, bubbles: true, cancelable: true });
      document.getElementById("screen").dispatchEvent(reload);
      result["Ctrl+r"] = reload.defaultPrevented;
      return result;
    });
    assert.deepEqual(taken, { ArrowDown: true, " ": true, "/": true, "'": true, Escape: true, F5: false, "Ctrl+r": false });
    await context.close();
  });

  test("fullscreen on a click of the button, and on Alt+Enter as in the window", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.goto(`${server.url}/index.html`);
    await waitFor(page, () => flumb.state === "running", "the game");
    const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
    await page.click("#fullscreen");
    await waitFor(page, () => document.fullscreenElement !== null, "fullscreen", 3000);
    assert.equal(await fullscreen(), "stage");
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "keys still go to the game");
    await page.keyboard.press("Alt+Enter");
    await waitFor(page, () => document.fullscreenElement === null, "the page again", 3000);
    await page.keyboard.press("Alt+Enter");
    await waitFor(page, () => document.fullscreenElement !== null, "fullscreen by key", 3000);
    await context.close();
  });
});

// --- Pause ---------------------------------------------------------------------------------

const keyLines = (recording) => recording.split("\n").filter((line) => /^[0-9]+ /.test(line)).length;

suite("pausing on the page", () => {
  // The tab hidden (as the browser says when another tab is shown) or the page's
  // window losing the focus to another one.
  const ways = [
    {
      how: "a hidden tab",
      leave: (page) => page.evaluate(() => {
        Object.defineProperty(document, "hidden", { value: true, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }),
      comeBack: (page) => page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event("visibilitychange"));
      }),
    },
    {
      how: "a blurred window",
      leave: async (page) => {
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
        const other = await page.context().newPage();
        await other.bringToFront();
      },
      comeBack: (page) => page.bringToFront(),
    },
  ];
  for (const { how, leave, comeBack } of ways) {
    test(`${how} pauses the game; P plays on, and the recording replays to the same game`, async () => {
      const context = await browser.newContext();
      const page = await openPage(context);
      await startGame(page, server.url);
      await leave(page);
      await waitFor(page, () => flumb.paused(), "the pause");
      assert.ok(await page.isVisible("#paused"), "the page says it is paused");
      const held = await page.evaluate(() => ({ tick: flumb.tick(), pixels: Array.from(flumb.pixels()) }));
      await page.clock.runFor(700);
      await comeBack(page);
      await page.clock.runFor(300);
      const still = await page.evaluate(() => ({ tick: flumb.tick(), pixels: Array.from(flumb.pixels()) }));
      assert.equal(still.tick, held.tick, "the clock stands still");
      assert.equal(firstDifference(still.pixels, held.pixels), -1, "the picture stands still");

      // A key pressed by chance neither plays on nor reaches the game; P plays on and
      // goes no further either; the next key reaches the game.
      assert.match(await page.textContent("#paused"), /P, Pause or a tap plays on/);
      const keys = keyLines(await page.evaluate(() => flumb.recording()));
      await page.keyboard.press("ArrowRight");
      await page.clock.runFor(300);
      assert.ok(await page.evaluate(() => flumb.paused()), "still paused after another key");
      await page.keyboard.press("p");
      await waitFor(page, () => !flumb.paused() && document.getElementById("paused").hidden, "playing on");
      await page.waitForFunction((tick) => flumb.tick() > tick + 3, held.tick, { polling: 50 });
      assert.equal(keyLines(await page.evaluate(() => flumb.recording())), keys, "the key that played on");
      await page.keyboard.press("ArrowLeft");
      await page.waitForFunction((n) => flumb.recording().split("\n").filter((l) => /^[0-9]+ /.test(l)).length > n,
        keys, { polling: 50 });

      const session = await page.evaluate(() => ({
        recording: flumb.recording(), tick: flumb.tick(), pixels: Array.from(flumb.pixels()), palette: flumb.palette(),
      }));
      await context.close();
      replaySessionNatively(session);
    });
  }

  test("a stall (the machine suspended) is the page's pause: shown, and one P plays on", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await startGame(page, server.url);
    await page.clock.fastForward(5000);  // the page's clock jumps, as after a suspend
    await waitFor(page, () => flumb.paused(), "the pause after the stall");
    assert.ok(await page.isVisible("#paused"), "shown as a pause");
    await page.keyboard.press("p");
    await waitFor(page, () => !flumb.paused(), "playing on after one P");
    assert.ok(!(await page.isVisible("#paused")), "the pause gone");
    await context.close();
  });

  test("F1 shows the keys and pauses; any key closes them and plays on; P pauses, a tap plays on", async () => {
    const context = await browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
    const page = await openPage(context);
    await startGame(page, server.url);
    await page.keyboard.press("F1");
    await waitFor(page, () => flumb.paused(), "the pause");
    assert.ok(await page.isVisible("#help"), "the keys are shown");
    assert.match(await page.textContent("#help"), /Power move/);
    const keys = keyLines(await page.evaluate(() => flumb.recording()));
    await page.keyboard.press("Escape");
    await waitFor(page, () => !flumb.paused(), "playing on");
    assert.ok(!(await page.isVisible("#help")), "the keys are gone");

    await page.keyboard.press("p");
    await waitFor(page, () => flumb.paused(), "the pause on P");
    // A tap on Fire plays on, and fires nothing.
    await page.tap('.pad button[data-key=" "]');
    await waitFor(page, () => !flumb.paused(), "playing on after a tap");
    await page.clock.runFor(200);
    assert.equal(keyLines(await page.evaluate(() => flumb.recording())), keys, "neither Esc nor the tap reached the game");
    assert.ok(await page.evaluate(() => flumb.pixels().filter((c) => c === 2).length > 30000), "still in the game");

    // The session so far, as a key script to keep.
    const [download] = await Promise.all([page.waitForEvent("download"), page.tap("#save-recording")]);
    assert.match(download.suggestedFilename(), /^flumberdash-[0-9-]+\.keys$/);
    const saved = readFileSync(await download.path(), "utf8");
    assert.equal(saved, await page.evaluate(() => flumb.recording()));
    await context.close();
  });
});

suite("the keys panel on a phone", () => {
  // Every line of the panel lies within the screen's width, and within its
  // height once scrolled to: nothing is cut at the sides, and the panel never
  // centres its title or its last line out of reach.
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    test(`at ${viewport.width}x${viewport.height} it fits the screen, or scrolls to every line`, async () => {
      const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
      const page = await openPage(context);
      await page.goto(`${server.url}/index.html`);
      await waitFor(page, () => flumb.timing.firstTitleFrame !== null, "the title");
      await page.click("#help-button");
      await waitFor(page, () => !document.getElementById("help").hidden, "the keys");
      const outside = await page.evaluate(() => {
        const help = document.getElementById("help");
        const parts = [help, ...help.querySelectorAll("h2, dt, dd, .help-close")];
        const name = (e) => `${e.tagName.toLowerCase()} "${e.textContent.trim().slice(0, 24)}"`;
        const found = [];
        const look = (edge, isOut) => {
          for (const e of parts) {
            const box = e.getBoundingClientRect();
            if (isOut(box)) found.push(`${name(e)} ${edge} (${Math.round(box.left)}, ${Math.round(box.top)}, ` +
              `${Math.round(box.right)}, ${Math.round(box.bottom)})`);
          }
        };
        look("past a side", (b) => b.left < 0 || b.right > innerWidth);
        look("above the top", (b) => b.top < 0);
        help.scrollTop = help.scrollHeight;
        look("below the bottom, scrolled to the end", (b) => b.bottom > innerHeight);
        if (help.scrollWidth > help.clientWidth) found.push(`the panel scrolls sideways (${help.scrollWidth} px)`);
        return found;
      });
      assert.deepEqual(outside, [], `within ${viewport.width}x${viewport.height}`);
      await context.close();
    });
  }
});

// --- Watching a replay ---------------------------------------------------------------------

suite("watching a replay on the page", () => {
  // Paused, the program waits for the next tick: the picture --screenshot-at
  // saves when the clock gets there.
  const look = (page) => page.evaluate(() => ({
    tick: flumb.tick(), pixels: Array.from(flumb.pixels()), palette: flumb.palette(),
  }));
  const pausedAt = (page, tick) => page.waitForFunction(
    (t) => flumb.state === "running" && flumb.paused() && flumb.tick() === t, tick, { polling: 50 });

  test("it pauses, steps and jumps on and back to the pictures --screenshot-at saves", async () => {
    const context = await browser.newContext();
    const page = await openPage(context);
    await page.clock.install();
    await page.goto(`${server.url}/index.html?replay=game_until.keys&pace=real`);
    await waitFor(page, () => flumb.state === "running" && flumb.tick() > 3, "the replay");
    assert.ok(await page.isVisible("#replay-controls"));
    assert.equal(await page.textContent('#replay-controls [data-control="forward"]'), "+10 s", "the program's jump");
    await page.keyboard.press("p");
    await waitFor(page, () => flumb.paused(), "the pause");
    const t = (await look(page)).tick;
    await page.clock.runFor(300);
    assert.equal((await look(page)).tick, t, "the clock stands still");
    await page.keyboard.press(".");
    await pausedAt(page, t + 1);
    await page.keyboard.press("ArrowRight");
    await pausedAt(page, t + 183);
    const ahead = await look(page);
    assert.equal(await canvasMissesScreen(page), -1, "the canvas after the jump on");
    await Promise.all([page.waitForEvent("load"), page.click('#replay-controls [data-control="back"]')]);
    await pausedAt(page, t + 1);
    const back = await look(page);
    // Faster and slower, and the pace kept through a jump back.
    for (const [key, pace] of [["+", "x2"], ["+", "x4"], ["-", "x2"], ["+", "x4"]]) {
      await page.keyboard.press(key);
      assert.match(await page.textContent("#replay-state"), new RegExp(`paused, ${pace} `));
    }
    await Promise.all([page.waitForEvent("load"), page.keyboard.press("Home")]);
    await pausedAt(page, 0);
    const start = await look(page);
    await page.waitForFunction(() => /paused, x4 /.test(document.getElementById("replay-state").textContent),
      null, { polling: 50 });
    await context.close();

    const native = runNative("game_until.keys", [0, t + 1, t + 183].flatMap((n) => ["--screenshot-at", `${n + 1}:at${n}.png`]));
    try {
      assertSamePicture(ahead, native.picture(`at${t + 183}.png`), `on to tick ${t + 183}`);
      assertSamePicture(back, native.picture(`at${t + 1}.png`), `back to tick ${t + 1}`);
      assertSamePicture(start, native.picture("at0.png"), "back to the start");
    } finally {
      native.remove();
    }
  });

  const ways = {
    picked: (page, text) => page.setInputFiles("#pick-script", { name: "mine.keys", mimeType: "text/plain", buffer: Buffer.from(text) }),
    dropped: async (page, text) => {
      const files = await page.evaluateHandle((body) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([body], "mine.keys", { type: "text/plain" }));
        return transfer;
      }, text);
      await page.dispatchEvent("body", "drop", { dataTransfer: files });
    },
  };
  for (const [how, give] of Object.entries(ways)) {
    test(`a key script ${how} on the page plays at the timer's pace, as headless`, async () => {
      const context = await browser.newContext();
      const page = await openPage(context);
      await page.goto(`${server.url}/index.html`);
      await waitFor(page, () => flumb.state === "running", "the game");
      await Promise.all([page.waitForURL(/replay=mine\.keys&pace=real&picked=1/), give(page, readFileSync(join(here, "game_until.keys"), "utf8"))]);
      await waitFor(page, () => flumb.state === "running" && flumb.tick() > 2, "the replay");
      await page.keyboard.press(" ");
      await waitFor(page, () => flumb.paused(), "the pause");
      const seen = await look(page);
      assert.equal(await canvasMissesScreen(page), -1, "the canvas of the paused replay");
      await context.close();
      const native = runNative("game_until.keys", ["--screenshot-at", `${seen.tick + 1}:now.png`]);
      try {
        assertSamePicture(seen, native.picture("now.png"), `tick ${seen.tick}`);
      } finally {
        native.remove();
      }
    });
  }
});

suite("pausing a replay on the page", () => {
  test("a replay at the real pace holds its tick while paused, then ends as the headless run", async () => {
    const native = runNative("game_until.keys", ["--until", "120", "--screenshot", "end.png"]);
    const context = await browser.newContext();
    try {
      const page = await openPage(context);
      await page.clock.install();
      await page.goto(`${server.url}/index.html?replay=game_until.keys&until=120&pace=real`);
      await waitFor(page, () => flumb.state === "running" && flumb.tick() > 20, "the replay");
      await page.keyboard.press("p");
      await waitFor(page, () => flumb.paused(), "the pause");
      const held = await page.evaluate(() => flumb.tick());
      await page.clock.runFor(800);
      assert.equal(await page.evaluate(() => flumb.tick()), held, "the clock stood still");
      await page.keyboard.press("p");
      assert.equal(await page.evaluate(() => flumb.done), "finished");
      const web = await page.evaluate(() => ({ pixels: Array.from(flumb.pixels()), palette: flumb.palette() }));
      assertSamePicture(web, native.picture("end.png"), "final picture");
    } finally {
      await context.close();
      native.remove();
    }
  });
});
