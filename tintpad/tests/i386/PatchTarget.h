// The class whose functions the i386 patch test diverts (PatchTarget.cpp).
#ifndef TINTPAD_TESTS_I386_PATCHTARGET_H
#define TINTPAD_TESTS_I386_PATCHTARGET_H

#include <string>

class __attribute__((visibility("default"))) CPatchTarget
{
public:
    explicit CPatchTarget(int nBase) : m_nBase(nBase) {}
    virtual ~CPatchTarget() {}

    int Scale(int nValue, int nFactor);
    void Append(const char* pszText);
    virtual int Virtual0();
    virtual int Virtual1();
    virtual int Virtual2();

    int m_nBase;
    int m_nCalls = 0;
    std::string m_strLog;
};

#endif
