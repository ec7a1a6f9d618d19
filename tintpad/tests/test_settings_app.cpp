// The settings dialog in tintpad-configurator as a person uses it: opened
// by the plug-in's command from the main frame, changed, confirmed; a
// module opened afterwards shows the change, the settings file holds it and
// the next run of the program reads it.
#include "AppProcess.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using tp_test::AppRun;
using tp_test::ReadAll;

class SettingsApp : public tp_test::AppProcessTest {
protected:
    void SetUp() override
    {
        AppProcessTest::SetUp();
        m_ini = m_root / "base" / "Config" / "Tintpad.ini";
    }
    AppRun Run(const std::string& scriptUtf8) { return RunScript(scriptUtf8); }

    fs::path m_ini;
};

// The text colour of a style in a dump: "styles": [[fore, back], ...].
long StyleFore(const std::string& json, int nStyle)
{
    size_t at = json.find("\"styles\": [");
    if (at == std::string::npos)
        return -1;
    at += 10;  // the list's own '['
    for (int i = 0; i <= nStyle; ++i) {
        at = json.find('[', at + 1);
        if (at == std::string::npos)
            return -1;
    }
    return std::stol(json.substr(at + 1));
}

TEST_F(SettingsApp, ChangesMadeInTheDialogReachTheEditorTheFileAndTheNextRun)
{
    const fs::path shot = m_root / "dialog.png", dump = m_root / "dump.json";
    AppRun r = Run("command 20060\n"
                   "dialog-pick 1012 Ключевое слово\n"
                   "dialog-color 0 128 255\n"
                   "dialog-click 1015\n"
                   "dialog-check 1027 on\n"
                   "dialog-check 1028 on\n"
                   "dialog-type 1004 ДопСлово\n"
                   "dialog-click 1005\n"
                   "dialog-screenshot " + shot.string() + "\n"
                   "dialog-click 1\n"
                   "open Глобальный модуль\n"
                   "dump " + dump.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("message box"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(shot).substr(1, 3), "PNG");

    // The editor of a module opened afterwards: keywords (style 3 of lexer
    // 90) in the new colour, procedures collapsed.
    const std::string json = ReadAll(dump);
    ASSERT_NE(json.find("\"control\""), std::string::npos) << "the module did not open in the plug-in's editor";
    EXPECT_EQ(StyleFore(json, 3), 0xFF8000L) << json.substr(json.find("\"styles\""), 200);
    EXPECT_EQ(json.find("\"collapsed\": []"), std::string::npos) << "nothing collapsed on opening";

    std::string ini = ReadAll(m_ini);
    EXPECT_NE(ini.find("KeyWord=Courier;16744448;16777215;0;0;10;\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("FoldMethods=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("FoldMethodsOnOpen=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CustomKeyWords=\xE4\xEE\xEF\xF1\xEB\xEE\xE2\xEE \r\n"), std::string::npos) << ini;

    // The next run confirms the dialog unchanged: what it writes is what it read.
    fs::remove(shot);
    r = Run("command 20060\n"
            "dialog-click 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(m_ini), ini);

    // Cancel writes nothing.
    fs::remove(m_ini);
    r = Run("command 20060\n"
            "dialog-check 1028 off\n"
            "dialog-click 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(m_ini));
}

TEST_F(SettingsApp, DialogCommandsNeedAnOpenDialogAndAnEnabledControl)
{
    const struct { const char* script; const char* line; const char* what; } cases[] = {
        {"open Глобальный модуль\ndialog-click 2\n", "line 2", "no dialog is open"},
        {"dialog-click 1\n", "line 1", "no dialog is open"},
        // "Фон" has no text colour: its button is disabled.
        {"command 20060\ndialog-pick 1012 Фон\ndialog-click 1015\n", "line 3", "disabled"},
        {"command 20060\ndialog-pick 1012 Нет такого\n", "line 2", "no entry"},
        {"command 20060\ndialog-click 4242\n", "line 2", "no control 4242"},
    };
    for (const auto& c : cases) {
        AppRun r = Run(c.script);
        EXPECT_NE(r.exitCode, 0) << c.script;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.script << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << c.script << r.err;
    }
}

}  // namespace
