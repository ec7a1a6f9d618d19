/* Standard scroll bars of a window (SB_HORZ, SB_VERT): each window records
 * its scroll information. Components whose widget has its own scroll bars
 * keep this information up to date themselves. Scroll bar controls (SB_CTL)
 * are not kept here. */
#include "qt_internal.h"

#include <algorithm>

using namespace tp::detail;

namespace {

ScrollState* Bar(HWND h, int bar) {
    WindowRec* r = Find(h);
    if (!r || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    return &r->scroll[bar];
}

/* The documented limits: the page is at most the range's size, the
 * position stays within [min, max - max(page - 1, 0)]. */
void Clamp(ScrollState& s) {
    if (s.max < s.min) s.max = s.min;
    unsigned range = unsigned(s.max - s.min) + 1;
    if (s.page > range) s.page = range;
    int top = s.max - std::max(int(s.page) - 1, 0);
    s.pos = std::max(s.min, std::min(s.pos, top));
}

}  // namespace

extern "C" {

/* Sets range, page and/or position as fMask says and answers the new
 * position (0 for a bad window or bar). */
int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL) {
    ScrollState* s = Bar(hwnd, nBar);
    if (!s || !lpsi) return 0;
    s->set = true;
    if (lpsi->fMask & SIF_RANGE) {
        s->min = lpsi->nMin;
        s->max = lpsi->nMax;
    }
    if (lpsi->fMask & SIF_PAGE) s->page = lpsi->nPage;
    if (lpsi->fMask & SIF_POS) s->pos = lpsi->nPos;
    Clamp(*s);
    return s->pos;
}

/* Fills what fMask asks for; FALSE when the window has no such scroll bar
 * (neither the style nor information set). */
BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    ScrollState* s = Bar(hwnd, nBar);
    if (!s || !lpsi) return FALSE;
    WindowRec* r = Find(hwnd);
    DWORD style = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!s->set && !(r->style & style)) return FALSE;
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = s->min;
        lpsi->nMax = s->max;
    }
    if (lpsi->fMask & SIF_PAGE) lpsi->nPage = s->page;
    if (lpsi->fMask & SIF_POS) lpsi->nPos = s->pos;
    if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = s->track;
    return TRUE;
}

/* Sets the position (kept within the range) and answers the previous one. */
int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL) {
    ScrollState* s = Bar(hWnd, nBar);
    if (!s) return 0;
    int old = s->pos;
    s->set = true;
    s->pos = nPos;
    Clamp(*s);
    return old;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    ScrollState* s = Bar(hWnd, nBar);
    return s ? s->pos : 0;
}

/* Sets the range; the position is kept within it. */
BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL) {
    ScrollState* s = Bar(hWnd, nBar);
    if (!s) return FALSE;
    s->set = true;
    s->min = nMinPos;
    s->max = nMaxPos;
    Clamp(*s);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    ScrollState* s = Bar(hWnd, nBar);
    if (!s || !lpMinPos || !lpMaxPos) return FALSE;
    *lpMinPos = s->min;
    *lpMaxPos = s->max;
    return TRUE;
}

/* Shows or hides the bars through the WS_VSCROLL/WS_HSCROLL styles. */
BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    WindowRec* r = Find(hWnd);
    if (!r || wBar == SB_CTL) return FALSE;
    DWORD bits = wBar == SB_VERT ? WS_VSCROLL : wBar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    if (bShow) r->style |= bits;
    else r->style &= ~bits;
    return TRUE;
}

/* Records whether both arrows are disabled. */
BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    WindowRec* r = Find(hWnd);
    if (!r || wSBflags == SB_CTL) return FALSE;
    for (int b = 0; b < 2; ++b)
        if (wSBflags == SB_BOTH || int(wSBflags) == b) r->scroll[b].disabled = wArrows == ESB_DISABLE_BOTH;
    return TRUE;
}

}  // extern "C"
