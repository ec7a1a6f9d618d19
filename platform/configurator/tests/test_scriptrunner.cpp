// The script runner: commands through the input path and the main frame,
// the host-side changes, dump and screenshot, and its answers to bad input;
// and the program itself on a script.
#include "host_fixture.h"

#include <tp/scriptrunner.h>

#include <QImage>

#include <cstdio>
#include <sys/wait.h>

using namespace cfgtest;

namespace {

class Script : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Host::Start("script"); }
    static void TearDownTestSuite() { Host::Stop(); }
    void TearDown() override { Host::CloseAll(); }

    int Run(const std::string& script, std::string& err)
    {
        std::vector<tp::ScriptCommand> cmds;
        if (!tp::ParseScript(script, cmds, err)) return 1;
        return tp::RunScript(Host::App(), cmds, err);
    }
    std::string Read(const std::string& path)
    {
        std::string s;
        tp::ReadFileBytes(path, s);
        return s;
    }
};

}  // namespace

TEST_F(Script, EditsAModuleDumpsAndSavesIt)
{
    std::string dump = Host::Dir() + "/out.json", shot = Host::Dir() + "/shot.png";
    std::string err;
    int rc = Run("open Справочник.Контрагенты.Форма.Модуль\n"
                 "host-select 0 0 0 2\n"
                 "type Ф{Enter}\n"
                 "host-bookmark 2 on\n"
                 "host-replace 3 0 3 0 // вставка\\r\\n\n"
                 "dump " + dump + "\n"
                 "save\n"
                 "screenshot " + shot + "\n",
                 err);
    ASSERT_EQ(rc, 0) << err;
    std::string json = Read(dump);
    EXPECT_NE(json.find("\"documentClass\": \"CWBModuleDoc\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"moduleName\": \"Справочник.Контрагенты.Форма.Модуль\""), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"Ф\\r\\n Модуль формы"), std::string::npos) << json.substr(0, 400);
    EXPECT_NE(json.find("\"bookmarks\": [2]"), std::string::npos);
    EXPECT_NE(json.find("\"editorSelection\": [[1, 0], [1, 0]]"), std::string::npos);
    EXPECT_EQ(json.find("\"control\""), std::string::npos);  // no Scintilla without the plug-in

    std::string saved = Read(Host::Dir() + "/Forms/Contractors.txt");
    EXPECT_EQ(saved.compare(0, 4, "\xD4\r\n "), 0);
    EXPECT_NE(saved.find("\r\n// \xE2\xF1\xF2\xE0\xE2\xEA\xE0\r\n"), std::string::npos);
    QImage img(QString::fromStdString(shot));
    EXPECT_FALSE(img.isNull());
    EXPECT_GT(img.width(), 400);
}

TEST_F(Script, BadInputNamesTheLineAndStops)
{
    struct Case { const char* script; const char* expect; };
    const Case cases[] = {
        {"open Глобальный модуль\nopen Нет.Такого.Модуля\ntype x\n", "line 2: unknown module or file: Нет"},
        {"activate Глобальный модуль\n", "line 1: not open"},
        {"open Глобальный модуль\nhost-replace 99999 0 99999 0 x\n", "line 2: position outside the text"},
        {"open Глобальный модуль\nhost-bookmark 99999 on\n", "line 2: line outside the text"},
        {"open Глобальный модуль\nmargin-click 2 0\n", "line 2: the host editor has no margin 2"},
        {"open Глобальный модуль\ntype x\nfrobnicate\n", "line 3: unknown command"},
        {"open Глобальный модуль\ndump /no/such/dir/x.json\n", "line 2: cannot write"},
        {"save\n", "line 1: no active document"},
    };
    for (const Case& c : cases) {
        Host::CloseAll();
        std::string err;
        EXPECT_EQ(Run(c.script, err), 1) << c.script;
        EXPECT_EQ(err.rfind(c.expect, 0), 0u) << c.script << " -> " << err;
    }
    // A broken line stops the script before anything runs: no edit was made.
    Host::CloseAll();
    std::string before = Read(Host::Dir() + "/Global.txt");
    std::string err;
    EXPECT_EQ(Run("open Глобальный модуль\ntype abc\nsave\ntype {Nope}\n", err), 1);
    EXPECT_EQ(err.rfind("line 4: unknown key", 0), 0u) << err;
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), nullptr);
    EXPECT_EQ(Read(Host::Dir() + "/Global.txt"), before);
}

TEST_F(Script, CloseDiscardsAndMarginClickTogglesHostBookmarks)
{
    std::string err;
    ASSERT_EQ(Run("open Глобальный модуль\ntype zzz\nmargin-click 1 3\nmargin-click 1 3\nmargin-click 1 4\n", err), 0) << err;
    CTextDocument* doc = Host::App()->GetActiveTextDocument();
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->IsSetBookMark(3));
    EXPECT_TRUE(doc->IsSetBookMark(4));
    std::string before = Read(Host::Dir() + "/Global.txt");
    ASSERT_EQ(Run("close\n", err), 0) << err;
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), nullptr);
    EXPECT_EQ(Read(Host::Dir() + "/Global.txt"), before);
    // Files outside the configuration open by path.
    ASSERT_EQ(Run("open " + Host::Dir() + "/Scripts/report.js\nhost-settext var a;\n", err), 0) << err;
    doc = Host::App()->GetActiveTextDocument();
    ASSERT_TRUE(doc);
    CString path;
    EXPECT_EQ(CConfigCont::DocumentToID(doc, path), 0);
    EXPECT_EQ(std::string((LPCSTR)doc->GetPathName()), Host::Dir() + "/Scripts/report.js");
    EXPECT_STREQ(doc->GetRuntimeClass()->m_lpszClassName, "CBodyTextDoc");
}

TEST(Program, ExitsWithTheFailingLine)
{
    std::string dir = CopySamples("program");
    const char* bin = getenv("TP_BINARY_DIR");
    ASSERT_TRUE(bin);
    std::string app = std::string(bin) + "/bin/tintpad-configurator";
    auto run = [&](const std::string& script, std::string& out) {
        ASSERT_TRUE(tp::WriteFileBytes(dir + "/s.script", script));
        std::string cmd = app + " --offscreen --base " + dir + "/base --script " + dir + "/s.script " + dir + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        char buf[512];
        out.clear();
        while (fgets(buf, sizeof(buf), p)) out += buf;
        int status = pclose(p);
        out += "\nexit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    };
    std::string out;
    run("open Глобальный модуль\ntype \xD0\xAF\ndump " + dir + "/d.json\n", out);
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    std::string json;
    ASSERT_TRUE(tp::ReadFileBytes(dir + "/d.json", json));
    EXPECT_NE(json.find("\"text\": \"Я//****"), std::string::npos) << json.substr(0, 200);
    run("open Глобальный модуль\nopen Нет такого\n", out);
    EXPECT_NE(out.find("s.script: line 2: unknown module or file"), std::string::npos) << out;
    EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
    std::string cmd = app + " --offscreen --base " + dir + "/base " + dir + "/nowhere 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    out.clear();
    while (fgets(buf, sizeof(buf), p)) out += buf;
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(out.find("not a configuration folder"), std::string::npos) << out;
    fs::remove_all(dir);
}

TEST_F(Script, AModuleWithoutItsFileOpensEmptyAndSavingCreatesIt)
{
    fs::remove(Host::Dir() + "/Description.txt");
    std::string err;
    ASSERT_EQ(Run("open Конфигурация.Описание\ntype Новое описание\nsave\n", err), 0) << err;
    EXPECT_EQ(Read(Host::Dir() + "/Description.txt"), "\xCD\xEE\xE2\xEE\xE5 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5");
}
