// A game as a link, as the native program writes and reads it (flumberdash
// --link): #keys= and the key script's lines with each tick as the difference
// from the one before, deflated (raw) and in base64url. Only ticks change here;
// the game reads the keys, so a link whose keys are wrong is said by the game.
//
// window.flumbLink:
//   fromScript(text)  a promise of "#keys=DATA" for a key script's text
//   toScript(data)    a promise of the key script a link's DATA carries; rejected
//                     with a one-line reason when it carries none
"use strict";

(function () {
  const header = "flumberdash-link 1";
  const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const longestData = 1 << 20;
  const longestText = 16 << 20;
  const largestTick = 1000000000;

  function toBase64url(bytes) {
    let out = "";
    let bits = 0;
    let held = 0;
    for (const byte of bytes) {
      bits = ((bits << 8) | byte) & 0xffffff;
      for (held += 8; held >= 6; held -= 6) out += digits[(bits >> (held - 6)) & 63];
    }
    if (held > 0) out += digits[(bits << (6 - held)) & 63];
    return out;
  }

  function fromBase64url(text) {
    text = text.replace(/=+$/, "");
    if (text.length % 4 === 1 || /[^A-Za-z0-9_-]/.test(text)) return null;
    const bytes = new Uint8Array(Math.floor((text.length * 3) / 4));
    let bits = 0;
    let held = 0;
    let n = 0;
    for (const c of text) {
      bits = ((bits << 6) | digits.indexOf(c)) & 0xffffff;
      held += 6;
      if (held >= 8) {
        held -= 8;
        bytes[n++] = (bits >> held) & 0xff;
      }
    }
    return bytes;
  }

  // The whole output of a stream, as bytes; past `limit` it is cut and rejected.
  async function readAll(stream, limit, tooLarge) {
    const reader = stream.getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel().catch(() => {});
        throw new Error(tooLarge);
      }
      pieces.push(value);
    }
    const all = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
      all.set(piece, at);
      at += piece.length;
    }
    return all;
  }

  function through(bytes, transform) {
    return new Blob([bytes]).stream().pipeThrough(transform);
  }

  async function fromScript(text) {
    const lines = text.split("\n").map((line) => line.replace(/\r$/, ""));
    if (!/^flumberdash-keys [12]$/.test(lines[0] ?? "")) throw new Error("not a key script");
    let out = `${header}\n`;
    let last = 0;
    for (const line of lines.slice(1)) {
      const trimmed = line.trim();
      if (trimmed === "" || trimmed.startsWith("#")) continue;
      const [first, name] = trimmed.split(/[ \t]+/);
      if (first === "start") {
        out += `start ${name}\n`;
        continue;
      }
      const tick = Number(first);
      out += `${tick - last} ${name}\n`;
      last = tick;
    }
    const packed = await readAll(through(new TextEncoder().encode(out), new CompressionStream("deflate-raw")),
      Infinity, "");
    return `#keys=${toBase64url(packed)}`;
  }

  async function toScript(data) {
    if (data === "") throw new Error("the link carries no keys after #keys=");
    if (data.length > longestData) throw new Error("the link is longer than a megabyte");
    const bytes = fromBase64url(data);
    if (bytes === null) throw new Error("the link's keys are damaged (not base64url)");
    let packed;
    try {
      packed = await readAll(through(bytes, new DecompressionStream("deflate-raw")), longestText,
        "the link's keys are larger than 16 MB");
    } catch (error) {
      if (error.message.startsWith("the link")) throw error;
      throw new Error("the link's keys are damaged (they do not inflate)");
    }
    const lines = new TextDecoder("latin1").decode(packed).split("\n");
    if (lines.length === 1 && lines[0] === "") throw new Error("not a link to a game (its keys are empty)");
    if (lines[0] !== header) throw new Error("not a link to a game (its keys have no header)");
    let out = "flumberdash-keys 2\n";
    let tick = 0;
    for (let i = 1; i < lines.length; ++i) {
      const line = lines[i];
      const gap = line.indexOf(" ");
      const difference = line.slice(0, gap);
      if (gap > 0 && /^[0-9]{1,10}$/.test(difference)) {
        tick += Number(difference);
        if (tick > largestTick) throw new Error(`the link's keys, line ${i + 1}: the ticks add up past 1000000000`);
        out += `${tick}${line.slice(gap)}\n`;
      } else {
        out += `${line}\n`;
      }
    }
    return out;
  }

  window.flumbLink = { fromScript, toScript };
})();
