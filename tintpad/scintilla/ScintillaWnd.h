// CScintillaWnd: the window object of one Scintilla control. After creation
// every message goes to the control through its direct function.
//
// Of the virtual operations, the plug-in calls Create, SetText,
// ApplySettings, SetLexer, Colourise, UpdateBraceHighlight and
// GetCurrentPosition. The others (clipboard, undo, styles, margins,
// bookmarks, search and replace) complete the control's interface and keep
// their slots in the table of virtual functions; nothing in the plug-in
// calls them.
//
// Lines: Scintilla's lines, the host's and every operation here count from
// 0, except AddBookmark, DeleteBookmark, HasBookmark and GotoLine, which
// take line numbers as the user reads them, from 1.
#ifndef TINTPAD_SCINTILLAWND_H
#define TINTPAD_SCINTILLAWND_H

#include <afxwin.h>

#include "SciComponent.h"
#include "SciDirect.h"

struct SettingsRecord;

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
    // Turns the settings record into the configuration of the freshly
    // created control whose text is loaded; sets pParent.
    virtual void ApplySettings(const SettingsRecord& settings);
    virtual int UpdateBraceHighlight();
    virtual int OnMarginClick(int nMargin, int nPosition);
    virtual int Colourise(int nEnd);
    // AddBookmark, DeleteBookmark, HasBookmark and GotoLine: nLine from 1.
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
    void InitModuleStyles(const SettingsRecord& settings);
    void InitVBScriptStyles();
    void InitJScriptStyles();
    // Sends the profile that the extension of the module name chooses (the
    // module language's takes the user's keywords and styles from the
    // settings), then styles the whole text.
    void ApplyLanguageProfile(LPCSTR pszModuleName, const SettingsRecord& settings);

    // Selection, bookmarks and replacement in host coordinates (x = column,
    // y = 0-based line).
    int SelectRange(int x1, int y1, int x2, int y2, bool bScrollCaret);
    // Marker 0 on or off on line nLine, counted from 0 like the host's
    // bookmark lines.
    int SetBookmarkMarker(int nLine, bool bSet);
    int ReplaceRange(int x1, int y1, int x2, int y2, const char* pszText);

    // Folding.
    int CollapseAll();
    int ExpandAll();
    // Collapses the block kinds the ...OnOpen settings choose.
    int FoldOnOpen(const SettingsRecord& settings);
    void ExpandFoldAt(int nPos, bool bEnclosing);
    int ToggleFoldAt(int nPos, bool bWithNested);
    // The block-category mask of the ...OnOpen settings.
    static int FoldOnOpenMask(const SettingsRecord& settings);

public:
    // Named without m_, as the view and its key handlers use them: pParent
    // (set by ApplySettings) is how the key handlers reach the view.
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
// The operator style of the lexer a profile sets (SCI_GETLEXER's answer):
// the only style in which a brace is matched and highlighted.
int OperatorStyleOfLexer(int nLexer);

#endif
