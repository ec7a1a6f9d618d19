// The built-in keyword lists (keyword set 0) of the three language profiles.
#ifndef TINTPAD_KEYWORDS_H
#define TINTPAD_KEYWORDS_H

#include <windows.h>

#include "ScintillaWnd.h"

// Prepares the lists (the module-language list is converted to Windows-1251
// here). Runs at startup; the getters also prepare them on first use.
void InitKeyWordLists();

// Blank-separated lower-case words. The module-language list is Windows-1251.
LPCSTR GetModuleKeyWords();
LPCSTR GetVBScriptKeyWords();
LPCSTR GetJScriptKeyWords();

// The same words of a profile as people write them (КонецЕсли, ByVal),
// blank-separated, Windows-1251; lower case they are the list above.
LPCSTR GetWrittenKeyWords(LanguageProfile nProfile);

#endif
