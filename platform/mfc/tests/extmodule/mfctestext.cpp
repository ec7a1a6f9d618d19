// A test extension module: its entry joins its resources and run-time
// classes to the application's chain.
#include <afxwin.h>
#include <afxdllx.h>

static AFX_EXTENSION_MODULE extensionDLL = { FALSE, NULL, NULL, NULL, NULL };

class CExtObject : public CObject {
    DECLARE_DYNCREATE(CExtObject)
};
IMPLEMENT_DYNCREATE(CExtObject, CObject)

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(extensionDLL, hInstance))
            return FALSE;
        new CDynLinkLibrary(extensionDLL);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(extensionDLL);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) CRuntimeClass* MfcTestExtClass()
{
    return RUNTIME_CLASS(CExtObject);
}
