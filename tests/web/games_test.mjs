// "Your games": a game played on the page is kept in the browser and listed;
// a session that only visits the menu keeps nothing; a kept game can be saved,
// sent as a link and watched, and its keys replay natively to the page's record.
//
// FLUMB_BINARY  the native flumberdash
// FLUMB_SITE    the folder ./build-web made
// FLUMB_DATA    the folder holding the shipped flumb.spr and flumb.yah
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { copyShippedData, openPage, startGame, usePageHarness, waitFor } from "./page_support.mjs";

const harness = usePageHarness("flumb-games-");

// The native program on a key script or a link, from the shipped record.
function replayNatively(script, until) {
  copyShippedData(harness.dir);
  execFileSync(process.env.FLUMB_BINARY, ["--headless", "--replay", script, "--until", String(until), "--trace", "t.tsv"],
    { cwd: harness.dir, stdio: "pipe" });
  return { record: readFileSync(join(harness.dir, "flumb.yah"), "latin1"), trace: readFileSync(join(harness.dir, "t.tsv"), "latin1") };
}

test("a game played on the page is kept, listed, saved, sent and watched", async () => {
  const context = await harness.browser.newContext({ acceptDownloads: true });
  const page = await openPage(context);
  try {
    await startGame(page, harness.server.url);
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("Space");
    await page.clock.runFor(300);
    await page.keyboard.press("Escape");
    await waitFor(page, () => /level 1 \u00b7 holds the record/.test(document.getElementById("games-list").textContent),
      "the game in the list");
    // As --games gives it: the start in local time, the length, the mode and the level.
    assert.match(await page.locator("#games-list li .game-summary").textContent(),
      /^\d{4}-\d\d-\d\d \d\d:\d\d \u00b7 \d+:\d\d \u00b7 mode \d \u00b7 level 1 \u00b7 holds the record$/);
    const record = await page.evaluate(() => flumb.record());

    // Another visit that only sees the title and the menu keeps nothing more.
    await page.reload();
    await waitFor(page, () => flumb.state === "running", "the page again");
    await page.keyboard.press("Space");
    await page.clock.runFor(2500);  // past the 2 s at which the page keeps its session
    const games = await page.evaluate(() => flumb.games());
    assert.equal(games.length, 1);
    assert.match(games[0].name, /^game-\d{8}-\d{6}-\d\d\.keys$/);
    assert.equal(await page.locator("#games-list li").count(), 1);
    await page.click("#openers button:has-text('Your games')");

    const [download] = await Promise.all([page.waitForEvent("download"),
      page.click("#games-list li button:has-text('Save')")]);
    assert.equal(download.suggestedFilename(), games[0].name);
    const saved = readFileSync(await download.path(), "latin1");
    assert.equal(saved, games[0].text);
    assert.match(saved, /^flumberdash-keys 2\n[^]*# game started: mode 1, level 1\n[^]*# game ended: level 1, the record raised\n/);
    writeFileSync(join(harness.dir, "kept.keys"), saved);
    const until = Number(saved.trim().split("\n").filter((line) => /^\d/.test(line)).pop().split(" ")[0]) + 40;
    const native = replayNatively(join(harness.dir, "kept.keys"), until);
    assert.equal(native.record, record, "the kept game's record is the page's");

    await page.click("#games-list li button:has-text('Copy a link')");
    await waitFor(page, () => !document.getElementById("link-text").hidden, "the link");
    const link = await page.evaluate(() => document.getElementById("link-text").value);
    assert.equal(replayNatively(link, until).trace, native.trace, "the link plays the kept game");

    await page.click("#games-list li button:has-text('Watch')");
    await waitFor(page, () => flumb.state === "running" && /^Replaying game-/.test(document.getElementById("status").textContent),
      "the kept game watched");
  } finally {
    await context.close();
  }
});
