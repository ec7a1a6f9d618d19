// TxtEdt.dll's module name and export table: the decorated names under
// which GetProcAddress finds the editor's and the document's functions.
#include "pmf.h"
#include "txtedt_internal.h"

#include <tp/modules.h>

#include <cstring>

namespace {

// Protected members are named through derived classes.
struct DocAccess : CTextDocument {
    static void* ReplaceAddress() { return PmfAddress(&DocAccess::_Replace); }
};
struct EditorAccess : CTextEditor {
    static void* UpdateBarsAddress() { return PmfAddress(&EditorAccess::UpdateBars); }
};

struct TxtEdtModule {
    TxtEdtModule()
    {
        HMODULE h = tp::RegisterModule("TxtEdt.dll", this);
        tp::AddExport(h, "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z", PmfAddress(&CTextEditor::MoveCaret));
        tp::AddExport(h, "?UpdateBars@CTextEditor@@IAEXH@Z", EditorAccess::UpdateBarsAddress());
        tp::AddExport(h, "?_Replace@CTextDocument@@IAEXPBD@Z", DocAccess::ReplaceAddress());
        tp::AddExport(h, "?SetText@CTextDocument@@QAEHPBD@Z", PmfAddress(&CTextDocument::SetText));
        tp::AddExport(h, "?SetBookMark@CTextDocument@@QAEXHH@Z", PmfAddress(&CTextDocument::SetBookMark));
        tp::AddExport(h, "?Replace@CTextDocument@@QAEXPBD@Z", PmfAddress(&CTextDocument::Replace));
        tp::AddExport(h, "?GetSel@CTextDocument@@QAEXAAVCPoint@@0@Z", PmfAddress(&CTextDocument::GetSel));
        tp::AddExport(h, "?SetSel@CTextDocument@@QAEXVCPoint@@0@Z", PmfAddress(&CTextDocument::SetSel));
        tp::AddExport(h, "?BeginUndoGroup@CTextDocument@@QAEXXZ", PmfAddress(&CTextDocument::BeginUndoGroup));
        tp::AddExport(h, "?EndUndoGroup@CTextDocument@@QAEXXZ", PmfAddress(&CTextDocument::EndUndoGroup));
    }
} g_txtEdtModule;

}  // namespace
