// The page's layout and its controls: on a phone either way up and in desktop
// windows the whole picture shows and every control can be reached; panels open
// over the page, a new one joining by its markup alone; every sign on a control
// is one an installed font draws; and what a control did, or why it could not,
// is said on screen.
//
// FLUMB_SITE  the folder ./build-web made
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { openPage, startGame, usePageHarness, waitFor } from "./page_support.mjs";

const harness = usePageHarness("flumb-layout-");

const screens = [
  { name: "a phone upright", viewport: { width: 390, height: 844 }, touch: true },
  { name: "a phone on its side", viewport: { width: 844, height: 390 }, touch: true },
  { name: "a desktop window", viewport: { width: 1280, height: 800 }, touch: false },
  { name: "a small desktop window", viewport: { width: 1024, height: 600 }, touch: false },
];
const watched = "?replay=game_until.keys&pace=real";

// One more panel of the kind of "Your games", long enough to scroll, put in the
// page's markup as a panel's author would; its script would unhide it.
const longPanel = `<section id="long-panel" class="panel" hidden aria-labelledby="long-panel-title">
  <h2 id="long-panel-title">A long panel</h2>
  <ol>${Array.from({ length: 40 }, (_, i) => `<li>Player ${i + 1}, level ${40 - i} <button type="button">Watch</button></li>`).join("")}</ol>
</section>`;

// No service worker: it would fetch the page again for its copy, past the
// panel put in, as the test ends.
async function newContext({ viewport, touch }, options = {}) {
  const context = await harness.browser.newContext({ viewport, hasTouch: touch, isMobile: touch,
    serviceWorkers: "block", ...options });
  await context.route((url) => url.pathname.endsWith("/index.html"), async (route) => {
    const response = await route.fetch();
    const body = (await response.text()).replace("<noscript>", `${longPanel}\n  <noscript>`);
    await route.fulfill({ response, body });
  });
  return context;
}

const showLongPanel = (page) => page.evaluate(() => { document.getElementById("long-panel").hidden = false; });
const openerOf = (page, name) => page.locator("#openers button", { hasText: name });

// What is out of the player's reach on the page as it stands: the picture not
// wholly on the screen, the heading above it, a control that cannot be scrolled
// into view or is covered there, a touch control over the picture; then the same
// for each panel, opened from its button.
function faultsOfLayout(page, touch) {
  return page.evaluate(async (touch) => {
    const faults = [];
    const at = (b) => `(${Math.round(b.left)}, ${Math.round(b.top)}, ${Math.round(b.right)}, ${Math.round(b.bottom)})`;
    const onScreen = (b) => b.left >= 0 && b.top >= 0 && b.right <= innerWidth + 0.5 && b.bottom <= innerHeight + 0.5;
    const name = (e) => `${e.tagName.toLowerCase()} "${(e.textContent.trim() || e.getAttribute("aria-label") || e.id).slice(0, 24)}"`;
    const shown = (e) => e.getClientRects().length > 0;
    const controlsIn = (root) => [...root.querySelectorAll("button, label.pick, input:not([type=file])")].filter(shown);
    function lookAtControls(controls, where) {
      for (const control of controls) {
        control.scrollIntoView({ block: "nearest", inline: "nearest" });
        const box = control.getBoundingClientRect();
        const hit = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        if (!onScreen(box)) faults.push(`${name(control)}${where} off the screen at ${at(box)}`);
        else if (!hit || !control.contains(hit)) faults.push(`${name(control)}${where} under ${hit ? name(hit) : "nothing"}`);
      }
    }

    scrollTo(0, 0);
    const stage = document.getElementById("stage").getBoundingClientRect();
    if (!onScreen(stage)) faults.push(`the picture at ${at(stage)}`);
    const heading = document.querySelector("h1").getBoundingClientRect();
    if (heading.top < 0) faults.push(`the heading at ${at(heading)}`);
    if (document.documentElement.scrollWidth > innerWidth) faults.push("the page scrolls sideways");
    const controls = controlsIn(document).filter((e) => !e.closest(".panel, .help, .notice"));
    if (touch) {
      for (const control of controls) {
        const b = control.getBoundingClientRect();
        if (b.left < stage.right && stage.left < b.right && b.top < stage.bottom && stage.top < b.bottom) {
          faults.push(`${name(control)} over the picture at ${at(b)}`);
        }
      }
    }
    lookAtControls(controls, "");

    for (const opener of [...document.querySelectorAll("#openers button")].filter(shown)) {
      opener.click();
      const panel = document.getElementById(opener.getAttribute("aria-controls"));
      const where = ` in "${opener.textContent}"`;
      const head = panel.querySelector(".panel-head").getBoundingClientRect();
      if (!shown(panel)) faults.push(`"${opener.textContent}" does not open`);
      else if (!onScreen(head)) faults.push(`the heading${where} at ${at(head)}`);
      lookAtControls(controlsIn(panel), where);
      // The heading and Close stay in view however far the panel scrolls.
      panel.scrollTop = panel.scrollHeight;
      const close = panel.querySelector(".panel-close").getBoundingClientRect();
      if (!onScreen(close)) faults.push(`Close${where}, scrolled to the end, at ${at(close)}`);
      panel.querySelector(".panel-close").click();
    }
    scrollTo(0, 0);
    return faults;
  }, touch);
}

describe("the page's layout", () => {
  for (const screen of screens) {
    for (const [what, address] of [["playing", ""], ["watching a replay", watched]]) {
      const { width, height } = screen.viewport;
      test(`${what} on ${screen.name} (${width}x${height}): the whole picture, and every control in reach`, async () => {
        const context = await newContext(screen);
        try {
          const page = await openPage(context);
          await page.goto(`${harness.server.url}/index.html${address}`);
          await waitFor(page, () => flumb.timing.firstTitleFrame !== null, "the title");
          await waitFor(page, () => !document.getElementById("games").hidden, "the kept games");
          await showLongPanel(page);
          assert.deepEqual(await openerOf(page, "A long panel").count(), 1, "the new panel's button");
          if (address !== "") assert.ok(await page.isVisible("#replay-controls"), "the replay's controls");
          assert.deepEqual(await faultsOfLayout(page, screen.touch), []);
        } finally {
          await context.close();
        }
      });
    }
  }
});

const keyLines = (page) => page.evaluate(() => flumb.recording().split("\n").filter((line) => /^[0-9]+ /.test(line)).length);

describe("panels", () => {
  test("a panel's button shows once the panel is there; open, it holds the keys and the game; Esc plays on", async () => {
    const context = await newContext(screens[1]);
    try {
      const page = await openPage(context);
      await startGame(page, harness.server.url);
      assert.ok(!(await openerOf(page, "A long panel").isVisible()), "no button for a hidden panel");
      await showLongPanel(page);
      assert.ok(await openerOf(page, "A long panel").isVisible(), "its button once it is unhidden");

      const keys = await keyLines(page);
      await openerOf(page, "Your games").click();
      await waitFor(page, () => flumb.paused(), "the game paused under the panel");
      assert.ok(await page.isVisible("#games"));
      assert.equal(await openerOf(page, "Your games").getAttribute("aria-expanded"), "true");
      assert.ok(await page.evaluate(() => document.getElementById("games").contains(document.activeElement)), "the panel has the keys");
      await page.keyboard.press("ArrowLeft");
      await page.keyboard.press("x");
      await page.clock.runFor(300);
      assert.ok(await page.evaluate(() => flumb.paused()), "still paused");
      await page.keyboard.press("Escape");
      await waitFor(page, () => !flumb.paused(), "playing on");
      assert.ok(!(await page.isVisible("#games")), "the panel closed");
      assert.equal(await page.evaluate(() => document.activeElement.id), "screen", "the keys back with the game");
      assert.equal(await keyLines(page), keys, "no key typed in the panel reached the game");

      // A panel its script withdraws while open closes, and the game plays on.
      await openerOf(page, "A long panel").click();
      await waitFor(page, () => flumb.paused(), "paused under the new panel");
      await page.evaluate(() => { document.getElementById("long-panel").hidden = true; });
      await waitFor(page, () => !flumb.paused(), "playing on without it");
      assert.ok(!(await openerOf(page, "A long panel").isVisible()), "and its button gone");
    } finally {
      await context.close();
    }
  });

  test("a replay the player paused stays paused through a panel, its button showing play", async () => {
    const context = await newContext(screens[2]);
    try {
      const page = await openPage(context);
      await page.clock.install();
      await page.goto(`${harness.server.url}/index.html${watched}`);
      await waitFor(page, () => flumb.state === "running" && flumb.tick() > 3, "the replay");
      const pause = page.locator('#replay-controls [data-control="pause"]');
      assert.equal(await pause.getAttribute("aria-pressed"), "false");
      await pause.click();
      await waitFor(page, () => flumb.paused(), "the pause");
      await waitFor(page, () => document.querySelector('[data-control="pause"]').getAttribute("aria-pressed") === "true",
        "the button pressed");
      const tick = await page.evaluate(() => flumb.tick());
      await openerOf(page, "Your games").click();
      await page.keyboard.press("Escape");
      await page.clock.runFor(1000);
      assert.ok(await page.evaluate(() => flumb.paused()), "still paused");
      assert.equal(await page.evaluate(() => flumb.tick()), tick, "at the same tick");
    } finally {
      await context.close();
    }
  });
});

describe("the page's signs", () => {
  // Each character of a control's text drawn in the control's font, against a
  // character no font has: the same picture is an empty box on the screen.
  test("every sign on a control is drawn by an installed font", async () => {
    const context = await newContext(screens[0]);
    try {
      const page = await openPage(context);
      await page.goto(`${harness.server.url}/index.html${watched}`);
      await waitFor(page, () => flumb.state === "running" && !document.getElementById("replay-controls").hidden, "the replay");
      const missing = await page.evaluate(() => {
        const drawn = (text, font) => {
          const canvas = document.createElement("canvas");
          canvas.width = canvas.height = 64;
          const context = canvas.getContext("2d");
          context.font = font;
          context.fillStyle = "#fff";
          context.fillText(text, 8, 48);
          return context.getImageData(0, 0, 64, 64).data.join();
        };
        const found = new Set();
        for (const control of document.querySelectorAll("button, label, kbd, .replay-state")) {
          const font = getComputedStyle(control).font.replace(/[0-9.]+px/, "40px");
          const none = drawn("\u{10FFFD}", font);
          for (const sign of new Set(control.textContent.replace(/\s/g, ""))) {
            if (drawn(sign, font) === none) found.add(`U+${sign.codePointAt(0).toString(16).toUpperCase()} in "${control.textContent.trim()}"`);
          }
        }
        return [...found];
      });
      assert.deepEqual(missing, []);
      // The drawn ones: the start, and pause (play while paused).
      for (const control of ["start", "pause"]) {
        const box = await page.locator(`[data-control="${control}"] svg`).boundingBox();
        assert.ok(box.width >= 12 && box.height >= 12, `the sign of ${control}: ${JSON.stringify(box)}`);
      }
    } finally {
      await context.close();
    }
  });
});

describe("the page says what a control did", () => {
  const refuseClipboard = () => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError"));
  };
  const refuseFullscreen = () => {
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError("Permissions check failed"));
  };
  const cases = [
    { what: "a link copied", permissions: ["clipboard-read", "clipboard-write"], press: "#copy-link",
      says: /^Link copied: whoever opens it watches this game\.$/, link: true, copied: true, goes: true },
    { what: "a link the browser would not copy", permissions: [], refuse: refuseClipboard, press: "#copy-link",
      says: /^Not copied \(Write permission denied\): copy the link from here\.$/, link: true, selected: true, goes: false },
    { what: "fullscreen refused", permissions: [], refuse: refuseFullscreen, press: "#fullscreen",
      says: /^No fullscreen: Permissions check failed\.$/, link: false, goes: true },
  ];
  for (const screen of screens.slice(0, 3)) {
    for (const c of cases) {
      test(`${c.what}, on ${screen.name}`, async () => {
        const context = await newContext(screen, { permissions: c.permissions });
        try {
          const page = await openPage(context);
          if (c.refuse) await page.addInitScript(c.refuse);
          await page.clock.install();
          await page.goto(`${harness.server.url}/index.html`);
          await waitFor(page, () => flumb.timing.firstTitleFrame !== null, "the title");
          await page.click(c.press);
          await waitFor(page, () => !document.getElementById("notice").hidden, "the notice");
          assert.match(await page.textContent("#notice-text"), c.says);
          assert.equal(await page.isVisible("#link-text"), c.link, "the link shown");
          const notice = await page.locator("#notice").boundingBox();
          const stage = await page.locator("#stage").boundingBox();
          const { width, height } = screen.viewport;
          assert.ok(notice.x >= 0 && notice.y >= 0 && notice.x + notice.width <= width && notice.y + notice.height <= height,
            `the notice on the screen: ${JSON.stringify(notice)}`);
          assert.ok(notice.y >= stage.y + stage.height || notice.y + notice.height <= stage.y
            || notice.x >= stage.x + stage.width || notice.x + notice.width <= stage.x,
            `the notice off the picture: ${JSON.stringify(notice)} ${JSON.stringify(stage)}`);
          if (c.copied) {
            const link = await page.inputValue("#link-text");
            assert.match(link, /#keys=/);
            assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link, "the clipboard holds the link");
          }
          if (c.selected) {
            assert.ok(await page.evaluate(() => {
              const field = document.getElementById("link-text");
              return document.activeElement === field && field.selectionStart === 0 && field.selectionEnd === field.value.length;
            }), "the whole link selected, to copy");
          }
          await page.clock.runFor(10000);
          assert.equal(await page.isVisible("#notice"), !c.goes, c.goes ? "gone after a while" : "kept until closed");
          if (!c.goes) {
            // A tap elsewhere closes it, as does its own button.
            await page.click("#stage");
            assert.ok(!(await page.isVisible("#notice")), "closed by a tap elsewhere");
            await page.click(c.press);
            await page.click("#notice-close");
            assert.ok(!(await page.isVisible("#notice")), "closed by its button");
          }
        } finally {
          await context.close();
        }
      });
    }
  }

  test("a link copied from an open panel is said over the panel", async () => {
    const context = await newContext(screens[1], { permissions: ["clipboard-read", "clipboard-write"] });
    try {
      const page = await openPage(context);
      await page.goto(`${harness.server.url}/index.html`);
      await waitFor(page, () => !document.getElementById("games").hidden, "the kept games");
      await openerOf(page, "Your games").click();
      await page.evaluate(() => flumb.offerLink(flumb.recording()));
      const onTop = await page.evaluate(() => {
        const box = document.getElementById("notice").getBoundingClientRect();
        const hit = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        return document.getElementById("notice").contains(hit);
      });
      assert.ok(onTop, "the notice over the panel");
      assert.ok(await page.isVisible("#games"), "the panel still open");
    } finally {
      await context.close();
    }
  });
});
