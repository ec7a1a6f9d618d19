// The handlers of the Configurator's _Replace, SetText, SetBookMark,
// MoveCaret and UpdateBars: each lets the host's function run and mirrors
// the change into the plug-in's editor view of the document.
#include "DocumentHooks.h"

#include <string.h>

#include "../view/TintpadView.h"

namespace {

// The document's first view when it is the plug-in's view.
CTintpadView* FirstTintpadView(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos != NULL ? pDoc->GetNextView(pos) : NULL;
    return IsTintpadView(pView) ? (CTintpadView*)pView : NULL;
}

}  // namespace

bool IsHostTextDocument(const CDocument* pDoc)
{
    if (pDoc == NULL)
        return false;
    const char* pszName = pDoc->GetRuntimeClass()->m_lpszClassName;
    return strcmp(pszName, "CBodyTextDoc") == 0 || strcmp(pszName, "CMDDescriptionDoc") == 0 ||
           strcmp(pszName, "CWBModuleDoc") == 0;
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

void* OnHostReplaceAddress() { return MemberAddress(&CTextDocumentHooks::OnHostReplace); }
void* OnHostSetTextAddress() { return MemberAddress(&CTextDocumentHooks::OnHostSetText); }
void* OnHostSetBookMarkAddress() { return MemberAddress(&CTextDocumentHooks::OnHostSetBookMark); }
void* OnHostMoveCaretAddress() { return MemberAddress(&CTextEditorHooks::OnHostMoveCaret); }
void* OnHostUpdateBarsAddress() { return MemberAddress(&CTextEditorHooks::OnHostUpdateBars); }
