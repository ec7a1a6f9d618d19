// tintpad-configurator run as a person runs it, with the real plug-in: every
// module window a person opens shows the plug-in's editor (the first text
// window, a later one and a workbook's module page), and the split command
// only says that it is blocked.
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

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
        ++n;
    return n;
}

}  // namespace

TEST(HooksApp, EveryModuleWindowShowsThePluginsEditorAndSplitIsBlocked)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path root = tmp.path().toStdString();
    fs::copy(TP_SAMPLES_DIR, root / "config", fs::copy_options::recursive);
    fs::create_directories(root / "plugins");
    fs::copy_file(TP_PLUGIN_FILE, root / "plugins" / "Tintpad.dll");
    const std::string before = ReadAll(root / "config" / "Global.txt");

    struct Window { const char* open; const char* frameClass; };
    const Window windows[] = {
        {"Глобальный модуль", "CSplittFrame"},
        {"Конфигурация.Описание", "CSplittFrame"},
        {"Справочник.Контрагенты.Форма.Модуль", "CWorkBookFrame"},
        {"Глобальный модуль", "CSplittFrame"},
    };
    std::string script;
    for (size_t i = 0; i < std::size(windows); ++i) {
        script += std::string("open ") + windows[i].open + "\n";
        script += "command 57653\n";
        script += "dump " + (root / ("dump" + std::to_string(i))).string() + "\n";
    }
    {
        std::ofstream out(root / "script", std::ios::binary);
        out << script;
    }
    QProcess p;
    p.setProgram(TP_APP_FILE);
    p.setArguments({"--offscreen", "--plugins", QString::fromStdString((root / "plugins").string()), "--base",
                    QString::fromStdString((root / "base").string()), "--script",
                    QString::fromStdString((root / "script").string()),
                    QString::fromStdString((root / "config").string())});
    p.start();
    ASSERT_TRUE(p.waitForFinished(120000));
    const std::string err = p.readAllStandardError().toStdString();
    ASSERT_EQ(p.exitCode(), 0) << err;

    EXPECT_EQ(Count(err, "message box: Команда временно заблокирована."), std::size(windows)) << err;
    EXPECT_EQ(Count(err, "message box:"), std::size(windows)) << err;
    for (size_t i = 0; i < std::size(windows); ++i) {
        SCOPED_TRACE(windows[i].open);
        const std::string dump = ReadAll(root / ("dump" + std::to_string(i)));
        EXPECT_NE(dump.find(std::string("\"frameClass\": \"") + windows[i].frameClass + "\""), std::string::npos)
            << dump;
        // The active editor holds a Scintilla control with the module's text.
        EXPECT_NE(dump.find("\"control\": {"), std::string::npos) << dump;
    }
    EXPECT_EQ(ReadAll(root / "config" / "Global.txt"), before);
}
