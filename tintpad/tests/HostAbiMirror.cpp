// The binary facts of the plug-in's declarations of its hosts.
#include "HostAbi.h"

#include "../plugin/HostInterface.h"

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
