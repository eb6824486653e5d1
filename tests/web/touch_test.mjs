// The touch buttons: a session tapped on a phone in portrait and in landscape
// plays exactly as the same session typed: the same keys, pictures and trace. The browser's clock is a fake one
// that the test moves, so both sessions see their keys at the same instants.
//
// FLUMB_SITE  the folder ./build-web made
import assert from "node:assert/strict";
import { dirname } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./browser.mjs";
import { openPage } from "./page_support.mjs";
import { serveFolders } from "./server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
let browser;
let server;

before(async () => {
  server = await serveFolders([process.env.FLUMB_SITE, here]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The PC timer as the page counts it: tick n of the run starts at at(n) - 10 ms.
const ticksPer65536s = 1193182;
const msPer65536s = 65536000;
const ticksIn = (ms) => Math.floor((ms * ticksPer65536s) / msPer65536s);
const firstMsOf = (tick) => Math.floor((tick * msPer65536s + ticksPer65536s - 1) / ticksPer65536s);
const day = Date.UTC(2026, 2, 14);
const startTick = ticksIn(10 * 3600 * 1000) + 1;
// Ten milliseconds into a tick: no key lands on a tick's edge, held repeats
// (400 ms, then every 55 ms) included.
const at = (tick) => day + firstMsOf(startTick + tick) + 10;

// Title cut short, the menu's pointer down and up, a game with turns, shots, a
// held turn and the power key, Esc to the menu and Esc to the farewell.
const session = [
  { tick: 20, key: "Enter" },
  { tick: 40, key: "ArrowDown" },
  { tick: 44, key: "ArrowUp" },
  { tick: 50, key: "Enter" },
  { tick: 70, key: "ArrowRight" },
  { tick: 75, key: " " },
  { tick: 90, key: "ArrowLeft", until: 112 },
  { tick: 120, key: "/" },
  { tick: 125, key: "ArrowRight", until: 128 },
  { tick: 140, key: " " },
  { tick: 150, key: "Escape" },
  { tick: 190, key: "Escape" },
];
const lookAt = [30, 60, 100, 130, 170];

async function playSession(viewport, hands) {
  const touch = hands === "touch";
  const context = await browser.newContext({ timezoneId: "UTC", viewport, hasTouch: touch, isMobile: touch });
  const page = await openPage(context);
  // Installed well before the moment it stands at: a busy machine may take a
  // while between the two calls, and the clock never goes back.
  await page.clock.install({ time: at(0) - 1000 });
  await page.clock.pauseAt(at(0));
  let now = at(0);
  await page.goto(`${server.url}/index.html?trace=1`);
  await page.waitForFunction(() => flumb.state === "running", null, { polling: 50 });
  // What reaches the picture's key handler, at what time.
  await page.evaluate(() => {
    window.keyLog = [];
    for (const type of ["keydown", "keyup"]) {
      document.getElementById("screen").addEventListener(type, (e) => {
        keyLog.push(`${Date.now()} ${type} ${e.key}${e.repeat ? " repeat" : ""}`);
      });
    }
  });

  const cdp = touch ? await context.newCDPSession(page) : null;
  const centreOf = async (key) => {
    const box = await page.locator(`.pad button[data-key="${key}"]`).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const touchAt = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });

  const pictures = [];
  // Every press, release, repeat and look, at its time.
  const events = lookAt.map((tick) => ({ time: at(tick), kind: "look" }));
  for (const { tick, key, until } of session) {
    events.push({ time: at(tick), key, kind: until ? "down" : "tap" });
    if (!until) continue;
    events.push({ time: at(until), key, kind: "up" });
    // A held key: the browser repeats a typed one at the pace the buttons use.
    if (!touch) for (let t = at(tick) + 400; t < at(until); t += 55) events.push({ time: t, key, kind: "repeat" });
  }
  events.sort((a, b) => a.time - b.time);
  for (const { time, key, kind } of events) {
    await page.clock.runFor(time - now);
    now = time;
    if (kind === "look") {
      pictures.push(await page.evaluate(() => Array.from(flumb.pixels())));
    } else if (touch) {
      if (kind !== "up") await touchAt("touchStart", [{ ...(await centreOf(key)), id: 1 }]);
      if (kind !== "down") await touchAt("touchEnd", []);
    } else if (kind === "up") {
      await page.keyboard.up(key);
    } else if (kind === "tap") {
      await page.keyboard.press(key === " " ? "Space" : key);
    } else {
      await page.keyboard.down(key);
    }
  }
  await page.clock.runFor(at(session.at(-1).tick + 20) - now);
  const result = await page.evaluate(() => ({ state: flumb.state, record: flumb.record(), trace: flumb.trace(), keyLog }));
  const layout = await page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    return {
      stage: box(document.getElementById("stage")),
      buttons: [...document.querySelectorAll(".pad button")].map(box),
      window: { width: innerWidth, height: innerHeight },
    };
  });
  await context.close();
  return { ...result, pictures, layout };
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

describe("touch buttons", () => {
  let typed;
  before(async () => {
    typed = await playSession({ width: 1024, height: 768 }, "keys");
  });

  test("the typed session plays through the menu into a game and out", () => {
    assert.equal(typed.state, "finished", "Esc in the menu ends the run");
    assert.ok(typed.trace.split("\n").length > 50, "a trace of the game");
    assert.ok(typed.pictures[2].filter((c) => c === 2).length > 30000, "a game on the field");
    assert.ok(typed.keyLog.filter((line) => line.endsWith("ArrowLeft repeat")).length >= 10, "the held turn repeats");
    assert.ok(typed.layout.buttons.every((b) => b.width === 0), "no buttons without a touch screen");
  });

  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    test(`tapped at ${viewport.width}x${viewport.height}, the session plays as typed`, async () => {
      const tapped = await playSession(viewport, "touch");
      assert.deepEqual(tapped.keyLog, typed.keyLog, "the same keystrokes at the same instants");
      tapped.pictures.forEach((picture, i) => {
        assert.ok(picture.every((c, at) => c === typed.pictures[i][at]), `the picture at tick ${lookAt[i]}`);
      });
      assert.equal(tapped.state, typed.state);
      assert.equal(tapped.trace, typed.trace, "the play trace");
      assert.equal(tapped.record, typed.record, "the record file");

      // Thumb-sized, beside the picture, and the picture as large as the screen allows.
      const { stage, buttons, window } = tapped.layout;
      for (const b of buttons) {
        assert.ok(b.width >= 48 && b.height >= 48, `a button of ${b.width}x${b.height}`);
        assert.ok(!overlaps(b, stage), "a button over the picture");
        assert.ok(b.left >= 0 && b.top >= 0 && b.right <= window.width && b.bottom <= window.height, `a button off the screen: ${JSON.stringify(b)}`);
      }
      assert.ok(Math.abs(stage.width / stage.height - 4 / 3) < 0.01, `a picture of ${stage.width}x${stage.height}`);
      const portrait = window.height > window.width;
      if (portrait) assert.equal(stage.width, window.width, "the picture takes the whole width");
      else assert.ok(stage.height >= 0.95 * window.height, `a picture ${stage.height} high in ${window.height}`);
    });
  }
});
