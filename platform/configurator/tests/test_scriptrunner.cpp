// The script runner: commands through the input path and the main frame,
// the host-side changes, dump and screenshot, and its answers to bad input;
// and the program itself on a script.
#include "host_fixture.h"

#include <ScintillaTypes.h>
#include <tp/scriptrunner.h>

#include <QEvent>
#include <QImage>
#include <QWidget>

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
    EXPECT_NE(out.find("не папка конфигурации: " + dir + "/nowhere"), std::string::npos) << out;
    fs::remove_all(dir);
}

TEST_F(Script, AModuleWithoutItsFileOpensEmptyAndSavingCreatesIt)
{
    fs::remove(Host::Dir() + "/Description.txt");
    std::string err;
    ASSERT_EQ(Run("open Конфигурация.Описание\ntype Новое описание\nsave\n", err), 0) << err;
    EXPECT_EQ(Read(Host::Dir() + "/Description.txt"), "\xCD\xEE\xE2\xEE\xE5 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5");
}

// A real Scintilla control in the active view, as a plug-in puts one there:
// the dump reads it with Scintilla messages and a margin click is a real
// mouse click on its margin.
TEST_F(Script, DumpAndMarginClicksReachAScintillaChildOfTheView)
{
    ASSERT_TRUE(Scintilla_RegisterClasses(GetModuleHandleA(NULL)));
    std::string err;
    ASSERT_EQ(Run("open Глобальный модуль\n", err), 0) << err;
    CTextEditor* view = Host::App()->GetActiveTextEditor();
    ASSERT_TRUE(view);
    CRect rc;
    view->GetClientRect(&rc);
    HWND sci = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.Width(), rc.Height(), view->m_hWnd,
                               (HMENU)10017, NULL, NULL);
    ASSERT_TRUE(sci);
    auto send = [&](UINT m, WPARAM w, LPARAM l) { return ::SendMessageA(sci, m, w, l); };
    send(2181, 0, (LPARAM) "\xC5\xF1\xEB\xE8 a\r\n\tb = 1;\r\n\tc = 2;\r\n\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;");  // SCI_SETTEXT
    send(2242, 1, 16);                  // SCI_SETMARGINWIDTHN: bookmarks
    send(2242, 2, 16);                  // fold margin
    send(2244, 2, (LPARAM)0xFE000000);  // SCI_SETMARGINMASKN: folder markers
    send(2246, 2, 1);                   // SCI_SETMARGINSENSITIVEN
    send(2663, 2, 0);                   // SCI_SETAUTOMATICFOLD: the control folds on a click
    send(2222, 0, 0x400 | 0x2000);      // SCI_SETFOLDLEVEL: a header and its block
    send(2222, 1, 0x401);
    send(2222, 2, 0x401);
    send(2222, 3, 0x401);
    send(2043, 2, 0);                   // SCI_MARKERADD: marker 0 on line 2
    send(2160, 6, 9);                   // SCI_SETSEL
    std::string dump = Host::Dir() + "/sci.json";
    ASSERT_EQ(Run("margin-click 2 0\ndump " + dump + "\n", err), 0) << err;
    std::string json = Read(dump);
    EXPECT_NE(json.find("\"control\": {\n    \"text\": \"Если a\\r\\n\\tb = 1;"), std::string::npos) << json;
    EXPECT_NE(json.find("\"selection\": [[0, 6], [1, 1]]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"markers\": {\"0\": [2]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"collapsed\": [0]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"hidden\": [1, 2, 3]"), std::string::npos) << json;
    EXPECT_EQ(Run("margin-click 2 2\n", err), 1);  // inside the collapsed fold
    EXPECT_EQ(err, "line 1: the line is inside a collapsed fold");
    EXPECT_EQ(Run("margin-click 3 0\n", err), 1);
    EXPECT_EQ(err, "line 1: the control shows no margin 3");
    ASSERT_EQ(Run("margin-click 2 0 ctrl\ndump " + dump + "\n", err), 0) << err;
    EXPECT_NE(Read(dump).find("\"collapsed\": []"), std::string::npos);
    // The top line is a document line: the three lines of the collapsed
    // block take no rows on screen.
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "x\r\n";
    send(2282, lines.size(), (LPARAM)lines.c_str());  // SCI_APPENDTEXT
    ASSERT_EQ(Run("margin-click 2 0\n", err), 0) << err;
    send(2613, 40, 0);                                // SCI_SETFIRSTVISIBLELINE
    ASSERT_EQ(Run("dump " + dump + "\n", err), 0) << err;
    EXPECT_NE(Read(dump).find("\"firstVisibleLine\": 43,"), std::string::npos) << Read(dump).substr(Read(dump).find("\"selection"));
    DestroyWindow(sci);
}

TEST_F(Script, PageClicksTheWorkbooksTab)
{
    std::string err;
    ASSERT_EQ(Run("open Справочник.Контрагенты.Форма.Модуль\npage Форма\n", err), 0) << err;
    CFrameWnd* frame = Host::App()->GetMainFrame()->GetActiveFrame();
    ASSERT_TRUE(frame);
    CWorkBookDoc* wb = (CWorkBookDoc*)frame->GetActiveDocument();
    ASSERT_TRUE(wb->IsKindOf(RUNTIME_CLASS(CWorkBookDoc)));
    EXPECT_EQ(wb->GetActivePage(), 0);
    EXPECT_EQ(Host::App()->GetActiveTextEditor(), nullptr);  // the form shows, no text
    ASSERT_EQ(Run("page 1\ntype Ю\n", err), 0) << err;
    EXPECT_EQ(wb->GetActivePage(), 1);
    ASSERT_TRUE(Host::App()->GetActiveTextDocument());
    CString line;
    Host::App()->GetActiveTextDocument()->GetLine(0, line);
    EXPECT_EQ(((LPCSTR)line)[0], '\xDE');  // the keys reach the module's page
    ASSERT_EQ(Run("page форма\npage модуль\n", err), 0) << err;  // names in any case
    EXPECT_EQ(wb->GetActivePage(), 1);

    struct Case { const char* script; const char* expect; };
    const Case cases[] = {
        {"page 2\n", "line 1: the workbook has no page 2"},
        {"page Отчёт\n", "line 1: the workbook has no page Отчёт"},
        {"open Глобальный модуль\npage 0\n", "line 2: the active window is no workbook"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script, err), 1) << c.script;
        EXPECT_EQ(err, c.expect);
    }
}

// The answers of message boxes: a question that changes what happens to a
// file is answered by the script, and an answer no box asked for is an
// error (the script expected a question that did not come).
TEST_F(Script, AnswersReachTheQuestionsOfTheNextCommand)
{
    const std::string file = Host::Dir() + "/Global.txt", original = Read(file);
    std::string err;
    // Another program changes the module's file while it is open.
    ASSERT_EQ(Run("open Глобальный модуль\ntype a\n", err), 0) << err;
    ASSERT_TRUE(tp::WriteFileBytes(file, "theirs"));
    ASSERT_EQ(Run("save\n", err), 1);  // unanswered, the question's default is No
    EXPECT_EQ(err.rfind("line 1: saving " + file + " failed: Файл \"" + file + "\" изменён другой программой", 0), 0u) << err;
    ASSERT_EQ(Run("answer no\nsave\n", err), 0) << err;
    EXPECT_EQ(Read(file), "theirs");
    ASSERT_EQ(Run("answer yes\nsave\n", err), 0) << err;
    EXPECT_EQ(Read(file), "a" + original);
    // close asks to save: No unless answered.
    ASSERT_EQ(Run("type b\nanswer yes\nclose\n", err), 0) << err;
    EXPECT_EQ(Read(file), "ab" + original);
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), nullptr);
    // A read-only module is not saved, and the script says why.
    fs::permissions(file, fs::perms(0444));
    EXPECT_EQ(Run("open Глобальный модуль\ntype c\nsave\n", err), 1);
    EXPECT_NE(err.find("line 3: saving " + file + " failed: Не удалось сохранить " + file + ": файл только для чтения"),
              std::string::npos) << err;
    fs::permissions(file, fs::perms(0644));
    EXPECT_EQ(Read(file), "ab" + original);

    struct Case { const char* script; const char* expect; };
    const Case cases[] = {
        {"answer yes\ntype x\n", "line 2: no message box asked for the answer yes of line 1"},
        {"answer no\nanswer yes\nclose\n", "line 3: no message box asked for the answer yes of line 2"},
        {"answer perhaps\n", "line 1: answer needs yes, no"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script, err), 1) << c.script;
        EXPECT_EQ(err.rfind(c.expect, 0), 0u) << err;
    }
    ASSERT_TRUE(tp::WriteFileBytes(file, original));
}

// Paced typing lets the editor paint after every key, as it does between a
// person's keys; the burst form sends a run of characters before it paints.
TEST_F(Script, PacedTypingPaintsAfterEachKey)
{
    std::string err;
    ASSERT_EQ(Run("open Глобальный модуль\n", err), 0) << err;
    CTextEditor* editor = Host::App()->GetActiveTextEditor();
    ASSERT_TRUE(editor);
    QWidget* w = tp::WidgetFromHwnd(editor->m_hWnd);
    ASSERT_TRUE(w);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    w->installEventFilter(&counter);
    ASSERT_EQ(Run("type abcdef\n", err), 0) << err;
    const int burst = counter.paints;
    counter.paints = 0;
    ASSERT_EQ(Run("type-paced abcdef{Enter}\n", err), 0) << err;
    const int paced = counter.paints;
    w->removeEventFilter(&counter);
    EXPECT_GE(burst, 1);
    EXPECT_LE(burst, 2);
    EXPECT_GE(paced, 7);
    CString line;
    Host::App()->GetActiveTextDocument()->GetLine(0, line);
    EXPECT_EQ(std::string((LPCSTR)line), "abcdefabcdef");
}
