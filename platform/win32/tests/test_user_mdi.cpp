// MDI: children created through the MDI client, activation messages in
// their documented order from messages and from the GUI, closing and
// destroying children, the frame's default procedure, a maximized child's
// title and controls in the frame, the keys of the children's system menu.
#include <windows.h>
#include <tp/qtwin.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One WM_MDIACTIVATE as a child's window procedure got it: wParam names the child losing
// activation, lParam the one gaining it. Both children are sent the same pair, so "to" is what
// tells the two messages apart.
struct Activation {
    HWND to;
    HWND deactivated;
    HWND activated;
};
// Messages in order of arrival, from every child. The window procedure has no way to the fixture,
// so the log is global; a test clears it just before the step it measures, so that creating
// children doesn't count.
std::vector<Activation> g_activations;

// The message is logged before the default procedure runs, so messages which that procedure sends
// in turn land after it in the log.
LRESULT CALLBACK ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_MDIACTIVATE)
        g_activations.push_back({h, reinterpret_cast<HWND>(w), reinterpret_cast<HWND>(l)});
    return DefMDIChildProcA(h, m, w, l);
}

// DefFrameProcA has to be told the MDI client, which can only be created once the frame exists:
// the frame's own creation messages pass through here with null.
HWND g_client = nullptr;
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefFrameProcA(h, g_client, m, w, l);
}

// Each test gets a new visible frame with an empty MDI client in it; the two window classes are
// shared by the whole process.
class Mdi : public ::testing::Test {
protected:
    void SetUp() override {
        tp::EnsureApplication();
        WNDCLASSA wc{};
        // A class stays registered after its test, and registering it twice fails. The child's
        // class is looked up on behalf of both, as they are registered together.
        if (!GetClassInfoA(nullptr, "TestMdiChild", &wc)) {
            wc.lpfnWndProc = ChildProc;
            wc.lpszClassName = "TestMdiChild";
            ASSERT_NE(RegisterClassA(&wc), 0);
            wc.lpfnWndProc = FrameProc;
            wc.lpszClassName = "TestMdiFrame";
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
        m_frame = CreateWindowExA(0, "TestMdiFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                  nullptr, nullptr, nullptr, nullptr);
        // No window menu yet, and child ids from 100: the first child gets 100, the second 101.
        // The client reads this structure through the last argument of CreateWindowExA.
        CLIENTCREATESTRUCT ccs{nullptr, 100};
        g_client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, m_frame, nullptr,
                                   nullptr, &ccs);
        ASSERT_NE(g_client, nullptr);
        g_activations.clear();
    }
    // Destroying the frame takes the client and the remaining children with it. The frame's
    // procedure still hands g_client on during that time, so it is reset only afterwards; pending
    // messages are then run so none are left for the next test.
    void TearDown() override {
        DestroyWindow(m_frame);
        g_client = nullptr;
        tp::ProcessPendingMessages();
    }
    // Creates a child as an application does, by message to the client, and returns its handle, or
    // null on failure. The structure may live on the stack because SendMessageA returns only after
    // the client is done with it. Style 0 makes a hidden child.
    HWND NewChild(const char* title, DWORD style = WS_VISIBLE) {
        MDICREATESTRUCTA mcs{"TestMdiChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, style, 0};
        return reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // With a zero lParam the client returns just the handle; passing the address of a BOOL there
    // also tells whether that child is maximized.
    HWND Active() { return reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0)); }
    HWND m_frame = nullptr;
};

TEST_F(Mdi, ActivationReachesTheDeactivatedChildThenTheActivatedOne) {
    HWND a = NewChild("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetParent(a), g_client);
    EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(GetDlgCtrlID(a), 100) << "ids count from idFirstChild";
    // The first child has nobody to deactivate, so it alone gets a message, with a null handle for
    // the deactivated one.
    ASSERT_EQ(g_activations.size(), 1u);
    EXPECT_EQ(g_activations[0].to, a);
    EXPECT_EQ(g_activations[0].deactivated, nullptr);
    EXPECT_EQ(g_activations[0].activated, a);

    g_activations.clear();
    HWND b = NewChild("B");
    EXPECT_EQ(GetDlgCtrlID(b), 101);
    ASSERT_EQ(g_activations.size(), 2u);
    EXPECT_EQ(g_activations[0].to, a);
    EXPECT_EQ(g_activations[1].to, b);
    // The two messages differ only in their receiver: A learns that it loses to B, and B that it
    // takes over from A, from the same two handles.
    for (const Activation& x : g_activations) {
        EXPECT_EQ(x.deactivated, a);
        EXPECT_EQ(x.activated, b);
    }
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(GetFocus(), b);

    g_activations.clear();
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    ASSERT_EQ(g_activations.size(), 2u);
    EXPECT_EQ(g_activations[0].to, b);
    EXPECT_EQ(g_activations[0].deactivated, b);
    EXPECT_EQ(g_activations[0].activated, a);
    EXPECT_EQ(g_activations[1].to, a);
    EXPECT_EQ(Active(), a);
    auto* area = qobject_cast<QMdiArea*>(tp::WidgetFromHwnd(g_client));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->activeSubWindow(), tp::OuterWidget(a)) << "Qt shows the same child active";

    g_activations.clear();
    // Activating the child that is already active must send nothing, or a program would see a
    // child deactivated in favour of itself.
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_TRUE(g_activations.empty()) << "already active";
    // A zero wParam starts from the active child. With two children the next one is B in either
    // direction.
    SendMessageA(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(), b);
}

TEST_F(Mdi, AChildCreatedHiddenIsActivatedOnlyWhenAsked) {
    HWND a = NewChild("A");
    g_activations.clear();
    HWND b = NewChild("B", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(g_activations.empty()) << "no activation while hidden";
    EXPECT_EQ(Active(), a);
    EXPECT_FALSE(IsWindowVisible(b));

    ShowWindow(b, SW_SHOWNORMAL);
    // The log isn't cleared between showing and activating, so the count of two covers both calls:
    // the change from A to B is reported once, not once per call.
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
    ASSERT_EQ(g_activations.size(), 2u);
    EXPECT_EQ(g_activations[1].to, b);
    EXPECT_EQ(g_activations[1].deactivated, a);
    EXPECT_EQ(Active(), b);
}

TEST_F(Mdi, CascadeKeepsEveryChildAUsableSize) {
    // The frame is enlarged first and the client measured after it, as the limits below are
    // fractions of the client's size.
    MoveWindow(m_frame, 0, 0, 800, 600, TRUE);
    RECT cc;
    GetClientRect(g_client, &cc);
    HWND kids[] = {NewChild("A"), NewChild("B"), NewChild("C")};
    // The last child created, C, is active at this point. B is maximized and made active so that
    // cascading has a maximized child to restore and an active one out of creation order.
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(kids[1]), 0);
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(kids[1]), 0);
    g_activations.clear();
    EXPECT_TRUE(SendMessageA(g_client, WM_MDICASCADE, 0, 0));
    tp::ProcessPendingMessages();
    EXPECT_TRUE(g_activations.empty()) << "cascading activates nothing";
    EXPECT_EQ(Active(), kids[1]);
    EXPECT_FALSE(IsZoomed(kids[1]));
    std::vector<POINT> corners;
    for (HWND k : kids) {
        RECT wr, cr;
        GetWindowRect(k, &wr);
        GetClientRect(k, &cr);
        // The limits scale with the client: in one 780 wide and 540 high, a child must be at least
        // 390 wide with 180 of client height.
        EXPECT_GE(wr.right - wr.left, cc.right / 2) << "a cascaded window is more than a title bar";
        EXPECT_GE(cr.bottom, cc.bottom / 3);
        EXPECT_LE(wr.right - wr.left, cc.right);
        corners.push_back(POINT{wr.left, wr.top});
    }
    // The active child ends on top, one step further than the others.
    EXPECT_GT(corners[1].y, corners[0].y);
    EXPECT_GT(corners[1].y, corners[2].y);
    // Neither of the two inactive children may cover the other's title bar by standing at the same
    // height.
    EXPECT_NE(corners[0].y, corners[2].y);
    // Win32 corners are in screen coordinates and Qt's in those of the parent widget. Comparing
    // the distance between two children cancels the differing origins.
    EXPECT_EQ(tp::OuterWidget(kids[1])->geometry().topLeft().y() - tp::OuterWidget(kids[2])->geometry().topLeft().y(),
              corners[1].y - corners[2].y) << "Qt shows the same layout";
}

TEST_F(Mdi, ActivatingFromTheGuiTakesTheSamePath) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    auto* area = qobject_cast<QMdiArea*>(tp::WidgetFromHwnd(g_client));
    g_activations.clear();
    // Here the change starts in Qt, yet the children must get the same two messages, in the same
    // order, as after WM_MDIACTIVATE.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(tp::OuterWidget(a)));  // as a click does
    ASSERT_EQ(g_activations.size(), 2u);
    EXPECT_EQ(g_activations[0].to, b);
    EXPECT_EQ(g_activations[1].to, a);
    EXPECT_EQ(g_activations[1].deactivated, b);
    EXPECT_EQ(Active(), a);
}

TEST_F(Mdi, DestroyingTheActiveChildActivatesAnother) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    g_activations.clear();
    SendMessageA(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);
    // The dying child is still told of its deactivation, so there are two messages as in an
    // ordinary change, and the second goes to the child that takes over.
    ASSERT_EQ(g_activations.size(), 2u);
    EXPECT_EQ(g_activations[1].to, a);

    // Closing the subwindow in the GUI asks the child (WM_CLOSE), whose default
    // handling destroys it through the MDI client.
    tp::OuterWidget(a)->close();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(Active(), nullptr);
    // The handle is gone as soon as close() returns; Qt's list of subwindows is looked at only
    // after pending work has run.
    tp::ProcessPendingMessages();
    auto* area = qobject_cast<QMdiArea*>(tp::WidgetFromHwnd(g_client));
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(Mdi, TheWindowMenuListsTheChildren) {
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 5, "&Cascade");
    // lParam names the menu that lists the children; the zero wParam leaves the frame's menu bar
    // alone. The client keeps its lines at the end of the popup, after the program's own items.
    SendMessageA(g_client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(popup));
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    // Reads the popup afresh at each call, by position because a separator has no useful id. A
    // separator gives an empty text, and a checked item, the active child, gets a star at its end.
    auto items = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            char text[64] = "";
            GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
            UINT state = GetMenuState(popup, UINT(i), MF_BYPOSITION);
            out.push_back(std::string(text) + ((state & MF_CHECKED) ? "*" : ""));
        }
        return out;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "", "&1 A", "&2 B*"}));
    // Position 3 is B's line, after Cascade, the separator and A. Its id is the child's own, 100 +
    // 1, which is how a menu choice finds its child.
    EXPECT_EQ(GetMenuItemID(popup, 3), 101u);

    SetWindowTextA(b, "Bee");
    DestroyWindow(a);
    // A had 100 and B 101. With A gone B moves down to 100, leaving 101 free for C; without the
    // renumbering C would get the id B still holds.
    EXPECT_EQ(GetDlgCtrlID(b), 100) << "the remaining children are renumbered";
    EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "", "&1 Bee*"}));
    HWND c = NewChild("C");
    EXPECT_EQ(GetDlgCtrlID(c), 101) << "no id is given twice";

    // C is active, being the newest, and 100 now belongs to B, so choosing that item must bring B
    // back.
    SendMessageA(m_frame, WM_COMMAND, 100, 0);  // the menu item: DefFrameProcA activates that child
    EXPECT_EQ(Active(), b);
    DestroyWindow(b);
    DestroyWindow(c);
    // The separator belongs to the list and goes with the last child.
    EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade"}));
    // The popup was never put into the frame's menu bar, so destroying the frame doesn't free it.
    DestroyMenu(popup);
}

TEST_F(Mdi, FrameSizeFillsTheClientAndTitlesShow) {
    // SetUp gave the client a fixed 600 by 400. Its new size can only come from the frame's
    // default procedure, which fits the client to the frame on WM_SIZE.
    MoveWindow(m_frame, 0, 0, 500, 300, TRUE);
    RECT fc, cc;
    GetClientRect(m_frame, &fc);
    GetClientRect(g_client, &cc);
    EXPECT_EQ(cc.right, fc.right);
    EXPECT_EQ(cc.bottom, fc.bottom);
    // The title goes in as one byte per letter through the ANSI functions and is compared in
    // Unicode on Qt's side, so its conversion is tested too.
    HWND a = NewChild("\xCC\xEE\xE4\xF3\xEB\xFC");  // "Модуль"
    EXPECT_EQ(tp::OuterWidget(a)->windowTitle(), QString::fromUtf8("Модуль"));
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    BOOL maximized = FALSE;
    SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    EXPECT_TRUE(maximized);
    tp::OuterWidget(a)->showNormal();  // the subwindow's restore button
    // The change was made in Qt; the Win32 state and the flag from WM_MDIGETACTIVE must follow it.
    EXPECT_FALSE(IsZoomed(a));
    SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    EXPECT_FALSE(maximized);
}

/* The frame's title as shown, the maximized child's controls in its menu
 * bar, and whether the child's client area fills the MDI client (no
 * caption of its own). */
struct Chrome {
    std::string title;
    bool systemMenu = false;
    std::vector<std::string> buttons;  // tooltips, left to right
};
// Without a menu bar only the title is filled in. The left corner counts only if it is a visible
// button with a menu, whereas the buttons on the right count even when hidden: a restored frame
// has to have none there at all.
Chrome ChromeOf(HWND frame) {
    Chrome c;
    c.title = tp::OuterWidget(frame)->windowTitle().toStdString();
    auto* bar = qobject_cast<QMenuBar*>(tp::TopLevelMenuBar(frame));
    if (!bar) return c;
    QWidget* left = bar->cornerWidget(Qt::TopLeftCorner);
    c.systemMenu = left && left->isVisible() && qobject_cast<QToolButton*>(left) &&
                   qobject_cast<QToolButton*>(left)->menu();
    if (QWidget* right = bar->cornerWidget(Qt::TopRightCorner))
        for (QToolButton* b : right->findChildren<QToolButton*>()) c.buttons.push_back(b->toolTip().toStdString());
    return c;
}
// Finds a control by its object name, or returns null if there is no menu bar or no such button.
// The bar is looked up at each call, because a pointer kept from before a maximize or restore may
// be to a bar that has been replaced.
QToolButton* CornerButton(HWND frame, const char* name) {
    auto* bar = qobject_cast<QMenuBar*>(tp::TopLevelMenuBar(frame));
    return bar ? bar->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
}
// Compares client areas, in the client's coordinates. A caption or border moves the child's origin
// away from 0,0: with a caption of 20 pixels the origin is at y 20 and the answer is false, even
// if the sizes agree.
bool FillsTheClient(HWND child) {
    RECT cc, rc;
    GetClientRect(g_client, &cc);
    GetClientRect(child, &rc);
    POINT origin{0, 0};
    MapWindowPoints(child, g_client, &origin, 1);
    return origin.x == 0 && origin.y == 0 && rc.right == cc.right && rc.bottom == cc.bottom;
}

TEST_F(Mdi, AMaximizedChildShowsItsTitleAndControlsInTheFrame) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "\xD4\xE0\xE9\xEB");  // "Файл"
    // The controls of a maximized child live in the corners of the menu bar, so the frame needs a
    // menu. Once set, the menu is destroyed with the frame.
    ASSERT_TRUE(SetMenu(m_frame, menu));
    HWND a = NewChild("A");
    HWND b = NewChild("\xCC\xEE\xE4\xF3\xEB\xFC");  // "Модуль"
    const Chrome plain{"frame", false, {}};
    const Chrome maximized{"frame - [Модуль]", true, {"Свернуть", "Восстановить", "Закрыть"}};
    auto same = [](const Chrome& x, const Chrome& y) {
        return x.title == y.title && x.systemMenu == y.systemMenu && x.buttons == y.buttons;
    };
    EXPECT_TRUE(same(ChromeOf(m_frame), plain));
    EXPECT_FALSE(FillsTheClient(b));

    // Each way to maximize, each way back.
    struct Way { const char* name; std::function<void()> maximize, restore; };
    // Each pair enters from another side: client messages, a system command with the button in the
    // bar, and Qt's subwindow with the system menu. Both sides must agree whichever one starts the
    // change.
    const Way ways[] = {
        {"messages", [&] { SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0); },
         [&] { SendMessageA(g_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0); }},
        {"system commands and the restore button", [&] { SendMessageA(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0); },
         [&] { CornerButton(m_frame, "mdiChildRestore")->click(); }},
        {"the subwindow and the system menu",
         [&] { tp::OuterWidget(b)->showMaximized(); },
         [&] {
             QMenu* sys = CornerButton(m_frame, "mdiChildSystemMenu")->menu();
             sys->actions().front()->trigger();  // "Восстановить"
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        w.maximize();
        EXPECT_TRUE(IsZoomed(b));
        EXPECT_TRUE(same(ChromeOf(m_frame), maximized)) << ChromeOf(m_frame).title;
        EXPECT_TRUE(FillsTheClient(b)) << "no caption";
        // The child's name is added only to the title on display: a program that reads its frame's
        // text must get back what it set.
        char text[64] = "";
        GetWindowTextA(m_frame, text, sizeof text);
        EXPECT_STREQ(text, "frame") << "the frame's own title stays";
        w.restore();
        // Pending messages are run only on the way back. The title and controls of a maximized
        // child are expected as soon as the call returns.
        tp::ProcessPendingMessages();
        EXPECT_FALSE(IsZoomed(b));
        EXPECT_TRUE(same(ChromeOf(m_frame), plain)) << ChromeOf(m_frame).title;
        EXPECT_FALSE(FillsTheClient(b));
    }

    // The title follows the child's; the system menu's items read in Russian.
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    SetWindowTextA(b, "B2");
    EXPECT_EQ(ChromeOf(m_frame).title, "frame - [B2]");
    // Restore comes first in this list, which the system menu case above relies on when it
    // triggers the front item.
    std::vector<std::string> items;
    for (QAction* act : CornerButton(m_frame, "mdiChildSystemMenu")->menu()->actions())
        if (!act->isSeparator()) items.push_back(act->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&Восстановить\tCtrl+F5", "Св&ернуть\tCtrl+F9",
                                               "Ра&звернуть\tCtrl+F10", "&Закрыть\tCtrl+F4",
                                               "С&ледующее\tCtrl+F6"}));
    // Another child activated while one is maximized comes maximized, and
    // the frame shows it.
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(Active(), a);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    EXPECT_EQ(ChromeOf(m_frame).title, "frame - [A]");
    EXPECT_TRUE(FillsTheClient(a));
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_TRUE(IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a));
    EXPECT_EQ(ChromeOf(m_frame).title, "frame - [B2]");
    // Minimized, the child gives the frame its title and bar back.
    CornerButton(m_frame, "mdiChildMinimize")->click();
    EXPECT_TRUE(IsIconic(b));
    EXPECT_TRUE(same(ChromeOf(m_frame), plain)) << ChromeOf(m_frame).title;

    // Closed from the frame's close button while maximized: the frame shows
    // whichever child is active next, as it stands.
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    CornerButton(m_frame, "mdiChildClose")->click();
    tp::ProcessPendingMessages();
    EXPECT_FALSE(IsWindow(b));
    ASSERT_EQ(Active(), a);
    // Either state is accepted for A, but the title and the controls must match the one it is in.
    EXPECT_EQ(ChromeOf(m_frame).title, IsZoomed(a) ? "frame - [A]" : "frame");
    EXPECT_EQ(ChromeOf(m_frame).systemMenu, bool(IsZoomed(a)));
}

/* A menu bar whose text is lower than the maximized child's controls grows
 * when they join it, and the frame's client area shrinks while the child is
 * being maximized: the child still ends maximized, without its caption, and
 * follows the smaller client area. */
TEST_F(Mdi, AChildMaximizedWhileTheMenuBarGrowsFillsTheClient) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "\xD4\xE0\xE9\xEB");  // "Файл"
    // The frame's menu bar is made again when the controls come and go:
    // every menu bar takes the small font.
    const QFont appFont = QApplication::font("QMenuBar");
    QFont tiny = appFont;
    tiny.setPixelSize(4);
    QApplication::setFont(tiny, "QMenuBar");
    // A failed ASSERT returns from the test at once. The destructor still runs then, so the tiny
    // font doesn't reach the tests that follow.
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font, "QMenuBar"); }
    } restore{appFont};
    // The menu is set after the font, so that the first bar is already made with the small text.
    ASSERT_TRUE(SetMenu(m_frame, menu));
    auto barHeight = [&] { return tp::TopLevelMenuBar(m_frame)->height(); };
    tp::ProcessPendingMessages();
    HWND b = NewChild("B");
    // Height and client area are taken with the child present but not maximized, as the state that
    // each pass starts from and returns to.
    const int plainBar = barHeight();
    RECT before;
    GetClientRect(g_client, &before);

    const struct { const char* name; std::function<void()> maximize; } ways[] = {
        {"messages", [&] { SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0); }},
        {"system command", [&] { SendMessageA(b, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {"the subwindow", [&] { tp::OuterWidget(b)->showMaximized(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        w.maximize();
        tp::ProcessPendingMessages();
        // If the bar didn't grow, the checks below would pass without testing the case, so the
        // test stops here.
        ASSERT_GT(barHeight(), plainBar) << "the controls make the menu bar taller";
        RECT now;
        GetClientRect(g_client, &now);
        EXPECT_LT(now.bottom, before.bottom);
        EXPECT_TRUE(IsZoomed(b));
        EXPECT_TRUE(tp::OuterWidget(b)->isMaximized());
        // The client is measured anew inside: if the bar grows from 10 to 24 pixels, the child
        // must have followed the client to a height 14 smaller.
        EXPECT_TRUE(FillsTheClient(b)) << "no caption, the client's size";
        EXPECT_EQ(ChromeOf(m_frame).title, "frame - [B]");
        // Takes the controls out again, so that the next way also has to make the bar grow.
        SendMessageA(g_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
        tp::ProcessPendingMessages();
        EXPECT_FALSE(IsZoomed(b));
        EXPECT_FALSE(FillsTheClient(b));
        EXPECT_EQ(ChromeOf(m_frame).title, "frame");
    }
}

/* TranslateMDISysAccel: the keys of a child's system menu reach the active
 * child as WM_SYSCOMMAND; other keys are left alone. */
TEST_F(Mdi, TheSystemMenuKeysReachTheActiveChild) {
    HWND a = NewChild("A");
    // Stands in for the line in a program's message loop: a key that TranslateMDISysAccel has
    // handled is reported as done and goes no further. The lambda captures nothing and reads the
    // global client.
    tp::SetPreTranslateHook([](MSG& msg) { return TranslateMDISysAccel(g_client, &msg) != FALSE; });
    // A key and the state expected after it. The cases share one child and run in order, so each
    // starts from the state the one before left.
    struct Case { UINT vk; UINT mods; bool zoomed, iconic, alive; };
    const Case cases[] = {
        {VK_F10, tp::KM_CONTROL, true, false, true},  {VK_F5, tp::KM_CONTROL, false, false, true},
        {VK_F9, tp::KM_CONTROL, false, true, true},   {VK_F5, tp::KM_CONTROL, false, false, true},
        {VK_F10, 0, false, false, true},              {VK_F10, tp::KM_CONTROL | tp::KM_ALT, false, false, true},
        {VK_F4, tp::KM_CONTROL, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " mods " << c.mods);
        tp::KeyPress(c.vk, c.mods);
        tp::ProcessPendingMessages();
        ASSERT_EQ(bool(IsWindow(a)), c.alive);
        // The handle is dead after Ctrl+F4, so there is no state left to ask for.
        if (!c.alive) break;
        EXPECT_EQ(bool(IsZoomed(a)), c.zoomed);
        EXPECT_EQ(bool(IsIconic(a)), c.iconic);
    }
    // The hook is not tied to the fixture and would otherwise go on filtering keys in later tests.
    tp::SetPreTranslateHook(nullptr);
}

/* Qt's own widgets read in Russian: the subwindow's menu of an MDI child. */
bool ImagePluginLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/imageformats/") != std::string::npos) return true;
    return false;
}

/* The standard icons the menu bar and the MDI children take come from
 * image files of built-in formats; reading them through a reader that
 * guesses the format loads every image plug-in. A frame with its menu and a
 * child, drawn, reads none of them (in a process of its own: one that drew
 * a standard icon before has loaded the plug-ins), and a maximized child's
 * buttons draw the style's icons as they are. */
TEST_F(Mdi, StandardIconsAreReadOnlyWhenDrawn) {
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, SetUp included. A plain fork would inherit the plug-ins loaded by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HMENU menu = CreateMenu();
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "\xD4\xE0\xE9\xEB");
            SetMenu(m_frame, menu);
            NewChild("A");
            tp::ProcessPendingMessages();
            tp::OuterWidget(m_frame)->repaint();
            _exit(ImagePluginLoaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");

    // The statement above ran only in the other process, so this one still has a frame without a
    // menu or child.
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "\xD4\xE0\xE9\xEB");
    ASSERT_TRUE(SetMenu(m_frame, menu));
    HWND a = NewChild("A");
    EXPECT_TRUE(QApplication::windowIcon().isNull()) << "the application's icon is as it was";
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    tp::ProcessPendingMessages();
    // A second instance of the application's style, made by name and owned here, supplies the
    // icons to compare with.
    std::unique_ptr<QStyle> own(QStyleFactory::create(QApplication::style()->objectName()));
    ASSERT_NE(own, nullptr);
    const struct { const char* button; QStyle::StandardPixmap sp; } cases[] = {
        {"mdiChildSystemMenu", QStyle::SP_FileIcon},
        {"mdiChildMinimize", QStyle::SP_TitleBarMinButton},
        {"mdiChildRestore", QStyle::SP_TitleBarNormalButton},
        {"mdiChildClose", QStyle::SP_TitleBarCloseButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QToolButton* b = CornerButton(m_frame, c.button);
        ASSERT_NE(b, nullptr);
        const QIcon want = own->standardIcon(c.sp, nullptr, b);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->icon().availableSizes(), want.availableSizes());
        // Pixmaps have no comparison of their own, so they are compared as images, at several
        // sizes because an icon may hold a different picture for each.
        for (int size : {8, 16, 20, 32})
            EXPECT_EQ(b->icon().pixmap(size).toImage(), want.pixmap(size).toImage()) << size;
    }
}

TEST_F(Mdi, QtsOwnTextsReadInRussian) {
    // The texts come from Qt's own translation file, which not every installation has; without it
    // the test is skipped rather than failed.
    if (!QFileInfo::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
        GTEST_SKIP() << "Qt's Russian texts are not installed";
    HWND a = NewChild("A");
    auto* sub = qobject_cast<QMdiSubWindow*>(tp::OuterWidget(a));
    ASSERT_NE(sub, nullptr);
    bool close = false;
    // The mnemonic mark is removed before comparing, as its place depends on the translation.
    // text() returns a copy, so the menu itself is unchanged.
    for (QAction* act : sub->systemMenu()->actions())
        close = close || act->text().remove(QLatin1Char('&')) == QString::fromUtf8("Закрыть");
    EXPECT_TRUE(close);
}

}  // namespace
