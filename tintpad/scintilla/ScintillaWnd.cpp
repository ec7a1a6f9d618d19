// CScintillaWnd: creation, the message path and the operations on one
// Scintilla control.
#include "ScintillaWnd.h"

#include <new>
#include <string.h>

// Wraps one Scintilla control as a window whose operations become control messages. Create makes
// the window and fetches the direct function and its pointer; SendSciMessage needs both, so the
// other operations come after it. The text, carets, styles and markers live in the control and are
// asked for anew, while the object itself keeps only the direct access, the margin flags and the
// search flags that the find and replace operations share. Positions are byte offsets. Two line
// numberings meet here: the bookmark operations for the user subtract 1, and the host's points
// pass through the SciDirect.h conversions unchanged.
BEGIN_MESSAGE_MAP(CScintillaWnd, CWnd)
END_MESSAGE_MAP()

CScintillaWnd::CScintillaWnd()
{
    // The margin flags only record a state; nothing is sent to the control until a Show... method
    // runs. The two null direct-access members make a message sent before Create end in the
    // message box of SendSciDirect instead of a call through garbage.
    pParent = NULL;
    bShowLineNumbers = FALSE;
    bShowBookmarkMargin = TRUE;
    bShowFoldMargin = FALSE;
    nSearchFlags = 0;
    pDirectFunction = NULL;
    pDirectPointer = 0;
}

int CScintillaWnd::SendSciMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The result is narrowed to int, which suits positions, lengths and flags. A message that
    // answers with a pointer can lose its upper half here in a 64-bit build.
    return (int)SendSciDirect(pDirectFunction, pDirectPointer, nMsg, wParam, lParam);
}

int CScintillaWnd::SetSearchFlags(int nFlags)
{
    nSearchFlags = nFlags;
    return nFlags;
}

BOOL CScintillaWnd::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class "Scintilla" must already be registered by the component, or creation fails
    // here and both direct-access members stay null.
    if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, "Scintilla", lpszWindowName, dwStyle, rect, pParentWnd, nID, NULL)) {
        AfxMessageBox("Fail to create CScintillaWnd", MB_ICONEXCLAMATION);
        return FALSE;
    }
    // These two go through ::SendMessage because SendSciMessage cannot work before they are known.
    // The pair belongs to this one window, and Scintilla expects direct calls from the thread that
    // created it.
    pDirectFunction = (SciFnDirect)::SendMessage(m_hWnd, SCI_GETDIRECTFUNCTION, 0, 0);
    pDirectPointer = (sptr_t)::SendMessage(m_hWnd, SCI_GETDIRECTPOINTER, 0, 0);
    return TRUE;
}

int CScintillaWnd::SetText(LPCSTR pszText)
{
    // Null leaves the present text alone; an empty string is what clears it.
    if (pszText == NULL)
        return 0;
    return SendSciMessage(SCI_SETTEXT, 0, (LPARAM)pszText);
}

char* CScintillaWnd::GetText()
{
    // One byte more than the text, for the terminating zero: "abc" gives length 3 and n = 4.
    // Without direct access the length reads as 0, so the caller gets an empty string, not null.
    int n = SendSciMessage(SCI_GETLENGTH) + 1;
    if (n < 1)
        return NULL;
    char* pszBuffer = static_cast<char*>(::operator new((size_t)n, std::nothrow));
    if (pszBuffer == NULL)
        return NULL;
    // The first byte is cleared beforehand so that the buffer is a valid empty string even when
    // the message writes nothing.
    pszBuffer[0] = 0;
    SendSciMessage(SCI_GETTEXT, (WPARAM)n, (LPARAM)pszBuffer);
    pszBuffer[n - 1] = 0;
    return pszBuffer;
}

int CScintillaWnd::GetText(CString& strText)
{
    char* pszBuffer = GetText();
    // On failure strText keeps its former content, so a result of 0 does not prove that it is
    // empty.
    if (pszBuffer == NULL)
        return 0;
    strText = pszBuffer;
    ::operator delete(pszBuffer);
    return strText.GetLength();
}

int CScintillaWnd::GetLineNumberChars()
{
    int nLines = SendSciMessage(SCI_GETLINECOUNT);
    if (nLines < 1)
        return 1;
    int nDigits = 0;
    // Counts decimal digits by repeated division and the result adds one spare character: 250
    // lines take three passes, giving 4.
    for (; nLines > 0; nLines /= 10)
        ++nDigits;
    return 1 + nDigits;
}

int CScintillaWnd::GetLineNumberWidth()
{
    // Room for five digits whatever the line count, measured in the line-number style. A later
    // change of that style's font does not widen the margin until ShowLineNumbers runs again.
    return 5 * SendSciMessage(SCI_TEXTWIDTH, STYLE_LINENUMBER, (LPARAM) "9");
}

int CScintillaWnd::ShowLineNumbers(BOOL bShow)
{
    // Hiding the numbers narrows margin 0 to 20 pixels rather than closing it. With a "9" 7 pixels
    // wide, showing them gives 5 * 7 + 2 = 37.
    int nResult = SendSciMessage(SCI_SETMARGINWIDTHN, 0, bShow ? GetLineNumberWidth() + 2 : 20);
    bShowLineNumbers = bShow;
    return nResult;
}

int CScintillaWnd::ShowBookmarkMargin(BOOL bShow)
{
    bShowBookmarkMargin = bShow;
    return SendSciMessage(SCI_SETMARGINWIDTHN, 1, bShow ? 16 : 0);
}

int CScintillaWnd::ShowFoldMargin(BOOL bShow)
{
    bShowFoldMargin = bShow;
    // Margin 2 is the index that OnMarginClick tests for; the two must change together.
    return SendSciMessage(SCI_SETMARGINWIDTHN, 2, bShow ? 16 : 0);
}

int CScintillaWnd::Cut() { return SendSciMessage(SCI_CUT); }
int CScintillaWnd::Copy() { return SendSciMessage(SCI_COPY); }
int CScintillaWnd::Paste() { return SendSciMessage(SCI_PASTE); }
// SCI_CLEAR deletes the selection, not the document.
int CScintillaWnd::Clear() { return SendSciMessage(SCI_CLEAR); }
int CScintillaWnd::Undo() { return SendSciMessage(SCI_UNDO); }
int CScintillaWnd::Redo() { return SendSciMessage(SCI_REDO); }
BOOL CScintillaWnd::CanUndo() { return SendSciMessage(SCI_CANUNDO) != 0; }
BOOL CScintillaWnd::CanRedo() { return SendSciMessage(SCI_CANREDO) != 0; }
BOOL CScintillaWnd::CanPaste() { return SendSciMessage(SCI_CANPASTE) != 0; }

BOOL CScintillaWnd::HasSelection()
{
    int nEnd = SendSciMessage(SCI_GETSELECTIONEND);
    int nStart = SendSciMessage(SCI_GETSELECTIONSTART);
    return nEnd != nStart;
}

int CScintillaWnd::SelectAll() { return SendSciMessage(SCI_SELECTALL); }

int CScintillaWnd::GetCurrentLine()
{
    return SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)SendSciMessage(SCI_GETCURRENTPOS));
}

int CScintillaWnd::GetCurrentColumn()
{
    // SCI_GETCOLUMN expands tabs, so behind one leading tab of width 4 the result is 5, while the
    // host's x for that place is 1.
    return SendSciMessage(SCI_GETCOLUMN, (WPARAM)SendSciMessage(SCI_GETCURRENTPOS)) + 1;
}

int CScintillaWnd::GetCurrentPosition() { return SendSciMessage(SCI_GETCURRENTPOS); }

int CScintillaWnd::GetCurrentStyle()
{
    // The style of the character to the right of the caret; UpdateBraceHighlight looks at the one
    // to the left.
    return SendSciMessage(SCI_GETSTYLEAT, (WPARAM)SendSciMessage(SCI_GETCURRENTPOS));
}

int CScintillaWnd::GetCurrentFoldLevel()
{
    int nLevel = SendSciMessage(SCI_GETFOLDLEVEL, (WPARAM)GetCurrentLine());
    // The level also carries header and blank-line flags, and numbering begins at 0x400. A header
    // line at 0x2401 is masked to 0x401 and yields depth 1.
    return (nLevel & SC_FOLDLEVELNUMBERMASK) - SC_FOLDLEVELBASE;
}

int CScintillaWnd::SetFontName(int nStyle, LPCSTR pszFace)
{
    return SendSciMessage(SCI_STYLESETFONT, (WPARAM)nStyle, (LPARAM)pszFace);
}

int CScintillaWnd::SetFontSize(int nStyle, int nPoints)
{
    return SendSciMessage(SCI_STYLESETSIZE, (WPARAM)nStyle, nPoints);
}

int CScintillaWnd::SetForeground(int nStyle, COLORREF cr)
{
    // COLORREF and Scintilla both keep red in the lowest byte, so the value needs no conversion:
    // 0x0000FF is red.
    return SendSciMessage(SCI_STYLESETFORE, (WPARAM)nStyle, (LPARAM)cr);
}

int CScintillaWnd::SetBackground(int nStyle, COLORREF cr)
{
    return SendSciMessage(SCI_STYLESETBACK, (WPARAM)nStyle, (LPARAM)cr);
}

int CScintillaWnd::SetBold(int nStyle, BOOL bBold)
{
    return SendSciMessage(SCI_STYLESETBOLD, (WPARAM)nStyle, bBold);
}

int CScintillaWnd::SetItalic(int nStyle, BOOL bItalic)
{
    return SendSciMessage(SCI_STYLESETITALIC, (WPARAM)nStyle, bItalic);
}

int CScintillaWnd::SetUnderline(int nStyle, BOOL bUnderline)
{
    return SendSciMessage(SCI_STYLESETUNDERLINE, (WPARAM)nStyle, bUnderline);
}

BOOL CScintillaWnd::GetOverstrike() { return SendSciMessage(SCI_GETOVERTYPE) != 0; }

int CScintillaWnd::SetOverstrike(BOOL bOverstrike)
{
    return SendSciMessage(SCI_SETOVERTYPE, (WPARAM)bOverstrike);
}

int CScintillaWnd::UpdateBraceHighlight()
{
    // Braces count only in the operator style of the control's lexer: not
    // in strings and comments.
    int nPos = SendSciMessage(SCI_GETCURRENTPOS) - 1;
    if (SendSciMessage(SCI_GETSTYLEAT, (WPARAM)nPos) == OperatorStyleOfLexer(SendSciMessage(SCI_GETLEXER))) {
        int nMatch = SendSciMessage(SCI_BRACEMATCH, (WPARAM)nPos, 0);
        // SCI_BRACEMATCH answers -1 for a character that is no brace as well as for a brace
        // without a partner; both fall through to the call that removes the old highlight.
        if (nMatch >= 0)
            return SendSciMessage(SCI_BRACEHIGHLIGHT, (WPARAM)nPos, nMatch);
    }
    return SendSciMessage(SCI_BRACEHIGHLIGHT, (WPARAM)-1, -1);
}

int CScintillaWnd::OnMarginClick(int nMargin, int nPosition)
{
    // Clicks in the other margins are not handled; the margin number comes back as the result.
    if (nMargin != 2)
        return nMargin;
    return SendSciMessage(SCI_TOGGLEFOLD, (WPARAM)SendSciMessage(SCI_LINEFROMPOSITION, (WPARAM)nPosition));
}

int CScintillaWnd::Colourise(int nEnd)
{
    // Styling starts at position 0, and an nEnd of -1 means the end of the text.
    return SendSciMessage(SCI_COLOURISE, 0, nEnd);
}

// The bookmark operations and GotoLine take lines counted from 1.
int CScintillaWnd::AddBookmark(int nLine)
{
    return SendSciMessage(SCI_MARKERADD, (WPARAM)(nLine - 1), 0);
}

int CScintillaWnd::DeleteBookmark(int nLine)
{
    if (!HasBookmark(nLine))
        return 0;
    return SendSciMessage(SCI_MARKERDELETE, (WPARAM)(nLine - 1), 0);
}

BOOL CScintillaWnd::HasBookmark(int nLine)
{
    // SCI_MARKERGET returns a bit mask of the line's markers; bit 0 is marker 0, the bookmark.
    return (SendSciMessage(SCI_MARKERGET, (WPARAM)(nLine - 1)) & 1) != 0;
}

// The bookmark walk starts on the line after the caret's (forward) and on
// the line before it (backward), so that a bookmark on the caret's own line
// does not hold the caret in place.
int CScintillaWnd::GotoNextBookmark()
{
    // The last argument is a marker mask, so 1 selects marker 0. The search ends at the last line
    // without wrapping, and a negative result leaves the caret where it is.
    int nLine = SendSciMessage(SCI_MARKERNEXT, (WPARAM)(GetCurrentLine() + 1), 1);
    if (nLine < 0)
        return nLine;
    // Sent directly because nLine already counts from 0; the method GotoLine would subtract 1
    // again.
    return SendSciMessage(SCI_GOTOLINE, (WPARAM)nLine);
}

int CScintillaWnd::GotoPreviousBookmark()
{
    int nStart = GetCurrentLine() - 1;
    // On the first line there is nothing above to search, and the answer is the same -1 as for no
    // bookmark found.
    if (nStart < 0)
        return -1;
    int nLine = SendSciMessage(SCI_MARKERPREVIOUS, (WPARAM)nStart, 1);
    if (nLine < 0)
        return nLine;
    return SendSciMessage(SCI_GOTOLINE, (WPARAM)nLine);
}

int CScintillaWnd::GotoLine(int nLine)
{
    return SendSciMessage(SCI_GOTOLINE, (WPARAM)(nLine - 1));
}

int CScintillaWnd::GotoPosition(int nPos)
{
    return SendSciMessage(SCI_GOTOPOS, (WPARAM)nPos);
}

BOOL CScintillaWnd::FindAndSelect(LPCSTR pszText, int nFrom, int nTo)
{
    if (pszText == NULL)
        return FALSE;
    Sci_TextToFind find;
    memset(&find, 0, sizeof find);
    // chrg is the range to search; the control reports the match in chrgText, which is what gets
    // selected below.
    find.chrg.cpMin = nFrom;
    find.chrg.cpMax = nTo;
    find.lpstrText = pszText;
    int nPos = SendSciMessage(SCI_FINDTEXT, (WPARAM)nSearchFlags, (LPARAM)&find);
    if (nPos < 0)
        return FALSE;
    SetFocus();
    // The jump comes before the selection because SCI_GOTOPOS drops any selection. Afterwards the
    // anchor is at the start of the match and the caret at its end.
    GotoPosition(nPos);
    SendSciMessage(SCI_SETSEL, (WPARAM)find.chrgText.cpMin, find.chrgText.cpMax);
    return TRUE;
}

BOOL CScintillaWnd::SearchForward(LPCSTR pszText)
{
    if (pszText == NULL)
        return FALSE;
    return FindAndSelect(pszText, GetCurrentPosition() + 1, SendSciMessage(SCI_GETLENGTH));
}

BOOL CScintillaWnd::SearchBackward(LPCSTR pszText)
{
    if (pszText == NULL)
        return FALSE;
    // Scintilla searches backwards when the start lies after the end.
    return FindAndSelect(pszText, GetSelectionStart() - 1, 0);
}

int CScintillaWnd::ReplaceSearchedText(LPCSTR pszText)
{
    if (pszText == NULL)
        return 0;
    SendSciMessage(SCI_TARGETFROMSELECTION);
    // The regular-expression form fills \1 to \9 from the groups of the latest search, so it
    // depends on a search having just matched the selected text.
    UINT nMsg = (nSearchFlags & SCFIND_REGEXP) ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
    return SendSciMessage(nMsg, (WPARAM)strlen(pszText), (LPARAM)pszText);
}

int CScintillaWnd::SetLexer(int nLexer)
{
    return SendSciMessage(SCI_SETLEXER, (WPARAM)nLexer);
}

int CScintillaWnd::GetSelectionStart() { return SendSciMessage(SCI_GETSELECTIONSTART); }
int CScintillaWnd::GetSelectionEnd() { return SendSciMessage(SCI_GETSELECTIONEND); }

CString CScintillaWnd::GetSelectedText()
{
    int nStart = GetSelectionStart();
    int nEnd = GetSelectionEnd();
    // One more than the selected bytes: a selection from 5 to 8 gives n = 4, and an empty one
    // gives 1. The buffer below adds another byte, so the closing zero at index n stays inside it.
    int n = nEnd - nStart + 1;
    if (n <= 0)
        return CString();
    // A rectangular or multiple selection is longer than its main range:
    // the buffer takes whatever the control says it needs.
    if (pDirectFunction != NULL && pDirectPointer != 0) {
        int nNeeded = SendSciMessage(SCI_GETSELTEXT, 0, 0);
        if (nNeeded > n)
            n = nNeeded;
    }
    char* pszBuffer = static_cast<char*>(::operator new((size_t)n + 1, std::nothrow));
    if (pszBuffer == NULL)
        return CString();
    pszBuffer[0] = 0;
    SendSciMessage(SCI_GETSELTEXT, 0, (LPARAM)pszBuffer);
    pszBuffer[n] = 0;
    CString strText(pszBuffer);
    ::operator delete(pszBuffer);
    return strText;
}

int CScintillaWnd::ReplaceAll(LPCSTR pszFind, LPCSTR pszReplace, BOOL bInSelection)
{
    // An empty search text would match everywhere without moving on.
    if (pszFind == NULL || pszFind[0] == 0 || pszReplace == NULL)
        return 0;
    const int nFindLen = (int)strlen(pszFind);
    const int nReplaceLen = (int)strlen(pszReplace);
    const UINT nReplaceMsg = (nSearchFlags & SCFIND_REGEXP) ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;

    int nCount = 0;
    int nStart = bInSelection ? GetSelectionStart() : 0;
    int nEnd = bInSelection ? GetSelectionEnd() : SendSciMessage(SCI_GETTEXTLENGTH);
    SendSciMessage(SCI_SETTARGETSTART, (WPARAM)nStart);
    SendSciMessage(SCI_SETTARGETEND, (WPARAM)nEnd);
    int nPos = SendSciMessage(SCI_SEARCHINTARGET, (WPARAM)nFindLen, (LPARAM)pszFind);
    if (nPos >= nEnd)
        return 0;
    do {
        if (nPos < 0)
            return nCount;
        int nLen = SendSciMessage(nReplaceMsg, (WPARAM)nReplaceLen, (LPARAM)pszReplace);
        nEnd = bInSelection ? GetSelectionEnd() : SendSciMessage(SCI_GETTEXTLENGTH);
        // The next search begins behind the inserted text, so replacing "a" with "aa" does not
        // find its own output. In "a a" with "bb" for "a", the match at 0 moves the start to 2,
        // the end is read again as 4, and the next match is at 3.
        SendSciMessage(SCI_SETTARGETSTART, (WPARAM)(nPos + nLen));
        SendSciMessage(SCI_SETTARGETEND, (WPARAM)nEnd);
        nPos = SendSciMessage(SCI_SEARCHINTARGET, (WPARAM)nFindLen, (LPARAM)pszFind);
        ++nCount;
    } while (nPos < nEnd);
    return nCount;
}

int CScintillaWnd::SelectRange(int x1, int y1, int x2, int y2, bool bScrollCaret)
{
    int nStart = PositionFromHostPoint(pDirectFunction, pDirectPointer, CPoint(x1, y1));
    int nEnd = PositionFromHostPoint(pDirectFunction, pDirectPointer, CPoint(x2, y2));
    // The points should arrive in text order, since they are not sorted here: an end before the
    // start pulls the start along and leaves an empty selection. Neither message scrolls, hence
    // the separate request for the caret.
    SendSciMessage(SCI_SETSELECTIONSTART, (WPARAM)nStart);
    int nResult = SendSciMessage(SCI_SETSELECTIONEND, (WPARAM)nEnd);
    if (bScrollCaret)
        nResult = SendSciMessage(SCI_SCROLLCARET);
    return nResult;
}

// A host bookmark is on or off, while Scintilla counts marker 0 on a line:
// it is added twice when set twice, and a line that a deleted line break
// joins to a marked line holds both lines' markers. The marker goes on once
// and comes off entirely, so the line shows what the host says.
int CScintillaWnd::SetBookmarkMarker(int nLine, bool bSet)
{
    int nResult = 0;
    if (bSet) {
        if (!(SendSciMessage(SCI_MARKERGET, (WPARAM)nLine) & 1))
            nResult = SendSciMessage(SCI_MARKERADD, (WPARAM)nLine, 0);
        return nResult;
    }
    // Each pass removes one instance of the marker, so a line holding two takes two passes. A line
    // without the marker is left alone and gives 0.
    while (SendSciMessage(SCI_MARKERGET, (WPARAM)nLine) & 1)
        nResult = SendSciMessage(SCI_MARKERDELETE, (WPARAM)nLine, 0);
    return nResult;
}

// The range is replaced as a target, not as the selection: a fold that
// collapses while the range is deleted moves the caret out of it, and a
// replacement of the selection would then insert at the moved caret. The
// caret ends after the new text, as after a replacement of the selection.
int CScintillaWnd::ReplaceRange(int x1, int y1, int x2, int y2, const char* pszText)
{
    // Both positions are computed before the text changes, as line starts after the range move
    // with the replacement. A line starting at 40 with x = 5 gives position 45.
    int nStart = PositionFromHostPoint(pDirectFunction, pDirectPointer, CPoint(x1, y1));
    int nEnd = PositionFromHostPoint(pDirectFunction, pDirectPointer, CPoint(x2, y2));
    if (pszText == NULL)
        pszText = "";
    SendSciMessage(SCI_SETTARGETSTART, (WPARAM)nStart);
    SendSciMessage(SCI_SETTARGETEND, (WPARAM)nEnd);
    int nLength = SendSciMessage(SCI_REPLACETARGET, (WPARAM)strlen(pszText), (LPARAM)pszText);
    // SCI_REPLACETARGET returns the length of the new text: three bytes put in at 10 leave the
    // caret at 13. With null or empty text the range is just deleted and the caret stands at its
    // start.
    return SendSciMessage(SCI_SETEMPTYSELECTION, (WPARAM)(nStart + nLength));
}
