// The page kept for visits without the network, and installable: a service
// worker caches the site under the build's id, a web app manifest names it.
//
// FLUMB_SITE  the folder ./build-web made
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium, launchChromiumWithProfile } from "./browser.mjs";
import { serveFolders } from "./server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const web = join(here, "..", "..", "web");
let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const buildId = (site) => readFileSync(join(site, "sw.js"), "utf8").match(/"flumberdash-([0-9a-f]+)"/)[1];

async function waitFor(page, predicate, what, timeout = 15000) {
  await page.waitForFunction(predicate, null, { timeout, polling: 50 }).catch(() => {
    throw new Error(`timed out waiting for ${what}`);
  });
}

// A visit that leaves the worker in charge of the page.
async function firstVisit(context, url) {
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  await page.goto(`${url}/index.html`);
  await waitFor(page, () => navigator.serviceWorker.controller !== null, "the service worker");
  return page;
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

describe("the page without the network", () => {
  test("a second visit plays offline, and the browser can install the page", async () => {
    const site = process.env.FLUMB_SITE;
    const server = await serveFolders([site]);
    const profile = mkdtempSync(join(tmpdir(), "flumb-profile-"));
    const context = await launchChromiumWithProfile(profile);
    try {
      const page = await firstVisit(context, server.url);
      assert.deepEqual(await cacheNames(page), [`flumberdash-${buildId(site)}`]);

      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, [], "nothing stands in the way of installing");
      const manifest = await cdp.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, []);
      const fields = JSON.parse(manifest.data);
      assert.equal(fields.display, "standalone");
      assert.deepEqual(fields.icons.map((icon) => icon.sizes), ["192x192", "512x512", "512x512"]);

      server.close();
      await context.setOffline(true);
      await page.reload();
      await waitFor(page, () => flumb.timing.firstTitleFrame !== null, "the title, offline");
      await page.keyboard.press("Space");
      await waitFor(page, () => flumb.pixels().filter((c) => c === 55).length > 500, "the menu");
      await page.waitForTimeout(300); // the menu drops keys in its first tenth of a second
      await page.keyboard.press("Enter");
      await waitFor(page, () => flumb.pixels().filter((c) => c === 2).length > 30000, "a game, offline");
    } finally {
      await context.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  test("a new build replaces the old cache once the player takes it", async () => {
    const site = mkdtempSync(join(tmpdir(), "flumb-site-"));
    cpSync(process.env.FLUMB_SITE, site, { recursive: true });
    const server = await serveFolders([site]);
    const context = await browser.newContext();
    try {
      const page = await firstVisit(context, server.url);
      const old = buildId(site);
      assert.deepEqual(await cacheNames(page), [`flumberdash-${old}`]);

      // A new build: one file changed, the worker made again.
      appendFileSync(join(site, "flumb.css"), "\n/* the new build */\n");
      execFileSync("cmake", [`-DSITE=${site}`, `-DTEMPLATE=${join(web, "sw.js.in")}`, "-P", join(web, "make_service_worker.cmake")]);
      const fresh = buildId(site);
      assert.notEqual(fresh, old, "a new build id");

      await page.reload();
      await waitFor(page, () => flumb.state === "running", "the old build, still served");
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForSelector("#update", { state: "visible" });
      assert.deepEqual((await cacheNames(page)).sort(), [`flumberdash-${old}`, `flumberdash-${fresh}`].sort());
      await Promise.all([page.waitForEvent("load"), page.click("#update")]);
      await waitFor(page, () => flumb.state === "running", "the new build");
      assert.deepEqual(await cacheNames(page), [`flumberdash-${fresh}`], "the old cache is gone");
      const style = await page.evaluate(() => fetch("flumb.css").then((r) => r.text()));
      assert.match(style, /the new build/);
    } finally {
      await context.close();
      server.close();
      rmSync(site, { recursive: true, force: true });
    }
  });
});
