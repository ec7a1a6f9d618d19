/*
 * Builds dialogs from resource and in-memory templates and checks their layout, focus movement,
 * key handling and results. Proc serves as the dialog procedure throughout and leaves what it saw
 * in g_seen, which the tests read afterwards. Modeless dialogs are driven straight from the test
 * body and must be destroyed there. A modal call returns only when its dialog has ended, so the
 * modal hook has to be installed first and does the typing and clicking from inside the call.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/modules.h>
#include <tp/qtwin.h>

#include "data/ui_support.h"

#include <string>
#include <vector>

namespace {

// Expected texts are written in UTF-8 here, while the A functions give CP1251 bytes; both sides of
// a comparison must be in the same encoding.
std::string Cp(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

/* What the dialog procedure saw. */
struct Seen {
    LPARAM initParam = 0;
    std::vector<WORD> commands;
    std::string keyword;
    UINT tabWidth = 0;
    BOOL tabWidthOk = FALSE;
    UINT check = 0;
    LRESULT listSel = 0;
    INT_PTR endInInit = 0;  /* nonzero: EndDialog with it in WM_INITDIALOG */
    // Starts as true so that the modal test's check for false passes only if the hook really ran
    // and found the owner disabled.
    bool ownerEnabledInHook = true;
} g_seen;

// Records each button click, then ends the dialog on OK or Cancel with the button's id as the
// result. Other messages return FALSE, which leaves them to the default dialog handling.
INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_INITDIALOG:
        g_seen.initParam = l;
        // EndDialog only marks the dialog as finished, so the procedure still returns normally;
        // the modal call then gives this value as its result.
        if (g_seen.endInInit) EndDialog(dlg, g_seen.endInInit);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(w) != BN_CLICKED) return FALSE;  // edit and list notifications
        g_seen.commands.push_back(LOWORD(w));
        if (LOWORD(w) == IDOK) {
            // The controls are read before EndDialog because a modal dialog and its children are
            // gone by the time the caller gets its result.
            char buf[64];
            GetDlgItemTextA(dlg, 1004, buf, sizeof buf);
            g_seen.keyword = buf;
            g_seen.tabWidth = GetDlgItemInt(dlg, 1020, &g_seen.tabWidthOk, FALSE);
            g_seen.check = IsDlgButtonChecked(dlg, 1001);
            g_seen.listSel = SendDlgItemMessageA(dlg, 1012, LB_GETCURSEL, 0, 0);
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(w) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

// Gives every test the resource module, a fresh owner window and an empty g_seen, since Proc can
// report only through that global.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        res_ = uitest::Resources();
        ASSERT_NE(res_, nullptr);
        owner_ = uitest::TopWindow();
        g_seen = Seen();
    }
    void TearDown() override {
        // The hook goes first so that nothing handled during the cleanup can run it, and the queue
        // is emptied last so that messages posted by this test don't reach the next one.
        tp::SetModalHook(nullptr);
        DestroyWindow(owner_);
        tp::ProcessPendingMessages();
    }
    HINSTANCE res_ = nullptr;
    HWND owner_ = nullptr;
};

TEST_F(Dialogs, TemplateBuildsControlsInPlace) {
    // The last argument must arrive unchanged as the lParam of WM_INITDIALOG, which is sent before
    // this call returns.
    HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(200), owner_, Proc, 42);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(g_seen.initParam, 42);
    char title[32];
    GetWindowTextA(dlg, title, sizeof title);
    EXPECT_EQ(std::string(title), Cp("Проба"));

    struct Control { int id; const char* cls; const char* text; };
    const Control controls[] = {{IDCANCEL, "BUTTON", "Отмена"}, {IDOK, "BUTTON", "OK"}, {1001, "BUTTON", ""},
                                {1004, "EDIT", ""},           {1012, "LISTBOX", ""}, {1013, "RICHEDIT", ""}};
    for (const Control& c : controls) {
        HWND h = GetDlgItem(dlg, c.id);
        // The id is printed on failure because all the controls share these lines.
        ASSERT_NE(h, nullptr) << c.id;
        char cls[32], text[32];
        GetClassNameA(h, cls, sizeof cls);
        EXPECT_STRCASEEQ(cls, c.cls) << c.id;
        GetWindowTextA(h, text, sizeof text);
        EXPECT_EQ(std::string(text), Cp(c.text)) << c.id;
    }
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1013)));
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dlg, 1001), GWL_STYLE) & BS_FLAT);

    // dialog units become pixels with the font's base units
    RECT du = {10, 25, 10 + 80, 25 + 13};
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. With base units of 8 by 16, x 10 becomes 20 and y 25 becomes 50, while the size 80
    // by 13 becomes 160 by 26.
    ASSERT_TRUE(MapDialogRect(dlg, &du));
    RECT wr;
    GetWindowRect(GetDlgItem(dlg, 1004), &wr);
    POINT tl = {wr.left, wr.top};
    // GetWindowRect answers in screen coordinates, but the template places controls relative to
    // the dialog's client area.
    ScreenToClient(dlg, &tl);
    EXPECT_EQ(tl.x, du.left);
    EXPECT_EQ(tl.y, du.top);
    EXPECT_EQ(wr.right - wr.left, du.right - du.left);
    EXPECT_EQ(wr.bottom - wr.top, du.bottom - du.top);
    RECT client;
    GetClientRect(dlg, &client);
    // The template's size describes the client area, so the caption and border must come on top of
    // it and not out of it.
    RECT size = {0, 0, 240, 150};
    MapDialogRect(dlg, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    // WM_INITDIALOG returned TRUE: the first tab stop has the focus
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
    DestroyWindow(dlg);
}

TEST_F(Dialogs, TabOrderIsTemplateOrderOfEnabledTabStops) {
    HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(200), owner_, Proc, 0);
    ASSERT_NE(dlg, nullptr);
    std::vector<int> order;
    HWND h = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // Walks forward until the first tab stop comes round again. The limit of 20 steps keeps a
    // broken ring from looping forever, and the order comparison then fails instead.
    for (int i = 0; i < 20 && h; ++i) {
        order.push_back(GetDlgCtrlID(h));
        h = GetNextDlgTabItem(dlg, h, FALSE);
        if (h == GetNextDlgTabItem(dlg, nullptr, FALSE)) break;
    }
    // Control 1013 is missing here because it is disabled.
    EXPECT_EQ(order, (std::vector<int>{IDCANCEL, IDOK, 1001, 1002, 1004, 1020, 1012}));
    // Going back from the first stop wraps round to the last one.
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDCANCEL), TRUE), GetDlgItem(dlg, 1012));

    // Tab typed through the input path moves the focus; an edit's text is selected
    SetDlgItemTextA(dlg, 1004, "abc");
    SetFocus(GetDlgItem(dlg, 1002));
    tp::KeyPress(VK_TAB, 0, '\t');
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1004));
    // EM_GETSEL packs the start into the low word and the end into the high word, so (0, 3) means
    // that all of "abc" is selected.
    EXPECT_EQ(SendDlgItemMessageA(dlg, 1004, EM_GETSEL, 0, 0), MAKELRESULT(0, 3));
    tp::KeyPress(VK_TAB, tp::KM_SHIFT, '\t');
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1002));
    char text[8];
    GetDlgItemTextA(dlg, 1004, text, sizeof text);
    EXPECT_STREQ(text, "abc");  // the Tab character typed nothing

    // WM_NEXTDLGCTL: to a named control, or to the next one
    SetFocus(GetDlgItem(dlg, IDOK));
    SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, 1004)), TRUE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1004));
    EXPECT_EQ(SendDlgItemMessageA(dlg, 1004, EM_GETSEL, 0, 0), MAKELRESULT(0, 3));
    // With a FALSE lParam the wParam is a direction and not a handle: 0 goes to the next tab stop,
    // nonzero to the previous one. From 1004 that leads to 1020 and back again.
    SendMessageA(dlg, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1020));
    SendMessageA(dlg, WM_NEXTDLGCTL, 1, FALSE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1004));
    SetFocus(GetDlgItem(dlg, 1002));

    // IsDialogMessageA takes the same keys from a message loop
    MSG m = {GetDlgItem(dlg, 1002), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &m));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1004));
    // A letter is no dialog key; FALSE tells the message loop to translate and dispatch it as
    // usual.
    MSG other = {GetDlgItem(dlg, 1004), WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageA(dlg, &other));

    // Enter: the dialog's in a one-line edit, the edit's own with ES_WANTRETURN
    HWND memo = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                                0, 0, 50, 50, dlg, reinterpret_cast<HMENU>(1500), nullptr, nullptr);
    // The edit must get both halves of the key: the WM_KEYDOWN and the WM_CHAR that follows it.
    for (UINT message : {WM_KEYDOWN, WM_CHAR}) {
        MSG enter = {memo, message, message == WM_KEYDOWN ? WPARAM(VK_RETURN) : WPARAM('\r'), 0, 0, {0, 0}};
        EXPECT_FALSE(IsDialogMessageA(dlg, &enter)) << message;
    }
    // Cleared so that the list compared below holds nothing but the command caused by Enter.
    g_seen.commands.clear();
    // Enter presses the default button, which reaches Proc as a click on IDOK. Proc calls
    // EndDialog, but a modeless dialog is still the creator's to destroy.
    MSG enter = {GetDlgItem(dlg, 1004), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &enter));
    EXPECT_EQ(g_seen.commands, std::vector<WORD>{IDOK});
    DestroyWindow(dlg);
}

TEST_F(Dialogs, DialogKeysAreTakenOnTheInputPathOnce) {
    HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(200), owner_, Proc, 0);
    ASSERT_NE(dlg, nullptr);
    HWND check = GetDlgItem(dlg, 1002);
    SetFocus(check);
    // sent straight to a control, a key is the control's own
    SendMessageA(check, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), check);
    // posted, it passes the dialog manager as a typed key does: one step
    PostMessageA(check, WM_KEYDOWN, VK_TAB, 0);
    // The character is posted along with the key, as typing would do. If it were not swallowed, it
    // could move the focus a second time or end up as text in the edit, and both are checked
    // below.
    PostMessageA(check, WM_CHAR, '\t', 0);
    tp::ProcessPendingMessages();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 1004));
    char text[8];
    GetDlgItemTextA(dlg, 1004, text, sizeof text);
    EXPECT_STREQ(text, "");
    DestroyWindow(dlg);
}

TEST_F(Dialogs, OldStyleTemplateUsesSystemFontUnits) {
    HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(201), owner_, Proc, 0);
    ASSERT_NE(dlg, nullptr);
    // The width is in the low word and the height in the high word. With 8 by 16, the control at
    // (10, 10) belongs at 10 * 8 / 4 = 20 and 10 * 16 / 8 = 20.
    LONG units = GetDialogBaseUnits();
    RECT wr;
    GetWindowRect(GetDlgItem(dlg, 300), &wr);
    POINT tl = {wr.left, wr.top};
    ScreenToClient(dlg, &tl);
    EXPECT_EQ(tl.x, 10 * LOWORD(units) / 4);
    EXPECT_EQ(tl.y, 10 * HIWORD(units) / 8);
    // DM_GETDEFID puts the default button's id in the low word and DC_HASDEFID in the high word
    // when there is such a button.
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    DestroyWindow(dlg);
}

TEST_F(Dialogs, BadTemplatesAndMissingResourcesFail) {
    EXPECT_EQ(CreateDialogParamA(res_, MAKEINTRESOURCEA(202), owner_, Proc, 0), nullptr);  // unknown class
    // A failed modal call gives -1, which can't be mistaken for a button id, while the modeless
    // form gives a null handle.
    EXPECT_EQ(DialogBoxParamA(res_, MAKEINTRESOURCEA(202), owner_, Proc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(res_, MAKEINTRESOURCEA(999), owner_, Proc, 0), -1);
    // a template built here: one control of class ordinal 0x99, which names no class
    alignas(4) const WORD unknownOrdinal[] = {
        0x0000, 0x80C8, 0, 0,  // style WS_POPUP | WS_CAPTION, no extended style
        1, 0, 0, 100, 50,      // one item, x, y, cx, cy
        0, 0, 0,               // no menu, the dialog class, no title
        0x0000, 0x5001, 0, 0,  // item: WS_CHILD | WS_VISIBLE | WS_TABSTOP
        10, 10, 40, 14, 77,    // x, y, cx, cy, id
        0xFFFF, 0x0099, 0, 0}; // class by ordinal, no title, no creation data
    // The header takes 12 words, or 24 bytes, so the item after it starts on a DWORD boundary as
    // templates require and needs no padding word. Any change to the menu, class or title fields
    // can shift that.
    EXPECT_EQ(DialogBoxIndirectParamA(res_, reinterpret_cast<LPCDLGTEMPLATEA>(unknownOrdinal), owner_, Proc, 0), -1);
    EXPECT_EQ(CreateDialogIndirectParamA(res_, reinterpret_cast<LPCDLGTEMPLATEA>(unknownOrdinal), owner_, Proc, 0),
              nullptr);
    // A modal call disables its owner, so a failed one must not leave it disabled.
    EXPECT_TRUE(IsWindowEnabled(owner_));
    // dialog functions on a window that is no dialog
    RECT r = {1, 1, 1, 1};
    EXPECT_FALSE(MapDialogRect(owner_, &r));
    EXPECT_FALSE(EndDialog(owner_, IDOK));
    EXPECT_EQ(SendDlgItemMessageA(owner_, 5, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(Dialogs, GetDlgItemIntParsesAsDocumented) {
    HWND dlg = CreateDialogParamA(res_, MAKEINTRESOURCEA(201), owner_, Proc, 0);
    ASSERT_NE(dlg, nullptr);
    struct Case { const char* text; BOOL sign; UINT value; BOOL ok; };
    // The limits are tried one past the end: 4294967296 doesn't fit an unsigned value, nor
    // 2147483648 a signed one, and both give 0 with ok FALSE. Spaces around a number are accepted,
    // but a trailing letter or an empty text is not.
    const Case cases[] = {
        {"42", FALSE, 42, TRUE},         {"  7 ", FALSE, 7, TRUE},          {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"-5", FALSE, 0, FALSE},         {"12a", FALSE, 0, FALSE},          {"", FALSE, 0, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE}, {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dlg, 300, c.text);
        // Seeded with the opposite of the expected value, so the check fails if the call leaves
        // the flag untouched.
        BOOL ok = !c.ok;
        EXPECT_EQ(GetDlgItemInt(dlg, 300, &ok, c.sign), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dlg, 300, static_cast<UINT>(-12), TRUE);
    char text[16];
    GetDlgItemTextA(dlg, 300, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    EXPECT_EQ(GetDlgItemTextA(dlg, 4242, text, sizeof text), 0u);
    // The buffer held "-12" before the call, so an empty string proves that it is cleared even for
    // a control that doesn't exist.
    EXPECT_STREQ(text, "");
    DestroyWindow(dlg);
}

TEST_F(Dialogs, ModalDialogDrivenToOkThroughControlsAndKeys) {
    HWND owner = owner_;
    // Runs inside DialogBoxIndirectParamA with the dialog already built. The order matters: the
    // fields must be filled before the final click, since Proc reads them on IDOK and then ends
    // the dialog.
    tp::SetModalHook([owner](HWND dlg) {
        g_seen.ownerEnabledInHook = IsWindowEnabled(owner) != 0;
        CheckDlgButton(dlg, 1001, BST_CHECKED);
        SetFocus(GetDlgItem(dlg, 1004));
        // The capitals are typed on purpose: the expected keyword is all lower case, so the edit
        // has to convert what is typed.
        tp::TypeText(Cp("ДопСлово").c_str());
        SetFocus(GetDlgItem(dlg, 1020));
        // The x has to be dropped by the edit, which leaves "16" for GetDlgItemInt.
        tp::TypeText("1x6");
        SendDlgItemMessageA(dlg, 1012, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
        SendDlgItemMessageA(dlg, 1012, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
        // Indexes start at 0, so this selects "b" and the listSel expected below is 1.
        SendDlgItemMessageA(dlg, 1012, LB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(dlg, IDOK, BM_CLICK, 0, 0);
    });
    // the template from memory, as a framework finds it in a module
    DWORD size = 0;
    const void* tmpl = tp::FindResourceData(res_, RT_DIALOG, MAKEINTRESOURCEA(200), &size);
    ASSERT_NE(tmpl, nullptr);
    INT_PTR result = DialogBoxIndirectParamA(res_, static_cast<LPCDLGTEMPLATEA>(tmpl), owner_, Proc, 7);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_seen.initParam, 7);
    EXPECT_FALSE(g_seen.ownerEnabledInHook);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(g_seen.keyword, Cp("допслово"));
    EXPECT_TRUE(g_seen.tabWidthOk);
    EXPECT_EQ(g_seen.tabWidth, 16u);
    EXPECT_EQ(g_seen.check, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(g_seen.listSel, 1);
    // #32770 is the system class of dialogs. The search covers every top-level window, so a dialog
    // left over from another test would fail it too.
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, "#32770", nullptr), nullptr);  // destroyed
}

TEST_F(Dialogs, ModalDialogEndsByKeysOrWithoutBlocking) {
    // The hook acts in place of the user; endInInit, if nonzero, makes Proc end the dialog during
    // WM_INITDIALOG. The commands show whether the end came through a button: EndDialog(dlg, 55)
    // gives 55 with no command, while Escape and the close box both pass through IDCANCEL.
    struct Case { const char* what; std::function<void(HWND)> hook; INT_PTR endInInit; INT_PTR result; std::vector<WORD> commands; };
    const Case cases[] = {
        {"Enter in an edit", [](HWND dlg) { SetFocus(GetDlgItem(dlg, 1004)); tp::KeyPress(VK_RETURN, 0, '\r'); }, 0, IDOK, {IDOK}},
        {"Escape", [](HWND dlg) { SetFocus(GetDlgItem(dlg, 1012)); tp::KeyPress(VK_ESCAPE, 0, 0x1B); }, 0, IDCANCEL, {IDCANCEL}},
        {"Cancel button", [](HWND dlg) { SendDlgItemMessageA(dlg, IDCANCEL, BM_CLICK, 0, 0); }, 0, IDCANCEL, {IDCANCEL}},
        {"WM_CLOSE", [](HWND dlg) { SendMessageA(dlg, WM_CLOSE, 0, 0); }, 0, IDCANCEL, {IDCANCEL}},
        {"EndDialog in the hook", [](HWND dlg) { EndDialog(dlg, 55); }, 0, 55, {}},
        // nobody answers offscreen: closed as with the close box
        {"hook that does nothing", [](HWND) {}, 0, IDCANCEL, {IDCANCEL}},
        {"no hook", nullptr, 0, IDCANCEL, {IDCANCEL}},
        {"ended in WM_INITDIALOG", [](HWND) { ADD_FAILURE() << "hook ran"; }, 9, 9, {}},
    };
    for (const Case& c : cases) {
        // The whole record is replaced first, because doing it after the next line would wipe
        // endInInit again.
        g_seen = Seen();
        g_seen.endInInit = c.endInInit;
        tp::SetModalHook(c.hook);
        INT_PTR result = DialogBoxParamA(res_, MAKEINTRESOURCEA(200), owner_, Proc, 0);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(g_seen.commands, c.commands) << c.what;
        // However the dialog ended, the owner must be usable again.
        EXPECT_TRUE(IsWindowEnabled(owner_)) << c.what;
    }
}

}  // namespace
