// The plug-in host: loading a plug-ins folder, the service object's table
// of virtual functions as a plug-in declares it, startup callbacks, the
// plug-ins' toolbars, and libraries that are no plug-ins.
#include "host_fixture.h"

#include <tp/cp1251.h>
#include <tp/paths.h>
#include <tp/qtgdi.h>

#include <QAction>
#include <QToolBar>

#include <elf.h>
#include <sys/stat.h>

using namespace cfgtest;

namespace {

// The host's texts are CP1251; the tests write them in UTF-8.
std::string Cp(const char* utf8)
{
    std::string out;
    EXPECT_TRUE(tp::Utf8ToCp1251(utf8, out)) << utf8;
    return out;
}

// State() casts the address of an exported symbol straight to this struct, so the field order, the
// types and the 512-byte buffer must match the plug-in's own declaration. The compiler cannot
// compare the two: a field added on one side only shifts the ones after it, and the tests then
// read wrong values.
struct TestPluginState {
    int setServiceCalls;
    int startupCalls;
    CWnd* mainFrame;
    char baseDirectory[512];
    int toolBarAccepted;
    int itemCount;
    HINSTANCE hInstance;
    int callbackAccepted;
};

// One host serves the whole suite, so these tests look at the results of a single load. A test
// that adds a toolbar or runs a callback again would change the counts the others expect.
class PluginHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The handler goes in before the host starts, so boxes raised during the start are
        // recorded and answered with IDOK instead of waiting for a user.
        tp::SetMessageBoxHandler([](const tp::MessageBoxRecord& box) {
            Boxes().push_back(box.text);
            return IDOK;
        });
        Host::Start("plugins", TP_TEST_PLUGINS_DIR);
    }
    static void TearDownTestSuite()
    {
        // The host stops first, while the handler still answers any box the stop may raise.
        Host::Stop();
        tp::SetMessageBoxHandler(nullptr);
    }
    static std::vector<std::string>& Boxes()
    {
        // A function-local static lets the captureless handler and the tests reach the same list
        // without a fixture object.
        static std::vector<std::string> v;
        return v;
    }
    static TestPluginState* State()
    {
        // The first loaded plug-in that exports the symbol wins. The pointer refers to data inside
        // that library, so it must not be used after the library is unloaded; null means that no
        // plug-in exports it, and callers assert on that.
        for (HMODULE h : Host::App()->GetPluginHost()->Plugins())
            if (void* p = (void*)GetProcAddress(h, "TestPluginState")) return (TestPluginState*)p;
        return nullptr;
    }
};

// The handler of CToolModule writes here and the toolbar test reads. The list outlives both, so a
// test clears it before it triggers anything.
struct Command {
    static std::vector<UINT>& Ids()
    {
        static std::vector<UINT> v;
        return v;
    }
};
class CToolModule : public CModule7 {
public:
    // ON_COMMAND_EX passes the command's number to its handler, so one function serves all three
    // entries and can record which one came. TRUE marks the command as handled and ends its
    // routing.
    BOOL OnAny(UINT id)
    {
        Command::Ids().push_back(id);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CToolModule, CModule7)
    ON_COMMAND_EX(40065, OnAny)
    ON_COMMAND_EX(40066, OnAny)
    ON_COMMAND_EX(40068, OnAny)
END_MESSAGE_MAP()

}  // namespace

TEST_F(PluginHost, LoadsThePluginAndCallsItsStartupWithTheMainFrame)
{
    CConvigHost* host = Host::App()->GetPluginHost();
    // Exactly one, although the same folder also holds broken.dll and noexport.dll. It is an
    // assertion because Plugins()[0] is read below.
    ASSERT_EQ(host->Plugins().size(), 1u);
    TestPluginState* s = State();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->setServiceCalls, 1);
    EXPECT_EQ(s->hInstance, host->Plugins()[0]);  // its entry point ran with its own handle
    EXPECT_TRUE(s->callbackAccepted);
    EXPECT_EQ(s->startupCalls, 1);
    EXPECT_EQ(s->mainFrame, Host::App()->GetMainFrame());
    // The directory ends with a backslash; the host made it with its Config folder.
    std::string base = s->baseDirectory;
    // back() on an empty string is undefined, so an empty directory has to end the test here.
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.back(), '\\');
    std::string native;
    // The file name is appended without a separator, which works only because the directory brings
    // its own trailing backslash. NativePath then turns the Windows form into one that the fs
    // functions can compare.
    ASSERT_TRUE(tp::NativePath((base + "Config\\Tintpad.ini").c_str(), &native));
    EXPECT_EQ(fs::path(native).parent_path(), fs::path(Host::Dir()) / "base" / "Config");
    EXPECT_TRUE(fs::is_directory(fs::path(native).parent_path()));
    host->RunStartup();  // once only
    EXPECT_EQ(s->startupCalls, 1);
}

TEST_F(PluginHost, LibrariesThatAreNoPluginsAreReportedAndSkipped)
{
    const std::vector<std::string>& problems = Host::App()->GetPluginHost()->Problems();
    auto reported = [&](const char* what) {
        for (const std::string& p : problems)
            if (p.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(reported(Cp("broken.dll: это не разделяемая библиотека (нет заголовка ELF)").c_str()));
    EXPECT_TRUE(reported(Cp("noexport.dll: нет функции SetConvigService").c_str()));
    EXPECT_EQ(problems.size(), 2u);
    // Each was shown to the user once the main frame existed.
    int shown = 0;
    for (const std::string& b : Boxes())
        if (b.find("broken.dll") != std::string::npos || b.find("noexport.dll") != std::string::npos) ++shown;
    EXPECT_EQ(shown, 2);
}

TEST_F(PluginHost, ToolbarFromThePluginsResourcesSendsItsCommandsToTheMainFrame)
{
    TestPluginState* s = State();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->itemCount, 3);
    EXPECT_TRUE(s->toolBarAccepted);
    CMainFrame* main = Host::App()->GetMainFrame();
    ASSERT_EQ(main->GetToolBarCount(), 1);
    // The cast gives null when the window belongs to some other kind of widget, and the assertion
    // below catches that.
    QToolBar* bar = qobject_cast<QToolBar*>(tp::WidgetFromHwnd(main->GetToolBarWindow(0)));
    ASSERT_TRUE(bar);
    QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QString("Expand"));
    // The action carries its command number as data: 40068 for the third button.
    EXPECT_EQ(actions[2]->data().toUInt(), 40068u);
    // Pixel (8, 8) lies in the middle of the 16 by 16 icon, away from its edges.
    QImage icon = actions[1]->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(QColor(icon.pixel(8, 8)), QColor(0, 255, 0));  // the second image of the strip

    CToolModule module;
    // The module must be attached to the application before the actions fire, otherwise its
    // message map has no part in the routing.
    module.Attach(Host::App());
    Command::Ids().clear();
    for (QAction* a : actions) a->trigger();
    // Pending messages are processed before the comparison, so a command that a trigger only
    // queued is counted too.
    tp::ProcessPendingMessages();
    EXPECT_EQ(Command::Ids(), (std::vector<UINT>{40065, 40066, 40068}));

    // A toolbar whose resources are missing is refused.
    CConvigService* service = Host::App()->GetPluginHost();
    // The library is a valid one and only the resource number 999 is not there. The unchanged
    // toolbar count shows that the refusal leaves no half-made bar.
    EXPECT_FALSE(service->AddToolBar(Host::App()->GetPluginHost()->Plugins()[0], 999, "None", 1));
    EXPECT_EQ(main->GetToolBarCount(), 1);
}

TEST_F(PluginHost, ServiceSlotsAsTheInterfaceDeclaresThem)
{
    // The calls go through the interface pointer, as a plug-in's calls do, so they test the order
    // of the virtual functions and not just the host's methods.
    CConvigService* service = Host::App()->GetPluginHost();
    EXPECT_EQ(service->GetVersion(), 1);
    EXPECT_EQ(service->GetMainFrame(), Host::App()->GetMainFrame());
    CString config = service->GetConfigDirectory();
    // With an empty string the index below would be -1.
    ASSERT_FALSE(config.IsEmpty());
    EXPECT_EQ(config[config.GetLength() - 1], '\\');
    // Kind 2 is refused even with a good function, and kind 1 is refused without one, so both
    // arguments are checked. The lambda captures nothing and therefore converts to a plain
    // function pointer.
    EXPECT_FALSE(service->RegisterCallback(2, [](CWnd*) -> BOOL { return TRUE; }));
    EXPECT_FALSE(service->RegisterCallback(1, nullptr));
    service->SetStatusText("ready");
    EXPECT_STREQ(Host::App()->GetMainFrame()->GetStatusText(), "ready");
    HWND line = GetDlgItem(Host::App()->GetMainFrame()->m_hWnd, 0xE801);  // the status line shows it
    char text[32] = "";
    GetWindowTextA(line, text, sizeof(text));
    EXPECT_STREQ(text, "ready");
}

TEST(PluginHostBase, AnUnusableBaseDirectoryIsRefused)
{
    CConvigHost host;
    CString err;
    std::string dir = TempDir("base_file");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/file", "x"));
    EXPECT_FALSE(host.SetBaseDirectory((dir + "/file/below").c_str(), err));
    EXPECT_FALSE(err.IsEmpty());
    EXPECT_TRUE(host.SetBaseDirectory((dir + "/fresh").c_str(), err));
    EXPECT_TRUE(fs::is_directory(dir + "/fresh/Config"));
    EXPECT_EQ(host.LoadPlugins((dir + "/no such folder").c_str()), 0);
    EXPECT_EQ(host.LoadPlugins((dir + "/file").c_str()), 0);
    EXPECT_EQ(host.Problems(), (std::vector<std::string>{
                                   Cp(("папка модулей " + dir + "/no such folder не читается: её нет").c_str()),
                                   Cp(("папка модулей " + dir + "/file не читается: это не папка").c_str()),
                               }));
    fs::remove_all(dir);
}

// A plug-in file cut short (a copy that stopped, a full disk) is refused
// before the system loader maps it, which would kill the process with a bus
// error; the whole file still loads.
TEST(PluginHostFiles, ATruncatedLibraryIsReportedAndNotLoaded)
{
    std::string whole;
    ASSERT_TRUE(tp::ReadFileBytes(std::string(TP_TEST_PLUGINS_DIR) + "/noexport.dll", whole));
    ASSERT_GT(whole.size(), sizeof(Elf64_Ehdr));
    // Where the file's segments end, read from its program headers.
    const Elf64_Ehdr* eh = (const Elf64_Ehdr*)whole.data();
    size_t segEnd = 0, dynamicPage = 0;
    for (int i = 0; i < eh->e_phnum; ++i) {
        const Elf64_Phdr* ph = (const Elf64_Phdr*)(whole.data() + eh->e_phoff + i * sizeof(Elf64_Phdr));
        segEnd = std::max<size_t>(segEnd, ph->p_offset + ph->p_filesz);
        if (ph->p_type == PT_DYNAMIC) dynamicPage = ph->p_offset & ~(size_t)4095;
    }
    ASSERT_GT(dynamicPage, 0u);
    struct Case { size_t size; const char* reason; };
    const Case cases[] = {
        {0, "нет заголовка ELF"},
        {40, "нет заголовка ELF"},
        {sizeof(Elf64_Ehdr) + 8, "заголовки программы лежат за его концом"},
        {dynamicPage, "файл обрезан"},  // the loader would read its dynamic section past the end
        {segEnd - 1, "файл обрезан"},
        {whole.size(), "нет функции SetConvigService"},  // loads; it is just no plug-in
    };
    std::string dir = TempDir("truncated");
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(tp::WriteFileBytes(dir + "/cut.dll", whole.substr(0, c.size)));
        ASSERT_TRUE(tp::WriteFileBytes(dir + "/text.dll", "MZ not even ELF"));
        CConvigHost host;
        EXPECT_EQ(host.LoadPlugins(dir.c_str()), 0);
        ASSERT_EQ(host.Problems().size(), 2u) << c.size;
        EXPECT_EQ(host.Problems()[0].rfind("cut.dll: ", 0), 0u);
        EXPECT_NE(host.Problems()[0].find(Cp(c.reason)), std::string::npos) << c.size << ": " << host.Problems()[0];
        EXPECT_NE(host.Problems()[1].find(Cp("text.dll: это не разделяемая библиотека")), std::string::npos);
    }
    fs::remove_all(dir);
}

// A "*.dll" that is a link looping on itself, a link to nothing or no file
// at all is reported like any plug-in that does not load, and the plug-ins
// beside it load; a folder of that name is no plug-in and is passed over.
TEST(PluginHostFiles, ALinkThatLoopsOrLeadsNowhereIsReportedAndTheOthersLoad)
{
    std::string dir = TempDir("links");
    fs::copy_file(std::string(TP_TEST_PLUGINS_DIR) + "/testplugin.dll", dir + "/plugin.dll");
    fs::create_symlink("loop.dll", dir + "/loop.dll");
    fs::create_symlink("a.dll", dir + "/b.dll");
    fs::create_symlink("b.dll", dir + "/a.dll");
    fs::create_symlink("missing.so", dir + "/dangling.dll");
    ASSERT_EQ(mkfifo((dir + "/fifo.dll").c_str(), 0644), 0);
    fs::create_directories(dir + "/folder.dll");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/unreadable.dll", "MZ"));
    fs::permissions(dir + "/unreadable.dll", fs::perms::none);
    CConvigHost host;
    EXPECT_EQ(host.LoadPlugins(dir.c_str()), 1);
    const std::vector<std::string> expected = {
        Cp("a.dll: файл не открывается: символические ссылки образуют петлю"),
        Cp("b.dll: файл не открывается: символические ссылки образуют петлю"),
        Cp("dangling.dll: файл не открывается: файла нет (ссылка ведёт на отсутствующий файл)"),
        Cp("fifo.dll: это не обычный файл"),
        Cp("loop.dll: файл не открывается: символические ссылки образуют петлю"),
        // The superuser reads any file.
        Cp(geteuid() == 0 ? "unreadable.dll: это не разделяемая библиотека (нет заголовка ELF)"
                          : "unreadable.dll: файл не открывается: нет прав на чтение"),
    };
    EXPECT_EQ(host.Problems(), expected);
    fs::remove_all(dir);
}

// The same plug-in twice in the folder (a copy, a link to it, a copy with
// bytes appended, one build) is loaded once, the first by name, and each
// other is reported naming the one loaded. Another build loads. The copies
// are of a fresh copy, so the host test's own plug-in stays untouched.
TEST(PluginHostFiles, TheSamePluginTwiceLoadsOnce)
{
    std::string dir = TempDir("twice");
    std::string image;
    ASSERT_TRUE(tp::ReadFileBytes(std::string(TP_TEST_PLUGINS_DIR) + "/testplugin.dll", image));
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/b.dll", image));
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/a.dll", image));
    fs::create_hard_link(dir + "/b.dll", dir + "/c.dll");
    fs::create_symlink("b.dll", dir + "/d.dll");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/e.dll", image + std::string(64, '\0')));
    CConvigHost host;
    EXPECT_EQ(host.LoadPlugins(dir.c_str()), 1);
    const std::vector<std::string> expected = {
        Cp("b.dll: тот же модуль, что и a.dll (та же сборка); загружен только a.dll"),
        Cp("c.dll: тот же модуль, что и a.dll (та же сборка); загружен только a.dll"),
        Cp("d.dll: тот же модуль, что и a.dll (та же сборка); загружен только a.dll"),
        Cp("e.dll: тот же модуль, что и a.dll (та же сборка); загружен только a.dll"),
    };
    EXPECT_EQ(host.Problems(), expected);
    ASSERT_EQ(host.Plugins().size(), 1u);
    TestPluginState* s = (TestPluginState*)(void*)GetProcAddress(host.Plugins()[0], "TestPluginState");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->setServiceCalls, 1);

    // A link to the file loaded is the same file: said so, and not loaded
    // through the system loader's sharing a second time. (Another folder:
    // the system loader still holds the first a.dll under its path.)
    fs::remove_all(dir);
    dir = TempDir("linked");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/a.dll", image));
    fs::create_hard_link(dir + "/a.dll", dir + "/hard.dll");
    fs::create_symlink("a.dll", dir + "/soft.dll");
    CConvigHost linked;
    EXPECT_EQ(linked.LoadPlugins(dir.c_str()), 1);
    EXPECT_EQ(linked.Problems(), (std::vector<std::string>{
                                     Cp("hard.dll: тот же модуль, что и a.dll (тот же файл); загружен только a.dll"),
                                     Cp("soft.dll: тот же модуль, что и a.dll (тот же файл); загружен только a.dll"),
                                 }));
    s = (TestPluginState*)(void*)GetProcAddress(linked.Plugins()[0], "TestPluginState");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->setServiceCalls, 1);
    fs::remove_all(dir);
}

// A library without a build-id note is told by its bytes: a byte-identical
// copy is the same plug-in, a copy that differs is another and loads.
TEST(PluginHostFiles, WithoutABuildIdTheContentTellsThePlugins)
{
    std::string image;
    ASSERT_TRUE(tp::ReadFileBytes(TP_TEST_NOID_PLUGIN, image));
    ASSERT_EQ(image.find(std::string("GNU\0", 4) + "\x14"), std::string::npos);  // no build-id note
    std::string dir = TempDir("noid");
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/a.dll", image));
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/b.dll", image));
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/c.dll", image + std::string(16, '\0')));
    CConvigHost host;
    EXPECT_EQ(host.LoadPlugins(dir.c_str()), 2);
    EXPECT_EQ(host.Problems(), (std::vector<std::string>{
                                   Cp("b.dll: тот же модуль, что и a.dll (та же сборка); загружен только a.dll"),
                               }));
    fs::remove_all(dir);
}
