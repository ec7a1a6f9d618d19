// CTintpadView: the control's notifications and the two-way synchronisation
// with the host document and the host editor.
//
// Each direction is guarded by a flag that the transferring side clears for
// the length of its call (CEchoGuard), because every transfer comes back
// synchronously: a write into the host document runs the host's patched
// _Replace, a host caret move runs the patched MoveCaret, and every change
// of the control's text sends SCN_MODIFIED from inside the message that
// made it.
#include "TintpadView.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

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
    case SCN_PAINTED:
        // The control sends SCN_UPDATEUI from its paint, once the text on
        // the screen is styled: the caret line laid out for the scroll is
        // the layout the paint goes on with.
        if (m_bCaretScrollPending) {
            m_bCaretScrollPending = false;
            SendSciMessage(SCI_SCROLLCARET);
        }
        if (pHeader->code == SCN_PAINTED)
            break;
        if (m_bSyncSelToHost && !m_bSkipNextSelSync && !m_bRefusePending)
            SyncSelectionToHost();
        m_bSkipNextSelSync = false;
        m_wndScintilla.UpdateBraceHighlight();
        UpdateBlockHighlight(pNotify);
        ScheduleWordHighlight();
        break;
    case SCN_MODIFIED:
        if (pNotify->modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
            ++m_nTextChanges;
        m_assist.OnTextChanged(this, pNotify);
        if (pNotify->modificationType & SC_MOD_CHANGEFOLD)
            OnFoldLevelChanged(pNotify);
        if (m_bSendEditsToHost && (pNotify->modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT |
                                                                SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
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
    CEchoGuard guard(m_bMirrorHostEdits);
    CTextDocument* pDoc = GetDocument();
    const int nType = pNotify->modificationType;

    // The host's replace takes a C string: an insertion holding a NUL byte
    // would reach the host cut short, so the control gives it up again as
    // soon as it may change its text (RefuseInsertion), and until then
    // nothing of the control's reaches the host.
    if ((nType & SC_MOD_INSERTTEXT) && pNotify->text != NULL && pNotify->length > 0 &&
        memchr(pNotify->text, 0, (size_t)pNotify->length) != NULL) {
        RefuseInsertion((int)pNotify->position, (int)pNotify->length);
        return;
    }
    if (m_bRefusePending) {
        m_bEditedWhileRefused = true;
        return;
    }

    // A collapsed fold whose header is the insertion line opens; an
    // insertion on a hidden line shows it first (a line break typed there
    // would leave a new visible line inside the collapsed block).
    if (nType & SC_MOD_BEFOREINSERT)
        RevealEditLine((int)pNotify->position);

    if ((nType & SC_MOD_INSERTTEXT) && pNotify->length > 0 && pDoc != NULL) {
        std::string strText(pNotify->text != NULL ? pNotify->text : "",
                            pNotify->text != NULL ? (size_t)pNotify->length : 0);
        CPoint pt = HostPointFromPosition((int)pNotify->position);
        pDoc->SetSel(pt, pt);
        pDoc->Replace(strText.c_str());
        StyleEditedLine((int)pNotify->position, (int)pNotify->position + (int)pNotify->length);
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
        // A deletion that joins lines from a hidden one leaves the joined
        // line with the visibility of the last line it took in: the
        // deletion's first line is shown first.
        if (SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)m_nDelPos) !=
            SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)m_nDelEnd))
            RevealEditLine(m_nDelPos);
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
            CEchoGuard syncGuard(m_bSyncSelToHost);
            SyncSelectionToHost();
        }
    }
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

// Scintilla keeps a fold state that the lexer's new levels break only in
// some cases (a visible line whose level rises into a collapsed parent); a
// header whose level falls, or a line that joins an expanded block lying
// hidden inside a collapsed one, can leave lines visible inside a collapsed
// block or hidden outside every one. The lines whose levels changed are
// noted here, and RepairFolds goes over them once the lexer is done.
void CTintpadView::OnFoldLevelChanged(const SCNotification* pNotify)
{
    const int nLine = (int)pNotify->line;
    if (m_nFoldRepairFrom < 0 || nLine < m_nFoldRepairFrom)
        m_nFoldRepairFrom = nLine;
    if (nLine > m_nFoldRepairTo)
        m_nFoldRepairTo = nLine;
    if (!m_bFoldRepairPosted && m_hWnd != NULL) {
        m_bFoldRepairPosted = true;
        ::PostMessage(m_hWnd, WM_TINTPAD_REPAIR_FOLDS, 0, 0);
    }
}

LRESULT CTintpadView::OnRepairFolds(WPARAM, LPARAM)
{
    RepairFolds();
    return 0;
}

// Goes down from the top-level line above the first changed line, keeping
// the headers whose blocks are open around each line: a visible line inside
// a collapsed block opens the collapsed blocks around it (outermost first,
// as Scintilla opens a block a visible line moves into); a hidden line with
// no collapsed block around it is shown. A block is its header's following
// lines of a greater level, as Scintilla collapses it. Stops at the first
// line of the base level after the last changed line.
void CTintpadView::RepairFolds()
{
    m_bFoldRepairPosted = false;
    const int nFrom = m_nFoldRepairFrom, nTo = m_nFoldRepairTo;
    m_nFoldRepairFrom = m_nFoldRepairTo = -1;
    if (nFrom < 0 || GetScintillaWnd() == NULL)
        return;
    // Nothing collapsed and nothing hidden: nothing to repair. (All lines
    // visible is not enough: a header can stay collapsed over lines that
    // Scintilla showed while the levels below it were still the old ones.)
    if (SendSciMessage(SCI_GETALLLINESVISIBLE) && SendSciMessage(SCI_CONTRACTEDFOLDNEXT, 0) < 0)
        return;
    int nStart = nFrom;
    for (int p = (int)SendSciMessage(SCI_GETFOLDPARENT, (WPARAM)nStart); p >= 0;
         p = (int)SendSciMessage(SCI_GETFOLDPARENT, (WPARAM)p))
        nStart = p;
    struct Header { int nLine, nLevel; bool bOpen; };
    std::vector<Header> headers;
    const int nLines = (int)SendSciMessage(SCI_GETLINECOUNT);
    for (int nLine = nStart; nLine < nLines; ++nLine) {
        const int nLevel = (int)SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)nLine);
        const int nNumber = nLevel & SC_FOLDLEVELNUMBERMASK;
        while (!headers.empty() && headers.back().nLevel >= nNumber)
            headers.pop_back();
        if (nLine > nTo && headers.empty() && nNumber <= SC_FOLDLEVELBASE)
            break;
        bool bShown = headers.empty() || headers.back().bOpen;
        const bool bVisible = SendSciMessage(SCI_GETLINEVISIBLE, (WPARAM)nLine) != 0;
        if (bVisible && !bShown) {
            for (Header& h : headers) {
                if (!SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)h.nLine))
                    SendSciMessage(SCI_FOLDLINE, (WPARAM)h.nLine, SC_FOLDACTION_EXPAND);
                h.bOpen = true;
            }
            bShown = true;
        } else if (!bVisible && bShown) {
            SendSciMessage(SCI_SHOWLINES, (WPARAM)nLine, (LPARAM)nLine);
        }
        if (nLevel & SC_FOLDLEVELHEADERFLAG)
            headers.push_back(Header{nLine, nNumber, bShown && SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nLine) != 0});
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
    CEchoGuard guard(m_bFollowHostCaret);
    MoveCaret(ptStart, ptEnd, TRUE);
}

void CTintpadView::SyncSelectionToHostIfMoved()
{
    if (GetScintillaWnd() == NULL)
        return;
    CPoint ptStart = HostPointFromPosition((int)SendSciMessage(SCI_GETSELECTIONSTART));
    CPoint ptEnd = HostPointFromPosition((int)SendSciMessage(SCI_GETSELECTIONEND));
    CPoint ptLower = m_ptFirst, ptHigher = m_ptSecond;
    OrderHostPoints(ptLower, ptHigher);
    if (ptStart != ptLower || ptEnd != ptHigher)
        MoveHostCaret(ptStart, ptEnd);
}

void CTintpadView::SetShowCaret(int bShow)
{
    CTextEditor::SetShowCaret(bShow);
    HideCaret();
    // Before the text is loaded there is nothing in the control to follow.
    if (FollowsHostCaret() && m_bTextLoaded) {
        // The selection the next SCN_UPDATEUI reports is the host's own.
        m_bSkipNextSelSync = true;
        SyncSelectionFromHost(true);
        int nPos = m_wndScintilla.GetCurrentPosition();
        m_wndScintilla.ExpandFoldAt(nPos, true);
        SyncSelectionFromHost(true);
    }
    if (CWnd::GetFocus() == this && m_wndScintilla.m_hWnd != NULL)
        m_wndScintilla.SetFocus();
}

// Scintilla finds the caret's place on the screen from the layout of its
// whole line, which each change of the line makes it measure again, and the
// paint after the change styles the line and measures it once more. When
// the scroll cannot move the view up or down (the caret's line is on the
// screen, a line from its top and bottom edges, as the control keeps it, or
// the view is at the start or the end of the text already), it can only be
// sideways and waits for the paint: a run of keys typed before a paint lays
// the line out once, not once per key.
void CTintpadView::ScrollCaretIntoView()
{
    const int nLine = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)SendSciMessage(SCI_GETCURRENTPOS));
    const int nRow = (int)SendSciMessage(SCI_VISIBLEFROMDOCLINE, (WPARAM)nLine);
    const int nTop = (int)SendSciMessage(SCI_GETFIRSTVISIBLELINE);
    const int nRows = (int)SendSciMessage(SCI_LINESONSCREEN);
    const int nLast = (int)SendSciMessage(SCI_GETLINECOUNT) - 1;
    // The view's lowest first line, when the text ends at the screen's foot.
    int nMaxTop = -1;
    if (SendSciMessage(SCI_GETENDATLASTLINE) && SendSciMessage(SCI_GETLINEVISIBLE, (WPARAM)nLast))
        nMaxTop = std::max(0, (int)SendSciMessage(SCI_VISIBLEFROMDOCLINE, (WPARAM)nLast) + 1 - nRows);
    const bool bOnScreen = SendSciMessage(SCI_GETLINEVISIBLE, (WPARAM)nLine) && nRow >= nTop && nRow < nTop + nRows;
    const bool bStaysUp = nRow >= nTop + 1 || nTop == 0;
    const bool bStaysDown = nRow <= nTop + nRows - 2 || (nMaxTop >= 0 && nTop >= nMaxTop);
    if (bOnScreen && bStaysUp && bStaysDown) {
        m_bCaretScrollPending = true;
        return;
    }
    m_bCaretScrollPending = false;
    SendSciMessage(SCI_SCROLLCARET);
}

// The control lays out the caret's line for a key before it paints (to
// bring the caret into view); styled only at the paint, the new text would
// make the paint measure the whole line again, and a paint of the line alone
// that changes styles is given up for a repaint of the whole view, which
// measures the line once more. An edit within one line (a key, typed by the
// control or by the host) is styled at once, to the line's end (the paint
// would style it first thing anyway). Unstyled lines before it (edits one
// after another down the text, as a replacement of every match makes) are
// left to the paint, which styles only what it shows.
void CTintpadView::StyleEditedLine(int nStart, int nEnd)
{
    const int nLine = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nStart);
    if ((int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nEnd) != nLine)
        return;
    const int nLineEnd = (int)SendSciMessage(SCI_GETLINEENDPOSITION, (WPARAM)nLine);
    const int nStyled = (int)SendSciMessage(SCI_GETENDSTYLED);
    if (nStyled < nLineEnd && nStyled >= (int)SendSciMessage(SCI_POSITIONFROMLINE, (WPARAM)nLine))
        SendSciMessage(SCI_COLOURISE, (WPARAM)nStyled, nLineEnd);
}
