#!/usr/bin/env python3
"""Writes toolbar.bmp: the three 16 x 16 button images of the Tinter toolbar
side by side (expand all, collapse all, toggle a block with its nested
blocks), 48 x 16 pixels, 4 bits per pixel, the 16-colour standard palette.

Usage: make_toolbar_bmp.py <output.bmp>
"""
import struct
import sys

# The 16-colour palette (B, G, R, 0). Index 7 (light grey) is the button face
# that the toolbar treats as transparent.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0x80), (0x00, 0x80, 0x00), (0x00, 0x80, 0x80),
    (0x80, 0x00, 0x00), (0x80, 0x00, 0x80), (0x80, 0x80, 0x00), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0x00, 0x00, 0xFF), (0x00, 0xFF, 0x00), (0x00, 0xFF, 0xFF),
    (0xFF, 0x00, 0x00), (0xFF, 0x00, 0xFF), (0xFF, 0xFF, 0x00), (0xFF, 0xFF, 0xFF),
]

# One character per pixel: '.' face, 'k' black, 'w' white, 'g' dark grey,
# 'b' navy (signs and text lines).
COLOURS = {'.': 7, 'k': 0, 'w': 15, 'g': 8, 'b': 4}

# Expand all: an open block (box with a minus) whose tree runs down to two
# expanded children, text lines beside each.
EXPAND_ALL = [
    "................",
    ".kkkkkkk........",
    ".kwwwwwk.bbbbbb.",
    ".kwwwwwk........",
    ".kwbbbwk........",
    ".kwwwwwk........",
    ".kwwwwwk........",
    ".kkkkkkk........",
    "....g...........",
    "....g....bbbbb..",
    "....ggg.........",
    "....g...........",
    "....g....bbbbbb.",
    "....ggg.........",
    "................",
    "................",
]

# Collapse all: two closed blocks (boxes with a plus), a text line beside
# each.
COLLAPSE_ALL = [
    "................",
    ".kkkkkkk........",
    ".kwwwwwk.bbbbbb.",
    ".kwwbwwk........",
    ".kwbbbwk........",
    ".kwwbwwk........",
    ".kwwwwwk........",
    ".kkkkkkk........",
    "................",
    ".kkkkkkk........",
    ".kwwwwwk.bbbbb..",
    ".kwwbwwk........",
    ".kwbbbwk........",
    ".kwwbwwk........",
    ".kwwwwwk........",
    ".kkkkkkk........",
]

# Toggle a block with its nested blocks: a large box holding a smaller one,
# both with a plus/minus sign, and a curved arrow between them.
TOGGLE_NESTED = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbbbbwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwkkkkkkkwwwk.",
    ".kwwkwwwwwkwwwk.",
    ".kwwkwwbwwkwbwk.",
    ".kwwkwbbbwkbbbk.",
    ".kwwkwwbwwkwbwk.",
    ".kwwkwwwwwkwwwk.",
    ".kwwkkkkkkkwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]

IMAGES = [EXPAND_ALL, COLLAPSE_ALL, TOGGLE_NESTED]
WIDTH, HEIGHT = 16 * len(IMAGES), 16


def pixel(x, y):
    image = IMAGES[x // 16]
    return COLOURS[image[y][x % 16]]


def main():
    for image in IMAGES:
        assert len(image) == 16 and all(len(row) == 16 for row in image)
    row_bytes = (WIDTH * 4 + 31) // 32 * 4
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(0, WIDTH, 2):
            row.append((pixel(x, y) << 4) | pixel(x + 1, y))
        row += b"\0" * (row_bytes - len(row))
        pixels += row
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (b, g, r) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(sys.argv[1], "wb") as f:
        f.write(header + info + palette + pixels)


if __name__ == "__main__":
    main()
