/* Common controls: the Rich Edit 1.0 control. */
#ifndef TP_AFXCMN_H
#define TP_AFXCMN_H

#include "afxwin.h"
#include <richedit.h>

TP_BEGIN_EXPORTS

class AFX_EXT_CLASS CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() {}
    virtual ~CRichEditCtrl();
    /* A control of window class "RICHEDIT". */
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void GetRect(LPRECT lpRect) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    long GetTextLength() const;
    long GetLimitText() const;
    void LimitText(long nChars = 0);
    int LineFromChar(long nIndex) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    void LineScroll(int nLines, int nChars = 0);

    void GetSel(CHARRANGE& cr) const;
    void GetSel(long& nStartChar, long& nEndChar) const;
    void SetSel(CHARRANGE& cr);
    void SetSel(long nStartChar, long nEndChar);
    CString GetSelText() const;
    long GetSelText(LPSTR lpBuf) const;
    WORD GetSelectionType() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    /* Hides (bHide) or shows the selection; bPerm makes it part of the style. */
    void HideSelection(BOOL bHide, BOOL bPerm);

    /* The attributes valid for the whole selection go into dwMask; returns it. */
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    BOOL SetWordCharFormat(CHARFORMAT& cf);
    /* The previous background colour. bSysColor: use the window colour. */
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    long GetEventMask() const;
    DWORD SetEventMask(DWORD dwEventMask);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    DWORD GetOptions() const;
    void SetOptions(WORD wOp, DWORD dwFlags);
    void EmptyUndoBuffer();

    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

TP_END_EXPORTS

#endif /* TP_AFXCMN_H */
