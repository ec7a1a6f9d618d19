/*
 * Builds the completion candidates in two steps: for a module, CompletionWords collects the
 * method's own names first and the language's keywords last, and MatchCompletion narrows such a
 * list to a typed prefix and sorts it. Both fold case through tp::Cp1251Lower, so duplicates and
 * matches are judged alike. Nothing is kept between calls.
 */
#include "CompletionList.h"

#include "KeyWords.h"
#include "ModuleOutline.h"

#include <tp/cp1251.h>

#include <algorithm>
#include <unordered_set>

namespace {

// The position of a byte in alphabetical order without regard to case:
// the lower-case byte, with ё between е and ж.
unsigned SortKey(unsigned char c)
{
    unsigned char lower = tp::Cp1251Lower(c);
    // Doubling every key leaves odd numbers free: е (0xE5) gives 458 and ж (0xE6) 460, so ё takes
    // 459.
    if (lower == 0xB8)  // ё
        return 0xE5 * 2 + 1;
    return lower * 2u;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned ka = SortKey((unsigned char)a[i]), kb = SortKey((unsigned char)b[i]);
        if (ka != kb)
            return ka < kb;
    }
    // Equal up to the shorter length: the shorter word goes first.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;  // the same word in two cases: one order for both
}

std::string LowerCase(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = (char)tp::Cp1251Lower((unsigned char)c);
    return out;
}

// Adds the blank-separated words of a list.
template <typename Add>
void ForEachWord(const char* pszList, Add add)
{
    if (pszList == NULL)
        return;
    const char* p = pszList;
    while (*p) {
        // The cast matters: as a signed char a Cyrillic byte is negative and would pass for a
        // blank.
        while (*p && (unsigned char)*p <= ' ')
            ++p;
        const char* b = p;
        while (*p && (unsigned char)*p > ' ')
            ++p;
        if (p > b)
            add(std::string(b, (size_t)(p - b)));
    }
}

}  // namespace

bool IsCyrillicWord(const std::string& strWord)
{
    // The first byte that is neither a digit nor '_' decides. Ё (0xA8) and ё (0xB8) lie outside
    // the 0xC0-0xFF block of the other Russian letters. A word with no such byte counts as not
    // Cyrillic.
    for (unsigned char c : strWord) {
        if (c == '_' || (c >= '0' && c <= '9'))
            continue;
        return c >= 0xC0 || c == 0xA8 || c == 0xB8;
    }
    return false;
}

std::vector<std::string> CompletionWords(LanguageProfile nProfile, const CModuleOutline& outline, int nPos,
                                         const char* pszCustomKeyWords, bool bCyrillic)
{
    std::vector<std::string> aWords;
    std::unordered_set<std::string> seen;
    // The lower-case form is the key but the word is kept as given, so the first spelling added
    // wins: a parameter hides a keyword that differs only in case.
    auto add = [&](const std::string& strWord) {
        if (!strWord.empty() && seen.insert(LowerCase(strWord)).second)
            aWords.push_back(strWord);
    };
    if (nProfile == PROFILE_MODULE) {
        if (const OutlineMethod* pMethod = outline.MethodAt(nPos)) {
            for (const std::string& s : pMethod->aParams)
                add(s);
            for (const std::string& s : pMethod->aLocals)
                add(s);
        }
        for (const std::string& s : outline.m_aModuleVars)
            add(s);
        for (const OutlineMethod& m : outline.m_aMethods)
            add(m.strName);
        // Custom keywords go in whatever their alphabet; bCyrillic filters only the built-in ones
        // below.
        ForEachWord(pszCustomKeyWords, add);
        ForEachWord(GetWrittenKeyWords(nProfile), [&](const std::string& s) {
            if (IsCyrillicWord(s) == bCyrillic)
                add(s);
        });
    } else {
        ForEachWord(GetWrittenKeyWords(nProfile), add);
    }
    return aWords;
}

std::vector<std::string> MatchCompletion(const std::vector<std::string>& aWords, const std::string& strPrefix)
{
    std::vector<std::string> aMatch;
    const std::string strLower = LowerCase(strPrefix);
    for (const std::string& w : aWords) {
        // Keeps w[i] below within the word; an empty prefix matches every word.
        if (w.size() < strLower.size())
            continue;
        bool bMatch = true;
        for (size_t i = 0; i < strLower.size() && bMatch; ++i)
            bMatch = tp::Cp1251Lower((unsigned char)w[i]) == (unsigned char)strLower[i];
        if (bMatch)
            aMatch.push_back(w);
    }
    std::sort(aMatch.begin(), aMatch.end(), LessNoCase);
    return aMatch;
}
