// CTintpadView: the text passed between the host document and the control
// outside the control's own notifications: the first load, the line ends
// the control converts on load, and the host's own edits mirrored into the
// control. The code patches of the host's _Replace and SetText call the
// Mirror... functions; the control's change is not written back
// (m_bSendEditsToHost is cleared around it).
//
// The host's replace takes a C string, so a NUL byte never reaches it from
// the plug-in; the host itself may hold NUL bytes (a file read byte for
// byte) and may replace with them (its undo, its paste), and the control
// then takes the host's bytes by their length.
#include "TintpadView.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// A window handle that stands for no window.
const HWND kNoWindow = (HWND)(UINT_PTR)0xFFFF;

// The host point of a byte offset in a text whose lines end, as the host's
// and the control's do, at CR LF, CR or LF. An offset between a CR and its
// LF is a column that reaches into its line's line end.
CPoint HostPointAt(const char* pText, int nLength, int nOffset)
{
    int nLine = 0, nLineStart = 0;
    for (int i = 0; i < nOffset && i < nLength; ++i) {
        const char c = pText[i];
        if (c == '\n' || (c == '\r' && !(i + 1 < nLength && pText[i + 1] == '\n'))) {
            ++nLine;
            nLineStart = i + 1;
        }
    }
    return CPoint(nOffset - nLineStart, nLine);
}

// One line of a piece of text: where its text starts, its length, and its
// line end ("\r\n", "\r", "\n", or empty for the piece's last line).
struct PieceLine {
    size_t nStart;
    size_t nLength;
    std::string strEnd;
};

std::vector<PieceLine> SplitLines(const std::string& strText)
{
    std::vector<PieceLine> lines;
    size_t nStart = 0;
    for (size_t i = 0; i < strText.size(); ++i) {
        const char c = strText[i];
        if (c != '\r' && c != '\n')
            continue;
        size_t nEndLen = (c == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n') ? 2 : 1;
        lines.push_back(PieceLine{nStart, i - nStart, strText.substr(i, nEndLen)});
        i += nEndLen - 1;
        nStart = i + 1;
    }
    lines.push_back(PieceLine{nStart, strText.size() - nStart, std::string()});
    return lines;
}

// "Символ с кодом 0 не может быть передан в текст модуля: вставка отменена."
const char kNulRefused[] =
    "\xD1\xE8\xEC\xE2\xEE\xEB \xF1 \xEA\xEE\xE4\xEE\xEC 0 \xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC "
    "\xEF\xE5\xF0\xE5\xE4\xE0\xED \xE2 \xF2\xE5\xEA\xF1\xF2 \xEC\xEE\xE4\xF3\xEB\xFF: "
    "\xE2\xF1\xF2\xE0\xE2\xEA\xE0 \xEE\xF2\xEC\xE5\xED\xE5\xED\xE0.";

}  // namespace

// ---- First load ----------------------------------------------------------------------

void CTintpadView::LoadControlText(const CString& strText)
{
    m_wndScintilla.SendSciMessage(SCI_CLEARALL);
    m_wndScintilla.SendSciMessage(SCI_APPENDTEXT, (WPARAM)strText.GetLength(), (LPARAM)(LPCSTR)strText);
}

// The texts differ only in line ends. The run between the first and the
// last difference goes to the host in one replacement, so that one undo in
// the host brings back the file's own bytes; a NUL byte inside that run
// splits it, since a replacement cannot carry one.
void CTintpadView::WriteConvertedLineEnds(CTextDocument* pDoc, const CString& strHost)
{
    const char* pHost = strHost;
    const int nHost = strHost.GetLength();
    const int nCtrl = (int)SendSciMessage(SCI_GETLENGTH);
    const char* pCtrlText = (const char*)SendSciMessage(SCI_GETCHARACTERPOINTER);
    if (pCtrlText == NULL)
        return;
    const std::string strCtrl(pCtrlText, (size_t)nCtrl);
    const char* pCtrl = strCtrl.data();
    if (nHost == nCtrl && memcmp(pHost, pCtrl, (size_t)nHost) == 0)
        return;

    int nPrefix = 0;
    while (nPrefix < nHost && nPrefix < nCtrl && pHost[nPrefix] == pCtrl[nPrefix])
        ++nPrefix;
    int nSuffix = 0;
    while (nSuffix < nHost - nPrefix && nSuffix < nCtrl - nPrefix &&
           pHost[nHost - 1 - nSuffix] == pCtrl[nCtrl - 1 - nSuffix])
        ++nSuffix;

    // The runs between NUL bytes (the conversion touches none of them, so
    // both texts hold the same NUL bytes in the same order).
    struct Run { int nHostFrom, nHostTo, nCtrlFrom, nCtrlTo; };
    std::vector<Run> runs;
    const int nHostEnd = nHost - nSuffix, nCtrlEnd = nCtrl - nSuffix;
    int h = nPrefix, c = nPrefix;
    for (;;) {
        int hTo = h, cTo = c;
        while (hTo < nHostEnd && pHost[hTo] != 0)
            ++hTo;
        while (cTo < nCtrlEnd && pCtrl[cTo] != 0)
            ++cTo;
        if (hTo - h != cTo - c || memcmp(pHost + h, pCtrl + c, (size_t)(hTo - h)) != 0)
            runs.push_back(Run{h, hTo, c, cTo});
        if (hTo >= nHostEnd || cTo >= nCtrlEnd)
            break;
        h = hTo + 1;
        c = cTo + 1;
    }

    CEchoGuard guard(m_bMirrorHostEdits);
    CPoint ptSelFirst, ptSelSecond;
    pDoc->GetSel(ptSelFirst, ptSelSecond);
    // From the last run back, so that the host points of the runs before
    // stay those of the host's original text.
    for (size_t i = runs.size(); i-- > 0;) {
        const Run& run = runs[i];
        pDoc->SetSel(HostPointAt(pHost, nHost, run.nHostFrom), HostPointAt(pHost, nHost, run.nHostTo));
        pDoc->Replace(std::string(pCtrl + run.nCtrlFrom, (size_t)(run.nCtrlTo - run.nCtrlFrom)).c_str());
    }
    pDoc->SetSel(ptSelFirst, ptSelSecond);
}

// ---- The host's edits -----------------------------------------------------------------

void CTintpadView::MirrorHostReplace(CTextDocument* pDoc, LPCSTR lpszText)
{
    if (!m_bMirrorHostEdits)
        return;
    DropRefusedText();
    CPoint ptFirst, ptSecond;
    pDoc->GetSel(ptFirst, ptSecond);
    // A selection made backwards covers the same range.
    OrderHostPoints(ptFirst, ptSecond);
    CEchoGuard guard(m_bSendEditsToHost);
    CScintillaWnd* pWnd = GetScintillaWnd();
    if (pWnd == NULL)
        return;
    const char* pszText = lpszText != NULL ? lpszText : "";
    const int nStart = PositionFromHostPoint(ptFirst);
    const int nEnd = PositionFromHostPoint(ptSecond);
    m_bReplacePending = true;
    m_nLineEndFirst = m_nLineEndLast = -1;
    m_nReplacePos = nStart;
    m_nReplaceLen = (int)strlen(pszText);
    if (MirrorLineEndChange(nStart, nEnd, pszText)) {
        if (m_bInHostCommand)
            m_bHoldCaret = true;
        m_nLineEndFirst = ptFirst.y;
        m_nLineEndLast = ptSecond.y;
        return;
    }
    pWnd->ExpandFoldAt(pWnd->GetCurrentPosition(), false);
    if (ptFirst.y != ptSecond.y || strpbrk(pszText, "\r\n") != NULL)
        RevealEditLine(nStart);
    OpenFoldsOver(nStart, nEnd);
    pWnd->ReplaceRange(ptFirst.x, ptFirst.y, ptSecond.x, ptSecond.y, pszText);
    if (ptFirst.y == ptSecond.y && strpbrk(pszText, "\r\n") == NULL)
        StyleEditedLine(nStart, nStart + m_nReplaceLen);
}

void CTintpadView::FinishHostReplace(CTextDocument* pDoc)
{
    if (!m_bReplacePending)
        return;
    m_bReplacePending = false;
    if (GetScintillaWnd() == NULL)
        return;
    CPoint ptFirst, ptSecond;
    pDoc->GetSel(ptFirst, ptSecond);
    OrderHostPoints(ptFirst, ptSecond);
    const int nEnd = m_nReplacePos + m_nReplaceLen;
    if (ptSecond != HostPointFromPosition(nEnd)) {
        // The host's new text went on after the C string's end (a NUL
        // byte): the control takes the host's bytes. Everything outside
        // the replacement is the same in both copies.
        CString strHost;
        pDoc->GetText(strHost);
        const int nLength = strHost.GetLength() - ((int)SendSciMessage(SCI_GETLENGTH) - m_nReplaceLen);
        if (nLength > m_nReplaceLen && m_nReplacePos + nLength <= strHost.GetLength()) {
            CEchoGuard guard(m_bSendEditsToHost);
            SendSciMessage(SCI_SETTARGETSTART, (WPARAM)m_nReplacePos);
            SendSciMessage(SCI_SETTARGETEND, (WPARAM)nEnd);
            SendSciMessage(SCI_REPLACETARGET, (WPARAM)nLength, (LPARAM)((LPCSTR)strHost + m_nReplacePos));
            SendSciMessage(SCI_SETEMPTYSELECTION, (WPARAM)(m_nReplacePos + nLength));
        }
    }
    // The host moves bookmarks over a replacement as a deletion and an
    // insertion move them; the control's lines stayed put: the lines of a
    // change of line ends take the host's bookmarks.
    if (m_nLineEndFirst >= 0) {
        for (int nLine = m_nLineEndFirst; nLine <= m_nLineEndLast; ++nLine)
            m_wndScintilla.SetBookmarkMarker(nLine, pDoc->IsSetBookMark(nLine) != 0);
        m_nLineEndFirst = m_nLineEndLast = -1;
    }
    // A replacement made outside the host editor's own keys and commands
    // (which move its caret themselves) leaves the host editor's selection
    // where the control's is; the SCN_UPDATEUI that would hand it over
    // comes only with a paint, and none comes while the change is out of
    // sight.
    if (m_bSyncSelToHost && !m_bInHostCommand)
        SyncSelectionToHostIfMoved();
}

bool CTintpadView::MirrorLineEndChange(int nStart, int nEnd, LPCSTR pszText)
{
    if (nEnd <= nStart || pszText[0] == 0 || strpbrk(pszText, "\r\n") == NULL)
        return false;
    const int nLength = (int)SendSciMessage(SCI_GETLENGTH);
    std::string strNew(pszText);
    // A CR LF pair that either end of the range splits is taken whole.
    if (nStart > 0 && SendSciMessage(SCI_GETCHARAT, (WPARAM)(nStart - 1)) == '\r' &&
        (SendSciMessage(SCI_GETCHARAT, (WPARAM)nStart) == '\n' || strNew[0] == '\n')) {
        --nStart;
        strNew.insert(strNew.begin(), '\r');
    }
    if (nEnd < nLength && SendSciMessage(SCI_GETCHARAT, (WPARAM)nEnd) == '\n' &&
        (SendSciMessage(SCI_GETCHARAT, (WPARAM)(nEnd - 1)) == '\r' || strNew[strNew.size() - 1] == '\r')) {
        ++nEnd;
        strNew += '\n';
    }
    const char* pOld = (const char*)SendSciMessage(SCI_GETRANGEPOINTER, (WPARAM)nStart, (LPARAM)(nEnd - nStart));
    if (pOld == NULL)
        return false;
    const std::string strOld(pOld, (size_t)(nEnd - nStart));
    if (strOld == strNew)
        return false;  // the same text: the plain replacement keeps the host's bookmark rules
    const std::vector<PieceLine> oldLines = SplitLines(strOld), newLines = SplitLines(strNew);
    if (oldLines.size() != newLines.size() || oldLines.size() < 2)
        return false;
    for (size_t i = 0; i < oldLines.size(); ++i) {
        const PieceLine& o = oldLines[i];
        const PieceLine& n = newLines[i];
        if (o.nLength != n.nLength || strOld.compare(o.nStart, o.nLength, strNew, n.nStart, n.nLength) != 0)
            return false;
    }
    // From the last line end back; each step keeps the line end one line
    // end, so no line of the control goes or comes.
    for (size_t i = oldLines.size() - 1; i-- > 0;) {
        const std::string& strFrom = oldLines[i].strEnd;
        const std::string& strTo = newLines[i].strEnd;
        if (strFrom == strTo)
            continue;
        const int nPos = nStart + (int)(oldLines[i].nStart + oldLines[i].nLength);
        bool bCR = strFrom[0] == '\r', bLF = strFrom[strFrom.size() - 1] == '\n';
        const bool bWantCR = strTo[0] == '\r', bWantLF = strTo[strTo.size() - 1] == '\n';
        if (bWantCR && !bCR) {
            SendSciMessage(SCI_INSERTTEXT, (WPARAM)nPos, (LPARAM) "\r");
            bCR = true;
        }
        if (bWantLF && !bLF) {
            SendSciMessage(SCI_INSERTTEXT, (WPARAM)(nPos + 1), (LPARAM) "\n");
            bLF = true;
        }
        if (!bWantCR && bCR)
            SendSciMessage(SCI_DELETERANGE, (WPARAM)nPos, 1);
        else if (!bWantLF && bLF)
            SendSciMessage(SCI_DELETERANGE, (WPARAM)(nPos + 1), 1);
    }
    return true;
}

void CTintpadView::RevealEditLine(int nStart)
{
    const int nLine = (int)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nStart);
    if (!SendSciMessage(SCI_GETLINEVISIBLE, (WPARAM)nLine))
        SendSciMessage(SCI_ENSUREVISIBLE, (WPARAM)nLine);
    m_wndScintilla.ExpandFoldAt(nStart, false);
}

void CTintpadView::MirrorHostSetText(LPCSTR lpszText)
{
    if (!m_bMirrorHostEdits)
        return;
    DropRefusedText();
    CEchoGuard guard(m_bSendEditsToHost);
    HWND hWnd = m_wndScintilla.m_hWnd;
    if (m_bTextLoaded && lpszText != NULL && hWnd != NULL && hWnd != kNoWindow) {
        // A new text has none of the old folds; lines hidden in them
        // would stay hidden under headers that no longer exist.
        ::SendMessage(hWnd, SCI_FOLDALL, SC_FOLDACTION_EXPAND, 0);
        ::SendMessage(hWnd, SCI_SETTEXT, 0, (LPARAM)lpszText);
    }
}

// ---- Insertions the host cannot take -----------------------------------------------

void CTintpadView::RefuseInsertion(int nPos, int nLength)
{
    if (m_bRefusePending) {
        m_bEditedWhileRefused = true;
        return;
    }
    m_bRefusePending = true;
    m_bEditedWhileRefused = false;
    m_nRefusedPos = nPos;
    m_nRefusedLen = nLength;
    // The box is shown, and the text taken out, once the control has
    // finished the insertion it is in (it changes no text from inside its
    // own notification).
    ::PostMessage(m_hWnd, WM_TINTPAD_NUL_REFUSED, 0, 0);
}

void CTintpadView::DropRefusedText()
{
    if (!m_bRefusePending)
        return;
    m_bRefusePending = false;
    if (GetScintillaWnd() == NULL)
        return;
    CEchoGuard guard(m_bSendEditsToHost);
    if (!m_bEditedWhileRefused) {
        SendSciMessage(SCI_DELETERANGE, (WPARAM)m_nRefusedPos, (LPARAM)m_nRefusedLen);
        return;
    }
    // More was changed in the control meanwhile, none of it in the host:
    // the control takes the host's text again.
    CTextDocument* pDoc = GetDocument();
    if (pDoc == NULL)
        return;
    CString strText;
    pDoc->GetText(strText);
    const int nFirst = (int)SendSciMessage(SCI_GETFIRSTVISIBLELINE);
    LoadControlText(strText);
    SendSciMessage(SCI_SETFIRSTVISIBLELINE, (WPARAM)nFirst);
    CopyHostSelectionIn(false);
}

LRESULT CTintpadView::OnNulRefused(WPARAM, LPARAM)
{
    DropRefusedText();
    AfxMessageBox(kNulRefused, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
