// The code patch in the form the plug-in was designed for: a 32-bit x86
// process, where the four bytes after FF 25 are the absolute address of the
// handler's cell. Built with -m32 without Qt and without the platform: the
// patch record, the platform's memory protection (kernel_memory.cpp) and
// the target functions in a shared object of their own. A plain program:
// each failed check is printed, and the exit code is the number of them.
#include "../../plugin/PatchRecord.h"
#include "PatchTarget.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static_assert(sizeof(void*) == 4, "the i386 form of the patch is tested in a 32-bit build");

// The two Win32 calls the patch code and the memory protection make beyond
// kernel_memory.cpp, here without the platform's module table: a module is
// the handle dlopen gave for it.
static thread_local DWORD t_dwLastError = 0;
void WINAPI SetLastError(DWORD dwErrCode) { t_dwLastError = dwErrCode; }
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    return hModule != NULL && lpProcName != NULL ? (FARPROC)dlsym((void*)hModule, lpProcName) : NULL;
}

namespace {

int g_nFailures = 0;

void Check(bool bOk, const char* pszWhat, int nLine)
{
    if (!bOk) {
        ++g_nFailures;
        std::fprintf(stderr, "test_patch_record_i386.cpp:%d: failed: %s\n", nLine, pszWhat);
    }
}
#define CHECK(x) Check((x), #x, __LINE__)

const char kScale[] = "_ZN12CPatchTarget5ScaleEii";
const char kAppend[] = "_ZN12CPatchTarget6AppendEPKc";

PatchRecord g_recScale;
PatchRecord g_recAppend;
std::vector<std::string> g_log;

bool PatchInPlace(const PatchRecord& rec)
{
    return rec.pTarget != NULL && std::memcmp(rec.pTarget, rec.abPatch, PATCH_SIZE) == 0;
}

void Remove(PatchRecord& rec)
{
    rec.Unpatch();
    std::memset(&rec, 0, sizeof rec);
}

}  // namespace

// Handlers in the shape of the target's functions.
struct CTargetHooks : CPatchTarget
{
    int OnScale(int nValue, int nFactor)
    {
        g_log.push_back("Scale " + std::to_string(nValue) + " " + std::to_string(nFactor));
        CHECK(PatchInPlace(g_recScale));
        int nResult = g_recScale.CallThrough<int (CPatchTarget::*)(int, int)>((CPatchTarget*)this, nValue, nFactor);
        CHECK(PatchInPlace(g_recScale));
        return nResult + 1000;
    }
    void OnAppend(const char* pszText)
    {
        g_log.push_back(std::string("Append ") + pszText);
        g_recAppend.CallThrough<void (CPatchTarget::*)(const char*)>((CPatchTarget*)this, pszText);
    }
    int OnVirtual1() { return 111; }
};

namespace {

// FF 25 and the absolute address of the record's handler cell; the bytes
// that were there are kept, and lifting the patch puts them back.
void InstallWritesTheAbsoluteJump(HMODULE hTarget)
{
    BYTE* pFunction = (BYTE*)dlsym((void*)hTarget, kScale);
    CHECK(pFunction != NULL);
    if (pFunction == NULL)
        return;
    BYTE abBefore[PATCH_SIZE];
    std::memcpy(abBefore, pFunction, PATCH_SIZE);
    int nHandler = 0;
    g_recScale.InstallPatch(hTarget, kScale, &nHandler);
    CHECK(g_recScale.IsInstalled());
    CHECK(g_recScale.pTarget == pFunction);
    CHECK(g_recScale.pHandler == (void*)&nHandler);
    CHECK(std::memcmp(g_recScale.abSaved, abBefore, PATCH_SIZE) == 0);
    CHECK(pFunction[0] == 0xFF && pFunction[1] == 0x25);
    uint32_t nCell;
    std::memcpy(&nCell, pFunction + 2, 4);
    CHECK(nCell == (uint32_t)(uintptr_t)&g_recScale.pHandler);
    CHECK(std::memcmp(g_recScale.abPatch, pFunction, PATCH_SIZE) == 0);
    g_recScale.Unpatch();
    CHECK(std::memcmp(pFunction, abBefore, PATCH_SIZE) == 0);
    g_recScale.Repatch();
    CHECK(PatchInPlace(g_recScale));
    Remove(g_recScale);
    CHECK(std::memcmp(pFunction, abBefore, PATCH_SIZE) == 0);
}

// A caller of the target enters the handler, which calls the target through
// with the same object and arguments and gets its result; a lifted patch
// lets the target run alone, and written again it diverts again.
void HandlerRunsInTheTargetsPlace(HMODULE hTarget, CPatchTarget* pTarget)
{
    g_log.clear();
    g_recScale.InstallPatch(hTarget, kScale, MemberAddress(&CTargetHooks::OnScale));
    g_recAppend.InstallPatch(hTarget, kAppend, MemberAddress(&CTargetHooks::OnAppend));
    CHECK(g_recScale.IsInstalled() && g_recAppend.IsInstalled());

    CHECK(pTarget->Scale(6, 7) == 6 * 7 + 5 + 1000);
    pTarget->Append("ab");
    pTarget->Append("c");
    CHECK(pTarget->m_strLog == "abc");
    CHECK(pTarget->m_nCalls == 3);
    CHECK((g_log == std::vector<std::string>{"Scale 6 7", "Append ab", "Append c"}));
    CHECK(PatchInPlace(g_recScale) && PatchInPlace(g_recAppend));

    g_log.clear();
    g_recScale.Unpatch();
    CHECK(pTarget->Scale(2, 3) == 2 * 3 + 5);
    CHECK(g_log.empty());
    g_recScale.Repatch();
    CHECK(pTarget->Scale(2, 3) == 2 * 3 + 5 + 1000);
    CHECK((g_log == std::vector<std::string>{"Scale 2 3"}));
    Remove(g_recScale);
    Remove(g_recAppend);
    CHECK(pTarget->Scale(1, 1) == 6);
}

// A record that cannot be installed writes nothing and stays inert.
void InertRecords(HMODULE hTarget)
{
    BYTE* pFunction = (BYTE*)dlsym((void*)hTarget, kScale);
    BYTE abBefore[PATCH_SIZE];
    std::memcpy(abBefore, pFunction, PATCH_SIZE);
    int nHandler = 0;
    PatchRecord rec = {};
    rec.InstallPatch(hTarget, "_ZN12CPatchTarget7MissingEv", &nHandler);
    CHECK(!rec.IsInstalled());
    rec.InstallPatch(NULL, kScale, &nHandler);
    CHECK(!rec.IsInstalled());
    rec.InstallPatch(hTarget, kScale, NULL);
    CHECK(!rec.IsInstalled());
    rec.Unpatch();
    rec.Repatch();
    CHECK(std::memcmp(pFunction, abBefore, PATCH_SIZE) == 0);

    // Installed twice: the second install changes nothing.
    g_recScale.InstallPatch(hTarget, kScale, &nHandler);
    BYTE abPatch[PATCH_SIZE];
    std::memcpy(abPatch, pFunction, PATCH_SIZE);
    int nOther = 0;
    g_recScale.InstallPatch(hTarget, kScale, &nOther);
    CHECK(g_recScale.pHandler == (void*)&nHandler);
    CHECK(std::memcmp(g_recScale.abSaved, abBefore, PATCH_SIZE) == 0);
    CHECK(std::memcmp(pFunction, abPatch, PATCH_SIZE) == 0);
    Remove(g_recScale);
    CHECK(std::memcmp(pFunction, abBefore, PATCH_SIZE) == 0);
}

// The slot of a virtual function in a 32-bit table, and an entry replaced
// in the table that every object of the class shares.
void TableEntries(CPatchTarget* pTarget)
{
    // Itanium ABI: the two destructors come first.
    CHECK(VirtualSlot(&CPatchTarget::Virtual0) == 2);
    CHECK(VirtualSlot(&CPatchTarget::Virtual2) == 4);
    CHECK(VirtualSlot(&CPatchTarget::Scale) == -1);
    const int nSlot = VirtualSlot(&CPatchTarget::Virtual1);
    CHECK(nSlot == 3);
    void* pOld = NULL;
    CHECK(ReplaceTableEntry(TableEntry(pTarget, nSlot), MemberAddress(&CTargetHooks::OnVirtual1), &pOld));
    CHECK(pTarget->Virtual1() == 111);
    CHECK(pTarget->Virtual0() == 10 && pTarget->Virtual2() == 12);
    CHECK(ReplaceTableEntry(TableEntry(pTarget, nSlot), pOld, NULL));
    CHECK(pTarget->Virtual1() == 11);
    CHECK(!ReplaceTableEntry(NULL, pOld, NULL));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATCH_TARGET_LIBRARY\n", argv[0]);
        return 2;
    }
    HMODULE hTarget = (HMODULE)dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (hTarget == NULL) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
        return 2;
    }
    typedef CPatchTarget* (*PFNNEW)(int);
    PFNNEW pfnNew = (PFNNEW)dlsym((void*)hTarget, "NewPatchTarget");
    CPatchTarget* pTarget = pfnNew != NULL ? pfnNew(5) : NULL;
    if (pTarget == NULL) {
        std::fprintf(stderr, "no NewPatchTarget in %s\n", argv[1]);
        return 2;
    }
    InstallWritesTheAbsoluteJump(hTarget);
    HandlerRunsInTheTargetsPlace(hTarget, pTarget);
    InertRecords(hTarget);
    TableEntries(pTarget);
    delete pTarget;
    std::printf("%s: %d failed checks\n", argv[0], g_nFailures);
    return g_nFailures;
}
