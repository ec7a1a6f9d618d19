/* gdi32 basics of the Win32 subset: device contexts over QPainter, fonts,
 * pens, brushes, text output and metrics, memory DCs and bitmaps over
 * QImage. BeginPaint, GetDC, FillRect, DrawTextA and LoadBitmapA are user32
 * functions and live in winuser.h. */
#ifndef TP_WINGDI_H
#define TP_WINGDI_H

#include "windef.h"

/* ---- GetDeviceCaps indexes -------------------------------------------- */
#define DRIVERVERSION   0
#define TECHNOLOGY      2
#define HORZSIZE        4
#define VERTSIZE        6
/* HORZRES and VERTRES are in pixels, while HORZSIZE and VERTSIZE are in millimetres. */
#define HORZRES         8
#define VERTRES         10
#define BITSPIXEL       12
#define PLANES          14
#define NUMBRUSHES      16
#define NUMPENS         18
#define NUMMARKERS      20
#define NUMFONTS        22
#define NUMCOLORS       24
#define PDEVICESIZE     26
#define CURVECAPS       28
#define LINECAPS        30
#define POLYGONALCAPS   32
#define TEXTCAPS        34
#define CLIPCAPS        36
#define RASTERCAPS      38
#define ASPECTX         40
#define ASPECTY         42
#define ASPECTXY        44
/* Pixels per logical inch, used to turn points into pixels: at 96 a 10-point font is 10 * 96 / 72
   = 13.33, so 13 pixels. */
#define LOGPIXELSX      88
#define LOGPIXELSY      90
#define SIZEPALETTE     104
#define NUMRESERVED     106
#define COLORRES        108
#define VREFRESH        116
#define DESKTOPVERTRES  117
#define DESKTOPHORZRES  118

#define DT_PLOTTER      0
#define DT_RASDISPLAY   1
#define DT_RASPRINTER   2
/* The RC_ values are bits of the RASTERCAPS result and are tested with &, whereas the DT_ values
   above are alternatives returned for TECHNOLOGY. */
#define RC_BITBLT       0x0001
#define RC_BITMAP64     0x0008
#define RC_DI_BITMAP    0x0080
#define RC_DIBTODEV     0x0200
#define RC_STRETCHBLT   0x0800

/* ---- Fonts ------------------------------------------------------------ */
#define LF_FACESIZE     32

#define FW_DONTCARE     0
#define FW_THIN         100
#define FW_EXTRALIGHT   200
#define FW_ULTRALIGHT   200
#define FW_LIGHT        300
#define FW_NORMAL       400
#define FW_REGULAR      400
#define FW_MEDIUM       500
#define FW_SEMIBOLD     600
#define FW_DEMIBOLD     600
#define FW_BOLD         700
#define FW_EXTRABOLD    800
#define FW_ULTRABOLD    800
#define FW_HEAVY        900
#define FW_BLACK        900

#define ANSI_CHARSET        0
/* The default charset is 1, not 0, so a LOGFONTA cleared to zero asks for ANSI_CHARSET. Set
   RUSSIAN_CHARSET explicitly when the text is Windows-1251. */
#define DEFAULT_CHARSET     1
#define SYMBOL_CHARSET      2
#define MAC_CHARSET         77
#define SHIFTJIS_CHARSET    128
#define HANGUL_CHARSET      129
#define JOHAB_CHARSET       130
#define GB2312_CHARSET      134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET       161
#define TURKISH_CHARSET     162
#define VIETNAMESE_CHARSET  163
#define HEBREW_CHARSET      177
#define ARABIC_CHARSET      178
#define BALTIC_CHARSET      186
#define RUSSIAN_CHARSET     204
#define THAI_CHARSET        222
#define EASTEUROPE_CHARSET  238
#define OEM_CHARSET         255

#define OUT_DEFAULT_PRECIS      0
#define OUT_STRING_PRECIS       1
#define OUT_CHARACTER_PRECIS    2
#define OUT_STROKE_PRECIS       3
#define OUT_TT_PRECIS           4
#define OUT_DEVICE_PRECIS       5
#define OUT_RASTER_PRECIS       6
#define OUT_TT_ONLY_PRECIS      7
#define OUT_OUTLINE_PRECIS      8
#define CLIP_DEFAULT_PRECIS     0
#define CLIP_CHARACTER_PRECIS   1
#define CLIP_STROKE_PRECIS      2
#define DEFAULT_QUALITY         0
#define DRAFT_QUALITY           1
#define PROOF_QUALITY           2
#define NONANTIALIASED_QUALITY  3
#define ANTIALIASED_QUALITY     4
#define CLEARTYPE_QUALITY       5
#define DEFAULT_PITCH           0
#define FIXED_PITCH             1
#define VARIABLE_PITCH          2
/* The family takes the high four bits and the pitch the low two, so one byte carries both:
   FIXED_PITCH | FF_MODERN is 0x31. */
#define FF_DONTCARE             0x00
#define FF_ROMAN                0x10
#define FF_SWISS                0x20
#define FF_MODERN               0x30
#define FF_SCRIPT               0x40
#define FF_DECORATIVE           0x50

/* TEXTMETRIC tmPitchAndFamily bits (TMPF_FIXED_PITCH set means variable pitch) */
#define TMPF_FIXED_PITCH    0x01
#define TMPF_VECTOR         0x02
#define TMPF_DEVICE         0x08
#define TMPF_TRUETYPE       0x04

/* The fields follow the order of the CreateFontA parameters. A negative lfHeight gives the
   character height, a positive one the cell height including internal leading, and 0 a default
   size. Angles are in tenths of a degree, so 900 is a quarter turn. */
typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* The limit of 32 includes the terminator, leaving 31 bytes for the name. */
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

/* tmHeight is tmAscent + tmDescent, so 13 and 3 give 16. Internal leading is already inside that
   height; external leading is not and must be added to get the distance between lines. */
typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

/* ---- Pens and brushes ------------------------------------------------- */
#define PS_SOLID        0
#define PS_DASH         1
#define PS_DOT          2
#define PS_DASHDOT      3
#define PS_DASHDOTDOT   4
#define PS_NULL         5
#define PS_INSIDEFRAME  6
/* Masks out the style from a pen value that may carry further flags; its four bits cover the
   styles 0 to 6 above. */
#define PS_STYLE_MASK   0x0000000F

#define BS_SOLID        0
#define BS_NULL         1
#define BS_HOLLOW       BS_NULL
#define BS_HATCHED      2
#define BS_PATTERN      3

#define HS_HORIZONTAL   0
#define HS_VERTICAL     1
#define HS_FDIAGONAL    2
#define HS_BDIAGONAL    3
#define HS_CROSS        4
#define HS_DIAGCROSS    5

typedef struct tagLOGPEN {
    UINT lopnStyle;
    /* Win32 uses x as the pen width and ignores y. */
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    /* The meaning depends on lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN,
       ignored for BS_SOLID and BS_NULL. It is pointer-sized so that the handle fits. */
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

/* ---- Stock objects ---------------------------------------------------- */
#define WHITE_BRUSH         0
#define LTGRAY_BRUSH        1
#define GRAY_BRUSH          2
#define DKGRAY_BRUSH        3
#define BLACK_BRUSH         4
#define NULL_BRUSH          5
#define HOLLOW_BRUSH        NULL_BRUSH
#define WHITE_PEN           6
#define BLACK_PEN           7
#define NULL_PEN            8
#define OEM_FIXED_FONT      10
#define ANSI_FIXED_FONT     11
#define ANSI_VAR_FONT       12
#define SYSTEM_FONT         13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE     15
#define SYSTEM_FIXED_FONT   16
#define DEFAULT_GUI_FONT    17
#define DC_BRUSH            18
#define DC_PEN              19

/* GetObjectType */
#define OBJ_PEN         1
#define OBJ_BRUSH       2
#define OBJ_DC          3
#define OBJ_PAL         5
#define OBJ_FONT        6
#define OBJ_BITMAP      7
#define OBJ_REGION      8
#define OBJ_MEMDC       10

/* ---- Text output ------------------------------------------------------ */
#define TRANSPARENT     1
#define OPAQUE          2
#define ETO_OPAQUE      0x0002
#define ETO_CLIPPED     0x0004
#define TA_NOUPDATECP   0
#define TA_UPDATECP     1
#define TA_LEFT         0
#define TA_RIGHT        2
/* TA_CENTER (6) contains the TA_RIGHT bit (2), so compare the masked value, (align & TA_CENTER) ==
   TA_CENTER, instead of testing for nonzero. Otherwise right-aligned text looks centred. */
#define TA_CENTER       6
#define TA_TOP          0
#define TA_BOTTOM       8
/* TA_BASELINE (24) likewise contains TA_BOTTOM (8), so it serves as the mask for vertical
   alignment. */
#define TA_BASELINE     24
/* A colour built by RGB has a zero top byte, so this value cannot be mistaken for one, not even
   for white, 0x00FFFFFF. */
#define CLR_INVALID     0xFFFFFFFF
#define GDI_ERROR       (0xFFFFFFFFL)
#define HGDI_ERROR      ((HANDLE)(LONG_PTR)-1)

/* ---- Raster operations ------------------------------------------------ */
#define SRCCOPY         (DWORD)0x00CC0020
/* Bits 16 to 23 are the truth table of the operation, found by applying it to pattern 0xF0, source
   0xCC and destination 0xAA. Here 0xCC | 0xAA = 0xEE; SRCAND gives 0x88, and PATINVERT gives 0xF0
   ^ 0xAA = 0x5A. */
#define SRCPAINT        (DWORD)0x00EE0086
#define SRCAND          (DWORD)0x008800C6
#define SRCINVERT       (DWORD)0x00660046
#define SRCERASE        (DWORD)0x00440328
#define NOTSRCCOPY      (DWORD)0x00330008
#define NOTSRCERASE     (DWORD)0x001100A6
#define MERGECOPY       (DWORD)0x00C000CA
#define MERGEPAINT      (DWORD)0x00BB0226
#define PATCOPY         (DWORD)0x00F00021
#define PATPAINT        (DWORD)0x00FB0A09
#define PATINVERT       (DWORD)0x005A0049
#define DSTINVERT       (DWORD)0x00550009
#define BLACKNESS       (DWORD)0x00000042
#define WHITENESS       (DWORD)0x00FF0062

#define R2_BLACK        1
#define R2_NOT          6
/* Drawing the same shape twice in this mode restores the pixels, which suits drag outlines. */
#define R2_XORPEN       7
#define R2_NOP          11
#define R2_COPYPEN      13
#define R2_WHITE        16

/* ---- Bitmaps ---------------------------------------------------------- */
#define BI_RGB          0L
#define BI_RLE8         1L
#define BI_RLE4         2L
#define BI_BITFIELDS    3L
#define DIB_RGB_COLORS  0
#define DIB_PAL_COLORS  1

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    /* Bytes per row including padding. Step between rows with this, not with width times pixel
       size: five 24-bit pixels need 15 bytes, but rows aligned to 16 bits take 16. */
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

/* Blue comes first, the reverse of COLORREF, so a palette entry cannot be copied to a COLORREF as
   a whole; pass its members through RGB. */
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

/* A positive biHeight means rows stored bottom-up, a negative one top-down. DIB rows are padded to
   4 bytes: ((biWidth * biBitCount + 31) / 32) * 4, so 5 pixels of 24 bits give 151 / 32 = 4, times
   4 = 16 bytes. For palette images a biClrUsed of 0 means the full table. */
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

/* The older 12-byte header. Readers tell it from the 40-byte one by the leading size field, then
   must read 16-bit dimensions and three-byte palette entries. */
typedef struct tagBITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER, *PBITMAPCOREHEADER, *LPBITMAPCOREHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* The first entry of a table whose real length depends on the header, so sizeof(BITMAPINFO) is
       too small for palettes. Sixteen colours need 40 + 16 * 4 = 104 bytes. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
/* Packing to 2 puts bfSize at offset 2 and makes the struct 14 bytes, as in a BMP file; default
   alignment would insert two bytes and shift the later fields. */
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    /* Counted from the start of the file: with a 40-byte header and 256 colours it is 14 + 40 +
       1024 = 1078. */
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

typedef LOGFONTA LOGFONT;
typedef LPLOGFONTA LPLOGFONT;
typedef TEXTMETRICA TEXTMETRIC;
typedef LPTEXTMETRICA LPTEXTMETRIC;

#ifdef __cplusplus
extern "C" {
#endif
TP_BEGIN_EXPORTS

int WINAPI GetDeviceCaps(HDC hdc, int index);

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCSTR pszFaceName);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
HGDIOBJ WINAPI GetStockObject(int i);
/* Returns the object that was selected before. Keep it and select it back before deleting your
   own, since a GDI object must not be deleted while a DC holds it. GetStockObject results need no
   deletion. */
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
BOOL WINAPI DeleteObject(HGDIOBJ ho);
/* The byte count says which structure to fill, for example sizeof(BITMAP). In Win32 a null pv asks
   for the required size. */
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
DWORD WINAPI GetObjectType(HGDIOBJ h);

int WINAPI SaveDC(HDC hdc);
/* A positive value names a level returned by SaveDC; a negative one counts back, so -1 undoes the
   latest save. Levels saved after the restored one are discarded. */
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
/* Clipping can shrink but not grow through this call, so wrap it in SaveDC and RestoreDC to get
   the wider region back. */
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI SetROP2(HDC hdc, int rop2);
int WINAPI GetROP2(HDC hdc);

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
/* The end point itself is not drawn but becomes the current position, so chained calls join
   without drawing a shared pixel twice. */
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
/* There is no source DC, so use operations without a source term, such as PATCOPY, PATINVERT or
   DSTINVERT. */
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
/* c counts bytes and the text needs no terminator. If lpDx is given it must hold c advances, which
   replace the font's own widths. */
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                        UINT c, const INT* lpDx);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName);

/* A new memory DC holds a 1 by 1 monochrome bitmap until another is selected. Take
   CreateCompatibleBitmap from the screen DC, not from this one, or the result is monochrome. */
HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);

/* Ends the visibility push before the linkage block closes; leaving it out would export
   declarations in whatever includes this header. */
TP_END_EXPORTS
#ifdef __cplusplus
}
#endif

#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA
/* Plain text replacement, so a C++ method called GetObject is renamed too wherever this header is
   included; its declaration and callers must both see the macro or both not see it. */
#define GetObject GetObjectA
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA

#endif /* TP_WINGDI_H */
