// Startup of the real Tintpad.dll in the stand-in Configurator: what
// SetConvigService registers, the settings path under the base directory,
// the menu (added unless EmbedMenu), the module attached, and the startup's
// result. Compiled twice: without a settings file (TP_EMBED_MENU 0) and with
// one that sets EmbedMenu (TP_EMBED_MENU 1).
#include <gtest/gtest.h>

#include "StartupFixture.h"

#include <tp/qtwin.h>
#include <tp/cp1251.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class StartupEnvironment : public ::testing::Environment {
public:
    void SetUp() override { StartupHost::Start(TP_EMBED_MENU != 0); }
    void TearDown() override { StartupHost::Stop(); }
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new StartupEnvironment);

std::string Utf8(const char* pszCp1251)
{
    return tp::FromCp1251(pszCp1251).toUtf8().toStdString();
}

std::string MenuText(HMENU hMenu, int nPos)
{
    char szText[256] = {0};
    GetMenuStringA(hMenu, (UINT)nPos, szText, sizeof szText, MF_BYPOSITION);
    return Utf8(szText);
}

// The position of the popup "Tinter" in a menu, or -1.
int FindTinter(HMENU hMenu)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
        if (MenuText(hMenu, i) == "Tinter")
            return i;
    return -1;
}

TEST(Startup, SetConvigServiceRegistersTheCallbackAndTheToolbar)
{
    CSpyHost* host = StartupHost::Host();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->callbacks.size(), 1u);
    EXPECT_EQ(host->callbacks[0].nEvent, 1);
    EXPECT_NE(host->callbacks[0].pfn, nullptr);

    // The item count comes from toolbar resource 103; the host accepted it
    // because it matches that resource and its bitmap.
    ASSERT_EQ(host->toolBars.size(), 1u);
    const CSpyHost::ToolBarCall& call = host->toolBars[0];
    EXPECT_EQ((HMODULE)call.hInstance, StartupHost::Plugin());
    EXPECT_EQ(call.nID, 103u);
    EXPECT_EQ(call.name, "Tinter");
    EXPECT_EQ(call.nButtons, 3);
    EXPECT_TRUE(call.bResult);
    ASSERT_EQ(host->ToolBars().size(), 1u);
    EXPECT_EQ(host->ToolBars()[0].commands, (std::vector<UINT>{20065, 20066, 20068}));
    // The host found a tool tip for each button in the plug-in's string table.
    std::vector<std::string> tips;
    for (const CString& tip : host->ToolBars()[0].tips)
        tips.push_back(Utf8(tip));
    EXPECT_EQ(tips, (std::vector<std::string>{"Развернуть всё", "Свернуть всё",
                                              "Развернуть/свернуть текущий блок вместе с внутренними (Ctrl+Click)"}));
    EXPECT_NE(host->ToolBars()[0].hBitmap, nullptr);
    EXPECT_EQ(host->ToolBars()[0].cx, 16);
    EXPECT_EQ(host->ToolBars()[0].cy, 16);
}

TEST(Startup, SetConvigServiceIsTheOnlyExport)
{
    HMODULE hPlugin = StartupHost::Plugin();
    ASSERT_NE(hPlugin, nullptr);
    EXPECT_NE(GetProcAddress(hPlugin, "SetConvigService"), nullptr);
    // The startup callback and the plug-in's classes stay inside the DLL.
    for (const char* pszName : {"InitPlugin", "_Z10InitPluginP4CWnd", "_Z21GetDocumentModuleNameP9CDocument",
                                "g_pSettings", "_ZN13CScintillaWnd14SendSciMessageEjml"})
        EXPECT_EQ(GetProcAddress(hPlugin, pszName), nullptr) << pszName;
}

TEST(Startup, RunsOnceWithTheMainFrameAndReturnsTheAttachResult)
{
    EXPECT_EQ(CSpyHost::s_pStartupFrame, (CWnd*)StartupHost::App()->GetMainFrame());
    EXPECT_EQ(CSpyHost::s_nStartupResult, TRUE);
    EXPECT_EQ(StartupHost::StartupBoxes(), 0);  // the startup reports nothing
    EXPECT_GE(StartupHost::Host()->nBaseDirectoryCalls, 1);
}

TEST(Startup, SettingsFileLivesInConfigUnderTheBaseDirectory)
{
    // The service object reports the base directory in Windows form, ending
    // with a backslash; the plug-in adds "Config\Tintpad.ini" to it.
    std::string base = StartupHost::BaseDirWin();
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.back(), '\\');
    const fs::path ini = fs::path(StartupHost::BaseDir()) / "Config" / "Tintpad.ini";
    // The startup only reads: without a file none is created; with one, the
    // EmbedMenu it holds decides about the menu (next test).
    EXPECT_EQ(fs::exists(ini), TP_EMBED_MENU != 0);
}

TEST(Startup, MenuTinterJoinsTheMainMenuUnlessEmbedded)
{
    CMainFrame* frame = StartupHost::App()->GetMainFrame();
    HMENU hMain = GetMenu(frame->m_hWnd);
    ASSERT_NE(hMain, nullptr);
    int nPos = FindTinter(hMain);
#if TP_EMBED_MENU
    EXPECT_EQ(nPos, -1);
#else
    ASSERT_EQ(nPos, 3);
    HMENU hPopup = GetSubMenu(hMain, nPos);
    ASSERT_NE(hPopup, nullptr);
    const struct { UINT nID; const char* pszText; } items[] = {
        {20066, "Свернуть всё"},
        {20065, "Развернуть всё"},
        {20067, "Свернуть/развернуть текущий блок (Click)"},
        {20068, "Cвернуть/развернуть текущий вместе с внутренними (Ctrl+Click)"},
        {0, ""},
        {20080, "Дополнить слово\tCtrl+Space"},
        {20081, "Процедуры модуля...\tCtrl+F12"},
        {20082, "Перейти к процедуре\tF12"},
        {20083, "Вернуться\tShift+F12"},
        {20070, "Следующее слово блока (F11)"},
        {20071, "Следующий непарный блок (F8)"},
        {20090, "Закомментировать/раскомментировать строки (Ctrl+K)"},
        {0, ""},
        {20060, "Настройки..."},
        {20091, "Параметры редактора..."},
    };
    const int nItems = (int)(sizeof items / sizeof items[0]);
    ASSERT_EQ(GetMenuItemCount(hPopup), nItems);
    for (int i = 0; i < nItems; ++i) {
        EXPECT_EQ(GetMenuItemID(hPopup, i), items[i].nID) << i;
        EXPECT_EQ(MenuText(hPopup, i), items[i].pszText) << i;
    }
    // The first letter of item 20068 is the Latin C.
    char szText[8] = {0};
    GetMenuStringA(hPopup, 20068, szText, sizeof szText, MF_BYCOMMAND);
    EXPECT_EQ(szText[0], 'C');
#endif
}

TEST(Startup, SettingsCommandReachesTheModuleAndOpensTheDialog)
{
    std::vector<std::string> captions;
    std::vector<int> missing;
    tp::SetModalHook([&](HWND hDlg) {
        char szCaption[64] = {0};
        GetWindowTextA(hDlg, szCaption, sizeof szCaption);
        captions.push_back(Utf8(szCaption));
        // Every control the code addresses exists in the live dialog.
        for (int nID : {1, 2, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014,
                        1015, 1016, 1017, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030,
                        1031, 1032})
            if (GetDlgItem(hDlg, nID) == NULL)
                missing.push_back(nID);
        EndDialog(hDlg, IDCANCEL);
    });
    CMainFrame* frame = StartupHost::App()->GetMainFrame();
    frame->SendMessage(WM_COMMAND, 20060, 0);
    tp::ProcessPendingMessages();
    tp::SetModalHook(nullptr);
    EXPECT_EQ(captions, (std::vector<std::string>{"Настройки"}));
    EXPECT_TRUE(missing.empty()) << missing.size() << " controls missing, the first " << missing[0];
}

}  // namespace
