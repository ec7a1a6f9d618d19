#!/usr/bin/env python3
"""Writes Scintilla.h for code that drives the component: every public
constant of the installed Scintilla (as QScintilla's header enumerates it) as
a C macro. The records, types and notification codes of the message
interface come from ScintillaTypes.h, which the component shares.

usage: gen_scintilla_h.py <qsciscintillabase.h> <output Scintilla.h>
"""
import re
import sys

# Prefixes of the public constant families.
PREFIXES = ("SCI_", "SC_", "STYLE_", "SCLEX_", "SCFIND_", "CARET_", "EDGE_",
            "SCK_", "SCMOD_", "SCWS_", "SCVS_", "INDIC", "ANNOTATION_",
            "CARETSTYLE_", "VISIBLE_", "SCTD_", "UNDO_", "SCEN_", "KEYWORDSET_")

ENUM_RE = re.compile(r"^\s*([A-Z][A-Z0-9_]*)\s*=\s*(-?0x[0-9a-fA-F]+|-?[0-9]+|[A-Z][A-Z0-9_]*)\s*,?\s*(//.*)?$")


def main():
    src, out = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        lines = f.read().splitlines()
    consts = []
    seen = set()
    for line in lines:
        m = ENUM_RE.match(line)
        if m and m.group(1).startswith(PREFIXES) and m.group(1) not in seen:
            seen.add(m.group(1))
            consts.append((m.group(1), m.group(2)))
    if len(consts) < 1000:
        sys.exit("gen_scintilla_h: only %d constants found in %s" % (len(consts), src))

    w = []
    w.append("/* Scintilla.h: the message interface of the Scintilla component.")
    w.append(" * Generated at build time from the installed Scintilla headers; do not edit. */")
    w.append("#ifndef SCINTILLA_H")
    w.append("#define SCINTILLA_H")
    w.append("")
    w.append("#include \"ScintillaTypes.h\"")
    w.append("")
    w.append("#define INVALID_POSITION -1")
    for name, value in consts:
        if name == "INVALID_POSITION":
            continue
        w.append("#define %s %s" % (name, value))
    w.append("")
    w.append("#endif")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(w) + "\n")


if __name__ == "__main__":
    main()
