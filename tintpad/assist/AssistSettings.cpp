/*
 * Holds one file-wide record; the setter copies it whole, then clamps, so 0 letters becomes 1.
 */
#include "AssistSettings.h"

namespace {

AssistSettings s_settings;

}  // namespace

const AssistSettings& GetAssistSettings()
{
    return s_settings;
}

void SetAssistSettings(const AssistSettings& settings)
{
    s_settings = settings;
    if (s_settings.nAutoCompleteLetters < 1)
        s_settings.nAutoCompleteLetters = 1;
}
