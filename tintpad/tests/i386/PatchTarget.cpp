// The functions the i386 patch test diverts, in a shared object of their
// own as the host's functions are: a non-virtual member function with
// arguments and a result, and one without a result.
#include "PatchTarget.h"

int CPatchTarget::Scale(int nValue, int nFactor)
{
    ++m_nCalls;
    return nValue * nFactor + m_nBase;
}

void CPatchTarget::Append(const char* pszText)
{
    ++m_nCalls;
    m_strLog += pszText;
}

int CPatchTarget::Virtual0() { return 10; }
int CPatchTarget::Virtual1() { return 11; }
int CPatchTarget::Virtual2() { return 12; }

extern "C" __attribute__((visibility("default"))) CPatchTarget* NewPatchTarget(int nBase)
{
    return new CPatchTarget(nBase);
}
