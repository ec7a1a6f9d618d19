// Windows-style paths mapped onto this file system.
#include "tp/paths.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace tp {

bool NativePath(const char* windowsPath, std::string* nativePath) {
    if (!windowsPath || !nativePath) return false;
    const char* p = windowsPath;
    std::string out;
    if (p[0] == '\\' && p[1] == '\\') return false;  // UNC: no network shares here
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
        if (p[0] != 'Z' && p[0] != 'z') return false;
        p += 2;
        // "Z:name" (relative to the drive's current folder) is taken from the
        // root as well: the root is the only folder this drive knows.
        if (*p != '\\' && *p != '/') out = "/";
    }
    for (; *p; ++p) out += *p == '\\' ? '/' : *p;
    if (out.empty() && p != windowsPath) out = "/";
    *nativePath = out;
    return true;
}

std::string WindowsDirectory() {
    const char* v = getenv("TP_WINDOWS_DIR");
    if (v && *v) return v;
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.tintpad/windows";
}

}  // namespace tp

extern "C" {

// Keeps: the Windows directory (tp::WindowsDirectory, native form, no final
// separator); length without the NUL, or the size needed when it does not fit.
UINT WINAPI GetWindowsDirectoryA(LPSTR buf, UINT size) {
    const std::string d = tp::WindowsDirectory();
    if (!buf || size < d.size() + 1) return (UINT)d.size() + 1;
    memcpy(buf, d.c_str(), d.size() + 1);
    return (UINT)d.size();
}

}  // extern "C"
