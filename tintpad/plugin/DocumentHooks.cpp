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

}  // namespace

bool IsHostTextDocument(const CDocument* pDoc)
{
    return IsClassNamed(pDoc, "CBodyTextDoc") || IsClassNamed(pDoc, "CMDDescriptionDoc") ||
           IsClassNamed(pDoc, "CWBModuleDoc");
}

// The host is about to replace the document's selection by lpszText: the
// control takes the same replacement first, while the document still holds
// the selection it covers (CTintpadView::MirrorHostReplace).
void CTextDocumentHooks::OnHostReplace(LPCSTR lpszText)
{
    CTintpadView* pView = IsHostTextDocument(this) ? FirstTintpadView(this) : NULL;
    if (pView != NULL)
        pView->MirrorHostReplace(this, lpszText);
    g_patchReplace.CallThrough<void (CTextDocument::*)(LPCSTR)>((CTextDocument*)this, lpszText);
    if (pView != NULL)
        pView->FinishHostReplace(this);
}

int CTextDocumentHooks::OnHostSetText(LPCSTR lpszText)
{
    int nResult = g_patchSetText.CallThrough<int (CTextDocument::*)(LPCSTR)>((CTextDocument*)this, lpszText);
    CTintpadView* pView = IsHostTextDocument(this) ? FirstTintpadView(this) : NULL;
    if (pView != NULL)
        pView->MirrorHostSetText(lpszText);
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
    if (pView->FollowsHostCaret() && pView->GetScintillaWnd() != NULL)
        pView->CopyHostSelectionIn(true);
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
