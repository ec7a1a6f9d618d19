// The editing help's lists on real controls with the real lexers: the
// module's outline read from lexer 90's styles (procedures, functions,
// parameters, variables; nothing from strings, comments or query texts),
// the completion words of each profile and their filter and order without
// regard to case in Windows-1251.
#include <gtest/gtest.h>

#include "SciTestSupport.h"
#include "../assist/CompletionList.h"
#include "../assist/ModuleOutline.h"
#include "../scintilla/KeyWords.h"

#include <algorithm>

namespace {

class AssistLists : public SciFixture {
protected:
    void Load(const char* pszUtf8, const char* pszName = "Модуль")
    {
        m_wnd.SetText(Cp1251(pszUtf8).c_str());
        m_wnd.ApplySettings(Settings());
        m_wnd.ApplyLanguageProfile(Cp1251(pszName).c_str(), Settings());
        m_outline.Build(m_wnd);
    }
    int PosOf(const char* pszUtf8)
    {
        std::string text;
        m_wnd.GetText(m_strText);
        text.assign((LPCSTR)m_strText, (size_t)m_strText.GetLength());
        size_t at = text.find(Cp1251(pszUtf8));
        EXPECT_NE(at, std::string::npos) << pszUtf8;
        return (int)at;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const OutlineMethod& m : m_outline.m_aMethods)
            names.push_back(m.strName);
        return names;
    }
    std::vector<std::string> Cp(std::initializer_list<const char*> words)
    {
        std::vector<std::string> out;
        for (const char* w : words)
            out.push_back(Cp1251(w));
        return out;
    }
    CModuleOutline m_outline;
    CString m_strText;
};

// A module as people write them: forward declarations, export, defaults,
// Знач, local and module variables, English words, and the words that look
// like headers or declarations inside comments, strings and a query text.
const char kModule[] =
    "Перем глВерсия Экспорт, глКэш; // Перем вКомментарии;\r\n"
    "Перем Массив[10];\r\n"
    "Функция ПолучитьКурс(Валюта, ДатаКурса) Далее\r\n"
    "// Процедура ВКомментарии()\r\n"
    "Процедура Записать(Знач Текст, Важность = 0, Флаг = \"а,б\") Экспорт\r\n"
    "\tПерем Префикс, Счетчик;\r\n"
    "\tС = \"Процедура ВСтроке() Перем ВСтроке2;\";\r\n"
    "\tЗапрос = \"\r\n"
    "\t|Функция ВЗапросе = КонОст(Количество);\r\n"
    "\t|Перем ВЗапросе2;\";\r\n"
    "\tФорма.Процедура = 1;\r\n"
    "КонецПроцедуры\r\n"
    "\r\n"
    "Function ПолучитьКурс(Valuta, Знач Dt)\r\n"
    "\tVar Kurs;\r\n"
    "\tReturn Kurs;\r\n"
    "EndFunction\r\n"
    "Процедура БезКонца()\r\n"
    "\tПерем Лок;\r\n"
    "Процедура Последняя()\r\n"
    "КонецПроцедуры\r\n";

TEST_F(AssistLists, OutlineReadsMethodsParametersAndVariablesOfCodeOnly)
{
    Load(kModule);
    EXPECT_EQ(Names(), Cp({"ПолучитьКурс", "Записать", "ПолучитьКурс", "БезКонца", "Последняя"}));
    EXPECT_EQ(m_outline.m_aModuleVars, Cp({"глВерсия", "глКэш", "Массив"}));
    const std::vector<OutlineMethod>& m = m_outline.m_aMethods;
    ASSERT_EQ(m.size(), 5u);
    EXPECT_TRUE(m[0].bForward);
    EXPECT_TRUE(m[0].bFunction);
    EXPECT_FALSE(m[1].bForward);
    EXPECT_FALSE(m[1].bFunction);
    EXPECT_EQ(m[1].aParams, Cp({"Текст", "Важность", "Флаг"}));
    EXPECT_EQ(m[1].aLocals, Cp({"Префикс", "Счетчик"}));
    EXPECT_EQ(m[2].aParams, Cp({"Valuta", "Dt"}));
    EXPECT_EQ(m[2].aLocals, Cp({"Kurs"}));
    EXPECT_EQ(m[3].aLocals, Cp({"Лок"}));
    EXPECT_EQ(m[1].nHeaderPos, PosOf("Процедура Записать"));
    EXPECT_EQ(m[1].nNamePos, PosOf("Записать("));
    // Each body ends after its end word; one whose end never comes ends
    // where the next header starts.
    EXPECT_EQ(m[1].nEndPos, PosOf("КонецПроцедуры\r\n\r\n") + 14);
    EXPECT_EQ(m[3].nEndPos, PosOf("Процедура Последняя"));
    EXPECT_EQ(m[4].nEndPos, m_wnd.SendSciMessage(SCI_GETLENGTH) - 2);

    // The method at a position is the one whose header or body holds it.
    EXPECT_EQ(m_outline.MethodAt(PosOf("Счетчик;")), &m[1]);
    EXPECT_EQ(m_outline.MethodAt(PosOf("\r\nFunction") + 1), nullptr);  // between two methods
    EXPECT_EQ(m_outline.MethodAt(PosOf("ПолучитьКурс(Валюта")), nullptr);  // a forward declaration has no body
    // A name finds its body before its forward declaration, in any case.
    EXPECT_EQ(m_outline.FindMethod(Cp1251("получитькурс")), &m[2]);
    EXPECT_EQ(m_outline.FindMethod(Cp1251("ВСтроке")), nullptr);
}

TEST_F(AssistLists, ScriptProfilesHaveNoOutline)
{
    Load("Sub Test()\r\nDim x\r\nEnd Sub\r\n", "a.vbs");
    EXPECT_TRUE(m_outline.m_aMethods.empty());
    EXPECT_TRUE(m_outline.m_aModuleVars.empty());
}

bool Has(const std::vector<std::string>& words, const std::string& w)
{
    return std::find(words.begin(), words.end(), w) != words.end();
}

TEST_F(AssistLists, CompletionWordsOfTheModuleByAlphabetAndPlace)
{
    Load(kModule);
    const int nInWrite = PosOf("Счетчик;");
    const std::string custom = Cp1251("моеслово другое");
    std::vector<std::string> ru = CompletionWords(PROFILE_MODULE, m_outline, nInWrite, custom.c_str(), true);
    std::vector<std::string> en = CompletionWords(PROFILE_MODULE, m_outline, nInWrite, custom.c_str(), false);
    const struct { const char* pszWord; bool bRu, bEn; } cases[] = {
        {"Текст", true, true},           // parameter of the method at the position
        {"Счетчик", true, true},         // its local variable
        {"глКэш", true, true},           // module variable
        {"Массив", true, true},
        {"ПолучитьКурс", true, true},    // functions and procedures
        {"БезКонца", true, true},
        {"моеслово", true, true},        // custom keyword as written
        {"КонецПроцедуры", true, false}, // keywords as people write them, by alphabet
        {"СтрДлина", true, false},
        {"EndProcedure", false, true},
        {"_GetPerformanceCounter", false, true},
        {"Kurs", false, false},          // a local of another method
        {"Valuta", false, false},
        {"Лок", false, false},
        {"ВСтроке", false, false},       // words of strings, comments, query texts
        {"ВСтроке2", false, false},
        {"ВЗапросе", false, false},
        {"ВЗапросе2", false, false},
        {"вКомментарии", false, false},
        {"ВКомментарии", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Has(ru, Cp1251(c.pszWord)), c.bRu) << c.pszWord;
        EXPECT_EQ(Has(en, Cp1251(c.pszWord)), c.bEn) << c.pszWord;
    }
    // Each word once: ПолучитьКурс is declared twice, some keywords stand
    // twice in the table.
    EXPECT_EQ(std::count(ru.begin(), ru.end(), Cp1251("ПолучитьКурс")), 1);
    EXPECT_EQ(std::count(ru.begin(), ru.end(), Cp1251("Дата")), 1);
    // Outside every method: no parameters or locals.
    std::vector<std::string> top = CompletionWords(PROFILE_MODULE, m_outline, 0, "", true);
    EXPECT_FALSE(Has(top, Cp1251("Текст")));
    EXPECT_TRUE(Has(top, Cp1251("глВерсия")));
}

TEST_F(AssistLists, CompletionWordsOfTheScriptProfiles)
{
    std::vector<std::string> vb = CompletionWords(PROFILE_VBSCRIPT, m_outline, 0, "mine", true);
    EXPECT_TRUE(Has(vb, "ByVal"));
    EXPECT_TRUE(Has(vb, "ReDim"));
    EXPECT_FALSE(Has(vb, "mine"));
    EXPECT_FALSE(Has(vb, Cp1251("Процедура")));
    std::vector<std::string> js = CompletionWords(PROFILE_JSCRIPT, m_outline, 0, "", false);
    EXPECT_TRUE(Has(js, "function"));
    EXPECT_TRUE(Has(js, "instanceof"));
    EXPECT_FALSE(Has(js, "ByVal"));
}

TEST(CompletionMatch, PrefixWithoutRegardToCaseInAlphabeticalOrder)
{
    std::vector<std::string> words;
    for (const char* w : {"Яблоко", "ёлка", "Ель", "Ёж", "еда", "Жук", "Abe", "abc", "ABD", "_x", "ЕДА"})
        words.push_back(Cp1251(w));
    const struct { const char* pszPrefix; std::vector<const char*> aExpected; } cases[] = {
        {"", {"_x", "abc", "ABD", "Abe", "ЕДА", "еда", "Ель", "Ёж", "ёлка", "Жук", "Яблоко"}},
        {"е", {"ЕДА", "еда", "Ель"}},   // е and ё are two letters
        {"Ё", {"Ёж", "ёлка"}},
        {"ЯБЛ", {"Яблоко"}},
        {"ab", {"abc", "ABD", "Abe"}},
        {"яблоко", {"Яблоко"}},
        {"яблокоо", {}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const char* w : c.aExpected)
            expected.push_back(Cp1251(w));
        EXPECT_EQ(MatchCompletion(words, Cp1251(c.pszPrefix)), expected) << c.pszPrefix;
    }
}

}  // namespace
