// The page's kept games, held to what the player played: two tabs of one second
// keep two games, a page left mid-game keeps all it played (reloaded, a link
// pasted over it, closed, killed), a full store is said under the picture, and a stored
// entry that is no game is passed over.
//
// FLUMB_BINARY  the native flumberdash
// FLUMB_SITE    the folder ./build-web made
// FLUMB_DATA    the folder holding the shipped flumb.spr and flumb.yah
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { deflateRawSync } from "node:zlib";

import { openPage, usePageHarness } from "./page_support.mjs";

const harness = usePageHarness("flumb-kept-");
const noon = Date.UTC(2026, 5, 1, 12, 0, 0);
const ticksOf = (text) => text.split("\n").filter((line) => /^\d+ /.test(line)).length;

// A context whose clock stands still but for what a test runs it on, so that
// the page keeps its games only where the page means to, never on a timer
// that happened to fall due.
async function stillContext() {
  const context = await harness.browser.newContext();
  await context.clock.install({ time: noon });
  await context.clock.pauseAt(noon + 100);
  return context;
}

// Runs the clock a tick at a time until the predicate holds in the page.
async function runUntil(page, predicate, what, argument = null) {
  for (let i = 0; i < 400; ++i) {
    if (await page.evaluate(predicate, argument)) return;
    await page.clock.runFor(55);
  }
  throw new Error(`22 s of the page's clock without ${what}`);
}

// The title cut short, the menu's first line chosen: a game on the field.
async function startGame(page) {
  await page.goto(`${harness.server.url}/index.html`);
  await runUntil(page, () => flumb.timing.firstTitleFrame !== null, "the title");
  await page.keyboard.press("Space");
  await runUntil(page, () => flumb.pixels().filter((c) => c === 55).length > 500, "the menu");
  await page.clock.runFor(300);  // the menu drops keys in its first tenth of a second
  await page.keyboard.press("Enter");
  await runUntil(page, () => flumb.pixels().filter((c) => c === 2).length > 30000, "the play field");
}

// The kept games as a fresh page of the context lists them.
async function gamesSeenAgain(context) {
  const page = await openPage(context);
  await page.goto(`${harness.server.url}/index.html`);
  return page.evaluate(() => flumb.games());
}

describe("the page's kept games", () => {
  test("two tabs whose sessions start in the same second keep two games", async () => {
    const context = await stillContext();
    try {
      const first = await openPage(context);
      const second = await openPage(context);
      await Promise.all([first.goto(`${harness.server.url}/index.html`), second.goto(`${harness.server.url}/index.html`)]);
      await startGame(first);
      await startGame(second);
      await first.keyboard.press("Escape");
      await second.keyboard.press("ArrowLeft");
      await first.clock.runFor(4000);
      const games = await first.evaluate(() => flumb.games());
      assert.equal(games.length, 2, games.map((game) => game.name).join(", "));
      assert.equal(games[0].name.slice(0, 21), games[1].name.slice(0, 21), "the same second");
      assert.notEqual(games[0].text, games[1].text);
      const listed = await second.locator("#games-list li").count();
      assert.equal(listed, 2);
    } finally {
      await context.close();
    }
  });

  // Each way of leaving, right after a game started. Gone as a page goes, the
  // program ends as a closed window does: the game ends over the record of
  // level 0. Killed (the browser's tab crashed, or the system took its memory),
  // nothing ends: the game is kept as far as its last note.
  const link = `#keys=${deflateRawSync(Buffer.from("flumberdash-link 1\nstart 0\n5 Space\n", "latin1")).toString("base64url")}`;
  const ways = {
    "reloaded": { leave: (page) => page.reload(), ends: true },
    "with a link pasted over it": { leave: (page) => page.evaluate((hash) => { location.hash = hash; }, link), ends: true },
    "closed": { leave: (page) => page.close(), ends: true },
    "killed": { leave: kill, ends: false },
  };
  async function kill(page) {
    await page.evaluate(() => flumb.kept());
    const cdp = await page.context().newCDPSession(page);
    const crashed = page.waitForEvent("crash");
    cdp.send("Page.crash").catch(() => {});
    await crashed;
  }
  for (const [way, { leave, ends }] of Object.entries(ways)) {
    test(`a page ${way} mid-game keeps what was played`, async () => {
      const context = await stillContext();
      try {
        const page = await openPage(context);
        await startGame(page);
        await page.keyboard.press("ArrowLeft");
        await page.clock.runFor(110);
        const keys = ticksOf(await page.evaluate(() => flumb.recording()));
        await leave(page);
        const seen = await openPage(context);
        await seen.goto(`${harness.server.url}/index.html`);
        const games = await seen.evaluate(() => flumb.games());
        assert.equal(games.length, 1);
        assert.match(games[0].text, /\n# game started: mode 1, level 1\n/);
        if (!ends) return;
        assert.ok(ticksOf(games[0].text) >= keys, `${ticksOf(games[0].text)} of ${keys} keys kept`);
        assert.match(await seen.evaluate(() => flumb.record()), /^ 1 /);
        assert.match(games[0].text, /\n# game ended: level 1, the record raised\n/);
      } finally {
        await context.close();
      }
    });
  }

  test("a store that is full says so under the picture", async () => {
    const context = await stillContext();
    try {
      const page = await openPage(context);
      await page.goto(`${harness.server.url}/index.html`);
      await runUntil(page, () => !document.getElementById("games").hidden, "the list");
      const cdp = await context.newCDPSession(page);
      await cdp.send("Storage.overrideQuotaForOrigin", { origin: harness.server.url, quotaSize: 1 });
      await startGame(page);
      await runUntil(page, () => /storage is full/.test(document.getElementById("status").textContent), "the line");
      assert.equal(await page.textContent("#status"),
        "The browser's storage is full: this game is not kept in \u201cYour games\u201d.");
    } finally {
      await context.close();
    }
  });

  test("a stored entry that is no game is passed over", async () => {
    const context = await stillContext();
    try {
      const page = await openPage(context);
      await page.goto(`${harness.server.url}/index.html`);
      await runUntil(page, () => !document.getElementById("games").hidden, "the list");
      await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("flumberdash", 1);
        open.onsuccess = () => {
          const transaction = open.result.transaction("games", "readwrite");
          const store = transaction.objectStore("games");
          store.put({ name: 7, text: "flumberdash-keys 2\n" });
          store.put({ name: "game-20260101-120000-00.keys", text: 12 });
          store.put({ name: "game-20260101-120001-00.keys" });
          store.put({ name: "game-20260101-120002-00.keys",
            text: "flumberdash-keys 2\nstart 0\n5 Enter\n# game started: mode 2, level 1\n" });
          transaction.oncomplete = resolve;
          transaction.onabort = () => reject(transaction.error);
        };
        open.onerror = () => reject(open.error);
      }));
      await page.reload();
      await runUntil(page, () => !document.getElementById("games").hidden, "the list again");
      assert.equal(await page.locator("#games-list li").count(), 1);
      assert.match(await page.locator("#games-list li .game-summary").textContent(), /mode 2/);
      assert.deepEqual((await page.evaluate(() => flumb.games())).map((game) => game.name),
        ["game-20260101-120002-00.keys"]);
      await startGame(page);
      await page.clock.runFor(2500);
      assert.equal(await page.locator("#games-list li").count(), 2, "a new game beside it");
    } finally {
      await context.close();
    }
  });
});
