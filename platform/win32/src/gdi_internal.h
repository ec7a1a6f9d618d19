/* Internal records of the GDI subset: device contexts over QPainter and GDI
 * objects (pens, brushes, fonts, bitmaps over QImage). */
#ifndef TP_GDI_INTERNAL_H
#define TP_GDI_INTERNAL_H

#include <windows.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <vector>

namespace tp {
namespace gdi {

struct Obj {
    DWORD type = 0;  // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP
    bool stock = false;
    int selected = 0;  // number of DCs it is selected into
    bool pendingDelete = false;
    COLORREF color = 0;
    UINT style = 0;  // pen or brush style
    int width = 1;   // pen width
    ULONG_PTR hatch = 0;
    LOGFONTA lf{};
    QFont font;
    QImage image;  // bitmaps: RGB32
    int bitsPixel = 32;
};

struct DcState {
    HGDIOBJ font, brush, pen, bitmap;
    COLORREF text, bk;
    int bkMode;
    UINT align;
    int rop2;
    QPoint cur;
};

struct Dc {
    enum Kind { Paint, Window, Memory, Screen } kind = Screen;
    HWND hwnd = nullptr;
    QWidget* target = nullptr;  // paint DCs: the widget painted on (compared only)
    QPainter* painter = nullptr;
    QImage scratch;  // window and screen DCs outside painting draw here
    HGDIOBJ font = nullptr, brush = nullptr, pen = nullptr, bitmap = nullptr;
    HBITMAP defaultBitmap = nullptr;  // memory DCs: the 1x1 bitmap they start with
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    QPoint cur;
    std::vector<DcState> saved;
};

Obj* ObjOf(HGDIOBJ h);
Dc* DcOf(HDC h);
/* DcOf / ObjOf for a handle a caller passed to `function`: a bad one is
 * reported on the debug channel's warn channel. */
Dc* DcArg(HDC h, const char* function);
Obj* ObjArg(HGDIOBJ h, const char* function);
QColor Color(COLORREF c);
COLORREF ToColorRef(const QColor& c);
HGDIOBJ NewObj(Obj* o);
void Select(Dc* dc, HGDIOBJ h);    // counts a selection
void Deselect(HGDIOBJ h);          // ends a selection, deleting a pending object
QFont FontOf(Dc* dc);
QBrush QtBrush(HBRUSH h, bool* ok);  // brush handles and COLOR_ index + 1
void BeginOnBitmap(Dc* dc);         // memory DC: painter on the selected bitmap

}  // namespace gdi
}  // namespace tp

#endif
