// The plug-in's process-wide objects. All are created once and kept until
// the process ends; everything runs on the Configurator's UI thread.
#ifndef TINTPAD_GLOBALS_H
#define TINTPAD_GLOBALS_H

#include <afxwin.h>
#include <afxcoll.h>

#include "HostInterface.h"
#include "../settings/SettingsDlg.h"

class CTintpadModule;

extern HINSTANCE g_hInstance;              // the DLL's instance handle
extern CConvigService* g_pService;         // the plug-in host's service object
extern SECMDIFrameWnd* g_pMainFrame;       // the Configurator's main frame
extern CAppFrame* g_pAppFrame;             // the Configurator's application object
extern CMetaDataCont* g_pMetaData;         // the configuration's metadata
extern HMENU g_hPluginMenu;                // menu 105, once added to the main menu
extern CTintpadModule g_Module;            // the plug-in's command module
extern CMapStringToPtr g_mapPatchedClasses;
extern CMapStringToPtr g_mapOrigCreateView;
extern CMapStringToPtr g_mapModuleViewState;

// The startup callback that SetConvigService registers.
BOOL InitPlugin(CWnd* pMainFrame);

// The full module name of a document: the key of a module's saved view
// state and the source of the extension that chooses the language profile.
CString GetDocumentModuleName(CDocument* pDoc);

#endif
