// The plug-in's declarations of its hosts against the Configurator's: sizes,
// field offsets and slots of virtual functions must agree, and the sizes
// agree with what the host's run-time class records report.
#include <gtest/gtest.h>

#include "HostAbi.h"

#include <BkEnd.h>
#include <ConvigService.h>
#include <Frame.h>
#include <Seven.h>
#include <TxtEdt.h>
#include <Type32.h>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// Takes the same facts from the Configurator's own headers, to serve as the reference for
// MirrorFacts(). The test below fetches both sets, compares sizes, offsets and slots as whole
// maps, and then checks selected values against fixed numbers. An entry added here needs its twin
// under the same key in MirrorFacts(), or the comparison fails. Record sizes are not gathered on
// this side, because the test holds them against the mirror's sizes.
AbiFacts HostFacts()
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

    f.offsets["CTextEditor::m_ptFirst"] = offsetof(CTextEditor, m_ptFirst);
    f.offsets["CTextEditor::m_ptSecond"] = offsetof(CTextEditor, m_ptSecond);

    // VirtualSlot works from a member function pointer alone, so no service, document or frame
    // object is needed to learn the slots.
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
    return f;
}

// The EXPECT checks carry on after a failure, so one run reports each kind of mismatch together.
TEST(HostAbi, PluginDeclarationsMatchTheHost)
{
    const AbiFacts mirror = MirrorFacts();
    const AbiFacts host = HostFacts();
    EXPECT_EQ(mirror.sizes, host.sizes);
    EXPECT_EQ(mirror.offsets, host.offsets);
    EXPECT_EQ(mirror.slots, host.slots);
    // Only classes with a run-time class record are visited. Each name in recordSizes must also be
    // a key of sizes, since at() throws for an unknown one. The cast is there because
    // m_nObjectSize is signed while sizeof gives a size_t.
    for (const auto& [name, size] : mirror.recordSizes)
        EXPECT_EQ((size_t)size, mirror.sizes.at(name)) << name << ": the host's run-time class record";

    // The documented layout the plug-in relies on.
    EXPECT_EQ(mirror.offsets.at("CTextEditor::m_ptFirst"), 196u);
    // The two points lie next to each other: 196 plus the 8 bytes of a CPoint with two 32-bit
    // coordinates gives 204.
    EXPECT_EQ(mirror.offsets.at("CTextEditor::m_ptSecond"), 204u);
    // Fixed numbers catch what the map comparison cannot: if both sets of declarations changed in
    // the same way, they would still agree with each other but no longer with these values.
    EXPECT_EQ(mirror.sizes.at("CBodyTextView"), 256u);
    // Slots count from 0. The service functions listed in HostFacts() run from GetVersion to
    // AddToolBar, and the expected 1, 4 and 6 are the places of these three in that list.
    EXPECT_EQ(mirror.slots.at("CConvigService::GetBaseDirectory"), 1);
    EXPECT_EQ(mirror.slots.at("CConvigService::RegisterCallback"), 4);
    EXPECT_EQ(mirror.slots.at("CConvigService::AddToolBar"), 6);
    // This check is relative: virtual functions added ahead of both move the two slots together
    // and it still holds, while one put between them breaks it.
    EXPECT_EQ(mirror.slots.at("CTextEditor::SetShowCaret"), mirror.slots.at("CTextEditor::ScrollToPosition") + 1);
}

}  // namespace
