// The script runner: commands through the input path and the main frame,
// the host-side changes, dump and screenshot, and its answers to bad input;
// and the program itself on a script.
#include "host_fixture.h"

#include <ScintillaTypes.h>
#include <tp/scriptrunner.h>

#include <commdlg.h>

#include <QEvent>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <sys/wait.h>

using namespace cfgtest;

namespace {

// The host starts once for the suite and the documents are closed after each test. Files that a
// test saves stay changed in the host's folder, so a test that needs the old content reads it
// first or puts it back.
class Script : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Host::Start("script"); }
    static void TearDownTestSuite() { Host::Stop(); }
    void TearDown() override { Host::CloseAll(); }

    // The whole script is parsed before its first command runs. A parse error and a failing
    // command both return 1 with the reason in err, so tests treat them alike.
    int Run(const std::string& script, std::string& err)
    {
        std::vector<tp::ScriptCommand> cmds;
        if (!tp::ParseScript(script, cmds, err)) return 1;
        return tp::RunScript(Host::App(), cmds, err);
    }
    // A failed read is not reported here; the caller notices it from the content.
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
    // The dump is UTF-8, so Russian text can be compared as it is written here. The saved module
    // below is Windows-1251 and needs byte escapes.
    EXPECT_NE(json.find("\"documentClass\": \"CWBModuleDoc\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"moduleName\": \"Справочник.Контрагенты.Форма.Модуль\""), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"Ф\\r\\n Модуль формы"), std::string::npos) << json.substr(0, 400);
    EXPECT_NE(json.find("\"bookmarks\": [2]"), std::string::npos);
    EXPECT_NE(json.find("\"editorSelection\": [[1, 0], [1, 0]]"), std::string::npos);
    EXPECT_EQ(json.find("\"control\""), std::string::npos);  // no Scintilla without the plug-in

    std::string saved = Read(Host::Dir() + "/Forms/Contractors.txt");
    // The four bytes are Ф, the line break and the space that followed the replaced characters.
    EXPECT_EQ(saved.compare(0, 4, "\xD4\r\n "), 0);
    EXPECT_NE(saved.find("\r\n// \xE2\xF1\xF2\xE0\xE2\xEA\xE0\r\n"), std::string::npos);
    QImage img(QString::fromStdString(shot));
    // A file that Qt cannot decode gives a null image, and the width check also rules out a tiny,
    // unshown window.
    EXPECT_FALSE(img.isNull());
    EXPECT_GT(img.width(), 400);
}

TEST_F(Script, BadInputNamesTheLineAndStops)
{
    struct Case { const char* script; const char* expect; };
    const Case cases[] = {
        {"open Глобальный модуль\nopen Нет.Такого.Модуля\ntype x\n", "line 2: нет такого модуля или файла: Нет"},
        {"activate Глобальный модуль\n", "line 1: not open"},
        {"open Глобальный модуль\nhost-replace 99999 0 99999 0 x\n", "line 2: position outside the text"},
        {"open Глобальный модуль\nhost-bookmark 99999 on\n", "line 2: line outside the text"},
        {"open Глобальный модуль\nmargin-click 2 0\n", "line 2: the host editor has no margin 2"},
        {"open Глобальный модуль\ntype x\nfrobnicate\n", "line 3: unknown command"},
        {"open Глобальный модуль\ndump /no/such/dir/x.json\n", "line 2: cannot write"},
        {"save\n", "line 1: no active document"},
        // Commands that act in a window fail when none is open.
        {"type x\n", "line 1: no window is open to type in"},
        {"type-paced x\n", "line 1: no window is open to type in"},
        {"page 0\n", "line 1: no window is open"},
        {"margin-click 1 0\n", "line 1: no active editor"},
        {"host-settext x\n", "line 1: no active text document"},
        {"host-select 0 0 0 0\n", "line 1: no active editor"},
        {"dump x.json\n", "line 1: no active text window"},
        {"close\n", "line 1: no window to close"},
        {"command 57643\n", "line 1: nothing took command 57643: no window is open"},
        {"open Глобальный модуль\ncommand 4242\n", "line 2: nothing took command 4242 in the active window"},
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
    // Read after the typing but before the close: zzz is only in the document, so the file must
    // still be the same once the close has discarded it.
    std::string before = Read(Host::Dir() + "/Global.txt");
    ASSERT_EQ(Run("close\n", err), 0) << err;
    EXPECT_EQ(Host::App()->GetMainFrame()->GetActiveFrame(), nullptr);
    EXPECT_EQ(Read(Host::Dir() + "/Global.txt"), before);
    // Files outside the configuration open by path.
    ASSERT_EQ(Run("open " + Host::Dir() + "/Scripts/report.js\nhost-settext var a;\n", err), 0) << err;
    // The document is fetched again because the earlier pointer belonged to the one just closed.
    doc = Host::App()->GetActiveTextDocument();
    ASSERT_TRUE(doc);
    CString path;
    // A file opened by path has no place in the configuration, so its ID is 0, and it gets the
    // plain text class instead of the module class.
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
    EXPECT_NE(out.find("s.script: line 2: нет такого модуля или файла"), std::string::npos) << out;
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

namespace {

struct AppRun {
    int exit = -1;  // -1: killed or did not finish
    std::string out, err;
};

// The program on the command line given, as from a shell.
AppRun RunApp(const QStringList& args)
{
    const char* bin = getenv("TP_BINARY_DIR");
    EXPECT_TRUE(bin);
    QProcess p;
    p.start(QString::fromUtf8(bin ? bin : "") + "/bin/tintpad-configurator", args);
    AppRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

}  // namespace

// The command line: --help and --version answer on stdout with 0, a wrong
// line exits with 2 and the reason and the usage on stderr, and nothing
// starts.
TEST(Program, TheCommandLine)
{
    std::string dir = CopySamples("cmdline");
    const QString config = QString::fromStdString(dir), base = QString::fromStdString(dir + "/base");
    struct Case { QStringList args; int exit; const char* out; const char* err; };
    const Case cases[] = {
        {{"--help"}, 0, "--plugins <DIR>", ""},
        {{"-h"}, 0, "CONFIG_DIR", ""},
        {{"--version"}, 0, "tintpad-configurator 1.0\n", ""},
        {{}, 2, "", "tintpad-configurator: No configuration folder given."},
        {{""}, 2, "", "No configuration folder given."},
        {{"--bogus", config}, 2, "", "tintpad-configurator: Unknown option 'bogus'."},
        {{"--offscreen", "--base"}, 2, "", "Missing value after '--base'."},
        {{"--offscreen=1", config}, 2, "", "Unexpected value after '--offscreen'."},
        {{config, config}, 2, "", "More than one configuration folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const AppRun r = RunApp(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Every failure shows the usage; --help is only on stdout.
        EXPECT_EQ(r.err.find("Usage: ") != std::string::npos, c.exit == 2) << r.err;
        EXPECT_EQ(r.out.find("Usage: ") != std::string::npos, c.exit == 0 && c.args[0] != "--version") << r.out;
    }
    EXPECT_FALSE(fs::exists(dir + "/base"));  // none of them started the app
    // The options in both forms, with a script that writes a dump.
    const std::string script = dir + "/s.script";
    ASSERT_TRUE(tp::WriteFileBytes(script, "open Глобальный модуль\ndump " + dir + "/d.json\n"));
    const AppRun r = RunApp({"--offscreen", "--base=" + base, "--script", QString::fromStdString(script), "--", config});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir + "/d.json"));
    EXPECT_TRUE(fs::is_directory(dir + "/base/Config"));
    fs::remove_all(dir);
}

// A script that cannot be read (a folder, a missing file) fails and names
// the reason; so does a command that needs a window when none is open.
TEST(Program, AScriptThatCannotRunFails)
{
    std::string dir = CopySamples("noscript");
    fs::create_directories(dir + "/folder");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/type.script", "# nothing open yet\ntype x\n"));
    struct Case { std::string script; std::string err; };
    const Case cases[] = {
        {dir + "/folder", dir + "/folder: cannot read the script: it is a folder\n"},
        {dir + "/missing", dir + "/missing: cannot read the script: No such file or directory\n"},
        {dir + "/type.script", dir + "/type.script: line 2: no window is open to type in\n"},
    };
    for (const Case& c : cases) {
        const AppRun r = RunApp({"--offscreen", "--base", QString::fromStdString(dir + "/base"), "--script",
                                 QString::fromStdString(c.script), QString::fromStdString(dir)});
        EXPECT_EQ(r.exit, 1) << c.script;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

// The app with a plug-ins folder holding a link that loops, a link to the
// plug-in and a copy of it: it loads the plug-in once, says why each other
// file did not load, and goes on.
TEST(Program, APluginsFolderWithALoopAndCopiesStartsAndSaysWhy)
{
    std::string dir = CopySamples("pluginsdir");
    const std::string plugins = TempDir("pluginsdir_plugins");
    fs::copy_file(std::string(TP_TEST_PLUGINS_DIR) + "/testplugin.dll", plugins + "/a.dll");
    fs::copy_file(plugins + "/a.dll", plugins + "/copy.dll");
    fs::create_symlink("a.dll", plugins + "/link.dll");
    fs::create_symlink("loop.dll", plugins + "/loop.dll");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/s.script", "open Глобальный модуль\ndump " + dir + "/d.json\n"));
    const AppRun r = RunApp({"--offscreen", "--plugins", QString::fromStdString(plugins), "--base",
                             QString::fromStdString(dir + "/base"), "--script", QString::fromStdString(dir + "/s.script"),
                             QString::fromStdString(dir)});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir + "/d.json"));
    const char* const boxes[] = {
        "message box: Модуль не загружен: copy.dll: тот же модуль, что и a.dll (та же сборка); загружен только a.dll\n",
        "message box: Модуль не загружен: link.dll: тот же модуль, что и a.dll (тот же файл); загружен только a.dll\n",
        "message box: Модуль не загружен: loop.dll: файл не открывается: символические ссылки образуют петлю\n",
    };
    for (const char* box : boxes) EXPECT_NE(r.err.find(box), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(" a.dll:"), std::string::npos) << r.err;
    fs::remove_all(dir);
    fs::remove_all(plugins);
}

// The dump is JSON a parser reads back: every CP1251 byte of the text (the
// control characters, quotes, backslashes, the undefined 0x98) comes out
// as the same characters in UTF-8.
TEST_F(Script, TheDumpReadsBackAsTheTextItHolds)
{
    std::string err;
    ASSERT_EQ(Run("open Глобальный модуль\n", err), 0) << err;
    std::string every;
    for (int b = 1; b < 256; ++b) every += (char)b;
    Host::App()->GetActiveTextDocument()->SetText(every.c_str());
    const std::string dump = Host::Dir() + "/every.json";
    ASSERT_EQ(Run("dump " + dump + "\n", err), 0) << err;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(Read(dump)), &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
    const QString text = doc.object()["host"].toObject()["text"].toString();
    CString held;
    Host::App()->GetActiveTextDocument()->GetText(held);
    ASSERT_EQ(held.GetLength(), 255);
    EXPECT_EQ(text, tp::FromCp1251((LPCSTR)held, held.GetLength()));
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(doc.object()["moduleName"].toString(), QString::fromUtf8("Глобальный модуль"));
    EXPECT_TRUE(doc.object()["modified"].toBool());
}

TEST_F(Script, AModuleWithoutItsFileOpensEmptyAndSavingCreatesIt)
{
    // The module stays part of the configuration while its file is gone, so opening it must give
    // empty text and not an error.
    fs::remove(Host::Dir() + "/Description.txt");
    std::string err;
    ASSERT_EQ(Run("open Конфигурация.Описание\ntype Новое описание\nsave\n", err), 0) << err;
    // The exact comparison shows that the file holds just the typed text in Windows-1251, with no
    // line break added at the end.
    EXPECT_EQ(Read(Host::Dir() + "/Description.txt"), "\xCD\xEE\xE2\xEE\xE5 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5");
}

// A real Scintilla control in the active view, as a plug-in puts one there:
// the dump reads it with Scintilla messages and a margin click is a real
// mouse click on its margin.
TEST_F(Script, DumpAndMarginClicksReachAScintillaChildOfTheView)
{
    // The window class must be registered before CreateWindowExA can find "Scintilla".
    ASSERT_TRUE(Scintilla_RegisterClasses(GetModuleHandleA(NULL)));
    std::string err;
    ASSERT_EQ(Run("open Глобальный модуль\n", err), 0) << err;
    CTextEditor* view = Host::App()->GetActiveTextEditor();
    ASSERT_TRUE(view);
    CRect rc;
    view->GetClientRect(&rc);
    // For a child window the menu argument carries the control's number, hence the cast.
    HWND sci = CreateWindowExA(0, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.Width(), rc.Height(), view->m_hWnd,
                               (HMENU)10017, NULL, NULL);
    ASSERT_TRUE(sci);
    auto send = [&](UINT m, WPARAM w, LPARAM l) { return ::SendMessageA(sci, m, w, l); };
    send(2181, 0, (LPARAM) "\xC5\xF1\xEB\xE8 a\r\n\tb = 1;\r\n\tc = 2;\r\n\xCA\xEE\xED\xE5\xF6\xC5\xF1\xEB\xE8;");  // SCI_SETTEXT
    send(2242, 1, 16);                  // SCI_SETMARGINWIDTHN: bookmarks
    send(2242, 2, 16);                  // fold margin
    // The mask covers markers 25 to 31, the ones Scintilla uses for fold symbols.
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
    // Margins 1 and 2 were given a width above, margin 3 was not, so there is nothing to click.
    EXPECT_EQ(Run("margin-click 3 0\n", err), 1);
    EXPECT_EQ(err, "line 1: the control shows no margin 3");
    // The block is collapsed at this point, so the click with Ctrl opens it again.
    ASSERT_EQ(Run("margin-click 2 0 ctrl\ndump " + dump + "\n", err), 0) << err;
    EXPECT_NE(Read(dump).find("\"collapsed\": []"), std::string::npos);
    // The top line is a document line: the three lines of the collapsed
    // block take no rows on screen.
    std::string lines;
    // The text must be longer than the window, or the control could not scroll down to row 40.
    for (int i = 0; i < 300; ++i) lines += "x\r\n";
    send(2282, lines.size(), (LPARAM)lines.c_str());  // SCI_APPENDTEXT
    // The block was opened above and is collapsed once more, so that rows and document lines
    // differ.
    ASSERT_EQ(Run("margin-click 2 0\n", err), 0) << err;
    send(2613, 40, 0);                                // SCI_SETFIRSTVISIBLELINE
    ASSERT_EQ(Run("dump " + dump + "\n", err), 0) << err;
    EXPECT_NE(Read(dump).find("\"firstVisibleLine\": 43,"), std::string::npos) << Read(dump).substr(Read(dump).find("\"selection"));
    // The control is destroyed while its parent view still exists; the view goes when the
    // documents are closed after the test.
    DestroyWindow(sci);
}

TEST_F(Script, PageClicksTheWorkbooksTab)
{
    std::string err;
    ASSERT_EQ(Run("open Справочник.Контрагенты.Форма.Модуль\npage Форма\n", err), 0) << err;
    CFrameWnd* frame = Host::App()->GetMainFrame()->GetActiveFrame();
    ASSERT_TRUE(frame);
    CWorkBookDoc* wb = (CWorkBookDoc*)frame->GetActiveDocument();
    // The cast above checks nothing, so the class is confirmed before a workbook method is called.
    ASSERT_TRUE(wb->IsKindOf(RUNTIME_CLASS(CWorkBookDoc)));
    EXPECT_EQ(wb->GetActivePage(), 0);
    EXPECT_EQ(Host::App()->GetActiveTextEditor(), nullptr);  // the form shows, no text
    // A page can be given by number, counted from 0, or by name. Page 1 is the module, so the
    // typed Ю must arrive in its text as the byte 0xDE.
    ASSERT_EQ(Run("page 1\ntype Ю\n", err), 0) << err;
    EXPECT_EQ(wb->GetActivePage(), 1);
    ASSERT_TRUE(Host::App()->GetActiveTextDocument());
    CString line;
    Host::App()->GetActiveTextDocument()->GetLine(0, line);
    EXPECT_EQ(((LPCSTR)line)[0], '\xDE');  // the keys reach the module's page
    ASSERT_EQ(Run("page форма\npage модуль\n", err), 0) << err;  // names in any case
    EXPECT_EQ(wb->GetActivePage(), 1);

    struct Case { const char* script; const char* expect; };
    // The order matters: the first two cases need the workbook still active, and the last one
    // opens a plain module in front of it.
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
    // The original content is kept for the comparisons and is written back at the end for the
    // other tests.
    const std::string file = Host::Dir() + "/Global.txt", original = Read(file);
    std::string err;
    // Another program changes the module's file while it is open.
    ASSERT_EQ(Run("open Глобальный модуль\ntype a\n", err), 0) << err;
    // The file now differs from what the open document was read from, so the next save has to ask
    // before overwriting it.
    ASSERT_TRUE(tp::WriteFileBytes(file, "theirs"));
    ASSERT_EQ(Run("save\n", err), 1);  // unanswered, the question's default is No
    EXPECT_EQ(err.rfind("line 1: saving " + file + " failed: Файл \"" + file + "\" изменён другой программой", 0), 0u) << err;
    // An explicit No is the script's own choice, so the command succeeds and the other program's
    // text stays. The same No by default, above, is a failure.
    ASSERT_EQ(Run("answer no\nsave\n", err), 0) << err;
    EXPECT_EQ(Read(file), "theirs");
    // The document still holds the typed "a" after two saves that did not write, and Yes puts it
    // over the other program's text.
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
    // The file is made writable again, since the test writes it once more at the end.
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
    // The filter returns false, so each event still reaches the editor and painting goes on as
    // usual while it is counted.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    // Installed after the module is opened, so the count belongs to the typing.
    w->installEventFilter(&counter);
    ASSERT_EQ(Run("type abcdef\n", err), 0) << err;
    const int burst = counter.paints;
    counter.paints = 0;
    ASSERT_EQ(Run("type-paced abcdef{Enter}\n", err), 0) << err;
    const int paced = counter.paints;
    w->removeEventFilter(&counter);
    EXPECT_GE(burst, 1);
    // Six characters in at most two paints show that the burst is sent as a run. With a paint for
    // each key it would be six or more.
    EXPECT_LE(burst, 2);
    // Six characters and Enter are seven keys, each followed by at least one paint.
    EXPECT_GE(paced, 7);
    CString line;
    Host::App()->GetActiveTextDocument()->GetLine(0, line);
    EXPECT_EQ(std::string((LPCSTR)line), "abcdefabcdef");
}

namespace {

// A module of the tests: command 40101 opens a modal dialog (OK, a button
// that asks for a font, one that asks for a colour), 40102 is disabled.
struct DialogSeen {
    std::string face;
    COLORREF color = 0;
    int runs = 0, disabledRuns = 0;
};
DialogSeen g_dialog;

INT_PTR CALLBACK TestDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == 1001) {
        LOGFONTA lf = {};
        CHOOSEFONTA cf = {};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = dlg;
        cf.lpLogFont = &lf;
        if (ChooseFontA(&cf)) g_dialog.face = lf.lfFaceName;
    } else if (LOWORD(wParam) == 1002) {
        static COLORREF custom[16];
        CHOOSECOLORA cc = {};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = dlg;
        cc.lpCustColors = custom;
        if (ChooseColorA(&cc)) g_dialog.color = cc.rgbResult;
    } else if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wParam));
    }
    return TRUE;
}

class CDialogModule : public CModule7 {
public:
    void OnOpenDialog()
    {
        ++g_dialog.runs;
        alignas(4) static const WORD kTemplate[] = {
            0x0000, 0x80C8, 0, 0,  // WS_POPUP | WS_CAPTION
            3, 0, 0, 160, 40,      // three items
            0, 0, 0,               // no menu, the dialog class, no title
            0x0001, 0x5001, 0, 0, 10, 10, 40, 14, IDOK, 0xFFFF, 0x0080, 'O', 'K', 0, 0, 0,  // to a DWORD
            0x0000, 0x5001, 0, 0, 60, 10, 40, 14, 1001, 0xFFFF, 0x0080, 'F', 0, 0,
            0x0000, 0x5001, 0, 0, 110, 10, 40, 14, 1002, 0xFFFF, 0x0080, 'C', 0, 0};
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(kTemplate),
                                GetApp()->GetMainFrame()->m_hWnd, TestDialogProc, 0);
    }
    void OnDisabled() { ++g_dialog.disabledRuns; }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDialogModule, CModule7)
    ON_COMMAND(40101, OnOpenDialog)
    ON_COMMAND(40102, OnDisabled)
    ON_UPDATE_COMMAND_UI(40102, OnUpdateDisabled)
END_MESSAGE_MAP()

}  // namespace

// The answers of the font and colour dialogs are used by the dialog the
// next click opens; an answer that no dialog took fails, as does a command
// that a person could not choose because it is disabled.
TEST_F(Script, DialogAnswersThatNoDialogTakesAndDisabledCommandsFail)
{
    CDialogModule module;
    module.Attach(Host::App());
    std::string err;
    g_dialog = DialogSeen();
    ASSERT_EQ(Run("command 40101\ndialog-font Arial 10\ndialog-click 1001\ndialog-color 1 2 3\ndialog-click 1002\n"
                  "dialog-click 1\n",
                  err),
              0)
        << err;
    EXPECT_EQ(g_dialog.face, "Arial");
    EXPECT_EQ(g_dialog.color, RGB(1, 2, 3));

    struct Case { const char* script; const char* expect; };
    const Case cases[] = {
        {"command 40101\ndialog-font Arial 10\ndialog-click 1\n", "line 2: no font dialog took this answer"},
        {"command 40101\ndialog-color 1 2 3\n", "line 2: no colour dialog took this answer"},
        {"command 40101\ndialog-color 1 2 3\ndialog-color 4 5 6\ndialog-click 1002\n",
         "line 3: no colour dialog took the answer of line 2"},
        {"command 40101\ndialog-click 1\ndialog-click 1\n", "line 3: the dialog is closed"},
        {"command 40102\n", "line 1: command 40102 is disabled"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script, err), 1) << c.script;
        EXPECT_EQ(err, c.expect) << c.script;
    }
    EXPECT_EQ(g_dialog.disabledRuns, 0);
    module.Detach();
}
