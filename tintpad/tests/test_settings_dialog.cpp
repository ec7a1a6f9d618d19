// The settings dialog shown modally from template 106 (the plug-in's real
// resources) on a real settings file, driven through its controls, the input
// path and scripted font and colour dialogs.
#include <gtest/gtest.h>

#include "../settings/SettingsDlg.h"
#include "HostInterface.h"

#include <afxdlgs.h>
#include <richedit.h>
#include <tp/cp1251.h>
#include <tp/qtdialogs.h>
#include <tp/qtwin.h>

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The one application object that MFC expects a program to have. Being global, it is constructed
// before the first test runs.
CWinApp theApp("SettingsDialogTest");

// Literals in this source are UTF-8, while the dialog's ANSI calls work in CP1251. Expected
// Cyrillic text goes through here; literals written with \x escapes are CP1251 bytes already.
std::string Cp(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

// The buffer starts empty, so a control without text gives an empty string. Text of 512 bytes or
// more would be cut.
std::string Text(HWND hDlg, int nID)
{
    char sz[512] = "";
    ::GetDlgItemTextA(hDlg, nID, sz, sizeof sz);
    return sz;
}

// The message is sent, not posted, so the dialog has handled the click when this returns and the
// next line can check its effect.
void Click(HWND hDlg, int nID) { ::SendDlgItemMessageA(hDlg, nID, BM_CLICK, 0, 0); }

// Types into a control as a person does: focus, everything selected, keys.
void TypeInto(HWND hDlg, int nID, const std::string& cp1251)
{
    ::SetFocus(::GetDlgItem(hDlg, nID));
    ::SendDlgItemMessageA(hDlg, nID, EM_SETSEL, 0, -1);
    // Typing an empty string would leave the selected old text in place, so emptying a control
    // needs the Delete key.
    if (cp1251.empty())
        tp::KeyPress(VK_DELETE, 0, -1);
    else
        tp::TypeText(cp1251.c_str());
}

// An entry picked in a list box, with the notification a click sends.
void Pick(HWND hDlg, int nID, int nIndex)
{
    // LB_SETCURSEL moves the selection without telling the parent. Without the WM_COMMAND the
    // dialog would keep showing the previous entry.
    HWND hList = ::GetDlgItem(hDlg, nID);
    ::SendMessageA(hList, LB_SETCURSEL, (WPARAM)nIndex, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), (LPARAM)hList);
}

// Returns the entries in list order, as CP1251. LB_GETTEXT is given no buffer size, so entries
// must stay shorter than 256 bytes. If the count fails with LB_ERR, which is negative, the loop
// does not run and the result is empty.
std::vector<std::string> ListItems(HWND hDlg, int nID)
{
    std::vector<std::string> items;
    int n = (int)::SendDlgItemMessageA(hDlg, nID, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char sz[256] = "";
        ::SendDlgItemMessageA(hDlg, nID, LB_GETTEXT, (WPARAM)i, (LPARAM)sz);
        items.push_back(sz);
    }
    return items;
}

bool Enabled(HWND hDlg, int nID) { return ::IsWindowEnabled(::GetDlgItem(hDlg, nID)) != FALSE; }

// Reads the character format of the preview's selection, which is how the tests see the font and
// text colour that a style record produced.
CHARFORMAT PreviewFormat(HWND hDlg)
{
    CHARFORMAT cf;
    memset(&cf, 0, sizeof cf);
    // The control recognises the structure by its size, so cbSize has to be set before the message
    // is sent.
    cf.cbSize = sizeof cf;
    ::SendDlgItemMessageA(hDlg, IDC_STYLE_PREVIEW, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    return cf;
}

// The preview's background: EM_SETBKGNDCOLOR answers the colour it replaces.
COLORREF PreviewBackground(HWND hDlg)
{
    // Reading therefore sets black for a moment; the second message puts the answered colour back,
    // and the preview is left as it was found.
    COLORREF cr = (COLORREF)::SendDlgItemMessageA(hDlg, IDC_STYLE_PREVIEW, EM_SETBKGNDCOLOR, 0, 0);
    ::SendDlgItemMessageA(hDlg, IDC_STYLE_PREVIEW, EM_SETBKGNDCOLOR, 0, (LPARAM)cr);
    return cr;
}

// Font sizes are stored in points but pass through whole pixels, so the expected heights depend on
// the resolution of the screen the test runs on.
int ScreenDpi()
{
    HDC hDC = ::GetDC(NULL);
    int n = ::GetDeviceCaps(hDC, LOGPIXELSY);
    ::ReleaseDC(NULL, hDC);
    return n;
}

// The texts of the message boxes logged since the log was last cleared, in the order they were
// shown. Tests compare the whole vector, so an unexpected extra box fails them too.
std::vector<std::string> Boxes()
{
    std::vector<std::string> texts;
    for (const tp::MessageBoxRecord& box : tp::MessageBoxLog())
        texts.push_back(box.text);
    return texts;
}

// Gives each test its own directory and settings file, and points the plug-in's global path at
// that file. A test fills a CSettingsDlg, passes Show a function that works the controls while the
// dialog is open, and then checks the record, the file and the logged message boxes. The path, the
// message box log and the handlers are global state, so they are set or cleared around every test.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tp::EnsureApplication();
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tintpad_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_file = m_dir / "Tintpad.ini";
        std::string win = "Z:" + m_file.string();
        for (char& c : win)
            if (c == '/')
                c = '\\';
        g_strIniPath = win.c_str();
        tp::MessageBoxLog().clear();
        tp::SetMessageBoxHandler(nullptr);
    }
    void TearDown() override
    {
        // Handlers installed by a test can refer to its local variables, which are gone by now, so
        // none may survive into the next test. This runs after a failed ASSERT as well.
        tp::SetModalHook(nullptr);
        tp::SetChooseFontHandler(nullptr);
        tp::SetChooseColorHandler(nullptr);
        g_strIniPath.Empty();
        fs::remove_all(m_dir);
    }

    // Shows the dialog modally; the hook acts in it.
    int Show(CSettingsDlg& dlg, std::function<void(HWND)> hook)
    {
        // DoModal does not return until the dialog is closed, so the work on the controls has to
        // happen in the hook, which runs while the dialog is open. The hook refers to bRan and to
        // the caller's function and is removed as soon as DoModal returns. The result is the id
        // that closed the dialog, such as IDOK or IDCANCEL.
        bool bRan = false;
        tp::SetModalHook([&](HWND hDlg) {
            bRan = true;
            hook(hDlg);
        });
        int nResult = dlg.DoModal();
        tp::SetModalHook(nullptr);
        // The checks inside a hook count for nothing if it is never called; this turns that case
        // into a failure.
        EXPECT_TRUE(bRan) << "the dialog did not open";
        return nResult;
    }

    std::string ReadIni()
    {
        // Opened in binary so that \r\n and trailing blanks can be checked exactly. A file that
        // does not exist gives an empty string.
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string IniValue(const char* pszSection, const char* pszKey)
    {
        char sz[1024] = "";
        ::GetPrivateProfileStringA(pszSection, pszKey, "<none>", sz, sizeof sz, g_strIniPath);
        return sz;
    }

    fs::path m_dir;
    fs::path m_file;
};

// Each check box with the field it shows.
struct CheckBinding { int nID; int CSettingsDlg::*pField; };
// Pairs of control id and pointer to member, so that one loop can compare or flip every flag
// through dlg.*pField. A check box missing from this table is not covered by the loops that use
// it.
const CheckBinding kChecks[] = {
    {IDC_FOLD_LOOPS, &CSettingsDlg::FoldLoops},
    {IDC_FOLD_COMMENTS, &CSettingsDlg::FoldComments},
    {IDC_FOLD_LOOPS_ON_OPEN, &CSettingsDlg::FoldLoopsOnOpen},
    {IDC_SHOW_CURRENT_LINE, &CSettingsDlg::ShowCurrentLine},
    {IDC_SHOW_INDENTS, &CSettingsDlg::ShowIndents},
    {IDC_SHOW_LINE_NUMBERS, &CSettingsDlg::ShowLineNumbersMargin},
    {IDC_SHOW_BOOKMARKS, &CSettingsDlg::ShowBookMarksMargin},
    {IDC_PAGE_SCROLL, &CSettingsDlg::PageScroll},
    {IDC_UNDER_FOLD_LINES, &CSettingsDlg::UnderFoldLines},
    {IDC_EMBED_MENU, &CSettingsDlg::EmbedMenu},
    {IDC_FOLD_CONDITIONS, &CSettingsDlg::FoldConditions},
    {IDC_FOLD_METHODS, &CSettingsDlg::FoldMethods},
    {IDC_FOLD_METHODS_ON_OPEN, &CSettingsDlg::FoldMethodsOnOpen},
    {IDC_FOLD_CONDITIONS_ON_OPEN, &CSettingsDlg::FoldConditionsOnOpen},
    {IDC_FOLD_COMMENTS_ON_OPEN, &CSettingsDlg::FoldCommentsOnOpen},
    {IDC_FOLD_CUSTOM_BLOCKS, &CSettingsDlg::FoldCustomBlocks},
    {IDC_FOLD_CUSTOM_BLOCKS_ON_OPEN, &CSettingsDlg::FoldCustomBlocksOnOpen},
};

TEST_F(SettingsDialogTest, OpensFilledFromTheRecordAndOkWritesEveryKey)
{
    CSettingsDlg dlg;
    // There is no settings file yet, so the record holds the defaults, and the lines below change
    // a few of them to tell the record's values from the defaults.
    dlg.LoadSettings();
    dlg.FoldMethods = 1;
    dlg.ShowIndents = 5;   // on, as any non-zero flag
    dlg.TabWidth = 8;
    dlg.CustomKeyWords = Cp("Ключ1   1abc ").c_str();
    int nResult = Show(dlg, [&](HWND hDlg) {
        // Any non-zero field must show as checked: the 5 in ShowIndents counts like a 1. After the
        // flip below it is stored as 0.
        for (const CheckBinding& c : kChecks)
            EXPECT_EQ(::IsDlgButtonChecked(hDlg, c.nID), dlg.*c.pField ? (UINT)BST_CHECKED : 0u) << c.nID;
        EXPECT_EQ(Text(hDlg, IDC_TAB_WIDTH), "8");
        EXPECT_EQ(Text(hDlg, IDC_CARET_WIDTH), "1");
        EXPECT_EQ(Text(hDlg, IDC_LIMIT_LINE_POS), "110");
        EXPECT_EQ(Text(hDlg, IDC_OPEN_FOLD_CHAR), "{");
        EXPECT_EQ(Text(hDlg, IDC_CLOSE_FOLD_CHAR), "}");
        // The stored word that the dialog refuses is left out silently.
        EXPECT_EQ(ListItems(hDlg, IDC_KEYWORD_LIST), std::vector<std::string>{Cp("Ключ1")});
        EXPECT_TRUE(tp::MessageBoxLog().empty());

        // Every check box flipped, the numbers and marks retyped.
        for (const CheckBinding& c : kChecks)
            Click(hDlg, c.nID);
        // Each number gets a value different from the one shown. The 0 is the special case, and so
        // are the two fold marks: one has a character too many, the other is empty.
        TypeInto(hDlg, IDC_TAB_WIDTH, "0");
        TypeInto(hDlg, IDC_CARET_WIDTH, "3");
        TypeInto(hDlg, IDC_LIMIT_LINE_POS, "80");
        TypeInto(hDlg, IDC_OPEN_FOLD_CHAR, "((");
        TypeInto(hDlg, IDC_CLOSE_FOLD_CHAR, "");
        Click(hDlg, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.FoldMethods, 0);
    EXPECT_EQ(dlg.FoldLoops, 1);
    EXPECT_EQ(dlg.ShowIndents, 0);
    EXPECT_EQ(dlg.TabWidth, 4u);          // 0 is stored as the default
    EXPECT_EQ(dlg.CaretWidth, 3);
    EXPECT_EQ(dlg.LimitLinePos, 80u);
    EXPECT_STREQ(dlg.OpenFoldChar, "(");  // one character kept
    EXPECT_STREQ(dlg.CloseFoldChar, "}"); // empty becomes the default
    // Stored words are each followed by one blank. The refused "1abc" and the extra blanks of the
    // original string are gone, because the string is built again from the list.
    EXPECT_EQ(std::string(dlg.CustomKeyWords), Cp("Ключ1 "));

    // All 42 keys are in the file, and a new record reads back what OK took.
    for (const CSettingsDlg::SettingKey& key : CSettingsDlg::s_aKeys)
        EXPECT_NE(IniValue("Settings", key.pszKey), "<none>") << key.pszKey;
    for (const CSettingsDlg::StyleEntry& entry : CSettingsDlg::s_aStyles)
        EXPECT_NE(IniValue("Styles", entry.pszKey), "<none>") << entry.pszKey;
    // The file holds the word with its blank (a reader trims it).
    EXPECT_NE(ReadIni().find(Cp("CustomKeyWords=Ключ1 \r\n")), std::string::npos) << ReadIni();
    // The file holds the corrected value, not the 0 that was typed.
    EXPECT_EQ(IniValue("Settings", "TabWidth"), "4");
    CSettingsDlg again;
    again.LoadSettings();
    // Reading the file into a second record shows that each flag is written and read under the
    // same key.
    for (const CheckBinding& c : kChecks)
        EXPECT_EQ(again.*c.pField, dlg.*c.pField) << c.nID;
    EXPECT_EQ(again.CaretWidth, 3);
    EXPECT_STREQ(again.OpenFoldChar, "(");
    // EmbedMenu changed: the restart notice, once, after the values were taken.
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           Cp("Для изменения положения меню необходимо перезапустить конфигуратор.")});
}

TEST_F(SettingsDialogTest, ZeroNumbersAreStoredAsTheirDefaults)
{
    CSettingsDlg dlg;
    // The record starts with values that are not the defaults 4, 1 and 110. Had the typed 0 merely
    // been ignored, the old 8, 3 and 80 would remain and the checks below would fail.
    dlg.TabWidth = 8;
    dlg.CaretWidth = 3;
    dlg.LimitLinePos = 80;
    Show(dlg, [&](HWND hDlg) {
        for (int nID : {IDC_TAB_WIDTH, IDC_CARET_WIDTH, IDC_LIMIT_LINE_POS})
            TypeInto(hDlg, nID, "0");
        Click(hDlg, IDOK);
    });
    EXPECT_EQ(dlg.TabWidth, 4u);
    EXPECT_EQ(dlg.CaretWidth, 1);
    EXPECT_EQ(dlg.LimitLinePos, 110u);
    EXPECT_EQ(IniValue("Settings", "CaretWidth"), "1");
}

TEST_F(SettingsDialogTest, RestartNoticeOnlyWhenEmbedMenuChanged)
{
    // Two clicks bring the box back to its first state and must give no notice: what counts is the
    // value at OK against the value at opening, not whether the box was touched.
    const struct { int nClicks; size_t nBoxes; } cases[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const auto& c : cases) {
        tp::MessageBoxLog().clear();
        // A new record for each case, so that EmbedMenu starts from the same value every time.
        CSettingsDlg dlg;
        Show(dlg, [&](HWND hDlg) {
            for (int i = 0; i < c.nClicks; ++i)
                Click(hDlg, IDC_EMBED_MENU);
            Click(hDlg, IDOK);
        });
        EXPECT_EQ(tp::MessageBoxLog().size(), c.nBoxes) << c.nClicks << " clicks";
    }
}

TEST_F(SettingsDialogTest, CancelKeepsKeywordsAndPutsBackStyleRecords)
{
    CSettingsDlg dlg;
    dlg.CustomKeyWords = "alpha ";
    // Entry 4 of the style list is Identifier. Setting the index before the dialog opens makes it
    // open on that entry, so the style buttons act on this record without a pick.
    dlg.m_nCurStyle = 4;
    // A copy, since the dialog changes dlg.Identifier itself while it is open.
    const StyleDef before = dlg.Identifier;
    // The handler stands in for the colour dialog: it fills in the result and returns TRUE, as if
    // the user had chosen OK.
    tp::SetChooseColorHandler([](CHOOSECOLORA& cc) {
        cc.rgbResult = RGB(1, 2, 3);
        return TRUE;
    });
    tp::SetChooseFontHandler([](CHOOSEFONTA& cf) {
        strcpy(cf.lpLogFont->lfFaceName, "Arial");
        cf.lpLogFont->lfWeight = FW_BOLD;
        return TRUE;
    });
    int nResult = Show(dlg, [&](HWND hDlg) {
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_STYLE_LIST, LB_GETCURSEL, 0, 0), 4);
        // The two kinds of change travel differently. An added word goes into the list box and
        // reaches CustomKeyWords with OK, while the style buttons change the record at once, so
        // Cancel has to restore it.
        TypeInto(hDlg, IDC_KEYWORD_EDIT, "beta");
        Click(hDlg, IDC_KEYWORD_ADD);
        Click(hDlg, IDC_STYLE_FORECOLOR);
        Click(hDlg, IDC_STYLE_BACKCOLOR);
        Click(hDlg, IDC_STYLE_FONT);
        EXPECT_EQ(dlg.Identifier.ForeColor, RGB(1, 2, 3));   // changed at once
        EXPECT_STREQ(dlg.Identifier.FontName, "Arial");
        Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_STREQ(dlg.CustomKeyWords, "alpha ");
    EXPECT_STREQ(dlg.Identifier.FontName, before.FontName);
    EXPECT_EQ(dlg.Identifier.ForeColor, before.ForeColor);
    EXPECT_EQ(dlg.Identifier.BackColor, before.BackColor);
    EXPECT_EQ(dlg.Identifier.Bold, before.Bold);
    // The selected entry is not part of what Cancel undoes; the next opening starts there.
    EXPECT_EQ(dlg.m_nCurStyle, 4);
    // The file did not exist before, and a cancelled dialog must not create it.
    EXPECT_FALSE(fs::exists(m_file));

    // Escape cancels the same way; OK keeps a change.
    Show(dlg, [&](HWND hDlg) {
        // Escape is sent as a key and not as a click, so the focus is first put on a control of
        // the dialog that will receive it.
        Click(hDlg, IDC_STYLE_FORECOLOR);
        ::SetFocus(::GetDlgItem(hDlg, IDC_STYLE_LIST));
        tp::KeyPress(VK_ESCAPE, 0, 0x1B);
    });
    EXPECT_EQ(dlg.Identifier.ForeColor, before.ForeColor);
    // So does a dialog that nobody answers (closed as with its close box).
    Show(dlg, [&](HWND hDlg) { Click(hDlg, IDC_STYLE_FORECOLOR); });
    EXPECT_EQ(dlg.Identifier.ForeColor, before.ForeColor);
    // The same change as before, this time confirmed, shows that the earlier restorations came
    // from closing without OK.
    EXPECT_EQ(Show(dlg, [&](HWND hDlg) {
                  Click(hDlg, IDC_STYLE_FORECOLOR);
                  Click(hDlg, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dlg.Identifier.ForeColor, RGB(1, 2, 3));
    // Colours are written as decimal COLORREF values with red in the lowest byte: RGB(1, 2, 3) is
    // 1 + 2 * 256 + 3 * 65536 = 197121, and 16777215 is white.
    EXPECT_EQ(IniValue("Styles", "Identifier"), "Courier;197121;16777215;0;0;10;");
}

// The controls are exchanged with the record in a fixed order, and the exchange stops at the first
// value that fails. Fields before that point are taken and written, fields after it keep their old
// values, and the dialog stays open. The changes below are placed on both sides of the caret width
// to show this, so changing the exchange order changes what this test expects.
TEST_F(SettingsDialogTest, FailedValidationShowsTheFrameworkMessageAndWritesWhatWasTaken)
{
    CSettingsDlg dlg;
    int nResult = Show(dlg, [&](HWND hDlg) {
        Click(hDlg, IDC_FOLD_LOOPS);          // exchanged before the numbers
        Click(hDlg, IDC_EMBED_MENU);          // exchanged before the caret width
        TypeInto(hDlg, IDC_CARET_WIDTH, "300");
        Click(hDlg, IDC_FOLD_METHODS);        // exchanged after it
        Click(hDlg, IDOK);
        EXPECT_TRUE(::IsWindowVisible(hDlg)) << "the dialog stays open";
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(hDlg, IDC_CARET_WIDTH));
        // EM_GETSEL packs the start into the low word and the end into the high word. 0 and 3
        // cover all of "300", ready to be typed over.
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_CARET_WIDTH, EM_GETSEL, 0, 0), MAKELRESULT(0, 3));
        EXPECT_EQ(IniValue("Settings", "FoldLoops"), "1");
        EXPECT_EQ(IniValue("Settings", "EmbedMenu"), "1");
        // The box is checked on screen, but the exchange stopped before reaching it, so the file
        // gets the old 0.
        EXPECT_EQ(IniValue("Settings", "FoldMethods"), "0");
        EXPECT_EQ(IniValue("Settings", "CaretWidth"), "1");
        // The size is asserted because both entries are read below. Their order matters too: the
        // message about the number comes before the restart notice.
        ASSERT_EQ(tp::MessageBoxLog().size(), 2u);
        EXPECT_EQ(tp::MessageBoxLog()[0].text, Cp("Введите целое число от 0 до 255."));
        EXPECT_EQ(tp::MessageBoxLog()[0].flags & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
        // EmbedMenu had been taken: the restart notice comes even so.
        EXPECT_EQ(tp::MessageBoxLog()[1].text,
                  Cp("Для изменения положения меню необходимо перезапустить конфигуратор."));

        // The second round corrects the caret width and empties the tab width, which is exchanged
        // earlier. The exchange now stops there, so the valid 2 is not taken either.
        tp::MessageBoxLog().clear();
        TypeInto(hDlg, IDC_CARET_WIDTH, "2");
        TypeInto(hDlg, IDC_TAB_WIDTH, "");
        Click(hDlg, IDOK);
        EXPECT_TRUE(::IsWindowVisible(hDlg));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(hDlg, IDC_TAB_WIDTH));
        ASSERT_FALSE(tp::MessageBoxLog().empty());
        // An empty number is refused with another message than one that is out of range.
        EXPECT_EQ(tp::MessageBoxLog()[0].text, Cp("Введите положительное целое число."));
        EXPECT_EQ(IniValue("Settings", "CaretWidth"), "1");   // not reached this time
        // The dialog is still open after two failed attempts, and Cancel has to close it in spite
        // of the invalid number.
        Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);

    // A colour changed before a failed OK reaches the file with it; Cancel
    // puts the record back and the file with it.
    tp::SetChooseColorHandler([](CHOOSECOLORA& cc) {
        cc.rgbResult = RGB(0, 200, 0);
        return TRUE;
    });
    dlg.m_nCurStyle = 4;
    // Taken from the file and not from the record: the failed OK of the first part has already
    // written this key.
    const CString before = IniValue("Styles", "Identifier").c_str();
    Show(dlg, [&](HWND hDlg) {
        Click(hDlg, IDC_STYLE_FORECOLOR);
        TypeInto(hDlg, IDC_CARET_WIDTH, "300");
        Click(hDlg, IDOK);
        EXPECT_TRUE(::IsWindowVisible(hDlg));
        // The failed OK has written the new colour, so putting back the record alone would not be
        // enough; Cancel has to write the old value to the file again.
        EXPECT_NE(IniValue("Styles", "Identifier"), std::string(before));
        Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(IniValue("Styles", "Identifier"), std::string(before));
}

TEST_F(SettingsDialogTest, NumberEditsTakeDigitsOnlyAndTheKeywordBoxLowersCyrillic)
{
    CSettingsDlg dlg;
    Show(dlg, [&](HWND hDlg) {
        // The letter x and the CP1251 capital \xC0 are dropped one by one, and the digits on
        // either side of them join to "12".
        TypeInto(hDlg, IDC_TAB_WIDTH, "1x2\xC0");
        EXPECT_EQ(Text(hDlg, IDC_TAB_WIDTH), "12");
        // Every capital of the code page, typed, comes out as its small letter.
        TypeInto(hDlg, IDC_KEYWORD_EDIT, Cp("ДопСлово ABCЁЯ").c_str());
        // Ё is in the sample because its small letter is not at the same distance as the others: А
        // to Я go from 0xC0..0xDF to 0xE0..0xFF, but Ё goes from 0xA8 to 0xB8.
        EXPECT_EQ(Text(hDlg, IDC_KEYWORD_EDIT), Cp("допслово abcёя"));
        // Typed again without the blank and the ё, since Add refuses a word that contains either.
        TypeInto(hDlg, IDC_KEYWORD_EDIT, Cp("ДопСлово").c_str());
        Click(hDlg, IDC_KEYWORD_ADD);
        Click(hDlg, IDOK);
    });
    EXPECT_EQ(std::string(dlg.CustomKeyWords), Cp("допслово "));
    EXPECT_EQ(dlg.TabWidth, 12u);
}

TEST_F(SettingsDialogTest, KeywordButtonsAddValidWordsAndRemoveTheSelectedOne)
{
    // A word may hold Latin letters, digits, underscores and the letters а to я, and may not begin
    // with a digit. Blanks around it are removed before the check, a blank inside it is refused.
    const struct { const char* pszTyped; bool bAdded; } cases[] = {
        {"word_1", true},
        {"_x", true},
        {"  \xE0\xE1  ", true},      // blanks go, CP1251 letters stay
        {"   ", false},
        {"1abc", false},
        {"a-b", false},
        {"a b", false},
        {"\xB8\xE6", false},         // ё is not among the letters taken
        {"word_1", true},            // a second time: listed twice
    };
    CSettingsDlg dlg;
    Show(dlg, [&](HWND hDlg) {
        HWND hEdit = ::GetDlgItem(hDlg, IDC_KEYWORD_EDIT);
        size_t nExpected = 0;
        // nExpected is the running size of the list, which is never emptied between the cases. The
        // text is set directly and not typed, so the box holds exactly these bytes.
        for (const auto& c : cases) {
            tp::MessageBoxLog().clear();
            ::SetWindowTextA(hEdit, c.pszTyped);
            Click(hDlg, IDC_KEYWORD_ADD);
            nExpected += c.bAdded ? 1 : 0;
            EXPECT_EQ(ListItems(hDlg, IDC_KEYWORD_LIST).size(), nExpected) << c.pszTyped;
            // Three blanks bring the message although nothing is left after trimming. An edit box
            // that is really empty is silent, as checked after the loop.
            EXPECT_EQ(Boxes(), c.bAdded ? std::vector<std::string>{}
                                        : std::vector<std::string>{Cp("Недопустимые символы в слове!")})
                << c.pszTyped;
            // The text stays, selected, in the box that has the focus.
            EXPECT_EQ(::GetFocus(), hEdit);
            // The selection covers the text as entered, outer blanks included: (0, 6) for the
            // third case, although only its two letters went into the list.
            EXPECT_EQ(::SendMessageA(hEdit, EM_GETSEL, 0, 0), MAKELRESULT(0, strlen(c.pszTyped)));
        }
        // An empty box adds nothing and says nothing.
        tp::MessageBoxLog().clear();
        ::SetWindowTextA(hEdit, "");
        Click(hDlg, IDC_KEYWORD_ADD);
        EXPECT_EQ(ListItems(hDlg, IDC_KEYWORD_LIST).size(), nExpected);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});

        // Removing: the entry that moves up is selected, or the new last one.
        EXPECT_EQ(ListItems(hDlg, IDC_KEYWORD_LIST),
                  (std::vector<std::string>{"word_1", "_x", "\xE0\xE1", "word_1"}));
        Click(hDlg, IDC_KEYWORD_REMOVE);   // nothing selected: nothing happens
        EXPECT_EQ(ListItems(hDlg, IDC_KEYWORD_LIST).size(), 4u);
        ::SendDlgItemMessageA(hDlg, IDC_KEYWORD_LIST, LB_SETCURSEL, 1, 0);
        // Removing entry 1 of four leaves word_1, аб, word_1. The selection stays at index 1,
        // which is now the entry that followed.
        Click(hDlg, IDC_KEYWORD_REMOVE);
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_KEYWORD_LIST, LB_GETCURSEL, 0, 0), 1);
        ::SendDlgItemMessageA(hDlg, IDC_KEYWORD_LIST, LB_SETCURSEL, 2, 0);
        // This removes the last entry. Index 2 no longer exists, so the selection falls back to 1,
        // the new last one.
        Click(hDlg, IDC_KEYWORD_REMOVE);
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_KEYWORD_LIST, LB_GETCURSEL, 0, 0), 1);
        // Two more clicks without a new selection empty the list. They work only because each
        // removal leaves an entry selected.
        Click(hDlg, IDC_KEYWORD_REMOVE);
        Click(hDlg, IDC_KEYWORD_REMOVE);
        EXPECT_EQ(ListItems(hDlg, IDC_KEYWORD_LIST).size(), 0u);
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_KEYWORD_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
        ::SetWindowTextA(hEdit, "last");
        Click(hDlg, IDC_KEYWORD_ADD);
        ::SetWindowTextA(hEdit, "more");
        Click(hDlg, IDC_KEYWORD_ADD);
        Click(hDlg, IDOK);
    });
    // The words are stored in list order, each with a blank after it, the last one included.
    EXPECT_STREQ(dlg.CustomKeyWords, "last more ");
}

TEST_F(SettingsDialogTest, StyleListShowsEachRecordWithItsButtons)
{
    // Preview text (NULL: checked apart) and the buttons left enabled.
    const struct { const char* pszName; const char* pszPreview; bool bFont, bFore; } entries[19] = {
        {"Ключевое слово", "Если", true, true},   {"Число", "123.456", true, true},
        {"Строка", "\"Строка\"", true, true},     {"Дата", NULL, true, true},
        {"Идентификатор", "ВыбЗнач", true, true}, {"Оператор", "+ - * /", true, true},
        {"Комментарий", "//комментарий", true, true}, {"Фон", "", true, false},
        {"Номера строк", "123", true, true},      {"Доп. ключевые слова", NULL, true, true},
        {"Выделенный текст", "Выделение", false, false}, {"Маркеры свертки", "+ - |", false, true},
        {"Отступы строк", "........", false, true}, {"Закладки", "", false, true},
        {"Текущая строка", "", false, false},     {"Отступ для свертки", "", false, true},
        {"Курсор", "", false, false},             {"Парная скобка", "( )", true, true},
        {"Огранич. линия", "", false, false},
    };
    CSettingsDlg dlg;
    dlg.LoadSettings();
    // Gives one record an italic font and another a face name that is too long, so that the loop
    // below also meets these cases.
    dlg.Brace.Italic = 1;
    dlg.Number.FontName = "A Face Name Longer Than Thirty-One Characters";
    const int nDpi = ScreenDpi();
    Show(dlg, [&](HWND hDlg) {
        std::vector<std::string> names = ListItems(hDlg, IDC_STYLE_LIST);
        ASSERT_EQ(names.size(), 19u);
        // The first opening shows "Ключевое слово".
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_STYLE_LIST, LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), Cp("Если"));
        // The position in the list, the row in entries and the index in s_aStyles have to agree;
        // all three use the same i.
        for (int i = 0; i < 19; ++i) {
            SCOPED_TRACE(entries[i].pszName);
            EXPECT_EQ(names[i], Cp(entries[i].pszName));
            Pick(hDlg, IDC_STYLE_LIST, i);
            const StyleDef& style = dlg.*CSettingsDlg::s_aStyles[i].pStyle;
            // m_pCurStyle must point at the member of the dialog itself. A pointer to a copy would
            // let the buttons change something that is never saved.
            EXPECT_EQ(dlg.m_pCurStyle, &style);
            EXPECT_EQ(dlg.m_nCurStyle, i);
            if (entries[i].pszPreview) {
                EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), Cp(entries[i].pszPreview));
            }
            EXPECT_EQ(Enabled(hDlg, IDC_STYLE_FONT), entries[i].bFont);
            EXPECT_EQ(Enabled(hDlg, IDC_STYLE_FORECOLOR), entries[i].bFore);
            EXPECT_TRUE(Enabled(hDlg, IDC_STYLE_BACKCOLOR));
            EXPECT_EQ(PreviewBackground(hDlg), style.BackColor);
            // An empty preview has no characters whose format could be compared. Its background
            // has been checked already.
            if (Text(hDlg, IDC_STYLE_PREVIEW).empty())
                continue;
            // Rounding to pixels shows in the height: 10 points at 96 dpi are 13 pixels, which
            // gives 13 * 1440 / 96 = 195 twips and not 200. The face name is cut to 31 characters
            // because szFaceName has room for 32 with the closing zero.
            CHARFORMAT cf = PreviewFormat(hDlg);
            EXPECT_EQ(std::string(cf.szFaceName), std::string(style.FontName).substr(0, 31));
            EXPECT_EQ(cf.crTextColor, style.ForeColor);
            // points rounded to whole pixels, then twips
            EXPECT_EQ(cf.yHeight, MulDiv(style.Size, nDpi, 72) * 1440 / nDpi);
            EXPECT_EQ((cf.dwEffects & CFE_BOLD) != 0, style.Bold != 0);
            EXPECT_EQ((cf.dwEffects & CFE_ITALIC) != 0, style.Italic != 0);
        }
        // Today's date of the Configurator, without leading zeros.
        Pick(hDlg, IDC_STYLE_LIST, 3);
        // The expected text is built from the current day, which is why the table has NULL for
        // this entry.
        CDate today = CDate::GetCurrentDate();
        char szDate[32];
        snprintf(szDate, sizeof szDate, "'%d.%d.%d'", today.GetMonthDay(), today.GetMonth(), today.GetYear());
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), szDate);
        // The first keyword of the list, before it is stored anywhere.
        Pick(hDlg, IDC_STYLE_LIST, 9);
        // With no keyword in the list the preview falls back on a fixed sample word.
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), Cp("глФункция"));
        ::SetDlgItemTextA(hDlg, IDC_KEYWORD_EDIT, "first");
        Click(hDlg, IDC_KEYWORD_ADD);
        // The entry is picked again so that the preview is filled anew, this time from the list
        // box. CustomKeyWords is still empty at this point.
        Pick(hDlg, IDC_STYLE_LIST, 9);
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), "first");
        // Leaves entry 17 selected when the dialog is cancelled, for the next opening to return
        // to.
        Pick(hDlg, IDC_STYLE_LIST, 17);
        Click(hDlg, IDCANCEL);
    });
    // The next opening returns to the entry selected last.
    Show(dlg, [&](HWND hDlg) {
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_STYLE_LIST, LB_GETCURSEL, 0, 0), 17);
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), "( )");
        // Prepares the third opening in the same way: it has to start on entry 9.
        Pick(hDlg, IDC_STYLE_LIST, 9);
        Click(hDlg, IDCANCEL);
    });
    // An opening on "Доп. ключевые слова" previews the first stored word:
    // the keyword list is filled before the style list shows its entry.
    dlg.CustomKeyWords = "stored other ";
    // Nothing is picked in this hook, so the preview checked here is the one made while the dialog
    // was opening.
    Show(dlg, [&](HWND hDlg) {
        EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_STYLE_LIST, LB_GETCURSEL, 0, 0), 9);
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), "stored");
    });
}

TEST_F(SettingsDialogTest, FontDialogStartsFromTheRecordAndSetsItsFields)
{
    // Bold is set for a weight of exactly 700. Both 600 and 800 give 0, so a comparison with "at
    // least" would fail the third row.
    const struct { LONG nWeight; BYTE bItalic; int nBold; } weights[] = {
        {600, 0, 0}, {700, 1, 1}, {800, 0, 0}, {400, 1, 0}};
    CSettingsDlg dlg;
    dlg.KeyWord.FontName = "A Face Name Longer Than Thirty-One Characters";
    dlg.KeyWord.Size = 12;
    const int nDpi = ScreenDpi();
    for (const auto& w : weights) {
        CHOOSEFONTA seen;
        memset(&seen, 0, sizeof seen);
        LOGFONTA seenFont;
        memset(&seenFont, 0, sizeof seenFont);
        tp::SetChooseFontHandler([&](CHOOSEFONTA& cf) {
            seen = cf;
            // lpLogFont is only a pointer, so the structure behind it is copied separately, and
            // before the handler overwrites it with its answer.
            seenFont = *cf.lpLogFont;
            strcpy(cf.lpLogFont->lfFaceName, "Nimbus Sans");
            // A negative lfHeight is the character height in pixels. At 96 dpi 14 points become 19
            // pixels, and 19 * 72 / 96 = 14.25 rounds back to the 14 expected in the record.
            cf.lpLogFont->lfHeight = -MulDiv(14, nDpi, 72);
            cf.lpLogFont->lfWeight = w.nWeight;
            cf.lpLogFont->lfItalic = w.bItalic;
            return TRUE;
        });
        Show(dlg, [&](HWND hDlg) {
            Pick(hDlg, IDC_STYLE_LIST, 0);
            Click(hDlg, IDC_STYLE_FONT);
            EXPECT_EQ(PreviewFormat(hDlg).yHeight, MulDiv(14, nDpi, 72) * 1440 / nDpi);
            EXPECT_STREQ(PreviewFormat(hDlg).szFaceName, "Nimbus Sans");
            Click(hDlg, IDOK);
        });
        EXPECT_EQ(seen.Flags & (CF_SCREENFONTS | CF_NOSCRIPTSEL), (DWORD)(CF_SCREENFONTS | CF_NOSCRIPTSEL));
        EXPECT_TRUE(seen.Flags & CF_INITTOLOGFONTSTRUCT);
        // lfFaceName holds 31 characters and a closing zero, so the longer name in the record has
        // to arrive cut to that length.
        EXPECT_EQ(strlen(seenFont.lfFaceName), 31u);
        EXPECT_STREQ(dlg.KeyWord.FontName, "Nimbus Sans");
        EXPECT_EQ(dlg.KeyWord.Size, 14);
        EXPECT_EQ(dlg.KeyWord.Bold, w.nBold) << w.nWeight;
        EXPECT_EQ(dlg.KeyWord.Italic, w.bItalic ? 1 : 0);
        EXPECT_EQ(dlg.KeyWord.ForeColor, 0x0000FFu);   // the colour is not the font dialog's
        // Puts the long name back for the next round, where the cut to 31 characters is checked
        // again. The size is not put back: later rounds start from 14 points, so the starting
        // height is compared in the first round only.
        dlg.KeyWord.FontName = "A Face Name Longer Than Thirty-One Characters";
        if (w.nWeight == 600) {   // the record's 12 points, before the first change
            EXPECT_EQ(seenFont.lfHeight, -MulDiv(12, nDpi, 72));
        }
    }
    // A font dialog closed without OK changes nothing.
    tp::SetChooseFontHandler([](CHOOSEFONTA&) { return FALSE; });
    // The name expected below is the one that the last round of the loop put back.
    Show(dlg, [&](HWND hDlg) { Click(hDlg, IDC_STYLE_FONT); Click(hDlg, IDOK); });
    EXPECT_STREQ(dlg.KeyWord.FontName, "A Face Name Longer Than Thirty-One Characters");
}

TEST_F(SettingsDialogTest, NewBackGroundCarriesTheTextStylesThatHadTheOldOne)
{
    CSettingsDlg dlg;
    // Gives Comment a background different from BackGround's white before the dialog opens, so it
    // must not follow the change.
    dlg.Comment.BackColor = 0x123456;
    COLORREF crInitial = 0;
    tp::SetChooseColorHandler([&](CHOOSECOLORA& cc) {
        // On entry the structure holds the colour the dialog would start from, and it is noted
        // before the answer replaces it.
        crInitial = cc.rgbResult;
        cc.rgbResult = 0x00ABCDEF;
        return TRUE;
    });
    Show(dlg, [&](HWND hDlg) {
        // Entry 7 is the general background. Its preview has no text, so the new colour can be
        // seen only in the preview's background.
        Pick(hDlg, IDC_STYLE_LIST, 7);
        EXPECT_EQ(Text(hDlg, IDC_STYLE_PREVIEW), "");
        Click(hDlg, IDC_STYLE_BACKCOLOR);
        EXPECT_EQ(PreviewBackground(hDlg), 0x00ABCDEFu);
        Click(hDlg, IDOK);
    });
    EXPECT_EQ(crInitial, 0xFFFFFFu);
    EXPECT_EQ(dlg.BackGround.BackColor, 0x00ABCDEFu);
    // These five had the same white background as BackGround, so they take the new colour with it.
    // The checks after the loop cover records that must keep theirs.
    for (StyleDef CSettingsDlg::*p : {&CSettingsDlg::KeyWord, &CSettingsDlg::Number, &CSettingsDlg::String,
                                      &CSettingsDlg::Identifier, &CSettingsDlg::Operator})
        EXPECT_EQ((dlg.*p).BackColor, 0x00ABCDEFu);
    EXPECT_EQ(dlg.Comment.BackColor, 0x123456u);        // had another colour
    EXPECT_EQ(dlg.Date.BackColor, 0xFFFFFFu);           // not among the followers
    EXPECT_EQ(dlg.UserKeyWords.BackColor, 0x00FFFFu);   // had another colour
    EXPECT_EQ(dlg.Bookmark.BackColor, 0xFF0000u);

    // Another entry's background changes that record only.
    Show(dlg, [&](HWND hDlg) {
        Pick(hDlg, IDC_STYLE_LIST, 0);
        Click(hDlg, IDC_STYLE_BACKCOLOR);
        Click(hDlg, IDOK);
    });
    EXPECT_EQ(dlg.KeyWord.BackColor, 0x00ABCDEFu);
    EXPECT_EQ(dlg.Number.BackColor, 0x00ABCDEFu);
}

TEST_F(SettingsDialogTest, TabWalksTheControlsInTemplateOrder)
{
    // Every tab stop but the disabled preview (1013), then round again.
    const std::vector<int> expected = {IDOK, 1001, 1002, 1006, 1008, 1009, 1010, 1011, 1012, 1014, 1015, 1016,
                                       1004, 1005, 1007, 1003, 1017, 1019, 1020, 1021, 1022, 1023, 1024, 1025,
                                       1026, 1027, 1028, 1029, 1030, 1031, 1032, IDCANCEL, IDOK};
    CSettingsDlg dlg;
    std::vector<int> seen;
    Show(dlg, [&](HWND hDlg) {
        ::SetFocus(::GetDlgItem(hDlg, IDCANCEL));
        // The walk starts on Cancel, the first control in the template, so the first Tab lands on
        // OK. After 1032 it comes round to Cancel and then to OK again, which proves that it
        // wraps.
        for (size_t i = 0; i < expected.size(); ++i) {
            tp::KeyPress(VK_TAB, 0, '\t');
            seen.push_back(::GetDlgCtrlID(::GetFocus()));
        }
        // One step back from OK must lead to Cancel, the entry added to the expected list below.
        tp::KeyPress(VK_TAB, tp::KM_SHIFT, '\t');
        seen.push_back(::GetDlgCtrlID(::GetFocus()));
        Click(hDlg, IDCANCEL);
    });
    std::vector<int> all = expected;
    all.push_back(IDCANCEL);
    EXPECT_EQ(seen, all);
}

TEST_F(SettingsDialogTest, LaidOutFromTheTemplateCentredWithNoTextCutOff)
{
    CWnd owner;
    // The dialog is centred on its owner, so the owner gets a known place and a size larger than
    // the dialog.
    ASSERT_TRUE(owner.CreateEx(0, "#32770", "owner", WS_POPUP | WS_VISIBLE, 100, 50, 900, 700, NULL, NULL));
    CSettingsDlg dlg(&owner);
    Show(dlg, [&](HWND hDlg) {
        RECT rcDlg, rcOwner;
        ::GetWindowRect(hDlg, &rcDlg);
        ::GetWindowRect(owner.m_hWnd, &rcOwner);
        // The centres may differ by one pixel, since halving an odd sum or size loses half a
        // pixel.
        EXPECT_NEAR((rcDlg.left + rcDlg.right) / 2, (rcOwner.left + rcOwner.right) / 2, 1);
        EXPECT_NEAR((rcDlg.top + rcDlg.bottom) / 2, (rcOwner.top + rcOwner.bottom) / 2, 1);

        // Rectangles in dialog units: the client area and two controls.
        RECT rcUnits = {0, 0, 459, 210};
        ::MapDialogRect(hDlg, &rcUnits);
        // The size in a template is that of the client area without frame and caption.
        // GetClientRect has its origin at 0, 0, so right and bottom are directly the width and
        // height.
        RECT rcClient;
        ::GetClientRect(hDlg, &rcClient);
        EXPECT_EQ(rcClient.right, rcUnits.right);
        EXPECT_EQ(rcClient.bottom, rcUnits.bottom);
        // The table of the template gives x, y, width and height; a RECT needs the right and
        // bottom edges, hence the sums.
        RECT rcOk = {347, 188, 347 + 50, 188 + 14};
        ::MapDialogRect(hDlg, &rcOk);
        // GetWindowRect answers in screen coordinates. The rectangle is moved into the dialog's
        // client coordinates as two points before it is compared.
        RECT rcActual;
        ::GetWindowRect(::GetDlgItem(hDlg, IDOK), &rcActual);
        ::MapWindowPoints(NULL, hDlg, (LPPOINT)&rcActual, 2);
        EXPECT_EQ(rcActual.left, rcOk.left);
        EXPECT_EQ(rcActual.bottom, rcOk.bottom);

        // Every caption fits its control in the dialog's font.
        for (HWND h = ::GetWindow(hDlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            char sz[256] = "";
            ::GetWindowTextA(h, sz, sizeof sz);
            char szClass[32] = "";
            ::GetClassNameA(h, szClass, sizeof szClass);
            LONG style = ::GetWindowLongA(h, GWL_STYLE);
            // Left out are controls without a caption, the preview, whose text is a sample in a
            // style's font, and group boxes, whose caption sits in the frame.
            if (!sz[0] || strcmp(szClass, "RICHEDIT") == 0 || (style & 0x0F) == BS_GROUPBOX)
                continue;
            QWidget* w = tp::WidgetFromHwnd(h);
            ASSERT_NE(w, nullptr);
            // Measured with the font of the widget itself, so the result follows what is really
            // used for drawing and not the font named in the template.
            QFontMetrics fm(w->font());
            RECT rc;
            ::GetClientRect(h, &rc);
            // A label may use the full width. A check box loses the width of its square and a push
            // button that of its frame, and only the rest is there for text.
            int nRoom = rc.right;
            if (strcmp(szClass, "Button") == 0 || strcmp(szClass, "BUTTON") == 0)
                nRoom -= (style & 0x0F) == BS_AUTOCHECKBOX ? 16 : 4;  // the box, or the frame
            QString text = tp::FromCp1251(sz);
            // The height of 1000 only gives the text room to wrap; the wrapped height must then
            // fit the control, with one pixel of tolerance. A label two lines high can pass this,
            // so the captions that have to stay on one line are also measured by width below.
            EXPECT_LE(fm.boundingRect(QRect(0, 0, rc.right, 1000), Qt::TextWordWrap, text).height(),
                      rc.bottom + 1) << text.toStdString() << " is cut off";
            // one-line captions: push buttons and check boxes
            bool bButton = strcmp(szClass, "Button") == 0 || strcmp(szClass, "BUTTON") == 0;
            if (bButton && ((style & 0x0F) == BS_PUSHBUTTON || (style & 0x0F) == BS_AUTOCHECKBOX)) {
                EXPECT_LE(fm.horizontalAdvance(text), nRoom) << text.toStdString() << " is cut off";
            }
        }
        Click(hDlg, IDCANCEL);
    });
    // The owner is destroyed only after Show has returned, when the dialog that belongs to it is
    // closed.
    owner.DestroyWindow();
}

}  // namespace
