// The hall of fame on the page served by a real board: a game played, sent,
// shown in the hall (its name as text only), and watched to the picture and the
// record of the headless run of the keys the board kept; the day's game starts
// at the board's tick of the day and ranks on the day's board; and the page on
// a plain static host says in one line that it has no hall.
//
// FLUMB_BINARY  the native flumberdash
// FLUMB_BOARD   the board server, flumberdash-board
// FLUMB_SITE    the folder ./build-web made
// FLUMB_DATA    the folder holding the shipped flumb.spr and flumb.yah
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { readIndexedPng } from "./png.mjs";
import { copyShippedData, withBrowserPage, playFromTitle, usePageHarness, waitFor } from "./page_support.mjs";

const harness = usePageHarness("flumb-hall-");
// Markup in a name must show as the very characters sent.
const name = "<i>Ann</i> & co";
let board = null;

// A board on loopback, on a port of its own choosing, with no limit a minute
// (the test sends from one address), serving the site; stopped after.
before(async () => {
  const dir = mkdtempSync(join(tmpdir(), "flumb-board-"));
  const child = spawn(process.env.FLUMB_BOARD, ["--db", join(dir, "board.db"), "--listen", "127.0.0.1:0",
    "--site", process.env.FLUMB_SITE, "--limit", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let said = "";
    const timer = setTimeout(() => reject(new Error(`the board said no address: ${said}`)), 10000);
    child.stdout.on("data", (data) => {
      said += data;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)\//.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    child.on("exit", (status) => reject(new Error(`the board ended (${status}): ${said}`)));
  });
  board = { child, url, dir };
});
after(async () => {
  if (board === null) return;
  const ended = new Promise((resolve) => board.child.on("exit", resolve));
  board.child.kill("SIGTERM");
  await ended;
  rmSync(board.dir, { recursive: true, force: true });
});

const withPage = (body) => withBrowserPage(harness.browser, body);

// A short game on the field: a turn, a shot, Esc; kept once the page keeps it.
async function playShortGame(page) {
  await playFromTitle(page);
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("Space");
  await page.clock.runFor(300);
  await page.keyboard.press("Escape");
  await waitFor(page, () => /level 1/.test(document.getElementById("games-list").textContent), "the game kept");
}

// The newest kept game sent under the test's name: what the page says.
async function sendNewest(page) {
  await openPanel(page, "Your games");
  await page.click("#games-list li:first-child button:has-text('Send to the hall of fame')");
  await page.fill("#games-list li:first-child .hall-send input", name);
  await page.click("#games-list li:first-child .hall-send button");
  await waitFor(page, () => /^(Place|[A-Z])[^\u2026]*\.$/.test(document.querySelector(".hall-said").textContent),
    "the board's answer");
  return page.textContent("#games-list li:first-child .hall-said");
}

// A panel covers the page and its buttons: the one open closes first.
async function openPanel(page, title) {
  if (await page.locator(".panel.open").count() > 0) await page.click(".panel.open .panel-close");
  await page.click(`#openers button:has-text("${title}")`);
}
const hallNames = (page) => page.$$eval("#hall li .hall-name", (names) => names.map((n) => n.textContent));

describe("the hall of fame", () => {
  test("a game played on a board's page is sent, shown and watched as the headless run", async () => {
    await withPage(async (page) => {
      await page.clock.install();
      await page.goto(`${board.url}/index.html`);
      assert.equal(await page.evaluate(() => flumbHall.ready), true);
      await playShortGame(page);
      assert.match(await sendNewest(page), /^Place 1 in mode 1: level 1 in \d+:\d\d\.$/);

      await openPanel(page, "Hall of fame");
      await waitFor(page, () => document.querySelectorAll("#hall li").length === 1, "the entry in the hall");
      assert.deepEqual(await hallNames(page), [name]);
      assert.equal(await page.locator("#hall li i").count(), 0, "no markup from a name");
      assert.match(await page.textContent("#hall li"), /^<i>Ann<\/i> & co \u00b7 level 1 \u00b7 \d+:\d\d \u00b7 \d{4}-\d\d-\d\dWatch$/);
      // Not a game of the day: its start was the page's own.
      await page.selectOption("#hall select:nth-of-type(2)", "day");
      await waitFor(page, () => /No entries yet/.test(document.getElementById("hall").textContent), "the day's board");

      // The keys the board kept, replayed natively from the shipped record.
      const keys = await (await fetch(`${board.url}/api/games/1.keys`)).text();
      writeFileSync(join(harness.dir, "sent.keys"), keys);
      copyShippedData(harness.dir);
      execFileSync(process.env.FLUMB_BINARY, ["--headless", "--replay", "sent.keys", "--screenshot", "end.png"],
        { cwd: harness.dir, stdio: "pipe" });
      const png = readIndexedPng(join(harness.dir, "end.png"));
      const record = readFileSync(join(harness.dir, "flumb.yah"), "latin1");

      await page.selectOption("#hall select:nth-of-type(2)", "all");
      await waitFor(page, () => document.querySelectorAll("#hall li").length === 1, "the hall again");
      await page.click("#hall li button:has-text('Watch')");
      await waitFor(page, () => flumb.state === "running" && /api\/games\/1\.keys/.test(document.getElementById("status").textContent),
        "the entry watched");
      assert.ok(!(await page.locator("#replay-controls").isHidden()), "watched as a link is, with its controls");
      // As fast as it goes, with the replay's own control.
      for (let i = 0; i < 4; ++i) await page.click("#replay-controls [data-control='faster']");
      for (let i = 0; i < 120 && (await page.evaluate(() => flumb.state)) === "running"; ++i) await page.clock.runFor(1000);
      assert.equal(await page.evaluate(() => flumb.done), "finished");
      assert.deepEqual(await page.evaluate(() => Array.from(flumb.pixels())), Array.from(png.index), "the final picture");
      assert.equal(await page.evaluate(() => flumb.record()), record, "the record, byte for byte");
    });
  });

  test("today's game starts at the board's tick of the day and ranks on the day's board", async () => {
    const day = await (await fetch(`${board.url}/api/day`)).json();
    await withPage(async (page) => {
      await page.clock.install();
      await page.goto(`${board.url}/index.html`);
      await page.evaluate(() => flumbHall.ready);
      await openPanel(page, "Hall of fame");
      await page.click("#hall button:has-text(\"Today's game\")");
      await page.waitForURL(/\?start=/);
      await waitFor(page, () => flumb.state === "running", "the day's game");
      assert.equal(await page.evaluate(() => location.search), `?start=${day.start}`);
      assert.match(await page.evaluate(() => flumb.recording()), new RegExp(`^flumberdash-keys 2\nstart ${day.start}\n`));
      await playShortGame(page);
      assert.match(await page.textContent("#games-list li:first-child"), /level 1/);
      assert.match(await sendNewest(page), /^Place \d in mode 1: level 1 in \d+:\d\d\.$/);
      await openPanel(page, "Hall of fame");
      await page.selectOption("#hall select:nth-of-type(2)", "day");
      await waitFor(page, () => document.querySelectorAll("#hall li").length === 1, "the day's entry");
      assert.deepEqual(await hallNames(page), [name]);
    });
  });

  test("a page on a plain static host says in one line that it has no hall", async () => {
    await withPage(async (page) => {
      await page.goto(`${harness.server.url}/index.html`);
      assert.equal(await page.evaluate(() => flumbHall.ready), false);
      assert.equal(await page.textContent("#hall-state"), "This site has no hall of fame.");
      await openPanel(page, "Hall of fame");
      assert.ok(await page.locator("#hall-state").isVisible());
      assert.equal(await page.locator("#hall select, #hall ol, #hall li").count(), 0);
      assert.equal(await page.locator("#hall select, #hall ol, #games-list button:has-text('Send')").count(), 0);
    });
  });
});
