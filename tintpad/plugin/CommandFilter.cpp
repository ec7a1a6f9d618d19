// The main frame's command filter: blocks the split-window command, brings
// the host editor's scroll position to its selection before "find the
// selected word", and copies the selection the Configurator has just set into
// the plug-in's editor after its find and bookmark commands.
#include "HostHooks.h"

#include "Globals.h"
#include "../view/TintpadView.h"

#include <afxres.h>

#include <cstring>

namespace {

// "Команда временно заблокирована."
const char kCommandBlocked[] =
    "\xCA\xEE\xEC\xE0\xED\xE4\xE0 \xE2\xF0\xE5\xEC\xE5\xED\xED\xEE "
    "\xE7\xE0\xE1\xEB\xEE\xEA\xE8\xF0\xEE\xE2\xE0\xED\xE0.";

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
    if (pDoc != NULL && std::strcmp(pDoc->GetRuntimeClass()->m_lpszClassName, "CWorkBookDoc") == 0)
        pDoc = ((CWorkBookDoc*)pDoc)->GetActiveDocument();
    if (pDoc == NULL || !pDoc->IsKindOf(RUNTIME_CLASS(CTextDocument)))
        return NULL;
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pEditor = pos != NULL ? pDoc->GetNextView(pos) : NULL;
    if (pEditor == NULL || !pEditor->IsKindOf(RUNTIME_CLASS(CTextEditor)) || !IsTintpadView(pEditor))
        return NULL;
    return (CTintpadView*)pEditor;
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
        AfxMessageBox(kCommandBlocked, MB_OK);
        return FALSE;
    }

    BOOL bResult = SECMDIFrameWnd::OnCommand(wParam, lParam);

    if (MovesHostSelection(nID)) {
        if (CTintpadView* pView = FindActiveTintpadView())
            pView->CopyHostSelectionIn(true);
    }
    return bResult;
}
