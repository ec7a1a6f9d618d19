#!/usr/bin/env python3
"""Derives the platform's CP1251 fonts from the system's DejaVu fonts.

Scintilla draws single-byte text as Latin-1: byte 0xC0 reaches the font as
U+00C0. Each derived font maps the code points U+0080..U+00FF to the glyphs
of the CP1251 characters with those codes (U+00C0 -> the glyph of U+0410
"А", ...) and carries its own family name, so it can be loaded next to the
originals. The Cyrillic block keeps its glyphs, so the controls that draw
Unicode text show the same letters with the same fonts.

usage: make_cp1251_fonts.py <dejavu dir> <output dir>
"""
import os
import sys

from fontTools.ttLib import TTFont

# (source file, family, subfamily, output file)
FONTS = [
    ("DejaVuSansMono.ttf", "Tintpad Mono 1251", "Book", "TintpadMono1251.ttf"),
    ("DejaVuSansMono-Bold.ttf", "Tintpad Mono 1251", "Bold", "TintpadMono1251-Bold.ttf"),
    ("DejaVuSansMono-Oblique.ttf", "Tintpad Mono 1251", "Oblique", "TintpadMono1251-Oblique.ttf"),
    ("DejaVuSansMono-BoldOblique.ttf", "Tintpad Mono 1251", "Bold Oblique", "TintpadMono1251-BoldOblique.ttf"),
    ("DejaVuSans.ttf", "Tintpad Sans 1251", "Book", "TintpadSans1251.ttf"),
    ("DejaVuSans-Bold.ttf", "Tintpad Sans 1251", "Bold", "TintpadSans1251-Bold.ttf"),
    ("DejaVuSans-Oblique.ttf", "Tintpad Sans 1251", "Oblique", "TintpadSans1251-Oblique.ttf"),
    ("DejaVuSans-BoldOblique.ttf", "Tintpad Sans 1251", "Bold Oblique", "TintpadSans1251-BoldOblique.ttf"),
]


def cp1251_char(byte):
    try:
        return ord(bytes([byte]).decode("cp1251"))
    except UnicodeDecodeError:
        return None  # 0x98 is not defined


def derive(src, family, subfamily, dst):
    font = TTFont(src)
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        cmap = table.cmap
        original = dict(cmap)
        for byte in range(0x80, 0x100):
            uni = cp1251_char(byte)
            if uni is not None and uni in original:
                cmap[byte] = original[uni]
    full = family if subfamily == "Book" else "%s %s" % (family, subfamily)
    postscript = full.replace(" ", "")
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (4, 18):
            names.setName(full, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(postscript, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 3:
            names.setName("Tintpad: " + full, record.nameID, record.platformID, record.platEncID, record.langID)
    font.save(dst)


def main():
    src_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    for src, family, subfamily, out in FONTS:
        path = os.path.join(src_dir, src)
        if not os.path.exists(path):
            continue
        derive(path, family, subfamily, os.path.join(out_dir, out))


if __name__ == "__main__":
    main()
