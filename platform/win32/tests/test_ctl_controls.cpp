/*
 * Drives the edit, button, list box, rich edit, static and group box controls through Win32
 * messages and simulated input, then compares the answers with the state of the Qt widget behind
 * each window. Each test creates its controls as children of a fresh parent window, whose
 * procedure stores every WM_COMMAND in a global list that the tests count and inspect. Text goes
 * in and comes back as CP1251, converted from the UTF-8 literals of the source. The painting tests
 * instead grab a window into an image and measure where its dark pixels lie.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>
#include <tp/cp1251.h>
#include <tp/fonts1251.h>
#include <tp/qtwin.h>

#include "data/ui_support.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

#include <string>
#include <vector>

namespace {

// One WM_COMMAND as the parent received it: control id from the low word of wParam, notification
// code from the high word, control handle from lParam.
struct Notice { WORD id; WORD code; HWND from; };
// Global because a window procedure cannot reach the fixture. SetUp empties it, and tests empty it
// again just before the step whose notices they count.
std::vector<Notice> g_notices;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COMMAND) g_notices.push_back({LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)});
    return DefWindowProcA(h, msg, w, l);
}

// CP1251 has one byte per character, so the size of the result counts letters and can be compared
// with the lengths and positions the controls report: "Если" is 8 bytes in UTF-8 and 4 here.
std::string Cp(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

/* The columns and rows of an image that hold ink: pixels much darker than
 * the image's top-left pixel (the background). */
struct Ink {
    // -1 stands for no ink. The first ink pixel sets all four edges together, so any() needs to
    // look at only one of them.
    int left = -1, right = -1, top = -1, bottom = -1;
    bool any() const { return left >= 0; }
};
// On a white background (255) a pixel counts as ink at grey 194 or darker, which leaves out faint
// smoothing. The corner pixel (0, 0) must itself be background, or nothing is measured properly.
bool IsInk(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) + 60 < qGray(img.pixel(0, 0));
}
// Bounds are inclusive and stay in the coordinates of the whole image, even when only an area is
// searched. The background is still taken from the image's corner, not the area's. A null area
// means the whole image.
Ink InkOf(const QImage& img, QRect area = QRect()) {
    if (area.isNull()) area = img.rect();
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsInk(img, x, y)) {
                // Rows are scanned downwards, so the first hit fixes top and the last one bottom,
                // while left and right have to be compared on every row.
                if (ink.left < 0 || x < ink.left) ink.left = x;
                if (x > ink.right) ink.right = x;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

// Gives each test its own parent window and an empty notice list, with helpers to create a child,
// read its text and count notices by code.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = uitest::TopWindow(ParentProc, "UiCtlParent");
        ASSERT_NE(parent_, nullptr);
        // Emptied after the parent exists, so neither the previous test nor the creation of the
        // window adds to the counts.
        g_notices.clear();
    }
    void TearDown() override {
        DestroyWindow(parent_);
        // Handles whatever the destruction left queued, so that it does not run in the middle of
        // the next test.
        tp::ProcessPendingMessages();
    }
    // For a child window the menu argument of CreateWindowExA carries the control id, hence the
    // cast. The text must already be CP1251. All controls made here share one place and size,
    // which does no harm as they are driven by handle.
    HWND Make(const char* cls, DWORD style, int id, const char* text = "") {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 24, parent_,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    static std::string TextOf(HWND h) {
        char buf[256];
        // WM_GETTEXT returns the length without the terminator, and the string is built from that
        // count. Texts over 255 bytes would come back cut.
        int n = static_cast<int>(SendMessageA(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)));
        return std::string(buf, n);
    }
    // Counts notices from all controls of the parent; a test with several of them must check the
    // sender separately.
    int Count(WORD code) const {
        int n = 0;
        for (const Notice& x : g_notices) n += x.code == code;
        return n;
    }
    HWND parent_ = nullptr;
};

TEST_F(Controls, EditTypingFollowsItsStyles) {
    struct Case { DWORD style; const char* typed; const char* expected; };
    const Case cases[] = {
        {ES_NUMBER, "12ab3-", "123"},
        {ES_LOWERCASE, "ДопСлово", "допслово"},
        {ES_UPPERCASE, "ёлка Tree", "ЁЛКА TREE"},
        {0, "Abc\bd", "Abd"},
        {ES_READONLY, "xyz", ""},
    };
    for (const Case& c : cases) {
        HWND edit = Make("EDIT", c.style | ES_AUTOHSCROLL, 1004);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
        // Cleared after the focus change, so the list holds only what the typing causes.
        g_notices.clear();
        tp::TypeText(Cp(c.typed).c_str());
        EXPECT_EQ(TextOf(edit), Cp(c.expected)) << c.typed;
        // every accepted change notifies the parent, with the control's handle
        int accepted = static_cast<int>(Cp(c.expected).size()) + (std::string(c.typed).find('\b') != std::string::npos ? 2 : 0);
        // "Abc\bd" ends as three letters but makes five changes: four letters typed and one
        // deleted. Hence the 2 added for a backspace: the lost letter and its removal. Refused
        // characters notify nothing, so "12ab3-" gives 3 and the read-only case 0.
        EXPECT_EQ(Count(EN_CHANGE), accepted) << c.typed;
        for (const Notice& n : g_notices) EXPECT_EQ(n.from, edit);
        // the widget shows the same text
        auto* w = dynamic_cast<QLineEdit*>(tp::WidgetFromHwnd(edit));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text(), QString::fromUtf8(c.expected));
        DestroyWindow(edit);
    }
}

TEST_F(Controls, EditSelectionReplaceKeysAndLimit) {
    HWND edit = Make("EDIT", ES_AUTOHSCROLL, 1004, "hello world");
    ASSERT_EQ(TextOf(edit), "hello world");
    DWORD s = 0, e = 0;
    SendMessageA(edit, EM_SETSEL, 0, -1);  // all
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(e, 11u);
    SendMessageA(edit, EM_SETSEL, 6, 11);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
    EXPECT_EQ(TextOf(edit), "hello there");
    // The replacement leaves an empty selection behind the inserted text: start 6 plus 5 letters
    // is 11 for both ends. The start is in the low word, the end in the high word.
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(11, 11));

    SetFocus(edit);
    // Traced: Home and Delete give "ello there", the two shifted steps select "el", and "J"
    // replaces them to give "Jlo there". End and Left put the caret before the last "e", where "!"
    // goes in.
    tp::KeyPress(VK_HOME);
    tp::KeyPress(VK_DELETE);
    tp::KeyPress(VK_RIGHT, tp::KM_SHIFT);
    tp::KeyPress(VK_RIGHT, tp::KM_SHIFT);
    tp::TypeText("J");
    tp::KeyPress(VK_END);
    tp::KeyPress(VK_LEFT);
    tp::TypeText("!");
    EXPECT_EQ(TextOf(edit), "Jlo ther!e");

    // WM_GETTEXT cuts to the buffer, terminator included
    char four[4];
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, sizeof four, reinterpret_cast<LPARAM>(four)), 3);
    EXPECT_STREQ(four, "Jlo");
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), 10);

    // The text has 10 characters, so a limit of 11 leaves room for one more: "a" goes in at the
    // caret, while "b" and "c" are refused with one EN_MAXTEXT each.
    SendMessageA(edit, EM_LIMITTEXT, 11, 0);
    g_notices.clear();
    tp::TypeText("abc");
    EXPECT_EQ(TextOf(edit), "Jlo ther!ae");
    EXPECT_EQ(Count(EN_MAXTEXT), 2);
    // the limit binds typing only: WM_SETTEXT puts the whole text in
    SetWindowTextA(edit, "longer than eleven");
    EXPECT_EQ(TextOf(edit), "longer than eleven");
    SetWindowTextA(edit, "Jlo ther!ae");
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    // With everything selected, a backspace that got past the read-only state would empty the
    // control, so unchanged text is a clear proof.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    tp::TypeText("\b");
    EXPECT_EQ(TextOf(edit), "Jlo ther!ae");
}

TEST_F(Controls, MultiLineEditCountsLineBreaksAsTwo) {
    HWND edit = Make("EDIT", ES_MULTILINE | ES_WANTRETURN, 1005);
    SetFocus(edit);
    tp::TypeText("ab\rcd");
    EXPECT_EQ(TextOf(edit), "ab\r\ncd");
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 2);
    // Positions count the break as two characters: a, b, CR and LF take 0 to 3, so the second line
    // starts at 4.
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 4);
    // The caret stands behind "cd", column 2, and Up keeps the column, so "X" lands at the end of
    // the first line.
    tp::KeyPress(VK_UP);
    tp::TypeText("X");
    EXPECT_EQ(TextOf(edit), "abX\r\ncd");
    // From the end of the first line one step right crosses CR and LF together. The caret must not
    // stop between them, or the backspace would leave half a break.
    tp::KeyPress(VK_RIGHT);
    tp::TypeText("\b");  // removes the whole line break
    EXPECT_EQ(TextOf(edit), "abXcd");
}

TEST_F(Controls, ButtonsChangeStateAndNotify) {
    HWND autoBox = Make("BUTTON", BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_FLAT, 1001);
    HWND plainBox = Make("BUTTON", BS_CHECKBOX, 1002);
    HWND push = Make("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 1003, Cp("&Шрифт ...").c_str());
    ASSERT_TRUE(autoBox && plainBox && push);

    SendMessageA(autoBox, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(dynamic_cast<QCheckBox*>(tp::WidgetFromHwnd(autoBox))->checkState(), Qt::Checked);
    SendMessageA(plainBox, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(plainBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);  // its owner checks it
    // Both clicks notify, the plain check box included, although its own state stays as it was:
    // changing it is left to the program that gets the notice.
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[0].id, 1001);
    EXPECT_EQ(g_notices[0].code, BN_CLICKED);
    EXPECT_EQ(g_notices[0].from, autoBox);

    g_notices.clear();
    SendMessageA(autoBox, BM_SETCHECK, BST_UNCHECKED, 0);  // no notification
    EXPECT_TRUE(g_notices.empty());
    EXPECT_FALSE(dynamic_cast<QCheckBox*>(tp::WidgetFromHwnd(autoBox))->isChecked());

    // Space on the focused button, through the input path; a real click too
    SetFocus(push);
    tp::KeyPress(VK_SPACE, 0, ' ');
    // One key press must give exactly one notice. As the list was emptied before SetFocus, this
    // also shows that taking the focus sent none.
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].id, 1003);
    // A click that enters through Qt must take the same course as BM_CLICK: the parent is told,
    // and the plain box stays unchecked.
    dynamic_cast<QAbstractButton*>(tp::WidgetFromHwnd(plainBox))->click();
    EXPECT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(SendMessageA(plainBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EnableWindow(push, FALSE);
    SendMessageA(push, BM_CLICK, 0, 0);
    EXPECT_EQ(g_notices.size(), 2u);  // a disabled button does not click

    char text[32];
    GetWindowTextA(push, text, sizeof text);
    EXPECT_EQ(std::string(text), Cp("&Шрифт ..."));
}

TEST_F(Controls, AutoRadioButtonsClearTheirGroup) {
    // WS_GROUP opens a group that runs up to the next control with that style, in order of
    // creation: a, b and c form one, and other begins the next.
    HWND a = Make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 11);
    HWND b = Make("BUTTON", BS_AUTORADIOBUTTON, 12);
    HWND c = Make("BUTTON", BS_AUTORADIOBUTTON, 13);
    HWND other = Make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 14);
    // Checked before the clicks, so that a click clearing buttons beyond its own group would show
    // at the end.
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(a, BM_CLICK, 0, 0);
    SendMessageA(c, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
}

TEST_F(Controls, ListBoxItemsAndSelection) {
    HWND list = Make("LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 1012);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    for (const char* s : {"Число", "Строка", "Дата"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Cp(s).c_str()));
    // Insertion at 0 moves the others down. From here on the order is "Ключевое слово" 0, "Число"
    // 1, "Строка" 2, "Дата" 3, which the indexes below rely on.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(Cp("Ключевое слово").c_str())), 0);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);
    char buf[64];
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf)), 5);
    EXPECT_EQ(std::string(buf), Cp("Число"));
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
    // A start of -1 searches from the first item. Both searches ignore case; the exact one needs
    // the whole text, the other only its beginning, so "стр" finds "Строка".
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Cp("дата").c_str())), 3);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Cp("стр").c_str())), 2);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("no")), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 2, 77), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 77);

    // the program's selection does not notify
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), 1);
    // LB_ERR is the normal answer to -1, which clears the selection; it does not mean that the
    // call failed.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(Count(LBN_SELCHANGE), 0);
    auto* w = dynamic_cast<QListWidget*>(tp::WidgetFromHwnd(list));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentRow(), 1);

    // the user's does: keys and the widget
    SetFocus(list);
    tp::KeyPress(VK_DOWN);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Count(LBN_SELCHANGE), 1);
    // A row changed directly in the widget counts as the user's act and notifies, unlike
    // LB_SETCURSEL above, although both end in a new current row.
    w->setCurrentRow(0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Count(LBN_SELCHANGE), 2);
    tp::KeyPress(VK_UP);  // already at the top: no change, no notification
    EXPECT_EQ(Count(LBN_SELCHANGE), 2);

    // deleting before the selection moves it; deleting it clears it
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    // The result is the number of items left, 3 of 4. The selected item moves up from 2 to 1, and
    // the next deletion hits exactly that one.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    SendMessageA(list, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 5, 0), LB_ERR);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(w->count(), 0);
}

TEST_F(Controls, SortedListBoxOrdersWithoutCase) {
    HWND list = Make("LISTBOX", LBS_SORT, 1);
    for (const char* s : {"бета", "Альфа", "гамма", "Бета2"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Cp(s).c_str()));
    std::vector<std::string> order;
    char buf[32];
    for (int i = 0; i < 4; ++i) {
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        order.push_back(buf);
    }
    // Plain byte order would put "Бета2" before "бета", as CP1251 has its capitals А-Я below the
    // small letters. Without case the two agree on four letters and the shorter comes first.
    EXPECT_EQ(order, (std::vector<std::string>{Cp("Альфа"), Cp("бета"), Cp("Бета2"), Cp("гамма")}));
}

// Builds a format in which mask says which of the other arguments count; those without their bit
// can be 0 or "". Heights are in twips, 20 to the point, so 200 is 10 points.
CHARFORMATA Format(DWORD mask, DWORD effects, LONG twips, COLORREF color, const char* face) {
    CHARFORMATA cf = {};
    cf.cbSize = sizeof cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    cf.yHeight = twips;
    cf.crTextColor = color;
    // Copies at most one byte less than the field holds; the zeroed structure then supplies the
    // terminator even for a face name that is too long.
    strncpy(cf.szFaceName, face, sizeof cf.szFaceName - 1);
    return cf;
}

TEST_F(Controls, RichEditCharFormatAndBackgroundRoundTrip) {
    HWND rich = Make("RICHEDIT", ES_READONLY | WS_DISABLED, 1013);
    ASSERT_NE(rich, nullptr);
    EXPECT_FALSE(tp::WidgetFromHwnd(rich)->isEnabled());
    std::string word = Cp("Если");
    SendMessageA(rich, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(word.c_str()));
    EXPECT_EQ(TextOf(rich), word);

    const DWORD all = CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE | CFM_COLOR;
    EXPECT_EQ(all, 0xE0000003u);
    // An end of -1 reaches to the end of the text, so this range selects everything.
    CHARRANGE range = {0, -1};
    SendMessageA(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA set = Format(all, CFE_BOLD, 200, RGB(10, 20, 30), "Courier New");
    EXPECT_NE(SendMessageA(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&set)), 0);
    CHARFORMATA got = Format(0, 0, 0, 0, "");
    DWORD mask = static_cast<DWORD>(SendMessageA(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(mask & all, all);
    // Setting an explicit colour must also drop the automatic colour flag, or the colour read back
    // below would carry no meaning.
    EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_AUTOCOLOR), static_cast<DWORD>(CFE_BOLD));
    EXPECT_EQ(got.yHeight, 200);
    EXPECT_EQ(got.crTextColor, RGB(10, 20, 30));
    EXPECT_STREQ(got.szFaceName, "Courier New");

    // one character italic: the selection's italic is no longer uniform
    CHARRANGE first = {0, 1};
    SendMessageA(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&first));
    CHARFORMATA italic = Format(CFM_ITALIC, CFE_ITALIC, 0, 0, "");
    SendMessageA(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&italic));
    SendMessageA(rich, EM_SETSEL, 0, -1);
    // The returned mask keeps a bit only for an attribute that is equal across the selection.
    // Italic covers one letter of four and loses its bit; bold covers all four and keeps it.
    mask = static_cast<DWORD>(SendMessageA(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(mask & CFM_ITALIC, 0u);
    EXPECT_EQ(mask & CFM_BOLD, static_cast<DWORD>(CFM_BOLD));

    // SCF_ALL with automatic colour, and a wrong structure size refused
    CHARFORMATA autoColor = Format(CFM_COLOR | CFM_ITALIC, CFE_AUTOCOLOR, 0, 0, "");
    // Italic is in the mask but not in the effects, which switches it off everywhere, including
    // the letter made italic above.
    SendMessageA(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&autoColor));
    SendMessageA(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_TRUE(got.dwEffects & CFE_AUTOCOLOR);
    EXPECT_FALSE(got.dwEffects & CFE_ITALIC);
    CHARFORMATA bad = set;
    bad.cbSize = 20;
    EXPECT_EQ(SendMessageA(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&bad)), 0);

    // background: each call returns the colour before it
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(rich, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3))), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(rich, EM_SETBKGNDCOLOR, 0, RGB(4, 5, 6))), RGB(1, 2, 3));
    // Read from the disabled colour group because the control was created with WS_DISABLED; a
    // colour set only for the active group would not be seen.
    QColor base = tp::WidgetFromHwnd(rich)->palette().color(QPalette::Disabled, QPalette::Base);
    EXPECT_EQ(base, QColor(4, 5, 6));

    // a hidden selection stays selected but is not drawn
    SendMessageA(rich, EM_HIDESELECTION, 1, 1);
    SendMessageA(rich, EM_SETSEL, 0, -1);
    CHARRANGE now = {};
    SendMessageA(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&now));
    EXPECT_EQ(now.cpMin, 0);
    EXPECT_EQ(now.cpMax, 4);
    // The control reports 0 to 4 while the widget's cursor has no selection, so a hidden selection
    // is not to be read from the Qt cursor.
    EXPECT_FALSE(dynamic_cast<QTextEdit*>(tp::WidgetFromHwnd(rich))->textCursor().hasSelection());
}

/* A face name draws with the CP1251 font the Scintilla control takes for
 * it: "Courier" monospaced, Cyrillic included, for runs and for the default
 * format; the face reads back as it was given. */
TEST_F(Controls, RichEditFacesDrawWithTheEditorsFonts) {
    tp::EnsureCp1251Fonts();
    ASSERT_STREQ(tp::Cp1251FontFace("Courier"), "Tintpad Mono 1251");  // the fonts were built and load
    HWND rich = Make("RICHEDIT", ES_READONLY, 1013);
    auto* w = dynamic_cast<QTextEdit*>(tp::WidgetFromHwnd(rich));
    ASSERT_NE(w, nullptr);
    std::string word = Cp("Жили-были");
    SendMessageA(rich, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(word.c_str()));
    struct Case { const char* face; bool fixed; };
    const Case cases[] = {{"Courier", true}, {"Courier New", true}, {"Verdana", false}, {"MS Sans Serif", false}};
    for (const Case& c : cases) {
        for (WPARAM which : {WPARAM(SCF_SELECTION), WPARAM(SCF_DEFAULT)}) {
            SCOPED_TRACE(std::string(c.face) + (which == SCF_DEFAULT ? " default" : " selection"));
            SendMessageA(rich, EM_SETSEL, 0, -1);
            CHARFORMATA set = Format(CFM_FACE | CFM_SIZE, 0, 200, 0, c.face);
            SendMessageA(rich, EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&set));
            QTextCursor at(w->document());
            // charFormat() describes the character before the cursor, here the second letter.
            // Attributes that the run does not set are filled in from the document's default font.
            at.setPosition(2);
            QFont drawn = which == SCF_DEFAULT ? w->document()->defaultFont()
                                               : at.charFormat().font().resolve(w->document()->defaultFont());
            EXPECT_EQ(drawn.family(), QString::fromLatin1(tp::Cp1251FontFace(c.face)));
            QFontMetrics fm(drawn);
            EXPECT_TRUE(fm.inFont(QChar(0x0416)));  // Ж
            // "Ж" and "i" are equally wide only in a monospaced font. The comparison works both
            // ways: the proportional faces must show a difference.
            EXPECT_EQ(fm.horizontalAdvance(QChar(0x0416)) == fm.horizontalAdvance(QLatin1Char('i')), c.fixed);
            CHARFORMATA got = Format(0, 0, 0, 0, "");
            SendMessageA(rich, EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&got));
            EXPECT_STREQ(got.szFaceName, c.face);
            if (which == SCF_DEFAULT) {  // back to a default face for the next run
                CHARFORMATA none = Format(CFM_FACE, 0, 0, 0, "Arial");
                SendMessageA(rich, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&none));
            }
        }
    }
}

/* A text larger than the box shows its start, after a new text and after a
 * hidden selection of all of it takes a larger font. */
TEST_F(Controls, RichEditTooLargeForItsBoxShowsItsStart) {
    // The box is only 60 by 18, while the font set below is 400 twips, or 20 points, so the text
    // overflows in both directions.
    HWND rich = CreateWindowExA(WS_EX_STATICEDGE, "RICHEDIT", "", WS_CHILD | WS_VISIBLE | WS_DISABLED | ES_READONLY,
                                10, 10, 60, 18, parent_, nullptr, nullptr, nullptr);
    auto* w = dynamic_cast<QTextEdit*>(tp::WidgetFromHwnd(rich));
    ASSERT_NE(w, nullptr);
    for (int round = 0; round < 2; ++round) {
        std::string text = Cp(round ? "//комментарий, и ещё один" : "//комментарий");
        SendMessageA(rich, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Hidden before the text is selected: selecting all puts the end of the selection at the
        // end of the text, and the view must not follow it there.
        SendMessageA(rich, EM_HIDESELECTION, TRUE, TRUE);
        SendMessageA(rich, EM_SETSEL, 0, -1);
        CHARFORMATA big = Format(CFM_FACE | CFM_SIZE, 0, 20 * 20, 0, "Courier");
        SendMessageA(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&big));
        // Lets any layout or scrolling that was put off take place before the scroll bars are
        // read.
        tp::ProcessPendingMessages();
        // Without room to scroll, the zero positions checked next would prove nothing.
        ASSERT_GT(w->horizontalScrollBar()->maximum(), 0);  // it is too large
        ASSERT_GT(w->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(w->horizontalScrollBar()->value(), 0) << round;
        EXPECT_EQ(w->verticalScrollBar()->value(), 0) << round;
        EXPECT_EQ(SendMessageA(rich, EM_GETSEL, 0, 0), MAKELRESULT(0, text.size()));  // still all selected
    }
}

TEST_F(Controls, StaticShowsItsText) {
    HWND label = Make("STATIC", SS_LEFT, -1, "");
    SetWindowTextA(label, Cp("Ширина табуляции:").c_str());
    char buf[64];
    GetWindowTextA(label, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), Cp("Ширина табуляции:"));
}

/* What a static paints: its text as plain text, runs of blanks kept at
 * their width, "&" a mnemonic unless SS_NOPREFIX, "&&" one ampersand,
 * markup-like text drawn as it stands. */
TEST_F(Controls, StaticPaintsItsTextAsPlainText) {
    // Every label is created with the same place and size and destroyed after the grab, so that
    // two images differ only by what the text and style paint.
    auto paint = [&](const char* utf8, DWORD style) {
        HWND label = CreateWindowExA(0, "STATIC", Cp(utf8).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | style, 10, 10,
                                     400, 20, parent_, nullptr, nullptr, nullptr);
        QImage img = tp::GrabWindow(label);
        DestroyWindow(label);
        return img;
    };
    HWND probe = Make("STATIC", SS_LEFT, -1, "");
    const int space = tp::WidgetFromHwnd(probe)->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    DestroyWindow(probe);
    // The tolerance below is one pixel for each extra blank. With blanks one pixel wide, a text
    // whose blanks had collapsed would still pass.
    ASSERT_GT(space, 1);

    // Each run of blanks keeps its width, at the start and inside the text.
    struct Spaced { const char* wide; const char* narrow; int extra; bool fromLeft; };
    // extra is the number of blanks that wide has more than narrow: in the first pair one at each
    // side of the dash. Leading blanks shift the ink instead of spreading it, so the last pair is
    // measured at its left edge.
    const Spaced spaced[] = {
        {"сворачивать  -  при открытии", "сворачивать - при открытии", 2, false},
        {"открывающий символ:   //", "открывающий символ: //", 2, false},
        {"   x", "x", 3, true},
    };
    for (const Spaced& c : spaced) {
        SCOPED_TRACE(c.wide);
        Ink wide = InkOf(paint(c.wide, 0)), narrow = InkOf(paint(c.narrow, 0));
        ASSERT_TRUE(wide.any() && narrow.any());
        int grown = c.fromLeft ? wide.left - narrow.left : (wide.right - wide.left) - (narrow.right - narrow.left);
        EXPECT_NEAR(grown, c.extra * space, c.extra);
    }

    // Texts that must paint exactly like another one.
    struct Same { const char* text; DWORD style; const char* as; DWORD asStyle; };
    // In the last pair SS_NOPREFIX draws "&amp;" as its five characters, and without that style
    // "&&amp;" must come to the same, its doubled ampersand drawn as one.
    const Same same[] = {
        {"A&&B", 0, "A&B", SS_NOPREFIX},
        {"x&&&&y", 0, "x&&y", SS_NOPREFIX},
        {"&amp;", SS_NOPREFIX, "&&amp;", 0},
    };
    for (const Same& c : same) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(paint(c.text, c.style), paint(c.as, c.asStyle));
    }
    // Markup is text like any other.
    Ink markup = InkOf(paint("<b>жирный</b>", 0)), word = InkOf(paint("жирный", 0));
    // Drawn as it stands, the text has seven more characters for the two tags and must be clearly
    // wider. Taken as markup it would have about the width of the word alone.
    EXPECT_GT(markup.right - markup.left, word.right - word.left + 6 * space);
    // A mnemonic hides its ampersand and underlines its letter.
    Ink mnemonic = InkOf(paint("&Файл", 0)), plain = InkOf(paint("Файл", SS_NOPREFIX)),
        shown = InkOf(paint("&Файл", SS_NOPREFIX));
    EXPECT_NEAR(mnemonic.left, plain.left, 1);
    EXPECT_NEAR(mnemonic.right, plain.right, 1);
    EXPECT_GT(mnemonic.bottom, plain.bottom);  // the underline
    EXPECT_GT(shown.right, plain.right);       // the ampersand drawn
}

/* A group box's frame runs through the middle of its caption, so a control
 * placed just below the box's top edge stays clear of it. */
TEST_F(Controls, GroupBoxFrameRunsThroughTheMiddleOfItsCaption) {
    HWND group = CreateWindowExA(0, "BUTTON", Cp("Свертка").c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10,
                                 200, 80, parent_, nullptr, nullptr, nullptr);
    ASSERT_NE(group, nullptr);
    QImage img = tp::GrabWindow(group);
    const int lineHeight = tp::WidgetFromHwnd(group)->fontMetrics().height();
    // the frame's top edge: the first row with ink across the right half
    int top = -1;
    for (int y = 0; y < img.height() && top < 0; ++y) {
        int n = 0;
        // Only the right half is counted, which keeps the caption at the left out of it. For a
        // width of 200 these are columns 100 to 195, and a row needs more than 72 ink pixels of 96
        // to pass as the frame.
        for (int x = img.width() / 2; x < img.width() - 4; ++x) n += IsInk(img, x, y);
        if (n > (img.width() / 2 - 4) * 3 / 4) top = y;
    }
    // Starts at column 2 to miss the frame's left edge. The top edge may still fall inside, so the
    // checks below ask for ink both above and below that row.
    Ink caption = InkOf(img, QRect(2, 0, img.width() / 2 - 2, lineHeight));
    ASSERT_GE(top, 0);
    ASSERT_TRUE(caption.any());
    EXPECT_NEAR(top, lineHeight / 2, 1);
    EXPECT_LT(caption.top, top);
    EXPECT_GT(caption.bottom, top);
    // the left and bottom edges are drawn, the inside is clear
    EXPECT_TRUE(IsInk(img, 0, img.height() / 2));
    // The bottom edge may lie in the last row or the one before it.
    EXPECT_TRUE(IsInk(img, img.width() / 2, img.height() - 2) || IsInk(img, img.width() / 2, img.height() - 1));
    // The searched area starts below the caption line and stays four pixels away from the left,
    // right and bottom edges, so that any ink found is not the frame's.
    EXPECT_FALSE(InkOf(img, QRect(4, lineHeight + 2, img.width() - 8, img.height() - lineHeight - 6)).any());
}

}  // namespace
