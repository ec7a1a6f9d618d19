// The plug-in host: loading a plug-ins folder, the service object's table
// of virtual functions as a plug-in declares it, startup callbacks, the
// plug-ins' toolbars, and libraries that are no plug-ins.
#include "host_fixture.h"

#include <tp/paths.h>
#include <tp/qtgdi.h>

#include <QAction>
#include <QToolBar>

#include <elf.h>

using namespace cfgtest;

namespace {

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
    EXPECT_TRUE(reported("broken.dll: cannot load"));
    EXPECT_TRUE(reported("noexport.dll: no SetConvigService"));
    // The exact count also shows that the plug-in which did load left no problem behind.
    EXPECT_EQ(problems.size(), 2u);
    // Each was shown to the user once the main frame existed.
    int shown = 0;
    // A box counts once even if it names both libraries, so the expected 2 means a box of its own
    // for each.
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
    // This host is separate from the running application, so its failures do not reach the problem
    // list the suite above counts.
    CConvigHost host;
    CString err;
    std::string dir = TempDir("base_file");
    // A regular file stands where a parent directory is needed, so creating "below" under it fails
    // whatever rights the user has.
    ASSERT_TRUE(tp::WriteFileBytes(dir + "/file", "x"));
    EXPECT_FALSE(host.SetBaseDirectory((dir + "/file/below").c_str(), err));
    EXPECT_FALSE(err.IsEmpty());
    // A refusal does not spoil the host: the same object accepts a usable directory afterwards and
    // creates Config in it.
    EXPECT_TRUE(host.SetBaseDirectory((dir + "/fresh").c_str(), err));
    EXPECT_TRUE(fs::is_directory(dir + "/fresh/Config"));
    // A missing folder loads nothing and is recorded as one problem.
    EXPECT_EQ(host.LoadPlugins((dir + "/no such folder").c_str()), 0);
    EXPECT_EQ(host.Problems().size(), 1u);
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
        // The largest end over all segments is the least size that holds everything the headers
        // describe. A file one byte shorter already counts as truncated.
        segEnd = std::max<size_t>(segEnd, ph->p_offset + ph->p_filesz);
        // The mask rounds down to a 4096-byte page: an offset of 11768 gives 8192. A file cut
        // there has lost the whole dynamic section.
        if (ph->p_type == PT_DYNAMIC) dynamicPage = ph->p_offset & ~(size_t)4095;
    }
    // Zero would turn the fourth case into a second empty file, which is refused for another
    // reason.
    ASSERT_GT(dynamicPage, 0u);
    struct Case { size_t size; const char* reason; };
    const Case cases[] = {
        {0, "no ELF header"},
        {40, "no ELF header"},
        {sizeof(Elf64_Ehdr) + 8, "program headers lie outside the file"},
        {dynamicPage, "truncated"},  // the loader would read its dynamic section past the end
        {segEnd - 1, "truncated"},
        {whole.size(), "no SetConvigService export"},  // loads; it is just no plug-in
    };
    std::string dir = TempDir("truncated");
    for (const Case& c : cases) {
        // The folder is emptied for each case so that the problem list holds this case's two files
        // alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(tp::WriteFileBytes(dir + "/cut.dll", whole.substr(0, c.size)));
        // The second bad file shows that the host goes on after refusing the first, and that it
        // tells the two reasons apart.
        ASSERT_TRUE(tp::WriteFileBytes(dir + "/text.dll", "MZ not even ELF"));
        CConvigHost host;
        EXPECT_EQ(host.LoadPlugins(dir.c_str()), 0);
        ASSERT_EQ(host.Problems().size(), 2u) << c.size;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(host.Problems()[0].rfind("cut.dll: ", 0), 0u);
        EXPECT_NE(host.Problems()[0].find(c.reason), std::string::npos) << c.size << ": " << host.Problems()[0];
        EXPECT_NE(host.Problems()[1].find("text.dll: cannot load: not a shared library"), std::string::npos);
    }
    fs::remove_all(dir);
}
