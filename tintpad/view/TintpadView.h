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

#include "HostInterface.h"
#include "../scintilla/ScintillaWnd.h"
#include "EditAssist.h"

class CTintpadView;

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
    // Hands the control's selection to the host editor.
    void SyncSelectionToHost();
    // Hands the control's selection to the host editor when it differs from
    // the host's (a key the host is about to type then acts where the user
    // sees the caret).
    void SyncSelectionToHostIfMoved();
    // Moves the host editor's selection without the move coming back.
    void MoveHostCaret(CPoint ptStart, CPoint ptEnd);
    BOOL HostHasSelection() const;

    // Host point <-> control position. The host's column is a byte offset
    // within the line.
    CPoint HostPointFromPosition(int nPos);
    int PositionFromHostPoint(CPoint pt);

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
    CEditAssist m_assist;   // completion, procedure list, go to a procedure and back

protected:
    void OnModified(const SCNotification* pNotify);
    void OnMarginClick(const SCNotification* pNotify);
    // Appends the plug-in's commands to the host's text menu, once per menu.
    void EmbedMenuItems(CDocument* pDoc);
    // Writes a deletion whose before-delete notification was not kept into
    // the host document from the deleted bytes themselves.
    void WriteUnannouncedDeletion(const SCNotification* pNotify);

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
