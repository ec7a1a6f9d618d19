/* Scroll bars. Each window records the information of its standard scroll
 * bars (SB_HORZ, SB_VERT); ordinary windows created with WS_VSCROLL or
 * WS_HSCROLL show them as QScrollBars beside the client area, which send
 * WM_VSCROLL/WM_HSCROLL and move only when the window sets the position, as
 * on Windows. Components whose widget has its own scroll bars keep the
 * information up to date themselves. The SCROLLBAR control (SB_CTL, SBM_
 * messages) is a QScrollBar that notifies its parent the same way. */
#include "qt_internal.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using namespace tp::detail;

namespace {

/* The state behind a bar: a window's SB_HORZ/SB_VERT, or a SCROLLBAR
 * control's own (kept in its SB_HORZ slot) for SB_CTL. */
ScrollState* Bar(HWND h, int bar, WindowRec** owner = nullptr) {
    WindowRec* r = Find(h);
    if (!r) return nullptr;
    if (owner) *owner = r;
    if (bar == SB_CTL) return r->cls->name == "ScrollBar" ? &r->scroll[SB_HORZ] : nullptr;
    if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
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

int Extent() {
    QStyle* st = QApplication::style();
    return st ? st->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

/* Shows the state on the QScrollBar without notifying anyone. */
void Sync(ScrollState& s) {
    auto* b = qobject_cast<QScrollBar*>(s.bar.data());
    if (!b) return;
    QSignalBlocker block(b);
    b->setRange(s.min, s.max - std::max(int(s.page) - 1, 0));
    b->setPageStep(std::max(int(s.page), 1));
    b->setValue(s.pos);
    b->setEnabled(!s.disabled);
}

/* A window's bar is disabled while its range needs no scrolling and
 * enabled again when it does; the bar stays shown, so the window's styles
 * stay as the window set them. */
void AutoShow(HWND h, int which, UINT) {
    WindowRec* r = Find(h);
    if (!r || !r->scroll[which].bar) return;
    ScrollState& s = r->scroll[which];
    s.disabled = !(s.max > s.min && unsigned(s.max - s.min) + 1 > s.page);
    Sync(s);
}

/* A user action on a bar becomes WM_VSCROLL/WM_HSCROLL (to the window, or
 * to the parent of a SCROLLBAR control); the bar goes back to the position
 * the window keeps, except while the thumb is dragged. */
void Action(HWND h, int which, bool control, int action) {
    WindowRec* r = Find(h);
    ScrollState* s = r ? (control ? &r->scroll[SB_HORZ] : &r->scroll[which]) : nullptr;
    auto* b = s ? qobject_cast<QScrollBar*>(s->bar.data()) : nullptr;
    if (!b) return;
    WORD code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    const bool vertical = b->orientation() == Qt::Vertical;
    const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    HWND target = control ? GetParent(h) : h;
    LPARAM from = control ? reinterpret_cast<LPARAM>(h) : 0;
    int pos = code == SB_THUMBTRACK ? b->sliderPosition() : 0;
    if (code == SB_THUMBTRACK) s->track = pos;
    SendMessageA(target, msg, MAKEWPARAM(code, pos & 0xFFFF), from);
    if (!(r = Find(h))) return;
    s = control ? &r->scroll[SB_HORZ] : &r->scroll[which];
    if (code != SB_THUMBTRACK) {
        b->setSliderPosition(s->pos);
        SendMessageA(target, msg, MAKEWPARAM(SB_ENDSCROLL, 0), from);
    }
}

void Released(HWND h, int which, bool control) {
    WindowRec* r = Find(h);
    ScrollState* s = r ? (control ? &r->scroll[SB_HORZ] : &r->scroll[which]) : nullptr;
    auto* b = s ? qobject_cast<QScrollBar*>(s->bar.data()) : nullptr;
    if (!b) return;
    const UINT msg = b->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    HWND target = control ? GetParent(h) : h;
    LPARAM from = control ? reinterpret_cast<LPARAM>(h) : 0;
    SendMessageA(target, msg, MAKEWPARAM(SB_THUMBPOSITION, s->track & 0xFFFF), from);
    SendMessageA(target, msg, MAKEWPARAM(SB_ENDSCROLL, 0), from);
    if (!(r = Find(h))) return;
    s = control ? &r->scroll[SB_HORZ] : &r->scroll[which];
    Sync(*s);
}

QScrollBar* MakeBar(HWND h, int which, bool control, Qt::Orientation o, QWidget* parent) {
    auto* b = new QScrollBar(o, parent);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QAbstractSlider::actionTriggered, b,
                     [h, which, control](int action) { Action(h, which, control, action); });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [h, which, control] { Released(h, which, control); });
    return b;
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, int(w), BOOL(l));
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = GetScrollPos(h, SB_CTL);
        SetScrollRange(h, SB_CTL, int(w), int(l), m == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (w && l) GetScrollRange(h, SB_CTL, reinterpret_cast<LPINT>(w), reinterpret_cast<LPINT>(l));
        return 0;
    case SBM_ENABLE_ARROWS: return EnableScrollBar(h, SB_CTL, UINT(w));
    case SBM_SETSCROLLINFO: return SetScrollInfo(h, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(l), BOOL(w));
    case SBM_GETSCROLLINFO: return GetScrollInfo(h, SB_CTL, reinterpret_cast<LPSCROLLINFO>(l));
    default: return DefWindowProcA(h, m, w, l);
    }
}

QWidget* MakeControl(HWND h, QWidget* parent, const CREATESTRUCTA& cs) {
    Qt::Orientation o = (cs.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal;
    QScrollBar* b = MakeBar(h, SB_HORZ, true, o, parent);
    WindowRec* r = Find(h);
    r->scroll[SB_HORZ] = ScrollState{true, 0, 0, 0, 0, 0, false, b};
    Sync(r->scroll[SB_HORZ]);
    return b;
}

}  // namespace

namespace tp {
namespace detail {

void CreateScrollBars(HWND h) {
    WindowRec* r = Find(h);
    if (!r || !r->body) return;
    r->scroll[SB_VERT].bar = MakeBar(h, SB_VERT, false, Qt::Vertical, r->body);
    r->scroll[SB_HORZ].bar = MakeBar(h, SB_HORZ, false, Qt::Horizontal, r->body);
    for (ScrollState& s : r->scroll) Sync(s);
}

void LayoutScrollBars(WindowRec* r, QRect& area) {
    QWidget* v = r->scroll[SB_VERT].bar;
    QWidget* hz = r->scroll[SB_HORZ].bar;
    const bool showV = v && (r->style & WS_VSCROLL);
    const bool showH = hz && (r->style & WS_HSCROLL);
    const int e = Extent();
    QRect all = area;
    if (showV) area.setRight(std::max(all.left(), all.right() - e));
    if (showH) area.setBottom(std::max(all.top(), all.bottom() - e));
    if (v) {
        v->setVisible(showV);
        if (showV) v->setGeometry(area.right() + 1, all.top(), e, area.height());
    }
    if (hz) {
        hz->setVisible(showH);
        if (showH) hz->setGeometry(all.left(), area.bottom() + 1, area.width(), e);
    }
}

void RegisterScrollBarClass() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ScrollBarProc;
    wc.lpszClassName = "ScrollBar";
    RegisterInternalClass(wc, MakeControl);
}

}  // namespace detail
}  // namespace tp

extern "C" {

/* Sets range, page and/or position as fMask says and answers the new
 * position (0 for a bad window or bar). A window's bar is disabled while
 * no scrolling is needed (it is not hidden, as with SIF_DISABLENOSCROLL). */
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
    int pos = s->pos;
    Sync(*s);
    if (nBar != SB_CTL && (lpsi->fMask & (SIF_RANGE | SIF_PAGE))) AutoShow(hwnd, nBar, lpsi->fMask);
    return pos;
}

/* Fills what fMask asks for; FALSE when the window has no such scroll bar
 * (neither the style nor information set). */
BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    WindowRec* r = nullptr;
    ScrollState* s = Bar(hwnd, nBar, &r);
    if (!s || !lpsi) return FALSE;
    DWORD style = nBar == SB_VERT ? WS_VSCROLL : nBar == SB_HORZ ? WS_HSCROLL : 0;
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
    Sync(*s);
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
    Sync(*s);
    return TRUE;
}

/* The range of a bar; FALSE for a bad window, bar or pointer. */
BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    ScrollState* s = Bar(hWnd, nBar);
    if (!s || !lpMinPos || !lpMaxPos) return FALSE;
    *lpMinPos = s->min;
    *lpMaxPos = s->max;
    return TRUE;
}

/* Shows or hides a window's bars (the WS_VSCROLL/WS_HSCROLL styles); the
 * client area gives or takes the room. SB_CTL shows or hides the control. */
BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (wBar == SB_CTL) return Bar(hWnd, SB_CTL) ? (ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE), TRUE) : FALSE;
    DWORD bits = wBar == SB_VERT ? WS_VSCROLL : wBar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    if (bShow) r->style |= bits;
    else r->style &= ~bits;
    if (r->body) {
        LayoutFrame(hWnd);
        SendSizeIfChanged(hWnd);
    }
    return TRUE;
}

/* Enables or disables both arrows (the whole bar). */
BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (wSBflags == SB_CTL) {
        ScrollState* s = Bar(hWnd, SB_CTL);
        if (!s) return FALSE;
        s->disabled = wArrows == ESB_DISABLE_BOTH;
        Sync(*s);
        return TRUE;
    }
    for (int b = 0; b < 2; ++b)
        if (wSBflags == SB_BOTH || int(wSBflags) == b) {
            r->scroll[b].disabled = wArrows == ESB_DISABLE_BOTH;
            Sync(r->scroll[b]);
        }
    return TRUE;
}

}  // extern "C"
