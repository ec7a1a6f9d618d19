/* Helpers shared by the built-in control classes, and their registration. */
#include "ctl_common.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <cstring>

namespace tp {

void NotifyParent(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT CopyTextOut(const std::string& text, WPARAM cch, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || cch == 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(cch - 1));
    memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

QString LabelText(const char* cp1251) { return FromCp1251(cp1251 ? cp1251 : ""); }

DWORD ControlStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

void RegisterBuiltinClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterButtonClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterStaticClass();
    RegisterRichEditClass();
    RegisterDialogClass();
}

namespace {
/* The built-in classes exist from the moment the library is loaded, as the
 * system's classes do. */
struct BuiltinRegistration {
    BuiltinRegistration() { RegisterBuiltinClasses(); }
} g_builtinRegistration;
}  // namespace

}  // namespace tp
