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

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// The table of the host class itself, up to its last slot.
template <class T>
AbiTable HostTable()
{
    struct Probe : T {
        virtual void ProbeSlot() {}
    };
    T* object = new T;
    AbiTable t;
    t.entries = TableEntries(object, VirtualSlot(&Probe::ProbeSlot));
    delete object;
    return t;
}

std::string FunctionName(const void* fn)
{
    Dl_info info;
    if (!dladdr(fn, &info) || !info.dli_sname) return "?";
    int status = 0;
    char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : info.dli_sname;
    free(name);
    return out;
}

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

// A class derived from the plug-in's declarations (as the editor view, the
// module object and the patched tables are) reaches in every inherited slot
// the function that the host's own class has there: an override that the
// declarations leave out would send the slot, and every call of the base's
// function, to the host's base class instead.
TEST(HostAbi, ClassesDerivedFromThePluginsDeclarationsInheritTheHostsOverrides)
{
    const std::map<std::string, AbiTable> mirror = MirrorTables();
    const std::map<std::string, AbiTable> host = {
        {"CTextDocument", HostTable<CTextDocument>()},   {"CTextEditor", HostTable<CTextEditor>()},
        {"CBodyTextView", HostTable<CBodyTextView>()},   {"CWorkBookDoc", HostTable<CWorkBookDoc>()},
        {"SECMDIFrameWnd", HostTable<SECMDIFrameWnd>()}, {"CChildFrame7", HostTable<CChildFrame7>()},
        {"CModule7", HostTable<CModule7>()},             {"CAppFrame", HostTable<CAppFrame>()},
    };
    for (const auto& [name, h] : host) {
        const AbiTable& m = mirror.at(name);
        ASSERT_EQ(m.entries.size(), h.entries.size()) << name << ": the number of slots";
        for (size_t i = 0; i < h.entries.size(); ++i) {
            if (m.own[i]) continue;
            EXPECT_EQ(m.entries[i], h.entries[i])
                << name << ", slot " << i << ": the plug-in's declarations give " << FunctionName(m.entries[i])
                << ", the host's class has " << FunctionName(h.entries[i]);
        }
    }
}

}  // namespace
