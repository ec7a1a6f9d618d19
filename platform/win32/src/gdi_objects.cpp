/* GDI objects: pens, brushes, fonts and bitmaps, stock objects, selection
 * into device contexts and deletion. Handles are checked against the live
 * set, so a stale or foreign handle is refused instead of used. */
#include "gdi_internal.h"
#include "qt_internal.h"

#include <tp/cp1251.h>
#include <tp/debug.h>
#include <tp/qtgdi.h>

#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace tp {
namespace gdi {

namespace {

std::unordered_set<Obj*>& Live() {
    static std::unordered_set<Obj*> live;
    return live;
}

void Free(Obj* o) {
    Live().erase(o);
    delete o;
}

int QtWeight(LONG w) {
    if (w <= 0) return QFont::Normal;
    if (w <= 100) return QFont::Thin;
    if (w <= 200) return QFont::ExtraLight;
    if (w <= 300) return QFont::Light;
    if (w <= 400) return QFont::Normal;
    if (w <= 500) return QFont::Medium;
    if (w <= 600) return QFont::DemiBold;
    if (w <= 700) return QFont::Bold;
    if (w <= 800) return QFont::ExtraBold;
    return QFont::Black;
}

/* LOGFONTA to a Qt font: a negative height is the character (em) height in
 * pixels, a positive one the cell height (ascent + descent), 0 a default. */
QFont MakeFont(const LOGFONTA& lf) {
    EnsureApplication();
    QFont f;
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    QString family = FromCp1251(face);
    const int pitch = lf.lfPitchAndFamily & 0x03;
    const int fam = lf.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || fam == FF_MODERN) {
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        if (family.isEmpty()) family = QStringLiteral("Monospace");
    } else if (fam == FF_ROMAN) {
        f.setStyleHint(QFont::Serif);
    } else if (fam == FF_SWISS) {
        f.setStyleHint(QFont::SansSerif);
    }
    if (!family.isEmpty()) f.setFamily(family);
    if (lf.lfHeight < 0) {
        f.setPixelSize(std::max(1, int(-lf.lfHeight)));
    } else if (lf.lfHeight > 0) {
        f.setPixelSize(int(lf.lfHeight));
        QFontMetrics m(f);
        if (m.height() > lf.lfHeight)
            f.setPixelSize(std::max(1, int(std::lround(double(lf.lfHeight) * lf.lfHeight / m.height()))));
    } else {
        f.setPixelSize(13);
    }
    f.setWeight(QtWeight(lf.lfWeight));
    f.setItalic(lf.lfItalic);
    f.setUnderline(lf.lfUnderline);
    f.setStrikeOut(lf.lfStrikeOut);
    if (lf.lfQuality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

HGDIOBJ MakeStock(int i) {
    auto* o = new Obj;
    o->stock = true;
    LOGFONTA lf{};
    switch (i) {
    case WHITE_BRUSH: o->type = OBJ_BRUSH; o->color = RGB(255, 255, 255); break;
    case LTGRAY_BRUSH: o->type = OBJ_BRUSH; o->color = RGB(192, 192, 192); break;
    case GRAY_BRUSH: o->type = OBJ_BRUSH; o->color = RGB(128, 128, 128); break;
    case DKGRAY_BRUSH: o->type = OBJ_BRUSH; o->color = RGB(64, 64, 64); break;
    case BLACK_BRUSH: o->type = OBJ_BRUSH; o->color = RGB(0, 0, 0); break;
    case NULL_BRUSH: o->type = OBJ_BRUSH; o->style = BS_NULL; break;
    case DC_BRUSH: o->type = OBJ_BRUSH; o->color = RGB(255, 255, 255); break;
    case WHITE_PEN: o->type = OBJ_PEN; o->color = RGB(255, 255, 255); break;
    case BLACK_PEN: o->type = OBJ_PEN; o->color = RGB(0, 0, 0); break;
    case DC_PEN: o->type = OBJ_PEN; o->color = RGB(0, 0, 0); break;
    case NULL_PEN: o->type = OBJ_PEN; o->style = PS_NULL; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        o->type = OBJ_FONT;
        lf.lfHeight = 16;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::strcpy(lf.lfFaceName, "Courier");
        break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT:
        o->type = OBJ_FONT;
        lf.lfHeight = -11;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        break;
    case SYSTEM_FONT:
        o->type = OBJ_FONT;
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        break;
    default: delete o; return nullptr;
    }
    if (o->type == OBJ_FONT) {
        lf.lfCharSet = DEFAULT_CHARSET;
        o->lf = lf;
        o->font = MakeFont(lf);
    }
    return NewObj(o);
}

}  // namespace

Obj* ObjOf(HGDIOBJ h) {
    auto* o = static_cast<Obj*>(h);
    return o && Live().count(o) ? o : nullptr;
}

HGDIOBJ NewObj(Obj* o) {
    Live().insert(o);
    return static_cast<HGDIOBJ>(o);
}

QColor Color(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

void Select(Dc*, HGDIOBJ h) {
    if (Obj* o = ObjOf(h)) o->selected++;
}

void Deselect(HGDIOBJ h) {
    Obj* o = ObjOf(h);
    if (!o) return;
    if (o->selected > 0) o->selected--;
    if (o->selected == 0 && o->pendingDelete) Free(o);
}

QFont FontOf(Dc* dc) {
    Obj* o = ObjOf(dc->font);
    return o ? o->font : QFont();
}

/* A brush handle, or a system colour index + 1 as class brushes use. */
QBrush QtBrush(HBRUSH h, bool* ok) {
    *ok = true;
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    if (v >= 1 && v <= COLOR_INFOBK + 1) return QBrush(Color(GetSysColor(int(v - 1))));
    Obj* o = ObjOf(h);
    if (!o || o->type != OBJ_BRUSH) {
        *ok = false;
        return QBrush();
    }
    if (o->style == BS_NULL) return QBrush(Qt::NoBrush);
    if (o->style == BS_HATCHED) {
        static const Qt::BrushStyle hatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(Color(o->color), o->hatch < 6 ? hatch[o->hatch] : Qt::SolidPattern);
    }
    return QBrush(Color(o->color));
}

}  // namespace gdi

QImage BitmapToImage(HBITMAP bitmap) {
    gdi::Obj* o = gdi::ObjOf(bitmap);
    if (!o || o->type != OBJ_BITMAP) return QImage();
    return o->image.copy();
}

HBITMAP ImageToBitmap(const QImage& image) {
    if (image.isNull()) return nullptr;
    auto* o = new gdi::Obj;
    o->type = OBJ_BITMAP;
    o->image = image.convertToFormat(QImage::Format_RGB32);
    return static_cast<HBITMAP>(gdi::NewObj(o));
}

}  // namespace tp

using namespace tp::gdi;

extern "C" {

/* The stock objects (pens, brushes, fonts). */
// FIXME: no DEFAULT_PALETTE (null).
HGDIOBJ WINAPI GetStockObject(int i) {
    static HGDIOBJ stock[20] = {};
    if (i < 0 || i >= 20) {
        TP_WARN("нет объекта %d", i);
        return nullptr;
    }
    if (!stock[i]) stock[i] = MakeStock(i);
    if (!stock[i]) TP_FIXME("объект %d не поддерживается", i);
    return stock[i];
}

/* A permanent solid brush of a system colour. */
HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    static HGDIOBJ brushes[COLOR_INFOBK + 1] = {};
    if (nIndex < 0 || nIndex > COLOR_INFOBK) {
        TP_WARN("нет цвета %d", nIndex);
        return nullptr;
    }
    if (!brushes[nIndex]) {
        auto* o = new Obj;
        o->type = OBJ_BRUSH;
        o->stock = true;
        o->color = GetSysColor(nIndex);
        brushes[nIndex] = NewObj(o);
    }
    return static_cast<HBRUSH>(brushes[nIndex]);
}

/* A font from the logical font; the record is kept for GetObjectA. */
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf) return nullptr;
    auto* o = new Obj;
    o->type = OBJ_FONT;
    o->lf = *lplf;
    o->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    o->font = MakeFont(o->lf);
    return static_cast<HFONT>(NewObj(o));
}

/* CreateFontIndirectA of the fields given (escapement and orientation are
 * recorded). */
// FIXME: text is not rotated by escapement or orientation.
HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = BYTE(bItalic ? 1 : 0);
    lf.lfUnderline = BYTE(bUnderline ? 1 : 0);
    lf.lfStrikeOut = BYTE(bStrikeOut ? 1 : 0);
    lf.lfCharSet = BYTE(iCharSet);
    lf.lfOutPrecision = BYTE(iOutPrecision);
    lf.lfClipPrecision = BYTE(iClipPrecision);
    lf.lfQuality = BYTE(iQuality);
    lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
    if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

/* A solid brush of the colour. */
HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto* o = new Obj;
    o->type = OBJ_BRUSH;
    o->style = BS_SOLID;
    o->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(NewObj(o));
}

/* Solid, hollow and hatched brushes. */
// FIXME: no pattern or DIB pattern brushes (null).
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) {
        TP_FIXME("кисть вида %u не поддерживается", static_cast<unsigned>(lb->lbStyle));
        return nullptr;
    }
    auto* o = new Obj;
    o->type = OBJ_BRUSH;
    o->style = lb->lbStyle;
    o->color = lb->lbColor & 0xFFFFFF;
    o->hatch = lb->lbHatch;
    return static_cast<HBRUSH>(NewObj(o));
}

/* A hatched brush (HS_ styles) of the colour. */
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color) {
    LOGBRUSH lb{BS_HATCHED, color, ULONG_PTR(iHatch)};
    return CreateBrushIndirect(&lb);
}

/* A pen of a PS_ style; width 0 is one pixel. */
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    if ((iStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) {
        TP_FIXME("перо вида 0x%x не поддерживается", static_cast<unsigned>(iStyle));
        return nullptr;
    }
    auto* o = new Obj;
    o->type = OBJ_PEN;
    o->style = UINT(iStyle & PS_STYLE_MASK);
    o->width = cWidth < 1 ? 1 : cWidth;
    o->color = color & 0xFFFFFF;
    return static_cast<HPEN>(NewObj(o));
}

/* CreatePen from a LOGPEN. */
HPEN WINAPI CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

/* A bitmap of the given size (RGB32, black); zero size gives 1x1, as
 * documented. Bitmaps here are always kept at 32 bits per pixel. */
HBITMAP WINAPI CreateCompatibleBitmap(HDC, int cx, int cy) {
    if (cx < 0 || cy < 0 || cx > 32768 || cy > 32768) return nullptr;
    auto* o = new Obj;
    o->type = OBJ_BITMAP;
    o->image = QImage(std::max(cx, 1), std::max(cy, 1), QImage::Format_RGB32);
    o->image.fill(Qt::black);
    if (cx == 0 || cy == 0) o->bitsPixel = 1;
    return static_cast<HBITMAP>(NewObj(o));
}

/* A bitmap from device-dependent bits: 1 bpp (set bits white) or 24/32 bpp,
 * rows padded to 16 bits; null bits give black. */
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 32768 || nHeight > 32768 || nPlanes != 1) return nullptr;
    if (nBitCount != 1 && nBitCount != 24 && nBitCount != 32) {
        TP_FIXME("%u бит на точку не поддерживается", nBitCount);
        return nullptr;
    }
    auto* o = new Obj;
    o->type = OBJ_BITMAP;
    o->bitsPixel = int(nBitCount);
    o->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    o->image.fill(Qt::black);
    if (lpBits) {
        const auto* p = static_cast<const unsigned char*>(lpBits);
        const int stride = ((nWidth * int(nBitCount) + 15) / 16) * 2;
        for (int y = 0; y < nHeight; ++y) {
            const unsigned char* row = p + size_t(y) * size_t(stride);
            auto* out = reinterpret_cast<QRgb*>(o->image.scanLine(y));
            for (int x = 0; x < nWidth; ++x) {
                if (nBitCount == 1) out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                else if (nBitCount == 24) out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                else out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
            }
        }
    }
    return static_cast<HBITMAP>(NewObj(o));
}

/* Deletes a pen, brush, font or bitmap. Stock objects stay (TRUE); an object
 * still selected into a DC is deleted when it is deselected (TRUE); a bad
 * handle answers FALSE. */
BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    Obj* o = ObjOf(ho);
    if (!o) {
        TP_WARN("нет объекта %p", ho);
        return FALSE;
    }
    if (o->stock) return TRUE;
    if (o->selected > 0) {
        o->pendingDelete = true;
        return TRUE;
    }
    Live().erase(o);
    delete o;
    return TRUE;
}

/* Copies LOGPEN, LOGBRUSH, LOGFONTA or BITMAP (bmBits null) into pv, at most
 * c bytes; a null pv answers the size needed; 0 for a bad handle. */
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
    Obj* o = ObjOf(h);
    if (!o || c < 0) {
        TP_WARN("нет объекта %p (размер %d)", h, c);
        return 0;
    }
    auto copy = [&](const void* src, int size) {
        if (!pv) return size;
        int n = std::min(size, c);
        std::memcpy(pv, src, size_t(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        LOGPEN lp{o->style, POINT{o->width, 0}, o->color};
        return copy(&lp, sizeof(lp));
    }
    case OBJ_BRUSH: {
        LOGBRUSH lb{o->style, o->color, o->hatch};
        return copy(&lb, sizeof(lb));
    }
    case OBJ_FONT: return copy(&o->lf, sizeof(LOGFONTA));
    case OBJ_BITMAP: {
        BITMAP bm{};
        bm.bmWidth = o->image.width();
        bm.bmHeight = o->image.height();
        bm.bmBitsPixel = WORD(o->bitsPixel);
        bm.bmPlanes = 1;
        bm.bmWidthBytes = ((bm.bmWidth * o->bitsPixel + 15) / 16) * 2;
        return copy(&bm, sizeof(bm));
    }
    default: return 0;
    }
}

/* OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_DC or OBJ_MEMDC; 0 for a bad handle. */
DWORD WINAPI GetObjectType(HGDIOBJ h) {
    if (Obj* o = ObjOf(h)) return o->type;
    if (Dc* d = DcOf(static_cast<HDC>(h))) return d->kind == Dc::Memory ? OBJ_MEMDC : OBJ_DC;
    TP_WARN("нет объекта %p", h);
    return 0;
}

}  // extern "C"
