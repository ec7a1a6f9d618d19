// What the benchmarks of the plug-in's view share: the stand-in
// Configurator started in this process with the real Tintpad.dll in a
// plug-ins folder under a temporary root, module texts made of the sample
// module, and opening and closing a module's window. The program defines
// TP_SAMPLES_DIR and TP_PLUGIN_FILE.
#ifndef TINTPAD_BENCH_BENCH_COMMON_H
#define TINTPAD_BENCH_BENCH_COMMON_H

#include <Frame.h>
#include <PluginHost.h>
#include <TxtEdt.h>
#include <tp/qtwin.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tp_bench {

namespace fs = std::filesystem;

// The temporary root: config/ (the samples), plugins/ (Tintpad.dll) and
// base/ (the installation folder with Config/Tintpad.ini).
inline fs::path g_root;
inline CAppFrame* g_app = nullptr;

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

inline std::string SampleLines()
{
    std::ifstream in(fs::path(TP_SAMPLES_DIR) / "Global.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A module text of the given number of lines, the sample module over and
// over; or of at least nBytes bytes.
inline std::string ModuleText(int nLines, size_t nBytes = 0)
{
    static const std::string sample = SampleLines();
    std::string out;
    int lines = 0;
    size_t at = 0;
    while (nBytes ? out.size() < nBytes : lines < nLines) {
        size_t end = sample.find("\r\n", at);
        if (end == std::string::npos) {
            at = 0;
            continue;
        }
        out.append(sample, at, end + 2 - at);
        at = end + 2;
        ++lines;
    }
    return out;
}

// Writes a module file into the root's configuration; its path.
inline std::string WriteModule(const std::string& name, const std::string& text)
{
    fs::path p = g_root / "config" / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// A fresh root for this process, with section [Settings] of Tintpad.ini
// holding the given lines of "Key=Value".
inline void MakeRoot(const std::string& settings)
{
    g_root = fs::temp_directory_path() / ("tintpad_bench_view_" + std::to_string(getpid()));
    fs::remove_all(g_root);
    fs::create_directories(g_root / "plugins");
    fs::create_directories(g_root / "base" / "Config");
    fs::copy(TP_SAMPLES_DIR, g_root / "config", fs::copy_options::recursive);
    fs::copy_file(TP_PLUGIN_FILE, g_root / "plugins" / "Tintpad.dll");
    std::ofstream(g_root / "base" / "Config" / "Tintpad.ini", std::ios::binary) << "[Settings]\r\n" << settings;
}

// The Configurator on the root, message boxes answered No where they ask
// and OK elsewhere.
inline void StartApp()
{
    tp::EnsureApplication();
    tp::SetMessageBoxHandler([](const tp::MessageBoxRecord& box) {
        return (box.flags & 0xF) == MB_YESNOCANCEL || (box.flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    });
    g_app = new CAppFrame;
    g_app->SetStartupOptions((g_root / "config").c_str(), (g_root / "plugins").c_str(), (g_root / "base").c_str());
    if (!g_app->InitInstance()) {
        fprintf(stderr, "cannot start: %s\n", (LPCSTR)g_app->GetStartupError());
        exit(1);
    }
    tp::ProcessPendingMessages();
}

// The Scintilla control in a frame's first view.
inline HWND ControlOf(CFrameWnd* frame)
{
    CDocument* doc = frame->GetActiveDocument();
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    return FindWindowExA(view->m_hWnd, NULL, "Scintilla", NULL);
}

// Opens a module file in the plug-in's view (exits when it does not).
inline CFrameWnd* Open(const std::string& path)
{
    CString err;
    CFrameWnd* f = g_app->OpenModule(path.c_str(), err);
    tp::ProcessPendingMessages();
    if (!f || !ControlOf(f)) {
        fprintf(stderr, "no plug-in view for %s: %s\n", path.c_str(), (LPCSTR)err);
        exit(1);
    }
    return f;
}

inline void Close(CFrameWnd* f)
{
    ::SendMessageA(f->m_hWnd, WM_CLOSE, 0, 0);
    tp::ProcessPendingMessages();
}

}  // namespace tp_bench

#endif
