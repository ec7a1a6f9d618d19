// The DLL entry, SetConvigService and the startup.
#include <afxwin.h>
#include <afxdllx.h>

#include <new>

#include "Globals.h"
#include "DocumentHooks.h"
#include "HostHooks.h"
#include "PatchRecord.h"
#include "TintpadModule.h"
#include "resource.h"
#include "KeyWords.h"

HINSTANCE g_hInstance = NULL;
CConvigService* g_pService = NULL;
SECMDIFrameWnd* g_pMainFrame = NULL;
CAppFrame* g_pAppFrame = NULL;
HMENU g_hPluginMenu = NULL;
CTintpadModule g_Module;
CMapStringToPtr g_mapPatchedClasses;
CMapStringToPtr g_mapOrigCreateView;

PatchRecord g_patchMoveCaret;
PatchRecord g_patchReplace;
PatchRecord g_patchMDIActivate;
PatchRecord g_patchSetText;
PatchRecord g_patchSetBookMark;
PatchRecord g_patchUpdateBars;

namespace {

AFX_EXTENSION_MODULE s_TintpadDLL = {FALSE, NULL, NULL, NULL, NULL};

// The settings file under the host's base directory (which ends with '\').
const char kIniFile[] = "Config\\Tintpad.ini";

// Position in the main menu before which the menu "Tinter" goes.
const int kPluginMenuPos = 3;

}  // namespace

// The entry point; the loader finds it by name.
extern "C" __declspec(dllexport) BOOL APIENTRY DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(s_TintpadDLL, hInstance))
            return FALSE;
        g_hInstance = hInstance;
        // Joins the DLL's resources and classes to the Configurator's chain;
        // the library object belongs to MFC from here on. Without memory for
        // it the DLL still loads, only without its resources in the chain.
        new (std::nothrow) CDynLinkLibrary(s_TintpadDLL);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(s_TintpadDLL);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) void SetConvigService(CConvigService* pService)
{
    g_pService = pService;
    pService->RegisterCallback(CONVIG_EVENT_STARTUP, &InitPlugin);

    // The toolbar's item count is the fourth word of its resource header
    // (version, width, height, count).
    HRSRC hResource = FindResourceA(g_hInstance, MAKEINTRESOURCEA(IDR_TINTER_TOOLBAR),
                                    MAKEINTRESOURCEA(RT_TINTPAD_TOOLBAR));
    if (hResource == NULL)
        return;
    HGLOBAL hData = LoadResource(g_hInstance, hResource);
    if (hData == NULL)
        return;
    const WORD* pHeader = (const WORD*)LockResource(hData);
    if (pHeader == NULL || SizeofResource(g_hInstance, hResource) < 4 * sizeof(WORD))
        return;
    pService->AddToolBar(g_hInstance, IDR_TINTER_TOOLBAR, "Tinter", pHeader[3]);
}

BOOL InitPlugin(CWnd* pMainFrame)
{
    // 1. The Configurator's application object and metadata.
    g_pAppFrame = (CAppFrame*)AfxGetApp();
    g_pMetaData = GetMetaData();

    // 2. The settings path.
    g_strIniPath = g_pService->GetBaseDirectory() + kIniFile;

    // 3. The main frame.
    g_pMainFrame = (SECMDIFrameWnd*)pMainFrame;

    // 4. The settings object, kept for the rest of the process.
    g_pSettings = new CSettingsDlg(NULL);
    g_pSettings->LoadSettings();

    // 5. The command filter in the place of the main frame's OnCommand. It
    //    calls the frame's own handling itself, so the entry it replaces
    //    is not kept.
    ReplaceTableEntry(TableEntry(g_pMainFrame, VirtualSlot(&CWnd::OnCommand)),
                      MemberAddress(&CMainFrameHooks::OnMainFrameCommand), NULL);

    // 6. The Configurator's DLLs, already loaded.
    HMODULE hTxtEdt = GetModuleHandleA("TxtEdt.dll");
    HMODULE hFrame = GetModuleHandleA("Frame.dll");

    // 7. The code patches on the Configurator's functions. A function that
    //    is not found (or cannot be patched) keeps working unpatched.
    g_patchMoveCaret.InstallPatch(hTxtEdt, "?MoveCaret@CTextEditor@@QAEXVCPoint@@0H@Z",
                                  OnHostMoveCaretAddress());
    g_patchReplace.InstallPatch(hTxtEdt, "?_Replace@CTextDocument@@IAEXPBD@Z",
                                OnHostReplaceAddress());
    g_patchMDIActivate.InstallPatch(hFrame, "?OnMDIActivate@CChildFrame7@@IAEXHPAVCWnd@@0@Z",
                                    MemberAddress(&CActivationHooks::OnHostMDIActivate));
    g_patchSetText.InstallPatch(hTxtEdt, "?SetText@CTextDocument@@QAEHPBD@Z",
                                OnHostSetTextAddress());
    g_patchSetBookMark.InstallPatch(hTxtEdt, "?SetBookMark@CTextDocument@@QAEXHH@Z",
                                    OnHostSetBookMarkAddress());
    g_patchUpdateBars.InstallPatch(hTxtEdt, "?UpdateBars@CTextEditor@@IAEXH@Z",
                                   OnHostUpdateBarsAddress());

    // 8. The menu "Tinter" in the main menu, unless the commands go into
    //    the Configurator's text menu instead.
    if (g_pSettings->EmbedMenu == 0) {
        g_hPluginMenu = LoadMenuA(g_hInstance, MAKEINTRESOURCEA(IDR_TINTER_MENU));
        g_pAppFrame->AddMenu(g_hPluginMenu, kPluginMenuPos);
        ::DrawMenuBar(g_pMainFrame->m_hWnd);
    }

    // 9. Commands reach the module's message map from now on.
    BOOL bAttached = g_Module.Attach(g_pAppFrame);

    // 10. The built-in word lists for the editor views.
    InitKeyWordLists();

    // 11.
    return bAttached;
}
