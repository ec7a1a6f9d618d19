// A module whose entry point refuses to load; it notes the detach call that
// follows the refusal.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) SetEnvironmentVariableA("KTEST_FAIL_DETACHED", "1");
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
