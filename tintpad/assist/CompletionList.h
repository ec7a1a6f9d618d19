// The words the completion list offers, and the list for the letters typed:
// filtered and ordered here without regard to letter case in Windows-1251
// (the control's own comparison knows the case of Latin letters only).
#ifndef TINTPAD_COMPLETIONLIST_H
#define TINTPAD_COMPLETIONLIST_H

#include <string>
#include <vector>

#include "ScintillaWnd.h"

class CModuleOutline;

// Every word the list may offer at control position nPos, each once
// (without regard to case), as it is written: for the module language the
// parameters and local variables of the method at nPos, the module's
// variables, its procedures and functions, the custom keywords and the
// profile's keywords, of these the Russian ones when bCyrillic and the
// English ones otherwise; for the script profiles their keywords.
std::vector<std::string> CompletionWords(LanguageProfile nProfile, const CModuleOutline& outline, int nPos,
                                         const char* pszCustomKeyWords, bool bCyrillic);

// The words that start with strPrefix without regard to case, in
// alphabetical order without regard to case (Ё after Е).
std::vector<std::string> MatchCompletion(const std::vector<std::string>& aWords, const std::string& strPrefix);

// Whether a word is written in Cyrillic letters (its first letter is).
bool IsCyrillicWord(const std::string& strWord);

#endif
