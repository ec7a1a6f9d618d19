// CTintpadView: the control's notifications and the two-way synchronisation
// with the host document and the host editor.
//
// Each direction is guarded by a flag that the transferring side clears for
// the length of its call, because every transfer comes back synchronously:
// a write into the host document runs the host's patched _Replace, a host
// caret move runs the patched MoveCaret, and every change of the control's
// text sends SCN_MODIFIED from inside the message that made it.
#include "TintpadView.h"

#include <string>

namespace {

bool CtrlDown()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}

}  // namespace

BOOL CTintpadView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = (const NMHDR*)lParam;
    if (pHeader == NULL || m_wndScintilla.m_hWnd == NULL || pHeader->hwndFrom != m_wndScintilla.m_hWnd)
        return CWnd::OnNotify(wParam, lParam, pResult);

    const SCNotification* pNotify = (const SCNotification*)lParam;
    switch (pHeader->code) {
    case SCN_UPDATEUI:
        if (m_bSyncSelToHost)
            SyncSelectionToHost();
        m_bSyncSelToHost = true;
        m_wndScintilla.UpdateBraceHighlight();
        break;
    case SCN_MODIFIED:
        m_assist.OnTextChanged(this, pNotify);
        if (m_bSendEditsToHost)
            OnModified(pNotify);
        break;
    case SCN_MARGINCLICK:
        OnMarginClick(pNotify);
        break;
    case SCN_AUTOCSELECTION:
    case SCN_AUTOCCANCELLED:
    case SCN_HOTSPOTCLICK:
        m_assist.OnNotify(this, pNotify);
        break;
    default:
        break;
    }
    return TRUE;
}

void CTintpadView::OnModified(const SCNotification* pNotify)
{
    m_bMirrorHostEdits = false;
    CTextDocument* pDoc = GetDocument();
    const int nType = pNotify->modificationType;

    if (nType & SC_MOD_BEFOREINSERT)
        m_wndScintilla.ExpandFoldAt((int)pNotify->position, false);

    if ((nType & SC_MOD_INSERTTEXT) && pDoc != NULL) {
        std::string strText(pNotify->text != NULL ? pNotify->text : "",
                            pNotify->text != NULL ? (size_t)pNotify->length : 0);
        CPoint pt = HostPointFromPosition((int)pNotify->position);
        pDoc->SetSel(pt, pt);
        pDoc->Replace(strText.c_str());
    }

    if (nType & SC_MOD_BEFOREDELETE) {
        m_nDelPos = (int)pNotify->position;
        m_nDelLen = (int)pNotify->length;
        m_nDelEnd = m_nDelPos + m_nDelLen;
        m_ptDelStart = HostPointFromPosition(m_nDelPos);
        m_ptDelEnd = HostPointFromPosition(m_nDelEnd);
        if (m_nDelLen > 2 && SendSciMessage(SCI_GETCOLUMN, (WPARAM)m_nDelEnd) == 0)
            m_wndScintilla.ExpandFoldAt(m_nDelEnd, true);
        else
            m_wndScintilla.ExpandFoldAt(m_nDelPos, false);
        OpenFoldsOver(m_nDelPos, m_nDelEnd);
    }

    if ((nType & SC_MOD_DELETETEXT) && pDoc != NULL) {
        if ((int)pNotify->position == m_nDelPos && (int)pNotify->length == m_nDelLen) {
            pDoc->SetSel(m_ptDelStart, m_ptDelEnd);
            pDoc->Replace("");
        } else {
            // The range kept from the before-delete step is not this
            // deletion's: writing it would delete the wrong text.
            WriteUnannouncedDeletion(pNotify);
        }
        // The kept range is used up.
        m_nDelPos = m_nDelEnd = m_nDelLen = -1;
        if (pNotify->length == 1) {
            m_bSyncSelToHost = false;
            SyncSelectionToHost();
            m_bSyncSelToHost = true;
        }
    }

    m_bMirrorHostEdits = true;
}

// The deletion's start is a valid host point (the text before it is the
// same in both copies); its end follows from the deleted bytes, whose line
// breaks (CR, LF, CR LF) end lines as in the control. The control hands the
// bytes over only while it keeps an undo history; otherwise they are read
// from the host's copy, which still holds them at the same offset.
void CTintpadView::WriteUnannouncedDeletion(const SCNotification* pNotify)
{
    CTextDocument* pDoc = GetDocument();
    const int nPos = (int)pNotify->position;
    const int n = (int)pNotify->length;
    CPoint ptStart = HostPointFromPosition(nPos);
    CString strHost;
    const char* p = pNotify->text;
    if (p == NULL) {
        pDoc->GetText(strHost);
        if (nPos < 0 || n < 0 || nPos + n > strHost.GetLength())
            return;
        p = (LPCSTR)strHost + nPos;
    }
    CPoint ptEnd = ptStart;
    for (int i = 0; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            ++ptEnd.y;
            ptEnd.x = 0;
        } else {
            ++ptEnd.x;
        }
    }
    pDoc->SetSel(ptStart, ptEnd);
    pDoc->Replace("");
}

void CTintpadView::OpenFoldsOver(int nStart, int nEnd)
{
    int nFirst = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nStart);
    int nLast = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nEnd);
    if (nLast == nFirst)
        return;  // no line break goes
    for (int nLine = nFirst; nLine <= nLast; ++nLine) {
        if ((SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)nLine) & SC_FOLDLEVELHEADERFLAG) &&
            !SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nLine))
            SendSciMessage(SCI_TOGGLEFOLD, (WPARAM)nLine);
    }
}

void CTintpadView::OnMarginClick(const SCNotification* pNotify)
{
    if (pNotify->margin == 1) {
        CTextDocument* pDoc = GetDocument();
        int nLine = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)pNotify->position);
        if (pDoc != NULL)
            pDoc->SetBookMark(nLine, pDoc->IsSetBookMark(nLine) ? FALSE : TRUE);
    } else if (pNotify->margin == 2) {
        m_wndScintilla.ToggleFoldAt((int)pNotify->position, CtrlDown());
    }
}

void CTintpadView::SyncSelectionToHost()
{
    MoveHostCaret(HostPointFromPosition((int)SendSciMessage(SCI_GETSELECTIONSTART)),
                  HostPointFromPosition((int)SendSciMessage(SCI_GETSELECTIONEND)));
}

void CTintpadView::MoveHostCaret(CPoint ptStart, CPoint ptEnd)
{
    m_bFollowHostCaret = false;
    MoveCaret(ptStart, ptEnd, TRUE);
    m_bFollowHostCaret = true;
}

void CTintpadView::SyncSelectionToHostIfMoved()
{
    if (GetScintillaWnd() == NULL)
        return;
    CPoint ptStart = HostPointFromPosition((int)SendSciMessage(SCI_GETSELECTIONSTART));
    CPoint ptEnd = HostPointFromPosition((int)SendSciMessage(SCI_GETSELECTIONEND));
    CPoint ptLower = m_ptFirst, ptHigher = m_ptSecond;
    if (m_ptFirst.y > m_ptSecond.y || (m_ptFirst.y == m_ptSecond.y && m_ptFirst.x > m_ptSecond.x)) {
        ptLower = m_ptSecond;
        ptHigher = m_ptFirst;
    }
    if (ptStart != ptLower || ptEnd != ptHigher)
        MoveHostCaret(ptStart, ptEnd);
}

void CTintpadView::SetShowCaret(int bShow)
{
    CTextEditor::SetShowCaret(bShow);
    HideCaret();
    // Before the text is loaded there is nothing in the control to follow.
    if (m_bFollowHostCaret && m_bTextLoaded) {
        m_bSyncSelToHost = false;
        SyncSelectionFromHost(true);
        int nPos = m_wndScintilla.GetCurrentPosition();
        m_wndScintilla.ExpandFoldAt(nPos, true);
        SyncSelectionFromHost(true);
        SendSciMessage(SCI_SCROLLCARET);
    }
    if (CWnd::GetFocus() == this && m_wndScintilla.m_hWnd != NULL)
        m_wndScintilla.SetFocus();
}
