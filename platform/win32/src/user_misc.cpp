/* Rectangle helpers, system metrics and colours, cursors and icons, the
 * cursor position, the beep. */
#include "qt_internal.h"
#include <tp/debug.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>

using namespace tp::detail;

namespace {

struct CursorRec {
    WORD id;
    Qt::CursorShape shape;
};

const CursorRec kCursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor}};

struct IconRec {
    WORD id;
};
const IconRec kIcons[] = {{32512}, {32513}, {32514}, {32515}, {32516}, {32517}};

HCURSOR g_cursor = nullptr;

}  // namespace

namespace tp {
namespace detail {

/* The Qt shape of a predefined cursor handle; false for other handles. */
bool CursorShape(HCURSOR h, Qt::CursorShape* shape) {
    for (const CursorRec& c : kCursors)
        if (reinterpret_cast<HCURSOR>(const_cast<CursorRec*>(&c)) == h) {
            *shape = c.shape;
            return true;
        }
    return false;
}

}  // namespace detail
}  // namespace tp

namespace {

int g_cursorCount = 0;

QRect Screen() {
    tp::EnsureApplication();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 800, 600);
}

}  // namespace

extern "C" {

/* Fills the four coordinates. */
BOOL WINAPI SetRect(LPRECT lprc, int l, int t, int r, int b) {
    if (!lprc) return FALSE;
    *lprc = RECT{l, t, r, b};
    return TRUE;
}

/* All coordinates 0. */
BOOL WINAPI SetRectEmpty(LPRECT lprc) {
    if (!lprc) return FALSE;
    *lprc = RECT{0, 0, 0, 0};
    return TRUE;
}

/* Copies a rectangle. */
BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

/* Grows each side by dx/dy (shrinks when negative). */
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

/* Moves the rectangle by dx/dy. */
BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

/* Empty when right <= left or bottom <= top. */
BOOL WINAPI IsRectEmpty(const RECT* r) {
    return !r || r->right <= r->left || r->bottom <= r->top;
}

/* The right and bottom edges are outside the rectangle. */
BOOL WINAPI PtInRect(const RECT* r, POINT pt) {
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

/* The intersection; an empty result is (0,0,0,0) and answers FALSE. */
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

/* The bounding rectangle; empty inputs are ignored. */
BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) { *dst = *b; return TRUE; }
    if (eb) { *dst = *a; return TRUE; }
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

/* src1 minus src2 when src2 covers a whole side of src1; otherwise src1. */
BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r = *a;
    if (b->top <= a->top && b->bottom >= a->bottom) {
        if (b->left <= a->left && b->right > a->left) r.left = std::min(b->right, a->right);
        else if (b->right >= a->right && b->left < a->right) r.right = std::max(b->left, a->left);
    } else if (b->left <= a->left && b->right >= a->right) {
        if (b->top <= a->top && b->bottom > a->top) r.top = std::min(b->bottom, a->bottom);
        else if (b->bottom >= a->bottom && b->top < a->bottom) r.bottom = std::max(b->top, a->top);
    }
    *dst = r;
    return !IsRectEmpty(&r);
}

/* TRUE when all four coordinates match. */
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

/* Screen size from the primary screen, scroll bar sizes from the style,
 * fixed values for borders, caption, menu, icons and double clicks. */
// FIXME: 0 for the other indexes.
int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return Screen().width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED: return Screen().height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: {
        tp::EnsureApplication();
        QStyle* s = QApplication::style();
        return s ? s->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    }
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMONITORS: return 1;
    default:
        TP_FIXME("индекс %d не поддерживается", nIndex);
        return 0;
    }
}

/* The classic system colours (COLORREF). */
DWORD WINAPI GetSysColor(int nIndex) {
    static const COLORREF colors[] = {
        RGB(200, 200, 200), RGB(0, 0, 0),       RGB(0, 84, 227),    RGB(122, 150, 223), RGB(240, 240, 240),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(49, 106, 197),  RGB(255, 255, 255),
        RGB(236, 233, 216), RGB(172, 168, 153), RGB(172, 168, 153), RGB(0, 0, 0),       RGB(216, 228, 248),
        RGB(255, 255, 255), RGB(113, 111, 100), RGB(241, 239, 226), RGB(0, 0, 0),       RGB(255, 255, 225)};
    if (nIndex < 0 || nIndex >= int(sizeof(colors) / sizeof(colors[0]))) {
        TP_FIXME("цвет %d не поддерживается", nIndex);
        return 0;
    }
    return colors[nIndex];
}

/* Qt's double-click interval in ms. */
UINT WINAPI GetDoubleClickTime(void) {
    tp::EnsureApplication();
    return UINT(QApplication::doubleClickInterval());
}

/* Predefined cursors by IDC_ id (hInstance null). */
// FIXME: cursors of modules are not loaded (null).
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (hInstance || !IS_INTRESOURCE(lpCursorName)) {
        TP_FIXME("курсоры модулей не загружаются");
        return nullptr;
    }
    WORD id = WORD(reinterpret_cast<ULONG_PTR>(lpCursorName));
    for (const CursorRec& c : kCursors)
        if (c.id == id) return reinterpret_cast<HCURSOR>(const_cast<CursorRec*>(&c));
    return nullptr;
}

/* Predefined icons by IDI_ id. */
// FIXME: icons of modules are not loaded (null).
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (hInstance || !IS_INTRESOURCE(lpIconName)) {
        TP_FIXME("значки модулей не загружаются");
        return nullptr;
    }
    WORD id = WORD(reinterpret_cast<ULONG_PTR>(lpIconName));
    for (const IconRec& i : kIcons)
        if (i.id == id) return reinterpret_cast<HICON>(const_cast<IconRec*>(&i));
    return nullptr;
}

/* Sets the application's cursor shape (an override cursor); answers the
 * previous cursor. Null restores the default. */
HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    HCURSOR old = g_cursor;
    if (hCursor == old) return old;
    tp::EnsureApplication();
    const CursorRec* c = nullptr;
    for (const CursorRec& k : kCursors)
        if (reinterpret_cast<HCURSOR>(const_cast<CursorRec*>(&k)) == hCursor) c = &k;
    if (old) QApplication::restoreOverrideCursor();
    g_cursor = c ? hCursor : nullptr;
    if (c) QApplication::setOverrideCursor(QCursor(c->shape));
    return old;
}

/* The cursor last set with SetCursor. */
HCURSOR WINAPI GetCursor(void) { return g_cursor; }

/* The display counter; the cursor itself stays. */
int WINAPI ShowCursor(BOOL bShow) {
    g_cursorCount += bShow ? 1 : -1;
    return g_cursorCount;
}

/* The mouse position in screen coordinates (Qt's cursor position). */
BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    tp::EnsureApplication();
    QPoint p = QCursor::pos();
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

/* Moves Qt's cursor position. */
BOOL WINAPI SetCursorPos(int X, int Y) {
    tp::EnsureApplication();
    QCursor::setPos(X, Y);
    return TRUE;
}

/* Qt's beep for every sound type. */
BOOL WINAPI MessageBeep(UINT) {
    tp::EnsureApplication();
    QApplication::beep();
    return TRUE;
}

/* Every window belongs to the one thread of this process. */
DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    if (!Find(hWnd)) return 0;
    if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
    return GetCurrentThreadId();
}

}  // extern "C"
