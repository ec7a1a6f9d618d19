// The handlers of the Configurator's document and editor functions that the
// startup diverts with code patches. Each mirrors the host's change into the
// plug-in's editor view and reaches the host's function through its own
// record's call-through (PatchRecord.h). Besides them, the handler that
// takes OnCloseDocument's entry in the table of the module document's class.
//
// A handler has the shape of the function it replaces: a non-virtual member
// of a class derived singly from the host's class, so the patched function's
// jump lands in it with the same object and arguments. No object of these
// classes is ever constructed.
#ifndef TINTPAD_DOCUMENTHOOKS_H
#define TINTPAD_DOCUMENTHOOKS_H

#include "HostInterface.h"
#include "PatchRecord.h"

// CTextDocument::_Replace, SetText, SetBookMark.
class CTextDocumentHooks : public CTextDocument
{
public:
    void OnHostReplace(LPCSTR lpszText);
    int OnHostSetText(LPCSTR lpszText);
    void OnHostSetBookMark(int nLine, int bOn);
};

// CTextEditor::MoveCaret, UpdateBars.
class CTextEditorHooks : public CTextEditor
{
public:
    void OnHostMoveCaret(CPoint ptFirst, CPoint ptSecond, int bScroll);
    void OnHostUpdateBars(int bRedraw);
};

// CDocument::OnCloseDocument of the module document's class ("CWBModuleDoc"):
// closing a module document forgets the view state its views left.
class CModuleDocHooks : public CDocument
{
public:
    void OnHostCloseDocument();
};

// Diverts OnCloseDocument in the table of pDoc's class into
// OnHostCloseDocument, the first time a module document gets a CTintpadView.
void WatchModuleDocument(CDocument* pDoc);
extern bool g_bCloseDocPatched;
extern void* g_pfnOnCloseDocument;     // the entry it replaced

// The handlers' addresses, for InstallPatch.
void* OnHostReplaceAddress();
void* OnHostSetTextAddress();
void* OnHostSetBookMarkAddress();
void* OnHostMoveCaretAddress();
void* OnHostUpdateBarsAddress();

// True for the documents whose changes are mirrored: run-time class name
// exactly "CBodyTextDoc", "CMDDescriptionDoc" or "CWBModuleDoc".
bool IsHostTextDocument(const CDocument* pDoc);

#endif
