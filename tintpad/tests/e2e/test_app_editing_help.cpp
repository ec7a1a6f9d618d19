// The editing help in tintpad-configurator run as a program with the
// plug-in loaded, driven by scripts as a person drives it: the comment
// toggle and its Ctrl+Z, the word under the caret, the editor options
// dialog and the settings dialog taking effect in the open window, on the
// sample configuration and on a module of several thousand lines.
#include "AppDump.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextCodec>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;
using tp_test::WriteAll;
using App = tp_test::AppProcessTest;
using tp_test::Dump;
using tp_test::DumpPath;
using tp_test::ExpectSame;
using tp_test::HostText;
using tp_test::Sel;

// The texts the word-highlight indicator covers (one character per CP1251
// byte, so the offsets count characters of the dump's text).
QStringList MarkedWords(const QJsonObject& d)
{
    QJsonObject control = d["control"].toObject();
    QString text = control["text"].toString();
    QStringList words;
    for (const QJsonValue& r : control["indicators"].toObject()["9"].toArray()) {
        QJsonArray range = r.toArray();
        words << text.mid(range[0].toInt(), range[1].toInt() - range[0].toInt());
    }
    return words;
}

TEST_F(App, EditingHelpOnTheSampleModule)
{
    auto dump = [&](int n) { return DumpPath(m_root, n); };
    // Line 25 of the sample: "\tПрефикс = "";", lines 24 to 26 the start
    // of the procedure ЗаписатьВЖурнал.
    AppRun r = RunScript("open Глобальный модуль\n"
                         "dump " + dump(0) + "\n"
                         "host-select 25 3 25 3\n"
                         "type-paced {Right}\n"
                         "dump " + dump(1) + "\n"
                         "host-select 24 0 27 0\n"
                         "type {Ctrl+K}\n"
                         "dump " + dump(2) + "\n"
                         "type {Ctrl+Z}\n"
                         "dump " + dump(3) + "\n"
                         "host-select 24 0 27 0\n"
                         "command 20090\n"
                         "dump " + dump(4) + "\n"
                         "type {Ctrl+Z}\n"
                         "host-select 25 3 25 3\n"
                         "command 20091\n"
                         "dialog-check 1042 off\n"
                         "dialog-click 1\n"
                         "type-paced {Right}\n"
                         "dump " + dump(5) + "\n"
                         "command 20060\n"
                         "dialog-pick 1012 Идентификатор\n"
                         "dialog-color 0 128 0\n"
                         "dialog-click 1015\n"
                         "dialog-type 1020 8\n"
                         "dialog-click 1\n"
                         "dump " + dump(6) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("message box"), std::string::npos) << r.err;

    const QString original = HostText(Dump(dump(0)));
    QJsonObject d1 = Dump(dump(1));
    ExpectSame(d1, "caret in a word");
    const QStringList marked = MarkedWords(d1);
    EXPECT_GE(marked.size(), 2) << marked.join(",").toStdString();
    for (const QString& w : marked)
        EXPECT_EQ(w, QString::fromUtf8("Префикс"));

    QJsonObject d2 = Dump(dump(2));
    ExpectSame(d2, "Ctrl+K");
    QStringList lines2 = HostText(d2).split("\r\n"), lines0 = original.split("\r\n");
    ASSERT_EQ(lines2.size(), lines0.size());
    for (int l = 24; l <= 26; ++l)
        EXPECT_EQ(lines2[l], "//" + lines0[l]) << l;
    EXPECT_EQ(lines2[27], lines0[27]);
    EXPECT_EQ(d2["host"].toObject()["editorSelection"].toArray(), Sel(24, 0, 27, 0));

    QJsonObject d3 = Dump(dump(3)), d4 = Dump(dump(4));
    ExpectSame(d3, "Ctrl+Z");
    EXPECT_EQ(HostText(d3), original);
    EXPECT_FALSE(d3["modified"].toBool());
    ExpectSame(d4, "the menu command");
    EXPECT_EQ(HostText(d4), HostText(d2));

    // Off in the options dialog: no mark.
    QJsonObject d5 = Dump(dump(5));
    EXPECT_TRUE(MarkedWords(d5).isEmpty());
    const std::string ini = ReadAll(m_root / "base" / "Config" / "Tintpad.ini");
    EXPECT_NE(ini.find("HighlightWord=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("AutoCompleteChars=3"), std::string::npos) << ini;

    // The settings dialog's OK recolours the open window (identifiers are
    // style 7; COLORREF 0x008000 for RGB 0, 128, 0).
    QJsonObject d6 = Dump(dump(6));
    EXPECT_EQ(d6["control"].toObject()["styles"].toArray()[7].toArray()[0].toInt(), 0x008000);
    EXPECT_EQ(HostText(d6), original);
    EXPECT_NE(ReadAll(m_root / "base" / "Config" / "Tintpad.ini").find("TabWidth=8"), std::string::npos);
}

TEST_F(App, EditingHelpOnAModuleOfThousandsOfLines)
{
    // 6000 lines: procedures with a loop each, comments and blank lines.
    std::string text;
    for (int p = 0; p < 1000; ++p) {
        const std::string n = std::to_string(p);
        text += "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xCF" + n + "()\r\n"   // Процедура П<n>()
                "\t\xD1\xF3\xEC\xEC\xE0 = " + n + ";\t// \xF1\xF3\xEC\xEC\xE0\r\n"  // 	Сумма = n;	// сумма
                "\t\xC4\xEB\xFF \xC8 = 1 \xCF\xEE 3 \xD6\xE8\xEA\xEB\r\n"      // 	Для И = 1 По 3 Цикл
                "\t\t\xF1\xF3\xEC\xEC\xE0 = \xD1\xD3\xCC\xCC\xC0 + \xC8;\r\n"   // 		сумма = СУММА + И;
                "\t\xCA\xEE\xED\xE5\xF6\xD6\xE8\xEA\xEB\xE0;\r\n"               // 	КонецЦикла;
                "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n";  // КонецПроцедуры
    }
    WriteAll(m_root / "config" / "Global.txt", text);
    fs::create_directories(m_root / "base" / "Config");
    WriteAll(m_root / "base" / "Config" / "Tintpad.ini", "[Settings]\r\nFoldMethods=1\r\nFoldLoops=1\r\n");
    auto dump = [&](int n) { return (m_root / ("b" + std::to_string(n) + ".json")).string(); };
    AppRun r = RunScript("open Глобальный модуль\n"
                         "type {Ctrl+A}{Ctrl+K}\n"
                         "dump " + dump(1) + "\n"
                         "type {Ctrl+Z}\n"
                         "dump " + dump(2) + "\n"
                         "host-select 5995 3 5995 3\n"
                         "type-paced {Right}\n"
                         "dump " + dump(3) + "\n"
                         "host-select 100 0 100 0\n"
                         "margin-click 2 5994\n"
                         "command 20060\n"
                         "dialog-check 1001 off\n"
                         "dialog-pick 1012 Идентификатор\n"
                         "dialog-color 0 128 0\n"
                         "dialog-click 1015\n"
                         "dialog-click 1\n"
                         "dump " + dump(4) + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("message box"), std::string::npos) << r.err;

    QJsonObject d1 = Dump(dump(1));
    ExpectSame(d1, "every line commented");
    const QStringList lines = HostText(d1).split("\r\n");
    ASSERT_EQ(lines.size(), 6001);
    for (int l = 0; l < 6000; ++l)
        ASSERT_TRUE(lines[l].startsWith("//")) << l;
    // The selection covers the same lines (the end of the text moved by
    // the marks of the last line).
    EXPECT_EQ(d1["host"].toObject()["editorSelection"].toArray(), Sel(0, 0, 6000, 0));

    QJsonObject d2 = Dump(dump(2));
    ExpectSame(d2, "undone");
    EXPECT_TRUE(HostText(d2) == QTextCodec::codecForName("Windows-1251")->toUnicode(text.data(), (int)text.size()));
    EXPECT_FALSE(d2["modified"].toBool());

    // The caret in "сумма" of line 5995: its visible lines are marked, in
    // code only, in any case; the lines far above are not looked at.
    QJsonObject d3 = Dump(dump(3));
    const QStringList marked = MarkedWords(d3);
    ASSERT_GE(marked.size(), 3);
    for (const QString& w : marked)
        EXPECT_EQ(w.toLower(), QString::fromUtf8("сумма"));
    const QJsonArray ranges = d3["control"].toObject()["indicators"].toObject()["9"].toArray();
    const int nStartOf5900 = (int)HostText(d3).split("\r\n").mid(0, 5900).join("\r\n").size();
    EXPECT_GT(ranges[0].toArray()[0].toInt(), nStartOf5900);

    // The settings dialog's OK in the open window of 6000 lines (loop
    // folding turned off, a new identifier colour): the last procedure
    // stays collapsed with its five lines hidden, the identifiers take
    // their new colour, the text stays.
    QJsonObject d4 = Dump(dump(4));
    ExpectSame(d4, "settings at OK");
    EXPECT_EQ(HostText(d4), HostText(d3));
    EXPECT_EQ(d4["control"].toObject()["collapsed"].toArray(), QJsonArray{5994});
    EXPECT_EQ(d4["control"].toObject()["styles"].toArray()[7].toArray()[0].toInt(), 0x008000);
    EXPECT_EQ(d4["control"].toObject()["hidden"].toArray().size(), 5);
}

}  // namespace
