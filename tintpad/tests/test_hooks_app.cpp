// tintpad-configurator run as a person runs it, with the real plug-in: every
// module window a person opens shows the plug-in's editor (the first text
// window, a later one and a workbook's module page), and the split command
// only says that it is blocked.
#include "AppProcess.h"

namespace {

using namespace tp_test;

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size()))
        ++n;
    return n;
}

}  // namespace

using HooksApp = AppProcessTest;

TEST_F(HooksApp, EveryModuleWindowShowsThePluginsEditorAndSplitIsBlocked)
{
    const std::string before = ReadAll(m_root / "config" / "Global.txt");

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
        script += "dump " + (m_root / ("dump" + std::to_string(i))).string() + "\n";
    }
    const AppRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(Count(run.err, "message box: Команда временно заблокирована."), std::size(windows)) << run.err;
    EXPECT_EQ(Count(run.err, "message box:"), std::size(windows)) << run.err;
    for (size_t i = 0; i < std::size(windows); ++i) {
        SCOPED_TRACE(windows[i].open);
        const std::string dump = ReadAll(m_root / ("dump" + std::to_string(i)));
        EXPECT_NE(dump.find(std::string("\"frameClass\": \"") + windows[i].frameClass + "\""), std::string::npos)
            << dump;
        // The active editor holds a Scintilla control with the module's text.
        EXPECT_NE(dump.find("\"control\": {"), std::string::npos) << dump;
    }
    EXPECT_EQ(ReadAll(m_root / "config" / "Global.txt"), before);
}
