#include "TintpadModule.h"

#include "Globals.h"
#include "resource.h"
#include "EditingHelp.h"
#include "OptionsDlg.h"

BEGIN_MESSAGE_MAP(CTintpadModule, CModule7)
    ON_COMMAND(ID_TINTER_SETTINGS, OnSettings)
    ON_COMMAND(ID_TINTER_EDITOR_OPTIONS, OnEditorOptions)
END_MESSAGE_MAP()

CTintpadModule::CTintpadModule()
{
}

CTintpadModule::~CTintpadModule()
{
}

// The settings dialog, modal on the settings object itself. Saving and the
// restart notice belong to the dialog's OK; then every open editor takes
// the new settings.
void CTintpadModule::OnSettings()
{
    if (g_pSettings != NULL && g_pSettings->DoModal() == IDOK)
        ApplySettingsToOpenViews();
}

// The editor options dialog; its OK writes the settings file, and the open
// editors take the options.
void CTintpadModule::OnEditorOptions()
{
    COptionsDlg dlg;
    if (dlg.DoModal() == IDOK)
        ApplySettingsToOpenViews();
}
