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

AbiFacts HostFacts()
{
    AbiFacts f;
#include "HostAbiFacts.inc"
    return f;
}

TEST(HostAbi, PluginDeclarationsMatchTheHost)
{
    const AbiFacts mirror = MirrorFacts();
    const AbiFacts host = HostFacts();
    EXPECT_EQ(mirror.sizes, host.sizes);
    EXPECT_EQ(mirror.offsets, host.offsets);
    EXPECT_EQ(mirror.slots, host.slots);
    for (const auto& [name, size] : mirror.recordSizes)
        EXPECT_EQ((size_t)size, mirror.sizes.at(name)) << name << ": the host's run-time class record";

    // The documented layout the plug-in relies on.
    EXPECT_EQ(mirror.offsets.at("CTextEditor::m_ptFirst"), 196u);
    EXPECT_EQ(mirror.offsets.at("CTextEditor::m_ptSecond"), 204u);
    EXPECT_EQ(mirror.sizes.at("CBodyTextView"), 256u);
    EXPECT_EQ(mirror.slots.at("CConvigService::GetBaseDirectory"), 1);
    EXPECT_EQ(mirror.slots.at("CConvigService::RegisterCallback"), 4);
    EXPECT_EQ(mirror.slots.at("CConvigService::AddToolBar"), 6);
    EXPECT_EQ(mirror.slots.at("CTextEditor::SetShowCaret"), mirror.slots.at("CTextEditor::ScrollToPosition") + 1);
}

}  // namespace
