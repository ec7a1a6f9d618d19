/* CRichEditCtrl over the Rich Edit 1.0 control (window class "RICHEDIT"). */
#include "afx_internal.h"
#include "afxcmn.h"

// Wraps a Rich Edit window in typed methods that turn their arguments into window messages and
// cast the reply. Text, selection and formats live in the control, and these methods cache none of
// it, so the window has to exist before they are of use. The overloads taking plain numbers or
// returning a CString build on the CHARRANGE versions of GetSel and SetSel.
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

CRichEditCtrl::~CRichEditCtrl() {}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The rectangle holds edges while CreateEx takes a size: left 10 and right 110 give a width of
    // 100. The RICHEDIT class must be registered, which loading RICHED32.DLL does, or no window
    // can be created.
    return CreateEx(0, RICHEDIT_CLASSA, NULL, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, _AfxHwnd(pParentWnd),
                    (HMENU)(UINT_PTR)nID, NULL);
}

BOOL CRichEditCtrl::CanUndo() const { return (BOOL)::SendMessageA(m_hWnd, EM_CANUNDO, 0, 0); }
int CRichEditCtrl::GetLineCount() const { return (int)::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0); }
BOOL CRichEditCtrl::GetModify() const { return (BOOL)::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0); }
void CRichEditCtrl::SetModify(BOOL bModified) { ::SendMessageA(m_hWnd, EM_SETMODIFY, bModified, 0); }
void CRichEditCtrl::GetRect(LPRECT lpRect) const { ::SendMessageA(m_hWnd, EM_GETRECT, 0, (LPARAM)lpRect); }
// The caller must store the buffer's capacity in its first WORD before the call, because the
// message has no other way to pass it. The control adds no terminating null.
int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    return (int)::SendMessageA(m_hWnd, EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}
int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // The capacity is written into the buffer itself, so anything smaller than a WORD is refused.
    // The field holds 16 bits, hence 70000 is passed as 65535.
    if (lpszBuffer == NULL || nMaxLength < (int)sizeof(WORD))
        return 0;
    *(LPWORD)lpszBuffer = (WORD)(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    return (int)::SendMessageA(m_hWnd, EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}
long CRichEditCtrl::GetTextLength() const { return (long)::SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0); }
long CRichEditCtrl::GetLimitText() const { return (long)::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
// The extended message carries the limit in lParam.
void CRichEditCtrl::LimitText(long nChars) { ::SendMessageA(m_hWnd, EM_EXLIMITTEXT, 0, nChars); }
int CRichEditCtrl::LineFromChar(long nIndex) const { return (int)::SendMessageA(m_hWnd, EM_EXLINEFROMCHAR, 0, nIndex); }
// A line of -1 asks for the line with the caret; the reply is -1 when the line does not exist.
int CRichEditCtrl::LineIndex(int nLine) const { return (int)::SendMessageA(m_hWnd, EM_LINEINDEX, (WPARAM)nLine, 0); }
int CRichEditCtrl::LineLength(int nLine) const { return (int)::SendMessageA(m_hWnd, EM_LINELENGTH, (WPARAM)nLine, 0); }
// The message takes the horizontal count in wParam and the vertical one in lParam, the reverse of
// the parameter order here.
void CRichEditCtrl::LineScroll(int nLines, int nChars) { ::SendMessageA(m_hWnd, EM_LINESCROLL, (WPARAM)nChars, nLines); }

// The extended message fills a structure with full 32-bit positions, where EM_GETSEL packs its
// reply into 16-bit halves.
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { ::SendMessageA(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&cr); }
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE cr = { 0, 0 };
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
// A range from 0 to -1 selects the whole text.
void CRichEditCtrl::SetSel(CHARRANGE& cr) { ::SendMessageA(m_hWnd, EM_EXSETSEL, 0, (LPARAM)&cr); }
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE cr;
    cr.cpMin = (LONG)nStartChar;
    cr.cpMax = (LONG)nEndChar;
    SetSel(cr);
}
CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE cr = { 0, 0 };
    GetSel(cr);
    // A range from 3 to 8 gives 5 characters; an empty one gives 0.
    int nLen = cr.cpMax > cr.cpMin ? (int)(cr.cpMax - cr.cpMin) : 0;
    CString str;
    /* The control may count the selection to the end; room for all of the text. */
    int nRoom = (int)GetTextLength();
    if (nRoom < nLen)
        nRoom = nLen;
    LPTSTR p = str.GetBuffer(nRoom);
    long n = (long)::SendMessageA(m_hWnd, EM_GETSELTEXT, 0, (LPARAM)p);
    // The control's count sets the string length, and a negative reply yields an empty string.
    str.ReleaseBuffer(n < 0 ? 0 : (int)n);
    return str;
}
// The message passes no size, so the buffer must hold the whole selection and its terminating
// null.
long CRichEditCtrl::GetSelText(LPSTR lpBuf) const { return (long)::SendMessageA(m_hWnd, EM_GETSELTEXT, 0, (LPARAM)lpBuf); }
WORD CRichEditCtrl::GetSelectionType() const { return (WORD)::SendMessageA(m_hWnd, EM_SELECTIONTYPE, 0, 0); }
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessageA(m_hWnd, EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { ::SendMessageA(m_hWnd, EM_HIDESELECTION, bHide, bPerm); }

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    // The control identifies the structure by its size, so cbSize is set before sending. The
    // wParam of 1 asks for the selection, 0 for the default format.
    cf.cbSize = sizeof(CHARFORMAT);
    return (DWORD)::SendMessageA(m_hWnd, EM_GETCHARFORMAT, 1, (LPARAM)&cf);
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    cf.cbSize = sizeof(CHARFORMAT);
    return (DWORD)::SendMessageA(m_hWnd, EM_GETCHARFORMAT, 0, (LPARAM)&cf);
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    // The control applies just the attributes named in dwMask, which the caller has to fill in.
    cf.cbSize = sizeof(CHARFORMAT);
    return (BOOL)::SendMessageA(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    return (BOOL)::SendMessageA(m_hWnd, EM_SETCHARFORMAT, 0, (LPARAM)&cf);
}
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    // With an empty selection inside a word, the whole word is formatted.
    return (BOOL)::SendMessageA(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    // A nonzero bSysColor makes the control use the system window colour and ignore cr. The
    // previous colour is returned.
    return (COLORREF)::SendMessageA(m_hWnd, EM_SETBKGNDCOLOR, bSysColor, cr);
}
long CRichEditCtrl::GetEventMask() const { return (long)::SendMessageA(m_hWnd, EM_GETEVENTMASK, 0, 0); }
// Returns the previous mask, so a caller can restore it. Notifications whose bit is clear are not
// sent to the parent.
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return (DWORD)::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, dwEventMask); }
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return (BOOL)::SendMessageA(m_hWnd, EM_SETREADONLY, bReadOnly, 0); }
DWORD CRichEditCtrl::GetOptions() const { return (DWORD)::SendMessageA(m_hWnd, WM_USER + 78 /* EM_GETOPTIONS */, 0, 0); }
void CRichEditCtrl::SetOptions(WORD wOp, DWORD dwFlags) { ::SendMessageA(m_hWnd, WM_USER + 77 /* EM_SETOPTIONS */, wOp, dwFlags); }
void CRichEditCtrl::EmptyUndoBuffer() { ::SendMessageA(m_hWnd, 0x00CD /* EM_EMPTYUNDOBUFFER */, 0, 0); }
BOOL CRichEditCtrl::Undo() { return (BOOL)::SendMessageA(m_hWnd, EM_UNDO, 0, 0); }
void CRichEditCtrl::Clear() { ::SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }
void CRichEditCtrl::Copy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
void CRichEditCtrl::Cut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
void CRichEditCtrl::Paste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }
