// CTintpadView: the class record, creation and first load, layout, focus,
// drawing, scrolling and the fold commands.
#include "TintpadView.h"

#include <string.h>

#include "EditingHelp.h"
#include "HostObjects.h"
#include "ModuleName.h"
#include "../res/resource.h"
#include "../settings/SettingsDlg.h"

namespace {

// The control's child id in the view.
const UINT kScintillaID = 10017;

// The host's text menu: submenu 1 of the document's menu.
const int kTextMenuPos = 1;

// The plug-in's commands in the host's text menu, after a separator.
const struct { UINT nID; const char* pszText; } kEmbeddedItems[] = {
    {ID_TINTER_COLLAPSE_ALL, "\xD1\xE2\xE5\xF0\xED\xF3\xF2\xFC \xE2\xF1\xB8"},
    {ID_TINTER_EXPAND_ALL, "\xD0\xE0\xE7\xE2\xE5\xF0\xED\xF3\xF2\xFC \xE2\xF1\xB8"},
    {ID_TINTER_TOGGLE_BLOCK,
     "\xD1\xE2\xE5\xF0\xED\xF3\xF2\xFC/\xF0\xE0\xE7\xE2\xE5\xF0\xED\xF3\xF2\xFC \xF2\xE5\xEA\xF3\xF9\xE8\xE9 "
     "\xE1\xEB\xEE\xEA (Click)"},
    // The first letter is the Latin C, as in the plug-in's own menu.
    {ID_TINTER_TOGGLE_NESTED,
     "C\xE2\xE5\xF0\xED\xF3\xF2\xFC/\xF0\xE0\xE7\xE2\xE5\xF0\xED\xF3\xF2\xFC \xF2\xE5\xEA\xF3\xF9\xE8\xE9 "
     "\xE2\xEC\xE5\xF1\xF2\xE5 \xF1 \xE2\xED\xF3\xF2\xF0\xE5\xED\xED\xE8\xEC\xE8 (Ctrl+Click)"},
    {ID_TINTER_NEXT_BLOCK_WORD, "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE5\xE5 \xF1\xEB\xEE\xE2\xEE \xE1\xEB\xEE\xEA\xE0 (F11)"},
    {ID_TINTER_NEXT_BLOCK_MARK, "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9 \xED\xE5\xEF\xE0\xF0\xED\xFB\xE9 \xE1\xEB\xEE\xEA (F8)"},
    {ID_TINTER_SETTINGS, "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8..."},
    // "Параметры редактора...", "Закомментировать/раскомментировать строки (Ctrl+K)"
    {ID_TINTER_EDITOR_OPTIONS, "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xF0\xE5\xE4\xE0\xEA\xF2\xEE\xF0\xE0..."},
    {ID_TINTER_TOGGLE_COMMENT, "\xC7\xE0\xEA\xEE\xEC\xEC\xE5\xED\xF2\xE8\xF0\xEE\xE2\xE0\xF2\xFC/"
                               "\xF0\xE0\xF1\xEA\xEE\xEC\xEC\xE5\xED\xF2\xE8\xF0\xEE\xE2\xE0\xF2\xFC "
                               "\xF1\xF2\xF0\xEE\xEA\xE8 (Ctrl+K)"},
};

}  // namespace

// ---- Class record ------------------------------------------------------------------

CObject* PASCAL CTintpadView::CreateObject()
{
    return new CTintpadView;
}

// Not entered in the chain of registered classes: a lookup of
// "CBodyTextView" by name finds the host's record.
CRuntimeClass CTintpadView::classCTintpadView = {
    "CBodyTextView", (int)sizeof(CTintpadView), 0xFFFF, &CTintpadView::CreateObject,
    RUNTIME_CLASS(CBodyTextView), NULL};

CRuntimeClass* CTintpadView::GetRuntimeClass() const
{
    return &CTintpadView::classCTintpadView;
}

bool IsTintpadView(const CObject* pObject)
{
    return pObject != NULL && pObject->GetRuntimeClass() == &CTintpadView::classCTintpadView;
}

BEGIN_MESSAGE_MAP(CTintpadView, CBodyTextView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_COMMAND_RANGE(ID_TINTER_EXPAND_ALL, ID_TINTER_TOGGLE_NESTED, OnFoldCommand)
    ON_MESSAGE(WM_TINTPAD_NUL_REFUSED, OnNulRefused)
    ON_MESSAGE(WM_TINTPAD_REPAIR_FOLDS, OnRepairFolds)
    ON_COMMAND_RANGE(ID_TINTER_NEXT_BLOCK_WORD, ID_TINTER_NEXT_BLOCK_MARK, OnBlockCommand)
    ON_COMMAND(ID_TINTER_TOGGLE_COMMENT, OnToggleComment)
    ON_MESSAGE(WM_TP_WORD_HIGHLIGHT, OnWordHighlightMessage)
    ON_COMMAND_RANGE(ID_TINTER_ASSIST_FIRST, ID_TINTER_ASSIST_LAST, OnAssistCommand)
END_MESSAGE_MAP()

CTintpadView::CTintpadView()
    : m_nDelPos(0), m_nDelEnd(0), m_nDelLen(0), m_bModuleDoc(false), m_bLexed(false),
      m_bAllowHostScroll(false), pDirectFunction(NULL), pDirectPointer(0), m_bSyncSelToHost(true),
      m_bFollowHostCaret(true), m_bSendEditsToHost(true), m_bMirrorHostEdits(true), m_bTextLoaded(false),
      m_bCaretScrollPending(false),
      m_bInHostCommand(false), m_bHoldCaret(false), m_bReplacePending(false), m_nReplacePos(0), m_nReplaceLen(0), m_nLineEndFirst(-1), m_nLineEndLast(-1),
      m_bRefusePending(false), m_bEditedWhileRefused(false), m_nRefusedPos(0), m_nRefusedLen(0),
      m_nFoldRepairFrom(-1), m_nFoldRepairTo(-1), m_bFoldRepairPosted(false),
      m_bSkipNextSelSync(false),
      m_bWordHighlightPending(false), m_lastHighlight{-1, -1, -1, -1, -1}, m_nTextChanges(0)
{
}

CTintpadView::~CTintpadView()
{
    UnregisterOpenView(this);
}

// ---- Messages to the control ----------------------------------------------------------

LRESULT CTintpadView::SendSciMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return SendSciDirect(pDirectFunction, pDirectPointer, nMsg, wParam, lParam);
}

CScintillaWnd* CTintpadView::GetScintillaWnd()
{
    if (m_wndScintilla.m_hWnd == NULL || pDirectFunction == NULL || pDirectPointer == 0)
        return NULL;
    return &m_wndScintilla;
}

CPoint CTintpadView::HostPointFromPosition(int nPos)
{
    return ::HostPointFromPosition(pDirectFunction, pDirectPointer, nPos);
}

int CTintpadView::PositionFromHostPoint(CPoint pt)
{
    return ::PositionFromHostPoint(pDirectFunction, pDirectPointer, pt);
}

// ---- Creation and first load -------------------------------------------------------------

void CTintpadView::OnInitialUpdate()
{
    // 1. The control.
    CRect rcEmpty(0, 0, 0, 0);
    if (!m_wndScintilla.Create("Scintilla", WS_CHILD | WS_VISIBLE, rcEmpty, this, kScintillaID))
        AfxMessageBox("CTintpadView_OnInitialUpdate: Fail to create CScintillaWnd", MB_ICONEXCLAMATION);

    // 2. The view's own copies of the direct access.
    if (m_wndScintilla.m_hWnd != NULL) {
        pDirectFunction = (SciFnDirect)::SendMessage(m_wndScintilla.m_hWnd, SCI_GETDIRECTFUNCTION, 0, 0);
        pDirectPointer = (sptr_t)::SendMessage(m_wndScintilla.m_hWnd, SCI_GETDIRECTPOINTER, 0, 0);
    }

    // 3. First layout.
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CTextEditor::OnSize(0, rcWindow.Width(), rcWindow.Height());
    if (m_wndScintilla.m_hWnd != NULL)
        m_wndScintilla.MoveWindow(-2, -2, rcWindow.Width() + 4, rcWindow.Height() + 4, TRUE);

    // 4.
    CBodyTextView::OnInitialUpdate();

    // 5.
    CTextDocument* pDoc = (CTextDocument*)CView::GetDocument();
    m_bModuleDoc = IsClassNamed(pDoc, "CWBModuleDoc");

    // 6.
    if (g_pSettings != NULL && g_pSettings->EmbedMenu != 0)
        EmbedMenuItems(pDoc);

    // 7. The text, with the settings applied to the loaded control.
    LoadHostText(pDoc);

    // 8.
    m_strModuleName = GetDocumentModuleName(pDoc);

    // 9. The language profile, lexing the whole text (and checking its blocks).
    SetUpBlockMarks();
    m_wndScintilla.ApplyLanguageProfile(m_strModuleName, *g_pSettings);

    // 10.
    m_bLexed = true;
    // From here on the lexer's changes of fold levels come as notifications
    // (the first lex, just done, needs none).
    if (GetScintillaWnd() != NULL)
        SendSciMessage(SCI_SETMODEVENTMASK, SendSciMessage(SCI_GETMODEVENTMASK) | SC_MOD_CHANGEFOLD);

    // 11. Folds: a module comes back as its last view left it.
    if (m_bModuleDoc)
        RestoreModuleState(this, pDoc);
    else
        m_wndScintilla.FoldOnOpen(*g_pSettings);

    // 12. Settings changed later reach this view too.
    RegisterOpenView(this);
    if (GetScintillaWnd() != NULL)
        SetUpWordIndicator();
}

// The host document's text into the control, with the settings applied to
// it. The settings convert the line ends to CR LF; the host gets that change
// afterwards as one edit of its own (one undo step), not one per line.
void CTintpadView::LoadHostText(CTextDocument* pDoc)
{
    const bool bHostText = pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CTextDocument));
    CString strText;
    {
        CEchoGuard guard(m_bSendEditsToHost);
        if (bHostText) {
            pDoc->GetText(strText);
            LoadControlText(strText);
        }
        m_wndScintilla.ApplySettings(*g_pSettings);
    }
    if (bHostText && GetScintillaWnd() != NULL)
        WriteConvertedLineEnds(pDoc, strText);

    // Scintilla keeps the lines of a fold whose header or end changes
    // visible as the new levels say (without it, lines that leave a
    // collapsed fold stay hidden with no header to show them again).
    if (GetScintillaWnd() != NULL) {
        SendSciMessage(SCI_SETAUTOMATICFOLD, SC_AUTOMATICFOLD_CHANGE);
        // Scintilla keeps by default one line layout for every line, so
        // each paint measures the caret's line again however long it is;
        // a page of layouts keeps the caret's line apart from the others.
        SendSciMessage(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    }
    m_bTextLoaded = true;
    m_assist.OnTextLoaded(this);
}

void CTintpadView::EmbedMenuItems(CDocument* pDoc)
{
    HMENU hMenu = pDoc != NULL ? pDoc->GetDefaultMenu() : NULL;
    if (hMenu == NULL) {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            hMenu = ((CMDIChildWnd*)pFrame)->m_hMenuShared;
    }
    if (hMenu == NULL)
        return;
    HMENU hTextMenu = ::GetSubMenu(hMenu, kTextMenuPos);
    if (hTextMenu == NULL)
        return;
    // A menu shared by several windows gets the items once.
    int nCount = ::GetMenuItemCount(hTextMenu);
    for (int i = 0; i < nCount; ++i) {
        if (::GetMenuItemID(hTextMenu, i) == ID_TINTER_COLLAPSE_ALL)
            return;
    }
    ::AppendMenuA(hTextMenu, MF_SEPARATOR, 0, NULL);
    for (const auto& item : kEmbeddedItems)
        ::AppendMenuA(hTextMenu, MF_STRING, item.nID, item.pszText);
    CEditAssist::AppendMenuItems(hTextMenu);
}

BOOL CTintpadView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode != CN_COMMAND || pHandlerInfo != NULL || !m_bTextLoaded)
        return CBodyTextView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    DropRefusedText();
    SyncSelectionToHostIfMoved();
    const bool bOuter = !m_bInHostCommand;
    m_bInHostCommand = true;
    BOOL bResult = CBodyTextView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (bOuter) {
        m_bInHostCommand = false;
        if (m_bHoldCaret) {
            // An undo or redo of line ends only: the host put its caret at
            // the end of the step; the user's caret is where it was.
            m_bHoldCaret = false;
            SyncSelectionToHost();
        }
    }
    return bResult;
}

// ---- Layout, focus, drawing, scrolling ---------------------------------------------------

void CTintpadView::OnSize(UINT nType, int cx, int cy)
{
    CTextEditor::OnSize(nType, cx, cy);
    if (m_wndScintilla.m_hWnd != NULL)
        m_wndScintilla.MoveWindow(-2, -2, cx + 4, cy + 4, TRUE);
}

void CTintpadView::OnSetFocus(CWnd* pOldWnd)
{
    (void)pOldWnd;
    if (m_wndScintilla.m_hWnd != NULL)
        m_wndScintilla.SetFocus();
}

void CTintpadView::OnDraw(CDC* pDC)
{
    (void)pDC;
}

void CTintpadView::OnDestroy()
{
    UnregisterOpenView(this);
    if (m_bModuleDoc)
        SaveModuleState(this);
    CBodyTextView::OnDestroy();
}

void CTintpadView::ScrollToPosition(CPoint pt)
{
    if (m_bAllowHostScroll)
        CTextEditor::ScrollToPosition(pt);
}

void CTintpadView::ScrollHostToCaret()
{
    m_bAllowHostScroll = true;
    ScrollToPosition(CPoint(0, m_ptFirst.y - 10));
    m_bAllowHostScroll = false;
}

// ---- Selection -----------------------------------------------------------------------------

BOOL CTintpadView::HostHasSelection() const
{
    return m_ptFirst.x != m_ptSecond.x || m_ptFirst.y != m_ptSecond.y;
}

void CTintpadView::SyncSelectionFromHost(bool bScrollCaret)
{
    CPoint ptLower = m_ptFirst, ptHigher = m_ptSecond;
    OrderHostPoints(ptLower, ptHigher);
    m_wndScintilla.SelectRange(ptLower.x, ptLower.y, ptHigher.x, ptHigher.y, false);
    if (bScrollCaret)
        ScrollCaretIntoView();
}

void CTintpadView::CopyHostSelectionIn(bool bScrollCaret)
{
    {
        CEchoGuard guard(m_bSyncSelToHost);
        SyncSelectionFromHost(bScrollCaret);
    }
    m_bSkipNextSelSync = false;
}

// ---- Fold commands -------------------------------------------------------------------------

void CTintpadView::EnsureLexed()
{
    if (!m_bLexed) {
        m_wndScintilla.Colourise(-1);
        m_bLexed = true;
    }
}

void CTintpadView::OnFoldCommand(UINT nID)
{
    switch (nID) {
    case ID_TINTER_EXPAND_ALL:
        EnsureLexed();
        m_wndScintilla.ExpandAll();
        break;
    case ID_TINTER_COLLAPSE_ALL:
        EnsureLexed();
        m_wndScintilla.CollapseAll();
        break;
    case ID_TINTER_TOGGLE_BLOCK:
        m_wndScintilla.ToggleFoldAt(m_wndScintilla.GetCurrentPosition(), false);
        break;
    case ID_TINTER_TOGGLE_NESTED: {
        // With the caret on a hidden line the block opened may lie inside a
        // collapsed one: its header is shown as the single toggle shows it,
        // so that no line stands visible inside a collapsed block.
        int nHeader = m_wndScintilla.ToggleFoldAt(m_wndScintilla.GetCurrentPosition(), true);
        if (nHeader >= 0 && SendSciMessage(SCI_GETFOLDEXPANDED, (WPARAM)nHeader) &&
            !SendSciMessage(SCI_GETLINEVISIBLE, (WPARAM)nHeader))
            SendSciMessage(SCI_ENSUREVISIBLE, (WPARAM)nHeader);
        break;
    }
    default:
        break;
    }
}

void CTintpadView::OnAssistCommand(UINT nID)
{
    m_assist.OnCommand(this, nID);
}
