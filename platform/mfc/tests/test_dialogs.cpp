// Dialogs from templates driven modally without blocking, data exchange in
// both directions with failed validations, controls, the font and colour
// dialogs, and resources and classes of an extension module.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxdlgs.h>

#include <tp/cp1251.h>
#include <tp/qtdialogs.h>
#include <tp/qtwin.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mfc_test_res.h"

namespace {

// One global application object serves every test here. Its name is the caption that AfxMessageBox
// boxes carry, and its m_pMainWnd is lent a window by one test, which must take it back.
CWinApp theApp("MfcDialogTest");

// Dialog shared by most tests. The members before m_list are the values exchanged with the
// controls. The counters after it let a test see how often initialisation, an exchange without
// failure and a selection notification took place.
class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(IDD_EXCHANGE) {}

    CString m_strName;
    UINT m_nCount = 0;
    BYTE m_nWidth = 0;
    int m_nDelta = 0;
    int m_bFlag = 0;
    CListBox m_list;
    int m_nInitDialogs = 0;
    int m_nCompleteExchanges = 0;
    int m_nSelChanges = 0;

    // Runs in both directions: filling the controls on opening, and reading them on OK or
    // UpdateData(TRUE). The order of the calls is relied on: the name is exchanged first and the
    // flag last, so a failed number leaves m_strName already updated and m_bFlag untouched.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_NAME, m_strName);
        // A DDV call validates the control of the DDX call just before it, so the pair must stay
        // together. When filling, this one also limits the edit box to 10 characters.
        DDV_MaxChars(pDX, m_strName, 10);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDX_Text(pDX, IDC_WIDTH, m_nWidth);
        DDX_Text(pDX, IDC_DELTA, m_nDelta);
        DDV_MinMaxInt(pDX, m_nDelta, -50, 50);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
        // The filling pass counts too, so a dialog that opened and then failed validation still
        // stands at 1.
        if (!pDX->m_bFailed)
            m_nCompleteExchanges++;
    }
    BOOL OnInitDialog() override
    {
        m_nInitDialogs++;
        // The base call makes the first exchange, which binds m_list to its control. Adding
        // strings before it would use a list without a window.
        CDialog::OnInitDialog();
        m_list.AddString("first");
        m_list.AddString("second");
        return TRUE;
    }
    afx_msg void OnSelChange() { m_nSelChanges++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_LIST, OnSelChange)
END_MESSAGE_MAP()

std::string ItemText(HWND hDlg, int nID)
{
    // The result holds at most 255 bytes plus the terminator, and starts empty so that it is
    // defined even if nothing gets written.
    char sz[256] = "";
    ::GetDlgItemTextA(hDlg, nID, sz, sizeof(sz));
    return sz;
}

/* The CP1251 bytes of a UTF-8 text. */
std::string Cp(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

// SendMessage returns only after the click has been handled, so what OK or Cancel did can be
// checked on the next line.
void Click(HWND hDlg, int nID) { ::SendMessageA(::GetDlgItem(hDlg, nID), BM_CLICK, 0, 0); }

// Resets the process-wide message box log, handlers and modal hook around each test, so that tests
// do not depend on their order.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tp::EnsureApplication();
        tp::MessageBoxLog().clear();
        tp::SetMessageBoxHandler(nullptr);
    }
    void TearDown() override
    {
        // The hook and handlers capture locals of the test by reference. Dropping them here keeps
        // a later dialog from calling into a test that has ended.
        tp::SetModalHook(nullptr);
        tp::SetChooseFontHandler(nullptr);
        tp::SetChooseColorHandler(nullptr);
    }
};

TEST_F(DialogTest, ModalDialogFillsControlsAndTakesTheirValuesOnOK)
{
    CExchangeDlg dlg;
    dlg.m_strName = "\xC8\xEC\xFF";   // Имя
    dlg.m_nCount = 12;
    dlg.m_nWidth = 3;
    dlg.m_bFlag = 1;
    bool bSeen = false;
    // The hook runs inside DoModal, once OnInitDialog has filled the controls, and plays the user.
    // bSeen proves that it ran, as otherwise its checks would be skipped silently.
    tp::SetModalHook([&](HWND hDlg) {
        bSeen = true;
        // The permanent map must lead from the handle back to this very object, not to a temporary
        // wrapper.
        EXPECT_EQ(CWnd::FromHandlePermanent(hDlg), &dlg);
        EXPECT_EQ(ItemText(hDlg, IDC_NAME), "\xC8\xEC\xFF");
        EXPECT_EQ(ItemText(hDlg, IDC_COUNT), "12");
        EXPECT_EQ(ItemText(hDlg, IDC_WIDTH), "3");
        EXPECT_EQ(::IsDlgButtonChecked(hDlg, IDC_FLAG), (UINT)BST_CHECKED);
        EXPECT_EQ(dlg.m_list.m_hWnd, ::GetDlgItem(hDlg, IDC_LIST));
        EXPECT_EQ(dlg.m_list.GetCount(), 2);

        ::SetDlgItemTextA(hDlg, IDC_NAME, "new");
        ::SetDlgItemTextA(hDlg, IDC_COUNT, " 4000000000 ");
        ::SetDlgItemTextA(hDlg, IDC_WIDTH, "255");
        ::CheckDlgButton(hDlg, IDC_FLAG, BST_UNCHECKED);
        Click(hDlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(dlg.m_nInitDialogs, 1);
    EXPECT_STREQ(dlg.m_strName, "new");
    // The value is above the signed maximum 2147483647 but fits 32 unsigned bits, so parsing
    // through int would lose it. The blanks typed around it are ignored.
    EXPECT_EQ(dlg.m_nCount, 4000000000u);
    EXPECT_EQ(dlg.m_nWidth, 255);
    EXPECT_EQ(dlg.m_bFlag, 0);
    // The object outlives its window and keeps the values, which is what makes the second DoModal
    // below possible.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_list.m_hWnd, nullptr);   // bound afresh at the next opening
    EXPECT_TRUE(tp::MessageBoxLog().empty());

    // A second opening binds the member control again and shows the values.
    tp::SetModalHook([&](HWND hDlg) {
        EXPECT_EQ(dlg.m_list.m_hWnd, ::GetDlgItem(hDlg, IDC_LIST));
        EXPECT_EQ(ItemText(hDlg, IDC_COUNT), "4000000000");
        // Ending the dialog directly bypasses the OK handling, and the code given here becomes the
        // result of DoModal.
        dlg.EndDialog(42);
    });
    EXPECT_EQ(dlg.DoModal(), 42);
}

TEST_F(DialogTest, CancelLeavesTheMembersAlone)
{
    CExchangeDlg dlg;
    dlg.m_strName = "keep";
    tp::SetModalHook([&](HWND hDlg) {
        ::SetDlgItemTextA(hDlg, IDC_NAME, "changed");
        // Cancel closes without a reading exchange, so the changed text never reaches m_strName.
        Click(hDlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.m_strName, "keep");

    // Without a script the dialog ends as cancelled instead of waiting.
    tp::SetModalHook(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, FailedValidationShowsTheMessageFocusesTheControlAndKeepsTheDialogOpen)
{
    struct Case {
        int nID;
        const char* text;
        const char* message;
    };
    // Each row breaks one rule: 99999999999 exceeds the 32-bit maximum 4294967295, 256 is one
    // above a BYTE, "1e2" is no plain integer, "-" has no digits, 51 is one past the range and
    // "elevenchars" has 11 characters.
    const Case cases[] = {
        {IDC_COUNT, "abc", "Введите положительное целое число."},
        {IDC_COUNT, "-5", "Введите положительное целое число."},
        {IDC_COUNT, "", "Введите положительное целое число."},
        {IDC_COUNT, "12x", "Введите положительное целое число."},
        {IDC_COUNT, "99999999999", "Введите положительное целое число."},
        {IDC_WIDTH, "256", "Введите целое число от 0 до 255."},
        {IDC_WIDTH, "1e2", "Введите целое число от 0 до 255."},
        {IDC_DELTA, "-", "Введите целое число."},
        {IDC_DELTA, "51", "Введите целое число от -50 до 50."},
        {IDC_NAME, "elevenchars", "Введите не более 10 символов."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each row, so that the size of 1 expected below counts this row's message
        // alone.
        tp::MessageBoxLog().clear();
        CExchangeDlg dlg;
        dlg.m_strName = "old";
        dlg.m_nCount = 7;
        dlg.m_nWidth = 8;
        dlg.m_bFlag = 0;
        tp::SetModalHook([&](HWND hDlg) {
            ::SetDlgItemTextA(hDlg, IDC_NAME, "fresh");
            ::SetDlgItemTextA(hDlg, IDC_COUNT, "5");
            ::SetDlgItemTextA(hDlg, IDC_WIDTH, "6");
            ::CheckDlgButton(hDlg, IDC_FLAG, BST_CHECKED);
            // The filling pass limited the name box to 10 characters; the
            // limit is lifted so that a longer text reaches validation.
            EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_NAME, EM_GETLIMITTEXT, 0, 0), 10);
            ::SendDlgItemMessageA(hDlg, IDC_NAME, EM_LIMITTEXT, 0, 0);
            ::SetDlgItemTextA(hDlg, c.nID, c.text);
            // The reading exchange fails within this call, so the message is logged and the focus
            // moved by the time it returns.
            Click(hDlg, IDOK);

            // A failed ASSERT in a lambda leaves only the lambda; the rest of the test goes on
            // after DoModal.
            ASSERT_TRUE(::IsWindow(hDlg));   // still open
            ASSERT_EQ(tp::MessageBoxLog().size(), 1u);
            // The expected texts are UTF-8 in the source while the log holds CP1251 bytes, hence
            // the conversion.
            EXPECT_EQ(tp::MessageBoxLog()[0].text, Cp(c.message));
            EXPECT_TRUE(tp::MessageBoxLog()[0].flags & MB_ICONEXCLAMATION);
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(hDlg, c.nID));
            // Fields up to the failing one are taken (a text field before
            // its length check), later ones are not.
            EXPECT_STREQ(dlg.m_strName, c.nID == IDC_NAME ? c.text : "fresh");
            // The flag is exchanged last, so its checked box must not have arrived in any of the
            // cases.
            EXPECT_EQ(dlg.m_bFlag, 0);
            EXPECT_EQ(dlg.m_nCompleteExchanges, 1);   // only the filling one

            // Corrected, the dialog closes.
            ::SetDlgItemTextA(hDlg, c.nID, c.nID == IDC_NAME ? "ok" : "9");
            // The replacement suits every row: 9 is a valid count, fits a BYTE and lies within -50
            // to 50, while "ok" is short enough for the name.
            Click(hDlg, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_bFlag, 1);
        // Still one message: the second OK passed validation without adding another.
        EXPECT_EQ(tp::MessageBoxLog().size(), 1u);
    }
}

TEST_F(DialogTest, ControlNotificationsReachTheDialogsMap)
{
    CExchangeDlg dlg;
    tp::SetModalHook([&](HWND hDlg) {
        // The notification is sent by hand, with the control id in the low word, the code in the
        // high word and the list's handle as LPARAM.
        HWND hList = ::GetDlgItem(hDlg, IDC_LIST);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), (LPARAM)hList);
        Click(hDlg, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nSelChanges, 1);
}

// Create returns with the dialog open, so the test drives it directly and calls UpdateData itself
// instead of using a hook.
TEST_F(DialogTest, ModelessDialogFromTheSameTemplate)
{
    CExchangeDlg dlg;
    dlg.m_nCount = 5;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    ASSERT_NE(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_nInitDialogs, 1);
    EXPECT_EQ(ItemText(dlg.m_hWnd, IDC_COUNT), "5");
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    ::SetDlgItemTextA(dlg.m_hWnd, IDC_COUNT, "6");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nCount, 6u);
    ::SetDlgItemTextA(dlg.m_hWnd, IDC_COUNT, "six");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    // The failed read leaves the last good value in place.
    EXPECT_EQ(dlg.m_nCount, 6u);
    dlg.EndDialog(IDOK);   // a modeless dialog is destroyed
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_list.m_hWnd, nullptr);
    EXPECT_FALSE(CDialog().Create(9876));
}

// The result -1 tells a dialog that could not be opened from one closed by OK or Cancel.
TEST_F(DialogTest, MissingTemplateAnswersMinusOne)
{
    CDialog dlg(9876);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, ListBoxAndEditWrappers)
{
    CExchangeDlg dlg;
    tp::SetModalHook([&](HWND hDlg) {
        CListBox& list = dlg.m_list;
        // Removes the two strings added by OnInitDialog, so the indices below start from 0.
        list.ResetContent();
        EXPECT_EQ(list.AddString("b"), 0);
        EXPECT_EQ(list.AddString("\xC4\xE0"), 1);   // Да
        EXPECT_EQ(list.InsertString(0, "a"), 0);
        // Index -1 appends, giving a, b, \xC4\xE0, z at positions 0 to 3; the later lookups rely
        // on this order.
        EXPECT_EQ(list.InsertString(-1, "z"), 3);
        EXPECT_EQ(list.GetCount(), 4);
        CString text;
        list.GetText(2, text);
        EXPECT_STREQ(text, "\xC4\xE0");
        // An index past the end must leave the string empty rather than keep the text of the
        // previous call.
        list.GetText(17, text);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(list.GetTextLen(2), 2);
        EXPECT_EQ(list.FindStringExact(-1, "z"), 3);
        EXPECT_EQ(list.FindStringExact(-1, "nothing"), LB_ERR);
        EXPECT_EQ(list.SetCurSel(1), 1);
        EXPECT_EQ(list.GetCurSel(), 1);
        EXPECT_EQ(list.SetItemData(1, 1234), 0);
        EXPECT_EQ(list.GetItemData(1), 1234u);
        // The result is the number of items left, not an index.
        EXPECT_EQ(list.DeleteString(0), 3);
        EXPECT_EQ(list.GetCount(), 3);

        CEdit edit;
        // Attaches a second C++ object to a control the dialog already created; UnsubclassWindow
        // releases it again before the dialog closes.
        ASSERT_TRUE(edit.SubclassDlgItem(IDC_COUNT, &dlg));
        edit.SetWindowText("hello world");
        // The end is exclusive: 6 to 11 covers "world", which ReplaceSel then swaps for "there".
        edit.SetSel(6, 11);
        int nStart = 0, nEnd = 0;
        edit.GetSel(nStart, nEnd);
        EXPECT_EQ(nStart, 6);
        EXPECT_EQ(nEnd, 11);
        edit.ReplaceSel("there");
        CString strEdit;
        edit.GetWindowText(strEdit);
        EXPECT_STREQ(strEdit, "hello there");
        edit.SetSel(0, -1);
        edit.GetSel(nStart, nEnd);
        EXPECT_EQ(nEnd, 11);
        edit.UnsubclassWindow();
        // Cancel rather than OK, because the count box now holds text that would fail validation.
        Click(hDlg, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(DialogTest, RichEditSelectionFormatAndBackground)
{
    // Loading the library registers the rich edit window class, without which Create below would
    // fail.
    ASSERT_NE(::LoadLibraryA("RICHED32.DLL"), nullptr);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "p", WS_POPUP, 0, 0, 200, 100, NULL, NULL));
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_READONLY, CRect(0, 0, 150, 30), &parent, 1013));
    edit.SetWindowText("\xC5\xF1\xEB\xE8");   // Если

    COLORREF crFirst = edit.SetBackgroundColor(FALSE, RGB(1, 2, 3));
    // Each call returns the colour it replaces. The first result is not checked, as it is only the
    // control's default.
    EXPECT_EQ(edit.SetBackgroundColor(FALSE, RGB(4, 5, 6)), RGB(1, 2, 3));
    (void)crFirst;
    edit.HideSelection(TRUE, TRUE);

    CHARFORMAT cf;
    memset(&cf, 0, sizeof(cf));
    cf.cbSize = sizeof(cf);
    // The mask names the fields that count. Italic is in the mask but not in dwEffects, so it is
    // switched off explicitly. The height is in twips: 200 is 10 points.
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE | CFM_COLOR;
    cf.dwEffects = CFE_BOLD;
    cf.yHeight = 200;
    cf.crTextColor = RGB(0, 0, 255);
    strcpy(cf.szFaceName, "Courier New");
    edit.SetSel(0, -1);
    EXPECT_TRUE(edit.SetSelectionCharFormat(cf));
    long nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, 4);

    CHARFORMAT got;
    memset(&got, 0, sizeof(got));
    DWORD dwMask = edit.GetSelectionCharFormat(got);
    EXPECT_EQ(dwMask & cf.dwMask, cf.dwMask);
    EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC), (DWORD)CFE_BOLD);
    EXPECT_EQ(got.yHeight, 200);
    EXPECT_EQ(got.crTextColor, RGB(0, 0, 255));
    EXPECT_STREQ(got.szFaceName, "Courier New");
    EXPECT_STREQ(edit.GetSelText(), "\xC5\xF1\xEB\xE8");
    parent.DestroyWindow();
}

TEST_F(DialogTest, FontDialogStartsFromACharacterFormatAndReportsTheChoice)
{
    HDC hDC = ::GetDC(NULL);
    int nPixelsY = ::GetDeviceCaps(hDC, LOGPIXELSY);
    ::ReleaseDC(NULL, hDC);

    CHARFORMAT cf;
    memset(&cf, 0, sizeof(cf));
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE | CFM_COLOR;
    cf.dwEffects = CFE_BOLD;
    // Goes through whole pixels so that the way back is exact. At 96 pixels per inch 10 points
    // round to 13 pixels, giving 195 twips, which the dialog must turn into a height of -13.
    cf.yHeight = ::MulDiv(10, nPixelsY, 72) * 1440 / nPixelsY;
    strcpy(cf.szFaceName, "Courier New");

    CHOOSEFONTA seen;
    memset(&seen, 0, sizeof(seen));
    LOGFONTA lfSeen;
    memset(&lfSeen, 0, sizeof(lfSeen));
    tp::SetChooseFontHandler([&](CHOOSEFONTA& c) {
        seen = c;
        // Copying the structure copies only the pointer, so the incoming LOGFONT is saved
        // separately before the handler overwrites it.
        lfSeen = *c.lpLogFont;
        c.lpLogFont->lfWeight = 600;
        c.lpLogFont->lfItalic = TRUE;
        c.lpLogFont->lfHeight = -16;
        lstrcpynA(c.lpLogFont->lfFaceName, "Arial", LF_FACESIZE);
        c.iPointSize = 120;
        return TRUE;
    });
    CFontDialog dlg(cf, CF_SCREENFONTS | CF_NOSCRIPTSEL, NULL, NULL);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(seen.Flags & (CF_SCREENFONTS | CF_NOSCRIPTSEL | CF_INITTOLOGFONTSTRUCT),
              (DWORD)(CF_SCREENFONTS | CF_NOSCRIPTSEL | CF_INITTOLOGFONTSTRUCT));
    EXPECT_EQ(lfSeen.lfHeight, -::MulDiv(10, nPixelsY, 72));
    EXPECT_EQ(lfSeen.lfWeight, FW_BOLD);
    EXPECT_EQ(lfSeen.lfItalic, 0);
    EXPECT_STREQ(lfSeen.lfFaceName, "Courier New");

    EXPECT_STREQ(dlg.GetFaceName(), "Arial");
    EXPECT_EQ(dlg.GetWeight(), 600);
    // The handler's weight of 600 is below FW_BOLD, which is 700.
    EXPECT_FALSE(dlg.IsBold());
    EXPECT_TRUE(dlg.IsItalic());
    // The size is in tenths of a point, so 120 means 12 points.
    EXPECT_EQ(dlg.GetSize(), 120);
    EXPECT_EQ(dlg.m_lf.lfHeight, -16);

    tp::SetChooseFontHandler([](CHOOSEFONTA&) { return FALSE; });
    CFontDialog cancelled(cf);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, ColorDialogStartsFromTheColourAndReportsTheChoice)
{
    COLORREF crSeen = 0;
    DWORD dwFlagsSeen = 0;
    tp::SetChooseColorHandler([&](CHOOSECOLORA& c) {
        // The same field carries the initial colour in and the chosen one out, so it is read
        // before being overwritten.
        crSeen = c.rgbResult;
        dwFlagsSeen = c.Flags;
        EXPECT_NE(c.lpCustColors, nullptr);
        c.rgbResult = RGB(10, 20, 30);
        return TRUE;
    });
    CColorDialog dlg(RGB(200, 100, 50), 0, NULL);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(crSeen, RGB(200, 100, 50));
    // The flags passed were 0, so the dialog class itself must add this one for the initial colour
    // to be used.
    EXPECT_TRUE(dwFlagsSeen & CC_RGBINIT);
    EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));

    tp::SetChooseColorHandler([](CHOOSECOLORA&) { return FALSE; });
    CColorDialog cancelled(RGB(1, 1, 1));
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, AfxMessageBoxIsOwnedByTheMainWindowAndLoadsPrompts)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, NULL, "main", WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    theApp.m_pMainWnd = &main;
    tp::SetMessageBoxHandler([](const tp::MessageBoxRecord&) { return IDYES; });
    EXPECT_EQ(AfxMessageBox("Question?", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox(IDS_PROGRAM), IDYES);
    ASSERT_EQ(tp::MessageBoxLog().size(), 2u);
    EXPECT_EQ(tp::MessageBoxLog()[0].owner, main.m_hWnd);
    EXPECT_EQ(tp::MessageBoxLog()[0].text, "Question?");
    EXPECT_EQ(tp::MessageBoxLog()[0].caption, "MfcDialogTest");
    EXPECT_EQ(tp::MessageBoxLog()[0].flags, (UINT)MB_YESNO);
    EXPECT_EQ(tp::MessageBoxLog()[1].text, "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0");   // Программа
    // The application object outlives this local window, so the pointer must be cleared before
    // main goes out of scope.
    theApp.m_pMainWnd = NULL;
    main.DestroyWindow();
}

// ---- Extension modules ------------------------------------------------------

TEST_F(DialogTest, ExtensionModuleJoinsTheResourceAndClassChains)
{
    AFX_EXTENSION_MODULE none = { FALSE, NULL, NULL, NULL, NULL };
    // Without an instance handle the initialisation must refuse.
    EXPECT_FALSE(AfxInitExtensionModule(none, NULL));

    CString s;
    // These lookups must fail first; that shows the later successes come from loading the module.
    EXPECT_FALSE(s.LoadString(IDS_EXTENSION));
    EXPECT_EQ(CRuntimeClass::FromName("CExtObject"), nullptr);

    // Loading runs the module's DllMain, which adds it to the chain. The test never frees it, so
    // the checks for absence have to come before this line.
    HMODULE hExt = ::LoadLibraryA(MFC_TEST_EXT);
    ASSERT_NE(hExt, nullptr);
    typedef CRuntimeClass* (*PFN)();
    PFN pfnClass = (PFN)(void*)::GetProcAddress(hExt, "MfcTestExtClass");
    ASSERT_NE(pfnClass, nullptr);

    // Strings: the module's own, and the program's first where both have one.
    EXPECT_TRUE(s.LoadString(IDS_EXTENSION));
    EXPECT_STREQ(s, "\xCC\xEE\xE4\xF3\xEB\xFC \xF0\xE0\xF1\xF8\xE8\xF0\xE5\xED\xE8\xFF");
    EXPECT_TRUE(s.LoadString(IDS_SHARED));
    EXPECT_STREQ(s, "\xE8\xE7 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB");   // из программы
    // A failed load also empties the string, which still held the shared text.
    EXPECT_FALSE(s.LoadString(IDS_MISSING));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_EXTENSION), RT_DIALOG), hExt);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDD_EXCHANGE), RT_DIALOG), AfxGetResourceHandle());

    // Its classes are found by name and created.
    CRuntimeClass* pClass = CRuntimeClass::FromName("CExtObject");
    // The lookup by name must yield the module's own class structure, the same pointer its
    // exported function returns.
    EXPECT_EQ(pClass, pfnClass());
    CObject* pObject = pClass != NULL ? pClass->CreateObject() : NULL;
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), pClass);
    delete pObject;

    // Its dialog templates open through the chain.
    std::string strText;
    tp::SetModalHook([&](HWND hDlg) {
        // Item 0 is expected to give no text, so the result is the bar followed by the caption
        // alone.
        strText = ItemText(hDlg, 0) + "|";
        char sz[64] = "";
        ::GetWindowTextA(hDlg, sz, sizeof(sz));
        strText += sz;
        Click(hDlg, IDOK);
    });
    CDialog dlg(IDD_EXTENSION);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(strText, "|\xD0\xE0\xF1\xF8\xE8\xF0\xE5\xED\xE8\xE5");   // Расширение
}

}  // namespace
