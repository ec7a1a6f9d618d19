/* Drawing through a DC: rectangles, lines, pixels, pattern and bit blits,
 * and CP1251 text output and measurement. */
#include "gdi_internal.h"
#include "qt_internal.h"

#include <tp/cp1251.h>

#include <tp/debug.h>
#include <QFontMetrics>
#include <QTextOption>

#include <cmath>
#include <cstring>

using namespace tp::gdi;

namespace {

QPainter::CompositionMode Rop2Mode(int rop2) {
    switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

/* The painter with the DC's pen and brush applied; null for a bad DC (reported
 * as a bad argument of `function`). */
QPainter* Prepare(const char* function, HDC hdc, Dc** out = nullptr) {
    Dc* d = DcArg(hdc, function);
    if (!d || !d->painter || !d->painter->isActive()) return nullptr;
    if (out) *out = d;
    QPainter* p = d->painter;
    Obj* pen = ObjOf(d->pen);
    if (!pen || pen->style == PS_NULL || d->rop2 == R2_NOP) {
        p->setPen(Qt::NoPen);
    } else {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
        QColor c = d->rop2 == R2_BLACK ? QColor(Qt::black) : d->rop2 == R2_WHITE ? QColor(Qt::white)
                                                                                   : Color(pen->color);
        QPen qp(c, pen->width <= 1 ? 0 : pen->width, styles[std::min<UINT>(pen->style, 6)]);
        p->setPen(qp);
    }
    bool ok;
    p->setBrush(QtBrush(static_cast<HBRUSH>(d->brush), &ok));
    p->setCompositionMode(Rop2Mode(d->rop2));
    p->setFont(FontOf(d));
    return p;
}

QRect Box(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

QPainter::CompositionMode BltMode(DWORD rop) {
    switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

bool UsesSource(DWORD rop) {
    return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

/* The pixels a source DC can give: its bitmap or scratch image. */
const QImage* SourceImage(Dc* s) {
    if (s->kind == Dc::Memory) {
        Obj* b = ObjOf(s->bitmap);
        return b ? &b->image : nullptr;
    }
    if (s->kind == Dc::Window || s->kind == Dc::Screen) return &s->scratch;
    return nullptr;
}

/* Draws text at (x, y) as the DC's alignment says, with the opaque
 * background when the mode asks for it; answers the advance. */
int DrawLine(Dc* d, QPainter* p, int x, int y, const QString& t, const INT* dx, int count) {
    QFontMetrics m(p->font());
    int width = 0;
    if (dx) {
        for (int i = 0; i < count; ++i) width += dx[i];
    } else {
        width = m.horizontalAdvance(t);
    }
    UINT h = d->align & (TA_CENTER | TA_RIGHT | TA_LEFT);
    UINT v = d->align & (TA_BASELINE | TA_BOTTOM | TA_TOP);
    if (d->align & TA_UPDATECP) {
        x = d->cur.x();
        y = d->cur.y();
    }
    int left = x;
    if (h == TA_CENTER) left = x - width / 2;
    else if (h == TA_RIGHT) left = x - width;
    int top = y;
    if (v == TA_BASELINE) top = y - m.ascent();
    else if (v == TA_BOTTOM) top = y - m.height();
    if (d->bkMode == OPAQUE) p->fillRect(QRect(left, top, width, m.height()), Color(d->bk));
    p->setPen(Color(d->text));
    if (dx) {
        int cx = left;
        for (int i = 0; i < count && i < t.size(); ++i) {
            p->drawText(QPoint(cx, top + m.ascent()), QString(t.at(i)));
            cx += dx[i];
        }
    } else {
        p->drawText(QPoint(left, top + m.ascent()), t);
    }
    if (d->align & TA_UPDATECP) d->cur.setX(h == TA_RIGHT ? left : left + width);
    return width;
}

}  // namespace

extern "C" {

/* Fills the rectangle (right and bottom excluded) with a brush or a system
 * colour index + 1; the pen is not used. */
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    Dc* d = DcArg(hDC, __func__);
    if (!d || !d->painter || !lprc) return 0;
    bool ok;
    QBrush b = QtBrush(hbr, &ok);
    if (!ok) return 0;
    d->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    d->painter->fillRect(Box(lprc->left, lprc->top, lprc->right, lprc->bottom), b);
    return 1;
}

/* A one-pixel border inside the rectangle, drawn with the brush. */
int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    Dc* d = DcArg(hDC, __func__);
    if (!d || !d->painter || !lprc) return 0;
    bool ok;
    QBrush b = QtBrush(hbr, &ok);
    if (!ok) return 0;
    QRect r = Box(lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (r.isEmpty()) return 1;
    QPainter* p = d->painter;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), b);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
    return 1;
}

/* A dotted rectangle drawn by XOR, so drawing it twice removes it. */
BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
    Dc* d = DcArg(hDC, __func__);
    if (!d || !d->painter || !lprc) return FALSE;
    QPainter* p = d->painter;
    p->save();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->setPen(QPen(Qt::white, 0, Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    QRect r = Box(lprc->left, lprc->top, lprc->right, lprc->bottom);
    p->drawRect(r.adjusted(0, 0, -1, -1));
    p->restore();
    return TRUE;
}

/* Outline with the pen, interior with the brush; the right and bottom
 * edges are excluded as documented. */
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    QPainter* p = Prepare(__func__, hdc);
    if (!p) return FALSE;
    QRect r = Box(left, top, right, bottom);
    if (r.width() < 1 || r.height() < 1) return TRUE;
    p->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return TRUE;
}

/* An ellipse in the rectangle (right and bottom excluded), pen outline and brush interior. */
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    QPainter* p = Prepare(__func__, hdc);
    if (!p) return FALSE;
    QRect r = Box(left, top, right, bottom);
    if (r.width() < 1 || r.height() < 1) return TRUE;
    p->drawEllipse(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return TRUE;
}

/* Sets the current position; the old one goes to lppt. */
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return FALSE;
    if (lppt) *lppt = POINT{d->cur.x(), d->cur.y()};
    d->cur = QPoint(x, y);
    return TRUE;
}

/* A line from the current position up to, not including, the end point,
 * which becomes the current position. */
BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    Dc* d = nullptr;
    QPainter* p = Prepare(__func__, hdc, &d);
    if (!p) return FALSE;
    QPoint a = d->cur, b(x, y);
    int dx = b.x() - a.x(), dy = b.y() - a.y();
    if (dx || dy) {
        QPoint e = b;
        if (std::abs(dx) >= std::abs(dy)) {
            e.rx() -= dx > 0 ? 1 : -1;
            e.ry() = a.y() + int(std::lround(double(dy) * (std::abs(dx) - 1) / std::abs(dx)));
        } else {
            e.ry() -= dy > 0 ? 1 : -1;
            e.rx() = a.x() + int(std::lround(double(dx) * (std::abs(dy) - 1) / std::abs(dy)));
        }
        p->drawLine(a, e);
    }
    d->cur = b;
    return TRUE;
}

/* Lines through the points, each as LineTo draws it; the current position is kept. */
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
    Dc* d = DcArg(hdc, __func__);
    if (!d || !apt || cpt < 2) return FALSE;
    QPoint saved = d->cur;
    d->cur = QPoint(apt[0].x, apt[0].y);
    for (int i = 1; i < cpt; ++i) LineTo(hdc, apt[i].x, apt[i].y);
    d->cur = saved;
    return TRUE;
}

/* A closed polygon, outlined with the pen and filled with the brush. */
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    QPainter* p = Prepare(__func__, hdc);
    if (!p || !apt || cpt < 2) return FALSE;
    QPolygon poly;
    for (int i = 0; i < cpt; ++i) poly << QPoint(apt[i].x, apt[i].y);
    p->drawPolygon(poly);
    return TRUE;
}

/* Sets one pixel; answers the colour set (-1 for a bad DC). */
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* d = DcArg(hdc, __func__);
    if (!d || !d->painter) return COLORREF(-1);
    d->painter->setCompositionMode(QPainter::CompositionMode_Source);
    d->painter->fillRect(QRect(x, y, 1, 1), Color(color));
    return color & 0xFFFFFF;
}

/* Reads a pixel of a memory DC's bitmap or a scratch DC; CLR_INVALID
 * outside it and for DCs that paint on a widget. */
COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return CLR_INVALID;
    const QImage* img = SourceImage(d);
    if (!img || !img->rect().contains(x, y)) return CLR_INVALID;
    return ToColorRef(QColor(img->pixel(x, y)));
}

/* PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and WHITENESS over a rectangle. */
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    Dc* d = DcArg(hdc, __func__);
    if (!d || !d->painter) return FALSE;
    QPainter* p = d->painter;
    QRect r = Box(x, y, x + w, y + h);
    bool ok;
    QBrush b = QtBrush(static_cast<HBRUSH>(d->brush), &ok);
    switch (rop) {
    case PATCOPY: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, b); break;
    case PATINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); p->fillRect(r, b); break;
    case DSTINVERT: p->setCompositionMode(QPainter::RasterOp_NotDestination); p->fillRect(r, Qt::black); break;
    case BLACKNESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, Qt::black); break;
    case WHITENESS: p->setCompositionMode(QPainter::CompositionMode_Source); p->fillRect(r, Qt::white); break;
    default:
        TP_FIXME("растровая операция 0x%08lx не поддерживается", static_cast<unsigned long>(rop));
        return FALSE;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

/* Copies pixels from a memory (or scratch) DC with the common raster
 * operations; operations without a source act as PatBlt. */
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    if (!UsesSource(rop)) return PatBlt(hdc, x, y, cx, cy, rop);
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

/* BitBlt that scales the source rectangle to the target rectangle. */
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    if (!UsesSource(rop)) return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
    Dc* d = DcArg(hdcDest, __func__);
    Dc* s = DcArg(hdcSrc, __func__);
    if (!d || !s || !d->painter) return FALSE;
    const QImage* img = SourceImage(s);
    if (!img) return FALSE;
    QImage part = img->copy(xSrc, ySrc, wSrc, hSrc);  // a copy: source and target may be one image
    QPainter* p = d->painter;
    p->setCompositionMode(BltMode(rop));
    p->drawImage(QRect(xDest, yDest, wDest, hDest), part);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return TRUE;
}

/* Draws CP1251 text with the selected font and text colour; c < 0 fails. */
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    Dc* d = nullptr;
    QPainter* p = Prepare(__func__, hdc, &d);
    if (!p || c < 0 || (c > 0 && !lpString)) return FALSE;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawLine(d, p, x, y, tp::FromCp1251(lpString, c), nullptr, c);
    return TRUE;
}

/* TextOutA with ETO_OPAQUE (fill the rectangle with the background colour),
 * ETO_CLIPPED (clip to it) and per-character advances. */
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
    Dc* d = nullptr;
    QPainter* p = Prepare(__func__, hdc, &d);
    if (!p || (c > 0 && !lpString)) return FALSE;
    // FIXME: the other ETO_ options are left out.
    if (options & ~UINT(ETO_OPAQUE | ETO_CLIPPED))
        TP_FIXME("флаги 0x%x не поддерживаются", options & ~UINT(ETO_OPAQUE | ETO_CLIPPED));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRect r = lprect ? Box(lprect->left, lprect->top, lprect->right, lprect->bottom) : QRect();
    p->save();
    if (lprect && (options & ETO_OPAQUE)) p->fillRect(r, Color(d->bk));
    if (lprect && (options & ETO_CLIPPED)) p->setClipRect(r, Qt::IntersectClip);
    if (c > 0) {
        int saved = d->bkMode;
        if (options & ETO_OPAQUE) d->bkMode = TRANSPARENT;  // the rectangle is the background
        DrawLine(d, p, x, y, tp::FromCp1251(lpString, int(c)), lpDx, int(c));
        d->bkMode = saved;
    }
    p->restore();
    return TRUE;
}

/* Formatted CP1251 text in a rectangle: DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/
 * BOTTOM with DT_SINGLELINE, DT_WORDBREAK, DT_EXPANDTABS, DT_NOPREFIX ('&'
 * marks the mnemonic otherwise, "&&" is '&'), DT_NOCLIP, DT_END_ELLIPSIS and
 * DT_CALCRECT (measures, widening or lengthening the rectangle, draws
 * nothing). Answers the text height (0 on failure). */
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    Dc* d = nullptr;
    QPainter* p = Prepare(__func__, hdc, &d);
    if (!p || !lprc || !lpchText) return 0;
    // FIXME: the other DT_ flags (path ellipsis, tab stops, ...) are left out.
    const UINT known = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE | DT_EXPANDTABS |
                       DT_NOCLIP | DT_CALCRECT | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (format & ~known) TP_FIXME("флаги 0x%x не поддерживаются", format & ~known);
    if (cchText < 0) cchText = int(std::strlen(lpchText));
    QString t = tp::FromCp1251(lpchText, cchText);
    int flags = 0;
    if (format & DT_CENTER) flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
        else flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
    QRect box = Box(lprc->left, lprc->top, lprc->right, lprc->bottom);
    QFontMetrics m(p->font());
    if ((format & DT_CALCRECT) && (format & DT_SINGLELINE) && !t.contains('\t')) {
        // One line measures as GetTextExtentPoint32A does, prefixes removed.
        QString shown = t;
        if (!(format & DT_NOPREFIX)) {
            shown.clear();
            for (int i = 0; i < t.size(); ++i) {
                if (t.at(i) == '&' && i + 1 < t.size()) ++i;
                else if (t.at(i) == '&') continue;
                shown += t.at(i);
            }
        }
        lprc->right = lprc->left + m.horizontalAdvance(shown);
        lprc->bottom = lprc->top + m.height();
        return m.height();
    }
    if (format & DT_CALCRECT) {
        QRect limit = (format & DT_WORDBREAK) ? QRect(box.left(), box.top(), std::max(box.width(), 1), 100000)
                                              : QRect(box.left(), box.top(), 100000, 100000);
        QRect b = m.boundingRect(limit, flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter |
                                                  Qt::AlignBottom),
                                 t);
        int height = t.isEmpty() ? 0 : b.height();
        if (t.isEmpty() && (format & DT_SINGLELINE)) height = m.height();
        lprc->right = lprc->left + (t.isEmpty() ? 0 : b.width());
        lprc->bottom = lprc->top + height;
        return height;
    }
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) t = m.elidedText(t, Qt::ElideRight, box.width());
    QRect used = m.boundingRect(box, flags, t);
    if (d->bkMode == OPAQUE) p->fillRect(used & ((format & DT_NOCLIP) ? used : box), Color(d->bk));
    p->setPen(Color(d->text));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawText(box, flags, t);
    int height = t.isEmpty() ? 0 : used.height();
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return used.bottom() + 1 - box.top();
    return height;
}

/* Width (advance) and height of CP1251 text in the selected font. */
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    Dc* d = DcArg(hdc, __func__);
    if (!d || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
    QFontMetrics m(FontOf(d));
    psizl->cx = c ? m.horizontalAdvance(tp::FromCp1251(lpString, c)) : 0;
    psizl->cy = m.height();
    return TRUE;
}

/* Metrics of the selected font; TMPF_FIXED_PITCH is set for variable-pitch
 * fonts, as documented. */
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    Dc* d = DcArg(hdc, __func__);
    if (!d || !lptm) return FALSE;
    QFont f = FontOf(d);
    QFontMetrics m(f);
    Obj* o = ObjOf(d->font);
    *lptm = TEXTMETRICA{};
    lptm->tmHeight = m.height();
    lptm->tmAscent = m.ascent();
    lptm->tmDescent = m.descent();
    int em = f.pixelSize() > 0 ? f.pixelSize() : m.height();
    lptm->tmInternalLeading = std::max(0, m.height() - em);
    lptm->tmExternalLeading = std::max(0, m.leading());
    lptm->tmAveCharWidth = m.averageCharWidth();
    lptm->tmMaxCharWidth = m.maxWidth();
    lptm->tmWeight = o && o->lf.lfWeight ? o->lf.lfWeight : (f.bold() ? FW_BOLD : FW_NORMAL);
    lptm->tmDigitizedAspectX = 96;
    lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFF;
    lptm->tmDefaultChar = '?';
    lptm->tmBreakChar = ' ';
    lptm->tmItalic = f.italic() ? 1 : 0;
    lptm->tmUnderlined = f.underline() ? 1 : 0;
    lptm->tmStruckOut = f.strikeOut() ? 1 : 0;
    const bool fixed = m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'));
    BYTE family = o ? BYTE(o->lf.lfPitchAndFamily & 0xF0) : BYTE(FF_DONTCARE);
    lptm->tmPitchAndFamily = BYTE(family | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
    lptm->tmCharSet = o ? o->lf.lfCharSet : BYTE(DEFAULT_CHARSET);
    return TRUE;
}

/* The face name of the selected font; with a null buffer the size needed
 * (terminator included), else the bytes copied (terminator included). */
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
    Dc* d = DcArg(hdc, __func__);
    if (!d) return 0;
    QByteArray face = tp::ToCp1251(FontOf(d).family());
    if (Obj* o = ObjOf(d->font))
        if (o->lf.lfFaceName[0]) face = QByteArray(o->lf.lfFaceName);
    if (!lpName) return face.size() + 1;
    if (c <= 0) return 0;
    int n = std::min(face.size(), c - 1);
    std::memcpy(lpName, face.constData(), size_t(n));
    lpName[n] = 0;
    return n + 1;
}

}  // extern "C"
