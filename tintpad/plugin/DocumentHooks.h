// The handlers of the Configurator's document and editor functions that the
// startup diverts with code patches. Each mirrors the host's change into the
// plug-in's editor view and reaches the host's function through its own
// record's call-through (PatchRecord.h).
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
