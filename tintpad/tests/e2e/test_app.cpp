// tintpad-configurator run as a separate program on a copy of the sample
// configuration, with the real plug-in loaded by its plug-in host.
#include "../AppProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;
using tp_test::WriteAll;
using App = tp_test::AppProcessTest;

// The edit, the save and the dump happen in one run of the program; the checks afterwards read
// only what it left on disk and in r.err.
TEST_F(App, EditsAndSavesAModuleWithThePluginLoaded)
{
    const fs::path module = m_root / "config" / "Global.txt";
    // Read before the run, because the script's save overwrites this file and the expected text is
    // built from the old bytes.
    const std::string before = ReadAll(module);
    const fs::path dump = m_root / "dump.json", shot = m_root / "shot.png";

    AppRun r = RunScript("open Глобальный модуль\n"
                      "type {Ctrl+Home}// правка{Enter}\n"
                      "save\n"
                      "dump " + dump.string() + "\n"
                      "screenshot " + shot.string() + "\n"
                      "close\n");
    // A failed run ends the test here, since the dump and the screenshot read below would then
    // prove nothing.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Nothing went wrong that a message box would have told.
    EXPECT_EQ(r.err.find("message box"), std::string::npos) << r.err;

    // The typed line reached the file in CP1251 with CRLF; nothing else moved.
    EXPECT_EQ(ReadAll(module), "// \xEF\xF0\xE0\xE2\xEA\xE0\r\n" + before);

    const std::string json = ReadAll(dump);
    // The dump is searched as plain text, not parsed, so the space after the colon is part of what
    // must match.
    EXPECT_NE(json.find("\"documentClass\": \"CBodyTextDoc\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"moduleName\": \"Глобальный модуль\""), std::string::npos);
    // A PNG file starts with one non-ASCII byte followed by the letters PNG, hence the offset of
    // 1.
    EXPECT_EQ(ReadAll(shot).substr(1, 3), "PNG");
    // The host gives every installation its Config folder.
    EXPECT_TRUE(fs::is_directory(m_root / "base" / "Config"));
}

TEST_F(App, APluginThatDoesNotLoadIsReportedAndTheHostGoesOn)
{
    // Plain text under a .dll name, so loading it as a library has to fail.
    WriteAll(m_root / "plugins" / "Broken.dll", "not a shared object");
    const fs::path dump = m_root / "dump.json";

    AppRun r = RunScript("open Справочник.Контрагенты.Форма.Модуль\n"
                      "dump " + dump.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Broken.dll"), std::string::npos) << r.err;
    // Only the broken file may be named: the real plug-in must not be reported along with it.
    EXPECT_EQ(r.err.find("Tintpad.dll"), std::string::npos) << r.err;
    EXPECT_NE(ReadAll(dump).find("\"documentClass\": \"CWBModuleDoc\""), std::string::npos);
}

TEST_F(App, ABrokenScriptLineFailsNamingTheLine)
{
    AppRun r = RunScript("open Глобальный модуль\nfrobnicate 3\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

// Sessions a person has with the editor, each dumped at its end: the
// dump's host and control copies must be equal, and each session's own
// check holds.
TEST_F(App, EditingSessionsKeepBothCopiesAndTheFoldsWhole)
{
    // Процедура А() ... КонецПроцедуры, two procedures, the first with a
    // condition (CP1251).
    const std::string procedures =
        "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC0()\r\n\t\xC5\xF1\xEB\xE8 \xC1 \xD2\xEE\xE3\xE4\xE0\r\n"
        "\t\t\xC2 = 1;\r\n\t\t\xC3 = 2;\r\n\t\t\xC4 = 3;\r\n\t\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;\r\n"
        "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n\r\n"
        "\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xC5()\r\n\t\xC6 = 1;\r\n"
        "\xCA\xEE\xED\xE5\xF6\xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB\r\n\r\n";
    // Taken before the loop below, in which sessions overwrite Global.txt; the last session writes
    // these bytes back after an earlier one has put the LF-only text there.
    const std::string global = ReadAll(m_root / "config" / "Global.txt");
    std::string globalLf;
    for (char c : global)
        if (c != '\r')
            globalLf += c;
    // The length is given because a plain C string would end at the NUL. The 24 bytes are 8 for
    // the first line, 10 for the second with its NUL and 6 for "d = 3;", without the literal's
    // last line break.
    const std::string nul("a = 1;\r\nb\0c = 2;\r\nd = 3;\r\n", 24);
    using Check = std::function<void(const QJsonObject&)>;
    // Reads an array of line numbers from the dump; a key that is absent gives an empty vector,
    // the same as an empty array.
    auto Lines = [](const QJsonObject& control, const char* key) {
        std::vector<int> v;
        for (const QJsonValue& x : control[key].toArray())
            v.push_back(x.toInt());
        return v;
    };
    // The bytes are written to the file under config before the script runs. The script must end
    // with a line break, because the loop appends its dump command directly to it.
    struct Session { const char* what; const char* file; std::string bytes; std::string script; Check check; };
    const Session sessions[] = {
        {"line break into a collapsed block", "m13.txt", procedures,
         "open m13.txt\nmargin-click 2 1\nhost-replace 3 0 3 0 x\\r\\n\n",
         [&](const QJsonObject& d) {
             // Nothing stays hidden once the block the new line went into opened.
             EXPECT_TRUE(Lines(d["control"].toObject(), "hidden").empty());
         }},
        {"nested toggle with the caret on a hidden line", "m13.txt", procedures,
         "open m13.txt\nhost-select 11 0 11 0\ncommand 20066\nhost-replace 3 0 3 0 \ncommand 20068\n",
         [&](const QJsonObject& d) {
             EXPECT_EQ(Lines(d["control"].toObject(), "collapsed"), std::vector<int>{8});
             EXPECT_EQ(Lines(d["control"].toObject(), "hidden"), (std::vector<int>{9, 10}));
         }},
        {"one undo of the line ends converted on open", "Global.txt", globalLf,
         "open \xD0\x93\xD0\xBB\xD0\xBE\xD0\xB1\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x8B\xD0\xB9 "
         "\xD0\xBC\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C\nhost-select 40 2 40 2\ntype {Ctrl+Z}\n",
         [&](const QJsonObject& d) {
             // A single Ctrl+Z must lead back to the unmodified state, with the LF-only text the
             // file was written with.
             EXPECT_FALSE(d["modified"].toBool());
             EXPECT_EQ(d["host"].toObject()["text"].toString().toLocal8Bit().count('\r'), 0);
             EXPECT_EQ(d["control"].toObject()["selection"].toArray()[0].toArray()[0].toInt(), 40);
         }},
        {"a module with a NUL byte, all deleted and undone", "nul.txt", nul,
         "open nul.txt\ntype {Ctrl+A}{Del}{Ctrl+Z}\n",
         [&](const QJsonObject& d) {
             EXPECT_FALSE(d["modified"].toBool());
             // Text cut at the NUL would have only 9 characters: 8 for the first line and the "b".
             EXPECT_EQ(d["control"].toObject()["text"].toString().size(), 24);
         }},
        {"a replacement far from the scrolled view", "Global.txt", global,
         "open \xD0\x93\xD0\xBB\xD0\xBE\xD0\xB1\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD1\x8B\xD0\xB9 "
         "\xD0\xBC\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C\nmargin-click 2 3000\nhost-replace 5 0 5 0 q\n",
         [&](const QJsonObject& d) {
             QJsonArray sel = d["host"].toObject()["editorSelection"].toArray();
             EXPECT_EQ(sel[1].toArray()[0].toInt(), 5);
             EXPECT_EQ(sel[1].toArray()[1].toInt(), 1);
         }},
    };
    fs::create_directories(m_root / "base" / "Config");
    // Written before the first launch so that the folding the sessions rely on is set: the block
    // in the first session is a condition, the one left collapsed in the second is a method.
    WriteAll(m_root / "base" / "Config" / "Tintpad.ini",
             "[Settings]\r\nFoldLoops=1\r\nFoldComments=1\r\nFoldConditions=1\r\nFoldMethods=1\r\nFoldCustomBlocks=1\r\n");
    for (const Session& s : sessions) {
        WriteAll(m_root / "config" / s.file, s.bytes);
        const fs::path dump = m_root / "dump.json";
        // Without this, a run that wrote no dump would be checked against the one left by the
        // previous session.
        fs::remove(dump);
        AppRun r = RunScript(s.script + "dump " + dump.string() + "\n");
        // An ASSERT leaves the whole test, so the sessions after a failed one do not run.
        ASSERT_EQ(r.exitCode, 0) << s.what << ": " << r.err;
        const QJsonObject d = QJsonDocument::fromJson(QByteArray::fromStdString(ReadAll(dump))).object();
        // Unreadable JSON gives an empty object, in which the missing host and control values
        // would compare equal below; this check keeps that from passing.
        ASSERT_TRUE(d.contains("control")) << s.what;
        EXPECT_TRUE(d["host"].toObject()["text"] == d["control"].toObject()["text"]) << s.what;
        EXPECT_TRUE(d["host"].toObject()["editorSelection"] == d["control"].toObject()["selection"]) << s.what;
        s.check(d);
    }
}

}  // namespace
