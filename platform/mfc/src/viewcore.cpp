/* CView: a child window that shows a document. */
#include "afx_internal.h"
#include "afxpriv.h"

// Ties a child window to a document. While the window is being created, OnCreate takes the
// document from the creation context and joins it; the destructor leaves it again. WM_PAINT is
// turned into OnPrepareDC and OnDraw, and an update by default just invalidates the whole window.
// Commands the view does not handle go on to its document.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

CView::~CView()
{
    // A view whose creation failed before it joined a document has nothing to leave.
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == NULL) {
        if (!AfxDeferRegisterClass(AFX_WNDFRAMEORVIEW_CLASS))
            return FALSE;
        cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
    }
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

/* Joins the document of the creation context. */
int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Relies on the creator having passed a CCreateContext, or NULL, as the creation parameter, as
    // CWnd::Create does.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

/* A dying view stops being its frame's active view. */
void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(NULL);
    CWnd::OnDestroy();
}

// The view frees itself once its window is gone, so it must be created with new and not be used
// afterwards.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }
void CView::OnPrepareDC(CDC*, CPrintInfo*) {}
BOOL CView::IsSelected(const CObject*) const { return FALSE; }
void CView::OnActivateFrame(UINT, CFrameWnd*) {}

/* The view takes the focus when it becomes active in an active window. */
void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate || m_hWnd == NULL)
        return;
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL && pTop->m_hWnd == ::GetActiveWindow())
        SetFocus();
}

/* The view first, then its document. */
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}
