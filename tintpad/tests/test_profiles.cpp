// Language profiles: the choice by extension, the three word lists as the
// control receives them, the messages of each profile, and a module text
// coloured by lexer 90 with the colours of the style records.
#include <gtest/gtest.h>

#include "SciTestSupport.h"
#include "../scintilla/KeyWords.h"

#include <map>
#include <set>
#include <sstream>

namespace {

// Extraction skips any run of white space, so doubled blanks or blanks at the ends vanish here and
// never yield an empty word. That is why the list test checks the blanks on the raw string and
// uses this helper only for counts and positions.
std::vector<std::string> Words(const char* pszList)
{
    std::vector<std::string> words;
    std::istringstream in(pszList);
    // The read itself is the loop condition: at the end of the text it fails and nothing is
    // pushed, so an empty list gives an empty vector.
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST(ProfileChoice, ExtensionAfterTheLastDotChoosesTheProfile)
{
    const struct { const char* pszName; LanguageProfile nProfile; } cases[] = {
        {"\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC", PROFILE_MODULE},  // no dot
        {".vbs", PROFILE_MODULE},       // the only dot is the first character
        {".js", PROFILE_MODULE},
        {"script.VBS", PROFILE_VBSCRIPT},
        {"script.vbs", PROFILE_VBSCRIPT},
        {"lib.Js", PROFILE_JSCRIPT},
        {"a.b.js", PROFILE_JSCRIPT},
        {"lib.js.txt", PROFILE_MODULE}, // only the text after the last dot counts
        {"lib.jsx", PROFILE_MODULE},
        {"lib.", PROFILE_MODULE},
        {"", PROFILE_MODULE},
        {nullptr, PROFILE_MODULE},
    };
    // A null char pointer must not be streamed, hence the substitute text for the last row.
    for (const auto& c : cases)
        EXPECT_EQ(ProfileFromModuleName(c.pszName), c.nProfile) << (c.pszName ? c.pszName : "(null)");
}

TEST(KeyWordLists, CountsBytesAndForm)
{
    InitKeyWordLists();
    const struct { const char* pszName; LPCSTR pszList; size_t nWords; } lists[] = {
        {"module", GetModuleKeyWords(), 355},
        {"VBScript", GetVBScriptKeyWords(), 151},
        {"JScript", GetJScriptKeyWords(), 59},
    };
    for (const auto& l : lists) {
        std::string list = l.pszList;
        EXPECT_EQ(Words(l.pszList).size(), l.nWords) << l.pszName;
        // Single blanks only, none at either end, lower case throughout.
        EXPECT_EQ(list.find("  "), std::string::npos) << l.pszName;
        EXPECT_NE(list.front(), ' ') << l.pszName;
        EXPECT_NE(list.back(), ' ') << l.pszName;
        for (unsigned char c : list) {
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << l.pszName;
            EXPECT_FALSE(c >= 0xC0 && c <= 0xDF) << l.pszName << ": CP1251 capital " << (int)c;
        }
    }

    // The module list is CP1251, one byte per letter.
    std::vector<std::string> module = Words(GetModuleKeyWords());
    EXPECT_EQ(module[0], "\xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0");  // процедура
    EXPECT_EQ(module[1], "procedure");
    EXPECT_EQ(module[6], "\xF6\xE8\xEA\xEB");                      // цикл
    EXPECT_EQ(module[7], "do");
    EXPECT_EQ(module[352], "chartsofaccounts");
    EXPECT_EQ(module[353], "\xE3\xF0\xF3\xEF\xEF\xE0\xF0\xE0\xF1\xF7\xE5\xF2\xEE\xE2");  // группарасчетов
    EXPECT_EQ(module[354], "calculationgroup");
    int nUnderscore = 0;
    for (const std::string& w : module)
        nUnderscore += w[0] == '_';
    EXPECT_EQ(nUnderscore, 3);
    EXPECT_EQ(Words(GetVBScriptKeyWords()).front(), "addhandler");
    EXPECT_EQ(Words(GetVBScriptKeyWords()).back(), "xor");
    EXPECT_EQ(Words(GetJScriptKeyWords()).front(), "abstract");
    EXPECT_EQ(Words(GetJScriptKeyWords()).back(), "false");
    // Words from the middle of each list, where a changed word keeps the
    // counts and both ends as they were.
    const struct { LPCSTR pszList; size_t nIndex; std::string strWord; } middles[] = {
        {GetModuleKeyWords(), 176, Cp1251("фиксшаблон")},
        {GetModuleKeyWords(), 177, "fixtemplate"},
        {GetVBScriptKeyWords(), 75, "let"},
        {GetJScriptKeyWords(), 29, "in"},
    };
    for (const auto& m : middles)
        EXPECT_EQ(Words(m.pszList).at(m.nIndex), m.strWord) << m.nIndex;
}

class ProfileTest : public SciFixture {};

TEST_F(ProfileTest, EachProfileSendsItsWordsLexerAndStyles)
{
    Settings().CustomKeyWords = "";
    const struct {
        const char* pszName;
        LPCSTR pszSet0;
        int nLexer;
        std::vector<int> styles;  // styles given a foreground, in order
        int nMessagesPerStyle;
    } profiles[] = {
        {"\xCC\xEE\xE4\xF3\xEB\xFC", GetModuleKeyWords(), 90, {0, 1, 4, 2, 5, 3, 6, 7, 10}, 6},
        {"a.vbs", GetVBScriptKeyWords(), SCLEX_VBSCRIPT, {0, 1, 4, 2, 3, 6, 7}, 1},
        {"a.js", GetJScriptKeyWords(), SCLEX_CPP, {1, 0, 2, 6, 4, 5, 10, 11}, 1},
    };
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.pszName);
        InstallSpy(m_wnd);
        m_wnd.ApplyLanguageProfile(p.pszName, Settings());
        const std::vector<SciCall>& log = SpyLog();
        size_t i = 0;
        ASSERT_GE(log.size(), 3u);
        // The script lexers are chosen before their keywords, which they
        // would drop otherwise; lexer 90 takes its two sets first.
        if (p.nLexer != 90) {
            EXPECT_EQ(log[i].nMsg, (UINT)SCI_SETLEXER);
            EXPECT_EQ(log[i].wParam, (WPARAM)p.nLexer);
            ++i;
        }
        EXPECT_EQ(log[i].nMsg, (UINT)SCI_SETKEYWORDS);
        EXPECT_EQ(log[i].wParam, 0u);
        EXPECT_EQ(log[i].strL, p.pszSet0);
        ++i;
        if (p.nLexer == 90) {
            // Keyword set 1 is sent even when empty.
            EXPECT_EQ(log[i].nMsg, (UINT)SCI_SETKEYWORDS);
            EXPECT_EQ(log[i].wParam, 1u);
            EXPECT_EQ(log[i].strL, "");
            ++i;
            EXPECT_EQ(log[i].nMsg, (UINT)SCI_SETLEXER);
            EXPECT_EQ(log[i].wParam, (WPARAM)p.nLexer);
            ++i;
        }
        ASSERT_EQ(log.size(), i + p.styles.size() * p.nMessagesPerStyle + 1);
        for (int nStyle : p.styles) {
            for (int k = 0; k < p.nMessagesPerStyle; ++k, ++i) {
                EXPECT_EQ(log[i].wParam, (WPARAM)nStyle);
                if (p.nMessagesPerStyle == 1) {
                    EXPECT_EQ(log[i].nMsg, (UINT)SCI_STYLESETFORE);
                }
            }
        }
        EXPECT_EQ(log[i].nMsg, (UINT)SCI_COLOURISE);
        EXPECT_EQ(log[i].wParam, 0u);
        EXPECT_EQ(log[i].lParam, -1);
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETLEXER), p.nLexer);
    }
}

TEST_F(ProfileTest, ScriptKeywordsColourTheirTexts)
{
    const struct { const char* pszName; const char* pszText; int nKeywordStyle; } cases[] = {
        {"a.vbs", "Sub Main\r\nEnd Sub\r\n", 3},  // SCE_B_KEYWORD
        {"a.js", "var x = 1;\r\n", 5},             // SCE_C_WORD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_wnd.SetText(c.pszText);
        m_wnd.ApplyLanguageProfile(c.pszName, Settings());
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETSTYLEAT, 0), c.nKeywordStyle);
    }
}

TEST_F(ProfileTest, ScriptProfilesColourEachOfTheirStyles)
{
    const struct { const char* pszName; std::vector<std::pair<int, COLORREF>> colours; } profiles[] = {
        {"a.vbs", {{0, 0x000000}, {1, 0x008000}, {2, 0x000000}, {3, 0x0000FF}, {4, 0x000000}, {6, 0x0000FF},
                   {7, 0xFF0000}}},
        {"a.js", {{0, 0x000000}, {1, 0x008000}, {2, 0x008000}, {4, 0x000000}, {5, 0x0000FF}, {6, 0x000000},
                  {10, 0x0000FF}, {11, 0xFF0000}}},
    };
    for (const auto& p : profiles) {
        SCOPED_TRACE(p.pszName);
        // A colour no profile uses, so that black is seen to be sent.
        for (int nStyle = 0; nStyle < 32; ++nStyle)
            m_wnd.SendSciMessage(SCI_STYLESETFORE, (WPARAM)nStyle, 0x123456);
        m_wnd.ApplyLanguageProfile(p.pszName, Settings());
        for (const auto& c : p.colours)
            EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETFORE, (WPARAM)c.first), (int)c.second) << "style " << c.first;
    }
}

TEST_F(ProfileTest, ScriptProfilesSetOnlyForegrounds)
{
    Settings().BackGround.Size = 17;
    m_wnd.ApplySettings(Settings());
    m_wnd.SendSciMessage(SCI_STYLESETBACK, 3, 0x112233);
    m_wnd.ApplyLanguageProfile("x.vbs", Settings());
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETFORE, 3), 0x0000FF);  // keyword red
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETFORE, 7), 0xFF0000);  // identifier blue
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETBACK, 3), 0x112233);
    // The default style's settings do not spread to styles 0 to 31.
    EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETSIZE, STYLE_DEFAULT), 17);
    EXPECT_NE(m_wnd.SendSciMessage(SCI_STYLEGETSIZE, 3), 17);
}

TEST_F(ProfileTest, ModuleTextIsColouredWithTheRecordsColours)
{
    SettingsRecord& s = Settings();
    s.CustomKeyWords = Cp1251("допслово ").c_str();
    // Distinct colours per record, so that each style shows where it came from.
    const struct { StyleDef* pDef; int nStyle; COLORREF crFore; COLORREF crBack; const char* pszFont; } records[] = {
        {&s.BackGround, 0, 0x0000AA, 0xF0F0F0, "Courier"},
        {&s.Comment, 1, 0x000011, 0xE0E0E1, "Courier New"},
        {&s.Number, 2, 0x000022, 0xE0E0E2, "Courier"},
        {&s.KeyWord, 3, 0x000033, 0xE0E0E3, "Courier New"},
        {&s.String, 4, 0x000044, 0xE0E0E4, "Courier"},
        {&s.Date, 5, 0x000055, 0xE0E0E5, "Courier"},
        {&s.Operator, 6, 0x000066, 0xE0E0E6, "Courier"},
        {&s.Identifier, 7, 0x000077, 0xE0E0E7, "Courier"},
        {&s.UserKeyWords, 10, 0x0000AA, 0xE0E0EA, "Courier New"},
    };
    for (const auto& r : records) {
        r.pDef->ForeColor = r.crFore;
        r.pDef->BackColor = r.crBack;
        r.pDef->FontName = r.pszFont;
        r.pDef->Bold = r.nStyle == 3;
        r.pDef->Italic = r.nStyle == 1;
        r.pDef->Size = 9 + r.nStyle;
    }
    const std::string text = Cp1251(
        "Процедура Тест(Знач а) Экспорт\r\n"
        "\t// комментарий\r\n"
        "\tЕсли а > 1 Тогда\r\n"
        "\t\tб = \"строка\" + ДопСлово;\r\n"
        "\t\tд = '01.01.2000';\r\n"
        "\t\tв = 123.456;\r\n"
        "\tКонецЕсли;\r\n"
        "КонецПроцедуры\r\n");
    m_wnd.SetText(text.c_str());
    m_wnd.ApplySettings(Settings());
    InstallSpy(m_wnd);
    m_wnd.ApplyLanguageProfile(Cp1251("Справочник.Контрагенты.Форма.Модуль").c_str(), Settings());
    std::map<int, std::string> fonts;  // the face each style was given
    for (const SciCall& c : SpyLog())
        if (c.nMsg == SCI_STYLESETFONT)
            fonts[(int)c.wParam] = c.strL;

    const struct { const char* pszUtf8; int nStyle; } samples[] = {
        {"Процедура", 3}, {"Тест", 7}, {"(", 6}, {"// комментарий", 1}, {"Если", 3}, {">", 6},
        {"1 ", 2}, {"\"строка\"", 4}, {"ДопСлово", 10}, {"'01.01.2000'", 5}, {"123.456", 2},
        {"КонецЕсли", 3}, {"КонецПроцедуры", 3},
    };
    for (const auto& sample : samples) {
        const std::string bytes = Cp1251(sample.pszUtf8);
        size_t pos = text.find(bytes);
        ASSERT_NE(pos, std::string::npos) << sample.pszUtf8;
        // Every byte of the sample (the trailing blank of "1 " aside) has its style.
        size_t n = bytes.back() == ' ' ? bytes.size() - 1 : bytes.size();
        for (size_t k = 0; k < n; ++k)
            EXPECT_EQ(m_wnd.SendSciMessage(SCI_GETSTYLEAT, pos + k), sample.nStyle) << sample.pszUtf8 << " byte " << k;
    }
    for (const auto& r : records) {
        SCOPED_TRACE("style " + std::to_string(r.nStyle));
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETFORE, r.nStyle), r.nStyle == 0 ? 0 : (int)r.crFore);
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETBACK, r.nStyle), (int)r.crBack);
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETBOLD, r.nStyle), r.nStyle == 3 ? 1 : 0);
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETITALIC, r.nStyle), r.nStyle == 1 ? 1 : 0);
        EXPECT_EQ(m_wnd.SendSciMessage(SCI_STYLEGETSIZE, r.nStyle), 9 + r.nStyle);
        EXPECT_EQ(fonts[r.nStyle], r.pszFont);
    }
}

}  // namespace
