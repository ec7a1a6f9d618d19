/* CMDIFrameWnd and CMDIChildWnd over the system's MDICLIENT. */
#include "afx_internal.h"
#include "afxpriv.h"

/* ---- CMDIFrameWnd -------------------------------------------------------- */

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}
CMDIFrameWnd::~CMDIFrameWnd() {}

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The class is settled before the base call, which would otherwise fill in the ordinary frame
    // class. The base still adds the title style.
    if (cs.lpszClass == NULL) {
        if (!AfxDeferRegisterClass(AFX_WNDMDIFRAME_CLASS))
            return FALSE;
        cs.lpszClass = AFX_WNDMDIFRAME_CLASS;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

/* The popup whose items are the window commands (ID_WINDOW_NEW ... ID_WINDOW_SPLIT). */
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == NULL)
        return NULL;
    int nItems = ::GetMenuItemCount(hMenuBar);
    // Searches from the right end of the bar, so if several popups hold window commands the
    // rightmost wins.
    for (int iItem = nItems - 1; iItem >= 0; iItem--) {
        HMENU hMenuPop = ::GetSubMenu(hMenuBar, iItem);
        if (hMenuPop == NULL)
            continue;
        int nPopItems = ::GetMenuItemCount(hMenuPop);
        for (int i = 0; i < nPopItems; i++) {
            // An item that opens a further submenu gives (UINT)-1, which lies outside the range
            // and is passed over.
            UINT nID = ::GetMenuItemID(hMenuPop, i);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_SPLIT)
                return hMenuPop;
        }
    }
    return NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    /* The menu given at creation is the one shown while no child is active. */
    if (m_hMenuDefault == NULL)
        m_hMenuDefault = ::GetMenu(m_hWnd);
    CMenu* pMenu = NULL;
    // The popup is looked up in the menu that is in the bar now, so the client can list its
    // children there from the start. Without such a popup pMenu stays NULL.
    HMENU hWindowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
    if (hWindowMenu != NULL)
        pMenu = CMenu::FromHandle(hWindowMenu);
    return CreateClient(lpcs, pMenu);
}

// The client window gets the id AFX_IDW_PANE_FIRST, by which CFrameWnd::RecalcLayout finds it and
// stretches it over the frame; that is why it can be created with size zero.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES;
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = _AfxHmenu(pWindowMenu);
    // The client numbers its children upwards from this id: the first child gets the id itself,
    // the third gets it plus 2. OnCommand relies on this to recognize the child list.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", NULL, dwStyle, 0, 0, 0, 0, m_hWnd,
                                        (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), (LPVOID)&ccs);
    if (m_hWndMDIClient == NULL)
        return FALSE;
    ::BringWindowToTop(m_hWndMDIClient);
    return TRUE;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // An MDI frame has to use this procedure instead of the ordinary default one, since it handles
    // messages that concern the client, such as a choice from the child list.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, nMsg, wParam, lParam);
}

// Asks the client each time instead of keeping a copy, so the answer cannot go stale. A window
// without a permanent CMDIChildWnd object counts as no active child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (m_hWndMDIClient == NULL)
        return NULL;
    HWND hWnd = (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)pbMaximized);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        return NULL;
    return (CMDIChildWnd*)pWnd;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)_AfxHwnd(pWndActivate), 0);
}
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) { ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)_AfxHwnd(pWnd), 0); }
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) { ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)_AfxHwnd(pWnd), 0); }
void CMDIFrameWnd::MDITile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }

// Returns a temporary wrapper for the previous frame menu. The bar is not redrawn here; the caller
// does that with DrawMenuBar.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    return CMenu::FromHandle((HMENU)::SendMessageA(m_hWndMDIClient, WM_MDISETMENU,
                                                   (WPARAM)_AfxHmenu(pFrameMenu),
                                                   (LPARAM)_AfxHmenu(pWindowMenu)));
}

// Callers that want the frame of the current document get the child, or this frame when no child
// is active.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild == NULL)
        return this;
    return pActiveChild;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        /* The active child (its document's or its own table) first. */
        CMDIChildWnd* pActiveChild = MDIGetActive();
        if (pActiveChild != NULL && pActiveChild->PreTranslateMessage(pMsg))
            return TRUE;
        HACCEL hAccel = GetDefaultAccelerator();
        if (hAccel != NULL && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg))
            return TRUE;
        /* The keys of the children's system menu come last. */
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && m_hWndMDIClient != NULL &&
            ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return FALSE;
}

/* The active child frame first, then the frame's own route. */
BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The base tries the frame's own active view, the frame and then the application, so the
    // application is asked after the child's whole route has declined.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

/* The command goes to the active child window first; ids of the window
 * menu's child list go on to the system's frame procedure. */
BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // Runs the child's window procedure directly. A nonzero result means the child handled the
    // command, and the frame must not handle it again.
    if (pActiveChild != NULL && AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // lParam is 0 for menu and accelerator commands, which keeps control notifications out. The
    // system's procedure then activates the child that the id stands for.
    if (lParam == 0 && LOWORD(wParam) >= AFX_IDM_FIRST_MDICHILD) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

/* ---- CMDIChildWnd ------------------------------------------------------ */

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL) {}
CMDIChildWnd::~CMDIChildWnd() {}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The client can only hold child windows, so the bit is forced whatever style the caller asked
    // for.
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// The MDICLIENT makes the window when it gets WM_MDICREATE, so CreateEx is not used. This method
// therefore fills a CREATESTRUCT itself, lets PreCreateWindow change it, and copies the result
// into the structure the client expects. When it returns FALSE the object may already be deleted,
// so the caller must not use it.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Without a parent the application's main window is tried; if that is no MDI frame the result
    // is NULL and creation fails below.
    if (pParentWnd == NULL)
        pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL) {
        PostNcDestroy();
        return FALSE;
    }
    CREATESTRUCTA cs;
    memset(&cs, 0, sizeof(cs));
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    // The default position replaces all four values; otherwise the edges become a size, so left 10
    // and right 110 give a width of 100.
    if (rect.left == CW_USEDEFAULT) {
        cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    } else {
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
    }
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = (LPVOID)pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = lpszWindowName;

    MDICREATESTRUCTA mcs;
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Only the copy loses these two bits. cs.style keeps them and decides below how the window is
    // shown.
    mcs.style = (DWORD)cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    // The context travels inside this structure, and OnCreate takes it out again.
    mcs.lParam = (LPARAM)cs.lpCreateParams;

    // The window is created inside the SendMessage call below, so the object must be registered
    // beforehand for its WM_CREATE to reach OnCreate.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    // A false result means that the hook was not used up: no window was attached, so no window
    // destruction would ever free the object.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (hWnd == NULL)
        return FALSE;

    /* Created hidden; shown and activated now when asked to be visible. */
    if (cs.style & WS_VISIBLE) {
        ::BringWindowToTop(hWnd);
        // If both bits are set, minimized wins over maximized.
        if (cs.style & WS_MINIMIZE)
            ShowWindow(SW_SHOWMINIMIZED);
        else if (cs.style & WS_MAXIMIZE)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
            ShowWindow(SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
    }
    return TRUE;
}

// Replaces the base version and does not call it, since a child window has no menu bar of its own.
// The template's menu is only noted in m_hMenuShared, and OnMDIActivate puts it into the frame's
// bar.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull, strTitle;
    // A missing string leaves the title empty and does not stop the creation.
    if (strFull.LoadString(nIDResource)) {
        int n = strFull.Find('\n');
        strTitle = n < 0 ? strFull : strFull.Left(n);
    }
    /* The shared menu and accelerators of the document template. */
    if (pContext != NULL && pContext->m_pNewDocTemplate != NULL &&
        pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
        CMultiDocTemplate* pTemplate = (CMultiDocTemplate*)pContext->m_pNewDocTemplate;
        // A menu or table that was set before this call is kept.
        if (m_hMenuShared == NULL)
            m_hMenuShared = pTemplate->m_hMenuShared;
        if (m_hAccelTable == NULL && pTemplate->m_hAccelTable != NULL)
            m_hAccelTable = ::LoadAcceleratorsA(AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_ACCELERATOR),
                                                MAKEINTRESOURCE(nIDResource));
    }
    // A parent that is no CMDIFrameWnd becomes NULL, and Create then falls back on the main
    // window.
    CMDIFrameWnd* pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd);
    return Create(NULL, strTitle, dwDefaultStyle, rectDefault, pFrame, pContext);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    CCreateContext* pContext = NULL;
    // For a window made by the MDICLIENT the creation parameter is the MDICREATESTRUCT and not the
    // context itself, so CFrameWnd::OnCreate, which casts it directly, cannot be used here.
    MDICREATESTRUCTA* pmcs = (MDICREATESTRUCTA*)lpcs->lpCreateParams;
    if (pmcs != NULL)
        pContext = (CCreateContext*)pmcs->lParam;
    return OnCreateHelper(lpcs, pContext);
}

/* Destruction goes through the MDICLIENT (WM_MDIDESTROY). */
BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // If the parent is not the client of an MDI frame, the window is destroyed the ordinary way,
    // as nobody would act on WM_MDIDESTROY.
    HWND hWndClient = ::GetParent(m_hWnd);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == NULL || pFrame->m_hWndMDIClient != hWndClient)
        return CWnd::DestroyWindow();
    MDIDestroy();
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame()
{
    if (m_hWnd == NULL)
        return NULL;
    // There are two steps up: the child's parent is the MDICLIENT, and the client's parent is the
    // frame.
    HWND hWndMDIClient = ::GetParent(m_hWnd);
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetParent(hWndMDIClient));
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return NULL;
    return (CMDIFrameWnd*)pWnd;
}

// This and the three methods below send to the parent window, so they work only while the child
// exists and sits in an MDICLIENT.
void CMDIChildWnd::MDIDestroy() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0); }
void CMDIChildWnd::MDIActivate() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0); }
void CMDIChildWnd::MDIMaximize() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0); }

LRESULT CMDIChildWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The system's child procedure must see what the class leaves unhandled, because it carries
    // out the MDI side of activating, maximizing and sizing a child.
    return ::DefMDIChildProcA(m_hWnd, nMsg, wParam, lParam);
}

/* The child's accelerators act on behalf of the MDI frame. */
BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The command goes to the frame, whose OnCommand offers it to the active child first, so
        // an accelerator takes the same path as a menu choice.
        return hAccel != NULL && pFrame != NULL && ::TranslateAcceleratorA(pFrame->m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    // Unlike the base version this shows the document's title alone, without m_strTitle. With no
    // document, or with bAddToTitle FALSE, the present text stays.
    if (bAddToTitle && pDocument != NULL) {
        CString strOld;
        GetWindowText(strOld);
        if (strOld != pDocument->GetTitle())
            SetWindowText(pDocument->GetTitle());
    }
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CFrameWnd::ActivateFrame(nCmdShow);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // Needed even when the base call does nothing, as for a visible child with -1: activating it
    // in the client also brings its menu into the frame.
    if (pFrame != NULL && m_hWnd != NULL)
        pFrame->MDIActivate(this);
}

/* The view hears of the frame's (de)activation; the frame's menu becomes
 * the document's default menu or the shared menu while the child is active. */
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    // Kept for the whole method, so that the last step can tell whether the active view has
    // changed in between.
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView != NULL)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);

    // FALSE only when this child loses activation and no other takes over; in a switch between
    // children both get TRUE.
    OnUpdateFrameTitle(bActivate || pActivateWnd != NULL);

    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL) {
        // Stays NULL when another child takes over, since that child sets its own menu and the
        // default menu would only flash up in between. When no child follows, the frame's default
        // menu returns.
        HMENU hMenu = NULL;
        if (bActivate) {
            CDocument* pDoc = GetActiveDocument();
            hMenu = pDoc != NULL ? pDoc->GetDefaultMenu() : NULL;
            if (hMenu == NULL)
                hMenu = m_hMenuShared;
        } else if (pActivateWnd == NULL) {
            hMenu = pFrame->m_hMenuDefault;
        }
        if (hMenu != NULL && ::GetMenu(pFrame->m_hWnd) != hMenu) {
            CMenu* pMenu = CMenu::FromHandle(hMenu);
            // Looked up in the new bar, so that the client moves its list of children into that
            // bar's window popup.
            HMENU hWindowMenu = pFrame->GetWindowMenuPopup(hMenu);
            pFrame->MDISetMenu(pMenu, CMenu::FromHandle(hWindowMenu));
            // WM_MDISETMENU does not redraw the bar, so without this call the old menu would stay
            // on screen.
            pFrame->DrawMenuBar();
        }
    }

    // Told last, when title and menu are already in place, and only if the view is still the
    // active one.
    if (bActivate && pActiveView != NULL && GetActiveView() == pActiveView)
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
}
