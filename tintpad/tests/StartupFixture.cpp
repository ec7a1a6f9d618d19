/*
 * Starts the Configurator inside the test process, lets the real plug-in join it and keeps what
 * passed between them. Start prepares a folder tree, brings up the application and only then loads
 * the plug-in through CSpyHost, whose overrides record a call and pass it to CConvigHost. The
 * application, the host and the folder sit in one static State, which Start fills before the
 * accessors are of use and Stop takes down.
 */
#include "StartupFixture.h"

#include <gtest/gtest.h>
#include <tp/qtwin.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Stays -1 until the startup callback has returned, which tells a callback that never ran from one
// that returned FALSE.
int CSpyHost::s_nStartupResult = -1;
CWnd* CSpyHost::s_pStartupFrame = nullptr;

namespace {

CONVIGCALLBACK g_pfnStartup = nullptr;

// Stands between the host and the plug-in's startup callback.
BOOL StartupTrampoline(CWnd* pMainFrame)
{
    CSpyHost::s_pStartupFrame = pMainFrame;
    CSpyHost::s_nStartupResult = g_pfnStartup(pMainFrame);
    return CSpyHost::s_nStartupResult;
}

struct State {
    fs::path root;
    CAppFrame* app = nullptr;
    CSpyHost* host = nullptr;
    int nStartupBoxes = -1;
};

State& S()
{
    static State s;
    return s;
}

}  // namespace

BOOL CSpyHost::RegisterCallback(int nEvent, CONVIGCALLBACK pfnCallback)
{
    // The log keeps the plug-in's own pointer, even where the trampoline is registered in its
    // place.
    callbacks.push_back({nEvent, pfnCallback});
    if (nEvent == CONVIG_EVENT_STARTUP && pfnCallback) {
        // The callback receives nothing but the frame, so the trampoline finds its target in this
        // variable. It holds one callback: a later startup registration replaces it.
        g_pfnStartup = pfnCallback;
        return CConvigHost::RegisterCallback(nEvent, &StartupTrampoline);
    }
    return CConvigHost::RegisterCallback(nEvent, pfnCallback);
}

BOOL CSpyHost::AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nButtons)
{
    BOOL bResult = CConvigHost::AddToolBar(hInstance, nID, lpszName, nButtons);
    toolBars.push_back({hInstance, nID, lpszName ? lpszName : "", nButtons, bResult});
    return bResult;
}

CString CSpyHost::GetBaseDirectory()
{
    ++nBaseDirectoryCalls;
    return CConvigHost::GetBaseDirectory();
}

void StartupHost::Start(bool bEmbedMenu)
{
    tp::EnsureApplication();
    State& s = S();
    // The process id keeps test programs that run at the same time apart. Leftovers under the same
    // name are removed first, since copy_file fails on an existing target.
    s.root = fs::temp_directory_path() / ("tintpad_startup_" + std::to_string(getpid()));
    fs::remove_all(s.root);
    fs::create_directories(s.root / "plugins");
    fs::create_directories(s.root / "base" / "Config");
    fs::copy(TP_SAMPLES_DIR, s.root / "config", fs::copy_options::recursive);
    fs::copy_file(TP_PLUGIN_FILE, s.root / "plugins" / "Tintpad.dll");
    if (bEmbedMenu) {
        std::ofstream ini(s.root / "base" / "Config" / "Tintpad.ini", std::ios::binary);
        ini << "[Settings]\r\nEmbedMenu=1\r\n";
    }

    // The Configurator itself, without plug-ins of its own.
    s.app = new CAppFrame;
    s.app->SetStartupOptions((s.root / "config").c_str(), nullptr, (s.root / "base").c_str());
    ASSERT_TRUE(s.app->InitInstance()) << (LPCSTR)s.app->GetStartupError();
    tp::ProcessPendingMessages();

    // The plug-in joins through the plug-in host, as at a real start.
    tp::SetMessageBoxHandler([](const tp::MessageBoxRecord&) { return IDOK; });
    // Boxes from the Configurator's own start are dropped here, so nStartupBoxes counts just those
    // from loading and starting the plug-in.
    tp::MessageBoxLog().clear();
    s.host = new CSpyHost;
    CString err;
    ASSERT_TRUE(s.host->SetBaseDirectory((s.root / "base").c_str(), err)) << (LPCSTR)err;
    ASSERT_EQ(s.host->LoadPlugins((s.root / "plugins").c_str()), 1);
    for (const std::string& p : s.host->Problems())
        ADD_FAILURE() << p;
    s.host->SetMainFrame(s.app->GetMainFrame());
    s.host->RunStartup();
    tp::ProcessPendingMessages();
    s.nStartupBoxes = (int)tp::MessageBoxLog().size();
}

// The Configurator closes as at the end of a session. The plug-in stays
// loaded until the process ends, as it does in the host; its module object
// is let go by the application object when that is deleted.
void StartupHost::Stop()
{
    State& s = S();
    tp::SetMessageBoxHandler(nullptr);
    if (s.app) {
        // The host lets go of the main frame before the application shuts down.
        s.host->SetMainFrame(NULL);
        s.app->ExitInstance();
        delete s.app;
        s.app = nullptr;
    }
    fs::remove_all(s.root);
}

CAppFrame* StartupHost::App() { return S().app; }
int StartupHost::StartupBoxes() { return S().nStartupBoxes; }
CSpyHost* StartupHost::Host() { return S().host; }
HMODULE StartupHost::Plugin() { return S().host && !S().host->Plugins().empty() ? S().host->Plugins()[0] : nullptr; }
std::string StartupHost::BaseDir() { return (S().root / "base").string() + "/"; }
// Asks through the spy, so each call also raises nBaseDirectoryCalls.
std::string StartupHost::BaseDirWin() { return (LPCSTR)S().host->GetBaseDirectory(); }
