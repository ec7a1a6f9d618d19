/* The control classes: thin wrappers of the built-in controls' messages. */
#include "afx_internal.h"

// Gives the standard Windows controls a typed C++ interface. The Create methods go through one
// helper that makes a child window of the right system class. After that nearly every method sends
// a single message to m_hWnd and returns the control's own answer, so error values such as LB_ERR
// reach the caller unchanged. The objects keep no copy of the control's state, and the window must
// exist before the other methods are of use. The overloads that fill a CString ask for the length
// first and then fetch the text.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

static BOOL CreateControl(CWnd* pWnd, LPCTSTR lpszClass, LPCTSTR lpszText, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID)
{
    // The rectangle is in the parent's client coordinates and is converted to a size: left 10 and
    // right 110 give a width of 100. For a child window the menu argument carries the control ID,
    // which is why nID is cast to HMENU.
    return pWnd->CreateEx(0, lpszClass, lpszText, dwStyle | WS_CHILD, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, _AfxHwnd(pParentWnd),
                          (HMENU)(UINT_PTR)nID, NULL);
}

/* ---- CStatic, CButton --------------------------------------------------- */

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// The answer combines check, highlight and focus bits, so it has to be masked. GetCheck gives the
// check state alone.
UINT CButton::GetState() const { return (UINT)::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0); }
void CButton::SetState(BOOL bHighlight) { ::SendMessageA(m_hWnd, BM_SETSTATE, bHighlight, 0); }
int CButton::GetCheck() const { return (int)::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0); }
void CButton::SetCheck(int nCheck) { ::SendMessageA(m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0); }
// The low word of the window style holds the button's own type and flags, while the high word
// holds the general WS_ bits.
UINT CButton::GetButtonStyle() const { return (UINT)::GetWindowLongA(m_hWnd, GWL_STYLE) & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }

/* ---- CListBox ---------------------------------------------------------- */

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return (int)::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0); }
// For a list box with single selection. LB_ERR (-1) means that nothing is selected.
int CListBox::GetCurSel() const { return (int)::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0); }
// -1 clears the selection, and LB_ERR is then the normal answer, not a sign of failure.
int CListBox::SetCurSel(int nSelect) { return (int)::SendMessageA(m_hWnd, LB_SETCURSEL, (WPARAM)nSelect, 0); }
int CListBox::GetSel(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETSEL, (WPARAM)nIndex, 0); }
// The arguments swap places here: the flag travels in wParam and the index in lParam. It works on
// multiple-selection lists, where index -1 addresses every item.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return (int)::SendMessageA(m_hWnd, LB_SETSEL, bSelect, nIndex); }
// A single-selection list answers LB_ERR, so the result must be checked before it is used as an
// array size.
int CListBox::GetSelCount() const { return (int)::SendMessageA(m_hWnd, LB_GETSELCOUNT, 0, 0); }
// rgIndex must have room for nMaxItems integers. The result is the number actually stored, or
// LB_ERR for a single-selection list.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return (int)::SendMessageA(m_hWnd, 0x0191 /* LB_GETSELITEMS */, (WPARAM)nMaxItems, (LPARAM)rgIndex);
}
int CListBox::GetTopIndex() const { return (int)::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int nIndex) { return (int)::SendMessageA(m_hWnd, LB_SETTOPINDEX, (WPARAM)nIndex, 0); }
// An invalid index yields LB_ERR, which looks just like a stored value of -1, so the index should
// be checked beforehand if such values occur.
DWORD_PTR CListBox::GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessageA(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex, 0); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return (int)::SendMessageA(m_hWnd, LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
}
// The pointer is only stored as a number. The list does not own the object, so whoever attached it
// must free it when the item goes.
void* CListBox::GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
// The buffer must hold GetTextLen(nIndex) + 1 characters, since the message carries no size.
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return (int)::SendMessageA(m_hWnd, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}
/* An index out of range gives an empty string. */
void CListBox::GetText(int nIndex, CString& rString) const
{
    int nLen = GetTextLen(nIndex);
    if (nLen == LB_ERR || nLen < 0) {
        rString.Empty();
        return;
    }
    // GetBufferSetLength provides nLen characters plus room for the terminator, which LB_GETTEXT
    // writes too. ReleaseBuffer then fixes the string's length.
    GetText(nIndex, rString.GetBufferSetLength(nLen));
    rString.ReleaseBuffer(nLen);
}
int CListBox::GetTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETTEXTLEN, (WPARAM)nIndex, 0); }
int CListBox::GetHorizontalExtent() const { return (int)::SendMessageA(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0); }
void CListBox::SetHorizontalExtent(int cxExtent) { ::SendMessageA(m_hWnd, LB_SETHORIZONTALEXTENT, (WPARAM)cxExtent, 0); }
// The index matters only for lists with items of varying height. In other lists one height applies
// to all items.
int CListBox::GetItemHeight(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETITEMHEIGHT, (WPARAM)nIndex, 0); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return (int)::SendMessageA(m_hWnd, 0x01A0 /* LB_SETITEMHEIGHT */, (WPARAM)nIndex, MAKELPARAM(cyItemHeight, 0));
}
// Returns the position the item got. In a sorted list this need not be the end, so use the result,
// not the count, for a following SetItemData.
int CListBox::AddString(LPCTSTR lpszItem) { return (int)::SendMessageA(m_hWnd, LB_ADDSTRING, 0, (LPARAM)lpszItem); }
int CListBox::DeleteString(UINT nIndex) { return (int)::SendMessageA(m_hWnd, LB_DELETESTRING, nIndex, 0); }
// Inserts at exactly this position even in a sorted list, and -1 appends at the end.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return (int)::SendMessageA(m_hWnd, LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszItem);
}
void CListBox::ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
// Matches the beginning of an item without regard to case. The search starts after nStartAfter and
// wraps round, so -1 covers the list from the top.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return (int)::SendMessageA(m_hWnd, LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
}
// Matches the whole text, so "Item" does not find "Item 2", which FindString would.
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return (int)::SendMessageA(m_hWnd, LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
}
// Searches like FindString and also selects the item found. Without a match the selection stays as
// it was.
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return (int)::SendMessageA(m_hWnd, LB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem);
}

/* ---- CComboBox ------------------------------------------------------------ */

enum {
    // The combo box message numbers are written out here and must equal the system's CB_ values,
    // because the control recognises a message by nothing else.
    kCB_GETCOUNT = 0x0146, kCB_GETCURSEL = 0x0147, kCB_SETCURSEL = 0x014E, kCB_GETITEMDATA = 0x0150,
    kCB_SETITEMDATA = 0x0151, kCB_GETLBTEXT = 0x0148, kCB_GETLBTEXTLEN = 0x0149, kCB_ADDSTRING = 0x0143,
    kCB_DELETESTRING = 0x0144, kCB_INSERTSTRING = 0x014A, kCB_RESETCONTENT = 0x014B,
    kCB_FINDSTRINGEXACT = 0x0158, kCB_SELECTSTRING = 0x014D
};

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "COMBOBOX", NULL, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return (int)::SendMessageA(m_hWnd, kCB_GETCOUNT, 0, 0); }
// CB_ERR (-1) when nothing is selected, which includes text typed into the edit field without
// choosing an item.
int CComboBox::GetCurSel() const { return (int)::SendMessageA(m_hWnd, kCB_GETCURSEL, 0, 0); }
// -1 clears the selection and the edit field, and again returns CB_ERR as its normal answer.
int CComboBox::SetCurSel(int nSelect) { return (int)::SendMessageA(m_hWnd, kCB_SETCURSEL, (WPARAM)nSelect, 0); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessageA(m_hWnd, kCB_GETITEMDATA, (WPARAM)nIndex, 0); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return (int)::SendMessageA(m_hWnd, kCB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData);
}
// As with the list box, the buffer must hold GetLBTextLen(nIndex) + 1 characters.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return (int)::SendMessageA(m_hWnd, kCB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)lpszText);
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int nLen = GetLBTextLen(nIndex);
    // An invalid index is reported as CB_ERR, a negative length, and gives an empty string like
    // CListBox::GetText.
    if (nLen < 0) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(nLen));
    rString.ReleaseBuffer(nLen);
}
int CComboBox::GetLBTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, kCB_GETLBTEXTLEN, (WPARAM)nIndex, 0); }
int CComboBox::AddString(LPCTSTR lpszString) { return (int)::SendMessageA(m_hWnd, kCB_ADDSTRING, 0, (LPARAM)lpszString); }
int CComboBox::DeleteString(UINT nIndex) { return (int)::SendMessageA(m_hWnd, kCB_DELETESTRING, nIndex, 0); }
// Ignores the sort order, and -1 appends at the end.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return (int)::SendMessageA(m_hWnd, kCB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszString);
}
void CComboBox::ResetContent() { ::SendMessageA(m_hWnd, kCB_RESETCONTENT, 0, 0); }
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return (int)::SendMessageA(m_hWnd, kCB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind);
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return (int)::SendMessageA(m_hWnd, kCB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString);
}

/* ---- CEdit --------------------------------------------------------------- */

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return (BOOL)::SendMessageA(m_hWnd, EM_CANUNDO, 0, 0); }
int CEdit::GetLineCount() const { return (int)::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0); }
// The control sets this flag when the user edits the text. SetModify(FALSE) resets it, typically
// after saving.
BOOL CEdit::GetModify() const { return (BOOL)::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0); }
void CEdit::SetModify(BOOL bModified) { ::SendMessageA(m_hWnd, EM_SETMODIFY, bModified, 0); }
void CEdit::GetRect(LPRECT lpRect) const { ::SendMessageA(m_hWnd, EM_GETRECT, 0, (LPARAM)lpRect); }
// Packs the start into the low word and the end into the high word, so it suits only positions up
// to 65535. The overload with two integers has no such limit.
DWORD CEdit::GetSel() const { return (DWORD)::SendMessageA(m_hWnd, EM_GETSEL, 0, 0); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // The control writes two 32-bit values through these pointers. Starting them at 0 yields an
    // empty selection at the beginning if the message is not answered.
    DWORD dwStart = 0, dwEnd = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    nStartChar = (int)dwStart;
    nEndChar = (int)dwEnd;
}
// The first WORD of the buffer must already hold its size in characters. The overload with
// nMaxLength stores it for the caller.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    return (int)::SendMessageA(m_hWnd, EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // The size is passed inside the buffer itself, so at least the two bytes of a WORD are needed.
    // Sizes above 65535 are limited to what a WORD can hold.
    if (lpszBuffer == NULL || nMaxLength < (int)sizeof(WORD))
        return 0;
    *(LPWORD)lpszBuffer = (WORD)(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    // The control adds no terminator, so the caller must end the text at the returned count and
    // leave room for that character.
    return (int)::SendMessageA(m_hWnd, EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}
UINT CEdit::GetLimitText() const { return (UINT)::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
void CEdit::EmptyUndoBuffer() { ::SendMessageA(m_hWnd, 0x00CD /* EM_EMPTYUNDOBUFFER */, 0, 0); }
// -1 asks for the line with the caret, or the line where the selection starts.
int CEdit::LineFromChar(int nIndex) const { return (int)::SendMessageA(m_hWnd, EM_LINEFROMCHAR, (WPARAM)nIndex, 0); }
// Gives the position of the line's first character. -1 means the current line, and a line beyond
// the end returns -1.
int CEdit::LineIndex(int nLine) const { return (int)::SendMessageA(m_hWnd, EM_LINEINDEX, (WPARAM)nLine, 0); }
int CEdit::LineLength(int nLine) const { return (int)::SendMessageA(m_hWnd, EM_LINELENGTH, (WPARAM)nLine, 0); }
// The message takes the characters in wParam and the lines in lParam, the reverse of this method's
// parameters.
void CEdit::LineScroll(int nLines, int nChars) { ::SendMessageA(m_hWnd, EM_LINESCROLL, (WPARAM)nChars, nLines); }
// With nothing selected the text is inserted at the caret. bCanUndo decides whether Undo can take
// the change back.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessageA(m_hWnd, EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
}
// The cast keeps characters above 127 from being sign-extended: 0xB7 would otherwise arrive as a
// negative number. A zero character shows the text in clear.
void CEdit::SetPasswordChar(TCHAR ch) { ::SendMessageA(m_hWnd, 0x00CC /* EM_SETPASSWORDCHAR */, (BYTE)ch, 0); }
void CEdit::SetRect(LPCRECT lpRect) { ::SendMessageA(m_hWnd, 0x00B3 /* EM_SETRECT */, 0, (LPARAM)lpRect); }
// Takes the start from the low word and the end from the high word. The end is sign-extended, so
// 0xFFFF0000 means start 0 and end -1, which selects everything.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, LOWORD(dwSelection), (LPARAM)(short)HIWORD(dwSelection));
    // EM_SETSEL alone does not scroll, so the caret is brought into view separately unless the
    // caller declines.
    if (!bNoScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}
// 0 and -1 select the whole text, and a start of -1 removes the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
    if (!bNoScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return (BOOL)::SendMessageA(m_hWnd, EM_SETREADONLY, bReadOnly, 0); }
// Limits what the user can type or paste, not text set by the program. 0 selects the control's
// largest limit.
void CEdit::LimitText(int nChars) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, (WPARAM)nChars, 0); }
BOOL CEdit::Undo() { return (BOOL)::SendMessageA(m_hWnd, EM_UNDO, 0, 0); }
void CEdit::Clear() { ::SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }

/* ---- CScrollBar ------------------------------------------------------------ */

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(this, "SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL says that the handle is itself a scroll bar control, as opposed to a window with scroll
// bars along its edges.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
// Returns the previous position. A value outside the range is moved to the nearest end, so set the
// range before the position.
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
