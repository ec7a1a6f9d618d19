/* CFrameWnd: the frame of a document's views, its active view, layout,
 * accelerators and the first leg of command routing. */
#include "afx_internal.h"
#include "afxpriv.h"

// Runs a frame window from creation to self-deletion. LoadFrame gathers the title, menu and
// accelerators of one resource id and calls Create; the resulting WM_CREATE comes back through
// OnCreateHelper, which makes the view and then lays it out. InitialUpdateFrame picks the active
// view once the window exists, and m_pViewActive then steers focus, title, accelerators and
// command routing. OnClose decides whether only the frame or its whole document goes, and
// PostNcDestroy deletes the object, so a frame must be allocated with new.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(NULL), m_hAccelTable(NULL), m_pViewActive(NULL), m_nIDHelp(0),
      m_bAutoMenuEnable(TRUE), m_nWindow(-1) {}

/* The accelerator tables come from resources and stay with the module. */
CFrameWnd::~CFrameWnd() {}

BOOL CFrameWnd::IsFrameWnd() const { return TRUE; }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == NULL) {
        if (!AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_CLASS))
            return FALSE;
        cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
    }
    // With both bits set, OnUpdateFrameTitle puts the document's name before the frame's own
    // title.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

/* rectDefault lets the system choose position and size. A named menu that
 * cannot be loaded fails the creation. */
BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        if ((hMenu = ::LoadMenuA(hInst, lpszMenuName)) == NULL) {
            // PostNcDestroy deletes the frame, so nothing may touch a member between here and the
            // return, and the caller must drop its pointer.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // Only the left edge is tested. Once it is CW_USEDEFAULT, the other three values of rect are
    // ignored.
    if (rect.left == CW_USEDEFAULT) {
        x = y = cx = cy = CW_USEDEFAULT;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  _AfxHwnd(pParentWnd), hMenu, (LPVOID)pContext)) {
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Lets LoadFrame pass a null menu name for a frame without a menu resource, because Create treats
// a named menu that will not load as a failure.
static BOOL HasResource(UINT nID, LPCTSTR lpszType)
{
    return ::FindResourceA(AfxFindResourceHandle(MAKEINTRESOURCE(nID), lpszType), MAKEINTRESOURCE(nID), lpszType) != NULL;
}

/* The title is the first line of string nIDResource. */
static CString FrameTitle(UINT nIDResource)
{
    CString strFull;
    if (!strFull.LoadString(nIDResource))
        return CString();
    // For "Editor\nMemo" Find gives 6 and Left(6) gives "Editor"; a string without a newline is
    // used whole.
    int n = strFull.Find('\n');
    return n < 0 ? strFull : strFull.Left(n);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    m_strTitle = FrameTitle(nIDResource);
    LPCTSTR lpszMenu = HasResource(nIDResource, RT_MENU) ? MAKEINTRESOURCE(nIDResource) : NULL;
    // Create assigns m_strTitle from the pointer it receives, so it is given the text of a
    // separate string rather than of m_strTitle itself.
    CString strTitle = m_strTitle;
    if (!Create(NULL, strTitle, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0L, pContext))
        return FALSE;
    // Remembers the frame's own menu so that OnDestroy can put it back if another one is in the
    // bar by then.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // With a context the views are not updated here; InitialUpdateFrame sends the same message
    // after it has chosen the active view.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    // The first table loaded stays; a second call reports FALSE and changes nothing.
    if (m_hAccelTable != NULL)
        return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
    if (::FindResourceA(hInst, lpszResourceName, RT_ACCELERATOR) == NULL)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(hInst, lpszResourceName);
    return m_hAccelTable != NULL;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    return OnCreateHelper(lpcs, (CCreateContext*)lpcs->lpCreateParams);
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    // A result of -1 from WM_CREATE makes the system abandon the window, so a failed base call or
    // client stops the whole creation.
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Must follow OnCreateClient, since the view is created with an empty rectangle and gets its
    // real size only here.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A context without a view class is no error: the frame is then created with an empty client
    // area.
    if (pContext != NULL && pContext->m_pNewViewClass != NULL) {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == NULL)
            return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == NULL || pContext->m_pNewViewClass == NULL)
        return NULL;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    // The runtime class may name any CObject type, so the kind is checked before the cast to CWnd.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete pObject;
        return NULL;
    }
    CWnd* pView = (CWnd*)pObject;
    /* A view that fails is deleted by its PostNcDestroy. */
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return NULL;
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // While the old view is told of its deactivation the frame has no active view, so code called
    // from there cannot route commands or focus back to it.
    m_pViewActive = NULL;
    if (pViewOld != NULL)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    // bNotify silences only the new view; the old one has been told in either case.
    if (pViewNew != NULL && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != NULL ? pView->GetDocument() : NULL;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = NULL;
    // pView is set only when this call chooses the view. If one was already active it stays NULL,
    // and the activation calls below are skipped.
    if (GetActiveView() == NULL) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pWnd;
            // Chosen without notice, because the view should not be activated before it has had
            // WM_INITIALUPDATE. The notice follows below, once the frame is shown.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != NULL)
            pView->OnActivateFrame(WA_INACTIVE, this);
        ActivateFrame();
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != NULL)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means decide from the present state: a hidden frame is shown, an iconic one restored. A
    // visible, normal frame keeps -1 and is neither shown again nor raised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

/* The pane child (AFX_IDW_PANE_FIRST) fills the client area; of several
 * such children the last visible one is the pane. */
void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_hWnd == NULL)
        return;
    HWND hWndPane = NULL;
    HWND hWndHidden = NULL;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(hWndChild) != AFX_IDW_PANE_FIRST)
            continue;
        // The style bit is read instead of calling IsWindowVisible, which would also be false for
        // each child while the frame itself is still hidden, as it is during creation.
        if (::GetWindowLongA(hWndChild, GWL_STYLE) & WS_VISIBLE)
            hWndPane = hWndChild;
        else
            hWndHidden = hWndChild;
    }
    // A hidden pane is still sized when no visible one exists, so that it has the right size when
    // it is shown.
    if (hWndPane == NULL)
        hWndPane = hWndHidden;
    if (hWndPane == NULL)
        return;
    CRect rect;
    ::GetClientRect(m_hWnd, &rect);
    ::MoveWindow(hWndPane, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDoc = GetActiveDocument();
    CString strText;
    if (bAddToTitle && pDoc != NULL && !pDoc->GetTitle().IsEmpty()) {
        // With the title "Editor" and a document "Memo" this gives "Memo - Editor", and the other
        // branch "Editor - Memo". The dash is left out when the frame has no title of its own.
        if (GetStyle() & FWS_PREFIXTITLE)
            strText = pDoc->GetTitle() + (m_strTitle.IsEmpty() ? CString() : " - " + m_strTitle);
        else
            strText = m_strTitle + (m_strTitle.IsEmpty() ? CString() : CString(" - ")) + pDoc->GetTitle();
    } else {
        strText = m_strTitle;
    }
    CString strOld;
    GetWindowText(strOld);
    // Setting an equal text would only repaint the caption for nothing.
    if (strOld != strText)
        SetWindowText(strText);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    CDocument* pDoc = GetActiveDocument();
    HACCEL hAccel = pDoc != NULL ? pDoc->GetDefaultAccelerator() : NULL;
    // The document's table replaces the frame's table; the two are not merged.
    return hAccel != NULL ? hAccel : m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        // A match is sent to this frame as WM_COMMAND and the key message counts as used up.
        return hAccel != NULL && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

/* The active view (and through it its document), then the frame itself,
 * then the application. */
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, so the pane keeps its last size.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame passes the focus on, so typing reaches the view after the frame is activated.
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

/* Closing asks the document; the last frame of a document closes it. */
void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    // Nothing has been taken down yet, so a refusal leaves the frame as it was.
    if (pDocument != NULL && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) {
        pApp->CloseAllDocuments(FALSE);
        if (m_hWnd != NULL)
            DestroyWindow();
        return;
    }
    if (pDocument != NULL) {
        // Looks for a view of the same document in another frame. With two frames on one document,
        // closing the first finds the second's view and destroys only this frame; closing the
        // second finds none and closes the document.
        BOOL bOther = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos != NULL) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView->GetParentFrame() != this)
                bOther = TRUE;
        }
        if (!bOther) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    /* A shared menu in the bar is not the frame's to destroy. */
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    // The child windows are destroyed after the frame's WM_DESTROY, so the pointer is cleared
    // before it can outlive the view.
    m_pViewActive = NULL;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() { delete this; }
