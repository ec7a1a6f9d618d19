// CTintpadView: the editor view that takes the place of the Configurator's
// module-text view. It derives from the host's CBodyTextView, so the host
// editor (its document, selection, caret and commands) stays alive beneath
// a Scintilla control that covers the whole client area. The host document
// owns the text; the view keeps the control and the document equal in both
// directions.
#ifndef TINTPAD_TINTPADVIEW_H
#define TINTPAD_TINTPADVIEW_H

#include <afxwin.h>
#include <afxcoll.h>

#include <string>
#include <utility>
#include <vector>

#include "HostInterface.h"
#include "../scintilla/ScintillaWnd.h"
#include "EditAssist.h"

class CTintpadView;

// Posted to the view when it refused an insertion into the control, and
// when the lexer changed fold levels.
#define WM_TINTPAD_NUL_REFUSED (WM_APP + 0x54)
#define WM_TINTPAD_REPAIR_FOLDS (WM_APP + 0x55)

// Clears one of the view's echo flags for the length of a scope and sets it
// again when the scope ends: every transfer between the control and the
// host comes back synchronously, and the flag keeps the echo out.
class CEchoGuard
{
public:
    explicit CEchoGuard(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = false; }
    ~CEchoGuard() { m_bFlag = true; }

private:
    CEchoGuard(const CEchoGuard&);
    CEchoGuard& operator=(const CEchoGuard&);
    bool& m_bFlag;
};

// The view's control: a CScintillaWnd whose keys are split between the
// host editor and the control.
class CViewScintillaWnd : public CScintillaWnd
{
public:
    CViewScintillaWnd();

    // The view that owns the control, or null before ApplySettings has set
    // pParent.
    CTintpadView* GetView() const;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// Who types a character or a key: the host editor or the control.
bool IsHostChar(UINT nChar);
bool IsHostKeyDown(UINT nChar, bool bCtrlDown);
// Keys whose key-down the control must not act on, because their character
// is typed by the host editor.
bool IsHostTypedKeyDown(UINT nChar, bool bCtrlDown);

class CTintpadView : public CBodyTextView
{
public:
    // The run-time class record: named "CBodyTextView" like the host's view,
    // told apart from it by its address.
    static CRuntimeClass classCTintpadView;
    static CObject* PASCAL CreateObject();
    virtual CRuntimeClass* GetRuntimeClass() const;

    CTintpadView();
    virtual ~CTintpadView();

    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual void OnInitialUpdate();
    virtual void OnDraw(CDC* pDC);
    virtual void ScrollToPosition(CPoint pt);
    virtual void SetShowCaret(int bShow);
    // A host command (cut, paste, find, ...) acts at the selection the user
    // sees, also when the control has not painted since it moved.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The control, when it exists and can be reached directly; otherwise null.
    virtual CScintillaWnd* GetScintillaWnd();

    // Sends one message through the view's copy of the direct function.
    // Without direct access it shows a message box and yields 0.
    LRESULT SendSciMessage(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Brings the host editor's scroll position to its selection.
    void ScrollHostToCaret();
    // Copies the host editor's selection into the control, ordered so that
    // the caret ends at the later point.
    void SyncSelectionFromHost(bool bScrollCaret);
    // Scrolls the control to its caret: at once when the scroll may move
    // the view vertically, else at the control's next paint.
    void ScrollCaretIntoView();
    // SyncSelectionFromHost with m_bSyncSelToHost cleared around it, so
    // that the copy is not handed back; ends a pending skip of the next
    // SCN_UPDATEUI.
    void CopyHostSelectionIn(bool bScrollCaret);
    // Hands the control's selection to the host editor.
    void SyncSelectionToHost();
    // Hands the control's selection to the host editor when it differs from
    // the host's (a key the host is about to type then acts where the user
    // sees the caret).
    void SyncSelectionToHostIfMoved();
    // Moves the host editor's selection without the move coming back.
    void MoveHostCaret(CPoint ptStart, CPoint ptEnd);
    BOOL HostHasSelection() const;

    // Host point <-> control position (SciDirect.h) through the view's
    // own copies of the direct access.
    CPoint HostPointFromPosition(int nPos);
    int PositionFromHostPoint(CPoint pt);

    // The host's edits of the view's document, mirrored into the control
    // while m_bMirrorHostEdits is set: a replacement of the document's
    // selection by lpszText, before the host applies it, and a whole text
    // the host has just set.
    void MirrorHostReplace(CTextDocument* pDoc, LPCSTR lpszText);
    void MirrorHostSetText(LPCSTR lpszText);
    // After the host applied the replacement MirrorHostReplace mirrored: the
    // host's text may be longer than lpszText said (bytes after a NUL, as in
    // an undo or a paste), and a replacement made outside the host editor
    // hands the control's selection to the host editor.
    void FinishHostReplace(CTextDocument* pDoc);
    // A host caret move reaches the control: not while a command that
    // only changed line ends holds the caret.
    bool FollowsHostCaret() const { return m_bFollowHostCaret && !m_bHoldCaret; }
    // Takes a refused insertion out of the control (before anything else
    // passes between the control and the host).
    void DropRefusedText();
    // Brings the fold state in line with the levels over the lines whose
    // levels changed: no visible line inside a collapsed block, no hidden
    // line outside one.
    void RepairFolds();

    // Opens every collapsed fold headed on the lines from nStart to nEnd
    // (control positions) before a change there: a header whose line break
    // goes would leave the lines it hides hidden under no collapsed fold.
    void OpenFoldsOver(int nStart, int nEnd);

    // Makes sure the whole text is lexed once.
    void EnsureLexed();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnFoldCommand(UINT nID);
    afx_msg void OnAssistCommand(UINT nID);

    // Editing help (CommentToggle.cpp, WordHighlight.cpp, ReapplySettings.cpp).
    afx_msg void OnToggleComment();
    afx_msg LRESULT OnWordHighlightMessage(WPARAM wParam, LPARAM lParam);
    // Marks the word under the caret once the caret rests.
    void ScheduleWordHighlight();
    void SetUpWordIndicator();
    // bForce: mark again even when caret, screen and text are as at the
    // last marking (the styles changed).
    void UpdateWordHighlight(bool bForce = false);
    // Applies the settings object again, keeping text, selection, scroll
    // and the collapsed blocks that are still blocks.
    void ReapplySettings();

public:
    int m_nDelPos;          // control position of the last announced deletion
    int m_nDelEnd;          // m_nDelPos + m_nDelLen
    int m_nDelLen;          // its length in bytes
    CPoint m_ptDelStart;    // host point of m_nDelPos
    CPoint m_ptDelEnd;      // host point of m_nDelEnd
    CString m_strModuleName;
    bool m_bModuleDoc;      // the document's class is exactly "CWBModuleDoc"
    bool m_bLexed;
    bool m_bAllowHostScroll;
    SciFnDirect pDirectFunction;
    sptr_t pDirectPointer;
    CViewScintillaWnd m_wndScintilla;
    bool m_bSyncSelToHost;
    bool m_bFollowHostCaret;
    bool m_bSendEditsToHost;
    bool m_bMirrorHostEdits;
    bool m_bTextLoaded;
    bool m_bCaretScrollPending;  // ScrollCaretIntoView waits for the paint
    // A host command is being routed through the view (OnCmdMsg).
    bool m_bInHostCommand;
    // The command's replacement changed line ends only: the caret and the
    // scroll position stay where they were, and the host editor gets the
    // control's selection back when the command ends.
    bool m_bHoldCaret;
    // MirrorHostReplace mirrored a replacement that FinishHostReplace is
    // to complete: its control position and the length it inserted.
    bool m_bReplacePending;
    int m_nReplacePos;
    int m_nReplaceLen;
    // The lines of a replacement that changed line ends only (-1: none).
    int m_nLineEndFirst;
    int m_nLineEndLast;
    // An insertion refused by RefuseInsertion is still in the control; any
    // edit of the control meanwhile is not written to the host either.
    bool m_bRefusePending;
    bool m_bEditedWhileRefused;
    int m_nRefusedPos;
    int m_nRefusedLen;
    // The lines whose fold levels changed since the last RepairFolds (-1:
    // none), and whether its message is on its way.
    int m_nFoldRepairFrom;
    int m_nFoldRepairTo;
    bool m_bFoldRepairPosted;
    // The next SCN_UPDATEUI does not hand the control's selection to the
    // host: the selection it reports was just copied in from the host.
    // Set by SetShowCaret and the restore of a module's state; the next
    // SCN_UPDATEUI, a key, or a guarded copy ends it.
    bool m_bSkipNextSelSync;

    // Block words and the block check (BlockMatch.cpp).
    void SetUpBlockMarks();
    void UpdateBlockHighlight(const SCNotification* pNotify);
    bool OnBlockKey(UINT nChar);  // F11, F8: the block commands
    afx_msg void OnBlockCommand(UINT nID);
    std::vector<Sci_Position> m_aBlockWordsShown;  // the block words the indicator marks (start, end pairs)
    bool m_bWordHighlightPending;
    // What the last marking was made for: marking only when one of them
    // changed keeps the indicator's own redraw from asking again.
    struct WordHighlightKey
    {
        int nCaret, nAnchor, nTopRow, nBottomLine, nTextChanges;
        bool operator==(const WordHighlightKey& o) const
        {
            return nCaret == o.nCaret && nAnchor == o.nAnchor && nTopRow == o.nTopRow &&
                   nBottomLine == o.nBottomLine && nTextChanges == o.nTextChanges;
        }
    } m_lastHighlight;
    WordHighlightKey CurrentWordHighlightKey();
    int m_nTextChanges;     // insertions and deletions the control has had
    std::vector<std::pair<int, int>> m_wordRanges;  // the marks the indicator holds
    CEditAssist m_assist;   // completion, procedure list, go to a procedure and back

protected:
    void OnModified(const SCNotification* pNotify);
    void OnMarginClick(const SCNotification* pNotify);
    // A fold level the lexer changed (SC_MOD_CHANGEFOLD), and the repair
    // of the fold state over the changed lines that it posts.
    void OnFoldLevelChanged(const SCNotification* pNotify);
    afx_msg LRESULT OnRepairFolds(WPARAM wParam, LPARAM lParam);
    // Appends the plug-in's commands to the host's text menu, once per menu.
    void EmbedMenuItems(CDocument* pDoc);
    // Writes a deletion whose before-delete notification was not kept into
    // the host document from the deleted bytes themselves.
    void WriteUnannouncedDeletion(const SCNotification* pNotify);
    // Styles the line of an edit within one line, from [nStart, nEnd) of
    // the new text, to the line's end; nothing for an edit over lines.
    void StyleEditedLine(int nStart, int nEnd);
    // Puts the host's text into the control byte for byte (NUL bytes too).
    void LoadControlText(const CString& strText);
    // Step 7 of the first load: the host's text in the control, the
    // settings applied, the converted line ends handed to the host.
    void LoadHostText(CTextDocument* pDoc);
    // The control converted the loaded text's line ends to CR LF: writes
    // the change into the host as one replacement (one per run between NUL
    // bytes, which a replacement cannot carry).
    void WriteConvertedLineEnds(CTextDocument* pDoc, const CString& strHost);
    // When the replacement of [nStart, nEnd) by pszText changes nothing but
    // line ends, makes that change in the control line end by line end (no
    // line is removed, so folds, selection and scrolling stay) and returns
    // true; otherwise changes nothing and returns false.
    bool MirrorLineEndChange(int nStart, int nEnd, LPCSTR pszText);
    // Before an edit that adds or removes lines at nStart (a host
    // replacement, an insertion or deletion of the control's): the line is
    // shown and a collapsed block headed there opened, so that no line
    // stands visible inside a collapsed block.
    void RevealEditLine(int nStart);
    // An insertion into the control that holds a NUL byte (nLength bytes
    // at nPos): it does not reach the host, the control takes it out again
    // at the first moment it may change its text, and a message says why.
    void RefuseInsertion(int nPos, int nLength);
    afx_msg LRESULT OnNulRefused(WPARAM wParam, LPARAM lParam);
    // The ranges of the word under the caret in the lines on the screen.
    void FindWordRanges(std::vector<std::pair<int, int>>& ranges);
    void FindWordInLine(int nLine, const std::string& strLowerWord, int nLexer,
                        std::vector<std::pair<int, int>>& ranges);

    DECLARE_MESSAGE_MAP()
};

// True when pView is the plug-in's view (its run-time class record is the
// view's own, not the host's record of the same name).
bool IsTintpadView(const CObject* pObject);

// ---- Per-module view state ------------------------------------------------------

// One record per module document shown in a CTintpadView during the run,
// in g_mapModuleViewState under the full module name.
struct ModuleViewState
{
    int nScrollPos;     // first visible line when the module's last view went
    void* pFoldState;   // fold-state block of the Scintilla component
};

// The records by full module name.
extern CMapStringToPtr g_mapModuleViewState;

// Restores the state the module's last view left, or folds on open and
// starts the module's record.
void RestoreModuleState(CTintpadView* pView, CDocument* pDoc);
// Saves the view's first visible line and folds into its module's record.
void SaveModuleState(CTintpadView* pView);
// Forgets the module's record: its document has closed.
void ForgetModuleState(const CString& strModuleName);
// Forgets every module record (the ones still held when the plug-in goes).
void FreeModuleStates();

#endif
