// "Your games": as the window keeps every session in which a game was played,
// the page keeps its sessions in the browser (IndexedDB), under the same names
// and with the same rule: the last 20, and before them the last 20 that raised
// the record. The module writes the session's kept game as it goes; this copies
// it into the browser every two seconds and when the page goes.
//
// flumb.games() is a promise of the kept games, newest first: { name, text }.
"use strict";

(function () {
  const recentGames = 20;
  const recordGames = 20;
  const ticksPerSecond = 18.2065;
  const panel = document.getElementById("games");
  const list = document.getElementById("games-list");
  const empty = document.getElementById("games-empty");

  let opening = null;
  function openStore() {
    opening ??= new Promise((resolve, reject) => {
      const request = indexedDB.open("flumberdash", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("games", { keyPath: "name" });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    return opening;
  }

  function done(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function allGames() {
    const db = await openStore();
    const games = await done(db.transaction("games").objectStore("games").getAll());
    return games.sort((a, b) => (a.name < b.name ? 1 : a.name > b.name ? -1 : 0));
  }

  // What the game's notes in a kept game say, as --games says it.
  function summary(text) {
    const modes = [];
    let level = 0;
    let raised = false;
    let lastTick = 0;
    let notes = 0;
    for (const line of text.split("\n")) {
      let m;
      if (line.startsWith("# game ") || line.startsWith("# level ")) ++notes;
      if ((m = /^# game started: mode (\d+), level (\d+)/.exec(line))) {
        if (!modes.includes(m[1])) modes.push(m[1]);
        level = Math.max(level, Number(m[2]));
      } else if ((m = /^# level reached: (\d+)/.exec(line))) {
        level = Math.max(level, Number(m[1]));
      } else if ((m = /^# game ended: level (\d+)(, the record raised)?/.exec(line))) {
        level = Math.max(level, Number(m[1]));
        raised ||= m[2] !== undefined;
      } else if ((m = /^(\d+) /.exec(line))) {
        lastTick = Number(m[1]);
      }
    }
    return { modes, level, raised, lastTick, notes };
  }

  // game-YYYYMMDD-HHMMSS-NN.keys, in UTC.
  function startOf(name) {
    const m = /^game-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)-\d\d\.keys$/.exec(name);
    return m ? new Date(Date.UTC(m[1], m[2] - 1, m[3], m[4], m[5], m[6])) : null;
  }

  async function prune(games) {
    const db = await openStore();
    const store = db.transaction("games", "readwrite").objectStore("games");
    let raisers = 0;
    games.forEach((game, i) => {
      if (i < recentGames) return;
      if (summary(game.text).raised && raisers++ < recordGames) return;
      store.delete(game.name);
    });
  }

  function download(game) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([game.text], { type: "text/plain" }));
    link.download = game.name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function button(text, action) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    b.addEventListener("click", action);
    return b;
  }

  // YYYY-MM-DD HH:MM in local time, as --games gives it. (toLocaleString would
  // load the browser's locale data in the middle of the first game: tens of ms.)
  function localMinute(date) {
    const two = (n) => String(n).padStart(2, "0");
    return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} `
      + `${two(date.getHours())}:${two(date.getMinutes())}`;
  }

  // A game's line in the list, as --games gives it.
  function describe(game, { modes, level, raised, lastTick }, holds) {
    const seconds = Math.floor(lastTick / ticksPerSecond);
    const start = startOf(game.name);
    return `${start ? localMinute(start) : game.name} \u00b7 ${Math.floor(seconds / 60)}:`
      + `${String(seconds % 60).padStart(2, "0")} \u00b7 mode ${modes.join(", ") || "-"} \u00b7 `
      + `${level === 0 ? "practice" : `level ${level}`}${holds ? " \u00b7 holds the record" : raised ? " \u00b7 raised the record" : ""}`;
  }

  // Each listed game by name: what its row shows and what its buttons act on.
  const rows = new Map();

  async function render() {
    const games = await allGames();
    list.replaceChildren();
    rows.clear();
    empty.hidden = games.length > 0;
    let holderSeen = false;
    for (const game of games) {
      const notes = summary(game.text);
      const holds = notes.raised && !holderSeen;
      holderSeen ||= holds;
      const item = document.createElement("li");
      const what = document.createElement("span");
      what.className = "game-summary";
      what.textContent = describe(game, notes, holds);
      item.append(what,
        button("Watch", () => flumbPage.watchScript(game.name, game.text)),
        button("Save", () => download(game)),
        button("Copy a link", () => flumb.offerLink(game.text)),
        ...(window.flumbHall?.sendControls(game) ?? []));
      list.append(item);
      rows.set(game.name, { game, what, holds, raised: notes.raised, notes: notes.notes });
    }
  }

  // The session's game grows as it is played: only its own row changes, at the
  // game's notes (a game started, a level reached, a game ended), unless the
  // game is new or has just raised the record (which moves "holds the record").
  let keptText = null;
  async function keep() {
    const kept = flumbPage.readKeptGame();
    if (kept === null || kept.text === keptText) return;
    keptText = kept.text;
    const db = await openStore();
    await done(db.transaction("games", "readwrite").objectStore("games").put({ name: kept.name, text: kept.text }));
    const row = rows.get(kept.name);
    const notes = summary(kept.text);
    if (row !== undefined && row.raised === notes.raised) {
      row.game.text = kept.text;
      if (row.notes !== notes.notes) {
        row.notes = notes.notes;
        row.what.textContent = describe(row.game, notes, row.holds);
      }
      return;
    }
    await prune(await allGames());
    await render();
  }

  flumb.games = allGames;
  if (!("indexedDB" in window)) return;
  render().then(() => { panel.hidden = false; }).catch((error) => console.warn(`No kept games: ${error.message}`));
  setInterval(() => keep().catch(() => {}), 2000);
  window.addEventListener("pagehide", () => keep().catch(() => {}));
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) keep().catch(() => {});
  });
})();
