// The activation handler: the first text window activated gets its text view
// replaced by a CTintpadView, and the splitter classes of text windows and
// workbooks are diverted so that every later text view is a CTintpadView.
// Every CTintpadView comes into being here, so this is also where a module
// document is first seen (WatchModuleDocument).
#include "HostHooks.h"

#include "DocumentHooks.h"
#include "Globals.h"
#include "HostObjects.h"
#include "PatchRecord.h"
#include "TintpadView.h"

#include <cstring>

bool g_bSplitFrameDone = false;
bool g_bWorkBookDone = false;

namespace {

// The window class of the Configurator's splitter windows.
const char kSplitterWindowClass[] = "AfxMDIFrame42";

typedef void (CChildFrame7::*PFN_MDIACTIVATE)(BOOL, CWnd*, CWnd*);
typedef BOOL (CSplitterWnd::*PFN_CREATEVIEW)(int, int, CRuntimeClass*, SIZE, CCreateContext*);

// The first child of pParent that is a splitter window, as an MFC
// splitter; null when there is none (or it is not a CSplitterWnd).
CSplitterWnd* FindSplitter(CWnd* pParent)
{
    HWND hSplitter = ::FindWindowExA(pParent->m_hWnd, NULL, kSplitterWindowClass, NULL);
    if (hSplitter == NULL)
        return NULL;
    CWnd* pWnd = CWnd::FromHandle(hSplitter);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        return NULL;
    return (CSplitterWnd*)pWnd;
}

// Puts a new CTintpadView in the place of the splitter's first pane: the
// old view leaves the splitter for the frame, hidden but still one of the
// document's views; the new view takes its place as the document's first
// view and gets its initial update.
void ReplaceFirstPane(CSplitterWnd* pSplitter, CFrameWnd* pFrame, CDocument* pDoc)
{
    CWnd* pOld = pSplitter->GetPane(0, 0);
    if (pOld == NULL)
        return;

    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTintpadView);
    context.m_pCurrentDoc = pDoc;
    ::SetParent(pOld->m_hWnd, pFrame->m_hWnd);
    pOld->ShowWindow(SW_HIDE);
    pSplitter->CreateView(0, 0, RUNTIME_CLASS(CTintpadView), CSize(0, 0), &context);

    CWnd* pNew = pSplitter->GetPane(0, 0);
    if (pNew == NULL || !pNew->IsKindOf(RUNTIME_CLASS(CView))) {
        // No new view: the host's view goes back, so the window is not left
        // empty.
        ::SetParent(pOld->m_hWnd, pSplitter->m_hWnd);
        pOld->ShowWindow(SW_SHOW);
        pSplitter->RecalcLayout();
        return;
    }
    POSITION posOld = pDoc->m_viewList.Find(pOld);
    POSITION posNew = pDoc->m_viewList.Find(pNew);
    if (posOld != NULL && posNew != NULL) {
        pDoc->m_viewList.SetAt(posOld, pNew);
        pDoc->m_viewList.SetAt(posNew, pOld);
    }
    WatchModuleDocument(pDoc);
    ((CView*)pNew)->OnInitialUpdate();
    pSplitter->RecalcLayout();
    pSplitter->SetActivePane(0, 0, NULL);
}

void OnWorkBookActivated(CFrameWnd* pFrame)
{
    CDocument* pDoc = pFrame->GetActiveDocument();
    CView* pView = pDoc != NULL ? FirstView(pDoc) : NULL;
    if (pView == NULL || !IsClassNamed(pView, "CWorkBookView"))
        return;
    CSplitterWnd* pSplitter = FindSplitter(pView);
    if (pSplitter == NULL)
        return;
    PatchSplitterClass(pSplitter);
    g_bWorkBookDone = true;
}

void OnSplitFrameActivated(CFrameWnd* pFrame)
{
    CDocument* pDoc = pFrame->GetActiveDocument();
    if (pDoc == NULL || IsClassNamed(pDoc, "CSheetDoc"))
        return;
    CSplitterWnd* pSplitter = FindSplitter(pFrame);
    if (pSplitter == NULL)
        return;
    ReplaceFirstPane(pSplitter, pFrame, pDoc);
    PatchSplitterClass(pSplitter);
    g_bSplitFrameDone = true;
}

}  // namespace

void CActivationHooks::OnHostMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    if (bActivate && pActivateWnd != NULL && pActivateWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        if (!g_bWorkBookDone && IsClassNamed(pActivateWnd, "CWorkBookFrame"))
            OnWorkBookActivated((CFrameWnd*)pActivateWnd);
        else if (!g_bSplitFrameDone && IsClassNamed(pActivateWnd, "CSplittFrame"))
            OnSplitFrameActivated((CFrameWnd*)pActivateWnd);
    }

    // The Configurator's own activation, with the new view in place. Once
    // both jobs are done the patch stays lifted: this handler has no more
    // work.
    PFN_MDIACTIVATE pfnHost = g_patchMDIActivate.Target<PFN_MDIACTIVATE>();
    g_patchMDIActivate.Unpatch();
    (this->*pfnHost)(bActivate, pActivateWnd, pDeactivateWnd);
    if (!(g_bSplitFrameDone && g_bWorkBookDone))
        g_patchMDIActivate.Repatch();
}

void PatchSplitterClass(CWnd* pSplitter)
{
    if (pSplitter == NULL)
        return;
    CString strName = pSplitter->GetRuntimeClass()->m_lpszClassName;
    void* pValue = NULL;
    if (g_mapPatchedClasses.Lookup(strName, pValue))
        return;
    void** ppEntry = TableEntry(pSplitter, VirtualSlot(&CSplitterWnd::CreateView));
    void* pfnOriginal = NULL;
    if (!ReplaceTableEntry(ppEntry, MemberAddress(&CSplitterHooks::OnSplitterCreateView), &pfnOriginal))
        return;
    g_mapPatchedClasses.SetAt(strName, *(void**)pSplitter);
    g_mapOrigCreateView.SetAt(strName, pfnOriginal);
}

BOOL CSplitterHooks::OnSplitterCreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                                          CCreateContext* pContext)
{
    const bool bTextView = pViewClass != NULL && std::strcmp(pViewClass->m_lpszClassName, "CBodyTextView") == 0;
    if (bTextView)
        pViewClass = RUNTIME_CLASS(CTintpadView);
    BOOL bCreated;
    void* pfnOriginal = NULL;
    if (!g_mapOrigCreateView.Lookup(GetRuntimeClass()->m_lpszClassName, pfnOriginal) || pfnOriginal == NULL)
        bCreated = CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext);
    else
        bCreated = (this->*MemberFromAddress<PFN_CREATEVIEW>(pfnOriginal))(row, col, pViewClass, sizeInit, pContext);
    if (bCreated && bTextView && pContext != NULL)
        WatchModuleDocument(pContext->m_pCurrentDoc);
    return bCreated;
}
