// The main frame's command filter: blocks the split-window command, brings
// the host editor's scroll position to its selection before "find the
// selected word", and copies the selection the Configurator has just set into
// the plug-in's editor after its find and bookmark commands.
#include "HostHooks.h"

#include "Globals.h"
#include "HostObjects.h"
#include "HostText.h"
#include "TintpadView.h"

#include <afxres.h>

namespace {

const char kCommandBlocked[] = "Команда временно заблокирована.";

// Commands after which the Configurator has moved its editor's selection.
bool MovesHostSelection(UINT nID)
{
    switch (nID) {
    case ID_HOST_FIND_NEXT:
    case ID_HOST_FIND_PREV:
    case ID_HOST_GOTO_PROCEDURE:
    case ID_HOST_NEXT_BOOKMARK:
    case ID_HOST_PREV_BOOKMARK:
        return true;
    default:
        return false;
    }
}

}  // namespace

CTintpadView* FindActiveTintpadView()
{
    if (g_pMainFrame == NULL)
        return NULL;
    CFrameWnd* pFrame = g_pMainFrame->GetActiveFrame();
    CView* pView = pFrame != NULL ? pFrame->GetActiveView() : NULL;
    if (pView == NULL)
        return NULL;
    CDocument* pDoc = pView->GetDocument();
    if (IsClassNamed(pDoc, "CWorkBookDoc"))
        pDoc = ((CWorkBookDoc*)pDoc)->GetActiveDocument();
    if (pDoc == NULL || !pDoc->IsKindOf(RUNTIME_CLASS(CTextDocument)))
        return NULL;
    return FirstTintpadView(pDoc);
}

CTintpadView* FirstTintpadView(CDocument* pDoc)
{
    CView* pView = FirstView(pDoc);
    return IsTintpadView(pView) ? (CTintpadView*)pView : NULL;
}

BOOL CMainFrameHooks::OnMainFrameCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID == ID_HOST_FIND_SELECTION) {
        // The Configurator finds the word at its editor's selection; its
        // scroll position is brought there first, without a repaint.
        if (CTintpadView* pView = FindActiveTintpadView()) {
            pView->SendMessage(WM_SETREDRAW, FALSE);
            pView->ScrollHostToCaret();
            pView->SendMessage(WM_SETREDRAW, TRUE);
        }
    } else if (nID == ID_WINDOW_SPLIT) {
        AfxMessageBox(HostText(kCommandBlocked).c_str(), MB_OK);
        return FALSE;
    }

    BOOL bResult = SECMDIFrameWnd::OnCommand(wParam, lParam);

    if (MovesHostSelection(nID)) {
        if (CTintpadView* pView = FindActiveTintpadView())
            pView->CopyHostSelectionIn(true);
    }
    return bResult;
}
