// A small host "DLL" for the module tests: it registers itself under a
// Windows name with an export table of decorated names, has an entry point
// that records what it receives, and a function the tests patch.
#include <windows.h>

#include "tp/modules.h"

#include <string>

namespace {

HINSTANCE g_attachInstance = nullptr;
int g_attachCount = 0;

}  // namespace

// Patch target: a real out-of-line function called through its address.
extern "C" __declspec(dllexport) __declspec(noinline) int KTestPatchMe(int x) {
    asm volatile("");
    return x + 1;
}

// The cell a six-byte jump written over KTestPatchMe reads its destination
// from; it lies in this object, so within reach of a 32-bit displacement.
extern "C" {
__declspec(dllexport) void* KTestCell = nullptr;
}

// Reachable only through the export table.
static int Twice(int x) { return 2 * x; }

extern "C" __declspec(dllexport) int KTestAttachCount() { return g_attachCount; }
extern "C" __declspec(dllexport) HINSTANCE KTestAttachInstance() { return g_attachInstance; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        ++g_attachCount;
        g_attachInstance = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        SetEnvironmentVariableA("KTEST_DETACHED", "1");
    }
    return TRUE;
}

namespace {

struct Registration {
    Registration() {
        HMODULE h = tp::RegisterModule("KTestHost.dll", (const void*)&Twice);
        tp::AddExport(h, "?Twice@@YAHH@Z", (void*)&Twice);
    }
} g_registration;

}  // namespace
