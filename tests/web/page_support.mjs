// What the page tests share: a browser and a server, a page that reports its errors, a wait for a state
// of the page, a game started on it, and a folder the native program plays in.
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./browser.mjs";
import { serveFolders } from "./server.mjs";

// For a scenario file's tests: a browser, a server of the site (FLUMB_SITE) and
// of this folder, and a scratch folder named from prefix, there from `before`
// to `after`.
export function usePageHarness(prefix) {
  const harness = { browser: null, server: null, dir: null };
  before(async () => {
    harness.server = await serveFolders([process.env.FLUMB_SITE, dirname(fileURLToPath(import.meta.url))]);
    harness.browser = await launchChromium();
    harness.dir = mkdtempSync(join(tmpdir(), prefix));
  });
  after(async () => {
    await harness.browser?.close();
    harness.server?.close();
    if (harness.dir) rmSync(harness.dir, { recursive: true, force: true });
  });
  return harness;
}

// A page in the context's browser profile, its errors reported.
export async function openPage(context) {
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  return page;
}

// Runs body on a page of a fresh context of the browser, closed after.
export async function withBrowserPage(browser, body) {
  const context = await browser.newContext();
  const page = await openPage(context);
  try {
    return await body(page);
  } finally {
    await context.close();
  }
}

// Until the predicate holds in the page; a failure names what was awaited.
export async function waitFor(page, predicate, what, timeout = 15000, argument = null) {
  await page.waitForFunction(predicate, argument, { timeout, polling: 50 }).catch(() => {
    throw new Error(`timed out waiting for ${what}`);
  });
}

// Title skipped with a key, the menu's first line chosen: a game is on the field.
// On the page's own clock (installed before the page loads), which time moves
// as ever and a test moves on at once. `how` names the run in a timeout.
export async function playFromTitle(page, how = "") {
  await waitFor(page, () => flumb.timing.firstTitleFrame !== null, `the title${how}`);
  await page.keyboard.press("Space");
  // The menu: its framed box in colour 55.
  await waitFor(page, () => flumb.pixels().filter((c) => c === 55).length > 500, `the menu${how}`);
  await page.clock.runFor(300);  // the menu drops keys in its first tenth of a second
  await page.keyboard.press("Enter");
  await waitFor(page, () => flumb.pixels().filter((c) => c === 2).length > 30000,
                `the play field${how}`);
}

export async function startGame(page, url) {
  await page.clock.install();
  await page.goto(`${url}/index.html`);
  await playFromTitle(page);
}

// The shipped sprite sheet and record (FLUMB_DATA), copied into dir.
export function copyShippedData(dir) {
  for (const name of ["flumb.spr", "flumb.yah"]) {
    const from = join(process.env.FLUMB_DATA, name);
    if (existsSync(from)) copyFileSync(from, join(dir, name));
  }
}
