/* Shared by the user-interface tests: the compiled resources of ui_test.rc
 * registered for the test program, and a top-level window to own things. */
#ifndef TP_UI_SUPPORT_H
#define TP_UI_SUPPORT_H

#include <windows.h>
#include <tp/modules.h>
#include <tp/qtwin.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace uitest {

/* Registers tests/data/ui_test.res for this program once; returns its module. */
inline HINSTANCE Resources() {
    static std::string bytes;
    static HINSTANCE module = nullptr;
    if (!module) {
        const char* src = getenv("TP_SOURCE_DIR");
        std::string path = std::string(src ? src : ".") + "/platform/win32/tests/data/ui_test.res";
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
        if (!tp::RegisterModuleResources(reinterpret_cast<const void*>(&Resources), bytes.data(), bytes.size()))
            return nullptr;
        module = tp::ModuleFromAddress(reinterpret_cast<const void*>(&Resources));
    }
    return module;
}

inline LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

/* A top-level window of a plain class. */
inline HWND TopWindow(WNDPROC proc = PlainProc, const char* cls = "UiTestTop") {
    tp::EnsureApplication();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "top", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
}

}  // namespace uitest

#endif
