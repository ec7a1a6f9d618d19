#!/usr/bin/env python3
"""Writes Scintilla.h for code that drives the component: every public
constant of the installed Scintilla (as QScintilla's header enumerates it) as
a C macro and the notification codes. The records and types of the message
interface come from ScintillaTypes.h, which the component shares.

usage: gen_scintilla_h.py <qsciscintillabase.h> <output Scintilla.h>
"""
import re
import sys

# Prefixes of the public constant families.
PREFIXES = ("SCI_", "SC_", "STYLE_", "SCLEX_", "SCFIND_", "CARET_", "EDGE_",
            "SCK_", "SCMOD_", "SCWS_", "SCVS_", "INDIC", "ANNOTATION_",
            "CARETSTYLE_", "VISIBLE_", "SCTD_", "UNDO_", "SCEN_", "KEYWORDSET_")

# Notification codes. QScintilla turns them into signals, so its header
# names them but does not number them; the numbers are Scintilla's
# documented ones. Only codes whose signal the header declares are written,
# plus SCN_KEY, which has no signal.
SCN_CODES = {
    "SCN_STYLENEEDED": 2000, "SCN_CHARADDED": 2001, "SCN_SAVEPOINTREACHED": 2002,
    "SCN_SAVEPOINTLEFT": 2003, "SCN_MODIFYATTEMPTRO": 2004, "SCN_KEY": 2005,
    "SCN_DOUBLECLICK": 2006, "SCN_UPDATEUI": 2007, "SCN_MODIFIED": 2008,
    "SCN_MACRORECORD": 2009, "SCN_MARGINCLICK": 2010, "SCN_NEEDSHOWN": 2011,
    "SCN_PAINTED": 2013, "SCN_USERLISTSELECTION": 2014, "SCN_URIDROPPED": 2015,
    "SCN_DWELLSTART": 2016, "SCN_DWELLEND": 2017, "SCN_ZOOM": 2018,
    "SCN_HOTSPOTCLICK": 2019, "SCN_HOTSPOTDOUBLECLICK": 2020,
    "SCN_CALLTIPCLICK": 2021, "SCN_AUTOCSELECTION": 2022,
    "SCN_INDICATORCLICK": 2023, "SCN_INDICATORRELEASE": 2024,
    "SCN_AUTOCCANCELLED": 2025, "SCN_AUTOCCHARDELETED": 2026,
    "SCN_HOTSPOTRELEASECLICK": 2027, "SCN_FOCUSIN": 2028, "SCN_FOCUSOUT": 2029,
    "SCN_AUTOCCOMPLETED": 2030, "SCN_MARGINRIGHTCLICK": 2031,
    "SCN_AUTOCSELECTIONCHANGE": 2032,
}
# Codes of the WM_COMMAND notifications (signal names SCEN_...).
SCEN_CODES = {"SCEN_CHANGE": 768, "SCEN_SETFOCUS": 512, "SCEN_KILLFOCUS": 256}

ENUM_RE = re.compile(r"^\s*([A-Z][A-Z0-9_]*)\s*=\s*(-?0x[0-9a-fA-F]+|-?[0-9]+|[A-Z][A-Z0-9_]*)\s*,?\s*(//.*)?$")
SIGNAL_RE = re.compile(r"^\s*void\s+(SCE?N_[A-Z0-9_]+)\s*\(")


def main():
    src, out = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        lines = f.read().splitlines()
    consts = []
    seen = set()
    signals = set()
    for line in lines:
        m = ENUM_RE.match(line)
        if m and m.group(1).startswith(PREFIXES) and m.group(1) not in seen:
            seen.add(m.group(1))
            consts.append((m.group(1), m.group(2)))
            continue
        m = SIGNAL_RE.match(line)
        if m:
            signals.add(m.group(1))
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
    for name, code in sorted(SCN_CODES.items(), key=lambda kv: kv[1]):
        if name in signals or name == "SCN_KEY":
            w.append("#define %s %d" % (name, code))
    for name, code in sorted(SCEN_CODES.items(), key=lambda kv: kv[1]):
        if name not in seen:
            w.append("#define %s %d" % (name, code))
    w.append("")
    w.append("#endif")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(w) + "\n")


if __name__ == "__main__":
    main()
