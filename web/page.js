// The page around the game: it fetches a key script when the address names one,
// starts the module, draws what the web backend hands it, wakes the program's
// waits when a key arrives, and keeps the record in local storage.
//
// window.flumb is the page's small test interface:
//   flumb.state        "loading", "running", "stopped", "finished" or "failed"
//   flumb.done         a promise of the state once it is "stopped", "finished" or "failed"
//   flumb.pixels()     the 320x200 palette indices, row by row (Uint8Array)
//   flumb.palette()    256 [red, green, blue] of 6 bits each
//   flumb.mode()       "graphics", "hires" or "text"
//   flumb.record()     the bytes of flumb.yah as a string (null when missing)
//   flumb.recording()  the key script of the session played on the page so far
//   flumb.tick()       the program's clock: ticks since it started (live or replayed)
//   flumb.paused()     true while the gate holds the clock (the page is paused)
//   flumb.trace()      with &trace=1, the play trace as --trace writes it, once the
//                      program has ended (null before); also offered as a download
//   flumb.offerLink(t) the link to this page that plays the key script t, as
//                      "Copy a link" shows it (a promise)
//   flumb.timing       milliseconds from navigation to the first frame and first title frame
"use strict";

(function () {
  const recordKey = "flumberdash:flumb.yah";
  const canvas = document.getElementById("screen");
  // Desynchronized: each put goes straight to the screen, rather than waiting
  // for the page's next frame and copying the whole canvas after every frame
  // (half a put's cost, and most of the page's own work in a frame).
  const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  const stage = document.getElementById("stage");
  const cover = document.getElementById("cover");
  const statusLine = document.getElementById("status");
  const againButton = document.getElementById("again");
  const fullscreenButton = document.getElementById("fullscreen");

  let settle;
  const flumb = {
    state: "loading",
    done: new Promise((resolve) => { settle = resolve; }),
    status: null,
    stoppedAt: null,
    timing: { firstFrame: null, firstTitleFrame: null },
    frames: 0,
    pixels: () => null,
    palette: () => null,
    mode: () => null,
    record: () => page.readRecord(),
    recording: () => page.readRecording(),
    tick: () => page.readTick(),
    trace: () => null,
  };
  window.flumb = flumb;

  function show(text) { statusLine.textContent = text; }

  function end(state, text) {
    flumb.state = state;
    show(text);
    settle(state);
  }

  // The address: ?replay=NAME.keys[&until=T][&stop=T][&pace=real][&trace=1]
  const params = new URLSearchParams(location.search);
  const request = {};
  // index.html#keys=...: a game as a link, watched at the timer's pace unless the
  // address says otherwise (pace=fast plays it at once).
  const linkData = location.hash.startsWith("#keys=") ? location.hash.slice(6).split("&")[0] : null;
  // start=T: a new game from tick T of the day (the hall of fame's game of the day).
  for (const name of ["until", "stop", "from", "start"]) {
    const value = params.get(name);
    if (value === null) continue;
    if (!/^[0-9]{1,10}$/.test(value)) {
      end("failed", `${name} must be a whole number of ticks, not "${value}"`);
      return;
    }
    request[name] = value;
  }
  if (params.has("replay")) request.replay = params.get("replay");
  if (params.has("pace")) request.pace = params.get("pace");
  if (linkData !== null) {
    request.replay = "the game in the link";
    request.pace ??= "real";
  }
  // Another link pasted over this one is another visit.
  window.addEventListener("hashchange", () => {
    if (location.hash.startsWith("#keys=")) location.reload();
  });
  if (params.has("trace")) request.trace = params.get("trace");
  // A jump back in a watched replay is the page again, on at once to the
  // picture of the tick jumped to, with the pace and the pause it had.
  const controlsKey = "flumberdash:replay-controls";
  const speeds = [1, 2, 4, 8, 0];
  let speedIndex = 0;
  if (request.from !== undefined) {
    try {
      const kept = JSON.parse(sessionStorage.getItem(controlsKey) ?? "{}");
      speedIndex = speeds[kept.speed] !== undefined ? kept.speed : 0;
      request.pausedAtFrom = kept.paused ? "1" : "0";
    } catch (e) {
      // played on from the start as it is
    }
  }
  request.speed = String(speeds[speedIndex]);

  // The program's waits: one at a time, ended by the timer, a control or the page
  // going (a key waits in the gate for the tick the timer ends).
  let pendingWake = null;
  let pendingTimer = 0;
  function wakeNow() {
    if (pendingWake === null) return;
    const wake = pendingWake;
    pendingWake = null;
    clearTimeout(pendingTimer);
    wake();
  }
  function wakeOnTime() {
    if (pendingWake === null) return;
    const wake = pendingWake;
    pendingWake = null;
    wake();
  }

  let shown = null;
  let shownAt = 0;
  function anyNonZero(view) {
    for (let i = 0; i < view.length; i += 4) if (view[i] | view[i + 1] | view[i + 2]) return true;
    return false;
  }

  const page = {
    request,
    leaving: false,
    keptRecord: null,

    // The picture lies in the module's memory, as RGBA rows of width pixels;
    // only the part at x, y of w by h pixels changed since the last call.
    draw(memory, at, width, height, x, y, w, h) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      // The same memory seen again unless it grew or the picture moved.
      if (shown === null || shown.data.buffer !== memory || shownAt !== at || shown.width !== width
          || shown.height !== height) {
        shown = new ImageData(new Uint8ClampedArray(memory, at, width * height * 4), width, height);
        shownAt = at;
      }
      context.putImageData(shown, 0, 0, x, y, w, h);
      ++flumb.frames;
      if (flumb.timing.firstTitleFrame !== null) return;
      const now = performance.now();
      if (flumb.timing.firstFrame === null) flumb.timing.firstFrame = now;
      if (anyNonZero(shown.data)) flumb.timing.firstTitleFrame = now;
    },

    wait(ms, wake) {
      pendingWake = wake;
      pendingTimer = setTimeout(wakeOnTime, ms);
    },

    attachScreen(pixels, palette, mode) {
      const heap = () => Module.HEAPU8;
      flumb.pixels = () => heap().slice(pixels, pixels + 320 * 200);
      flumb.palette = () => {
        const bytes = heap().slice(palette, palette + 256 * 3);
        const entries = [];
        for (let i = 0; i < 256; ++i) entries.push([bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]]);
        return entries;
      };
      flumb.mode = () => ["graphics", "hires", "text"][heap()[mode]];
    },

    // Set by the module: the bytes of flumb.yah, or null; the session's key
    // script; the program's tick.
    readRecord: () => null,
    readRecording: () => null,
    readTick: () => null,
    // Set by the module in a live session: the kept games, [{ name, text }],
    // once a game has started (kept_games.js keeps them in the browser).
    readKeptGames: () => [],
    // Called by the module as a note of the game is kept; set by kept_games.js.
    gameNoted: () => {},
    // A line under the picture that ends nothing.
    say: show,

    loadRecord() {
      try {
        return localStorage.getItem(recordKey);
      } catch (e) {
        return null;
      }
    },

    saveRecord(text) {
      try {
        localStorage.setItem(recordKey, text);
        return true;
      } catch (e) {
        show("This browser keeps no record for the page: it lasts until the page closes.");
        return false;
      }
    },

    failed(reason) {
      end("failed", reason);
    },

    // A jump back in a watched replay: this page again, on at once to the
    // picture of that tick, with the pace and the pause it had.
    startOver(tick) {
      try {
        sessionStorage.setItem(controlsKey, JSON.stringify({ speed: speedIndex, paused: Module._flumb_paused() === 1 }));
      } catch (e) {
        // the jump plays on at x1
      }
      params.set("from", String(tick));
      location.replace(`?${params}${location.hash}`);
    },

    stopped(tick) {
      flumb.stoppedAt = tick;
      end("stopped", `Replay held at tick ${tick}.`);
    },

    offerTrace(text) {
      flumb.trace = () => text;
      const link = document.createElement("a");
      link.id = "trace";
      link.href = URL.createObjectURL(new Blob([text], { type: "text/tab-separated-values" }));
      link.download = `${(request.replay ?? "flumberdash").replace(/\.keys$/, "")}.tsv`;
      link.textContent = "Download the trace";
      againButton.before(link);
    },

    finished(status) {
      flumb.status = status;
      if (request.replay !== undefined) {
        replayControls.hidden = true;
        end("finished", `Replay of ${request.replay} finished (status ${status}).`);
      } else {
        end("finished", status === 0 ? "Thanks for playing." : "The game stopped on an error.");
        againButton.hidden = false;
      }
    },
  };
  window.flumbPage = page;

  // Closing or reloading: the program leaves as a closed window would, at once.
  window.addEventListener("pagehide", () => {
    page.leaving = true;
    wakeNow();
  });

  // Keys reach the game while the picture has the focus; the touch buttons type
  // into it whatever has the focus.
  const usesTouch = () => document.documentElement.classList.contains("touch");
  function updateCover() {
    const playing = flumb.state === "running" && request.replay === undefined;
    cover.hidden = !playing || usesTouch() || document.activeElement === canvas;
  }
  canvas.addEventListener("focus", updateCover);
  canvas.addEventListener("blur", updateCover);
  cover.addEventListener("click", () => canvas.focus());
  stage.addEventListener("mousedown", (event) => {
    event.preventDefault();
    canvas.focus();
  });

  // A line over the page, above any panel, that says what a control did or why it
  // could not; it goes by itself after a while unless the player has more to do.
  const notice = document.getElementById("notice");
  const noticeText = document.getElementById("notice-text");
  const linkText = document.getElementById("link-text");
  let noticeTimer = 0;
  function tell(text, { link = null, stays = false } = {}) {
    clearTimeout(noticeTimer);
    noticeText.textContent = text;
    linkText.hidden = link === null;
    if (link !== null) linkText.value = link;
    notice.hidden = false;
    if (!stays) noticeTimer = setTimeout(hideNotice, 6000);
  }
  function hideNotice() {
    clearTimeout(noticeTimer);
    notice.hidden = true;
  }
  document.getElementById("notice-close").addEventListener("click", hideNotice);
  window.addEventListener("pointerdown", (event) => {
    if (!notice.hidden && !notice.contains(event.target)) hideNotice();
  }, true);
  const reasonOf = (error) => String(error?.message || error || "no reason given").replace(/\.$/, "");

  // On a touch screen the buttons stay in view: the whole page goes fullscreen.
  function toggleFullscreen() {
    const target = usesTouch() ? document.documentElement : stage;
    if (document.fullscreenElement) document.exitFullscreen();
    else target.requestFullscreen().catch((error) => tell(`No fullscreen: ${reasonOf(error)}.`));
    canvas.focus();
  }
  fullscreenButton.addEventListener("click", toggleFullscreen);
  // Alt+Enter, as in the window; the game does not see it.
  canvas.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.altKey && !event.repeat) {
      event.preventDefault();
      toggleFullscreen();
    }
  });
  canvas.addEventListener("dblclick", toggleFullscreen);
  againButton.addEventListener("click", () => location.reload());

  // Touch screens get buttons beside the picture. Each one types its key into the
  // picture's own key handler, so a tap is the keystroke of its key; held, an arrow
  // repeats as a held key does (after 400 ms, then once a tick, as the window's D-pad).
  const heldDelayMs = 400;
  const heldEveryMs = 55;
  function typeKey(type, key, repeat) {
    canvas.dispatchEvent(new KeyboardEvent(type, { key, repeat, bubbles: true, cancelable: true }));
  }
  const releases = [];
  for (const button of document.querySelectorAll(".pad button")) {
    const key = button.dataset.key;
    let down = false;
    let timer = 0;
    const release = () => {
      if (!down) return;
      down = false;
      clearTimeout(timer);
      clearInterval(timer);
      button.classList.remove("held");
      typeKey("keyup", key, false);
    };
    button.addEventListener("pointerdown", (event) => {
      // No focus change, no text selection, no emulated mouse.
      event.preventDefault();
      if (down) return;
      down = true;
      button.setPointerCapture(event.pointerId);
      button.classList.add("held");
      typeKey("keydown", key, false);
      if (button.dataset.held !== "repeat") return;
      const repeat = () => typeKey("keydown", key, true);
      timer = setTimeout(() => {
        repeat();
        timer = setInterval(repeat, heldEveryMs);
      }, heldDelayMs);
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) button.addEventListener(type, release);
    button.addEventListener("contextmenu", (event) => event.preventDefault());
    releases.push(release);
  }
  const releaseAll = () => releases.forEach((release) => release());
  window.addEventListener("blur", releaseAll);
  document.addEventListener("visibilitychange", releaseAll);

  function useTouch() {
    document.documentElement.classList.add("touch");
    updateCover();
  }
  if (navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches) useTouch();
  window.addEventListener("touchstart", useTouch, { once: true, passive: true });

  // Pause: the gate's, as the window's. The page pauses when the tab is hidden or
  // loses the focus, on Pause or P, and while the keys are shown; P, Pause or a
  // tap (a click) plays on, as in the window, and no key pressed meanwhile
  // reaches the game.
  const pausedCover = document.getElementById("paused");
  const help = document.getElementById("help");
  const lonePressNames = ["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "Tab"];
  const pausable = () => flumb.state === "running" && (request.replay === undefined || request.pace === "real");
  let pausedHere = false;
  // As the window's: Pause, or P for keyboards without one.
  const pauseKey = (event) => event.key === "Pause"
    || ((event.key === "p" || event.key === "P") && !event.ctrlKey && !event.altKey && !event.metaKey);
  function pauseGame(showKeys) {
    if (showKeys) help.hidden = false;
    if (pausedHere || !pausable()) return;
    pausedHere = true;
    Module._flumb_pause();
    pausedCover.hidden = !help.hidden;
    wakeNow();
  }
  // The gate's own pause, after a stall (the machine suspended): the page's, as if
  // the player had paused.
  page.pausedByGate = () => {
    if (pausedHere || !pausable() || request.replay !== undefined) return;
    pausedHere = true;
    pausedCover.hidden = false;
  };
  function playOn() {
    help.hidden = true;
    if (!pausedHere) return;
    pausedHere = false;
    pausedCover.hidden = true;
    Module._flumb_resume();
    wakeNow();
  }
  flumb.paused = () => flumb.state === "running" && Module._flumb_paused() === 1;
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) pauseGame(false);
  });
  window.addEventListener("blur", () => pauseGame(false));
  // Watching a replay at the timer's pace: keys and buttons steer the replay.
  const watching = () => flumb.state === "running" && request.replay !== undefined && request.pace === "real";
  const replayControls = document.getElementById("replay-controls");
  const replayState = document.getElementById("replay-state");
  const pauseButton = replayControls.querySelector('[data-control="pause"]');
  const replayKeys = { " ": "pause", Pause: "pause", p: "pause", P: "pause", ".": "step", "+": "faster",
    "=": "faster", "-": "slower", ArrowLeft: "back", ArrowRight: "forward", Home: "start" };
  // Four times a second while a replay is watched, and at once after a control.
  // The jump buttons say how far the program's jump goes.
  function labelJumps(ticks) {
    const seconds = Math.round(ticks / 18.2065);
    for (const [control, sign, arrow, way] of [["back", "\u2212", "\u2190", "back"], ["forward", "+", "\u2192", "on"]]) {
      const button = replayControls.querySelector(`[data-control="${control}"]`);
      button.textContent = `${sign}${seconds} s`;
      button.title = `${arrow}: ${way} ${seconds} s`;
    }
  }
  function showReplayState() {
    if (!watching()) return;
    const tick = flumb.tick();
    const seconds = Math.floor(tick / 18.2065);
    const pace = speeds[speedIndex] === 0 ? "as fast as it goes" : `x${speeds[speedIndex]}`;
    const paused = flumb.paused();
    // Pressed while paused: its picture is then the one of playing on.
    if (pauseButton.getAttribute("aria-pressed") !== String(paused)) pauseButton.setAttribute("aria-pressed", String(paused));
    replayState.textContent = `${paused ? "paused, " : ""}${pace} \u00b7 ${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")} (tick ${tick})`;
  }
  function control(action) {
    const paused = flumb.paused();
    if (action === "pause") {
      pausedHere = false;
      pausedCover.hidden = true;
      if (paused) Module._flumb_resume();
      else Module._flumb_pause();
    } else if (action === "step") {
      Module._flumb_step();
    } else if (action === "faster" || action === "slower") {
      speedIndex = Math.min(speeds.length - 1, Math.max(0, speedIndex + (action === "faster" ? 1 : -1)));
      Module._flumb_set_pace(speeds[speedIndex]);
    } else {
      // The jump is the gate's; back, it loads this page again (startOver).
      Module._flumb_jump(action === "forward" ? 1 : action === "back" ? -1 : 0);
    }
    wakeNow();
    showReplayState();
  }
  for (const button of replayControls.querySelectorAll("button")) {
    button.addEventListener("click", () => {
      if (watching()) control(button.dataset.control);
    });
  }

  // Before the game's own key handler on the picture.
  window.addEventListener("keydown", (event) => {
    if (openPanel !== null) {
      // The panel's own buttons take the keys; none reaches the game.
      event.stopPropagation();
      if (event.key === "Escape" || event.key === "F1") event.preventDefault();
      if (event.key === "Escape" && !event.repeat) hidePanel();
      return;
    }
    if (watching() && help.hidden && !lonePressNames.includes(event.key)) {
      const action = replayKeys[event.key];
      if (event.key === "F1") {
        event.preventDefault();
        pauseGame(true);
      } else if (action !== undefined && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        event.stopPropagation();
        if (!event.repeat || action === "step") control(action);
      }
      return;
    }
    if (pausedHere || !help.hidden) {
      if (lonePressNames.includes(event.key)) return;
      event.preventDefault();
      event.stopPropagation();
      // Any key closes the keys, as the window's help; a pause, as the window's, is over
      // on P or Pause only, so a key pressed by chance does not end it.
      if (!event.repeat && (!help.hidden || pauseKey(event))) playOn();
    } else if (event.key === "F1" || pauseKey(event)) {
      event.preventDefault();
      event.stopPropagation();
      if (!event.repeat) pauseGame(event.key === "F1");
    }
  }, true);
  window.addEventListener("pointerdown", (event) => {
    if (openPanel !== null || (!pausedHere && help.hidden)) return;
    if (help.hidden && replayControls.contains(event.target)) return;
    event.preventDefault();
    event.stopPropagation();
    playOn();
  }, true);
  document.getElementById("help-button").addEventListener("click", (event) => {
    event.stopPropagation();
    pauseGame(true);
  });

  // Panels ("Your games", and any other section of class "panel") open over the
  // page from a button of their own, made here and named by the panel's heading;
  // the button shows while the panel is not hidden, so a panel's script only
  // unhides it once it has something to show. Open, a panel has the keys (Esc
  // closes it) and the game waits, as under the keys panel.
  const openers = document.getElementById("openers");
  let openPanel = null;
  let pausedForPanel = false;
  function showPanel(panel) {
    if (openPanel !== null) hidePanel();
    if (!help.hidden) playOn();
    // A pause the player made stays when the panel closes.
    const wasPaused = pausedHere || flumb.paused();
    if (!wasPaused) pauseGame(false);
    pausedForPanel = !wasPaused && pausedHere;
    openPanel = panel;
    panel.classList.add("open");
    panel.opener.setAttribute("aria-expanded", "true");
    panel.querySelector(".panel-close").focus();
  }
  function hidePanel() {
    const panel = openPanel;
    openPanel = null;
    panel.classList.remove("open");
    panel.opener.setAttribute("aria-expanded", "false");
    canvas.focus();
    if (pausedForPanel) playOn();
  }
  function joinPanel(panel) {
    const title = panel.querySelector("h2");
    const opener = document.createElement("button");
    opener.type = "button";
    opener.textContent = title.textContent;
    opener.setAttribute("aria-controls", panel.id);
    opener.setAttribute("aria-expanded", "false");
    opener.hidden = panel.hidden;
    opener.addEventListener("click", (event) => {
      event.stopPropagation();
      showPanel(panel);
    });
    openers.append(opener);
    panel.opener = opener;
    const head = document.createElement("div");
    head.className = "panel-head";
    const close = document.createElement("button");
    close.type = "button";
    close.className = "panel-close";
    close.textContent = "Close";
    close.title = "Esc";
    close.addEventListener("click", hidePanel);
    title.replaceWith(head);
    head.append(title, close);
    new MutationObserver(() => {
      opener.hidden = panel.hidden;
      if (panel.hidden && openPanel === panel) hidePanel();
    }).observe(panel, { attributes: true, attributeFilter: ["hidden"] });
  }
  document.querySelectorAll(".panel").forEach(joinPanel);

  // The session's keys as a key script, to keep or to replay with --replay.
  const saveRecording = document.getElementById("save-recording");
  saveRecording.addEventListener("click", () => {
    const text = flumb.recording();
    if (text === null) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    const stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, "").replace("T", "-");
    link.download = `flumberdash-${stamp}.keys`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  // The session's keys as a link to this page, shown to copy (and copied when
  // the browser lets the page write the clipboard).
  const copyLink = document.getElementById("copy-link");
  function offerLink(text) {
    return flumbLink.fromScript(text).then(async (fragment) => {
      const link = `${location.origin}${location.pathname}${fragment}`;
      try {
        if (!navigator.clipboard) throw new Error("this browser lets only a page over HTTPS write the clipboard");
        await navigator.clipboard.writeText(link);
        tell("Link copied: whoever opens it watches this game.", { link });
      } catch (error) {
        tell(`Not copied (${reasonOf(error)}): copy the link from here.`, { link, stays: true });
        linkText.select();
      }
      return link;
    }).catch((error) => tell(`No link: ${error.message}.`, { stays: true }));
  }
  copyLink.addEventListener("click", () => {
    const text = flumb.recording();
    if (text !== null) offerLink(text);
  });
  flumb.offerLink = offerLink;

  // A key script picked with the button or dropped on the page is played at the
  // timer's pace, from this tab's session storage (a jump back reads it again).
  const pickedKey = "flumberdash:picked";
  function watchScript(name, text) {
    try {
      sessionStorage.setItem(pickedKey, JSON.stringify({ name, text }));
    } catch (e) {
      show(`${name} is too large to play here.`);
      return;
    }
    location.assign(`?replay=${encodeURIComponent(name)}&pace=real&picked=1`);
  }
  page.watchScript = watchScript;
  function playScript(file) {
    if (file) file.text().then((text) => watchScript(file.name, text));
  }
  document.getElementById("pick-script").addEventListener("change", (event) => playScript(event.target.files[0]));
  document.addEventListener("dragover", (event) => {
    if (event.dataTransfer.types.includes("Files")) event.preventDefault();
  });
  document.addEventListener("drop", (event) => {
    if (event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    playScript(event.dataTransfer.files[0]);
  });

  window.Module = {
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onAbort: (what) => end("failed", `The game stopped: ${what}`),
    onRuntimeInitialized() {
      flumb.state = "running";
      show(request.replay === undefined ? "" : `Replaying ${request.replay}\u2026`);
      saveRecording.hidden = request.replay !== undefined;
      copyLink.hidden = request.replay !== undefined;
      replayControls.hidden = !watching();
      labelJumps(Module._flumb_jump_ticks());
      // The pause and the clock as they stand, also while nothing is drawn.
      if (watching()) setInterval(showReplayState, 250);
      canvas.focus();
      updateCover();
    },
  };

  // Kept for visits without the network. A new build's worker waits until this
  // page is gone, or until the player takes it (a reload ends a game in progress).
  const updateButton = document.getElementById("update");
  function offerUpdate(registration) {
    const waiting = registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) return;
    updateButton.hidden = false;
    updateButton.onclick = () => waiting.postMessage("take over");
  }
  function keepOffline() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!updateButton.hidden) location.reload();
    });
    navigator.serviceWorker.register("sw.js").then((registration) => {
      offerUpdate(registration);
      registration.addEventListener("updatefound", () => {
        const installing = registration.installing;
        installing.addEventListener("statechange", () => {
          if (installing.state === "installed") offerUpdate(registration);
        });
      });
    }).catch((error) => console.warn(`No offline copy: ${error.message}`));
  }
  // After the game's own files, which come first.
  if (document.readyState === "complete") keepOffline();
  else window.addEventListener("load", keepOffline);

  function startModule() {
    const script = document.createElement("script");
    script.src = "flumberdash.js";
    script.onerror = () => end("failed", "Could not load flumberdash.js.");
    document.body.appendChild(script);
  }

  if (location.protocol === "file:") {
    end("failed", "Browsers load the game only from a web server: run python3 -m http.server in this folder.");
  } else if (request.replay === undefined) {
    startModule();
  } else if (linkData !== null) {
    // A link holds four hours at most, and asks for no more.
    const past = ["until", "stop", "from"].find((name) => Number(request[name]) > flumbLink.longestGameTicks);
    if (past !== undefined) {
      end("failed", `The link plays nothing: ${past}=${request[past]} lies past four hours (${flumbLink.longestGameTicks} ticks).`);
      return;
    }
    flumbLink.toScript(linkData)
      .then((text) => {
        request.replayText = text;
        startModule();
      })
      .catch((error) => end("failed", `The link plays nothing: ${error.message}.`));
  } else if (params.get("picked") === "1") {
    let picked = null;
    try {
      picked = JSON.parse(sessionStorage.getItem(pickedKey));
    } catch (e) {
      // as if missing
    }
    if (picked === null || picked.name !== request.replay) {
      end("failed", `${request.replay} is no longer here: pick or drop it again.`);
    } else {
      request.replayText = picked.text;
      startModule();
    }
  } else {
    fetch(request.replay)
      .then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.text();
      })
      .then((text) => {
        request.replayText = text;
        startModule();
      })
      .catch((error) => end("failed", `Could not fetch the key script ${request.replay}: ${error.message}`));
  }
})();
