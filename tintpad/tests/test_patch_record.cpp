// Code patches on the Configurator's real exported functions: the bytes
// written, handlers entered in the host's place and calling through, a
// patch lifted and written again, independent patches, and the records that
// must stay inert (export missing, out of reach, not writable, installed
// twice). Table-entry replacement on the host's real classes.
#include "PatchProbe.h"

#include <Seven.h>
#include <Frame.h>

#include <gtest/gtest.h>
#include <tp/modules.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

PatchRecord& RecSetBookMark() { return g_aProbeRecords[0]; }
PatchRecord& RecSetText() { return g_aProbeRecords[1]; }
PatchRecord& RecReplace() { return g_aProbeRecords[2]; }

// Whether the record's patch is what the host function now starts with.
bool PatchInPlace(const PatchRecord& rec)
{
    return rec.pTarget && memcmp(rec.pTarget, rec.abPatch, PATCH_SIZE) == 0;
}

}  // namespace

// Handlers in the shape of the host's document functions. Hook classes have
// external linkage: the compiler knows that no object of a class inside an
// unnamed namespace is ever constructed and would drop the handler's calls
// of virtual functions as unreachable.
struct CDocHooks : CTextDocument {
    void OnSetBookMark(int nLine, int bOn)
    {
        Log().push_back("SetBookMark " + std::to_string(nLine) + " " + std::to_string(bOn));
        EXPECT_TRUE(PatchInPlace(RecSetBookMark()));
        RecSetBookMark().CallThrough<void (CTextDocument::*)(int, int)>(this, nLine, bOn);
    }
    int OnSetText(LPCSTR lpszText)
    {
        Log().push_back(std::string("SetText ") + lpszText);
        int nResult = RecSetText().CallThrough<int (CTextDocument::*)(LPCSTR)>(this, lpszText);
        Log().push_back("SetText returned " + std::to_string(nResult));
        return nResult + 41;
    }
    void OnReplace(LPCSTR lpszText)
    {
        Log().push_back(std::string("_Replace ") + lpszText);
        RecReplace().CallThrough<void (CTextDocument::*)(LPCSTR)>(this, lpszText);
    }
};

namespace {

HMODULE TxtEdt() { return GetModuleHandleA("TxtEdt.dll"); }

const char kSetBookMark[] = "?SetBookMark@CTextDocument@@QAEXHH@Z";
const char kSetText[] = "?SetText@CTextDocument@@QAEHPBD@Z";
const char kReplace[] = "?_Replace@CTextDocument@@IAEXPBD@Z";

std::string Text(CTextDocument& doc)
{
    CString s;
    doc.GetText(s);
    return (LPCSTR)s;
}

// Takes a record's patch out for good and makes it installable again.
void Remove(PatchRecord& rec)
{
    rec.Unpatch();
    memset(&rec, 0, sizeof rec);
}

class Patch : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    void TearDown() override
    {
        for (PatchRecord& rec : g_aProbeRecords)
            Remove(rec);
    }
};

}  // namespace

// Each of the six host functions the plug-in diverts takes the jump: FF 25
// and the cell of the record's handler, relative to the end of the jump on
// x86-64; abSaved holds what was there, and Unpatch puts it back.
TEST_F(Patch, InstallWritesTheJumpToTheHandlerCellOnEverySixTarget)
{
    // frame.dll registers its exports when it is loaded.
    ASSERT_STREQ(RUNTIME_CLASS(CChildFrame7)->m_lpszClassName, "CChildFrame7");
    struct Case { const char* module; const char* name; };
    const Case cases[] = {
        {"TxtEdt.dll", "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z"},
        {"TxtEdt.dll", "?_Replace@CTextDocument@@IAEXPBD@Z"},
        {"Frame.dll", "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z"},
        {"TxtEdt.dll", "?SetText@CTextDocument@@QAEHPBD@Z"},
        {"TxtEdt.dll", "?SetBookMark@CTextDocument@@QAEXHH@Z"},
        {"TxtEdt.dll", "?UpdateBars@CTextEditor@@IAEXH@Z"},
    };
    int nHandler = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatchRecord& rec = g_aProbeRecords[0];
        BYTE* pFunction = (BYTE*)GetProcAddress(GetModuleHandleA(c.module), c.name);
        ASSERT_NE(pFunction, nullptr);
        BYTE abBefore[PATCH_SIZE];
        memcpy(abBefore, pFunction, PATCH_SIZE);

        rec.InstallPatch(GetModuleHandleA(c.module), c.name, &nHandler);
        ASSERT_TRUE(rec.IsInstalled());
        EXPECT_EQ(rec.pTarget, pFunction);
        EXPECT_EQ(rec.pHandler, (void*)&nHandler);
        EXPECT_EQ(memcmp(rec.abSaved, abBefore, PATCH_SIZE), 0);
        EXPECT_EQ(pFunction[0], 0xFF);
        EXPECT_EQ(pFunction[1], 0x25);
        int32_t nDisp;
        memcpy(&nDisp, pFunction + 2, 4);
        EXPECT_EQ((void*)(pFunction + PATCH_SIZE + nDisp), (void*)&rec.pHandler);
        EXPECT_EQ(memcmp(rec.abPatch, pFunction, PATCH_SIZE), 0);

        rec.Unpatch();
        EXPECT_EQ(memcmp(pFunction, abBefore, PATCH_SIZE), 0);
        rec.Repatch();
        EXPECT_EQ(memcmp(pFunction, rec.abPatch, PATCH_SIZE), 0);
        Remove(rec);
        EXPECT_EQ(memcmp(pFunction, abBefore, PATCH_SIZE), 0);
    }
}

// The host's own callers reach the handler, which calls the host function
// through with the same arguments; its result comes back; the patch is in
// place again after every call. Lifted, the host runs undiverted; written
// again, the handler is back.
TEST_F(Patch, HandlerRunsInTheHostsPlaceAndCallsThrough)
{
    CBodyTextDoc doc;
    doc.SetText("a\r\nb\r\nc\r\nd");
    RecSetBookMark().InstallPatch(TxtEdt(), kSetBookMark, MemberAddress(&CDocHooks::OnSetBookMark));
    RecSetText().InstallPatch(TxtEdt(), kSetText, MemberAddress(&CDocHooks::OnSetText));
    ASSERT_TRUE(RecSetBookMark().IsInstalled());
    ASSERT_TRUE(RecSetText().IsInstalled());

    doc.SetBookMark(2, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetBookMark 2 1"}));
    EXPECT_TRUE(doc.IsSetBookMark(2));
    EXPECT_TRUE(PatchInPlace(RecSetBookMark()));

    Log().clear();
    EXPECT_EQ(doc.SetText("x\r\ny"), 1 + 41);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetText x\r\ny", "SetText returned 1"}));
    EXPECT_EQ(Text(doc), "x\r\ny");
    EXPECT_TRUE(PatchInPlace(RecSetText()));

    // Lifted: the host's function alone.
    Log().clear();
    RecSetBookMark().Unpatch();
    doc.SetBookMark(1, 1);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(doc.IsSetBookMark(1));
    RecSetBookMark().Repatch();
    doc.SetBookMark(1, 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetBookMark 1 0"}));
    EXPECT_FALSE(doc.IsSetBookMark(1));
}

// The host's own inner callers reach a patched function's handler too
// (Replace and Undo change the text through _Replace), and two patches
// work side by side, each on its own function.
TEST_F(Patch, HostsInnerCallersReachTheHandlerAndPatchesAreIndependent)
{
    CBodyTextDoc doc;
    doc.SetText("abc");
    RecSetText().InstallPatch(TxtEdt(), kSetText, MemberAddress(&CDocHooks::OnSetText));
    RecReplace().InstallPatch(TxtEdt(), kReplace, MemberAddress(&CDocHooks::OnReplace));
    ASSERT_TRUE(RecReplace().IsInstalled());

    doc.SetSel(CPoint(1, 0), CPoint(2, 0));
    doc.Replace("Q");
    EXPECT_EQ(Text(doc), "aQc");
    doc.Undo();
    EXPECT_EQ(Text(doc), "abc");
    doc.SetText("xyz");
    EXPECT_EQ(Text(doc), "xyz");
    EXPECT_EQ(Log(), (std::vector<std::string>{"_Replace Q", "_Replace b", "SetText xyz", "SetText returned 1"}));
    EXPECT_TRUE(PatchInPlace(RecReplace()));
    EXPECT_TRUE(PatchInPlace(RecSetText()));
}

namespace {

// A page of address space at least 4 GiB away from pNear, or null.
void* FarPage(const void* pNear)
{
    const long nPage = sysconf(_SC_PAGESIZE);
    const uintptr_t nBase = (uintptr_t)pNear & ~(uintptr_t)(nPage - 1);
    for (uintptr_t nGiB = 4; nGiB <= 64; nGiB *= 2) {
        for (int nSign : {1, -1}) {
            uintptr_t nAt = nSign > 0 ? nBase + (nGiB << 30) : nBase - (nGiB << 30);
            if (nSign < 0 && nAt > nBase)
                continue;
            void* p = mmap((void*)nAt, nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
                           -1, 0);
            if (p != MAP_FAILED)
                return p;
        }
    }
    return nullptr;
}

// A page of a file mapped read-only and shared: it cannot be made writable.
struct ReadOnlyPage {
    ReadOnlyPage()
    {
        char szPath[] = "/tmp/tintpad_ro_XXXXXX";
        int fd = mkstemp(szPath);
        if (fd < 0)
            return;
        std::vector<char> page(sysconf(_SC_PAGESIZE), '\x90');
        bool bWritten = write(fd, page.data(), page.size()) == (ssize_t)page.size();
        close(fd);
        fd = open(szPath, O_RDONLY);
        unlink(szPath);
        if (!bWritten || fd < 0)
            return;
        void* p = mmap(nullptr, page.size(), PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (p != MAP_FAILED)
            pData = (BYTE*)p;
    }
    ~ReadOnlyPage()
    {
        if (pData)
            munmap(pData, sysconf(_SC_PAGESIZE));
    }
    BYTE* pData = nullptr;
};

}  // namespace

// A record that cannot be installed writes nothing, its handler is never
// entered, and a second record installed beside it works as usual.
TEST_F(Patch, RecordsThatCannotBeInstalledStayInert)
{
    ReadOnlyPage ro;
    ASSERT_NE(ro.pData, nullptr);
    HMODULE hProbe = RegisterProbeModule();
    tp::AddExport(hProbe, "ReadOnlyCode", ro.pData);
    BYTE* pSetBookMark = (BYTE*)GetProcAddress(TxtEdt(), kSetBookMark);
    void* pFar = FarPage(pSetBookMark);
    ASSERT_NE(pFar, nullptr);
    PatchRecord* pFarRecord = new (pFar) PatchRecord();

    struct Case {
        const char* what;
        PatchRecord* pRecord;
        HMODULE hModule;
        const char* name;
        BYTE* pWatched;  // bytes that must not change
    };
    const Case cases[] = {
        {"export not found", &RecSetBookMark(), TxtEdt(), "?SetBookMark@CTextDocument@@QAEXHHH@Z", pSetBookMark},
        {"no module", &RecSetBookMark(), NULL, kSetBookMark, pSetBookMark},
        {"record out of reach", pFarRecord, TxtEdt(), kSetBookMark, pSetBookMark},
        {"target not writable", &RecSetBookMark(), hProbe, "ReadOnlyCode", ro.pData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().clear();
        BYTE abBefore[PATCH_SIZE];
        memcpy(abBefore, c.pWatched, PATCH_SIZE);
        c.pRecord->InstallPatch(c.hModule, c.name, MemberAddress(&CDocHooks::OnSetBookMark));
        RecSetText().InstallPatch(TxtEdt(), kSetText, MemberAddress(&CDocHooks::OnSetText));

        EXPECT_FALSE(c.pRecord->IsInstalled());
        EXPECT_EQ(memcmp(c.pWatched, abBefore, PATCH_SIZE), 0);
        c.pRecord->Repatch();
        EXPECT_EQ(memcmp(c.pWatched, abBefore, PATCH_SIZE), 0);
        c.pRecord->Unpatch();
        EXPECT_EQ(memcmp(c.pWatched, abBefore, PATCH_SIZE), 0);

        CBodyTextDoc doc;
        doc.SetText("a\r\nb");
        doc.SetBookMark(1, 1);
        EXPECT_TRUE(doc.IsSetBookMark(1));
        EXPECT_EQ(Log(), (std::vector<std::string>{"SetText a\r\nb", "SetText returned 1"}));
        Remove(RecSetText());
    }
    munmap(pFar, sysconf(_SC_PAGESIZE));
}

// Installing an installed record again would save its own jump as the
// host's bytes: it is refused and the first patch stays as it was.
TEST_F(Patch, SecondInstallOfARecordIsRefused)
{
    PatchRecord& rec = RecSetBookMark();
    rec.InstallPatch(TxtEdt(), kSetBookMark, MemberAddress(&CDocHooks::OnSetBookMark));
    ASSERT_TRUE(rec.IsInstalled());
    const PatchRecord before = rec;
    rec.InstallPatch(TxtEdt(), kSetText, MemberAddress(&CDocHooks::OnSetText));
    EXPECT_EQ(memcmp(&before, &rec, sizeof rec), 0);
    rec.Unpatch();
    EXPECT_EQ(memcmp(rec.pTarget, before.abSaved, PATCH_SIZE), 0);
    CBodyTextDoc doc;
    doc.SetText("x");
    EXPECT_EQ(Log(), (std::vector<std::string>{}));
}

// ---- Table entries -------------------------------------------------------------

namespace {

void* g_pfnOrigIsModified = nullptr;

}  // namespace

struct CIsModifiedHook : CTextDocument {
    BOOL OnIsModified()
    {
        Log().push_back(GetRuntimeClass()->m_lpszClassName);
        // The kept entry still reaches the host's own function.
        return (this->*MemberFromAddress<BOOL (CTextDocument::*)()>(g_pfnOrigIsModified))();
    }
};

// A virtual function's slot from its pointer to member; its entry in one
// class's table replaced: every object of that class calls the handler,
// objects of another class do not, and the kept entry calls the original.
TEST_F(Patch, TableEntryReplacementDivertsEveryObjectOfTheClass)
{
    EXPECT_EQ(VirtualSlot(&CTextDocument::GetText), -1);
    const int nSlot = VirtualSlot(&CDocument::IsModified);
    ASSERT_GE(nSlot, 0);
    EXPECT_NE(VirtualSlot(&CDocument::OnCloseDocument), nSlot);
    EXPECT_GT(VirtualSlot(&CSplitterWnd::CreateView), VirtualSlot(&CWnd::OnCommand));

    CBodyTextDoc docA, docB;
    CWBModuleDoc docOther;
    docB.SetText("changed");
    void** ppEntry = TableEntry(&docA, nSlot);
    EXPECT_EQ(ppEntry, TableEntry(&docB, nSlot));
    EXPECT_NE(ppEntry, TableEntry(&docOther, nSlot));
    ASSERT_TRUE(ReplaceTableEntry(ppEntry, MemberAddress(&CIsModifiedHook::OnIsModified), &g_pfnOrigIsModified));

    CDocument* docs[] = {&docA, &docB, &docOther};
    std::vector<BOOL> results;
    for (CDocument* d : docs)
        results.push_back(d->IsModified());
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, TRUE, FALSE}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"CBodyTextDoc", "CBodyTextDoc"}));

    void* pHook = nullptr;
    ASSERT_TRUE(ReplaceTableEntry(ppEntry, g_pfnOrigIsModified, &pHook));
    EXPECT_EQ(pHook, MemberAddress(&CIsModifiedHook::OnIsModified));
}

TEST_F(Patch, TableEntryThatCannotBeMadeWritableIsLeftAlone)
{
    ReadOnlyPage ro;
    ASSERT_NE(ro.pData, nullptr);
    void* pOld = &pOld;
    EXPECT_FALSE(ReplaceTableEntry((void**)ro.pData, &pOld, &pOld));
    EXPECT_EQ(pOld, (void*)&pOld);
    EXPECT_EQ(ro.pData[0], 0x90);
    EXPECT_FALSE(ReplaceTableEntry(nullptr, &pOld, &pOld));
}
