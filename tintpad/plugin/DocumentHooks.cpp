// The handlers of the Configurator's _Replace, SetText, SetBookMark,
// MoveCaret and UpdateBars: each lets the host's function run and mirrors
// the change into the plug-in's editor view of the document. And the
// handler of a module document's OnCloseDocument.
#include "DocumentHooks.h"

#include "HostHooks.h"
#include "HostObjects.h"
#include "ModuleName.h"
#include "TintpadView.h"

bool g_bCloseDocPatched = false;
void* g_pfnOnCloseDocument = NULL;

namespace {

// A host point pair in document order.
void Order(CPoint& ptFirst, CPoint& ptSecond)
{
    if (ptFirst.y > ptSecond.y || (ptFirst.y == ptSecond.y && ptFirst.x > ptSecond.x)) {
        CPoint pt = ptFirst;
        ptFirst = ptSecond;
        ptSecond = pt;
    }
}

// A window handle that stands for no window.
const HWND kNoWindow = (HWND)(UINT_PTR)0xFFFF;

}  // namespace

bool IsHostTextDocument(const CDocument* pDoc)
{
    return IsClassNamed(pDoc, "CBodyTextDoc") || IsClassNamed(pDoc, "CMDDescriptionDoc") ||
           IsClassNamed(pDoc, "CWBModuleDoc");
}

// The host is about to replace the document's selection by lpszText: the
// control takes the same replacement first, while the document still holds
// the selection it covers.
void CTextDocumentHooks::OnHostReplace(LPCSTR lpszText)
{
    CTintpadView* pView = IsHostTextDocument(this) ? FirstTintpadView(this) : NULL;
    if (pView != NULL && pView->m_bMirrorHostEdits) {
        CPoint ptFirst, ptSecond;
        GetSel(ptFirst, ptSecond);
        // A selection made backwards covers the same range.
        Order(ptFirst, ptSecond);
        pView->m_bSendEditsToHost = false;
        CScintillaWnd* pWnd = pView->GetScintillaWnd();
        if (pWnd != NULL) {
            pWnd->ExpandFoldAt(pWnd->GetCurrentPosition(), false);
            pView->OpenFoldsOver(pView->PositionFromHostPoint(ptFirst), pView->PositionFromHostPoint(ptSecond));
            pWnd->ReplaceRange(ptFirst.x, ptFirst.y, ptSecond.x, ptSecond.y, lpszText);
        }
        pView->m_bSendEditsToHost = true;
    }
    g_patchReplace.CallThrough<void (CTextDocument::*)(LPCSTR)>((CTextDocument*)this, lpszText);
}

int CTextDocumentHooks::OnHostSetText(LPCSTR lpszText)
{
    int nResult = g_patchSetText.CallThrough<int (CTextDocument::*)(LPCSTR)>((CTextDocument*)this, lpszText);
    CTintpadView* pView = IsHostTextDocument(this) ? FirstTintpadView(this) : NULL;
    if (pView != NULL && pView->m_bMirrorHostEdits) {
        pView->m_bSendEditsToHost = false;
        HWND hWnd = pView->m_wndScintilla.m_hWnd;
        if (pView->m_bTextLoaded && lpszText != NULL && hWnd != NULL && hWnd != kNoWindow) {
            // A new text has none of the old folds; lines hidden in them
            // would stay hidden under headers that no longer exist.
            ::SendMessage(hWnd, SCI_FOLDALL, SC_FOLDACTION_EXPAND, 0);
            ::SendMessage(hWnd, SCI_SETTEXT, 0, (LPARAM)lpszText);
        }
        pView->m_bSendEditsToHost = true;
    }
    return nResult;
}

void CTextDocumentHooks::OnHostSetBookMark(int nLine, int bOn)
{
    bool bTextDoc = IsHostTextDocument(this);
    g_patchSetBookMark.CallThrough<void (CTextDocument::*)(int, int)>((CTextDocument*)this, nLine, bOn);
    if (!bTextDoc)
        return;
    CTintpadView* pView = FirstTintpadView(this);
    if (pView == NULL)
        return;
    CScintillaWnd* pWnd = pView->GetScintillaWnd();
    if (pWnd != NULL)
        pWnd->SetBookmarkMarker(nLine, bOn != 0);
}

void CTextEditorHooks::OnHostMoveCaret(CPoint ptFirst, CPoint ptSecond, int bScroll)
{
    g_patchMoveCaret.CallThrough<void (CTextEditor::*)(CPoint, CPoint, int)>((CTextEditor*)this, ptFirst, ptSecond,
                                                                          bScroll);
    if (!IsTintpadView(this))
        return;
    CTintpadView* pView = (CTintpadView*)(CTextEditor*)this;
    if (pView->m_bFollowHostCaret && pView->GetScintillaWnd() != NULL) {
        pView->m_bSyncSelToHost = false;
        pView->SyncSelectionFromHost(true);
        pView->m_bSyncSelToHost = true;
    }
}

// The host editor beneath the control never shows scroll bars; the control
// has its own.
void CTextEditorHooks::OnHostUpdateBars(int bRedraw)
{
    if (IsTintpadView(this)) {
        ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0, 0);
        return;
    }
    g_patchUpdateBars.CallThrough<void (CTextEditor::*)(int)>((CTextEditor*)this, bRedraw);
}

void CModuleDocHooks::OnHostCloseDocument()
{
    if (IsClassNamed(this, "CWBModuleDoc"))
        ForgetModuleState(GetDocumentModuleName(this));
    typedef void (CDocument::*PFNCLOSE)();
    if (g_pfnOnCloseDocument != NULL)
        (this->*MemberFromAddress<PFNCLOSE>(g_pfnOnCloseDocument))();
}

void WatchModuleDocument(CDocument* pDoc)
{
    if (g_bCloseDocPatched || !IsClassNamed(pDoc, "CWBModuleDoc"))
        return;
    g_bCloseDocPatched = true;
    int nSlot = VirtualSlot(&CDocument::OnCloseDocument);
    if (nSlot < 0)
        return;
    void* pOld = NULL;
    if (ReplaceTableEntry(TableEntry(pDoc, nSlot), MemberAddress(&CModuleDocHooks::OnHostCloseDocument), &pOld))
        g_pfnOnCloseDocument = pOld;
}

void* OnHostReplaceAddress() { return MemberAddress(&CTextDocumentHooks::OnHostReplace); }
void* OnHostSetTextAddress() { return MemberAddress(&CTextDocumentHooks::OnHostSetText); }
void* OnHostSetBookMarkAddress() { return MemberAddress(&CTextDocumentHooks::OnHostSetBookMark); }
void* OnHostMoveCaretAddress() { return MemberAddress(&CTextEditorHooks::OnHostMoveCaret); }
void* OnHostUpdateBarsAddress() { return MemberAddress(&CTextEditorHooks::OnHostUpdateBars); }
