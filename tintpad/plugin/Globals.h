// The plug-in's process-wide objects. All are created once and kept until
// the process ends; everything runs on the Configurator's UI thread. The
// ones the lower folders use are declared there: g_pMetaData with the
// module name (ModuleName.h), g_pSettings and g_strIniPath with the
// settings (SettingsDlg.h, SettingsRecord.h), g_mapModuleViewState with the
// view's per-module state (TintpadView.h).
#ifndef TINTPAD_GLOBALS_H
#define TINTPAD_GLOBALS_H

#include <afxwin.h>
#include <afxcoll.h>

#include "HostInterface.h"
#include "ModuleName.h"
#include "SettingsDlg.h"

class CTintpadModule;

extern HINSTANCE g_hInstance;              // the DLL's instance handle
extern CConvigService* g_pService;         // the plug-in host's service object
extern SECMDIFrameWnd* g_pMainFrame;       // the Configurator's main frame
extern CAppFrame* g_pAppFrame;             // the Configurator's application object
extern HMENU g_hPluginMenu;                // menu 105, once added to the main menu
extern CTintpadModule g_Module;            // the plug-in's command module
extern CMapStringToPtr g_mapPatchedClasses;
extern CMapStringToPtr g_mapOrigCreateView;

// The startup callback that SetConvigService registers.
BOOL InitPlugin(CWnd* pMainFrame);

#endif
