// The binary facts of the plug-in's declarations of its hosts.
#include "HostAbi.h"

#include "HostInterface.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

AbiFacts MirrorFacts()
{
    AbiFacts f;
#include "HostAbiFacts.inc"

    // The sizes that the host's own run-time class records carry.
    f.recordSizes["CTextDocument"] = RUNTIME_CLASS(CTextDocument)->m_nObjectSize;
    f.recordSizes["CTextEditor"] = RUNTIME_CLASS(CTextEditor)->m_nObjectSize;
    f.recordSizes["CBodyTextView"] = RUNTIME_CLASS(CBodyTextView)->m_nObjectSize;
    f.recordSizes["CWorkBookDoc"] = RUNTIME_CLASS(CWorkBookDoc)->m_nObjectSize;
    f.recordSizes["SECMDIFrameWnd"] = RUNTIME_CLASS(SECMDIFrameWnd)->m_nObjectSize;
    f.recordSizes["CChildFrame7"] = RUNTIME_CLASS(CChildFrame7)->m_nObjectSize;
    f.recordSizes["CModule7"] = RUNTIME_CLASS(CModule7)->m_nObjectSize;
    f.recordSizes["CAppFrame"] = RUNTIME_CLASS(CAppFrame)->m_nObjectSize;
    return f;
}

namespace {

// Two classes that derive from Base and override nothing: their tables
// differ only in their destructors. ProbeSlot takes the first slot after
// the last of Base.
template <class Base>
struct Heir : Base {
    virtual void ProbeSlot() {}
};
template <class Base>
struct OtherHeir : Base {
    virtual void ProbeSlot() {}
};

template <class Base>
AbiTable HeirTable()
{
    const long count = VirtualSlot(&Heir<Base>::ProbeSlot);
    Heir<Base>* heir = new Heir<Base>;
    OtherHeir<Base>* other = new OtherHeir<Base>;
    AbiTable t;
    t.entries = TableEntries(heir, count);
    const std::vector<const void*> others = TableEntries(other, count);
    for (long i = 0; i < count; ++i) t.own.push_back(t.entries[i] != others[i]);
    delete heir;
    delete other;
    return t;
}

}  // namespace

std::map<std::string, AbiTable> MirrorTables()
{
    std::map<std::string, AbiTable> m;
    m["CTextDocument"] = HeirTable<CTextDocument>();
    m["CTextEditor"] = HeirTable<CTextEditor>();
    m["CBodyTextView"] = HeirTable<CBodyTextView>();
    m["CWorkBookDoc"] = HeirTable<CWorkBookDoc>();
    m["SECMDIFrameWnd"] = HeirTable<SECMDIFrameWnd>();
    m["CChildFrame7"] = HeirTable<CChildFrame7>();
    m["CModule7"] = HeirTable<CModule7>();
    m["CAppFrame"] = HeirTable<CAppFrame>();
    return m;
}
