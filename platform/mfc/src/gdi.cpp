/* Device contexts, GDI objects and menus, with their temporary objects for
 * foreign handles. */
#include "afx_internal.h"

#include <unordered_map>

namespace {
// Wraps device contexts, GDI objects and menus in C++ objects that own their handle: Attach takes
// it, Detach gives it up, and the destructors free what is still held. Handles that come from
// elsewhere get a temporary wrapper through FromHandle, kept in one map per kind, so the same
// handle yields the same wrapper until AfxDeleteTempMaps runs. That function empties the wrappers
// before deleting them, because otherwise their destructors would free handles they do not own.
// Drawing and menu calls mostly pass straight to the Windows API.
template<class H, class T>
std::unordered_map<H, T*>& TempMap()
{
    // The map lives on the heap and is not destroyed at exit, so it stays usable while other
    // static objects are torn down.
    static auto* map = new std::unordered_map<H, T*>();
    return *map;
}

// Finds or makes the wrapper for h. The map keeps ownership, so callers must not delete the
// result.
template<class H, class T>
T* TempObject(H h)
{
    auto& map = TempMap<H, T>();
    auto it = map.find(h);
    if (it != map.end())
        return it->second;
    T* p = new T;
    map[h] = p;
    return p;
}
}  // namespace

CGdiObject* _AfxTempGdiObject(HGDIOBJ h)
{
    CGdiObject* p = TempObject<HGDIOBJ, CGdiObject>(h);
    // Set on a hit as well, since a Detach on the wrapper may have emptied it since the last
    // lookup.
    p->m_hObject = h;
    return p;
}

CDC* _AfxTempDC(HDC h)
{
    CDC* p = TempObject<HDC, CDC>(h);
    p->m_hDC = p->m_hAttribDC = h;
    return p;
}

CMenu* _AfxTempMenu(HMENU h)
{
    CMenu* p = TempObject<HMENU, CMenu>(h);
    p->m_hMenu = h;
    return p;
}

// Pointers obtained earlier from FromHandle, SelectObject or GetSubMenu dangle after this, so they
// must not be stored beyond it.
void AFXAPI AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    for (auto& kv : TempMap<HGDIOBJ, CGdiObject>()) {
        // Emptied first, or ~CGdiObject would delete an object that belongs to someone else; the
        // DC and menu loops below do the same.
        kv.second->m_hObject = NULL;
        delete kv.second;
    }
    TempMap<HGDIOBJ, CGdiObject>().clear();
    for (auto& kv : TempMap<HDC, CDC>()) {
        kv.second->m_hDC = kv.second->m_hAttribDC = NULL;
        delete kv.second;
    }
    TempMap<HDC, CDC>().clear();
    for (auto& kv : TempMap<HMENU, CMenu>()) {
        kv.second->m_hMenu = NULL;
        delete kv.second;
    }
    TempMap<HMENU, CMenu>().clear();
}

/* ---- GDI objects ---------------------------------------------------------- */

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return hObject == NULL ? NULL : _AfxTempGdiObject(hObject);
}

// Refusing NULL lets the Create and Load methods pass an API result straight in: a failed call
// comes back as FALSE. A wrapper that already holds a handle keeps it.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == NULL || m_hObject != NULL) {
        TP_WARN("объект %p не присоединён (уже держит %p)", hObject, m_hObject);
        return FALSE;
    }
    m_hObject = hObject;
    return TRUE;
}

// Hands ownership to the caller; the destructor then finds nothing to delete.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detach empties the member before the API call, so a second DeleteObject, or the destructor,
    // returns FALSE without touching the handle again.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return (m_hObject = ::GetStockObject(nIndex)) != NULL;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont)
{
    return Attach(::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                                bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                                nQuality, nPitchAndFamily, lpszFacename));
}

// nPointSize is in tenths of a point: 120 asks for 12 points.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName != NULL)
        lstrcpynA(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    // Without a DC the screen's is borrowed, and given back below once the resolution is read.
    HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);
    // 720 is 72 points per inch times ten. 120 at 96 dpi gives 120 * 96 / 720 = 16, negated to -16
    // because a negative lfHeight asks for character height rather than cell height.
    lf.lfHeight = -::MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONTA* pLogFont) { return GetObject(sizeof(LOGFONTA), pLogFont); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    // The module is looked up first, as the bitmap may sit in any module of the resource chain.
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return Attach(::LoadBitmapA(hInst, lpszResourceName));
}

/* ---- Device contexts ---------------------------------------------------- */

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CDC::~CDC()
{
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC) { return hDC == NULL ? NULL : _AfxTempDC(hDC); }

BOOL CDC::Attach(HDC hDC)
{
    if (hDC == NULL || m_hDC != NULL) {
        TP_WARN("DC %p не присоединён (уже держит %p)", (void*)hDC, (void*)m_hDC);
        return FALSE;
    }
    // Output goes to m_hDC and most queries to m_hAttribDC; here both are the same DC, and Detach
    // clears them together.
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = m_hAttribDC = NULL;
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    // For DCs that were created, such as those of CreateCompatibleDC; one from GetDC or BeginPaint
    // has to be released by its own call instead, as the classes below do.
    return ::DeleteDC(Detach());
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// Returns the previously selected object as a temporary wrapper; select it back before
// AfxDeleteTempMaps runs.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}
// The old pen comes back as a temporary wrapper that the caller neither owns nor deletes. Select
// it back before destroying the new pen, as GDI does not delete a pen still selected in a DC. The
// brush, font and bitmap overloads work alike.
CPen* CDC::SelectObject(CPen* pPen) { return (CPen*)CGdiObject::FromHandle(::SelectObject(m_hDC, _AfxHgdi(pPen))); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return (CBrush*)CGdiObject::FromHandle(::SelectObject(m_hDC, _AfxHgdi(pBrush))); }
CFont* CDC::SelectObject(CFont* pFont) { return (CFont*)CGdiObject::FromHandle(::SelectObject(m_hDC, _AfxHgdi(pFont))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return (CBitmap*)CGdiObject::FromHandle(::SelectObject(m_hDC, _AfxHgdi(pBitmap))); }
// Works on raw handles and makes no wrapper, so the result does not depend on the temporary maps.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    // Zeroed so that a failed measurement yields an empty size instead of stack contents.
    SIZE size = { 0, 0 };
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
    return CSize(size);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hAttribDC, lpMetrics); }

// An opaque text call with no characters paints just the rectangle, so no brush is needed; clr
// stays behind as the DC's background colour.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Turns a size into edges: x 10 and cx 5 give a right edge of 15, which itself is not painted.
    CRect rect(x, y, x + cx, y + cy);
    FillSolidRect(&rect, clr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)_AfxHgdi(pBrush)); }

// Returns the position before the move, or 0, 0 if the call fails.
CPoint CDC::MoveTo(int x, int y)
{
    POINT point = { 0, 0 };
    ::MoveToEx(m_hDC, x, y, &point);
    return CPoint(point);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)_AfxHgdi(pBrush)); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, _AfxHdc(pSrcDC), xSrc, ySrc, dwRop);
}
/* A memory DC compatible with pDC (the screen when NULL). */
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(_AfxHdc(pDC))); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned, or a negative one counted back from the latest state: -1
// undoes the last SaveDC.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }

// These classes are passed to the API where it expects the plain structs, so an added member or
// virtual method must stop the build.
static_assert(sizeof(CPoint) == 2 * sizeof(LONG), "a CPoint is a POINT");
static_assert(sizeof(CSize) == 2 * sizeof(LONG), "a CSize is a SIZE");
static_assert(sizeof(CRect) == 4 * sizeof(LONG), "a CRect is a RECT");

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(_AfxHwnd(pWnd)) { Attach(::GetDC(m_hWnd)); }
// Detach supplies the handle and empties the object in one step, so ~CDC finds NULL and does not
// call DeleteDC on a window's DC. CWindowDC relies on the same order.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(_AfxHwnd(pWnd)) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
// BeginPaint fills m_ps, which must stay unchanged until the destructor hands it to EndPaint. It
// belongs in WM_PAINT handling, where it also validates the update region.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(_AfxHwnd(pWnd))
{
    memset(&m_ps, 0, sizeof(m_ps));
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the DC; clearing the handle keeps ~CDC from deleting it.
    Detach();
}

/* ---- Menus -------------------------------------------------------------- */

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) { return hMenu == NULL ? NULL : _AfxTempMenu(hMenu); }

BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == NULL || m_hMenu != NULL) {
        TP_WARN("меню %p не присоединено (уже держит %p)", (void*)hMenu, (void*)m_hMenu);
        return FALSE;
    }
    m_hMenu = hMenu;
    return TRUE;
}

// Needed once a menu is handed to a window or a parent menu, which then destroys it; otherwise
// ~CMenu would destroy it too.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = NULL;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}
BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Destroys submenus along with the menu, so wrappers from GetSubMenu are useless afterwards.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
// Takes the item out but leaves its submenu alive for reuse, while DeleteMenu destroys the submenu
// as well.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
// Returns the previous state; for a missing item the API's -1 arrives as 0xFFFFFFFF, so compare
// with (UINT)-1 rather than testing for less than zero. CheckMenuItem behaves the same.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
// An item that opens a submenu has no command ID and gives (UINT)-1.
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // With no buffer the call returns only the text length, without the terminator; 0 covers both
    // a missing item and an empty text. For "Open" it is 4, so the second call is told 5
    // characters.
    int nLen = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (nLen <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBufferSetLength(nLen), nLen + 1, nFlags);
    // Sets the string's length from the terminator the API wrote.
    rString.ReleaseBuffer();
    return rString.GetLength();
}
// The submenu still belongs to this menu, so the result is a temporary wrapper, or NULL if the
// item opens none.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // With TPM_RETURNCMD in nFlags the result is the chosen command's ID, or 0 for none, not just
    // success or failure.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, _AfxHwnd(pWnd), lpRect);
}
