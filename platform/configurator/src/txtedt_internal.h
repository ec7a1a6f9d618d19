// Internals shared by the sources of TxtEdt.dll.
#ifndef TP_TXTEDT_INTERNAL_H
#define TP_TXTEDT_INTERNAL_H

#include "TxtEdt.h"
#include "tp/textstore.h"

/* Update hints a text document sends to its views. */
enum {
    TXT_HINT_REPLACE = 0x5401,  /* pHint: TextChange */
    TXT_HINT_SETTEXT = 0x5402,
    TXT_HINT_BOOKMARK = 0x5403,
};

/* One replacement: [start, oldEnd) became [start, newEnd). */
class TextChange : public CObject {
public:
    tp::TextPos start, oldEnd, newEnd;
    int lineDelta = 0;  /* lines after the change minus lines before */
    /* Where a point that stood at p before the change stands now. */
    tp::TextPos Map(tp::TextPos p) const;
};

inline tp::TextPos ToPos(const CPoint& p) { return tp::TextPos(p.y, p.x); }
inline CPoint ToPoint(const tp::TextPos& p) { return CPoint(p.col, p.line); }

#endif
