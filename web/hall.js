// "Hall of fame": a board that serves this page ranks the games sent to it, each
// played again by the board itself. It shows each mode's top 10, of all time
// and of the day, plays an entry as a link plays, sends a kept game, and plays
// the day's game (every game of the day starts at the board's tick of the day).
// A page on a plain static host has no board, and says so in one line.
//
// flumbHall.sendControls(game) gives a row of "Your games" its "Send to the
// hall of fame"; flumbHall.ready is a promise of true once a board answered.
"use strict";

(function () {
  const ticksPerSecond = 18.2065;
  const places = 10;
  const longestName = 16;
  const nameKey = "flumberdash:hall-name";
  const panel = document.getElementById("hall");
  const state = document.getElementById("hall-state");
  let day = null;

  function element(tag, text, className) {
    const e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (className !== undefined) e.className = className;
    return e;
  }

  function button(text, action) {
    const b = element("button", text);
    b.type = "button";
    b.addEventListener("click", action);
    return b;
  }

  // The board's answer as JSON; a refusal throws its one sentence.
  async function ask(path, options = {}) {
    const response = await fetch(`api/${path}`, { cache: "no-store", ...options });
    let body = null;
    try {
      body = await response.json();
    } catch (e) {
      // no board's answer
    }
    if (!response.ok || body === null || typeof body !== "object") {
      const said = typeof body?.error === "string" ? body.error : `the board answered ${response.status}`;
      throw Object.assign(new Error(said), { status: response.status, board: body !== null });
    }
    return body;
  }

  const whole = (n) => Number.isSafeInteger(n) && n >= 0;

  function gameTime(ticks) {
    const seconds = Math.floor(ticks / ticksPerSecond);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
  }

  // 1 to 16 characters, none a control character (as the board takes them).
  function acceptableName(name) {
    const characters = [...name];
    return characters.length >= 1 && characters.length <= longestName
      && !/[\u0000-\u001f\u007f-\u009f]/.test(name);
  }

  // One entry: its name as text only, its level, time and date, and Watch.
  function entryRow(entry) {
    const item = element("li");
    if (!whole(entry?.id) || entry.id === 0 || typeof entry.name !== "string" || !whole(entry.level)
        || !whole(entry.ticks)) return null;
    const date = typeof entry.sent === "string" && /^\d{4}-\d\d-\d\d/.test(entry.sent) ? entry.sent.slice(0, 10) : "";
    item.append(element("span", [...entry.name].slice(0, longestName).join(""), "hall-name"),
      element("span", ` \u00b7 level ${entry.level} \u00b7 ${gameTime(entry.ticks)}${date ? ` \u00b7 ${date}` : ""}`, "hall-what"),
      button("Watch", () => location.assign(`?replay=${encodeURIComponent(`api/games/${entry.id}.keys`)}&pace=real`)));
    return item;
  }

  // The board's controls: which mode, all time or the day, and the day's game.
  const mode = element("select");
  const when = element("select");
  const list = element("ol", undefined, "games-list");
  const listState = element("p");
  for (let m = 1; m <= 4; ++m) mode.append(new Option(`Mode ${m}`, String(m)));
  mode.setAttribute("aria-label", "Mode");
  when.setAttribute("aria-label", "Of all time or of the day");

  let shown = 0;
  async function showBoard() {
    const asked = ++shown;
    const dayPart = when.value === "day" ? `&day=${day.day}` : "";
    try {
      const board = await ask(`board?mode=${mode.value}${dayPart}&limit=${places}`);
      if (asked !== shown) return;
      const rows = (Array.isArray(board.entries) ? board.entries : []).slice(0, places).map(entryRow)
        .filter((row) => row !== null);
      list.replaceChildren(...rows);
      listState.textContent = rows.length === 0 ? "No entries yet." : "";
    } catch (error) {
      if (asked !== shown) return;
      list.replaceChildren();
      listState.textContent = `The hall of fame is out of reach: ${error.message}.`;
    }
  }
  mode.addEventListener("change", showBoard);
  when.addEventListener("change", showBoard);

  // A row's "Send to the hall of fame": a name, then the board's answer.
  let sendButtons = [];
  function sendControls(game) {
    const send = button("Send to the hall of fame", () => {
      const name = element("input");
      name.type = "text";
      name.maxLength = longestName * 2;  // a character may take two
      name.placeholder = "Your name";
      name.setAttribute("aria-label", "Your name in the hall of fame");
      try {
        name.value = localStorage.getItem(nameKey) ?? "";
      } catch (e) {
        // typed each time
      }
      const said = element("span", undefined, "hall-said");
      said.setAttribute("role", "status");
      const form = element("form", undefined, "hall-send");
      const go = element("button", "Send");
      go.type = "submit";
      form.append(name, go, said);
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        sendGame(game, name.value.trim(), go, said);
      });
      send.replaceWith(form);
      name.focus();
    });
    send.hidden = day === null;
    // Only the rows still listed: the list is made again at each new game.
    sendButtons = sendButtons.filter((b) => b.isConnected);
    sendButtons.push(send);
    return [send];
  }

  async function sendGame(game, name, go, said) {
    if (!acceptableName(name)) {
      said.textContent = "A name is 1 to 16 characters.";
      return;
    }
    try {
      localStorage.setItem(nameKey, name);
    } catch (e) {
      // not remembered
    }
    go.disabled = true;
    said.textContent = "Sending\u2026";
    try {
      const entry = await ask("games", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ name, keys: game.text }),
      });
      if (!whole(entry.place) || !whole(entry.mode) || !whole(entry.level) || !whole(entry.ticks))
        throw new Error("the board's answer is not understood");
      said.textContent = `Place ${entry.place} in mode ${entry.mode}: level ${entry.level} in ${gameTime(entry.ticks)}.`;
      showBoard();
    } catch (error) {
      said.textContent = `${error.message.replace(/\.$/, "")}.`;
    } finally {
      go.disabled = false;
    }
  }

  function showHall() {
    when.append(new Option("Of all time", "all"), new Option(`Today, ${day.day}`, "day"));
    const controls = element("p", undefined, "hall-controls");
    controls.append(mode, " ", when, " ",
      button("Today's game", () => location.assign(`${location.pathname}?start=${day.start}`)));
    state.textContent = new URLSearchParams(location.search).has("start")
      ? `Today's game: every game played here today starts as everyone's does, and ranks on the day's board.`
      : "";
    state.after(controls, listState, list);
    for (const b of sendButtons) b.hidden = false;
    return showBoard();
  }

  // The board that served this page, if any: its day says it is there.
  async function findBoard() {
    try {
      const answer = await ask("day");
      if (typeof answer.day !== "string" || !/^\d{4}-\d\d-\d\d$/.test(answer.day) || !whole(answer.start))
        throw Object.assign(new Error("no board"), { board: false });
      day = answer;
    } catch (error) {
      state.textContent = error.board === false || error.status === 404
        ? "This site has no hall of fame."
        : "The hall of fame is out of reach.";
      return false;
    }
    await showHall();
    return true;
  }

  // Asked once the game's own files have come.
  const ready = new Promise((resolve) => {
    const start = () => findBoard().then(resolve);
    if (document.readyState === "complete") start();
    else window.addEventListener("load", start);
  });
  window.flumbHall = { sendControls, ready };
  panel.hidden = false;
})();
