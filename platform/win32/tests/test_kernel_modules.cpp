// Modules, exports and memory protection: a test shared object registers an
// export table under a Windows name, is found and patched, and bad files and
// addresses fail cleanly.
#include <windows.h>

#include "tp/modules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

typedef int (*IntFn)(int);

// Frees the module at the end of a test.
struct Loaded {
    explicit Loaded(const char* path) : h(LoadLibraryA(path)) {}
    ~Loaded() { if (h) FreeLibrary(h); }
    HMODULE h;
};

int Handler(int x) { return 1000 + x; }

TEST(Modules, LoadedLibraryIsFoundByNameAndExports) {
    unsetenv("KTEST_DETACHED");
    HMODULE h = LoadLibraryA(KTEST_LIB);
    ASSERT_NE(h, nullptr) << tp::LastLoaderMessage();
    // The entry point saw one attach with the module's own handle.
    auto count = (int (*)())(void*)GetProcAddress(h, "KTestAttachCount");
    auto instance = (HINSTANCE (*)())(void*)GetProcAddress(h, "KTestAttachInstance");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(instance(), (HINSTANCE)h);

    // Registered name and file name, in any letter case, with or without ".dll".
    for (const char* name : {"KTestHost.dll", "ktesthost.DLL", "KTESTHOST", "ktestlib.dll", "C:\\bin\\KTestHost.dll"})
        EXPECT_EQ(GetModuleHandleA(name), h) << name;
    EXPECT_EQ(tp::ModuleFromAddress((const void*)count), h);

    // Decorated names are exact; plain default-visible symbols are found too;
    // the entry point, ordinals and other objects' symbols are not exports.
    auto twice = (IntFn)(void*)GetProcAddress(h, "?Twice@@YAHH@Z");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    for (const char* name : {"?twice@@YAHH@Z", "?Twice@@YAHH", "NoSuchFunction", "DllMain", "GetProcAddress"}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND) << name;
    }
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCEA(1)), nullptr);

    // A second load shares the module; the entry point is not called again.
    HMODULE again = LoadLibraryA(KTEST_LIB);
    EXPECT_EQ(again, h);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(GetModuleHandleA("KTestHost.dll"), h);

    char path[4096];
    const DWORD n = GetModuleFileNameA(h, path, sizeof path);
    std::string expected = std::string("Z:") + KTEST_LIB;
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(std::string(path, n), expected);
    char small[5];
    EXPECT_EQ(GetModuleFileNameA(h, small, sizeof small), 5u);
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    // The library's resources belong to its own handle, not to the program.
    char text[64];
    EXPECT_EQ(LoadStringA(h, 7, text, sizeof text), 13);
    EXPECT_STREQ(text, "\xE8\xE7 \xE1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE8");
    EXPECT_EQ(LoadStringA(nullptr, 7, text, sizeof text), 0);

    // The last FreeLibrary detaches and unloads: the name is gone.
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_STREQ(getenv("KTEST_DETACHED"), "1");
    EXPECT_EQ(GetModuleHandleA("KTestHost.dll"), nullptr);
    EXPECT_EQ(FindResourceA(h, MAKEINTRESOURCEA(1), RT_STRING), nullptr);
}

TEST(Modules, ProgramAndPlatformModules) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(tp::ModuleFromAddress((const void*)&Handler), self);
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(kernel, self);
    EXPECT_EQ(GetModuleHandleA("user32"), kernel);
    EXPECT_EQ((void*)GetProcAddress(kernel, "VirtualProtect"), (void*)&VirtualProtect);
    EXPECT_EQ(GetModuleHandleA("NoSuchModule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST(Modules, BadLoadsFailCleanly) {
    struct Case { std::string path; DWORD error; };
    const Case cases[] = {
        {"/nonexistent/Missing.dll", ERROR_MOD_NOT_FOUND},
        {"C:\\Windows\\Missing.dll", ERROR_MOD_NOT_FOUND},
        {std::string(KTEST_DATA_DIR) + "/kernel_notelf.dll", ERROR_BAD_EXE_FORMAT},
        {"", ERROR_INVALID_PARAMETER},
        {KTEST_UNRESOLVED_LIB, ERROR_PROC_NOT_FOUND},  // a symbol nothing defines
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // An entry point that returns FALSE: detached, unloaded, the load fails.
    unsetenv("KTEST_FAIL_DETACHED");
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(KTEST_FAIL_LIB), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
    EXPECT_STREQ(getenv("KTEST_FAIL_DETACHED"), "1");
    EXPECT_EQ(GetModuleHandleA("KTestFail.dll"), nullptr);
    // A name without a folder is found beside the program (in any case, with
    // ".dll" added) and meets the same entry point.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("ktestfail"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
    EXPECT_FALSE(FreeLibrary((HMODULE)0x1234));
}

// Run with the PROCMAP_QUERY request refused (win32_no_procmap_query
// preloaded), the memory functions must have gone through the maps text.
void ExpectedWayTaken() {
    if (!getenv("TP_EXPECT_MAPS_TEXT")) return;
    const int* refusals = (const int*)dlsym(RTLD_DEFAULT, "tp_test_procmap_refusals");
    ASSERT_NE(refusals, nullptr) << "the request is not refused in this run";
    EXPECT_GT(*refusals, 0);
}

// The code patch the plug-in relies on: make a host function writable, write
// the six-byte jump through a cell, call it, put the bytes back.
TEST(Memory, PatchesAFunctionInALoadedModule) {
    Loaded lib(KTEST_LIB);
    ASSERT_NE(lib.h, nullptr);
    auto target = (IntFn)(void*)GetProcAddress(lib.h, "KTestPatchMe");
    auto cell = (void**)GetProcAddress(lib.h, "KTestCell");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(target(1), 2);

    unsigned char* code = (unsigned char*)target;
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(code, 6, PAGE_EXECUTE_READWRITE, &old));
    EXPECT_EQ(old, (DWORD)PAGE_EXECUTE_READ);
    MEMORY_BASIC_INFORMATION mbi;
    ASSERT_EQ(VirtualQuery(code, &mbi, sizeof mbi), sizeof mbi);
    EXPECT_EQ(mbi.Protect, (DWORD)PAGE_EXECUTE_READWRITE);
    EXPECT_EQ(mbi.Type, (DWORD)MEM_IMAGE);
    EXPECT_EQ(mbi.AllocationBase, (PVOID)lib.h);

    unsigned char saved[6];
    memcpy(saved, code, 6);
    *cell = (void*)&Handler;
    const long long disp = (long long)((unsigned char*)cell - (code + 6));
    ASSERT_TRUE(disp >= INT32_MIN && disp <= INT32_MAX);
    const int32_t d = (int32_t)disp;
    unsigned char patch[6] = {0xFF, 0x25};
    memcpy(patch + 2, &d, 4);
    memcpy(code, patch, 6);
    EXPECT_TRUE(FlushInstructionCache(GetCurrentProcess(), code, 6));
    EXPECT_EQ(target(1), 1001);
    memcpy(code, saved, 6);
    EXPECT_EQ(target(1), 2);

    DWORD back = 0;
    EXPECT_TRUE(VirtualProtect(code, 6, old, &back));
    EXPECT_EQ(back, (DWORD)PAGE_EXECUTE_READWRITE);
    ASSERT_EQ(VirtualQuery(code, &mbi, sizeof mbi), sizeof mbi);
    EXPECT_EQ(mbi.Protect, (DWORD)PAGE_EXECUTE_READ);
    ExpectedWayTaken();
}

TEST(Memory, BadAddressesChangeNothing) {
    DWORD old = 0xABCD;
    SetLastError(0);
    EXPECT_FALSE(VirtualProtect((LPVOID)0x10, 4, PAGE_READWRITE, &old));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    EXPECT_EQ(old, 0xABCDu);

    // A range that runs from a mapped page into an unmapped one: refused as a
    // whole, the mapped page keeps its protection.
    const long ps = sysconf(_SC_PAGESIZE);
    char* two = (char*)mmap(nullptr, 2 * ps, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(two, MAP_FAILED);
    ASSERT_EQ(munmap(two + ps, ps), 0);
    EXPECT_FALSE(VirtualProtect(two + ps - 2, 4, PAGE_READWRITE, &old));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    MEMORY_BASIC_INFORMATION mbi;
    ASSERT_EQ(VirtualQuery(two, &mbi, sizeof mbi), sizeof mbi);
    EXPECT_EQ(mbi.Protect, (DWORD)PAGE_READONLY);
    ASSERT_EQ(VirtualQuery(two + ps, &mbi, sizeof mbi), sizeof mbi);
    EXPECT_EQ(mbi.State, (DWORD)MEM_FREE);
    // Within the mapped page it works and reports the old protection.
    EXPECT_TRUE(VirtualProtect(two + 8, 4, PAGE_READWRITE, &old));
    EXPECT_EQ(old, (DWORD)PAGE_READONLY);
    two[0] = 1;
    EXPECT_FALSE(VirtualProtect(two, 4, PAGE_READWRITE, nullptr));
    EXPECT_FALSE(VirtualProtect(two, 4, PAGE_GUARD | PAGE_READWRITE, &old));
    munmap(two, ps);
    ExpectedWayTaken();
}

}  // namespace
