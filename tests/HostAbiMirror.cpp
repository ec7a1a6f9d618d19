// The binary facts of the plug-in's declarations of its hosts.
#include "HostAbi.h"

#include "../plugin/HostInterface.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// Collects sizes, member offsets, virtual table slots and run-time class record sizes as the
// plug-in's HostInterface.h gives them, keyed by class name or "Class::member". The test calls
// this function and compares the result with the same facts taken from the host's own headers. The
// two sides are compiled in separate source files because both sets of headers define classes of
// the same names. The keys must be spelled as in HostFacts(), since the maps are compared whole
// and an entry found on one side alone fails the test.
AbiFacts MirrorFacts()
{
    AbiFacts f;
    f.sizes["CConvigService"] = sizeof(CConvigService);
    f.sizes["CTextDocument"] = sizeof(CTextDocument);
    f.sizes["CTextEditor"] = sizeof(CTextEditor);
    f.sizes["CBodyTextView"] = sizeof(CBodyTextView);
    f.sizes["CMetaDataCont"] = sizeof(CMetaDataCont);
    f.sizes["CWorkBookDoc"] = sizeof(CWorkBookDoc);
    f.sizes["SECMDIFrameWnd"] = sizeof(SECMDIFrameWnd);
    f.sizes["CChildFrame7"] = sizeof(CChildFrame7);
    f.sizes["CModule7"] = sizeof(CModule7);
    f.sizes["CAppFrame"] = sizeof(CAppFrame);
    f.sizes["CDate"] = sizeof(CDate);

    // The offset counts the base class parts as well, so a wrong size in a base declaration shows
    // here even when the members of CTextEditor itself are right.
    f.offsets["CTextEditor::m_ptFirst"] = offsetof(CTextEditor, m_ptFirst);
    f.offsets["CTextEditor::m_ptSecond"] = offsetof(CTextEditor, m_ptSecond);

    // A slot follows from the order in which virtual functions are declared, bases included. A
    // virtual function added, dropped or moved in the declarations shifts those after it, and a
    // call through them would then reach another host function.
    f.slots["CConvigService::GetVersion"] = VirtualSlot(&CConvigService::GetVersion);
    f.slots["CConvigService::GetBaseDirectory"] = VirtualSlot(&CConvigService::GetBaseDirectory);
    f.slots["CConvigService::GetMainFrame"] = VirtualSlot(&CConvigService::GetMainFrame);
    f.slots["CConvigService::GetConfigDirectory"] = VirtualSlot(&CConvigService::GetConfigDirectory);
    f.slots["CConvigService::RegisterCallback"] = VirtualSlot(&CConvigService::RegisterCallback);
    f.slots["CConvigService::SetStatusText"] = VirtualSlot(&CConvigService::SetStatusText);
    f.slots["CConvigService::AddToolBar"] = VirtualSlot(&CConvigService::AddToolBar);
    f.slots["CTextDocument::OnNewDocument"] = VirtualSlot(&CTextDocument::OnNewDocument);
    f.slots["CTextDocument::OnOpenDocument"] = VirtualSlot(&CTextDocument::OnOpenDocument);
    f.slots["CTextDocument::OnSaveDocument"] = VirtualSlot(&CTextDocument::OnSaveDocument);
    f.slots["CTextDocument::DeleteContents"] = VirtualSlot(&CTextDocument::DeleteContents);
    f.slots["CTextDocument::IsModified"] = VirtualSlot(&CTextDocument::IsModified);
    f.slots["CTextEditor::OnDraw"] = VirtualSlot(&CTextEditor::OnDraw);
    f.slots["CTextEditor::OnInitialUpdate"] = VirtualSlot(&CTextEditor::OnInitialUpdate);
    f.slots["CTextEditor::OnUpdate"] = VirtualSlot(&CTextEditor::OnUpdate);
    f.slots["CTextEditor::ScrollToPosition"] = VirtualSlot(&CTextEditor::ScrollToPosition);
    f.slots["CTextEditor::SetShowCaret"] = VirtualSlot(&CTextEditor::SetShowCaret);
    f.slots["CBodyTextView::OnInitialUpdate"] = VirtualSlot(&CBodyTextView::OnInitialUpdate);
    f.slots["CBodyTextView::SetShowCaret"] = VirtualSlot(&CBodyTextView::SetShowCaret);
    f.slots["CWorkBookDoc::OnCloseDocument"] = VirtualSlot(&CWorkBookDoc::OnCloseDocument);
    f.slots["CWorkBookDoc::IsModified"] = VirtualSlot(&CWorkBookDoc::IsModified);
    f.slots["CWorkBookDoc::OnSaveDocument"] = VirtualSlot(&CWorkBookDoc::OnSaveDocument);
    f.slots["SECMDIFrameWnd::GetActiveFrame"] = VirtualSlot(&SECMDIFrameWnd::GetActiveFrame);
    f.slots["SECMDIFrameWnd::OnCommand"] = VirtualSlot(&SECMDIFrameWnd::OnCommand);
    f.slots["CAppFrame::InitInstance"] = VirtualSlot(&CAppFrame::InitInstance);
    f.slots["CAppFrame::ExitInstance"] = VirtualSlot(&CAppFrame::ExitInstance);

    // The sizes that the host's own run-time class records carry.
    f.recordSizes["CTextDocument"] = RUNTIME_CLASS(CTextDocument)->m_nObjectSize;
    // RUNTIME_CLASS names the class's static record, so no object has to be created. Unlike
    // sizeof, which this compilation works out from the declarations, m_nObjectSize is stored
    // data, which makes it a second source for the same number.
    f.recordSizes["CTextEditor"] = RUNTIME_CLASS(CTextEditor)->m_nObjectSize;
    f.recordSizes["CBodyTextView"] = RUNTIME_CLASS(CBodyTextView)->m_nObjectSize;
    f.recordSizes["CWorkBookDoc"] = RUNTIME_CLASS(CWorkBookDoc)->m_nObjectSize;
    f.recordSizes["SECMDIFrameWnd"] = RUNTIME_CLASS(SECMDIFrameWnd)->m_nObjectSize;
    f.recordSizes["CChildFrame7"] = RUNTIME_CLASS(CChildFrame7)->m_nObjectSize;
    f.recordSizes["CModule7"] = RUNTIME_CLASS(CModule7)->m_nObjectSize;
    f.recordSizes["CAppFrame"] = RUNTIME_CLASS(CAppFrame)->m_nObjectSize;
    return f;
}
