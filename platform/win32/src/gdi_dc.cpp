/* Device contexts over QPainter: the paint DC of BeginPaint draws on the
 * window's widget inside its paint event; window DCs from GetDC outside
 * painting draw on a scratch image of the window's size (measuring works,
 * the drawing is not shown, as a later WM_PAINT would cover it anyway);
 * memory DCs draw on the bitmap selected into them. */
#include "gdi_internal.h"
#include "qt_internal.h"

#include <tp/debug.h>
#include <QGuiApplication>
#include <QScreen>

#include <unordered_set>

namespace tp {
namespace gdi {

namespace {

std::unordered_set<Dc*>& LiveDcs() {
    static std::unordered_set<Dc*> live;
    return live;
}

HDC NewDc(Dc* d) {
    d->font = GetStockObject(SYSTEM_FONT);
    d->brush = GetStockObject(WHITE_BRUSH);
    d->pen = GetStockObject(BLACK_PEN);
    Select(d, d->font);
    Select(d, d->brush);
    Select(d, d->pen);
    LiveDcs().insert(d);
    return reinterpret_cast<HDC>(d);
}

void EndPainter(Dc* d) {
    if (!d->painter) return;
    if (d->painter->isActive()) d->painter->end();
    delete d->painter;
    d->painter = nullptr;
}

HDC ScratchDc(HWND hwnd, Dc::Kind kind, QSize size) {
    auto* d = new Dc;
    d->kind = kind;
    d->hwnd = hwnd;
    d->scratch = QImage(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
    d->scratch.fill(Qt::white);
    d->painter = new QPainter(&d->scratch);
    return NewDc(d);
}

QRect ScreenRect() {
    EnsureApplication();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 800, 600);
}

}  // namespace

Dc* DcOf(HDC h) {
    auto* d = reinterpret_cast<Dc*>(h);
    return d && LiveDcs().count(d) ? d : nullptr;
}

Dc* DcArg(HDC h, const char* function) {
    Dc* d = DcOf(h);
    if (!d && (DebugChannels() & kDebugWarn)) DebugReport(kDebugWarn, function, "нет DC %p", static_cast<void*>(h));
    return d;
}

Obj* ObjArg(HGDIOBJ h, const char* function) {
    Obj* o = ObjOf(h);
    if (!o && (DebugChannels() & kDebugWarn)) DebugReport(kDebugWarn, function, "нет объекта %p", h);
    return o;
}

void BeginOnBitmap(Dc* d) {
    EndPainter(d);
    Obj* b = ObjOf(d->bitmap);
    if (b && !b->image.isNull()) d->painter = new QPainter(&b->image);
}

}  // namespace gdi

namespace detail {

HDC OpenPaintDC(QWidget* target) {
    for (gdi::Dc* d : gdi::LiveDcs())
        if (d->kind == gdi::Dc::Paint && d->target == target) return reinterpret_cast<HDC>(d);
    return nullptr;
}

HDC CreatePaintDC(HWND hwnd, QWidget* target, const QRect& clip) {
    auto* d = new gdi::Dc;
    d->kind = gdi::Dc::Paint;
    d->target = target;
    d->hwnd = hwnd;
    d->painter = new QPainter(target);
    if (!clip.isEmpty()) d->painter->setClipRect(clip);
    return gdi::NewDc(d);
}

HDC CreateScratchDC(HWND hwnd) {
    WindowRec* r = Find(hwnd);
    // The screen's DC is asked for measurements: a one-pixel image serves it.
    QSize s = r && r->widget ? r->widget->size() : QSize(1, 1);
    return gdi::ScratchDc(hwnd, hwnd ? gdi::Dc::Window : gdi::Dc::Screen, s);
}

void FreeDC(HDC hdc) {
    gdi::Dc* d = gdi::DcOf(hdc);
    if (!d) return;
    gdi::EndPainter(d);
    gdi::LiveDcs().erase(d);
    gdi::Deselect(d->font);
    gdi::Deselect(d->brush);
    gdi::Deselect(d->pen);
    gdi::Deselect(d->bitmap);
    if (d->defaultBitmap) {
        if (gdi::Obj* o = gdi::ObjOf(d->defaultBitmap)) o->stock = false;
        DeleteObject(d->defaultBitmap);
    }
    delete d;
}

}  // namespace detail
}  // namespace tp

using namespace tp::gdi;
using tp::detail::WindowRec;

extern "C" {

/* Starts painting: inside the widget's paint event the DC draws on the
 * widget, clipped to the area Qt repaints (rcPaint); otherwise it draws on a
 * scratch image and rcPaint is empty. Sends WM_ERASEBKGND; fErase is TRUE
 * when the window left the background to the caller. Validates the window. */
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    WindowRec* r = tp::detail::Find(hWnd);
    if (!r || !lpPaint) return nullptr;
    HDC dc;
    QRect area;
    if (r->paintDepth > 0 && !r->painted && r->generic && r->widget) {
        area = r->paintRect;
        dc = tp::detail::CreatePaintDC(hWnd, r->widget, area);
        r->painted = true;
    } else {
        dc = tp::detail::CreateScratchDC(hWnd);
    }
    r->invalid = QRegion();
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = dc;
    if (!area.isEmpty()) lpPaint->rcPaint = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

/* Ends painting and releases the DC of BeginPaint. */
BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
    if (!lpPaint || !DcArg(lpPaint->hdc, __func__)) return FALSE;
    tp::detail::FreeDC(lpPaint->hdc);
    return TRUE;
}

/* A DC for the client area (null window: the screen). Outside a paint
 * event its drawing goes to a scratch image; measuring and device caps work. */
HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd && !tp::detail::Find(hWnd)) return nullptr;
    tp::EnsureApplication();
    return tp::detail::CreateScratchDC(hWnd);
}

/* As GetDC: there is no non-client area to draw on. */
HDC WINAPI GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

/* Frees a DC from GetDC; answers 1, or 0 for a bad DC. */
int WINAPI ReleaseDC(HWND, HDC hDC) {
    if (!DcArg(hDC, __func__)) return 0;
    tp::detail::FreeDC(hDC);
    return 1;
}

/* A memory DC with a 1x1 bitmap selected; drawing goes to the bitmap
 * selected into it. */
HDC WINAPI CreateCompatibleDC(HDC) {
    tp::EnsureApplication();
    auto* d = new Dc;
    d->kind = Dc::Memory;
    HDC h = NewDc(d);
    d->defaultBitmap = CreateCompatibleBitmap(nullptr, 1, 1);
    if (Obj* o = ObjOf(d->defaultBitmap)) o->stock = true;  // not deletable while the DC lives
    d->bitmap = d->defaultBitmap;
    Select(d, d->bitmap);
    BeginOnBitmap(d);
    return h;
}

/* Deletes a DC; its selected objects are released (pending deletions run). */
BOOL WINAPI DeleteDC(HDC hdc) {
    if (!DcArg(hdc, __func__)) return FALSE;
    tp::detail::FreeDC(hdc);
    return TRUE;
}

/* Selects a pen, brush, font or (into a memory DC) bitmap and answers the
 * previous object of that kind; null for a bad DC or object, for a bitmap
 * in a DC that is not a memory DC and for a bitmap selected elsewhere. */
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    Dc* d = DcArg(hdc, __func__);
    Obj* o = ObjArg(h, __func__);
    if (!d || !o) return nullptr;
    if (o->pendingDelete) {
        TP_WARN("объект %p уже удалён", h);
        return nullptr;
    }
    HGDIOBJ* slot = nullptr;
    switch (o->type) {
    case OBJ_PEN: slot = &d->pen; break;
    case OBJ_BRUSH: slot = &d->brush; break;
    case OBJ_FONT: slot = &d->font; break;
    case OBJ_BITMAP:
        if (d->kind != Dc::Memory) {
            TP_WARN("растр %p в DC %p, который не DC памяти", h, static_cast<void*>(hdc));
            return nullptr;
        }
        if (h != d->bitmap && o->selected > 0) {
            TP_WARN("растр %p уже выбран в другой DC", h);
            return nullptr;
        }
        slot = &d->bitmap;
        break;
    default: return nullptr;
    }
    HGDIOBJ old = *slot;
    if (old == h) return old;
    if (o->type == OBJ_BITMAP) {
        if (d->painter) {
            if (d->painter->isActive()) d->painter->end();
            delete d->painter;
            d->painter = nullptr;
        }
    }
    *slot = h;
    Select(d, h);
    if (o->type == OBJ_BITMAP) BeginOnBitmap(d);
    Deselect(old);
    return old;
}

/* The pen, brush, font or bitmap selected into the DC. */
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_PEN: return d->pen;
    case OBJ_BRUSH: return d->brush;
    case OBJ_FONT: return d->font;
    case OBJ_BITMAP: return d->bitmap;
    default:
        TP_FIXME("вид объекта %u не поддерживается", type);
        return nullptr;
    }
}

/* A display's capabilities: LOGPIXELSX/LOGPIXELSY 96, HORZRES/VERTRES the
 * screen size, 32 bits per pixel, raster capabilities for blits; memory DCs
 * answer as the display does. 0 for a bad DC. */
// FIXME: 0 for the other indexes.
int WINAPI GetDeviceCaps(HDC hdc, int index) {
    if (!DcArg(hdc, __func__)) return 0;
    QRect s = ScreenRect();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return s.width() * 254 / 960;
    case VERTSIZE: return s.height() * 254 / 960;
    case HORZRES:
    case DESKTOPHORZRES: return s.width();
    case VERTRES:
    case DESKTOPVERTRES: return s.height();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default:
        TP_FIXME("индекс %d не поддерживается", index);
        return 0;
    }
}

/* Saves the selected objects, colours, modes, position and the painter's
 * clip; answers the new level (0 for a bad DC). */
int WINAPI SaveDC(HDC hdc) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return 0;
    d->saved.push_back(DcState{d->font, d->brush, d->pen, d->bitmap, d->text, d->bk, d->bkMode, d->align, d->rop2,
                               d->cur});
    Select(d, d->font);
    Select(d, d->brush);
    Select(d, d->pen);
    if (d->painter) d->painter->save();
    return int(d->saved.size());
}

/* Restores a level saved by SaveDC (negative: relative to the newest);
 * the levels above it are dropped. The bitmap stays as selected. */
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return FALSE;
    int n = int(d->saved.size());
    int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > n) {
        TP_WARN("нет сохранённого уровня %d (уровней %d)", nSavedDC, n);
        return FALSE;
    }
    while (int(d->saved.size()) >= level) {
        DcState s = d->saved.back();
        d->saved.pop_back();
        SelectObject(hdc, s.font);
        SelectObject(hdc, s.brush);
        SelectObject(hdc, s.pen);
        Deselect(s.font);
        Deselect(s.brush);
        Deselect(s.pen);
        d->text = s.text;
        d->bk = s.bk;
        d->bkMode = s.bkMode;
        d->align = s.align;
        d->rop2 = s.rop2;
        d->cur = s.cur;
        if (d->painter) d->painter->restore();
    }
    return TRUE;
}

/* Narrows the clip to a rectangle; answers SIMPLEREGION (2), 0 for a bad DC. */
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* d = DcArg(hdc, __func__);
    if (!d || !d->painter) return 0;
    d->painter->setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
    return 2;
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return 0;
    int old = d->rop2;
    d->rop2 = rop2;
    return old;
}

int WINAPI GetROP2(HDC hdc) {
    Dc* d = DcArg(hdc, __func__);
    return d ? d->rop2 : 0;
}

/* Sets the text colour; answers the previous one (CLR_INVALID for a bad DC). */
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return CLR_INVALID;
    COLORREF old = d->text;
    d->text = color & 0xFFFFFF;
    return old;
}

/* The text colour (CLR_INVALID for a bad DC). */
COLORREF WINAPI GetTextColor(HDC hdc) {
    Dc* d = DcArg(hdc, __func__);
    return d ? d->text : CLR_INVALID;
}

/* Sets the background colour of opaque text; answers the previous one. */
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return CLR_INVALID;
    COLORREF old = d->bk;
    d->bk = color & 0xFFFFFF;
    return old;
}

/* The background colour (CLR_INVALID for a bad DC). */
COLORREF WINAPI GetBkColor(HDC hdc) {
    Dc* d = DcArg(hdc, __func__);
    return d ? d->bk : CLR_INVALID;
}

/* TRANSPARENT or OPAQUE; answers the previous mode, 0 for a bad DC or mode. */
int WINAPI SetBkMode(HDC hdc, int mode) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
        TP_WARN("нет режима %d", mode);
        return 0;
    }
    int old = d->bkMode;
    d->bkMode = mode;
    return old;
}

int WINAPI GetBkMode(HDC hdc) {
    Dc* d = DcArg(hdc, __func__);
    return d ? d->bkMode : 0;
}

/* TA_LEFT/CENTER/RIGHT, TA_TOP/BOTTOM/BASELINE and TA_UPDATECP; answers the previous flags. */
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return GDI_ERROR;
    UINT old = d->align;
    d->align = align;
    return old;
}

/* The text alignment flags (GDI_ERROR for a bad DC). */
UINT WINAPI GetTextAlign(HDC hdc) {
    Dc* d = DcArg(hdc, __func__);
    return d ? d->align : GDI_ERROR;
}

}  // extern "C"
