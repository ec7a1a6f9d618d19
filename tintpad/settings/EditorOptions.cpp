#include "EditorOptions.h"

#include "SettingsDlg.h"

const EditorOptions& GetEditorOptions()
{
    static EditorOptions s_options;
    static const SettingsRecord s_defaults;
    const SettingsRecord& s = g_pSettings != NULL ? (const SettingsRecord&)*g_pSettings : s_defaults;
    s_options.bAutoComplete = s.AutoComplete != 0;
    s_options.nAutoCompleteChars = s.AutoCompleteChars >= 1 && s.AutoCompleteChars <= 0x7FFFFFFFu
                                       ? (int)s.AutoCompleteChars
                                       : 3;
    s_options.bHighlightWord = s.HighlightWord != 0;
    s_options.bCheckBlocks = s.CheckBlocks != 0;
    return s_options;
}
