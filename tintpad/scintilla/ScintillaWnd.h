// CScintillaWnd: the window object of one Scintilla control. After creation
// every message goes to the control through its direct function.
#ifndef TINTPAD_SCINTILLAWND_H
#define TINTPAD_SCINTILLAWND_H

#include <afxwin.h>

#include "SciComponent.h"
#include "SciDirect.h"

class CScintillaWnd : public CWnd
{
public:
    CScintillaWnd();

    // Sends one message through the direct function. Without direct access
    // it shows a message box with the message number and yields 0.
    int SendSciMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    virtual int SetSearchFlags(int nFlags);
    virtual BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual int SetText(LPCSTR pszText);
    // A buffer from operator new with the whole text (the caller frees it
    // with operator delete), or null.
    virtual char* GetText();
    virtual int GetText(CString& strText);
    virtual int GetLineNumberChars();
    virtual int GetLineNumberWidth();
    virtual int ShowLineNumbers(BOOL bShow);
    virtual int ShowBookmarkMargin(BOOL bShow);
    virtual int ShowFoldMargin(BOOL bShow);
    virtual int Cut();
    virtual int Copy();
    virtual int Paste();
    virtual int Clear();
    virtual int Undo();
    virtual int Redo();
    virtual BOOL CanUndo();
    virtual BOOL CanRedo();
    virtual BOOL CanPaste();
    virtual BOOL HasSelection();
    virtual int SelectAll();
    virtual int GetCurrentLine();
    virtual int GetCurrentColumn();
    virtual int GetCurrentPosition();
    virtual int GetCurrentStyle();
    virtual int GetCurrentFoldLevel();
    virtual int SetFontName(int nStyle, LPCSTR pszFace);
    virtual int SetFontSize(int nStyle, int nPoints);
    virtual int SetForeground(int nStyle, COLORREF cr);
    virtual int SetBackground(int nStyle, COLORREF cr);
    virtual int SetBold(int nStyle, BOOL bBold);
    virtual int SetItalic(int nStyle, BOOL bItalic);
    virtual int SetUnderline(int nStyle, BOOL bUnderline);
    virtual BOOL GetOverstrike();
    virtual int SetOverstrike(BOOL bOverstrike);
    virtual void ApplySettings();
    virtual int UpdateBraceHighlight();
    virtual int OnMarginClick(int nMargin, int nPosition);
    virtual int Colourise(int nEnd);
    virtual int AddBookmark(int nLine);
    virtual int DeleteBookmark(int nLine);
    virtual BOOL HasBookmark(int nLine);
    virtual int GotoNextBookmark();
    virtual int GotoPreviousBookmark();
    virtual int GotoLine(int nLine);
    virtual int GotoPosition(int nPos);
    virtual BOOL SearchForward(LPCSTR pszText);
    virtual BOOL SearchBackward(LPCSTR pszText);
    virtual int ReplaceSearchedText(LPCSTR pszText);
    virtual int SetLexer(int nLexer);
    virtual int GetSelectionStart();
    virtual int GetSelectionEnd();
    virtual CString GetSelectedText();
    virtual int ReplaceAll(LPCSTR pszFind, LPCSTR pszReplace, BOOL bInSelection);

    // Language profiles: the styles each profile sets.
    void InitModuleStyles();
    void InitVBScriptStyles();
    void InitJScriptStyles();
    // Sends the profile that the extension of the module name chooses, then
    // styles the whole text.
    void ApplyLanguageProfile(LPCSTR pszModuleName);

    // Selection, bookmarks and replacement in host coordinates (x = column,
    // y = 0-based line).
    int SelectRange(int x1, int y1, int x2, int y2, bool bScrollCaret);
    int SetBookmarkMarker(int nLine, bool bSet);
    int ReplaceRange(int x1, int y1, int x2, int y2, const char* pszText);

    // Folding.
    int CollapseAll();
    int ExpandAll();
    int FoldOnOpen();
    void ExpandFoldAt(int nPos, bool bEnclosing);
    int ToggleFoldAt(int nPos, bool bWithNested);
    // The block-category mask of the ...OnOpen settings.
    static int FoldOnOpenMask();

public:
    CWnd* pParent;
    BOOL bShowLineNumbers;
    BOOL bShowBookmarkMargin;
    BOOL bShowFoldMargin;
    int nSearchFlags;
    SciFnDirect pDirectFunction;
    sptr_t pDirectPointer;

protected:
    // Finds the text between two positions (backwards when nFrom > nTo) and
    // selects what it found.
    BOOL FindAndSelect(LPCSTR pszText, int nFrom, int nTo);

    DECLARE_MESSAGE_MAP()
};

// The language profiles, chosen by the extension of a module's full name.
enum LanguageProfile { PROFILE_MODULE, PROFILE_VBSCRIPT, PROFILE_JSCRIPT };
LanguageProfile ProfileFromModuleName(LPCSTR pszModuleName);

#endif
