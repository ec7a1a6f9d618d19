/* CWnd's thin wrappers of the window functions: each keeps the documented
 * behaviour of the Win32 function it calls, with CWnd* in place of HWND. */
#include "afx_internal.h"

// Forwards CWnd calls to the Win32 functions on m_hWnd, turning object pointers into handles on
// the way in and returned handles into objects through FromHandle on the way out. A few members do
// more than forward: style changes compare before they write, the descendant functions recurse
// through the child z-order, and the parent, owner and frame searches climb until a condition
// holds. The frame and top-level searches return NULL for an object with no window. The owner kept
// in m_hWndOwner is separate from the owner Win32 records for the window.
DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }

// Removal is applied before addition, so a bit present in both masks ends up set: style 5 with
// remove 1 and add 3 gives (5 & ~1) | 3 = 7. The result tells whether the style changed, not
// whether a bit was found.
static BOOL ModifyStyleImpl(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, nStyleOffset);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // An unchanged style returns before SetWindowPos, so nFlags has no effect in that case.
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, nStyleOffset, (LONG)dwNewStyle);
    // Win32 caches frame data, so a changed border or caption shows only after SetWindowPos with
    // SWP_FRAMECHANGED, which callers pass in nFlags. The zero position and size are ignored
    // because of SWP_NOMOVE and SWP_NOSIZE.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleImpl(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleImpl(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleImpl(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleImpl(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

// Visits children from the top of the z-order down, and a child gets the message before its own
// children do. The next sibling is asked of the child after its handler has run, so the walk
// relies on handlers neither destroying nor restacking that child.
static void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                              BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
            // The message goes straight to the C++ object instead of through ::SendMessageA. A
            // child without a permanent object is passed over, but the descent below still enters
            // it, so permanent windows nested inside it are reached.
            if (pWnd != NULL)
                AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        }
        // Without bDeep the walk stops at the direct children.
        if (bDeep && ::GetTopWindow(hWndChild) != NULL)
            SendToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const
{
    // The length excludes the terminator, so the copy is given nLen + 1: a five-character title
    // needs a count of 6, or its last character would be cut off.
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    // GetWindowTextLengthA may report more than the real length, so the string's length is set
    // again from the terminator that was actually copied.
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)_AfxHgdi(pFont), bRedraw);
}
CFont* CWnd::GetFont() const
{
    return CFont::FromHandle((HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // The right and bottom edges are exclusive, so {10, 20, 110, 70} becomes position 10, 20 and
    // size 100 by 50.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    /* The special HWND_ values arrive cast to CWnd pointers. */
    HWND hWndAfter = (HWND)pWndInsertAfter;
    // HWND_TOP and HWND_BOTTOM are 0 and 1 and fail the first test; HWND_TOPMOST and
    // HWND_NOTOPMOST are -1 and -2 and fail the signed one. Those four pass through as handles,
    // since reading m_hWnd through them would crash.
    if ((UINT_PTR)pWndInsertAfter > 0xFFFF && (INT_PTR)pWndInsertAfter > 0)
        hWndAfter = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, hWndAfter, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT has the layout of two POINTs, left/top followed by right/bottom, so each corner is
// converted separately.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, _AfxHwnd(pwndTo), lpPoint, nCount);
}
// Passing both corners in one call with a count of 2 lets Win32 treat them as a rectangle and keep
// left below right when one of the windows is mirrored.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, _AfxHwnd(pwndTo), (LPPOINT)lpRect, 2);
}

/* Centres on the owner (or parent; the screen for neither). */
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcDlg;
    GetWindowRect(&rcDlg);
    CRect rcArea;
    HWND hWndCenter = _AfxHwnd(pAlternateOwner);
    // An explicit pAlternateOwner wins. The style decides the rest because a child has a parent
    // but no owner in the GW_OWNER sense.
    if (hWndCenter == NULL)
        hWndCenter = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    if (hWndCenter != NULL) {
        ::GetWindowRect(hWndCenter, &rcArea);
    } else {
        // These metrics describe the primary monitor in full, including the part under the
        // taskbar.
        rcArea.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    }
    // The midpoint of the area less half the dialog: an area from 100 to 500 and a width of 200
    // give 300 - 100 = 200. The result is not clamped, so a dialog larger than the area extends
    // past it on both sides.
    int x = (rcArea.left + rcArea.right) / 2 - rcDlg.Width() / 2;
    int y = (rcArea.top + rcArea.bottom) / 2 - rcDlg.Height() / 2;
    // Everything so far is in screen coordinates, but a child is positioned in its parent's client
    // coordinates; without the conversion it would be off by the parent's place on the screen.
    if (GetStyle() & WS_CHILD) {
        POINT pt = { x, y };
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
// The result is the window that had the focus before, not this one; SetActiveWindow and SetCapture
// report the previous holder in the same way.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

// A NULL rectangle stands for the whole client area.
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, NULL, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
// The device context must go back through ReleaseDC on the same window; the same holds for
// GetWindowDC.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, _AfxHdc(pDC)); }

void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
void CWnd::CreateSolidCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)0, nWidth, nHeight); }
// CreateCaret reads the bitmap values 0 and 1 as codes for a solid and a gray caret, not as
// handles.
void CWnd::CreateGrayCaret(int nWidth, int nHeight) { ::CreateCaret(m_hWnd, (HBITMAP)1, nWidth, nHeight); }
void PASCAL CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }
CPoint PASCAL CWnd::GetCaretPos()
{
    CPoint point;
    ::GetCaretPos(&point);
    return point;
}

int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (lpScrollInfo == NULL)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // Win32 returns the thumb position here, and 0 is a valid position, so TRUE reports only that
    // a structure was given.
    return TRUE;
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (lpScrollInfo == NULL)
        return FALSE;
    // Win32 checks cbSize before it fills anything, so it is set here and callers may pass an
    // uninitialised structure. The caller's fMask is overwritten by nMask.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
// Computes the highest position the thumb can reach, which is below nMax when the bar has a page
// size. A failed query also gives 0, so that result alone does not tell the two cases apart.
int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO info;
    if (!GetScrollInfo(nBar, &info, SIF_ALL))
        return 0;
    int nLimit = info.nMax;
    // The last page must end at nMax: a range of 0 to 99 with a page of 10 stops at 99 - 9 = 90. A
    // page of 0 or 1 leaves nMax as it is.
    if (info.nPage > 1)
        nLimit -= (int)info.nPage - 1;
    // A page larger than the range would give a limit below the minimum: 0 to 4 with a page of 10
    // gives -5, which is raised to 0.
    return nLimit < info.nMin ? info.nMin : nLimit;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, (int)nBar, bShow); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, _AfxHmenu(pMenu)); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, _AfxHwnd(pWndNewParent)));
}
CWnd* CWnd::GetOwner() const
{
    // An owner stored by SetOwner takes precedence; otherwise the Win32 parent serves as owner.
    return m_hWndOwner != NULL ? FromHandle(m_hWndOwner) : GetParent();
}
// Keeps the handle, not the pointer, and leaves the Win32 owner unchanged, so CenterWindow and
// GetTopLevelOwner do not see it.
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = _AfxHwnd(pOwnerWnd); }

CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    // ::GetParent returns the owner of a popup, so the style test is what ends the climb at the
    // first non-child window instead of crossing to its owner.
    while ((::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != NULL)
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == NULL)
        return NULL;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    // Follows owner links only. A child window has none, so for a child the result is the window
    // itself.
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL)
        hWndOwner = hWndT;
    return FromHandle(hWndOwner);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    // The search starts at the parent, so a frame never finds itself. Since ::GetParent also leads
    // from a popup to its owner, a frame that owns the popup can be found too.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        // Only permanent objects are asked, because a temporary wrapper would not be of the
        // derived class the cast below needs.
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsFrameWnd())
            return (CFrameWnd*)pWnd;
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    CWnd* pFrameWnd = (CWnd*)this;
    if (!IsFrameWnd())
        pFrameWnd = GetParentFrame();
    if (pFrameWnd != NULL) {
        CWnd* pTemp;
        // Climbs from frame to frame: a view inside a child frame first yields that frame, then
        // the main frame around it. With no frame at all the result is NULL.
        while ((pTemp = pFrameWnd->GetParentFrame()) != NULL)
            pFrameWnd = pTemp;
    }
    return (CFrameWnd*)pFrameWnd;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = _AfxHwnd(pParent);
    if (hWnd == NULL) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = _AfxHwnd(pMain);
    }
    // A child window cannot own a popup, so the climb goes on to the first window without
    // WS_CHILD, whether it began at pParent or at the main window.
    while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (pWndTop != NULL)
        *pWndTop = NULL;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, _AfxHwnd(pWnd)); }

// Depth-first search by control id. A direct child with the id beats a match under one of its
// siblings, but gives way to a match among its own descendants.
static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    HWND hWndChild = ::GetDlgItem(hWnd, nID);
    if (hWndChild != NULL) {
        if (::GetTopWindow(hWndChild) != NULL) {
            /* A child with the id that has children itself: prefer a deeper match. */
            HWND hWndDeep = FindDescendant(hWndChild, nID, bOnlyPerm);
            if (hWndDeep != NULL)
                return hWndDeep;
        }
        // With bOnlyPerm a match without a permanent object is rejected, and the search goes on
        // through the other branches.
        if (!bOnlyPerm || CWnd::FromHandlePermanent(hWndChild) != NULL)
            return hWndChild;
    }
    // ::GetDlgItem looks at direct children only, so each child's subtree is searched in turn, in
    // z-order.
    for (hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        HWND hWndFound = FindDescendant(hWndChild, nID, bOnlyPerm);
        if (hWndFound != NULL)
            return hWndFound;
    }
    return NULL;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return FromHandle(FindDescendant(m_hWnd, nID, bOnlyPerm));
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id, or 0 on failure.
int CWnd::SetDlgCtrlID(int nID) { return (int)::SetWindowLongA(m_hWnd, GWL_ID, nID); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    return (int)::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control leaves an empty string and not the caller's old text.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd == NULL)
        return 0;
    // Going through the CString overload sizes the buffer to the text, so unlike the overload
    // above nothing is cut at a caller's limit.
    CWnd::FromHandle(hWnd)->GetWindowText(rString);
    return rString.GetLength();
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, _AfxHwnd(pWndCtl), bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, _AfxHwnd(pWndCtl), bPrevious));
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // Without this, Win32 would show its own default title, "Error", for a NULL caption.
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}
