// tintpad-configurator run as a separate program on a copy of the sample
// configuration, with the real plug-in loaded by its plug-in host.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

struct AppRun {
    int exitCode = -1;
    std::string err;
};

class App : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_root = m_tmp.path().toStdString();
        fs::copy(TP_SAMPLES_DIR, m_root / "config", fs::copy_options::recursive);
        fs::create_directories(m_root / "plugins");
        fs::copy_file(TP_PLUGIN_FILE, m_root / "plugins" / "Tintpad.dll");
    }

    AppRun RunScript(const std::string& scriptUtf8)
    {
        WriteAll(m_root / "script", scriptUtf8);
        QProcess p;
        p.setProgram(TP_APP_FILE);
        p.setArguments({"--offscreen", "--plugins", QString::fromStdString((m_root / "plugins").string()),
                        "--base", QString::fromStdString((m_root / "base").string()),
                        "--script", QString::fromStdString((m_root / "script").string()),
                        QString::fromStdString((m_root / "config").string())});
        p.start();
        AppRun r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = p.readAllStandardError().toStdString();
        return r;
    }

    QTemporaryDir m_tmp;
    fs::path m_root;
};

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
