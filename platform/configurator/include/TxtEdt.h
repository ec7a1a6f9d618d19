/* TxtEdt.dll: the Configurator's text documents and text editors.
 *
 * Exported classes (C++ symbols; the decorated names in the module's export
 * table are listed at the end): CTextDocument, CTextEditor, CBodyTextView.
 *
 * Binary layout, for clients that declare these classes themselves (x86-64,
 * Itanium C++ ABI, single inheritance throughout):
 *
 *   CTextDocument : CDocument   adds no virtual functions; its data is one
 *                               pointer (m_pStore) after CDocument's.
 *   CTextEditor   : CView       adds two virtual functions after CView's
 *                               last slot, in this order:
 *                                   ScrollToPosition(CPoint)
 *                                   SetShowCaret(int)
 *                               m_ptFirst at byte offset 196 (x) / 200 (y),
 *                               m_ptSecond at 204 (x) / 208 (y);
 *                               sizeof(CTextEditor) == 256.
 *   CBodyTextView : CTextEditor adds no virtual functions and no data:
 *                               sizeof(CBodyTextView) == 256, so a class
 *                               derived from it puts its first own field at
 *                               offset 256 (and its first own virtual
 *                               function right after SetShowCaret).
 *
 * Points are CPoint with x = column (byte index in the line) and y = line
 * (0-based). The first selection point is the anchor, the second holds the
 * caret. */
#ifndef TP_CONFIGURATOR_TXTEDT_H
#define TP_CONFIGURATOR_TXTEDT_H

#include <afxwin.h>

TP_BEGIN_EXPORTS

/* Commands of the Configurator's text editor (besides MFC's ID_EDIT_*,
 * ID_FILE_SAVE, ID_FILE_CLOSE and ID_WINDOW_SPLIT). Each acts on the active
 * text editor's selection. */
#define ID_TEXT_FIND_SELECTION  33285   /* find the selected word (Ctrl+F3) */
#define ID_TEXT_FIND_NEXT       33289   /* find next (F3) */
#define ID_TEXT_FIND_PREV       33294   /* find previous (Shift+F3) */
#define ID_TEXT_GOTO_PROCEDURE  33295   /* go to the enclosing procedure's header (Ctrl+G) */
#define ID_TEXT_NEXT_BOOKMARK   33908   /* next bookmark (F2) */
#define ID_TEXT_PREV_BOOKMARK   33909   /* previous bookmark (Shift+F2) */
#define ID_TEXT_TOGGLE_BOOKMARK 33910   /* set or clear the caret line's bookmark (Ctrl+F2) */
#define ID_TEXT_FIND_DIALOG     33296   /* the Find dialog (Ctrl+F) */
#define ID_TEXT_REPLACE_DIALOG  33297   /* the Replace dialog (Ctrl+H) */
#define ID_TEXT_GOTO_LINE       33298   /* the Go to line dialog (Ctrl+L) */

/* Controls of the Find, Replace and Go to line dialogs. Find next is IDOK,
 * Cancel / Close is IDCANCEL. */
#define IDC_FIND_WHAT           1001    /* edit: the text to find */
#define IDC_FIND_MATCH_CASE     1002    /* check box: match case */
#define IDC_FIND_WHOLE_WORD     1003    /* check box: whole word */
#define IDC_FIND_UP             1004    /* radio button: search up */
#define IDC_FIND_DOWN           1005    /* radio button: search down */
#define IDC_FIND_WRAP           1006    /* check box: go on from the other end */
#define IDC_REPLACE_WITH        1007    /* edit: the replacement */
#define IDC_REPLACE_ONE         1008    /* button: replace the match, find the next */
#define IDC_REPLACE_ALL         1009    /* button: replace every match (one undo step) */
#define IDC_REPLACE_COUNT       1010    /* static: how many replace all replaced */
#define IDC_GOTO_LINE           1011    /* edit: the line number (from 1) */

namespace tp { class TextStore; struct EditorState; }

class CTextDocument : public CDocument
{
    DECLARE_DYNCREATE(CTextDocument)
public:
    CTextDocument();
    virtual ~CTextDocument();

    /* CDocument: load and save the file byte for byte, empty text for a
     * new document, the modified flag of the text's history. */
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void DeleteContents();
    virtual BOOL IsModified();
    /* A modified text asks whether to save it: Yes saves (FALSE when that
     * fails), No discards, Cancel keeps the window open (FALSE). */
    virtual BOOL SaveModified();

    /* The whole text, lines joined by CR LF. */
    void GetText(CString& strText);
    /* The document's selection: the range the next Replace covers. */
    void GetSel(CPoint& ptFirst, CPoint& ptSecond);
    void SetSel(CPoint ptFirst, CPoint ptSecond);
    /* Replaces the selection by the text (goes through _Replace); the
     * selection becomes the empty range after the new text. */
    void Replace(LPCSTR lpszText);
    /* Replaces the whole text (one undo step); returns TRUE. */
    int SetText(LPCSTR lpszText);
    void SetBookMark(int nLine, int bOn);
    int IsSetBookMark(int nLine);
    /* The next marked line after nLine, wrapping to the first marked line
     * of the text; -1 when no line is marked. */
    int GetNextBookMark(int nLine);
    /* The replacements between BeginUndoGroup and EndUndoGroup are undone
     * and redone as one step (an edit of several places made at once). */
    void BeginUndoGroup();
    void EndUndoGroup();

    /* Host-side services (not used by plug-ins). */
    /* Replace with a text of nLength bytes, NUL bytes included (goes
     * through _Replace, which sees the text up to its first NUL). */
    void ReplaceBytes(LPCSTR pText, int nLength);
    int GetPrevBookMark(int nLine);
    int GetLineCount();
    void GetLine(int nLine, CString& strLine);
    int GetLineLength(int nLine);
    BOOL CanUndo();
    BOOL CanRedo();
    void Undo();
    void Redo();
    /* The module a configuration document stands for (0: none) and its
     * metadata path; set by the configuration when it opens the module. */
    void SetModuleInfo(int nID, LPCSTR lpszPath);
    int GetModuleID();
    CString GetModulePath();
    tp::TextStore& Store();

protected:
    /* The one place where the text changes: replaces the document's
     * selection by the text. Every edit, undo and redo comes here. */
    void _Replace(LPCSTR lpszText);

private:
    // One undo (bUndo) or redo, with the steps joined to it (a replace-all).
    void StepHistory(bool bUndo);

    struct Impl;
    Impl* m_pStore;
};

class CTextEditor : public CView
{
    DECLARE_DYNCREATE(CTextEditor)
public:
    CTextEditor();
    virtual ~CTextEditor();

    CTextDocument* GetDocument();

    virtual void OnDraw(CDC* pDC);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    /* The editor has both scroll bars. */
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    /* Scrolls so that pt (x = column, y = line) is the top-left of the view. */
    virtual void ScrollToPosition(CPoint pt);
    /* Shows or hides the editor's caret; called after every caret move. */
    virtual void SetShowCaret(int bShow);

    /* Sets the selection from two points (the caret goes to the second),
     * copies it into the document's selection and, when bScroll, scrolls
     * the caret into view. */
    void MoveCaret(CPoint ptFirst, CPoint ptSecond, int bScroll);

    afx_msg void OnSize(UINT nType, int cx, int cy);

    /* Host-side services (not used by plug-ins): the client point of a text
     * position's top-left corner, and the height of a line in pixels. */
    CPoint GetPointFromTextPos(CPoint pt);
    int GetLineHeight();
    CPoint GetScrollPosition();

protected:
    /* Brings the scroll bars in line with the text and the view. */
    void UpdateBars(int bRedraw);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnEditUndo();
    afx_msg void OnEditRedo();
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnEditPaste();
    afx_msg void OnEditSelectAll();
    afx_msg void OnFindSelection();
    afx_msg void OnFindNext();
    afx_msg void OnFindPrev();
    afx_msg void OnGotoProcedure();
    afx_msg void OnNextBookmark();
    afx_msg void OnPrevBookmark();
    afx_msg void OnToggleBookmark();
    afx_msg void OnFindDialog();
    afx_msg void OnReplaceDialog();
    afx_msg void OnGotoLine();
    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_abBase[196 - sizeof(CView)];
public:
    CPoint m_ptFirst;   /* offset 196 */
    CPoint m_ptSecond;  /* offset 204 */
private:
    unsigned char m_abGap[4];
    tp::EditorState* m_pState;   /* offset 216 */
    unsigned char m_abReserved[32];
};

class CBodyTextView : public CTextEditor
{
    DECLARE_DYNCREATE(CBodyTextView)
public:
    CBodyTextView();
    virtual ~CBodyTextView();

    CTextDocument* GetDocument();
    virtual void OnInitialUpdate();

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

/* Decorated export names of TxtEdt.dll (GetProcAddress):
 *   ?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z     CTextEditor::MoveCaret
 *   ?UpdateBars@CTextEditor@@IAEXH@Z              CTextEditor::UpdateBars
 *   ?_Replace@CTextDocument@@IAEXPBD@Z            CTextDocument::_Replace
 *   ?SetText@CTextDocument@@QAEHPBD@Z             CTextDocument::SetText
 *   ?SetBookMark@CTextDocument@@QAEXHH@Z          CTextDocument::SetBookMark
 * and the other public members under their usual decorations. */

TP_END_EXPORTS

#endif
