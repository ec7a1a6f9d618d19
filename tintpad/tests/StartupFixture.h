// One running stand-in Configurator per test program, with the real
// Tintpad.dll loaded from a plug-ins folder by the Configurator's plug-in
// host. The host object is a CConvigHost wrapped by a spy that records what
// the plug-in asks of it and forwards every call.
#ifndef TINTPAD_TESTS_STARTUPFIXTURE_H
#define TINTPAD_TESTS_STARTUPFIXTURE_H

#include <Frame.h>
#include <PluginHost.h>

#include <string>
#include <vector>

class CSpyHost : public CConvigHost
{
public:
    struct Callback { int nEvent; CONVIGCALLBACK pfn; };
    struct ToolBarCall { HINSTANCE hInstance; UINT nID; std::string name; int nButtons; BOOL bResult; };

    virtual BOOL RegisterCallback(int nEvent, CONVIGCALLBACK pfnCallback);
    virtual BOOL AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nButtons);
    virtual CString GetBaseDirectory();

    std::vector<Callback> callbacks;
    std::vector<ToolBarCall> toolBars;
    int nBaseDirectoryCalls = 0;
    // What the startup callback returned, and the frame it was given.
    static int s_nStartupResult;
    static CWnd* s_pStartupFrame;
};

struct StartupHost {
    static void Start(bool bEmbedMenu);
    static void Stop();
    static CAppFrame* App();
    static CSpyHost* Host();
    static HMODULE Plugin();
    static int StartupBoxes();         // message boxes shown while loading and starting
    static std::string BaseDir();      // native path, ends with '/'
    static std::string BaseDirWin();   // as the service object reports it
};

#endif
