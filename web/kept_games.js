// "Your games": as the window keeps every session in which a game was played,
// the page keeps its sessions in the browser (IndexedDB), under the same names
// and with the same rule: the last 20, and before them the last 20 that raised
// the record. The module writes the session's kept game as it goes; this copies
// it into the browser at each of the game's notes, every two seconds, and when
// the page is hidden; as the page goes, what the browser may not have yet waits
// in localStorage for the next visit. Two tabs of one second take two names.
//
// flumb.games() is a promise of the kept games, newest first: { name, text };
// flumb.kept(), that what the game noted so far is in the browser.
"use strict";

(function () {
  const recentGames = 20;
  const recordGames = 20;
  const ticksPerSecond = 18.2065;
  const panel = document.getElementById("games");
  const list = document.getElementById("games-list");
  const empty = document.getElementById("games-empty");

  // Where a kept game's tail waits when the page goes before the store has it:
  // localStorage, whose writes land at once. The next visit puts it in the store.
  const tailPrefix = "flumberdash:kept-tail:";
  const visit = Math.random().toString(36).slice(2, 10);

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

  // A write to the store: settled once it is committed (a full quota shows here).
  async function write(act) {
    const db = await openStore();
    const transaction = db.transaction("games", "readwrite");
    const result = act(transaction.objectStore("games"));
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error ?? new Error("the store refused the game"));
    });
    return result;
  }

  // An entry of the store is a game only with a string name and text; any other
  // is passed over, as --games passes over a file that is no kept game.
  const isGame = (entry) => typeof entry?.name === "string" && typeof entry.text === "string";

  async function allGames() {
    const db = await openStore();
    const games = (await done(db.transaction("games").objectStore("games").getAll())).filter(isGame);
    return games.sort((a, b) => (a.name < b.name ? 1 : a.name > b.name ? -1 : 0));
  }

  // The names a session's file may take in the store: its own, then the next
  // numbers of the same second (game-YYYYMMDD-HHMMSS-NN.keys).
  function namesFor(name) {
    const m = /^(game-\d{8}-\d{6}-)(\d\d)\.keys$/.exec(name);
    if (m === null) return [name];
    const names = [];
    for (let n = Number(m[2]); n < 100; ++n) names.push(`${m[1]}${String(n).padStart(2, "0")}.keys`);
    return names;
  }

  // Puts a session's text under the first of its names that is free, or that
  // holds an earlier copy of the same session (its text a start of this one),
  // in one transaction, so that two tabs of one second never share a name.
  // The name taken, or null when all are taken.
  function claim(name, text) {
    return write((store) => {
      const taken = { name: null };
      const names = namesFor(name);
      const tryName = (i) => {
        if (i === names.length) return;
        const request = store.get(names[i]);
        request.onsuccess = () => {
          const there = request.result;
          if (there !== undefined && !(isGame(there) && text.startsWith(there.text))) {
            tryName(i + 1);
            return;
          }
          if (there === undefined || there.text.length < text.length) store.put({ name: names[i], text });
          taken.name = names[i];
        };
      };
      tryName(0);
      return taken;
    }).then((taken) => taken.name);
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

  // This visit's files by the module's names: the name each is stored under
  // (null until claimed) and how much of its text the store is known to hold.
  const session = new Map();
  const ownNames = () => new Set([...session.values()].map((kept) => kept.stored));

  async function prune(games) {
    const own = ownNames();
    let raisers = 0;
    const gone = [];
    games.forEach((game, i) => {
      if (i < recentGames || own.has(game.name)) return;
      if (summary(game.text).raised && raisers++ < recordGames) return;
      gone.push(game.name);
    });
    if (gone.length > 0) await write((store) => gone.forEach((name) => store.delete(name)));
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

  // The tails a visit left in localStorage as it went, put in the store: each
  // after the part the store held of it, or under a name of its own when its
  // visit had claimed none. Then gone from localStorage.
  async function mergeTails() {
    const keys = [];
    for (let i = 0; i < localStorage.length; ++i) {
      if (localStorage.key(i).startsWith(tailPrefix)) keys.push(localStorage.key(i));
    }
    for (const key of keys) {
      let tail = null;
      try {
        tail = JSON.parse(localStorage.getItem(key));
      } catch (e) {
        // no tail: dropped below
      }
      if (typeof tail?.name === "string" && typeof tail.text === "string" && Number.isInteger(tail.from)) {
        if (tail.stored) await extend(tail.name, tail.from, tail.text);
        else await claim(tail.name, tail.text);
      }
      localStorage.removeItem(key);
    }
  }

  async function extend(name, from, text) {
    const db = await openStore();
    const there = await done(db.transaction("games").objectStore("games").get(name));
    if (!isGame(there) || there.text.length < from || there.text.length >= from + text.length) return;
    await write((store) => store.put({ name, text: there.text.slice(0, from) + text }));
  }

  // What the store does not hold yet of this visit's files, in localStorage at
  // once: the page is going, and a write to the store may never land.
  function keepTails() {
    try {
      for (const file of flumbPage.readKeptGames()) {
        const kept = session.get(file.name) ?? { stored: null, held: 0 };
        const from = kept.stored === null ? 0 : kept.held;
        const key = `${tailPrefix}${visit}:${file.name}`;
        if (kept.stored !== null && file.text.length <= from) continue;
        localStorage.setItem(key, JSON.stringify({
          name: kept.stored ?? file.name, stored: kept.stored !== null, from, text: file.text.slice(from),
        }));
      }
    } catch (e) {
      // no room there either: what the store has is kept
    }
  }

  function forgetTails() {
    try {
      for (const name of session.keys()) localStorage.removeItem(`${tailPrefix}${visit}:${name}`);
    } catch (e) {
      // nothing was left there
    }
  }

  // Each of the session's files grows as it is played: only its own row
  // changes, at the game's notes (a game started, a level reached, a game
  // ended), unless the game is new or has just raised the record (which moves
  // "holds the record").
  async function keepFile(file) {
    let kept = session.get(file.name);
    if (kept === undefined) session.set(file.name, (kept = { stored: null, held: 0 }));
    if (kept.stored !== null && file.text.length === kept.held) return;
    if (kept.stored === null) {
      kept.stored = await claim(file.name, file.text);
      if (kept.stored === null) throw new Error("no free name");
    } else {
      await write((store) => store.put({ name: kept.stored, text: file.text }));
    }
    kept.held = file.text.length;
    const row = rows.get(kept.stored);
    const notes = summary(file.text);
    if (row !== undefined && row.raised === notes.raised) {
      row.game.text = file.text;
      if (row.notes !== notes.notes) {
        row.notes = notes.notes;
        row.what.textContent = describe(row.game, notes, row.holds);
      }
      return;
    }
    await prune(await allGames());
    await render();
  }

  // One keeping at a time, in order; a full store says so once under the picture.
  let keeping = Promise.resolve();
  let toldFull = false;
  function keep() {
    keeping = keeping.then(async () => {
      for (const file of flumbPage.readKeptGames()) await keepFile(file);
      toldFull = false;
      forgetTails();
    }).catch((error) => {
      if (error?.name !== "QuotaExceededError" || toldFull) return;
      toldFull = true;
      flumbPage.say("The browser's storage is full: this game is not kept in \u201cYour games\u201d.");
    });
    return keeping;
  }

  if (!("indexedDB" in window)) {
    flumb.games = async () => [];
    flumb.kept = async () => {};
    return;
  }
  const ready = openStore().then(() => mergeTails().catch((error) => console.warn(`Tails not kept: ${error.message}`)));
  flumb.games = () => ready.then(allGames);
  // Keepings asked for before it are chained on `ready` first.
  flumb.kept = () => ready.then(() => keeping);
  ready.then(render).then(() => { panel.hidden = false; })
    .catch((error) => console.warn(`No kept games: ${error.message}`));
  // An address the page refused runs no game, and has none to keep.
  if (window.flumbPage === undefined) return;
  const later = () => { ready.then(keep, () => {}); };
  flumbPage.gameNoted = later;
  setInterval(later, 2000);
  window.addEventListener("pagehide", () => {
    keepTails();
    later();
  });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) later();
  });
})();
