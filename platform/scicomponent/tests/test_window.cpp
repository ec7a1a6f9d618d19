// The window class "Scintilla" through the Win32 subset: creation, window
// messages and the direct function, notifications to the parent, keyboard
// through the platform's input path, scroll position, focus and visibility.
#include <gtest/gtest.h>

#include <windows.h>
#include <tp/qtwin.h>

#include "ScintillaControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef QsciScintillaBase Q;
using tp::ScintillaControl;

const UINT kId = 10017;

// A copy of one WM_NOTIFY, kept after the call that delivered it has returned. The text is copied
// by its length, and a null text becomes an empty string.
struct Note {
    UINT code;
    HWND from;
    UINT_PTR id;
    WPARAM wParam;
    sptr_t position;
    int type;
    std::string text;
    sptr_t length, linesAdded, line;
    int margin, modifiers, ch;
};
// Filled by ParentProc and shared by the whole file. A test clears them just before the action it
// checks, so that what setup or earlier steps caused is not counted.
std::vector<Note> g_notes;
std::vector<WPARAM> g_commands;

// A notification is recorded and answered here with 0. A WM_COMMAND is recorded and still goes on
// to DefWindowProcA, like every other message.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const SCNotification* n = reinterpret_cast<const SCNotification*>(lParam);
        // The initializer follows the order of Note's fields, so a field added or moved there must
        // be added or moved here too.
        Note r{n->nmhdr.code, static_cast<HWND>(n->nmhdr.hwndFrom), n->nmhdr.idFrom, wParam, n->position,
               n->modificationType, n->text ? std::string(n->text, static_cast<size_t>(n->length)) : std::string(),
               n->length, n->linesAdded, n->line, n->margin, n->modifiers, n->ch};
        g_notes.push_back(r);
        return 0;
    }
    if (msg == WM_COMMAND) g_commands.push_back(wParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives each test a new parent and a new control in it. The control sends its notifications to the
// parent, where ParentProc records them for the test to read.
class ScintillaWindow : public ::testing::Test {
protected:
    void SetUp() override {
        tp::EnsureApplication();
        // Runs before every test, so registering has to report success on repeated calls as well.
        ASSERT_TRUE(Scintilla_RegisterClasses(nullptr));
        // The parent's class is registered once per process, since RegisterClassA fails for a name
        // already taken. The flag is set only after success, so a failed attempt is made again by
        // the next test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = "SciTestParent";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        parent = CreateWindowExA(0, "SciTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // For a child window the menu argument is the control's id. It comes back as idFrom and
        // wParam of WM_NOTIFY and in the low word of WM_COMMAND.
        sci = CreateWindowExA(WS_EX_CLIENTEDGE, "Scintilla", "Scintilla", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                              parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)), nullptr, nullptr);
        ASSERT_NE(sci, nullptr);
        // Both are asked for by window message once; from then on S() calls the control directly,
        // past the window procedure.
        fn = reinterpret_cast<SciFnDirect>(SendMessageA(sci, Q::SCI_GETDIRECTFUNCTION, 0, 0));
        ptr = SendMessageA(sci, Q::SCI_GETDIRECTPOINTER, 0, 0);
        g_notes.clear();
        g_commands.clear();
    }
    // Also runs when SetUp has failed, hence the check for null. Destroying the parent destroys
    // its children, and the pending messages are handled here so that none are left for the next
    // test.
    void TearDown() override {
        if (parent) DestroyWindow(parent);
        tp::ProcessPendingMessages();
    }
    sptr_t S(unsigned msg, uptr_t wp = 0, sptr_t lp = 0) { return fn(ptr, msg, wp, lp); }
    sptr_t S(unsigned msg, uptr_t wp, const char* lp) { return fn(ptr, msg, wp, reinterpret_cast<sptr_t>(lp)); }
    std::string Text() {
        const sptr_t n = S(Q::SCI_GETLENGTH);
        // One byte more than the text, for the terminating NUL that SCI_GETTEXT writes; the resize
        // below takes it off again.
        std::string t(static_cast<size_t>(n) + 1, '\0');
        S(Q::SCI_GETTEXT, static_cast<uptr_t>(n + 1), &t[0]);
        t.resize(static_cast<size_t>(n));
        return t;
    }
    // The modification notes alone, in the order they arrived. The result is a copy, so clearing
    // g_notes later does not change it.
    std::vector<Note> Modified() {
        std::vector<Note> m;
        for (const Note& n : g_notes)
            if (n.code == SCN_MODIFIED) m.push_back(n);
        return m;
    }
    HWND parent = nullptr;
    HWND sci = nullptr;
    SciFnDirect fn = nullptr;
    sptr_t ptr = 0;
};

}  // namespace

TEST_F(ScintillaWindow, CreatesARealControlInScintillasInitialState) {
    char cls[32] = {};
    GetClassNameA(sci, cls, sizeof cls);
    EXPECT_STREQ(cls, "Scintilla");
    EXPECT_EQ(GetParent(sci), parent);
    EXPECT_EQ(GetDlgCtrlID(sci), static_cast<int>(kId));
    ScintillaControl* c = qobject_cast<ScintillaControl*>(tp::WidgetFromHwnd(sci));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parentWidget(), tp::WidgetFromHwnd(parent));
    // The window name does not become the text; single-byte, CR LF, container lexer.
    EXPECT_EQ(SendMessageA(sci, Q::SCI_GETLENGTH, 0, 0), 0);
    EXPECT_EQ(SendMessageA(sci, Q::SCI_GETCODEPAGE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(sci, Q::SCI_GETEOLMODE, 0, 0), Q::SC_EOL_CRLF);
    EXPECT_EQ(SendMessageA(sci, Q::SCI_GETLEXER, 0, 0), Q::SCLEX_CONTAINER);
    // Window messages and the direct function reach the same control.
    ASSERT_NE(fn, nullptr);
    // The direct pointer is the address of the ScintillaControl itself, the same object the window
    // handle leads to.
    EXPECT_EQ(ptr, reinterpret_cast<sptr_t>(c));
    S(Q::SCI_SETTEXT, 0, "abc");
    EXPECT_EQ(SendMessageA(sci, Q::SCI_GETLENGTH, 0, 0), 3);
    // Set by window message and read by the direct function, the reverse of the text above.
    SendMessageA(sci, Q::SCI_SETLEXER, 90, 0);
    EXPECT_EQ(S(Q::SCI_GETLEXER), 90);
    char buf[8] = {};
    EXPECT_EQ(SendMessageA(sci, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_STREQ(buf, "abc");
    // A second control is a control of its own.
    HWND other = CreateWindowExA(0, "Scintilla", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    // It is a child of the same parent, so TearDown destroys it too.
    ASSERT_NE(other, nullptr);
    EXPECT_NE(SendMessageA(other, Q::SCI_GETDIRECTPOINTER, 0, 0), ptr);
    EXPECT_EQ(SendMessageA(other, Q::SCI_GETLENGTH, 0, 0), 0);
}

TEST_F(ScintillaWindow, ModificationsReachTheParentInOrder) {
    S(Q::SCI_SETMODEVENTMASK, Q::SC_MOD_INSERTTEXT | Q::SC_MOD_DELETETEXT | Q::SC_PERFORMED_USER);
    S(Q::SCI_SETTEXT, 0, "ab\r\ncd");
    SetFocus(sci);
    S(Q::SCI_GOTOPOS, 1);
    g_notes.clear();
    // One action with the notifications it must cause: pairs of type and text, all at the one
    // position pos.
    struct Step { const char* what; std::function<void()> act; std::vector<std::pair<int, std::string>> mods; sptr_t pos; };
    const int user = Q::SC_PERFORMED_USER;
    // Each step starts from the text the last one left: "ab\r\ncd" with the caret at 1 becomes
    // "a1b\r\ncd", then "a1\r\ncd", then "X\r\ncd", and Enter at 1 gives "X\r\n\r\ncd". Reordering
    // the steps changes the expected texts and positions.
    const Step steps[] = {
        {"type", [] { tp::KeyPress('1', 0, '1'); },
         {{Q::SC_MOD_BEFOREINSERT | user, ""}, {Q::SC_MOD_INSERTTEXT | user, "1"}}, 1},
        {"delete", [] { tp::KeyPress(VK_DELETE); },
         {{Q::SC_MOD_BEFOREDELETE | user, ""}, {Q::SC_MOD_DELETETEXT | user, "b"}}, 2},
        {"replace selection", [this] { S(Q::SCI_SETSEL, 0, 2); tp::KeyPress('X', tp::KM_SHIFT, 'X'); },
         {{Q::SC_MOD_BEFOREDELETE | user, ""}, {Q::SC_MOD_DELETETEXT | user, "a1"},
          {Q::SC_MOD_BEFOREINSERT | user, ""}, {Q::SC_MOD_INSERTTEXT | user, "X"}}, 0},
        {"enter", [] { tp::KeyPress(VK_RETURN, 0, 0x0D); },
         {{Q::SC_MOD_BEFOREINSERT | user, ""}, {Q::SC_MOD_INSERTTEXT | user, "\r\n"}}, 1},
    };
    for (const Step& s : steps) {
        g_notes.clear();
        s.act();
        const std::vector<Note> m = Modified();
        // Ends the test on a wrong count, so the loop below cannot index past either list.
        ASSERT_EQ(m.size(), s.mods.size()) << s.what;
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].from, sci) << s.what;
            EXPECT_EQ(m[i].id, kId) << s.what;
            EXPECT_EQ(m[i].wParam, kId) << s.what;
            // Scintilla marks the first step of an undoable action too.
            EXPECT_EQ(m[i].type & ~Q::SC_STARTACTION, s.mods[i].first) << s.what << " " << i;
            EXPECT_EQ(m[i].position, s.pos) << s.what << " " << i;
            // The text and length are compared for the finished changes only; the empty strings in
            // the table's before-steps are placeholders.
            if (m[i].type & (Q::SC_MOD_INSERTTEXT | Q::SC_MOD_DELETETEXT)) {
                EXPECT_EQ(m[i].text, s.mods[i].second) << s.what;
                EXPECT_EQ(m[i].length, static_cast<sptr_t>(s.mods[i].second.size())) << s.what;
            }
        }
    }
    EXPECT_EQ(Text(), "X\r\n\r\ncd");
    // g_notes still holds the Enter step, whose last modification inserted one line end.
    EXPECT_EQ(Modified().back().linesAdded, 1);
    // The character notification follows the typed character's insertion.
    g_notes.clear();
    tp::KeyPress('7', 0, '7');
    ASSERT_GE(g_notes.size(), 3u);
    // 2008 is SCN_MODIFIED and 2001 is SCN_CHARADDED. The mask still lets the before-step through,
    // so one typed character gives two modifications and then the character.
    EXPECT_EQ(g_notes[0].code, 2008u);
    EXPECT_EQ(g_notes[1].code, 2008u);
    EXPECT_EQ(g_notes[2].code, 2001u);
    EXPECT_EQ(g_notes[2].ch, '7');
    // Without SC_PERFORMED_USER in the mask, no before-steps arrive.
    S(Q::SCI_SETMODEVENTMASK, Q::SC_MOD_INSERTTEXT);
    g_notes.clear();
    tp::KeyPress('8', 0, '8');
    ASSERT_EQ(Modified().size(), 1u);
    // The mask decides which notifications are sent, not which flags they carry: the insertion is
    // still marked as the user's.
    EXPECT_EQ(Modified()[0].type & ~Q::SC_STARTACTION, Q::SC_MOD_INSERTTEXT | user);
    // The parent hears of changes through WM_COMMAND too.
    EXPECT_FALSE(g_commands.empty());
    // The high word of wParam is the notification code, the low word the control's id. The last
    // command is looked at because the focus change sends commands as well.
    EXPECT_EQ(HIWORD(g_commands.back()), 768);
    EXPECT_EQ(LOWORD(g_commands.back()), kId);
}

TEST_F(ScintillaWindow, UpdateUiAndMarginClicks) {
    S(Q::SCI_SETTEXT, 0, "line0\r\nline1\r\nline2\r\n");
    // Margin 1 needs a width to be hit and must be sensitive for a click in it to be notified.
    S(Q::SCI_SETMARGINWIDTHN, 1, 16);
    S(Q::SCI_SETMARGINSENSITIVEN, 1, 1);
    // Handles what the new text and margins left pending, so that the update found below comes
    // from the caret move.
    tp::ProcessPendingMessages();
    g_notes.clear();
    // "line0\r\n" is 7 bytes, so position 8 is the second character of the second line.
    S(Q::SCI_GOTOPOS, 8);
    tp::ProcessPendingMessages();
    bool updated = false;
    for (const Note& n : g_notes) updated |= n.code == SCN_UPDATEUI;
    EXPECT_TRUE(updated);
    // A click in margin 1 on the second line.
    ScintillaControl* c = qobject_cast<ScintillaControl*>(tp::WidgetFromHwnd(sci));
    // Margin 1 begins where margin 0 ends, so 4 pixels further is inside its 16. The 2 added to y
    // keeps the click within the line rather than on its upper edge.
    const int margin0 = static_cast<int>(S(Q::SCI_GETMARGINWIDTHN, 0));
    const int y = static_cast<int>(S(Q::SCI_POINTYFROMPOSITION, 0, S(Q::SCI_POSITIONFROMLINE, 1))) + 2;
    g_notes.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(margin0 + 4, y), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // Mouse events of a Qt scroll area go to its viewport. sendEvent returns after the event is
    // handled, so the notes can be read without processing messages.
    QApplication::sendEvent(c->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(margin0 + 4, y), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(c->viewport(), &release);
    // Will point into g_notes, so nothing may add to or clear that vector until the last check on
    // it.
    const Note* click = nullptr;
    for (const Note& n : g_notes)
        if (n.code == SCN_MARGINCLICK) click = &n;
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->margin, 1);
    EXPECT_EQ(click->position, S(Q::SCI_POSITIONFROMLINE, 1));
    EXPECT_TRUE(click->modifiers & Q::SCMOD_CTRL);
    EXPECT_EQ(click->from, sci);
}

TEST_F(ScintillaWindow, KeysTypeAsScintillaDoes) {
    SetFocus(sci);
    ASSERT_EQ(GetFocus(), sci);
    S(Q::SCI_SETTEXT, 0, "abc");
    S(Q::SCI_GOTOPOS, 3);
    // The text and caret expected after the keys. The cases form a chain, each starting from the
    // state the one before it left.
    struct Case { const char* what; std::function<void()> keys; std::string text; sptr_t caret; };
    const Case cases[] = {
        {"Cyrillic bytes", [] { tp::KeyPress('F', 0, 0xC0); tp::KeyPress(VK_OEM_3, 0, 0xB8); tp::KeyPress('Q', 0, 0x80); },
         "abc\xC0\xB8\x80", 6},
        {"Home", [] { tp::KeyPress(VK_HOME); }, "abc\xC0\xB8\x80", 0},
        {"Shift+End selects, typing replaces", [] { tp::KeyPress(VK_END, tp::KM_SHIFT); tp::KeyPress('Z', tp::KM_SHIFT, 'Z'); },
         "Z", 1},
        {"Enter gives CR LF", [] { tp::KeyPress(VK_RETURN, 0, 0x0D); }, "Z\r\n", 3},
        {"Tab", [] { tp::KeyPress(VK_TAB, 0, 0x09); }, "Z\r\n\t", 4},
        {"Backspace", [] { tp::KeyPress(VK_BACK, 0, 0x08); }, "Z\r\n", 3},
        {"Left steps over CR LF at once", [] { tp::KeyPress(VK_LEFT); }, "Z\r\n", 1},
        {"Ctrl+A selects all, Delete", [] { tp::KeyPress('A', tp::KM_CONTROL, 0x01); tp::KeyPress(VK_DELETE); }, "", 0},
        {"words", [] { tp::TypeText("one two"); }, "one two", 7},
        {"Ctrl+Backspace deletes a word, types no DEL", [] { tp::KeyPress(VK_BACK, tp::KM_CONTROL, 0x7F); },
         "one ", 4},
        {"Insert: overtype", [this] { S(Q::SCI_GOTOPOS, 0); tp::KeyPress(VK_INSERT); tp::KeyPress('X', tp::KM_SHIFT, 'X'); },
         "Xne ", 1},
    };
    // For example, Left moves the caret from 3 to 1 in "Z\r\n", never to 2 between CR and LF.
    // Ctrl+Backspace takes "two" off "one two" and leaves the caret at 4. In overtype, X at 0
    // replaces the "o" and gives "Xne ".
    for (const Case& k : cases) {
        k.keys();
        EXPECT_EQ(Text(), k.text) << k.what;
        EXPECT_EQ(S(Q::SCI_GETCURRENTPOS), k.caret) << k.what;
    }
    EXPECT_EQ(S(Q::SCI_GETOVERTYPE), 1);
}

namespace {
// A window procedure has no place for context of its own, so SpyProc finds the procedure it
// replaced here.
WNDPROC g_original = nullptr;
int g_spied = 0;
// Counts key-downs and characters and passes every message on with its arguments unchanged.
LRESULT CALLBACK SpyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_KEYDOWN || m == WM_CHAR) ++g_spied;
    return CallWindowProcA(g_original, h, m, w, l);
}
}  // namespace

TEST_F(ScintillaWindow, SubclassedWindowHandsKeysOnUnchanged) {
    // The subclass stays until TearDown destroys the window, so g_original must stay valid for the
    // messages of that destruction too.
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(sci, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpyProc)));
    ASSERT_NE(g_original, nullptr);
    g_spied = 0;
    SetFocus(sci);
    // Left puts the caret before the 5, so the 4 lands in front of it. An arrow sends no WM_CHAR,
    // which is why three keys make five messages.
    tp::KeyPress('5', 0, '5');
    tp::KeyPress(VK_LEFT);
    tp::KeyPress('4', 0, '4');
    EXPECT_EQ(Text(), "45");
    EXPECT_EQ(g_spied, 5);  // three WM_KEYDOWN, two WM_CHAR
}

TEST_F(ScintillaWindow, ScrollPositionFocusAndVisibility) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    S(Q::SCI_SETTEXT, 0, text.c_str());
    // Small enough that 300 lines do not fit, so there is something to scroll.
    MoveWindow(sci, 0, 0, 400, 200, TRUE);
    tp::ProcessPendingMessages();
    ASSERT_GT(S(Q::SCI_LINESONSCREEN), 0);
    // SCI_LINESCROLL is relative: 50 lines down from the top. SCI_SETFIRSTVISIBLELINE below is
    // absolute, and SCI_GOTOLINE scrolls because it brings the caret into view. The window's
    // scroll position must follow all three.
    S(Q::SCI_LINESCROLL, 0, 50);
    EXPECT_EQ(S(Q::SCI_GETFIRSTVISIBLELINE), 50);
    EXPECT_EQ(GetScrollPos(sci, SB_VERT), 50);
    S(Q::SCI_SETFIRSTVISIBLELINE, 120);
    EXPECT_EQ(GetScrollPos(sci, SB_VERT), 120);
    S(Q::SCI_GOTOLINE, 0);
    EXPECT_EQ(GetScrollPos(sci, SB_VERT), 0);

    QWidget* w = tp::WidgetFromHwnd(sci);
    // The focus is first put elsewhere and the commands cleared, so that giving it to the control
    // is a real change and the last command recorded belongs to it.
    SetFocus(parent);
    tp::ProcessPendingMessages();
    g_commands.clear();
    SetFocus(sci);
    tp::ProcessPendingMessages();
    EXPECT_EQ(GetFocus(), sci);
    EXPECT_TRUE(S(Q::SCI_GETFOCUS));
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands.back(), MAKEWPARAM(kId, SCEN_SETFOCUS));
    SetFocus(parent);
    tp::ProcessPendingMessages();
    EXPECT_FALSE(S(Q::SCI_GETFOCUS));
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands.back(), MAKEWPARAM(kId, SCEN_KILLFOCUS));
    ShowWindow(sci, SW_HIDE);
    // The Qt widget and the window functions must agree on visibility.
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(IsWindowVisible(sci));
    ShowWindow(sci, SW_SHOW);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ScintillaWindow, QtKeyEventsTypeTheirCp1251Bytes) {
    // Keys as the GUI delivers them: Qt key events on the control's widget,
    // which the platform turns into WM_KEYDOWN and WM_CHAR.
    SetFocus(sci);
    QWidget* w = tp::WidgetFromHwnd(sci);
    struct Key { int key; Qt::KeyboardModifiers mods; const char* text; };
    // For the letters, key is the Unicode code point and text is what the key types. Left has no
    // text and only moves the caret.
    const Key keys[] = {
        {0x42F, Qt::ShiftModifier, "Я"}, {0x44F, Qt::NoModifier, "я"}, {0x401, Qt::ShiftModifier, "Ё"},
        {0x451, Qt::NoModifier, "ё"}, {Qt::Key_1, Qt::NoModifier, "1"}, {Qt::Key_Left, Qt::NoModifier, ""},
        {0x44E, Qt::NoModifier, "ю"},
    };
    for (const Key& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, QString::fromUtf8(k.text));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k.key, k.mods, QString::fromUtf8(k.text));
        QApplication::sendEvent(w, &release);
    }
    // The last letter is typed after Left, so its byte FE stands before the "1". The literal is
    // split because a hex escape would otherwise take the digit in as part of itself.
    EXPECT_EQ(Text(), "\xDF\xFF\xA8\xB8\xFE" "1");
}

namespace {

// Paint events by receiver.
struct PaintLog : QObject {
    std::vector<QObject*> painted;
    // Only watches: returning false lets the event go on to its receiver, so painting is not
    // changed by the log.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted.push_back(o);
        return false;
    }
    long Of(QObject* o) const { return std::count(painted.begin(), painted.end(), o); }
};

}  // namespace

// Adding and removing lines changes the scroll bars' ranges: the bars and
// the text repaint, nothing behind them (the control's frame, the parent
// window), and what is on the screen is what a fresh paint of it shows.
TEST_F(ScintillaWindow, LineCountChangesRepaintNoWindowBehindTheScrollBars) {
    // 300 wide letters in one line need the horizontal bar in a 400 pixel window, and the lines
    // after it need the vertical one.
    std::string text(300, 'w');
    text += "\r\n";
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
    S(Q::SCI_SETTEXT, 0, text.c_str());
    MoveWindow(sci, 0, 0, 400, 200, TRUE);
    tp::ProcessPendingMessages();
    auto* c = qobject_cast<ScintillaControl*>(tp::WidgetFromHwnd(sci));
    ASSERT_NE(c, nullptr);
    QWidget* top = tp::WidgetFromHwnd(parent)->window();
    // Both bars must be there from the start, so that the edits below change a range rather than
    // make a bar appear.
    ASSERT_TRUE(c->verticalScrollBar()->isVisible());
    ASSERT_TRUE(c->horizontalScrollBar()->isVisible());

    // Made after the first paints are done, so they are not logged. As a QObject it drops out of
    // the widgets' filters when it is destroyed at the end of the test, before the windows are.
    PaintLog log;
    QList<QWidget*> watched = top->findChildren<QWidget*>();
    // findChildren goes through all levels but leaves out the widget it is called on.
    watched << top;
    for (QWidget* w : watched) w->installEventFilter(&log);
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 2) S(Q::SCI_DELETERANGE, static_cast<uptr_t>(S(Q::SCI_POSITIONFROMLINE, 5)), 3);
        else S(Q::SCI_INSERTTEXT, static_cast<uptr_t>(S(Q::SCI_POSITIONFROMLINE, 5)), "x\r\n");
        // Each edit gets its own paint; without this several would be merged into one.
        tp::ProcessPendingMessages();
    }
    EXPECT_GT(log.Of(c->viewport()), 0);
    EXPECT_GT(log.Of(c->verticalScrollBar()), 0);  // the ranges did change
    EXPECT_EQ(log.Of(c), 0) << "the control's frame";
    EXPECT_EQ(log.Of(tp::WidgetFromHwnd(parent)), 0) << "the parent window";
    EXPECT_EQ(log.Of(top), 0) << "the top-level window";

    // Taken before grab(), which renders the widgets anew and would add paints of its own to the
    // log checked above. Both images are brought to one format so that they compare pixel by
    // pixel.
    const QImage onScreen = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), fresh.size());
    EXPECT_TRUE(onScreen == fresh);
}
