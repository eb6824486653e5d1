// The page kept for visits without the network, and installable: a service
// worker caches the site under the build's id, a web app manifest names it.
//
// FLUMB_SITE  the folder ./build-web made
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { launchChromium, launchChromiumWithProfile } from "./browser.mjs";
import { openPage, playFromTitle, waitFor } from "./page_support.mjs";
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


// A visit that leaves the worker in charge of the page.
async function firstVisit(context, url) {
  const page = await openPage(context);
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
      await page.clock.install();
      await page.reload();
      await playFromTitle(page, ", offline");
    } finally {
      await context.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  // The server gives its files as a real one does, a day fresh: the browser's
  // HTTP cache still holds the old build's when the new worker fills its cache.
  const newBuild = (site, name = "one") => {
    appendFileSync(join(site, "flumb.css"), `\n/* the new build ${name} */\n`);
    appendFileSync(join(site, "flumberdash.js"), `\n// the new build ${name}\n`);
    execFileSync("cmake", [`-DSITE=${site}`, `-DTEMPLATE=${join(web, "sw.js.in")}`, "-P", join(web, "make_service_worker.cmake")]);
    return buildId(site);
  };
  // The new worker's end: "installed", or "redundant" when it was refused.
  const updateWorker = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (worker === null) return registration.waiting === null ? "none" : "installed";
    return new Promise((resolve) => {
      const settled = () => ["installed", "redundant"].includes(worker.state) && resolve(worker.state);
      worker.addEventListener("statechange", settled);
      settled();
    });
  });
  const cached = (page, cache, name) => page.evaluate(([c, n]) => caches.open(c).then((o) => o.match(n))
    .then((r) => (r ? r.text() : null)), [cache, name]);

  test("a new build replaces the old cache once the player takes it, its files all the new build's", async () => {
    const site = mkdtempSync(join(tmpdir(), "flumb-site-"));
    cpSync(process.env.FLUMB_SITE, site, { recursive: true });
    const server = await serveFolders([site], 0, { cacheable: true });
    const context = await browser.newContext();
    try {
      const page = await firstVisit(context, server.url);
      const old = buildId(site);
      assert.deepEqual(await cacheNames(page), [`flumberdash-${old}`]);

      const fresh = newBuild(site);
      assert.notEqual(fresh, old, "a new build id");

      await page.reload();
      await waitFor(page, () => flumb.state === "running", "the old build, still served");
      assert.equal(await updateWorker(page), "installed");
      await page.waitForSelector("#update", { state: "visible" });
      assert.deepEqual((await cacheNames(page)).sort(), [`flumberdash-${old}`, `flumberdash-${fresh}`].sort());
      for (const name of ["flumb.css", "flumberdash.js"])
        assert.match(await cached(page, `flumberdash-${fresh}`, name), /the new build one/, `the new cache's ${name}`);
      await Promise.all([page.waitForEvent("load"), page.click("#update")]);
      await waitFor(page, () => flumb.state === "running", "the new build");
      assert.deepEqual(await cacheNames(page), [`flumberdash-${fresh}`], "the old cache is gone");
      const style = await page.evaluate(() => fetch("flumb.css").then((r) => r.text()));
      assert.match(style, /the new build one/);
    } finally {
      await context.close();
      server.close();
      rmSync(site, { recursive: true, force: true });
    }
  });

  test("a server halfway through an update, its script of another build, leaves the old build in charge", async () => {
    const site = mkdtempSync(join(tmpdir(), "flumb-site-"));
    cpSync(process.env.FLUMB_SITE, site, { recursive: true });
    const server = await serveFolders([site]);
    const context = await browser.newContext();
    try {
      const page = await firstVisit(context, server.url);
      const old = buildId(site);
      const script = readFileSync(join(site, "flumberdash.js"));
      const fresh = newBuild(site);
      appendFileSync(join(site, "flumberdash.js"), "\n// a build after it\n");
      assert.equal(await updateWorker(page), "redundant", "the new worker is refused");
      assert.deepEqual(await cacheNames(page), [`flumberdash-${old}`], "and no cache of it is left");

      // Once the server has the build whole, the new worker comes in.
      writeFileSync(join(site, "flumberdash.js"), script);
      appendFileSync(join(site, "flumberdash.js"), "\n// the new build one\n");
      assert.equal(await updateWorker(page), "installed");
      assert.deepEqual((await cacheNames(page)).sort(), [`flumberdash-${old}`, `flumberdash-${fresh}`].sort());
    } finally {
      await context.close();
      server.close();
      rmSync(site, { recursive: true, force: true });
    }
  });

  test("key scripts are kept without the query, the last eight under 1 MiB; nothing else is kept", async () => {
    const site = process.env.FLUMB_SITE;
    const scripts = mkdtempSync(join(tmpdir(), "flumb-scripts-"));
    const script = readFileSync(join(here, "game_until.keys"), "utf8");
    const names = Array.from({ length: 10 }, (_, i) => `s${i}.keys`);
    for (const name of names) writeFileSync(join(scripts, name), `${script}# ${name}\n`);
    writeFileSync(join(scripts, "large.keys"), `${script}${"#\n".repeat(1 << 19)}`);
    writeFileSync(join(scripts, "other.txt"), "not a key script\n");
    const server = await serveFolders([site, scripts]);
    const context = await browser.newContext();
    try {
      const page = await firstVisit(context, server.url);
      const cache = (await cacheNames(page))[0];
      const fetched = await page.evaluate(async (all) => {
        const sizes = [];
        for (const name of [...all, "large.keys", "other.txt"])
          for (const query of ["?replay=1", "?replay=2"]) sizes.push((await (await fetch(name + query)).text()).length);
        return sizes;
      }, names);
      assert.ok(fetched.every((size) => size > 0), "every fetch is answered whole");
      const others = () => page.evaluate(async ([c, own]) => (await (await caches.open(c)).keys())
        .map((r) => new URL(r.url)).filter((u) => !own.includes(u.pathname.slice(1)))
        .map((u) => u.pathname.slice(1) + u.search), [cache, readdirSync(site)]);
      const expected = names.slice(2);
      await waitFor(page, (c) => caches.open(c).then((o) => o.match("s9.keys")).then((r) => r !== undefined), "the last key script kept", 15000, cache);
      assert.deepEqual(await others(), expected, "the last eight key scripts, each once, without its query");

      server.close();
      await context.setOffline(true);
      const offline = await page.evaluate(() => fetch("s9.keys?replay=3").then((r) => r.text()));
      assert.match(offline, /# s9.keys/);
    } finally {
      await context.close();
      server.close();
      rmSync(scripts, { recursive: true, force: true });
    }
  });
});
