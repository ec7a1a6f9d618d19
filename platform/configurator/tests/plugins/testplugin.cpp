// A small plug-in of the tests: it declares the host's service object
// itself (seven virtual functions, no destructor), registers a startup
// callback and its toolbar, and records what the host gave it.
#include <afxwin.h>

#include <cstring>

// Declared with external linkage: in an anonymous namespace the compiler
// would see that no object of the class can exist here and drop the calls.
class IConvigService {
public:
    virtual int Slot0();
    virtual CString GetBaseDirectory();
    virtual void Slot2();
    virtual void Slot3();
    virtual BOOL RegisterCallback(int nEvent, BOOL (*pfn)(CWnd*));
    virtual void Slot5();
    virtual BOOL AddToolBar(HINSTANCE hInstance, UINT nID, LPCSTR lpszName, int nCount);
};

namespace {

HINSTANCE g_hInstance = NULL;
IConvigService* g_pService = NULL;

}  // namespace

/* What the test reads back (found with GetProcAddress). */
struct PluginState {
    int setServiceCalls;
    int startupCalls;
    CWnd* mainFrame;
    char baseDirectory[512];
    int toolBarAccepted;
    int itemCount;
    HINSTANCE hInstance;
    int callbackAccepted;
};
extern "C" {
__declspec(dllexport) PluginState TestPluginState = {0, 0, NULL, "", 0, 0, NULL, 0};
}

static BOOL InitPlugin(CWnd* pMainFrame)
{
    ++TestPluginState.startupCalls;
    TestPluginState.mainFrame = pMainFrame;
    CString base = g_pService->GetBaseDirectory();
    strncpy(TestPluginState.baseDirectory, base, sizeof(TestPluginState.baseDirectory) - 1);
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) g_hInstance = TestPluginState.hInstance = hInstance;
    return TRUE;
}

extern "C" __declspec(dllexport) void SetConvigService(IConvigService* pService)
{
    ++TestPluginState.setServiceCalls;
    g_pService = pService;
    TestPluginState.callbackAccepted = pService->RegisterCallback(1, &InitPlugin);
    HRSRC res = FindResourceA(g_hInstance, MAKEINTRESOURCE(103), MAKEINTRESOURCE(241));
    if (!res) return;
    const WORD* words = (const WORD*)LockResource(LoadResource(g_hInstance, res));
    if (!words) return;
    TestPluginState.itemCount = words[3];
    TestPluginState.toolBarAccepted = pService->AddToolBar(g_hInstance, 103, "Test", words[3]);
}
