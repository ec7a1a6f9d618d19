/* The window classes of the MFC 4.2 subset: geometry and GDI wrappers,
 * command targets and message maps, windows, dialogs and controls, views,
 * documents, frames, the application and the extension-DLL frame. */
#ifndef TP_AFXWIN_H
#define TP_AFXWIN_H

#include <windows.h>
#include "afx.h"
#include "afxcoll.h"
#include "afxres.h"

/* Wraps Win32 windowing and GDI in objects: value types for geometry, classes that hold a handle,
   and command targets whose static tables pair messages and command ids with member functions. A
   class declares its table with DECLARE_MESSAGE_MAP and fills it between BEGIN_MESSAGE_MAP and
   END_MESSAGE_MAP, where the ON_ macros check each handler's type while compiling and store it
   with a signature tag. Documents, views, frames and templates are joined by pointers, and
   CCreateContext carries those links while windows are being created. The thread and application
   classes supply the message loop, and module state supplies the resource and class chains. */
TP_BEGIN_EXPORTS

class CSize;
/* These names come first because the classes refer to each other in both directions, and a pointer
   or reference needs no more than the name. */
class CPoint;
class CRect;
class CGdiObject;
class CFont;
class CBrush;
class CPen;
class CBitmap;
class CDC;
class CMenu;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDialog;
class CScrollBar;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CView;
class CDocument;
class CDocTemplate;
class CWinThread;
class CWinApp;
class CDataExchange;
class CPrintInfo;
struct CCreateContext;

/* ---------------------------------------------------------------------- */
/* Geometry                                                                */

class CSize : public tagSIZE {
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
    CSize(SIZE initSize) { cx = initSize.cx; cy = initSize.cy; }
    CSize(POINT initPt) { cx = initPt.x; cy = initPt.y; }
    /* Both halves are read as signed 16-bit numbers: 0xFFF6000A gives cx = 10 and cy = -10.
       Without the short casts cy would become 65526. */
    CSize(DWORD dwSize) { cx = (short)LOWORD(dwSize); cy = (short)HIWORD(dwSize); }
    BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    BOOL operator!=(SIZE size) const { return !(*this == size); }
    void operator+=(SIZE size) { cx += size.cx; cy += size.cy; }
    void operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

/* Adds no data and no virtual function, so it has the exact layout of POINT. CRect::TopLeft and
   the passing of a CPoint's address to Win32 depend on that; a virtual function here would break
   both. */
class CPoint : public tagPOINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT initPt) { x = initPt.x; y = initPt.y; }
    CPoint(SIZE initSize) { x = initSize.cx; y = initSize.cy; }
    /* Low word x, high word y, both signed (the packing of mouse messages). */
    CPoint(DWORD dwPoint) { x = (short)LOWORD(dwPoint); y = (short)HIWORD(dwPoint); }
    void Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
    void Offset(POINT point) { x += point.x; y += point.y; }
    void Offset(SIZE size) { x += size.cx; y += size.cy; }
    BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
    BOOL operator!=(POINT point) const { return !(*this == point); }
    void operator+=(SIZE size) { x += size.cx; y += size.cy; }
    void operator-=(SIZE size) { x -= size.cx; y -= size.cy; }
    void operator+=(POINT point) { x += point.x; y += point.y; }
    void operator-=(POINT point) { x -= point.x; y -= point.y; }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    /* The difference of two points is a distance and so a CSize, (10, 20) - (4, 5) = 6 x 15,
       whereas subtracting a SIZE from a point gives another point. */
    CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
};

/* The left and top edges belong to the rectangle, the right and bottom edges lie just outside it.
   The class has no members beyond RECT's own, which lets the conversions below hand out this as a
   plain RECT pointer. */
class CRect : public tagRECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& srcRect) { CopyRect(&srcRect); }
    /* A NULL pointer is accepted and gives the zero rectangle, through the test in CopyRect. */
    CRect(LPCRECT lpSrcRect) { CopyRect(lpSrcRect); }
    CRect(POINT point, SIZE size) { left = point.x; top = point.y; right = point.x + size.cx; bottom = point.y + size.cy; }
    CRect(POINT topLeft, POINT bottomRight) { left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y; }

    /* Negative when right lies left of left: edges 10 and 4 give -6. Call NormalizeRect first if
       the corners may be swapped, as after dragging a selection. */
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(right - left, bottom - top); }
    /* Views the first two members of the RECT as a point, and BottomRight the next two. Both
       return references, so writing to the result moves that corner. This rests on the order left,
       top, right, bottom and on CPoint having POINT's size. */
    CPoint& TopLeft() { return *((CPoint*)this); }
    CPoint& BottomRight() { return *((CPoint*)this + 1); }
    const CPoint& TopLeft() const { return *((const CPoint*)this); }
    const CPoint& BottomRight() const { return *((const CPoint*)this + 1); }
    /* Integer division drops the fraction towards zero, so edges 0 and 5 give 2, and -5 and 0 give
       -2. */
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    /* Empty means without area, null means that the four members are zero. (5, 5, 5, 9) is empty
       but not null. */
    BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    /* Follows the half-open rule: (0, 0, 10, 10) contains (9, 9) but not (10, 10), so a point on
       the edge shared by two adjoining rectangles belongs to just one. A rectangle with swapped
       edges contains no point. */
    BOOL PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }

    void SetRect(int x1, int y1, int x2, int y2) { left = x1; top = y1; right = x2; bottom = y2; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void CopyRect(LPCRECT lpSrcRect)
    {
        if (lpSrcRect) { left = lpSrcRect->left; top = lpSrcRect->top; right = lpSrcRect->right; bottom = lpSrcRect->bottom; }
        else SetRectEmpty();
    }
    /* Needs a valid pointer, unlike CopyRect, which tests for NULL. */
    BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

    /* Moves both opposite edges, so the width grows by 2 * x: (10, 10, 20, 20) inflated by (2, 3)
       becomes (8, 7, 22, 23), 14 wide and 16 high. */
    void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(LPCRECT r) { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    /* Nothing stops the edges from crossing. Deflating a width of 10 by 6 turns 0..10 into 6..4,
       which IsRectEmpty reports as empty. */
    void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(LPCRECT r) { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void NormalizeRect()
    {
        /* The two axes are put in order independently; a rectangle may need one swap, both or
           none. */
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }
    BOOL IntersectRect(LPCRECT a, LPCRECT b)
    {
        left = a->left > b->left ? a->left : b->left;
        top = a->top > b->top ? a->top : b->top;
        right = a->right < b->right ? a->right : b->right;
        bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
        /* Rectangles that merely touch do not intersect: (0, 0, 10, 10) and (10, 0, 20, 10) give
           left = right = 10. The result is then zeroed, so a caller that ignores FALSE is not left
           with odd coordinates. */
        if (IsRectEmpty()) { SetRectEmpty(); return FALSE; }
        return TRUE;
    }
    BOOL UnionRect(LPCRECT a, LPCRECT b)
    {
        /* The operands are copied first, so either may be this rectangle without being overwritten
           halfway. */
        CRect ra(a), rb(b);
        /* An empty operand is left out, so that joining (0, 0, 0, 0) with (5, 5, 9, 9) gives (5,
           5, 9, 9) and does not stretch to the origin. FALSE means that both were empty. This lets
           a bounding box start as an empty CRect and be grown with |=. */
        if (ra.IsRectEmpty()) { *this = rb; return !IsRectEmpty(); }
        if (rb.IsRectEmpty()) { *this = ra; return TRUE; }
        left = ra.left < rb.left ? ra.left : rb.left;
        top = ra.top < rb.top ? ra.top : rb.top;
        right = ra.right > rb.right ? ra.right : rb.right;
        bottom = ra.bottom > rb.bottom ? ra.bottom : rb.bottom;
        return TRUE;
    }

    void operator=(const RECT& srcRect) { CopyRect(&srcRect); }
    BOOL operator==(const RECT& rect) const { return EqualRect(&rect); }
    BOOL operator!=(const RECT& rect) const { return !EqualRect(&rect); }
    void operator+=(POINT point) { OffsetRect(point.x, point.y); }
    void operator+=(SIZE size) { OffsetRect(size.cx, size.cy); }
    void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
    void operator&=(const RECT& rect) { CRect a(*this); IntersectRect(&a, &rect); }
    void operator|=(const RECT& rect) { CRect a(*this); UnionRect(&a, &rect); }
    CRect operator+(POINT pt) const { CRect r(*this); r.OffsetRect(pt.x, pt.y); return r; }
    CRect operator-(POINT pt) const { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
    CRect operator+(SIZE size) const { CRect r(*this); r.OffsetRect(size.cx, size.cy); return r; }
    CRect operator-(SIZE size) const { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
    CRect operator&(const RECT& rect2) const { CRect r; r.IntersectRect(this, &rect2); return r; }
    CRect operator|(const RECT& rect2) const { CRect r; r.UnionRect(this, &rect2); return r; }
};

/* ---------------------------------------------------------------------- */
/* GDI                                                                     */

class AFX_EXT_CLASS CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    HGDIOBJ m_hObject;

    CGdiObject() : m_hObject(NULL) {}
    virtual ~CGdiObject();

    /* May be called through a NULL pointer, so an optional object can be passed straight to a
       function that wants a handle. The test goes through a helper because the language lets a
       compiler assume that this is not NULL and drop a direct comparison. */
    operator HGDIOBJ() const { return _AfxIsNullThis(this) ? NULL : m_hObject; }
    HGDIOBJ GetSafeHandle() const { return _AfxIsNullThis(this) ? NULL : m_hObject; }
    /* A temporary object for a foreign handle (deleted when the thread is idle). */
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int nIndex);
    int GetObject(int nCount, LPVOID lpObject) const;
};

class AFX_EXT_CLASS CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() {}
    /* A constructor has no result, so that of CreatePen is lost here. The base constructor has set
       m_hObject to NULL; test the handle afterwards, or use the default constructor and call
       CreatePen yourself. */
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    /* The cast changes just the static type. The object is whatever CGdiObject::FromHandle finds
       or makes for the handle, so its run-time class need not be CPen. This works because CPen
       adds no data members; the FromHandle functions of the brush, font and bitmap depend on the
       same thing. */
    static CPen* PASCAL FromHandle(HPEN hPen) { return (CPen*)CGdiObject::FromHandle((HGDIOBJ)hPen); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return (HPEN)(_AfxIsNullThis(this) ? NULL : m_hObject); }
};

class AFX_EXT_CLASS CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() {}
    /* Explicit because a COLORREF is an ordinary integer, and a stray number would otherwise turn
       into a brush without notice. */
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle((HGDIOBJ)hBrush); }
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    operator HBRUSH() const { return (HBRUSH)(_AfxIsNullThis(this) ? NULL : m_hObject); }
};

class AFX_EXT_CLASS CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    CFont() {}
    static CFont* PASCAL FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle((HGDIOBJ)hFont); }
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                    BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    /* nPointSize in tenths of a point, converted with the device's LOGPIXELSY. */
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
    int GetLogFont(LOGFONTA* pLogFont);
    operator HFONT() const { return (HFONT)(_AfxIsNullThis(this) ? NULL : m_hObject); }
};

class AFX_EXT_CLASS CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() {}
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle((HGDIOBJ)hBitmap); }
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    /* MAKEINTRESOURCE puts the number in the low word of a pointer. The string form must therefore
       pass its argument on to the resource functions and not read it as text. */
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    operator HBITMAP() const { return (HBITMAP)(_AfxIsNullThis(this) ? NULL : m_hObject); }
};

class AFX_EXT_CLASS CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC;
    /* MFC keeps two handles so that output and attribute queries can go to different devices, as
       in a print preview; for an ordinary context both hold the same handle. */
    HDC m_hAttribDC;

    CDC() : m_hDC(NULL), m_hAttribDC(NULL) {}
    virtual ~CDC();

    operator HDC() const { return _AfxIsNullThis(this) ? NULL : m_hDC; }
    HDC GetSafeHdc() const { return _AfxIsNullThis(this) ? NULL : m_hDC; }
    static CDC* PASCAL FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL DeleteDC();

    int GetDeviceCaps(int nIndex) const;

    CGdiObject* SelectStockObject(int nIndex);
    /* Returns the object that was selected before. Keep it and select it back before your own pen
       is destroyed, because GDI does not properly delete an object that is still selected in a
       context. The same goes for the other overloads. */
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    HGDIOBJ SelectObject(HGDIOBJ hObject);

    virtual COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    virtual COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;

    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    /* Passes the string's stored length, so the text is not measured again and a zero character
       inside it does not cut the output short. */
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, (LPCTSTR)str, str.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent((LPCTSTR)str, str.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;

    /* Fills with a solid colour through the background colour, which stays
     * set to clr afterwards (as MFC's does). */
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void DrawFocusRect(LPCRECT lpRect);
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat); }
    UINT SetTextAlign(UINT nFlags);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL CreateCompatibleDC(CDC* pDC);
    int SaveDC();
    /* Takes the number that SaveDC returned, or a negative number counted from the latest save, so
       -1 undoes the last SaveDC. Saves made after the restored one are discarded. */
    BOOL RestoreDC(int nSavedDC);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
};

class AFX_EXT_CLASS CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    virtual ~CClientDC();
protected:
    /* Kept because giving back a window's DC takes the window handle as well as the DC. */
    HWND m_hWnd;
};

class AFX_EXT_CLASS CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    virtual ~CWindowDC();
protected:
    HWND m_hWnd;
};

class AFX_EXT_CLASS CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    /* For use in a WM_PAINT handler. BeginPaint also validates the update region; a handler that
       neither paints nor calls Default() leaves the region invalid, and Windows keeps sending
       WM_PAINT. */
    explicit CPaintDC(CWnd* pWnd);
    virtual ~CPaintDC();
    /* Public so that a handler can read rcPaint, the part that needs redrawing, and skip the rest. */
    PAINTSTRUCT m_ps;
protected:
    HWND m_hWnd;
};

/* ---------------------------------------------------------------------- */
/* Menus                                                                   */

class AFX_EXT_CLASS CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu;

    CMenu() : m_hMenu(NULL) {}
    virtual ~CMenu();

    static CMenu* PASCAL FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return _AfxIsNullThis(this) ? NULL : m_hMenu; }
    operator HMENU() const { return GetSafeHmenu(); }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
    BOOL DestroyMenu();

    /* The id is pointer-sized because with MF_POPUP it carries the handle of a submenu and not a
       command number. */
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    /* Takes the item out but leaves its submenu alive for reuse, whereas DeleteMenu destroys the
       submenu too. After this call somebody still has to own and destroy that handle. */
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
};

/* ---------------------------------------------------------------------- */
/* Command targets and message maps                                        */

typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
/* Window message handlers take CWnd as their class, command handlers CCmdTarget. Both end up
   stored as AFX_PMSG, so a table needs one column for them. */
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);

/* One row of a message map. ON_COMMAND(ID_FILE_OPEN, OnOpen) gives WM_COMMAND, code 0, ids 0xE101
   to 0xE101, AfxSig_vv and the function. The id range is inclusive, and rows for plain window
   messages leave code and ids at 0. Because pfn has lost its real type, nSig has to tell the
   caller what to cast it back to; a wrong tag would call the handler with the wrong arguments. */
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;   /* window message */
    UINT nCode;      /* control code or WM_NOTIFY code */
    UINT nID;        /* control id (or 0 for window messages) */
    UINT nLastID;    /* last id of a range */
    UINT_PTR nSig;   /* handler signature (AfxSig_) */
    AFX_PMSG pfn;    /* handler */
};

/* Links a class's rows to those of its base. A search that reads lpEntries up to the end row and
   then follows pfnGetBaseMap meets the derived class first, so its handler hides one for the same
   message in the base. */
struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

/* Handler signatures. */
enum AfxSig {
    /* Zero marks the end row written by END_MESSAGE_MAP, so a real signature may not have this
       value. A new signature needs its own enumerator and matching treatment wherever nSig is
       read. */
    AfxSig_end = 0,
    AfxSig_bD,        /* BOOL (CDC*) */
    AfxSig_bb,        /* BOOL (BOOL) */
    AfxSig_bWww,      /* BOOL (CWnd*, UINT, UINT) */
    AfxSig_hDWw,      /* HBRUSH (CDC*, CWnd*, UINT) */
    AfxSig_is,        /* int (LPCREATESTRUCT) */
    AfxSig_bs,        /* BOOL (LPCREATESTRUCT) */
    AfxSig_lwl,       /* LRESULT (WPARAM, LPARAM) */
    AfxSig_vv,        /* void () */
    AfxSig_vw,        /* void (UINT) */
    AfxSig_vb,        /* void (BOOL) */
    AfxSig_vW,        /* void (CWnd*) */
    AfxSig_vwii,      /* void (UINT, int, int) */
    AfxSig_vwww,      /* void (UINT, UINT, UINT) */
    AfxSig_vwp,       /* void (UINT, CPoint) */
    AfxSig_bwsp,      /* BOOL (UINT, short, CPoint) */
    AfxSig_vwwx,      /* void (UINT, UINT, CScrollBar*) */
    AfxSig_vbWW,      /* void (BOOL, CWnd*, CWnd*) */
    AfxSig_vWp,       /* void (CWnd*, CPoint) */
    AfxSig_wv,        /* UINT () */
    AfxSig_vbw,       /* void (BOOL, UINT) */
    AfxSig_vii,       /* void (int, int) */
    AfxSig_vwWb,      /* void (UINT, CWnd*, BOOL) */
    AfxSig_vMwb,      /* void (CMenu*, UINT, BOOL) */
    AfxSig_vPOS,      /* void (WINDOWPOS*) */
    AfxSig_bw,        /* BOOL (UINT): ON_COMMAND_EX */
    AfxSig_cmdui,     /* void (CCmdUI*) */
    AfxSig_vNMHDRpl,  /* void (NMHDR*, LRESULT*) */
    AfxSig_vwNMHDRpl  /* void (UINT, NMHDR*, LRESULT*): ON_NOTIFY_RANGE */
};
#define AfxSigCmd_v AfxSig_vv

/* Codes of OnCmdMsg besides the control notifications. */
#define CN_COMMAND 0
/* The full 32-bit value keeps this apart from real notification codes, which the macros cut to 16
   bits. A WM_NOTIFY code of -2 is stored as 0x0000FFFE and so cannot be taken for CN_EVENT,
   0xFFFFFFFE. */
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-2))
/* Added to a message number when a parent hands a notification back to the control that sent it.
   WM_COMMAND (0x0111) becomes 0xBD11 and WM_NOTIFY (0x004E) becomes 0xBC4E, so a control's own
   rows for such messages do not mix with those for its children. */
#define WM_REFLECT_BASE 0xBC00

/* Packs both arguments of a WM_NOTIFY handler into the single pExtra pointer of OnCmdMsg. The
   handler leaves its answer for the control through pResult. */
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

/* Receives the outcome of a lookup. The member function belongs with pTarget and has to be called
   on that object, which may differ from the one where the search began. */
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    void (AFX_MSG_CALL CCmdTarget::*pmf)(void);
};

/* Leaves the access level at protected, so members declared after it are protected unless a new
   access label follows; that is why it stands last or is followed by a label. The virtual function
   finds the map of the object's real class, while the static one lets a derived class name its
   base's map without an object. */
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

/* The entries live in a function so that ThisClass names the class in
 * every ON_ macro; the map's base is reached through a function. */
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

/* Adds the end row that stops a search, then ties the rows to the base. A base without a map of
   its own, such as CButton, still works here: the name GetThisMessageMap then resolves to the
   nearest ancestor that has one. Both tables are static locals, so the returned address stays
   valid for the life of the module. */
#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

/* A handler of a checked signature stored as AFX_PMSG (and back): the bits
 * of the pointer to member are kept, as the single inheritance of every
 * command target allows. */
template<class TO, class FROM>
inline TO _AfxCastPmf(FROM pmf)
{
    /* Some compilers give pointers to members different sizes depending on how the class inherits.
       This stops the build when the bits would not fit, where the copy below would otherwise cut
       off or overrun the pointer. */
    static_assert(sizeof(TO) == sizeof(FROM), "pointer-to-member sizes differ");
    TO to;
    /* The bits are copied because static_cast cannot change a handler's parameter list. The result
       may be called only after it has been turned back into the type it came from. */
    memcpy((void*)&to, (const void*)&pmf, sizeof(to));
    return to;
}
/* The static_cast does the checking: it picks the right overload and fails to compile when the
   handler's parameters or result differ from sig. The bit copy that follows would accept any type,
   so leaving out the first cast would turn such a mistake into a crash at run time. */
#define TP_AFX_PMSGW(sig, fn) (_AfxCastPmf<AFX_PMSG>(static_cast<sig>(fn)))
#define TP_AFX_PMSGT(sig, fn) (_AfxCastPmf<AFX_PMSG>(static_cast<sig>(fn)))

/* Commands and notifications. */
#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(&ThisClass::memberFxn) },
/* Both ends belong to the range, and the handler receives the actual id as its argument, which is
   how one function can serve a block such as ID_FILE_MRU_FIRST to ID_FILE_MRU_LAST. Ids are cut to
   16 bits, the size in which WM_COMMAND delivers them. */
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_vw, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
/* The handler's result decides whether the command counts as handled: with FALSE the search goes
   on to further targets. A plain ON_COMMAND handler returns void and so has no such choice. */
#define ON_COMMAND_EX(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_bw, \
      TP_AFX_PMSGT(BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
/* Uses the same id as the command's own row but another code, so the two rows can stand side by
   side in any order. */
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSig_cmdui, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn) },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSig_cmdui, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn) },
/* Common control codes are negative, so the value passes through int and is then cut to 16 bits:
   -2 is stored as 0xFFFE. The code it is compared with has to be cut in the same way. */
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_vNMHDRpl, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_vwNMHDRpl, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn) },
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, static_cast<AFX_PMSG>(&ThisClass::memberFxn) },
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSig_vw, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(UINT), &ThisClass::memberFxn) },
/* The id is 0 because the row belongs to the control itself: the reflected message already reached
   the right window and there is no child to pick out. */
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, static_cast<AFX_PMSG>(&ThisClass::memberFxn) },
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_vNMHDRpl, \
      TP_AFX_PMSGT(void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn) },

/* BN_CLICKED is 0, the same value as CN_COMMAND, so this makes the same row as ON_COMMAND for that
   id. Having both for one button means that a search stops at whichever comes first. */
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)

/* User and window messages. */
#define ON_MESSAGE(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, AfxSig_lwl, \
      TP_AFX_PMSGW(LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM), &ThisClass::memberFxn) },
/* For messages whose parameters the handler does not need; it is called without arguments and has
   no result to give. */
#define ON_MESSAGE_VOID(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, AfxSig_vv, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(), &ThisClass::memberFxn) },

/* This and the following macros fix the handler's name. If the class does not declare a function
   of that name, the row still compiles and refers to the inherited CWnd handler, so a missing
   declaration shows up as a message that seems to be ignored. For OnCreate, -1 makes the window
   creation fail and 0 lets it go on. */
#define ON_WM_CREATE() { WM_CREATE, 0, 0, 0, AfxSig_is, TP_AFX_PMSGW(int (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate) },
#define ON_WM_NCCREATE() { WM_NCCREATE, 0, 0, 0, AfxSig_bs, TP_AFX_PMSGW(BOOL (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), &ThisClass::OnNcCreate) },
#define ON_WM_DESTROY() { WM_DESTROY, 0, 0, 0, AfxSig_vv, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(), &ThisClass::OnDestroy) },
#define ON_WM_NCDESTROY() { WM_NCDESTROY, 0, 0, 0, AfxSig_vv, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(), &ThisClass::OnNcDestroy) },
#define ON_WM_CLOSE() { WM_CLOSE, 0, 0, 0, AfxSig_vv, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(), &ThisClass::OnClose) },
#define ON_WM_SIZE() { WM_SIZE, 0, 0, 0, AfxSig_vwii, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, int, int), &ThisClass::OnSize) },
#define ON_WM_MOVE() { WM_MOVE, 0, 0, 0, AfxSig_vii, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(int, int), &ThisClass::OnMove) },
#define ON_WM_SETFOCUS() { WM_SETFOCUS, 0, 0, 0, AfxSig_vW, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(CWnd*), &ThisClass::OnSetFocus) },
#define ON_WM_KILLFOCUS() { WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(CWnd*), &ThisClass::OnKillFocus) },
#define ON_WM_KEYDOWN() { WM_KEYDOWN, 0, 0, 0, AfxSig_vwww, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown) },
#define ON_WM_KEYUP() { WM_KEYUP, 0, 0, 0, AfxSig_vwww, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyUp) },
#define ON_WM_CHAR() { WM_CHAR, 0, 0, 0, AfxSig_vwww, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar) },
#define ON_WM_SYSKEYDOWN() { WM_SYSKEYDOWN, 0, 0, 0, AfxSig_vwww, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), &ThisClass::OnSysKeyDown) },
#define ON_WM_SYSKEYUP() { WM_SYSKEYUP, 0, 0, 0, AfxSig_vwww, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), &ThisClass::OnSysKeyUp) },
#define ON_WM_PAINT() { WM_PAINT, 0, 0, 0, AfxSig_vv, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(), &ThisClass::OnPaint) },
/* TRUE tells Windows that the background is done; with FALSE it stays marked for erasing, and the
   next BeginPaint reports that. */
#define ON_WM_ERASEBKGND() { WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, TP_AFX_PMSGW(BOOL (AFX_MSG_CALL CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd) },
#define ON_WM_LBUTTONDOWN() { WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown) },
#define ON_WM_LBUTTONUP() { WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonUp) },
#define ON_WM_LBUTTONDBLCLK() { WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk) },
#define ON_WM_RBUTTONDOWN() { WM_RBUTTONDOWN, 0, 0, 0, AfxSig_vwp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonDown) },
#define ON_WM_RBUTTONUP() { WM_RBUTTONUP, 0, 0, 0, AfxSig_vwp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonUp) },
#define ON_WM_MOUSEMOVE() { WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove) },
/* The point is in screen coordinates, unlike that of the button and move messages, so convert it
   with ScreenToClient before hit testing. The distance is a signed short in multiples of 120 on an
   ordinary wheel, negative when turned towards the user. */
#define ON_WM_MOUSEWHEEL() { WM_MOUSEWHEEL, 0, 0, 0, AfxSig_bwsp, TP_AFX_PMSGW(BOOL (AFX_MSG_CALL CWnd::*)(UINT, short, CPoint), &ThisClass::OnMouseWheel) },
#define ON_WM_VSCROLL() { WM_VSCROLL, 0, 0, 0, AfxSig_vwwx, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnVScroll) },
#define ON_WM_HSCROLL() { WM_HSCROLL, 0, 0, 0, AfxSig_vwwx, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), &ThisClass::OnHScroll) },
#define ON_WM_TIMER() { WM_TIMER, 0, 0, 0, AfxSig_vw, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT), &ThisClass::OnTimer) },
#define ON_WM_MDIACTIVATE() { WM_MDIACTIVATE, 0, 0, 0, AfxSig_vbWW, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(BOOL, CWnd*, CWnd*), &ThisClass::OnMDIActivate) },
/* The point is in screen coordinates. When the menu is asked for from the keyboard it is (-1, -1),
   and the handler has to choose a place itself. */
#define ON_WM_CONTEXTMENU() { WM_CONTEXTMENU, 0, 0, 0, AfxSig_vWp, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(CWnd*, CPoint), &ThisClass::OnContextMenu) },
#define ON_WM_SETCURSOR() { WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, TP_AFX_PMSGW(BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor) },
#define ON_WM_GETDLGCODE() { WM_GETDLGCODE, 0, 0, 0, AfxSig_wv, TP_AFX_PMSGW(UINT (AFX_MSG_CALL CWnd::*)(), &ThisClass::OnGetDlgCode) },
#define ON_WM_SHOWWINDOW() { WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbw, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow) },
#define ON_WM_ACTIVATE() { WM_ACTIVATE, 0, 0, 0, AfxSig_vwWb, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*, BOOL), &ThisClass::OnActivate) },
#define ON_WM_INITMENUPOPUP() { WM_INITMENUPOPUP, 0, 0, 0, AfxSig_vMwb, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(CMenu*, UINT, BOOL), &ThisClass::OnInitMenuPopup) },
#define ON_WM_WINDOWPOSCHANGED() { WM_WINDOWPOSCHANGED, 0, 0, 0, AfxSig_vPOS, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), &ThisClass::OnWindowPosChanged) },
#define ON_WM_CAPTURECHANGED() { WM_CAPTURECHANGED, 0, 0, 0, AfxSig_vW, TP_AFX_PMSGW(void (AFX_MSG_CALL CWnd::*)(CWnd*), &ThisClass::OnCaptureChanged) },

/* A command target: the root of every object that takes part in command
 * routing. OnCmdMsg searches the object's message map chain. A host object
 * that is not a window joins the routing by being asked from an OnCmdMsg
 * override of a window that routes to it. */
class AFX_EXT_CLASS CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    virtual ~CCmdTarget();

    /* nCode: CN_COMMAND, a control notification, CN_UPDATE_COMMAND_UI, or
     * MAKELONG(code, WM_NOTIFY) for notifications (pExtra: AFX_NOTIFY*).
     * With pHandlerInfo the handler is only looked up, not called. */
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual void OnFinalRelease();

    void BeginWaitCursor() {}
    void EndWaitCursor() {}
    void RestoreWaitCursor() {}

    DECLARE_MESSAGE_MAP()
};

/* The state of a user-interface item asked by ON_UPDATE_COMMAND_UI. */
class AFX_EXT_CLASS CCmdUI {
public:
    /* Names the command whose item is being brought up to date. The handler sees just this object,
       so the same function can serve a menu item and a toolbar button: the virtual functions below
       apply the new state to whatever the item really is. */
    UINT m_nID;
    UINT m_nIndex;
    CMenu* m_pMenu;
    CMenu* m_pSubMenu;
    CWnd* m_pOther;
    /* Tells whether a handler has set the enabled state itself. */
    BOOL m_bEnableChanged;
    /* Set by ContinueRouting when a handler declines, so that another target may still answer for
       the item. */
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;
    CMenu* m_pParentMenu;

    CCmdUI();
    virtual ~CCmdUI() {}
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    /* Asks pTarget; without a handler the item is disabled when asked to. */
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

/* ---------------------------------------------------------------------- */
/* Windows                                                                 */

/* Extended frame styles of CFrameWnd. */
#define FWS_ADDTOTITLE  0x00008000L
/* The FWS_ bits lie in the low 16 bits of a window style, which Windows leaves to the window
   class, while the general WS_ styles start at 0x00010000. They can thus be combined in one
   dwStyle, as the LoadFrame defaults do. */
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS  0x00002000L

#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

/* Window class names registered by the framework. */
#define AFX_WND_CLASS         "AfxWnd42"
#define AFX_WNDFRAMEORVIEW_CLASS "AfxFrameOrView42"
#define AFX_WNDMDIFRAME_CLASS "AfxMDIFrame42"
#define AFX_WNDCONTROLBAR_CLASS "AfxControlBar42"

class AFX_EXT_CLASS CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    /* NULL while no window is attached. Most members hand it to Win32, so GetSafeHwnd is the way
       to ask when there may be no window or even no object. */
    HWND m_hWnd;

protected:
    /* An owner chosen with SetOwner. It is held as a handle, not as an object, so it cannot be
       left pointing at a deleted CWnd. */
    HWND m_hWndOwner;
    UINT m_nFlags;
    /* The window procedure that was in place before the object took over. Unhandled messages have
       to reach it, or a subclassed control would no longer draw or react. */
    WNDPROC m_pfnSuper;

public:
    CWnd();
    virtual ~CWnd();

    /* The places of SetWindowPos (HWND_TOP, HWND_BOTTOM, ...). */
    static const CWnd wndTop;
    /* SetWindowPos takes a CWnd pointer for the place in the order, so the special Win32 values
       are wrapped in constant objects. They stand for no real window and are good for that
       argument alone. */
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    /* The window object of a handle: the permanent one when the window was
     * created or subclassed by an object, otherwise a temporary object that
     * lives until the thread is idle. NULL for a NULL handle. */
    static CWnd* PASCAL FromHandle(HWND hWnd);
    /* Gives NULL when no object was attached to the window, and makes no temporary one. Use it
       when the result will be cast to a derived class or kept: a temporary object is a plain CWnd
       and goes away at idle time. */
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    /* Separates the two without destroying the window; the returned handle is then the caller's to
       look after. */
    HWND Detach();

    /* Routes the window's messages through this object; the previous window
     * procedure is kept and reached by Default()/DefWindowProc. */
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    /* A hook for set-up that needs the window, called before it is subclassed. For a control from
       a dialog template this is the place to use, because its WM_CREATE has already passed by the
       time an object is attached. */
    virtual void PreSubclassWindow();
    virtual WNDPROC* GetSuperWndProcAddr();

    HWND GetSafeHwnd() const { return _AfxIsNullThis(this) ? NULL : m_hWnd; }
    operator HWND() const { return _AfxIsNullThis(this) ? NULL : m_hWnd; }
    /* Compares windows, not objects: a permanent and a temporary object for the same handle are
       equal, and so are two objects that have no window. */
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

    /* Creation. The object is attached during creation (WM_NCCREATE and
     * WM_CREATE already reach its message map). Create makes a child
     * window; pContext reaches WM_CREATE as lpCreateParams. */
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    /* The next to last argument has two meanings, as in Win32: the control id for a child window,
       a menu handle for any other. */
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                  LPVOID lpParam = NULL);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    /* Called with the creation data before the window exists, so an override can change style,
       class or size in place. Returning FALSE gives up the creation. Call the base version too,
       since it may supply a window class. */
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

    /* Styles. */
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    /* Bits in dwRemove are cleared before those in dwAdd are set. Frame-related styles are cached
       by Windows and show up after a SetWindowPos with SWP_FRAMECHANGED, which is what nFlags is
       for. */
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    /* Messages. */
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /* Returns before the message is handled, so the parameters must not point to local variables,
       which is fine with SendMessage because it waits. */
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);
    static const MSG* PASCAL GetCurrentMessage();

    /* Text. */
    void SetWindowText(LPCTSTR lpszString);
    /* nMaxCount includes the terminating zero: a buffer of 10 holds at most 9 characters, and
       longer text is cut. The CString form below needs no such limit. */
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    /* Geometry. */
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    /* The rectangle forms convert both corners, so the size is kept. A CRect can be passed without
       & thanks to its LPRECT conversion. */
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = NULL);

    /* State. */
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* PASCAL GetActiveWindow();
    BOOL SetForegroundWindow();
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();
    void BringWindowToTop();

    /* Painting. */
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    /* Switching drawing off saves flicker while many items are added. Changes made meanwhile are
       not painted by themselves, so switch it on again and then call Invalidate. */
    void SetRedraw(BOOL bRedraw = TRUE);
    CDC* GetDC();
    CDC* GetWindowDC();
    /* Has to follow each GetDC or GetWindowDC, with the same object. CClientDC and CWindowDC do
       this in their destructors and so also cover early returns. */
    int ReleaseDC(CDC* pDC);

    /* Caret. */
    void HideCaret();
    void ShowCaret();
    void CreateSolidCaret(int nWidth, int nHeight);
    void CreateGrayCaret(int nWidth, int nHeight);
    static void PASCAL SetCaretPos(POINT point);
    static CPoint PASCAL GetCaretPos();

    /* Scrolling. */
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    /* The highest position the thumb can reach, which is below the range maximum once a page size
       is set: with a range of 0 to 99 and a page of 10, Windows stops at 99 - 10 + 1 = 90. */
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);

    /* Timers. */
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    /* Menus. */
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();

    /* Relatives. */
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    /* The window to own a message box or dialog: the top-level window of
     * pParent, or of the main window when pParent is NULL. */
    static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetTopWindow() const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;

    /* Dialog items. */
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetDlgItem(int nID) const;
    /* Delivers the raw handle, which avoids making a temporary object for a control that has none. */
    void GetDlgItem(int nID, HWND* phWnd) const;
    /* The result is 0 both for the text "0" and for text that is not a number; lpTrans tells the
       two apart. A negative number arrives as a large UINT and has to be cast back to int. */
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

    /* Data exchange: TRUE moves control values into members (and validates),
     * FALSE fills the controls. FALSE when a value failed validation. */
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    /* One override serves both directions: the same DDX_ calls read or write the controls
       depending on pDX->m_bSaveAndValidate. Code of your own in it must look at that flag, or it
       runs at the wrong time. */
    virtual void DoDataExchange(CDataExchange* pDX);

    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);

    /* Message processing. */
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    /* The entry point for a window's messages. OnWndMsg looks in the message map and answers FALSE
       when nothing took the message; DefWindowProc then passes it to the previous procedure.
       Override this to see everything, or the map to see one message. */
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    /* Handles WM_COMMAND before ordinary handlers see it: the low word of wParam is the id, the
       high word the notification code, and lParam the control's handle or 0 for a menu. TRUE means
       handled and ends the search. */
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    /* The last call an object gets for its window, made when the handle is already gone. A class
       that deletes itself does so here; earlier, messages could still arrive for a deleted object. */
    virtual void PostNcDestroy();
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL IsFrameWnd() const;
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    /* Offers a notification to the child that sent it, through its OnChildNotify, so that a
       control class can deal with its own events wherever it is placed. */
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
    /* The current message passed on to the window's own procedure. */
    LRESULT Default();
    /* Walks from pMsg->hwnd up to hWndStop, asking each window object. */
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    /* Message handlers; each default passes the message on (Default()). */
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    /* The arguments are for reading. Default() sends on the message as it was received, so
       changing nChar before calling the base handler has no effect there. */
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    /* During a thumb drag nPos comes from the high word of the message and has 16 bits. For ranges
       beyond 65535, read nTrackPos with GetScrollInfo. For a scroll bar control pScrollBar names
       it; for a window's own bar it is NULL. */
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnTimer(UINT nIDEvent);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    /* Returns DLGC_ flags that tell the dialog code which keys the control wants for itself, for
       example arrows or Tab. */
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnCaptureChanged(CWnd* pWnd);

    DECLARE_MESSAGE_MAP()

protected:
    /* An object that only names a handle (never attached). */
    explicit CWnd(HWND hWnd);

private:
    /* Private copy operations keep two objects from claiming the same window handle. Pass windows
       by pointer or reference. */
    CWnd(const CWnd&);
    void operator=(const CWnd&);
    friend LRESULT AFXAPI AfxCallWndProc(CWnd*, HWND, UINT, WPARAM, LPARAM);
};

/* The window procedure of every window object. */
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
/* The next window created on this thread is attached to pWnd and subclassed. */
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
/* Has to be called after each hooked creation. If the creation failed before a window appeared,
   the hook would otherwise attach the object to the next, unrelated window of the thread. */
BOOL AFXAPI AfxUnhookWindowCreate();
/* A registered window class name for these attributes (registered on first use). */
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0,
                                   HBRUSH hbrBackground = 0, HICON hIcon = 0);
/* Registers one of the framework's own classes (AFX_WND_CLASS, ...). */
BOOL AFXAPI AfxDeferRegisterClass(LPCTSTR lpszClassName);

/* ---------------------------------------------------------------------- */
/* Dialogs and data exchange                                               */

/* The state of one data exchange. A failed validation sets m_bFailed: every
 * later DDX_/DDV_ call of the same exchange does nothing, and UpdateData
 * answers FALSE. Code of a DoDataExchange that does more than DDX_/DDV_
 * calls checks m_bFailed before it goes on. */
class AFX_EXT_CLASS CDataExchange {
public:
    /* The direction: TRUE reads the controls into the members, FALSE writes the members to the
       controls. */
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    /* The control most recently prepared by a DDX_ call. Fail puts the focus there, so a DDV_ call
       belongs directly after the DDX_ call for the same value; with another DDX_ in between, the
       user is sent to the wrong field. */
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;
    BOOL m_bFailed;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    /* Finds the control and records it as the last one, and PrepareEditCtrl also notes that it is
       an edit, so that Fail knows to select its text. A custom DDX_ function has to begin with one
       of the two. */
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    /* Ends the exchange as failed: the focus goes to the last prepared
     * control (its text selected when it is an edit). */
    void Fail();
};

/* Binds a member object to the dialog's control. Put these calls ahead of others that use the
   object, which has no window before. */
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
/* DWORD is UINT on this target: DDX_Text(UINT&) serves both. */
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
/* nIDC is the first button of the group, the one with WS_GROUP, and the value is the 0-based place
   of the checked button in it, or -1 for none. The order of the buttons in the template therefore
   decides the stored numbers. */
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
/* Checks the value after it has been read and also limits how much can be typed when the control
   is being filled. It takes the value and not a control id, and so relies on the DDX_ call before
   it. */
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);

class AFX_EXT_CLASS CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    /* Modeless creation from a template of the resource chain. */
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = NULL);
    /* Stores a template held in memory for a later DoModal; it does not show a dialog itself.
       Construct the object without a template name for this. */
    BOOL InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = NULL);

    /* Runs the dialog modally from its template (found through
     * AfxFindResourceHandle); IDOK/IDCANCEL/EndDialog's value, -1 when the
     * template is missing or the dialog could not be created. */
    virtual int DoModal();
    /* Ends the modal state and sets DoModal's result. The window goes away a little later, so the
       handler that calls this should return and not go on working with the controls. */
    void EndDialog(int nResult);

    /* Runs when the controls exist but nothing has been shown yet. Call the base version first,
       since it fills the controls through the data exchange. Return TRUE to let Windows choose the
       focus, or FALSE after setting it yourself. */
    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    /* The defaults are made for modal dialogs, which they end with EndDialog. A dialog made with
       Create needs its own OnOK and OnCancel that call DestroyWindow, because EndDialog would just
       hide it. */
    virtual void OnOK();
    virtual void OnCancel();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    UINT m_nIDHelp;
    /* May be a number packed by MAKEINTRESOURCE and not text, so it must not be printed or
       compared as a string. */
    LPCTSTR m_lpszTemplateName;
    HGLOBAL m_hDialogTemplate;
    LPCDLGTEMPLATEA m_lpDialogTemplate;
    void* m_lpDialogInit;
    CWnd* m_pParentWnd;
    HWND m_hWndTop;
    BOOL m_bModal;

protected:
    /* PreModal and PostModal enclose the modal run: the first finds the owner window, the second
       undoes what the first set up. They have to be called as a pair, also when the dialog fails. */
    HWND PreModal();
    void PostModal();

    DECLARE_MESSAGE_MAP()
};

/* The dialog procedure of CDialog: WM_INITDIALOG reaches OnInitDialog. */
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

/* ---------------------------------------------------------------------- */
/* Controls                                                                */

class AFX_EXT_CLASS CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() {}
    /* The parameters differ from those of CWnd::Create, so this hides the base function and does
       not override it. Calling Create through a CWnd pointer does not reach this one. The other
       control classes do the same. */
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
};

class AFX_EXT_CLASS CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() {}
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    /* 0 is unchecked and 1 checked; 2 is the third state, which needs a three-state button style. */
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};

class AFX_EXT_CLASS CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() {}
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    /* Indices run from 0 to the count minus 1. List box messages answer LB_ERR (-1) on failure, so
       a result has to be tested before it is used as an index or count. */
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    /* A failure also comes back as -1, which cannot be told from an item whose stored value is -1.
       The data is not owned by the list box: whatever it points to must be freed by its owner
       before the item is deleted. */
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    /* Writes the text without knowing the buffer's size; it must hold GetTextLen(nIndex) + 1
       characters. The CString form avoids the question. */
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int GetHorizontalExtent() const;
    void SetHorizontalExtent(int cxExtent);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);

    /* Returns the index the item received, which need not be the last one: a sorted list box
       places it by its text. Use this result for SetItemData. */
    int AddString(LPCTSTR lpszItem);
    /* Later items move down by one index, so delete several items from the highest index to the
       lowest. */
    int DeleteString(UINT nIndex);
    /* Puts the item exactly at nIndex, even in a sorted list box; -1 adds it at the end. */
    int InsertString(int nIndex, LPCTSTR lpszItem);
    void ResetContent();
    /* Finds an item that begins with the text, ignoring case, while FindStringExact wants the
       whole text. The search starts after the given index and wraps round to the top, so -1 covers
       the list from its first item. */
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
};

class AFX_EXT_CLASS CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() {}
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    /* -1 removes the selection. A change made by the program does not send CBN_SELCHANGE, so code
       that depends on that handler has to call it itself. */
    int SetCurSel(int nSelect);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int AddString(LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    int InsertString(int nIndex, LPCTSTR lpszString);
    void ResetContent();
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
};

class AFX_EXT_CLASS CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() {}
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void GetRect(LPRECT lpRect) const;
    /* Packs the start into the low word and the end into the high word, which is enough for texts
       up to 65535 characters. The form with two int references suits longer ones. */
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    /* Copies line nIndex into lpszBuffer; the first WORD of the buffer gives
     * its size on entry. No terminator is written. */
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    UINT GetLimitText() const;

    void EmptyUndoBuffer();
    /* -1 asks for the line with the caret, or the one where the selection begins. LineIndex goes
       the other way, from a line to its first character. */
    int LineFromChar(int nIndex = -1) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    void LineScroll(int nLines, int nChars = 0);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void SetPasswordChar(TCHAR ch);
    void SetRect(LPCRECT lpRect);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    /* The end is the position after the last selected character: (2, 5) selects three. (0, -1)
       selects the whole text, and a start of -1 removes the selection. */
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    /* Zero does not forbid input but asks for the largest limit the control supports. The limit
       concerns typing and pasting; text set by the program may be longer. */
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText((int)nMax); }

    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

class AFX_EXT_CLASS CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() {}
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    /* Needs no bar argument, since the control is itself the bar. It hides the CWnd version, which
       would ask for a bar belonging to the window. */
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
};

/* ---------------------------------------------------------------------- */
/* Documents, views and frames                                             */

struct CCreateContext {
    /* Used by CFrameWnd::CreateView and the splitter to create a view from its run-time class. The
       struct travels through window creation as a pointer, so it has to stay alive until the
       create call returns and should not be kept by the window. */
    CRuntimeClass* m_pNewViewClass;
    CDocument* m_pCurrentDoc;
    CDocTemplate* m_pNewDocTemplate;
    CView* m_pLastView;
    CFrameWnd* m_pCurrentFrame;

    /* Starts all links at NULL, so a creator fills in the ones it knows, and a reader must test a
       link before following it. */
    CCreateContext() : m_pNewViewClass(NULL), m_pCurrentDoc(NULL), m_pNewDocTemplate(NULL),
                       m_pLastView(NULL), m_pCurrentFrame(NULL) {}
};

class AFX_EXT_CLASS CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    virtual ~CDocument();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    /* Keeps the path as given; the title becomes its last component. */
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    virtual POSITION GetFirstViewPosition() const;
    /* Returns the view at the position and moves the position on, NULL after the last. Start with
       GetFirstViewPosition and test the position before each call. */
    virtual CView* GetNextView(POSITION& rPosition) const;
    /* Joins the view to the document (sets its m_pDocument). */
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    /* pSender is left out, as it has already shown its own change; pass NULL to reach every view.
       The hint values go unchanged to each OnUpdate, and 0 with NULL means that anything may have
       changed. */
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);

    /* Empties the document without destroying the object, for reuse before it loads or starts
       anew. An override must cope with being called on a document that is already empty. */
    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    /* Destroys every frame that shows the document, then deletes the
     * document when m_bAutoDelete is set. */
    virtual void OnCloseDocument();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    /* Asks about unsaved changes before closing. FALSE means that the user cancelled or saving
       failed, and the caller must then leave the document open. */
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    /* Called when a view joins or leaves; closes an auto-delete document
     * whose last view left. */
    virtual void OnChangedViewList();
    virtual HMENU GetDefaultMenu();
    virtual HACCEL GetDefaultAccelerator();
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual void OnFinalRelease();

    void UpdateFrameCounts();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    /* Holds plain pointers to the attached views. Destroying the list frees its nodes and not the
       views, and the entries must be cast back to CView when read. */
    CPtrList m_viewList;
    BOOL m_bModified;
    BOOL m_bAutoDelete;
    BOOL m_bEmbedded;

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CView : public CWnd {
    DECLARE_DYNAMIC(CView)
protected:
    /* Protected because a view is normally made through its run-time class by a frame or splitter.
       Derived classes need DECLARE_DYNCREATE for that; CView itself cannot offer it, being
       abstract. */
    CView();
public:
    virtual ~CView();

    /* NULL until CDocument::AddView has joined the two. The pointer is not tested here, so code
       that can run early, such as a WM_SIZE handler during creation, has to do so. */
    CDocument* GetDocument() const { return m_pDocument; }

    virtual BOOL IsSelected(const CObject* pDocItem) const;
    virtual void OnInitialUpdate();
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    /* Extends the route of a command beyond the view: what the view's map does not handle is
       offered to its document. */
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    /* The one function a view must supply. It is given a prepared context and should draw from the
       document's state, because it can be called at any time to restore a part of the window. */
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

protected:
    /* Views delete themselves here after their window is gone, so they are created with new and
       must be neither deleted again nor placed on the stack. CFrameWnd follows the same rule. */
    virtual void PostNcDestroy();

public:
    CDocument* m_pDocument;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

    friend class CDocument;
};

class AFX_EXT_CLASS CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    /* Stands for a place and size chosen by Windows. It is a marker to be passed to Create and has
       no meaning as real coordinates. */
    static const CRect rectDefault;

    CFrameWnd();
    virtual ~CFrameWnd();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    /* Menu, accelerators and title from the resources of nIDResource. */
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);

    /* The view of pContext->m_pNewViewClass as child nID; NULL on failure. */
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    /* NULL when no view is active, so test the result. The pointer follows SetActiveView and not
       the keyboard focus, which may be in another window. */
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame();
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual HACCEL GetDefaultAccelerator();
    void SetMessageText(LPCTSTR) {}
    /* Stores the text and does nothing to the visible caption; OnUpdateFrameTitle is what builds
       the caption. */
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    /* Routes a command through the active view, the frame itself and then the application, so the
       nearest handler wins. Override it to add a target of your own. */
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL IsFrameWnd() const;

protected:
    /* The place to build the frame's content: a single view or a splitter with its panes. It runs
       while the frame handles its own creation, and FALSE makes that creation fail. pContext can
       be NULL when the frame was not made by a template. */
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual void PostNcDestroy();
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

public:
    HMENU m_hMenuDefault;
    HACCEL m_hAccelTable;
    /* Not owned by the frame. It has to be cleared when that view is destroyed, or commands would
       be routed to a deleted object; CView is a friend of this class and so has access to its
       protected members. */
    CView* m_pViewActive;
    UINT m_nIDHelp;
    CString m_strTitle;
    BOOL m_bAutoMenuEnable;
    int m_nWindow;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    DECLARE_MESSAGE_MAP()

    friend class CView;
};

class AFX_EXT_CLASS CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    virtual ~CMDIFrameWnd();

    /* Creates the MDICLIENT window (m_hWndMDIClient, child AFX_IDW_PANE_FIRST). */
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    void MDIActivate(CWnd* pWndActivate);
    /* NULL when no child is open. pbMaximized is optional and tells whether the active child fills
       the client area. */
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDINext();
    void MDIRestore(CWnd* pWnd);
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
    void MDITile();
    void MDICascade();

    virtual CFrameWnd* GetActiveFrame();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    /* An MDI frame has to end in DefFrameProc, which also needs the client window's handle, and
       not in the ordinary default procedure. Without it, Windows would not manage the child
       windows and their menu entries. */
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

public:
    /* The window that contains the child frames. They are its children and not direct children of
       the frame, which matters when walking the window tree. It is NULL until CreateClient has
       run, which happens during the frame's creation. */
    HWND m_hWndMDIClient;

    DECLARE_MESSAGE_MAP()
};

class AFX_EXT_CLASS CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    virtual ~CMDIChildWnd();

    /* Creates the child through WM_MDICREATE of the frame's MDICLIENT; the
     * frame defaults to the application's main window. */
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = NULL,
                        CCreateContext* pContext = NULL);
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    /* A child frame is taken down by a WM_MDIDESTROY message to the client window, so that the
       client can activate another child and update its menu. Destroying it directly would leave
       the client unaware. */
    virtual BOOL DestroyWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void ActivateFrame(int nCmdShow = -1);
    /* The child's counterpart to the frame's override: unhandled messages go to DefMDIChildProc,
       which takes care of activation, maximizing and the system menu. */
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    /* With FWS_ADDTOTITLE the child's caption is its document's title. */
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    CMDIFrameWnd* GetMDIFrame();
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    /* The menu shown in the main frame while this child is active. It is shared by the child
       frames of one template, so a closing child must not destroy it. */
    HMENU m_hMenuShared;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    DECLARE_MESSAGE_MAP()
};

/* A document template: document, frame and view classes with the shared
 * resources of nIDResource. */
class AFX_EXT_CLASS CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
public:
    virtual ~CDocTemplate();
    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const = 0;
    /* Works like the other position loops: returns a document and moves rPos on to the next, NULL
       at the end. */
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    /* Creates the object from m_pDocClass, then joins it to the template. It is still empty at
       that point; loading it is the job of OpenDocumentFile. */
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    /* The three classes are instantiated by their run-time class, so each needs DECLARE_DYNCREATE
       and a default constructor. With DECLARE_DYNAMIC alone the creation fails when the program
       runs, not when it is compiled. */
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    /* One string resource with several parts separated by newlines, such as the window title and
       the document name. The order is fixed, so an unused part still needs its newline. */
    CString m_strDocStrings;
};

class AFX_EXT_CLASS CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    virtual ~CMultiDocTemplate();
    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const;
    virtual CDocument* GetNextDoc(POSITION& rPos) const;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    /* A new document in a new child frame: OnOpenDocument with a path,
     * OnNewDocument without; NULL (and nothing left behind) on failure. */
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);

    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
    /* The open documents of this template, as pointers. OnCloseDocument can remove an entry, so a
       loop that closes documents must move its position on before closing one. */
    CPtrList m_docList;
    /* Counts the untitled documents so that each gets its own number in the title. */
    UINT m_nUntitledCount;
};

/* ---------------------------------------------------------------------- */
/* Application                                                             */

class AFX_EXT_CLASS CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    virtual ~CWinThread();

    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;
    MSG m_msgCur;

    virtual CWnd* GetMainWnd();
    /* FALSE ends the program without entering the message loop. Create the main window and set
       m_pMainWnd here. */
    virtual BOOL InitInstance();
    /* The message loop: GetMessageA, PreTranslateMessage, TranslateMessage,
     * DispatchMessageA, OnIdle between bursts; ends with ExitInstance. */
    virtual int Run();
    /* TRUE means that the message has been used up and must be neither translated nor dispatched.
       Accelerators and dialog keys work through this, before the target window sees the key. */
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    /* Takes one message from the queue and waits if there is none. FALSE means WM_QUIT, and the
       loop must then end. */
    virtual BOOL PumpMessage();
    /* lCount goes up by one with each call of the same idle period and starts at 0 again after new
       messages. Return TRUE to be called again, FALSE to sleep until the next message. Messages
       wait while this runs, so work has to be cut into short pieces. */
    virtual BOOL OnIdle(LONG lCount);
    /* Decides whether a message starts a new idle period. Repeated mouse moves and caret timers
       should not, or idle work would run all the time. */
    virtual BOOL IsIdleMessage(MSG* pMsg);
    /* The result becomes the exit code of the program. An override calls the base version last. */
    virtual int ExitInstance();
};

class AFX_EXT_CLASS CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    /* The one application object; it becomes AfxGetApp() and asks the
     * pre-translate chain (main frame's accelerators) for every key of the
     * input path. */
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    virtual ~CWinApp();

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCTSTR m_pszAppName;
    LPCTSTR m_pszExeName;
    LPCTSTR m_pszHelpFilePath;
    LPCTSTR m_pszProfileName;
    LPCTSTR m_pszRegistryKey;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    /* Message boxes asked for with AfxMessageBox pass through here, so one override changes them
       throughout the program. */
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HCURSOR LoadOEMCursor(UINT nIDCursor) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;

    /* Profile settings in the private INI file m_pszProfileName. */
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    /* Settings are looked up by section and entry in the file named by m_pszProfileName; that
       member has to be set before the first read or write. */
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);

    /* Holds the templates as untyped pointers, in the order in which they were added, which is
       also the order of a search through them. */
    CPtrList m_templateList;
};

/* Runs the application object: InitApplication, InitInstance, Run. */
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

/* ---------------------------------------------------------------------- */
/* Modules and the extension-DLL frame                                     */

struct AFX_EXTENSION_MODULE {
    /* One such struct belongs to each extension module and lives as long as the module does. The
       order of use is AfxInitExtensionModule, then a CDynLinkLibrary built from the struct, and
       AfxTermExtensionModule when the module is unloaded. */
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    CRuntimeClass* pFirstSharedClass;
    void* pFirstSharedFactory;
};

/* Joins a module's resources and run-time classes to the chain searched by
 * AfxFindResourceHandle, CString::LoadString, dialog templates and
 * CRuntimeClass::FromName. Created by an extension module's entry. */
class AFX_EXT_CLASS CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    /* Create this with new: it stays in the chain until AfxTermExtensionModule deletes it. The
       struct must have been filled by AfxInitExtensionModule before, as its handles and class list
       are taken from there. */
    CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    virtual ~CDynLinkLibrary();

    HMODULE m_hModule;
    HMODULE m_hResource;
    CRuntimeClass* m_pFirstSharedClass;
    BOOL m_bSystem;
    /* Links the libraries into a single chain whose first element is
       AFX_MODULE_STATE::m_pLibraryList. A search walks it from there, so the order of the chain
       decides which module's resource is found first. */
    CDynLinkLibrary* m_pNextDLL;
};

/* FALSE for a NULL module; the module's classes registered so far are taken
 * from the application's list into state.pFirstSharedClass. */
BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
/* Deletes the module's CDynLinkLibrary objects (all of them with bAll). */
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

/* Brings together what would otherwise be separate globals: the application, its handles and the
   heads of the class and library chains. Code should read it through the functions below, which
   return a pointer to the shared state and not a copy. */
struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCTSTR m_lpszCurrentAppName;
    BOOL m_bDLL;
    BOOL m_bSystem;
    CRuntimeClass* m_pClassList;
    CDynLinkLibrary* m_pLibraryList;
};

AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();
/* Accepts a module state and does nothing with it, so AFX_MANAGE_STATE switches no state here; the
   argument expression is still evaluated. */
struct AFX_MAINTAIN_STATE {
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE*) {}
};
/* Declares a local variable with a fixed name, so it can stand just once in a scope. It brings its
   own semicolon and has to be used as a statement of its own, not as the body of an if. */
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE _ctlState(p);

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
/* Changes the module that AfxFindResourceHandle asks first, and so affects later loads of strings,
   dialogs and menus. Code that switches it for one load should put the old handle back. */
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
/* The module whose resources hold lpszName of lpszType: the resource
 * handle first, then each extension module; the resource handle when none. */
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
/* Asks the message loop to end and returns at once; the exit takes place when the loop meets
   WM_QUIT. */
void AFXAPI AfxPostQuitMessage(int nExitCode);
/* Message boxes through the application (DoMessageBox) owned by its main
 * window; the id form loads the text from the resource chain. */
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
/* The default of -1 for nIDHelp means that the prompt's own id serves as the help id. */
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
/* Text of a string resource, or of the framework's own prompts. */
int AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf = 256);
/* Replaces %1 (and %2) in lpszFormat. */
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
/* The format text comes from the string resource nIDS, and the placeholders carry numbers, so a
   translation may use them in another order than the arguments. */
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
/* Deletes the temporary window, DC, GDI and menu objects. */
void AFXAPI AfxDeleteTempMaps();

TP_END_EXPORTS

#endif /* TP_AFXWIN_H */
