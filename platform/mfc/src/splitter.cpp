/* CSplitterWnd: panes in rows and columns with draggable bars. */
#include "afx_internal.h"
#include "afxext.h"
#include "afxpriv.h"

// Divides a window into a grid of child panes separated by bars that the user can drag. The
// creation methods set the row and column counts and allocate the size records; CreateView fills
// the cells, finding them later by control ID. Dragging, splitting and SetRowInfo change ideal
// sizes, and RecalcLayout turns those into current sizes and moves the panes. Painting and hit
// testing both derive the bars from the current sizes, so a layout has to run before either shows
// a change. A static grid is fixed when created, while a dynamic one starts with one pane and
// grows to at most two rows and two columns.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

enum { kMaxPanes = 16, kColumnBar = 16 };

// The size arrays stay NULL until CreateCommon runs, and layout, painting and hit testing check
// for that. A track index of -1 means no bar.
CSplitterWnd::CSplitterWnd()
    : m_pDynamicViewClass(NULL), m_nMaxRows(0), m_nMaxCols(0), m_cxSplitter(7), m_cySplitter(7),
      m_cxBorderShare(0), m_cyBorderShare(0), m_cxSplitterGap(7), m_cySplitterGap(7), m_cxBorder(2),
      m_cyBorder(2), m_nRows(0), m_nCols(0), m_bHasHScroll(FALSE), m_bHasVScroll(FALSE),
      m_pColInfo(NULL), m_pRowInfo(NULL), m_bTracking(FALSE), m_htTrack(-1), m_nTrackStartSize(0) {}

CSplitterWnd::~CSplitterWnd()
{
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
}

static CSplitterWnd::CRowColInfo* NewInfo(int n, int nMin)
{
    CSplitterWnd::CRowColInfo* p = new CSplitterWnd::CRowColInfo[n];
    for (int i = 0; i < n; i++) {
        p[i].nMinSize = nMin;
        p[i].nIdealSize = 0;
        // Until the first layout the current size is -1, which GetRowInfo and GetColumnInfo pass
        // on unchanged.
        p[i].nCurSize = -1;
    }
    return p;
}

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID)
{
    if (pParentWnd == NULL || pParentWnd->m_hWnd == NULL)
        return FALSE;
    // A creation attempt that failed may have left arrays behind.
    delete[] m_pRowInfo;
    delete[] m_pColInfo;
    // The arrays cover the maximum counts, so a later split needs no reallocation. They are filled
    // before CreateEx because creating a window can already send WM_SIZE, which leads to
    // RecalcLayout.
    m_pRowInfo = NewInfo(m_nMaxRows, sizeMin.cy);
    m_pColInfo = NewInfo(m_nMaxCols, sizeMin.cx);
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    if (!AfxDeferRegisterClass(AFX_WNDMDIFRAME_CLASS))
        return FALSE;
    // The scroll bits were saved as flags above and describe shared scroll bars, not the splitter
    // window's own. The SPLS bits mean nothing to Windows as window styles, so they are removed as
    // well.
    DWORD dwCreateStyle = (dwStyle & ~(WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT | SPLS_INVERT_TRACKER)) | WS_CHILD;
    CRect rect;
    pParentWnd->GetClientRect(&rect);
    return CreateEx(0, AFX_WNDMDIFRAME_CLASS, NULL, dwCreateStyle, 0, 0, rect.Width(), rect.Height(),
                    pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID, NULL);
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // Sixteen columns is the limit because a pane's ID offset counts 16 per row; a seventeenth
    // column would collide with the next row. An existing window is refused.
    if (m_hWnd != NULL || nRows < 1 || nRows > kMaxPanes || nCols < 1 || nCols > kMaxPanes)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    m_pDynamicViewClass = NULL;
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
                          CCreateContext* pContext, DWORD dwStyle, UINT nID)
{
    if (m_hWnd != NULL || nMaxRows < 1 || nMaxRows > 2 || nMaxCols < 1 || nMaxCols > 2 ||
        pContext == NULL || pContext->m_pNewViewClass == NULL)
        return FALSE;
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    // The counts are set before CreateView, which rejects cells outside them.
    m_nRows = m_nCols = 1;
    m_pDynamicViewClass = pContext->m_pNewViewClass;
    if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID))
        return FALSE;
    if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext)) {
        // Leaving the window alive would make a later attempt fail on the m_hWnd test.
        DestroyWindow();
        return FALSE;
    }
    // A single pane fills the client area whatever its ideal size. The values matter once a split
    // reuses them for the new pane.
    m_pColInfo[0].nIdealSize = sizeMin.cx;
    m_pRowInfo[0].nIdealSize = sizeMin.cy;
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    if (m_hWnd == NULL || pViewClass == NULL || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return FALSE;
    // An occupied cell is refused, since two children with one ID could not be told apart.
    if (::GetDlgItem(m_hWnd, IdFromRowCol(row, col)) != NULL)
        return FALSE;
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;

    /* Without a context the new view joins the document of the active pane. */
    BOOL bSendInitialUpdate = FALSE;
    CCreateContext contextT;
    if (pContext == NULL) {
        CWnd* pOldView = GetActivePane();
        // If the active pane is not a view, the context stays without a document and the new pane
        // is still created.
        if (pOldView != NULL && pOldView->IsKindOf(RUNTIME_CLASS(CView))) {
            contextT.m_pLastView = (CView*)pOldView;
            contextT.m_pCurrentDoc = ((CView*)pOldView)->GetDocument();
            if (contextT.m_pCurrentDoc != NULL)
                contextT.m_pNewDocTemplate = contextT.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &contextT;
        bSendInitialUpdate = TRUE;
    }

    CObject* pObject = pViewClass->CreateObject();
    if (pObject == NULL)
        return FALSE;
    // The class comes from the caller, so its kind is checked before the cast below relies on it.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return FALSE;
    }
    CWnd* pWnd = (CWnd*)pObject;
    CRect rect(CPoint(0, 0), sizeInit);
    if (!pWnd->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, rect, this, IdFromRowCol(row, col), pContext))
        return FALSE;   /* a view deletes itself (PostNcDestroy) */
    // A caller that passes its own context gets no initial update from here and has to send it
    // itself.
    if (bSendInitialUpdate)
        pWnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nMaxRows || m_pRowInfo == NULL)
        return;
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nMaxRows || m_pRowInfo == NULL)
        return;
    // Takes effect at the next RecalcLayout; the current size is left alone.
    m_pRowInfo[row].nIdealSize = cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nMaxCols || m_pColInfo == NULL)
        return;
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nMaxCols || m_pColInfo == NULL)
        return;
    m_pColInfo[col].nIdealSize = cxIdeal;
    m_pColInfo[col].nMinSize = cxMin;
}

DWORD CSplitterWnd::GetScrollStyle() const
{
    return (m_bHasHScroll ? WS_HSCROLL : 0) | (m_bHasVScroll ? WS_VSCROLL : 0);
}

void CSplitterWnd::SetScrollStyle(DWORD dwStyle)
{
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == NULL || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return NULL;
    // An empty cell has no child with its ID, so the lookup finds no window.
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    // Direct children count as panes; a control inside a pane does not.
    if (pWnd == NULL || pWnd->m_hWnd == NULL || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Decodes the cell from the control ID: an offset of 35 is row 2, column 3. The outputs are
    // written on success alone.
    int nID = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
    if (nID < 0 || nID / 16 >= m_nRows || nID % 16 >= m_nCols)
        return FALSE;
    if (pRow != NULL)
        *pRow = nID / 16;
    if (pCol != NULL)
        *pCol = nID % 16;
    return TRUE;
}

/* Sizes along one axis: every pane but the last gets its ideal size (at
 * least its minimum) while room is left; the last takes the rest. */
static void LayoutAxis(CSplitterWnd::CRowColInfo* pInfo, int nCount, int nTotal, int nGap)
{
    // With a total of 200, a gap of 7 and two panes, an ideal size of 50 gives 50 and 143. An
    // ideal size of 300 is cut to 193 and leaves 0 for the last pane.
    int nLeft = nTotal;
    for (int i = 0; i < nCount; i++) {
        int nSize;
        if (i == nCount - 1) {
            nSize = nLeft;
        } else {
            nSize = pInfo[i].nIdealSize;
            if (nSize < pInfo[i].nMinSize)
                nSize = pInfo[i].nMinSize;
            if (nSize > nLeft - nGap)
                nSize = nLeft - nGap;
        }
        // When the window is smaller than its gaps, the space left turns negative; panes then
        // shrink to 0 instead of getting a negative size.
        if (nSize < 0)
            nSize = 0;
        pInfo[i].nCurSize = nSize;
        nLeft -= nSize + nGap;
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == NULL || m_pRowInfo == NULL || m_pColInfo == NULL)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    // Both axes are sized before any pane moves, since a pane needs its column's width and its
    // row's height.
    LayoutAxis(m_pColInfo, m_nCols, rectClient.Width(), m_cxSplitterGap);
    LayoutAxis(m_pRowInfo, m_nRows, rectClient.Height(), m_cySplitterGap);
    int y = 0;
    for (int row = 0; row < m_nRows; row++) {
        int x = 0;
        for (int col = 0; col < m_nCols; col++) {
            HWND hWndPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
            if (hWndPane != NULL)
                ::MoveWindow(hWndPane, x, y, m_pColInfo[col].nCurSize, m_pRowInfo[row].nCurSize, TRUE);
            // The position advances even past an empty cell, which keeps later panes in line with
            // the bars.
            x += m_pColInfo[col].nCurSize + m_cxSplitterGap;
        }
        y += m_pRowInfo[row].nCurSize + m_cySplitterGap;
    }
    // The bars are painted by this window, so they have to be redrawn at their new places.
    Invalidate();
}

// Bars share one numbering: rows count from 0 and columns from 16, which cannot overlap with at
// most 16 rows. A number without a bar yields an empty rectangle; the last pane has none after it.
void CSplitterWnd::GetBarRect(int nBar, CRect& rect) const
{
    CRect rectClient;
    GetClientRect(&rectClient);
    rect.SetRectEmpty();
    if (nBar >= kColumnBar) {
        int col = nBar - kColumnBar;
        if (col < 0 || col >= m_nCols - 1)
            return;
        int x = 0;
        // Adds the panes up to this bar and the gaps before it. Widths 50 and 60 with a gap of 7
        // put bar 1 at 117 to 124.
        for (int i = 0; i <= col; i++)
            x += m_pColInfo[i].nCurSize + (i < col ? m_cxSplitterGap : 0);
        rect.SetRect(x, 0, x + m_cxSplitterGap, rectClient.bottom);
    } else {
        int row = nBar;
        if (row < 0 || row >= m_nRows - 1)
            return;
        int y = 0;
        for (int i = 0; i <= row; i++)
            y += m_pRowInfo[i].nCurSize + (i < row ? m_cySplitterGap : 0);
        rect.SetRect(0, y, rectClient.right, y + m_cySplitterGap);
    }
}

int CSplitterWnd::HitTestBar(CPoint pt) const
{
    if (m_pRowInfo == NULL || m_pColInfo == NULL)
        return -1;
    CRect rect;
    // Columns are tested first, so where two bars cross the column bar is the one dragged.
    for (int col = 0; col < m_nCols - 1; col++) {
        GetBarRect(kColumnBar + col, rect);
        if (rect.PtInRect(pt))
            return kColumnBar + col;
    }
    for (int row = 0; row < m_nRows - 1; row++) {
        GetBarRect(row, rect);
        if (rect.PtInRect(pt))
            return row;
    }
    return -1;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = NULL;
    CFrameWnd* pFrameWnd = GetParentFrame();
    if (pFrameWnd != NULL)
        pView = pFrameWnd->GetActiveView();
    // The focus window is asked if the frame has no active view, which allows for panes that are
    // not views.
    if (pView == NULL)
        pView = CWnd::GetFocus();
    // The active view may lie outside this splitter; the result is then NULL and the row and
    // column are not written.
    if (pView != NULL && !IsChildPane(pView, pRow, pCol))
        pView = NULL;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // A given window takes precedence over the row and column.
    CWnd* pPane = pWnd != NULL ? pWnd : GetPane(row, col);
    if (pPane == NULL)
        return;
    CFrameWnd* pFrameWnd = GetParentFrame();
    // Views are activated through the frame so that its record of the active view stays right;
    // other windows just get the focus.
    if (pPane->IsKindOf(RUNTIME_CLASS(CView)) && pFrameWnd != NULL)
        pFrameWnd->SetActiveView((CView*)pPane);
    else
        pPane->SetFocus();
}

/* Splitting a dynamic splitter: a new pane of the dynamic view class,
 * joined to the document of the active pane. */
BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    if (m_pDynamicViewClass == NULL || m_nRows >= m_nMaxRows || m_hWnd == NULL)
        return FALSE;
    int rowNew = m_nRows;
    // The count grows first because CreateView accepts rows below m_nRows.
    m_nRows++;
    for (int col = 0; col < m_nCols; col++) {
        // CreateView overwrites both ideal sizes of its cell, so the column's present value is
        // handed back to keep it. The new row gets 0, which is harmless as the last row takes the
        // rest.
        if (!CreateView(rowNew, col, m_pDynamicViewClass, CSize(m_pColInfo[col].nIdealSize, 0), NULL)) {
            // Destroys the panes already made for this row, passes over the cells still empty and
            // lowers the count again.
            DeleteRow(rowNew);
            return FALSE;
        }
    }
    // Set after the panes exist, so a failed split leaves the first row's ideal size as it was.
    m_pRowInfo[0].nIdealSize = cyBefore;
    RecalcLayout();
    return TRUE;
}

BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    if (m_pDynamicViewClass == NULL || m_nCols >= m_nMaxCols || m_hWnd == NULL)
        return FALSE;
    int colNew = m_nCols;
    m_nCols++;
    for (int row = 0; row < m_nRows; row++) {
        // Mirrors SplitRow: the row's ideal size is passed back unchanged and the new column
        // starts at 0.
        if (!CreateView(row, colNew, m_pDynamicViewClass, CSize(0, m_pRowInfo[row].nIdealSize), NULL)) {
            DeleteColumn(colNew);
            return FALSE;
        }
    }
    m_pColInfo[0].nIdealSize = cxBefore;
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col)
{
    CWnd* pPane = GetPane(row, col);
    if (pPane == NULL)
        return;
    CFrameWnd* pFrameWnd = GetParentFrame();
    // The frame must not keep pointing at a view that is about to be destroyed. The loop stops
    // switching once another pane has become the active view.
    if (pFrameWnd != NULL && pFrameWnd->GetActiveView() == pPane) {
        /* Another pane becomes active first. */
        for (int r = 0; r < m_nRows; r++)
            for (int c = 0; c < m_nCols; c++)
                if ((r != row || c != col) && GetPane(r, c) != NULL && pFrameWnd->GetActiveView() == pPane)
                    SetActivePane(r, c);
        // If no other pane is a view, the frame's active view is still this one and is cleared.
        if (pFrameWnd->GetActiveView() == pPane)
            pFrameWnd->SetActiveView(NULL);
    }
    pPane->DestroyWindow();
}

void CSplitterWnd::DeleteRow(int rowDelete)
{
    // The last remaining row cannot be deleted.
    if (rowDelete < 0 || rowDelete >= m_nRows || m_nRows <= 1)
        return;
    for (int col = 0; col < m_nCols; col++)
        DeleteView(rowDelete, col);
    // Later rows move up by renumbering their IDs, since a pane's place is its ID. Going upwards
    // means the target ID is already free: after row 0 goes, row 1 becomes 0 before row 2 becomes
    // 1.
    for (int row = rowDelete + 1; row < m_nRows; row++)
        for (int col = 0; col < m_nCols; col++) {
            HWND hWndPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
            if (hWndPane != NULL)
                ::SetWindowLongA(hWndPane, GWL_ID, IdFromRowCol(row - 1, col));
        }
    // Lowered after the loops, because GetPane and the renumbering still need the old count.
    m_nRows--;
    RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete)
{
    if (colDelete < 0 || colDelete >= m_nCols || m_nCols <= 1)
        return;
    for (int row = 0; row < m_nRows; row++)
        DeleteView(row, colDelete);
    // Within a row the columns are renumbered from left to right, again so that the target ID is
    // free.
    for (int row = 0; row < m_nRows; row++)
        for (int col = colDelete + 1; col < m_nCols; col++) {
            HWND hWndPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
            if (hWndPane != NULL)
                ::SetWindowLongA(hWndPane, GWL_ID, IdFromRowCol(row, col - 1));
        }
    m_nCols--;
    RecalcLayout();
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType, const CRect& rect)
{
    // Without a device context the call asks for a repaint of the rectangle instead of drawing.
    if (pDC == NULL) {
        InvalidateRect(&rect);
        return;
    }
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnPaint()
{
    // Built before the early return, because BeginPaint validates the update region; otherwise
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_pRowInfo == NULL || m_pColInfo == NULL)
        return;
    CRect rect;
    for (int col = 0; col < m_nCols - 1; col++) {
        GetBarRect(kColumnBar + col, rect);
        OnDrawSplitter(&dc, splitBar, rect);
    }
    for (int row = 0; row < m_nRows - 1; row++) {
        GetBarRect(row, rect);
        OnDrawSplitter(&dc, splitBar, rect);
    }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Minimised or empty windows are skipped, which keeps the last useful current sizes.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    int nBar = HitTestBar(point);
    if (nBar < 0)
        return;
    m_bTracking = TRUE;
    m_htTrack = nBar;
    m_ptTrackStart = point;
    // The drag starts from the size on screen, since the ideal size may have been cut or raised by
    // the layout.
    m_nTrackStartSize = nBar >= kColumnBar ? m_pColInfo[nBar - kColumnBar].nCurSize : m_pRowInfo[nBar].nCurSize;
    // With the capture, moves and the button release arrive even when the pointer is over a pane
    // or outside the window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    if (m_htTrack >= kColumnBar) {
        CRowColInfo& info = m_pColInfo[m_htTrack - kColumnBar];
        // Measured from the start of the drag, so rounding or clamping does not build up: size
        // 100, pressed at 103 and now at 133, gives 130. The minimum is applied here, the upper
        // limit in LayoutAxis.
        int nSize = m_nTrackStartSize + (point.x - m_ptTrackStart.x);
        info.nIdealSize = nSize < info.nMinSize ? info.nMinSize : nSize;
    } else {
        CRowColInfo& info = m_pRowInfo[m_htTrack];
        int nSize = m_nTrackStartSize + (point.y - m_ptTrackStart.y);
        info.nIdealSize = nSize < info.nMinSize ? info.nMinSize : nSize;
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bTracking)
        return;
    // The final position is applied while tracking is still on, as OnMouseMove ignores calls
    // without it.
    OnMouseMove(nFlags, point);
    m_bTracking = FALSE;
    m_htTrack = -1;
    ::ReleaseCapture();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The test for this window leaves the cursor over panes to the default handling.
    if (nHitTest == HTCLIENT && pWnd == this) {
        POINT pt;
        ::GetCursorPos(&pt);
        // Hit testing works in client coordinates, while the cursor position is given for the
        // screen.
        ScreenToClient(&pt);
        int nBar = HitTestBar(pt);
        if (nBar >= 0) {
            ::SetCursor(::LoadCursorA(NULL, nBar >= kColumnBar ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

/* Commands and notifications that the splitter does not handle go to its frame. */
BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    // A zero reply from the frame counts as not handled.
    return pFrame != NULL && pFrame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    // With a frame present the notification counts as handled whatever the reply, which goes back
    // through pResult.
    if (pFrame == NULL)
        return FALSE;
    *pResult = pFrame->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}
