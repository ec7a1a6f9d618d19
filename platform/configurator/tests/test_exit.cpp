// Leaving the Configurator: Exit asks about every modified module; Cancel
// keeps everything open, No ends the message loop with nothing saved.
#include "host_fixture.h"

#include <afxres.h>

using namespace cfgtest;

TEST(Exit, AsksForModifiedModulesThenEndsTheLoop)
{
    Host::Start("exit");
    const char* global = "\xC3\xEB\xEE\xE1\xE0\xEB\xFC\xED\xFB\xE9 \xEC\xEE\xE4\xF3\xEB\xFC";
    ASSERT_TRUE(Host::Open(global));
    CTextDocument* doc = Host::App()->GetActiveTextDocument();
    ASSERT_TRUE(doc);
    doc->SetSel(CPoint(0, 0), CPoint(0, 0));
    doc->Replace("changed ");
    std::string file = Host::Dir() + "/Global.txt", before;
    ASSERT_TRUE(tp::ReadFileBytes(file, before));

    int asked = 0, answer = IDCANCEL;
    tp::SetMessageBoxHandler([&](const tp::MessageBoxRecord&) {
        ++asked;
        return answer;
    });
    CMainFrame* main = Host::App()->GetMainFrame();
    main->SendMessage(WM_COMMAND, ID_APP_EXIT);
    tp::ProcessPendingMessages();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(Host::App()->GetMainFrame(), main);  // Cancel: still running
    EXPECT_TRUE(Host::App()->FindModuleFrame(global));

    answer = IDNO;
    main->PostMessage(WM_COMMAND, ID_APP_EXIT);
    Host::App()->Run();  // returns once the main window is gone
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Host::App()->GetMainFrame(), nullptr);
    std::string after;
    ASSERT_TRUE(tp::ReadFileBytes(file, after));
    EXPECT_EQ(after, before);
    tp::SetMessageBoxHandler(nullptr);
    Host::Stop();
}
