// CTintpadView: the host's own edits of the view's document mirrored into
// the control. The code patches of the host's _Replace and SetText call
// these; the control's change is not written back (m_bSendEditsToHost is
// cleared around it).
#include "TintpadView.h"

namespace {

// A window handle that stands for no window.
const HWND kNoWindow = (HWND)(UINT_PTR)0xFFFF;

}  // namespace

void CTintpadView::MirrorHostReplace(CTextDocument* pDoc, LPCSTR lpszText)
{
    if (!m_bMirrorHostEdits)
        return;
    CPoint ptFirst, ptSecond;
    pDoc->GetSel(ptFirst, ptSecond);
    // A selection made backwards covers the same range.
    OrderHostPoints(ptFirst, ptSecond);
    CEchoGuard guard(m_bSendEditsToHost);
    CScintillaWnd* pWnd = GetScintillaWnd();
    if (pWnd != NULL) {
        pWnd->ExpandFoldAt(pWnd->GetCurrentPosition(), false);
        OpenFoldsOver(PositionFromHostPoint(ptFirst), PositionFromHostPoint(ptSecond));
        pWnd->ReplaceRange(ptFirst.x, ptFirst.y, ptSecond.x, ptSecond.y, lpszText);
    }
}

void CTintpadView::MirrorHostSetText(LPCSTR lpszText)
{
    if (!m_bMirrorHostEdits)
        return;
    CEchoGuard guard(m_bSendEditsToHost);
    HWND hWnd = m_wndScintilla.m_hWnd;
    if (m_bTextLoaded && lpszText != NULL && hWnd != NULL && hWnd != kNoWindow) {
        // A new text has none of the old folds; lines hidden in them
        // would stay hidden under headers that no longer exist.
        ::SendMessage(hWnd, SCI_FOLDALL, SC_FOLDACTION_EXPAND, 0);
        ::SendMessage(hWnd, SCI_SETTEXT, 0, (LPARAM)lpszText);
    }
}
