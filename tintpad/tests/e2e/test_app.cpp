// tintpad-configurator run as a separate program on a copy of the sample
// configuration, with the real plug-in loaded by its plug-in host.
#include "../AppProcess.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;
using tp_test::WriteAll;
using App = tp_test::AppProcessTest;

TEST_F(App, EditsAndSavesAModuleWithThePluginLoaded)
{
    const fs::path module = m_root / "config" / "Global.txt";
    const std::string before = ReadAll(module);
    const fs::path dump = m_root / "dump.json", shot = m_root / "shot.png";

    AppRun r = RunScript("open Глобальный модуль\n"
                      "type {Ctrl+Home}// правка{Enter}\n"
                      "save\n"
                      "dump " + dump.string() + "\n"
                      "screenshot " + shot.string() + "\n"
                      "close\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Nothing went wrong that a message box would have told.
    EXPECT_EQ(r.err.find("message box"), std::string::npos) << r.err;

    // The typed line reached the file in CP1251 with CRLF; nothing else moved.
    EXPECT_EQ(ReadAll(module), "// \xEF\xF0\xE0\xE2\xEA\xE0\r\n" + before);

    const std::string json = ReadAll(dump);
    EXPECT_NE(json.find("\"documentClass\": \"CBodyTextDoc\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"moduleName\": \"Глобальный модуль\""), std::string::npos);
    EXPECT_EQ(ReadAll(shot).substr(1, 3), "PNG");
    // The host gives every installation its Config folder.
    EXPECT_TRUE(fs::is_directory(m_root / "base" / "Config"));
}

TEST_F(App, APluginThatDoesNotLoadIsReportedAndTheHostGoesOn)
{
    WriteAll(m_root / "plugins" / "Broken.dll", "not a shared object");
    const fs::path dump = m_root / "dump.json";

    AppRun r = RunScript("open Справочник.Контрагенты.Форма.Модуль\n"
                      "dump " + dump.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Broken.dll"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Tintpad.dll"), std::string::npos) << r.err;
    EXPECT_NE(ReadAll(dump).find("\"documentClass\": \"CWBModuleDoc\""), std::string::npos);
}

TEST_F(App, ABrokenScriptLineFailsNamingTheLine)
{
    AppRun r = RunScript("open Глобальный модуль\nfrobnicate 3\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

}  // namespace
