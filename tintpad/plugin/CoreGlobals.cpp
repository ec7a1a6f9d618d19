// The settings objects shared by every part of the plug-in.
#include "../settings/SettingsDlg.h"

CString g_strIniPath;
CSettingsDlg* g_pSettings = NULL;
