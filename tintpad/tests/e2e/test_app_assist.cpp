// The editing help in tintpad-configurator run as a program on the sample
// configuration (its global module has several thousand lines), driven by
// scripts as a person drives it: completion as words are typed and at
// Ctrl+Space, the procedure list (Ctrl+F12), F12 to a procedure's header and
// Shift+F12 back. Every dump shows the host's and the control's copies.
#include "AppDump.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;
using tp_test::WriteAll;
using App = tp_test::AppProcessTest;
using tp_test::Dump;
using tp_test::DumpPath;
using tp_test::HostText;
using tp_test::Same;

QJsonObject List(const QJsonObject& d)
{
    return d["control"].toObject()["autoCompletion"].toObject();
}

QStringList Entries(const QJsonObject& d)
{
    QStringList out;
    for (const QJsonValue& v : List(d)["entries"].toArray())
        out << v.toString();
    return out;
}

bool Active(const QJsonObject& d)
{
    return List(d)["active"].toBool();
}

QJsonArray Caret(int line, int col)
{
    return QJsonArray{QJsonArray{line, col}, QJsonArray{line, col}};
}

QJsonArray Sel(const QJsonObject& d)
{
    return d["host"].toObject()["editorSelection"].toArray();
}

class AppAssist : public App {
protected:
    std::string D(int n) { return DumpPath(m_root, n); }
    QJsonObject Get(int n) { return Dump(D(n)); }
};

TEST_F(AppAssist, CompletionOpensAfterThreeLettersAndTypesTheEntryAsTheHostTypes)
{
    AppRun r = RunScript("open Глобальный модуль\n"
                         "type {Ctrl+End}{Enter}Пе\n"
                         "dump " + D(0) + "\n"
                         "type р\n"
                         "dump " + D(1) + "\n"
                         "type е\n"
                         "dump " + D(2) + "\n"
                         "type {Down}{Enter}\n"
                         "dump " + D(3) + "\n"
                         "type {Ctrl+Z}\n"
                         "dump " + D(4) + "\n"
                         "type зап{Tab}\n"
                         "dump " + D(5) + "\n"
                         "type {Enter}EndP\n"
                         "dump " + D(6) + "\n"
                         "type {Esc}\n"
                         "dump " + D(7) + "\n"
                         "type {Enter}// Пер\n"
                         "dump " + D(8) + "\n"
                         "type {Enter}С = \"Пер\n"
                         "dump " + D(9) + "\n"
                         "host-select 25 1 25 1\n"
                         "type Пер\n"
                         "dump " + D(10) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QJsonObject d0 = Get(0), d1 = Get(1), d2 = Get(2), d3 = Get(3), d4 = Get(4), d5 = Get(5), d6 = Get(6),
                d7 = Get(7), d8 = Get(8), d9 = Get(9), d10 = Get(10);
    for (const QJsonObject* d : {&d0, &d1, &d2, &d3, &d4, &d5, &d6, &d7, &d8, &d9, &d10})
        EXPECT_TRUE(Same(*d));
    // Two letters: no list yet; the third opens it, Russian keywords in
    // alphabetical order, the first selected.
    EXPECT_FALSE(Active(d0));
    ASSERT_TRUE(Active(d1));
    EXPECT_EQ(Entries(d1), (QStringList{"Перейти", "Перем", "Перечисление", "ПериодСтр"}));
    EXPECT_EQ(List(d1)["selected"].toInt(), 0);
    EXPECT_EQ(Entries(d2), (QStringList{"Перейти", "Перем", "Перечисление"}));
    // Down, Enter: the second entry; Enter typed no line break.
    EXPECT_FALSE(Active(d3));
    EXPECT_TRUE(HostText(d3).endsWith("\r\nПерем")) << HostText(d3).right(20).toStdString();
    EXPECT_EQ(Sel(d3), Caret(4370, 5));
    // One Ctrl+Z takes the word back, as typing it would.
    EXPECT_TRUE(HostText(d4).endsWith("глВерсия = \"\";\r\n\r\n")) << HostText(d4).right(20).toStdString();
    EXPECT_EQ(Sel(d4), Caret(4370, 0));
    // The entry as the list writes it replaces the letters typed in
    // another case; Tab typed no tab.
    EXPECT_TRUE(HostText(d5).endsWith("\r\nЗаписатьВЖурнал")) << HostText(d5).right(20).toStdString();
    // English letters, English keywords; Esc closes and leaves the letters.
    EXPECT_TRUE(Active(d6));
    EXPECT_EQ(Entries(d6), (QStringList{"EndProcedure"}));
    EXPECT_FALSE(Active(d7));
    EXPECT_TRUE(HostText(d7).endsWith("\r\nEndP"));
    // No list in a comment or a string, nor for letters typed in front of
    // a word (line 25, before "Префикс").
    EXPECT_FALSE(Active(d8));
    EXPECT_FALSE(Active(d9));
    EXPECT_FALSE(Active(d10));
}

// The settings file steers the list: AutoComplete=0 keeps it closed while
// typing (Ctrl+Space still opens it), AutoCompleteChars sets how many
// letters open it.
TEST_F(AppAssist, TheSettingsFileChoosesWhetherAndWhenTheListOpens)
{
    tp_test::fs::create_directories(m_root / "base" / "Config");
    const struct { const char* pszIni; bool bAfter2, bAfter3; } cases[] = {
        {"", false, true},
        {"AutoComplete=0\r\n", false, false},
        {"AutoCompleteChars=2\r\n", true, true},
    };
    for (const auto& c : cases) {
        WriteAll(m_root / "base" / "Config" / "Tintpad.ini", std::string("[Settings]\r\n") + c.pszIni);
        AppRun r = RunScript("open Глобальный модуль\n"
                             "type {Ctrl+End}{Enter}Пе\n"
                             "dump " + D(0) + "\n"
                             "type р\n"
                             "dump " + D(1) + "\n"
                             "type {Esc}{Ctrl+Space}\n"
                             "dump " + D(2) + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        QJsonObject d0 = Get(0), d1 = Get(1), d2 = Get(2);
        EXPECT_EQ(Active(d0), c.bAfter2) << c.pszIni;
        EXPECT_EQ(Active(d1), c.bAfter3) << c.pszIni;  // a list opened at two letters stays open
        EXPECT_TRUE(Active(d2)) << c.pszIni;
        EXPECT_TRUE(Same(d2)) << c.pszIni;
    }
}

// The module's names kept between two lists follow the edits: a function
// renamed by the host and a variable declared just now are offered as they
// are now.
TEST_F(AppAssist, TheListFollowsDeclarationsChangedSinceTheLastList)
{
    AppRun r = RunScript("open Глобальный модуль\n"
                         "type {Ctrl+End}{Enter}Ост\n"
                         "dump " + D(0) + "\n"
                         "type {Esc}\n"
                         "host-replace 56 8 56 22 ОстаткиНаСкладе\n"
                         "type {Ctrl+End}{Back}{Back}{Back}Ост\n"
                         "dump " + D(1) + "\n"
                         "type {Esc}{Enter}Перем НоваяПеременная;{Enter}Нов\n"
                         "dump " + D(2) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QJsonObject d0 = Get(0), d1 = Get(1), d2 = Get(2);
    EXPECT_TRUE(Entries(d0).contains("ОстаткиТоваров"));
    EXPECT_TRUE(Entries(d1).contains("ОстаткиНаСкладе"));
    EXPECT_FALSE(Entries(d1).contains("ОстаткиТоваров"));
    EXPECT_EQ(Entries(d2), (QStringList{"НоваяПеременная"}));
    for (const QJsonObject* d : {&d0, &d1, &d2})
        EXPECT_TRUE(Same(*d));
}

// The script profiles offer their own keywords, as their lexers know them.
TEST_F(AppAssist, ScriptModulesOfferTheirKeywords)
{
    AppRun r = RunScript("open Scripts/Export.vbs\n"
                         "type {Ctrl+End}{Enter}byv\n"
                         "dump " + D(0) + "\n"
                         "type {Enter}\n"
                         "dump " + D(1) + "\n"
                         "open Scripts/report.js\n"
                         "type {Ctrl+End}{Enter}ins\n"
                         "dump " + D(2) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QJsonObject d0 = Get(0), d1 = Get(1), d2 = Get(2);
    EXPECT_EQ(Entries(d0), (QStringList{"ByVal"}));
    EXPECT_TRUE(HostText(d1).endsWith("\r\nByVal"));
    EXPECT_TRUE(Same(d1));
    EXPECT_EQ(Entries(d2), (QStringList{"instanceof"}));
}

TEST_F(AppAssist, CtrlSpaceOffersTheMethodsParametersAndTakesOneWithEnter)
{
    // Line 25 is in the body of ЗаписатьВЖурнал(Текст, Важность = 0).
    AppRun r = RunScript("open Глобальный модуль\n"
                         "host-select 25 1 25 1\n"
                         "type Ва{Ctrl+Space}\n"
                         "dump " + D(0) + "\n"
                         "type {Enter}\n"
                         "dump " + D(1) + "\n"
                         "host-select 0 0 0 0\n"
                         "type {Ctrl+Space}\n"
                         "dump " + D(2) + "\n"
                         "type {Esc}\n"
                         "command 20080\n"
                         "dump " + D(3) + "\n"
                         "type {Esc}\n"
                         "host-select 51 27 51 27\n"
                         "type {Ctrl+Space}\n"
                         "dump " + D(4) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QJsonObject d0 = Get(0), d1 = Get(1), d2 = Get(2), d3 = Get(3), d4 = Get(4);
    ASSERT_TRUE(Active(d0));
    EXPECT_EQ(Entries(d0), (QStringList{"Важность"}));
    EXPECT_TRUE(Same(d1));
    EXPECT_EQ(Sel(d1), Caret(25, 9));
    EXPECT_NE(HostText(d1).indexOf("\r\n\tВажностьПрефикс = \"\";"), -1);
    // With nothing typed: everything, the module's names among the keywords;
    // the command opens the same list. The space of Ctrl+Space is not typed.
    ASSERT_TRUE(Active(d2));
    QStringList all = Entries(d2);
    EXPECT_TRUE(all.contains("глВерсия"));
    EXPECT_TRUE(all.contains("ПолучитьКурс"));
    EXPECT_TRUE(all.contains("КонецПроцедуры"));
    EXPECT_FALSE(all.contains("Важность"));  // outside its method
    EXPECT_FALSE(all.contains("EndProcedure"));
    EXPECT_EQ(Sel(d2), Caret(0, 0));
    EXPECT_TRUE(Same(d2));
    EXPECT_TRUE(Active(d3));
    // In a function written with English keywords (line 51, after
    // "Return ...;"), nothing typed: the English keywords.
    QStringList english = Entries(d4);
    EXPECT_TRUE(english.contains("EndFunction"));
    EXPECT_FALSE(english.contains("КонецФункции"));
    EXPECT_TRUE(english.contains("ИмяПроцедурыВызова"));
}

TEST_F(AppAssist, ProcedureListGoesToTheHeaderOpeningItsBlockAndF12GoesAndComesBack)
{
    tp_test::fs::create_directories(m_root / "base" / "Config");
    WriteAll(m_root / "base" / "Config" / "Tintpad.ini",
             "[Settings]\r\nFoldMethods=1\r\nFoldMethodsOnOpen=1\r\n");
    const std::string shot = (m_root / "list.png").string();
    AppRun r = RunScript("open Глобальный модуль\n"
                         "dump " + D(0) + "\n"
                         "type {Ctrl+F12}\n"
                         "dialog-type 1101 КУРС\n"
                         "dialog-screenshot " + shot + "\n"
                         "dialog-click 1\n"
                         "dump " + D(1) + "\n"
                         "command 20081\n"
                         "dialog-pick 1102 ЗаписатьВЖурнал (25)\n"
                         "dialog-click 1\n"
                         "dump " + D(2) + "\n"
                         "host-select 72 4 72 4\n"
                         "type {F12}\n"
                         "dump " + D(3) + "\n"
                         "type {Shift+F12}\n"
                         "dump " + D(4) + "\n"
                         "command 20083\n"
                         "dump " + D(5) + "\n"
                         "command 20081\n"
                         "dialog-type 1101 движ{Down}{Down}\n"
                         "dialog-click 1\n"
                         "dump " + D(6) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QJsonObject d0 = Get(0), d1 = Get(1), d2 = Get(2), d3 = Get(3), d4 = Get(4), d5 = Get(5), d6 = Get(6);
    auto collapsed = [](const QJsonObject& d) { return d["control"].toObject()["collapsed"].toArray(); };
    auto top = [](const QJsonObject& d) { return d["control"].toObject()["firstVisibleLine"].toInt(); };
    // Line 34 heads ПолучитьКурс, collapsed when the module opened.
    ASSERT_TRUE(collapsed(d0).contains(34));
    EXPECT_EQ(Sel(d1), Caret(34, 0));
    EXPECT_TRUE(Same(d1));
    EXPECT_FALSE(collapsed(d1).contains(34));
    EXPECT_EQ(top(d1), 33);
    EXPECT_EQ(Sel(d2), Caret(24, 0));
    EXPECT_FALSE(collapsed(d2).contains(24));
    // F12 on a call (line 72, inside ОстаткиТоваров): the header with the
    // body, not the forward declaration on line 15.
    EXPECT_EQ(Sel(d3), Caret(24, 0));
    EXPECT_TRUE(Same(d3));
    // Back: to the call, then to where the second choice in the list was
    // made from.
    EXPECT_EQ(Sel(d4), Caret(72, 4));
    EXPECT_TRUE(Same(d4));
    EXPECT_EQ(Sel(d5), Caret(34, 0));
    // Down in the filter box moves through the list: the third procedure
    // whose name holds "движ" (РассчитатьДвижения11, line 404).
    EXPECT_EQ(Sel(d6), Caret(403, 0));
    EXPECT_TRUE(Same(d6));
    EXPECT_EQ(ReadAll(shot).substr(1, 3), "PNG");
}

}  // namespace
