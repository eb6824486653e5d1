#!/usr/bin/env python3
"""Makes the desktop icons from the sprite sheet: the player facing the viewer
(player_frame_a 9), enlarged with whole pixels at the display's 4:3 pixel
shape, on a clear background (the field's grass is left out).

    data/icons/make_icons.py          (from the top of the source tree)
    data/icons/make_icons.py --web DIR

With --web it makes the page's icons instead, at build time: icon-192.png and
icon-512.png as above, and icon-maskable-512.png, the player on the field's
grass with room for the round or rounded mask a phone's home screen cuts.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SHEET = os.path.join(HERE, "..", "flumb.spr")
FRAME = 9              # facing down, towards the viewer
FRAME_W, FRAME_H = 16, 15
GRASS = 2              # the sprites' background colour
SIZES = (32, 64, 128, 256)


def read_frame():
    data = open(SHEET, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    palette = [tuple(data[54 + 4 * k + i] for i in (2, 1, 0)) for k in range(16)]
    row_bytes = (((width - 1) | 7) + 1) // 2
    left = 15 * (FRAME - 1)
    pixels = []
    for r in range(FRAME_H):
        row = data[offset + (height - 1 - r) * row_bytes:][:row_bytes]
        pixels.append([(row[c // 2] >> (0 if c % 2 else 4)) & 15 for c in range(left, left + FRAME_W)])
    return palette, pixels


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(path, size, rgba_rows):
    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


# The page's icons keep the sheet's 16 colours: a third of the bytes to fetch.
def indexed_png(path, size, index_rows, palette, clear):
    raw = b"".join(b"\0" + bytes(row) for row in index_rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)))
        out.write(chunk(b"PLTE", b"".join(bytes(c) for c in palette)))
        if clear:
            out.write(chunk(b"tRNS", bytes(0 if k == GRASS else 255 for k in range(len(palette)))))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


# The frame enlarged to across x down pixels a sprite pixel, centred, on grass.
def draw(frame, size, across, down):
    x0 = (size - FRAME_W * across) // 2
    y0 = (size - FRAME_H * down) // 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            c, r = (x - x0) // across, (y - y0) // down
            row.append(frame[r][c] if 0 <= c < FRAME_W and 0 <= r < FRAME_H else GRASS)
        rows.append(row)
    return rows


def plain(frame, size):
    across = max(2, size // 18)                            # pixels a sprite column
    down = across if size < 64 else round(across * 1.2)    # a row is 1.2 times as tall
    return draw(frame, size, across, down)


def main():
    palette, frame = read_frame()
    if len(sys.argv) == 3 and sys.argv[1] == "--web":
        out = sys.argv[2]
        os.makedirs(out, exist_ok=True)
        for size in (192, 512):
            indexed_png(os.path.join(out, "icon-%d.png" % size), size, plain(frame, size), palette, True)
        # The mask keeps at least the middle circle of 80% of the width.
        size = 512
        across = size // 32
        indexed_png(os.path.join(out, "icon-maskable-%d.png" % size), size,
                    draw(frame, size, across, round(across * 1.2)), palette, False)
        return
    if len(sys.argv) != 1:
        sys.exit("usage: make_icons.py [--web DIR]")
    for size in SIZES:
        rgba = [sum(((0, 0, 0, 0) if k == GRASS else palette[k] + (255,) for k in row), ())
                for row in plain(frame, size)]
        folder = os.path.join(HERE, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        png(os.path.join(folder, "flumberdash.png"), size, rgba)


main()
