#include "TintpadModule.h"

#include "Globals.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CTintpadModule, CModule7)
    ON_COMMAND(ID_TINTER_SETTINGS, OnSettings)
END_MESSAGE_MAP()

CTintpadModule::CTintpadModule()
{
}

CTintpadModule::~CTintpadModule()
{
}

// The settings dialog, modal on the settings object itself. Saving and the
// restart notice belong to the dialog's OK.
void CTintpadModule::OnSettings()
{
    if (g_pSettings != NULL)
        g_pSettings->DoModal();
}
