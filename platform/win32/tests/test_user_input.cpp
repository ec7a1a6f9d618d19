// Focus, the one input path (WM_KEYDOWN, WM_CHAR with the CP1251 byte,
// WM_KEYUP to the focus window after the pre-translate hook), key state,
// Qt key events diverted into that path, mouse routing and the caret.
#include <windows.h>
#include <tp/qtwin.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace {

// One logged message, with the focus window and the Ctrl state as they were on its arrival; both
// may have changed by the time a test looks.
struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
    HWND focusNow;
    bool ctrlDown;
};
// Shared by the window procedures and the tests. SetUp empties it last, so a test starts without
// the messages of window creation.
std::vector<Msg> g_log;

// Limits the log to the messages the tests count, so that painting or sizing cannot disturb the
// expected numbers. The key range also covers WM_CHAR and the WM_SYS forms.
bool IsInput(UINT m) {
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_SETFOCUS || m == WM_KILLFOCUS ||
           m == WM_LBUTTONDOWN || m == WM_CAPTURECHANGED || m == WM_CONTEXTMENU || m == WM_MOUSEACTIVATE;
}

// Logs before calling DefWindowProcA. A message which that call passes on to the parent therefore
// appears after the child's own entry.
LRESULT CALLBACK InputProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (IsInput(m)) g_log.push_back({h, m, w, l, GetFocus(), (GetKeyState(VK_CONTROL) & 0x8000) != 0});
    return DefWindowProcA(h, m, w, l);
}

// Gives each test a visible top window with two children that do not overlap: m_a at the top, m_b
// starting 60 pixels down. The focus is on m_a.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        tp::EnsureApplication();
        WNDCLASSA wc{};
        // Window classes outlive a test, so only the first SetUp registers this one.
        if (!GetClassInfoA(nullptr, "TestInput", &wc)) {
            wc.lpfnWndProc = InputProc;
            wc.lpszClassName = "TestInput";
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
        m_top = CreateWindowExA(0, "TestInput", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
        m_a = CreateWindowExA(0, "TestInput", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, m_top, nullptr, nullptr,
                              nullptr);
        m_b = CreateWindowExA(0, "TestInput", "", WS_CHILD | WS_VISIBLE, 0, 60, 100, 50, m_top, nullptr, nullptr,
                              nullptr);
        SetFocus(m_a);
        // Must come after SetFocus, whose own messages would otherwise be counted.
        g_log.clear();
    }
    void TearDown() override {
        // Goes first: a hook may refer to local variables of the test body, which no longer exist
        // here, and destroying the window can still produce messages.
        tp::SetPreTranslateHook(nullptr);
        DestroyWindow(m_top);
        tp::ProcessPendingMessages();
    }
    // Returns the key messages of the log in order, leaving out focus and mouse messages.
    std::vector<Msg> Keys() {
        std::vector<Msg> out;
        for (const Msg& m : g_log)
            if (m.msg >= WM_KEYFIRST && m.msg <= WM_KEYLAST) out.push_back(m);
        return out;
    }
    HWND m_top = nullptr, m_a = nullptr, m_b = nullptr;
};

TEST_F(Input, FocusChangeSendsKillFocusThenSetFocus) {
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(m_b), m_a);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].hwnd, m_a);
    EXPECT_EQ(g_log[0].msg, UINT(WM_KILLFOCUS));
    // Each of the two messages names the other window: the loser is told who gains the focus, the
    // winner who lost it.
    EXPECT_EQ(g_log[0].w, reinterpret_cast<WPARAM>(m_b));
    EXPECT_EQ(g_log[1].hwnd, m_b);
    EXPECT_EQ(g_log[1].msg, UINT(WM_SETFOCUS));
    EXPECT_EQ(g_log[1].w, reinterpret_cast<WPARAM>(m_a));
    // By the time WM_SETFOCUS arrives, GetFocus already reports the new window.
    EXPECT_EQ(g_log[1].focusNow, m_b);
    EXPECT_EQ(GetFocus(), m_b);
    EXPECT_EQ(tp::WidgetFromHwnd(m_b)->window()->focusWidget(), tp::WidgetFromHwnd(m_b)) << "Qt focus follows";

    g_log.clear();
    EXPECT_EQ(SetFocus(m_b), m_b) << "no change, no messages";
    EXPECT_TRUE(g_log.empty());
    // An invalid handle is refused with null, and the focus stays where it was.
    EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(0x4321)), nullptr);
    EXPECT_EQ(GetFocus(), m_b);

    DestroyWindow(m_b);
    EXPECT_EQ(GetFocus(), m_top) << "the focus goes to the parent of a destroyed focus window";
}

TEST_F(Input, KeyPressSendsKeyDownCharKeyUpToTheFocusWindow) {
    struct Case {
        UINT vk;
        UINT mods;
        int ch;  // expected WM_CHAR, -1 for none
    };
    // Ctrl with a letter gives its place in the alphabet, so A is 1 and Z is 26. Arrows, Delete
    // and F5 have no character.
    const Case cases[] = {
        {'A', 0, 'a'},          {'A', tp::KM_SHIFT, 'A'}, {'A', tp::KM_CONTROL, 0x01}, {'Z', tp::KM_CONTROL, 26},
        {'1', tp::KM_SHIFT, '!'}, {VK_OEM_PERIOD, 0, '.'}, {VK_RETURN, 0, 0x0D},      {VK_BACK, 0, 0x08},
        {VK_LEFT, 0, -1},       {VK_DELETE, 0, -1},       {VK_F5, 0, -1},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // No character is passed, so it has to be derived from the key and the modifiers.
        tp::KeyPress(c.vk, c.mods);
        std::vector<Msg> k = Keys();
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " mods " << c.mods);
        // A key with a character gives down, char and up; one without gives just down and up.
        ASSERT_EQ(k.size(), c.ch < 0 ? 2u : 3u);
        EXPECT_EQ(k.front().msg, UINT(WM_KEYDOWN));
        EXPECT_EQ(k.front().w, c.vk);
        EXPECT_EQ(k.front().hwnd, m_a);
        EXPECT_EQ(k.front().l & 0xFFFF, 1) << "repeat count";
        // Bit 31 is the transition bit, 0 while a key goes down.
        EXPECT_EQ((k.front().l >> 31) & 1, 0);
        if (c.ch >= 0) {
            EXPECT_EQ(k[1].msg, UINT(WM_CHAR));
            EXPECT_EQ(k[1].w, WPARAM(c.ch));
        }
        EXPECT_EQ(k.back().msg, UINT(WM_KEYUP));
        // Bits 30 and 31 are both set on a release, which shifts down to binary 11, or 3.
        EXPECT_EQ((k.back().l >> 30) & 3, 3) << "previous state and transition bits of a release";
    }
    g_log.clear();
    tp::KeyPress(VK_LEFT);
    // Bit 24 tells the arrow keys from the same keys on the numeric pad.
    EXPECT_NE(Keys().front().l & (1 << 24), 0) << "an extended key";

    g_log.clear();
    // With Alt down the three messages arrive in their WM_SYS forms.
    tp::KeyPress('F', tp::KM_ALT);
    std::vector<Msg> k = Keys();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].msg, UINT(WM_SYSKEYDOWN));
    EXPECT_NE(k[0].l & (1 << 29), 0) << "context code: Alt is down";
    EXPECT_EQ(k[1].msg, UINT(WM_SYSCHAR));
    EXPECT_EQ(k[2].msg, UINT(WM_SYSKEYUP));
}

// The modifier counts as held while the window handles the key and is released again when KeyPress
// returns. The log holds the state at arrival, GetKeyState the state afterwards.
TEST_F(Input, KeyStateHoldsDuringTheKeyOnly) {
    tp::KeyPress('C', tp::KM_CONTROL);
    std::vector<Msg> k = Keys();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_TRUE(k[0].ctrlDown);
    EXPECT_TRUE(k[1].ctrlDown);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState('C') & 0x8000);
}

TEST_F(Input, PreTranslateHookMayConsumeAKey) {
    std::vector<HWND> seen;
    tp::SetPreTranslateHook([&](MSG& m) {
        seen.push_back(m.hwnd);
        // Only the key-down of Ctrl+S is consumed. Its WM_CHAR then is not produced either, while
        // the key-up passes through the hook unconsumed.
        return m.message == WM_KEYDOWN && m.wParam == 'S' && (GetKeyState(VK_CONTROL) & 0x8000);
    });
    tp::KeyPress('S', tp::KM_CONTROL);
    std::vector<Msg> k = Keys();
    ASSERT_EQ(k.size(), 1u) << "neither WM_KEYDOWN nor WM_CHAR reach the window";
    EXPECT_EQ(k[0].msg, UINT(WM_KEYUP));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], m_a);
    g_log.clear();
    // Without Ctrl the hook lets everything pass, so down, char and up arrive.
    tp::KeyPress('S');
    EXPECT_EQ(Keys().size(), 3u);
}

TEST_F(Input, TypeTextTypesEachCp1251ByteAsItsKey) {
    // "аБ1!" and Enter: а is the F key, Б is Shift and the comma key.
    tp::TypeText("\xE0\xC1" "1!\r\n");
    std::vector<WPARAM> chars, downs;
    for (const Msg& m : Keys()) {
        if (m.msg == WM_CHAR) chars.push_back(m.w);
        if (m.msg == WM_KEYDOWN) downs.push_back(m.w);
    }
    // The pair \r\n is one Enter, hence a single 0x0D at the end.
    EXPECT_EQ(chars, (std::vector<WPARAM>{0xE0, 0xC1, '1', '!', 0x0D}));
    // The digit and the exclamation mark share a key, so '1' appears twice; Shift makes the
    // difference.
    EXPECT_EQ(downs, (std::vector<WPARAM>{'F', VK_OEM_COMMA, '1', '1', VK_RETURN}));
}

// A window may look at the keys of the run TypeText is typing that are still
// to come (the characters as WM_CHAR will carry them), and hears when a run
// ends; a key's handler that types a run of its own has that run looked at.
TEST_F(Input, TypeTextShowsTheKeysOfItsRunStillToCome) {
    // What the hook saw at one WM_CHAR: its character, the characters still pending, and key and
    // modifiers of the next one. With nothing pending the last two stay 0.
    struct Seen {
        WPARAM ch;
        std::string ahead;  // the characters of the keys still to come
        UINT nextVk, nextMods;
    };
    static std::vector<Seen> seen;
    static std::vector<size_t> endsAt;  // how many characters had been seen when a run ended
    seen.clear();
    endsAt.clear();
    // The handler stays registered after the test, so a repeated run must not add a second one
    // that would record each end twice. For the same reason the vectors it uses are static.
    static bool registered = false;
    if (!registered) {
        registered = true;
        tp::AddTypedRunEndHandler([] { endsAt.push_back(seen.size()); });
    }
    tp::SetPreTranslateHook([](MSG& m) {
        if (m.message != WM_CHAR) return false;
        Seen s{m.wParam, "", 0, 0};
        tp::PendingKey k;
        // Index 0 is the next key; the call returns false once the index passes the last pending
        // key, which ends the loop.
        for (size_t n = 0; tp::PeekPendingKey(n, &k); ++n) {
            if (n == 0) {
                s.nextVk = k.vk;
                s.nextMods = k.modifiers;
            }
            s.ahead += static_cast<char>(k.ch);
        }
        // Stored before the nested run starts, so that 'n' comes ahead of 'x' and 'y' in the list.
        seen.push_back(s);
        // The key 'n' types a run of its own from its handler.
        if (m.wParam == 'n') tp::TypeText("xy");
        return false;
    });
    tp::TypeText("aB\r\nn!");
    // While the inner run is typed, its own keys are the ones shown: 'x' sees "y" and 'y' sees
    // nothing, although '!' of the outer run is still waiting.
    const std::vector<Seen> want = {
        {'a', "B\rn!", 'B', tp::KM_SHIFT}, {'B', "\rn!", VK_RETURN, 0}, {'\r', "n!", 'N', 0},
        {'n', "!", '1', tp::KM_SHIFT},      {'x', "y", 'Y', 0},         {'y', "", 0, 0},
        {'!', "", 0, 0}};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(seen[i].ch, want[i].ch) << i;
        EXPECT_EQ(seen[i].ahead, want[i].ahead) << i;
        EXPECT_EQ(seen[i].nextVk, want[i].nextVk) << i;
        EXPECT_EQ(seen[i].nextMods, want[i].nextMods) << i;
    }
    // The inner run ended after its "y", the outer one after its last key.
    EXPECT_EQ(endsAt, (std::vector<size_t>{6, 7}));
    // A key pressed on its own is no run: nothing ahead, no end.
    seen.clear();
    endsAt.clear();
    tp::KeyPress('Z', 0, 'z');
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ahead, "");
    EXPECT_TRUE(endsAt.empty());
    EXPECT_FALSE(tp::PeekPendingKey(0, nullptr));
}

// Creates the Qt widget behind a window of the class registered below. A line edit would insert
// typed text itself, which makes it plain whether a key got past the diversion.
QWidget* MakeLineEdit(HWND, QWidget* parent, const CREATESTRUCTA&) { return new QLineEdit(parent); }

// Sends Qt key events to a line edit and expects window messages instead of typed text. The widget
// gets a key only through SendKeyEventToWidget.
TEST_F(Input, QtKeyEventsAreDivertedIntoTheInputPath) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "TestLineEdit", &wc)) {
        wc.lpfnWndProc = InputProc;
        wc.lpszClassName = "TestLineEdit";
        ASSERT_NE(tp::RegisterClassWithWidget(wc, MakeLineEdit), 0);
    }
    HWND edit = CreateWindowExA(0, "TestLineEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, m_top, nullptr, nullptr,
                                nullptr);
    auto* line = qobject_cast<QLineEdit*>(tp::WidgetFromHwnd(edit));
    ASSERT_NE(line, nullptr);
    SetFocus(edit);
    g_log.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(line, &press);
    QApplication::sendEvent(line, &release);
    // The Qt key is the code of the capital letter, while the text holds the small one; the
    // character sent must come from the text.
    QKeyEvent cyr(QEvent::KeyPress, 0x0416, Qt::NoModifier, QString::fromUtf8("ж"));
    QApplication::sendEvent(line, &cyr);
    EXPECT_TRUE(line->text().isEmpty()) << "the widget's own key handling never runs";
    std::vector<Msg> k = Keys();
    // Three messages for "a" with its release and two for "ж", which is not released here.
    ASSERT_EQ(k.size(), 5u);
    EXPECT_EQ(k[0].msg, UINT(WM_KEYDOWN));
    EXPECT_EQ(k[0].w, WPARAM('A'));
    EXPECT_EQ(k[1].msg, UINT(WM_CHAR));
    EXPECT_EQ(k[1].w, WPARAM('a'));
    EXPECT_EQ(k[2].msg, UINT(WM_KEYUP));
    EXPECT_EQ(k[3].w, WPARAM(VK_OEM_1)) << "ж is on the semicolon key";
    EXPECT_EQ(k[4].w, WPARAM(0xE6)) << "the CP1251 byte of ж";

    // Ctrl+Alt is AltGr: it types the layout's character, as a plain WM_CHAR.
    g_log.clear();
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@");
    QApplication::sendEvent(line, &altGr);
    k = Keys();
    ASSERT_EQ(k.size(), 2u);
    // Alt is among the modifiers, yet this must not be WM_SYSKEYDOWN: the window would take the
    // character for a menu key.
    EXPECT_EQ(k[0].msg, UINT(WM_KEYDOWN));
    EXPECT_EQ(k[1].msg, UINT(WM_CHAR));
    EXPECT_EQ(k[1].w, WPARAM('@'));
    // The release carries no modifiers, so the Ctrl noted with the AltGr press has to be cleared
    // by it.
    QKeyEvent allUp(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, "");
    QApplication::sendEvent(line, &allUp);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "the key state follows Qt's modifiers";

    QKeyEvent direct(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // This call goes around the diversion, so the line edit's own handling inserts the character.
    tp::SendKeyEventToWidget(line, &direct);
    EXPECT_EQ(line->text(), QString("x"));
}

// Checks the conversion in both directions. Several Qt keys may share a virtual key, so the way
// back may give another Qt key than the one put in.
TEST(QtKeys, OneTableLeadsBothWays) {
    struct Case { int qt; bool keypad; UINT vk; int back; };  // back: the Qt key the virtual key yields
    // Colon and semicolon are one key, for example: Key_Colon gives VK_OEM_1, which leads back to
    // Key_Semicolon. A letter outside the table gives 0.
    const Case cases[] = {
        {Qt::Key_A, false, 'A', Qt::Key_A},
        {Qt::Key_7, false, '7', Qt::Key_7},
        {Qt::Key_7, true, VK_NUMPAD7, Qt::Key_7},
        {Qt::Key_F24, false, VK_F24, Qt::Key_F24},
        {Qt::Key_Asterisk, true, VK_MULTIPLY, Qt::Key_Asterisk},
        {Qt::Key_Asterisk, false, '8', Qt::Key_8},  // Shift+8 on a US keyboard
        {Qt::Key_Colon, false, VK_OEM_1, Qt::Key_Semicolon},
        {Qt::Key_Plus, false, VK_OEM_PLUS, Qt::Key_Equal},
        {Qt::Key_Minus, true, VK_SUBTRACT, Qt::Key_Minus},
        {Qt::Key_Backtab, false, VK_TAB, Qt::Key_Tab},
        {Qt::Key_Enter, false, VK_RETURN, Qt::Key_Return},
        {Qt::Key_Shift, false, VK_SHIFT, Qt::Key_Shift},
        {Qt::Key_Apostrophe, false, VK_OEM_7, Qt::Key_Apostrophe},
        {0x0416 /* Ж */, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tp::VirtualKeyOfQtKey(c.qt, c.keypad), c.vk) << std::hex << c.qt;
        if (c.vk) {
            EXPECT_EQ(tp::QtKeyOfVirtualKey(c.vk), c.back) << std::hex << c.vk;
        }
    }
    // Every virtual key with a Qt key comes back as itself.
    for (UINT vk = 1; vk < 256; ++vk) {
        bool keypad = false;
        // The keypad flag is needed for the return trip, because '7' and VK_NUMPAD7 both yield
        // Key_7.
        const int qt = tp::QtKeyOfVirtualKey(vk, &keypad);
        if (qt) {
            EXPECT_EQ(tp::VirtualKeyOfQtKey(qt, keypad), vk) << std::hex << vk;
        }
    }
    // A mouse button has a virtual key code but no Qt key, which is reported as 0.
    EXPECT_EQ(tp::QtKeyOfVirtualKey(VK_LBUTTON), 0);
}

TEST_F(Input, MouseMessagesGoToTheCaptureWindow) {
    QWidget* wa = tp::WidgetFromHwnd(m_a);
    QWidget* wb = tp::WidgetFromHwnd(m_b);
    // Delivers a left press at a point in the widget's own coordinates, along with the matching
    // screen position.
    auto click = [](QWidget* w, QPoint p) {
        QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    click(wa, QPoint(4, 5));
    // Two WM_MOUSEACTIVATE, for the child and its parent, and then the press.
    ASSERT_EQ(g_log.size(), 3u);
    // WM_MOUSEACTIVATE first, passed on to the parent by DefWindowProcA.
    EXPECT_EQ(g_log[0].msg, UINT(WM_MOUSEACTIVATE));
    EXPECT_EQ(g_log[0].hwnd, m_a);
    // The top-level window is named in both cases; lParam holds the hit test result and the button
    // message that caused the question.
    EXPECT_EQ(g_log[0].w, reinterpret_cast<WPARAM>(m_top));
    EXPECT_EQ(g_log[0].l, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(g_log[1].msg, UINT(WM_MOUSEACTIVATE));
    EXPECT_EQ(g_log[1].hwnd, m_top);
    EXPECT_EQ(g_log[2].msg, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(g_log[2].hwnd, m_a);
    EXPECT_EQ(g_log[2].l, MAKELPARAM(4, 5));
    EXPECT_EQ(g_log[2].w & MK_LBUTTON, WPARAM(MK_LBUTTON));

    EXPECT_EQ(SetCapture(m_b), nullptr);
    g_log.clear();
    click(wa, QPoint(4, 5));
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[2].hwnd, m_b);
    // The point is the same on the screen, but m_b starts 60 pixels lower, so y becomes 5 - 60 =
    // -55. Coordinates outside the capture window may be negative and must keep their sign.
    EXPECT_EQ(g_log[2].l, MAKELPARAM(4, 5 - 60)) << "in the capture window's coordinates";
    (void)wb;
    g_log.clear();
    ReleaseCapture();
    ASSERT_EQ(g_log.size(), 1u);
    // The window that loses the capture is told so, even when it was given up by ReleaseCapture.
    EXPECT_EQ(g_log[0].msg, UINT(WM_CAPTURECHANGED));
    EXPECT_EQ(GetCapture(), nullptr);

    // Releasing the right button asks for a context menu at the screen point.
    g_log.clear();
    QPoint p(7, 8);
    QMouseEvent up(QEvent::MouseButtonRelease, p, wa->mapToGlobal(p), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(wa, &up);
    ASSERT_EQ(g_log.size(), 2u) << "unhandled, it goes on to the parent";
    QPoint g = wa->mapToGlobal(p);
    for (HWND h : {m_a, m_top}) {
        const Msg& m = g_log[h == m_a ? 0 : 1];
        EXPECT_EQ(m.hwnd, h);
        EXPECT_EQ(m.msg, UINT(WM_CONTEXTMENU));
        // Both windows get the one that was clicked in wParam, so the parent can tell where the
        // request came from.
        EXPECT_EQ(m.w, reinterpret_cast<WPARAM>(m_a));
        EXPECT_EQ(m.l, MAKELPARAM(g.x(), g.y()));
    }
}

// Lets InputProc log and forward the message first, then replaces the answer to WM_MOUSEACTIVATE
// with one that discards the click.
LRESULT CALLBACK EatingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    LRESULT r = InputProc(h, m, w, l);
    return m == WM_MOUSEACTIVATE ? MA_NOACTIVATEANDEAT : r;
}

TEST_F(Input, MouseActivateMayDiscardThePress) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = EatingProc;
    wc.lpszClassName = "TestEating";
    RegisterClassA(&wc);
    HWND eater = CreateWindowExA(0, "TestEating", "", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, m_top, nullptr, nullptr,
                                 nullptr);
    QWidget* w = tp::WidgetFromHwnd(eater);
    QMouseEvent e(QEvent::MouseButtonPress, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log[0].msg, UINT(WM_MOUSEACTIVATE));
    EXPECT_EQ(g_log[0].hwnd, eater);
    // Covers the parent as well: the discarded press must not turn up at another window.
    for (const Msg& m : g_log) EXPECT_NE(m.msg, UINT(WM_LBUTTONDOWN)) << "the press was discarded";
}

TEST_F(Input, AltAndAMnemonicOpensTheMenuBarItem) {
    auto* bar = new QMenuBar;
    QMenu* file = bar->addMenu("&File");
    QMenu* edit = bar->addMenu(QString::fromUtf8("&Правка"));
    tp::SetTopLevelMenuBar(m_top, bar);
    tp::KeyPress('F', tp::KM_ALT);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    // Closes the drop-down so that the next key starts from a closed menu.
    file->hide();
    // The character decides, not the key: 0xEF is "п" in CP1251 and matches the capital mnemonic
    // of the second title, though the virtual key is G.
    tp::KeyPress('G', tp::KM_ALT, 0xEF);  // "п", the Russian layout's key
    EXPECT_EQ(bar->activeAction(), edit->menuAction());
    edit->hide();
}

// Hiding adds up: two HideCaret calls need two ShowCaret calls before the caret is seen again. A
// new caret starts out hidden once.
TEST_F(Input, CaretHidingIsCounted) {
    // Looks at pixel (6, 7), which lies inside the caret: at (5, 5) with size 2 by 10 it covers x
    // 5 to 6 and y 5 to 14.
    auto caretShown = [&] {
        QImage img = tp::GrabWindow(m_a);
        return img.pixelColor(6, 7) == QColor(Qt::black);  // the caret inverts the white background
    };
    ASSERT_TRUE(CreateCaret(m_a, nullptr, 2, 10));
    ASSERT_TRUE(SetCaretPos(5, 5));
    EXPECT_FALSE(caretShown()) << "a new caret is hidden";
    EXPECT_TRUE(ShowCaret(m_a));
    EXPECT_TRUE(caretShown());
    EXPECT_TRUE(HideCaret(m_a));
    // A null window stands for whichever window owns the caret, so this is the second hide.
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_TRUE(ShowCaret(m_a));
    EXPECT_FALSE(caretShown()) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(m_a));
    EXPECT_TRUE(caretShown());
    // m_b does not own the caret, so the call fails and the count is unchanged.
    EXPECT_FALSE(ShowCaret(m_b)) << "only the owner";
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(caretShown());
    // Without a caret there is nothing to move, so the call reports failure.
    EXPECT_FALSE(SetCaretPos(1, 1));
}

}  // namespace
