// A game as a link, as the native program writes and reads it (flumberdash
// --link): #keys= and the key script's lines with each tick as the difference
// from the one before, deflated (raw) and in base64url. Only ticks change here;
// the game reads the keys, so a link whose keys are wrong is said by the game.
//
// window.flumbLink:
//   fromScript(text)  a promise of "#keys=DATA" for a key script's text; rejected
//                     with a one-line reason when no reader would take the link
//   toScript(data)    a promise of the key script a link's DATA carries, as its
//                     bytes (the game reads them as the program does); rejected
//                     with a one-line reason when it carries none
//   longestGameTicks  the longest game a link holds: four hours of ticks
"use strict";

(function () {
  const header = "flumberdash-link 1";
  const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const longestData = 1 << 20;
  const longestText = 16 << 20;
  // Four hours of ticks, as the program and the board take a game to be at most.
  const longestGameTicks = 262174;
  const tooLongAGame = `the game runs past four hours (${longestGameTicks} ticks)`;
  // What the inflater is fed at once: deflate grows a piece a thousandfold at
  // most, and the stream inflates a whole piece before its output is read.
  const inflatePiece = 1024;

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

  function joined(pieces, size) {
    const all = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
      all.set(piece, at);
      at += piece.length;
    }
    return all;
  }

  // The whole output of a stream, as bytes.
  async function readAll(stream) {
    const reader = stream.getReader();
    const pieces = [];
    let size = 0;
    for (let next = await reader.read(); !next.done; next = await reader.read()) {
      pieces.push(next.value);
      size += next.value.length;
    }
    return joined(pieces, size);
  }

  // The inflated bytes, fed to the inflater a small piece at a time so that
  // memory never holds much more than `limit`; past it, rejected as too large.
  async function inflate(bytes, limit) {
    const stream = new DecompressionStream("deflate-raw");
    const writer = stream.writable.getWriter();
    const feeding = (async () => {
      for (let at = 0; at < bytes.length; at += inflatePiece) await writer.write(bytes.subarray(at, at + inflatePiece));
      await writer.close();
    })();
    feeding.catch(() => {});
    const reader = stream.readable.getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
      let next;
      try {
        next = await reader.read();
      } catch (error) {
        throw new Error("the link's keys are damaged (they do not inflate)");
      }
      if (next.done) break;
      size += next.value.length;
      if (size > limit) {
        reader.cancel().catch(() => {});
        throw new Error("the link's keys are larger than 16 MB");
      }
      pieces.push(next.value);
    }
    return joined(pieces, size);
  }

  const ascii = (bytes) => String.fromCharCode(...bytes);

  async function fromScript(text) {
    const lines = text.split("\n").map((line) => line.replace(/\r$/, ""));
    if (!/^flumberdash-keys [12]$/.test(lines[0] ?? "")) throw new Error("not a key script");
    let out = `${header}\n`;
    let last = 0;
    let longest = 0;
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
      longest = Math.max(longest, tick);
    }
    if (longest > longestGameTicks) throw new Error(tooLongAGame);
    const packed = await readAll(new Blob([new TextEncoder().encode(out)]).stream()
      .pipeThrough(new CompressionStream("deflate-raw")));
    const data = toBase64url(packed);
    if (data.length > longestData) {
      throw new Error(`its link would be ${data.length >> 10} KB, longer than a link may be (a megabyte)`);
    }
    return `#keys=${data}`;
  }

  // The link's lines become the script's, byte for byte as the program makes
  // them: "D NAME" is "T NAME" with the sum of the differences so far; any other
  // line goes to the game's reader as it is, which says what is wrong with it.
  async function toScript(data) {
    if (data === "") throw new Error("the link carries no keys after #keys=");
    if (data.length > longestData) throw new Error("the link is longer than a megabyte");
    const bytes = fromBase64url(data);
    if (bytes === null) throw new Error("the link's keys are damaged (not base64url)");
    const text = await inflate(bytes, longestText);
    if (text.length === 0) throw new Error("not a link to a game (its keys are empty)");
    const encoder = new TextEncoder();
    const out = [encoder.encode("flumberdash-keys 2\n")];
    const newline = encoder.encode("\n");
    let tick = 0;
    let size = out[0].length;
    const put = (piece) => {
      out.push(piece);
      size += piece.length;
    };
    for (let at = 0, number = 1; at < text.length; ++number) {
      let end = text.indexOf(10, at);
      if (end < 0) end = text.length;
      const line = text.subarray(at, end);
      at = end + 1;
      if (number === 1) {
        if (line.length !== header.length || ascii(line) !== header) {
          throw new Error("not a link to a game (its keys have no header)");
        }
        continue;
      }
      const gap = line.indexOf(32);
      const difference = gap > 0 && gap <= 10 ? ascii(line.subarray(0, gap)) : "";
      if (/^[0-9]+$/.test(difference)) {
        tick += Number(difference);
        if (tick > longestGameTicks) throw new Error(`the link's keys, line ${number}: ${tooLongAGame}`);
        put(encoder.encode(String(tick)));
        put(line.subarray(gap));
      } else {
        put(line);
      }
      put(newline);
    }
    return joined(out, size);
  }

  window.flumbLink = { fromScript, toScript, longestGameTicks };
})();
