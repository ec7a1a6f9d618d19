// Shared by the configurator tests: one running Configurator per test
// program, over a fresh copy of the sample configuration, and a code
// detour of the kind a plug-in installs on the host's exported functions.
#ifndef TP_CFG_HOST_FIXTURE_H
#define TP_CFG_HOST_FIXTURE_H

#include <Frame.h>
#include <tp/configmodel.h>
#include <tp/qtwin.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace cfgtest {

namespace fs = std::filesystem;

inline std::string TempDir(const char* tag)
{
    fs::path p = fs::temp_directory_path() / (std::string("tp_") + tag + "_" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

/* A copy of samples/ that the tests may change. */
inline std::string CopySamples(const char* tag)
{
    std::string dir = TempDir(tag);
    fs::copy(TP_SAMPLES_DIR, dir, fs::copy_options::recursive);
    return dir;
}

/* The application of this test program. */
struct Host {
    static CAppFrame*& App()
    {
        static CAppFrame* app = nullptr;
        return app;
    }
    static std::string& Dir()
    {
        static std::string dir;
        return dir;
    }
    static void Start(const char* tag, const char* plugins = nullptr)
    {
        tp::EnsureApplication();
        Dir() = CopySamples(tag);
        App() = new CAppFrame;
        App()->SetStartupOptions(Dir().c_str(), plugins, (Dir() + "/base").c_str());
        ASSERT_TRUE(App()->InitInstance()) << (LPCSTR)App()->GetStartupError();
        tp::ProcessPendingMessages();
    }
    static void Stop()
    {
        if (!App()) return;
        App()->ExitInstance();
        delete App();
        App() = nullptr;
        fs::remove_all(Dir());
    }
    static CFrameWnd* Open(const char* name)
    {
        CString err;
        CFrameWnd* f = App()->OpenModule(name, err);
        EXPECT_TRUE(f) << (LPCSTR)err;
        tp::ProcessPendingMessages();
        if (f && f->GetActiveView()) f->GetActiveView()->SetFocus();
        tp::ProcessPendingMessages();
        return f;
    }
    /* Closes every window and document (without saving). */
    static void CloseAll()
    {
        CMainFrame* main = App()->GetMainFrame();
        while (CFrameWnd* f = main->GetActiveFrame()) {
            CDocument* doc = f->GetActiveDocument();
            if (doc) doc->OnCloseDocument();
            else f->DestroyWindow();
            tp::ProcessPendingMessages();
        }
    }
};

/* Diverts a function of a host library to a handler with a 14-byte absolute
 * jump (FF 25 00000000, then the address); Call-through restores the bytes
 * for the length of one call. */
class Detour {
public:
    Detour(void* target, void* handler) : m_target((unsigned char*)target)
    {
        memcpy(m_saved, m_target, sizeof(m_saved));
        m_patch[0] = 0xFF;
        m_patch[1] = 0x25;
        memset(m_patch + 2, 0, 4);
        memcpy(m_patch + 6, &handler, 8);
        DWORD old;
        m_ok = m_target && VirtualProtect(m_target, sizeof(m_patch), PAGE_EXECUTE_READWRITE, &old);
        if (m_ok) Repatch();
    }
    ~Detour()
    {
        if (m_ok) Unpatch();
    }
    bool ok() const { return m_ok; }
    void Unpatch() { memcpy(m_target, m_saved, sizeof(m_saved)); }
    void Repatch() { memcpy(m_target, m_patch, sizeof(m_patch)); }
    template <class F>
    F Original() const
    {
        return (F)(void*)m_target;
    }

private:
    unsigned char* m_target;
    unsigned char m_saved[14];
    unsigned char m_patch[14];
    bool m_ok;
};

/* An exported function of a host module, found as a plug-in finds it. */
inline void* Export(const char* module, const char* name)
{
    HMODULE h = GetModuleHandleA(module);
    return h ? (void*)GetProcAddress(h, name) : nullptr;
}

}  // namespace cfgtest

#endif
