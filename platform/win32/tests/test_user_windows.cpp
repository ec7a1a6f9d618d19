// Window classes, creation and destruction, window procedures and
// subclassing, the CBT hook, the message queue, the hierarchy and geometry.
#include <windows.h>
#include <tp/qtwin.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A message as the window procedure received it. The parameters are copied raw, so a pointer
// inside l may be dangling by the time a test looks at it.
struct Msg {
    HWND hwnd;
    UINT msg;
    WPARAM w;
    LPARAM l;
};
// Shared by the recording procedures of this file, so it holds the messages of several windows in
// one order of arrival. Tests compare positions in it across windows and clear it before the step
// they examine.
std::vector<Msg> g_log;

// Limits the log to messages that the tests reason about. Several tests compare complete lists, so
// adding a message here can lengthen their results: MoveWindow, for example, is expected to give
// exactly three entries.
bool Logged(UINT m) {
    return m == WM_NCCREATE || m == WM_CREATE || m == WM_DESTROY || m == WM_NCDESTROY || m == WM_SIZE ||
           m == WM_MOVE || m == WM_WINDOWPOSCHANGED || m == WM_USER || m == WM_USER + 1 || m == WM_TIMER ||
           m == WM_ENABLE || m == WM_SHOWWINDOW || m == WM_PARENTNOTIFY;
}

// Records before handling, so the log shows the order in which messages arrived even when handling
// one sends others. WM_USER answers twice its wParam, 5 giving 10, which lets a test prove that a
// result came back from this procedure.
LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (Logged(m)) g_log.push_back({h, m, w, l});
    if (m == WM_USER) return LRESULT(w * 2);
    return DefWindowProcA(h, m, w, l);
}

// WM_CREATE / WM_NCCREATE answers chosen by the test.
LRESULT g_createAnswer = 0;
// The two answers have opposite conventions: WM_NCCREATE must return nonzero for creation to go
// on, while WM_CREATE returns 0 to go on and -1 to stop. These defaults let the creation succeed.
LRESULT g_ncCreateAnswer = TRUE;
LRESULT CALLBACK FailingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (Logged(m)) g_log.push_back({h, m, w, l});
    if (m == WM_NCCREATE) {
        // The default handling still runs for its effects, but its result is dropped in favour of
        // the answer the test chose.
        DefWindowProcA(h, m, w, l);
        return g_ncCreateAnswer;
    }
    if (m == WM_CREATE) return g_createAnswer;
    return DefWindowProcA(h, m, w, l);
}

// Fixtures run this before every test while classes stay registered for the process, so an
// existing name is left alone. It returns void because the ASSERT macros need that.
void RegisterOnce(const char* name, WNDPROC proc, UINT style = 0) {
    WNDCLASSA wc{};
    if (GetClassInfoA(nullptr, name, &wc)) return;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    // A system colour may stand in for a brush when given as its index plus one; the addition
    // keeps index 0 from looking like a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ASSERT_NE(RegisterClassA(&wc), 0);
}

// Registers the common classes, empties the log and keeps a list of top-level windows, so that a
// test which stops early at an ASSERT still has them destroyed.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        tp::EnsureApplication();
        RegisterOnce("TestLog", LogProc);
        RegisterOnce("TestFail", FailingProc);
        g_log.clear();
    }
    // Tests may have destroyed some of these windows themselves, and a refused creation leaves a
    // null in the list, so each handle is checked first. The pending messages run last to keep
    // leftovers out of the next test.
    void TearDown() override {
        for (HWND h : m_windows)
            if (IsWindow(h)) DestroyWindow(h);
        tp::ProcessPendingMessages();
    }
    // The style lacks WS_VISIBLE, so the window starts hidden, and tests that need it on screen
    // call ShowWindow. A failed creation is returned as null to the caller.
    HWND Top(const char* text = "top", int x = 100, int y = 50, int w = 300, int h = 200) {
        HWND hwnd = CreateWindowExA(0, "TestLog", text, WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr, nullptr, nullptr,
                                    nullptr);
        m_windows.push_back(hwnd);
        return hwnd;
    }
    // For a child window the menu parameter carries the control id. The handle is not added to
    // m_windows because the child is destroyed together with its parent.
    HWND Child(HWND parent, int id, const char* cls = "TestLog", const char* text = "") {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent,
                               reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }
    // Picks one window's messages out of the shared log and keeps their order, so a test can
    // compare a sequence without the entries of parents or siblings.
    std::vector<UINT> Messages(HWND h) {
        std::vector<UINT> out;
        for (const Msg& m : g_log)
            if (m.hwnd == h) out.push_back(m.msg);
        return out;
    }
    std::vector<HWND> m_windows;
};

TEST_F(Windows, ClassNamesAreCaseInsensitiveAndRegisteredOnce) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "testlog";
    EXPECT_EQ(RegisterClassA(&wc), 0) << "same name in another case";
    // The second refusal has another cause: the name is new, but a class without a window
    // procedure cannot be registered.
    wc.lpfnWndProc = nullptr;
    wc.lpszClassName = "NoProc";
    EXPECT_EQ(RegisterClassA(&wc), 0);

    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "TESTLOG", &info));
    EXPECT_EQ(info.lpfnWndProc, &LogProc);
    // The lookup ignores case, yet the name comes back in the spelling used at registration.
    EXPECT_STREQ(info.lpszClassName, "TestLog");

    HWND h = CreateWindowExA(0, "tEsTlOg", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    // Room for four characters and the terminator: "TestLog" is cut to "Test", and the returned
    // length of 4 leaves the terminator out.
    char name[5];
    EXPECT_EQ(GetClassNameA(h, name, sizeof name), 4);
    EXPECT_STREQ(name, "Test");
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

    WNDCLASSA temp{};
    temp.lpfnWndProc = LogProc;
    temp.lpszClassName = "Temporary";
    ATOM atom = RegisterClassA(&temp);
    ASSERT_NE(atom, 0);
    // The atom returned by RegisterClassA can be used in place of the class name, packed into the
    // pointer by MAKEINTATOM.
    HWND t = CreateWindowExA(0, MAKEINTATOM(atom), "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(UnregisterClassA("Temporary", nullptr)) << "a window of the class still exists";
    DestroyWindow(t);
    // With its last window gone, the class can be unregistered, again without regard to case.
    EXPECT_TRUE(UnregisterClassA("temporary", nullptr));
    EXPECT_FALSE(GetClassInfoA(nullptr, "Temporary", &info));
    DestroyWindow(h);
}

TEST_F(Windows, CreationSendsTheDocumentedSequence) {
    int param = 7;
    HWND parent = Top();
    // Drops the parent's own creation messages, so that index 0 is the child's first message. The
    // fixed indices below rely on this.
    g_log.clear();
    HWND child = CreateWindowExA(0, "TestLog", "\xC8\xEC\xFF",  // "Имя" in CP1251
                                 WS_CHILD, 5, 6, 40, 30, parent,
                                 reinterpret_cast<HMENU>(intptr_t(42)), nullptr, &param);
    ASSERT_NE(child, nullptr);
    std::vector<UINT> seq = Messages(child);
    ASSERT_GE(seq.size(), 4u);
    EXPECT_EQ(std::vector<UINT>(seq.begin(), seq.begin() + 4),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(g_log[0].l);
    (void)cs;  // only valid during the call; the values are checked through the window
    // WM_SIZE carries the client width in the low word and the height in the high word. This child
    // has neither border nor scroll bar, so the client size equals the 40 by 30 it was created
    // with.
    EXPECT_EQ(MAKELPARAM(40, 30), g_log[2].l);
    // WM_MOVE gives the position inside the parent's client area, not on the screen.
    EXPECT_EQ(MAKELPARAM(5, 6), g_log[3].l);
    EXPECT_EQ(Messages(parent), (std::vector<UINT>{WM_PARENTNOTIFY}));
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetDlgItem(parent, 42), child);
    EXPECT_EQ(GetParent(child), parent);
    char text[16];
    EXPECT_EQ(GetWindowTextA(child, text, sizeof text), 3);
    EXPECT_STREQ(text, "\xC8\xEC\xFF");
    EXPECT_EQ(CreateWindowExA(0, "TestLog", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr)
        << "a child window needs a parent";
}

TEST_F(Windows, CreationFailsWhenTheProcedureRefuses) {
    // One way to refuse creation: the answers for WM_NCCREATE and WM_CREATE, and the complete list
    // of logged messages that must result.
    struct Case {
        LRESULT nc, create;
        std::vector<UINT> expected;
    };
    // Refusing in WM_CREATE happens to a window that already exists, so it gets the full
    // WM_DESTROY and WM_NCDESTROY. Refusing in WM_NCCREATE comes earlier: WM_CREATE is not sent,
    // and only WM_NCDESTROY follows.
    const Case cases[] = {
        {TRUE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
        {FALSE, 0, {WM_NCCREATE, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        g_ncCreateAnswer = c.nc;
        g_createAnswer = c.create;
        HWND h = CreateWindowExA(0, "TestFail", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(h, nullptr);
        ASSERT_FALSE(g_log.empty());
        // CreateWindowExA returns null here, so the log is the only source of the handle the
        // window had for a short time.
        HWND made = g_log[0].hwnd;
        EXPECT_EQ(Messages(made), c.expected);
        EXPECT_FALSE(IsWindow(made));
    }
    // The answers are globals, and without this reset the next window of the class would still be
    // refused with the last case's values.
    g_ncCreateAnswer = TRUE;
    g_createAnswer = 0;
}

// Records, during the parent's WM_DESTROY, whether its children still exist.
bool g_childAliveDuringParentDestroy = false;
// Null switches the observation in WatchProc off, so it is set just before the destruction under
// test and cleared right after it.
HWND g_watchedChild = nullptr;
// Looks at the child before handing the message on, then relies on LogProc for the usual recording
// and default handling.
LRESULT CALLBACK WatchProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY && g_watchedChild) g_childAliveDuringParentDestroy = IsWindow(g_watchedChild);
    return LogProc(h, m, w, l);
}

TEST_F(Windows, DestroySendsDestroyParentFirstAndNcDestroyAfterTheChildren) {
    RegisterOnce("TestWatch", WatchProc);
    HWND top = CreateWindowExA(0, "TestWatch", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Builds three levels: top holds a and b, and a holds a1. The watched window is a1, so the
    // check covers a grandchild as well.
    HWND a = Child(top, 1), b = Child(top, 2), a1 = Child(a, 3);
    g_watchedChild = a1;
    // QPointer becomes null when the widget is deleted, which shows that the Qt object goes away
    // and not just the handle.
    QPointer<QWidget> widget = tp::WidgetFromHwnd(a);
    g_log.clear();
    ASSERT_TRUE(DestroyWindow(top));
    g_watchedChild = nullptr;
    EXPECT_TRUE(g_childAliveDuringParentDestroy);

    // Gives the place of a message in the shared log, or -1 when it was not sent. The ASSERT_GE
    // below catches the -1, which would otherwise pass as "earlier than everything" in the
    // comparisons.
    auto pos = [&](HWND h, UINT m) {
        for (size_t i = 0; i < g_log.size(); ++i)
            if (g_log[i].hwnd == h && g_log[i].msg == m) return int(i);
        return -1;
    };
    for (HWND h : {top, a, b, a1}) {
        ASSERT_GE(pos(h, WM_DESTROY), 0);
        EXPECT_GT(pos(h, WM_NCDESTROY), pos(h, WM_DESTROY));
        EXPECT_FALSE(IsWindow(h));
    }
    // WM_DESTROY travels downwards and WM_NCDESTROY comes back upwards, so the parent's pair
    // encloses each child's pair. The order between the siblings a and b is left open.
    for (HWND c : {a, b, a1}) {
        EXPECT_LT(pos(top, WM_DESTROY), pos(c, WM_DESTROY));
        EXPECT_GT(pos(top, WM_NCDESTROY), pos(c, WM_NCDESTROY));
    }
    EXPECT_LT(pos(a, WM_DESTROY), pos(a1, WM_DESTROY));
    EXPECT_GT(pos(a, WM_NCDESTROY), pos(a1, WM_NCDESTROY));
    EXPECT_EQ(g_log.back().hwnd, top);
    tp::ProcessPendingMessages();
    EXPECT_TRUE(widget.isNull());
    // A handle that no longer names a window makes DestroyWindow answer FALSE.
    EXPECT_FALSE(DestroyWindow(top));
}

// Destroys its window from inside its own messages, the way a close button does.
int g_destroyCalls = 0;
// After the button press has destroyed the window, the procedure still goes on to DefWindowProcA
// with the dead handle, as ordinary window code does.
LRESULT CALLBACK SelfDestroyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) DestroyWindow(h);
    if (m == WM_DESTROY) {
        // Counts deliveries of WM_DESTROY. The nested DestroyWindow below must not cause another
        // one, or the count would rise above 1 and the calls would recurse.
        ++g_destroyCalls;
        EXPECT_TRUE(DestroyWindow(h)) << "a second call during the destruction is harmless";
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(Windows, DestroyFromInsideTheWindowsOwnEventIsSafe) {
    RegisterOnce("TestSelfDestroy", SelfDestroyProc);
    HWND top = Top();
    HWND c = CreateWindowExA(0, "TestSelfDestroy", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr,
                             nullptr);
    ShowWindow(top, SW_SHOW);
    QPointer<QWidget> widget = tp::WidgetFromHwnd(c);
    ASSERT_TRUE(widget);
    g_destroyCalls = 0;
    // A real Qt press event is used instead of SendMessageA, so that the widget's own event
    // handler is on the stack while its window is destroyed.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);  // WM_LBUTTONDOWN destroys the window inside the widget's handler
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(g_destroyCalls, 1);
    // The handle dies at once, but the widget may still be in use by the event handler that is
    // returning. Its deletion is therefore checked only after the pending messages have run.
    tp::ProcessPendingMessages();
    EXPECT_TRUE(widget.isNull());

    HWND closing = CreateWindowExA(0, "TestSelfDestroy", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
    SendMessageA(closing, WM_CLOSE, 0, 0);  // DefWindowProcA destroys
    EXPECT_FALSE(IsWindow(closing));
}

// The procedure that was replaced. SubclassProc needs it to pass messages on, so it has to hold
// the value SetWindowLongPtrA returned before another message is sent to the window.
WNDPROC g_prevProc = nullptr;
// Answers one message itself and leaves the rest to the old procedure. LogProc has no special
// answer for WM_USER + 1, so a result of 42 there shows that the replacement ran.
LRESULT CALLBACK SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1) return 42;
    return CallWindowProcA(g_prevProc, h, m, w, l);
}

TEST_F(Windows, SubclassingReplacesTheProcedureAndCallsThrough) {
    HWND h = Top("subclassed");
    g_prevProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(g_prevProc, &LogProc);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 42);
    // 21 doubled by LogProc is 42, so this result comes from the original procedure and not from
    // the constant above.
    EXPECT_EQ(SendMessageA(h, WM_USER, 21, 0), 42) << "through to the class procedure";
    char text[32];
    EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 10);

    SetWindowLongPtrA(h, GWLP_USERDATA, 0x1234);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0x1234);
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    // Writing WS_VISIBLE into the style must really show the window: both IsWindowVisible and the
    // Qt widget have to agree with the new bit.
    SetWindowLongPtrA(h, GWL_STYLE, style | WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(tp::OuterWidget(h)->isVisible());
}

// The CBT hook sees the window before WM_NCCREATE and may subclass it.
std::vector<UINT> g_seenBySubclass;
WNDPROC g_hookPrev = nullptr;
HHOOK g_hook = nullptr;
bool g_refuse = false;
std::string g_hookName;
// Notes every message before passing it on, so the first entry tells how early in the window's
// life the replacement took effect.
LRESULT CALLBACK HookSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_seenBySubclass.push_back(m);
    return CallWindowProcA(g_hookPrev, h, m, w, l);
}
// For HCBT_CREATEWND, wParam is the new window and lParam points to its creation data. Other codes
// go straight to the next hook.
LRESULT CALLBACK CbtHook(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
        auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(l);
        // The window name may be null, and a std::string must not be built from a null pointer.
        g_hookName = cbt->lpcs->lpszName ? cbt->lpcs->lpszName : "";
        // A nonzero answer cancels the creation. It returns before the subclassing and before
        // CallNextHookEx, so the older hook does not see a refused window.
        if (g_refuse) return 1;
        HWND h = reinterpret_cast<HWND>(w);
        g_hookPrev = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookSubclass)));
    }
    return CallNextHookEx(g_hook, code, w, l);
}
int g_olderHookCalls = 0;
// Returns 0, which lets the creation go on. CbtHook passes this value back as its own result.
LRESULT CALLBACK OlderHook(int code, WPARAM, LPARAM) {
    if (code == HCBT_CREATEWND) ++g_olderHookCalls;
    return 0;
}

TEST_F(Windows, CbtHookSubclassesBeforeNcCreateAndCanRefuse) {
    // The hook installed last is called first, so this one is reached only if CbtHook calls
    // CallNextHookEx.
    HHOOK older = SetWindowsHookExA(WH_CBT, OlderHook, nullptr, GetCurrentThreadId());
    g_hook = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hook, nullptr);
    g_seenBySubclass.clear();
    g_olderHookCalls = 0;
    HWND h = Top("hooked");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(g_hookName, "hooked");
    ASSERT_FALSE(g_seenBySubclass.empty());
    EXPECT_EQ(g_seenBySubclass.front(), UINT(WM_NCCREATE));
    EXPECT_EQ(g_olderHookCalls, 1) << "CallNextHookEx reaches the older hook";
    EXPECT_EQ(Messages(h).front(), UINT(WM_NCCREATE)) << "the class procedure still gets everything";

    g_refuse = true;
    g_log.clear();
    EXPECT_EQ(Top("refused"), nullptr);
    // The refusal comes before WM_NCCREATE, so not even WM_NCDESTROY is sent, unlike a refusal by
    // the window procedure.
    EXPECT_TRUE(g_log.empty()) << "a refused window gets no message";
    g_refuse = false;

    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
    EXPECT_TRUE(UnhookWindowsHookEx(older));
    // A second removal of the same hook fails, which shows that the first one really took it out.
    EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
    // The name is emptied so that a hook still running would show itself by storing "unhooked".
    g_hookName.clear();
    Top("unhooked");
    EXPECT_TRUE(g_hookName.empty());
}

TEST_F(Windows, SendCallsAtOncePostWaitsForTheQueue) {
    HWND h = Top();
    g_log.clear();
    EXPECT_EQ(SendMessageA(h, WM_USER, 5, 0), 10);
    EXPECT_EQ(g_log.size(), 1u);
    g_log.clear();
    ASSERT_TRUE(PostMessageA(h, WM_USER, 1, 0));
    ASSERT_TRUE(PostMessageA(h, WM_USER + 1, 2, 0));
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));

    MSG m;
    // PM_NOREMOVE only looks: this WM_USER stays in the queue and is fetched again by the
    // GetMessageA further down.
    ASSERT_TRUE(PeekMessageA(&m, h, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER));
    // Removes the second message past the first one, so just the earlier WM_USER is left for what
    // follows.
    ASSERT_TRUE(PeekMessageA(&m, h, WM_USER + 1, WM_USER + 1, PM_REMOVE)) << "a filter picks a later message";
    EXPECT_EQ(m.wParam, 2u);
    // Called while a message is still waiting. WM_QUIT must not overtake it, although the quit
    // request comes before the next GetMessageA.
    PostQuitMessage(3);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE) << "WM_QUIT waits until the queue is empty";
    EXPECT_EQ(m.message, UINT(WM_USER));
    DispatchMessageA(&m);
    EXPECT_EQ(g_log.size(), 1u);
    // GetMessageA answers 0 for WM_QUIT, which is what ends an ordinary message loop. The exit
    // code 3 arrives in wParam.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);

    // Posted messages to a window destroyed before they run are dropped;
    // ProcessPendingMessages runs the rest.
    HWND gone = Top();
    PostMessageA(gone, WM_USER, 0, 0);
    PostMessageA(h, WM_USER, 9, 0);
    DestroyWindow(gone);
    // Clears what destroying the window has logged, so the single entry expected below can only be
    // the message posted to h.
    g_log.clear();
    tp::ProcessPendingMessages();
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].hwnd, h);
}

TEST_F(Windows, GetMessageWaitsWhileQtEventsRun) {
    HWND h = Top();
    // Nothing is queued when GetMessageA starts. The message appears after 20 ms, and only if the
    // wait lets Qt timers run; a wait that blocked them would not end.
    QTimer::singleShot(20, [h] { PostMessageA(h, WM_USER + 1, 77, 0); });
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.hwnd, h);
    EXPECT_EQ(m.wParam, 77u);

    // With a window given, the timer keeps the caller's id 5, which then arrives as wParam of
    // WM_TIMER.
    ASSERT_EQ(SetTimer(h, 5, 10, nullptr), 5u);
    ASSERT_EQ(GetMessageA(&m, h, WM_TIMER, WM_TIMER), TRUE);
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_TRUE(KillTimer(h, 5));
    // The timer is already gone, so the second call reports failure.
    EXPECT_FALSE(KillTimer(h, 5));
}

TEST_F(Windows, ANestedEventLoopStillRunsPostedMessages) {
    // A modal Qt loop opened from inside GetMessageA's event processing (a
    // timer, a menu click) must still see the messages posted meanwhile.
    HWND h = Top();
    bool nestedSaw = false;
    // Runs once GetMessageA below starts processing events, which puts the loop created here
    // inside that call.
    QTimer::singleShot(0, [&] {
        g_log.clear();
        PostMessageA(h, WM_USER + 1, 5, 0);
        QEventLoop loop;
        QTimer poll;
        // Looks into the log every millisecond. The message is posted and not sent, so it can get
        // there only if the nested loop dispatches it to LogProc.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (const Msg& m : g_log)
                if (m.msg == WM_USER + 1) nestedSaw = true;
            if (nestedSaw) loop.quit();
        });
        poll.start(1);
        // A limit of two seconds: if the message is not dispatched, the loop still ends and the
        // test fails instead of hanging.
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        // Posted when the nested loop has ended, so this is the message that the outer GetMessageA
        // must return, not the one already dispatched inside.
        PostMessageA(h, WM_USER, 1, 0);
    });
    MSG m;
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_TRUE(nestedSaw);
    EXPECT_EQ(m.message, UINT(WM_USER)) << "the loop's caller takes what is posted after";
}

TEST_F(Windows, FindWindowExByClassAndName) {
    RegisterOnce("TestOther", LogProc);
    HWND p = Top();
    HWND a1 = Child(p, 1, "TestLog", "first");
    HWND o = Child(p, 2, "TestOther", "other");
    HWND a2 = Child(p, 3, "TestLog", "Second");
    // One search: the sibling to start after, or null for the beginning, then class and name,
    // where null matches anything.
    struct Case {
        HWND after;
        const char* cls;
        const char* name;
        HWND expected;
    };
    // The first three cases walk through the children of one class until none is left. "second"
    // finds "Second", so names ignore case too. In the last case p is not a child of itself, so it
    // is no valid starting point and nothing is found.
    const Case cases[] = {
        {nullptr, "TESTLOG", nullptr, a1},   {a1, "testlog", nullptr, a2}, {a2, "TestLog", nullptr, nullptr},
        {nullptr, nullptr, "second", a2},    {nullptr, "TestOther", "other", o},
        {nullptr, "TestOther", "first", nullptr}, {p, "TestLog", nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowExA(p, c.after, c.cls, c.name), c.expected) << (c.cls ? c.cls : "") << "/"
                                                                        << (c.name ? c.name : "");
    // A null parent searches the top-level windows, where p is found by the title Top gives by
    // default.
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, "TestLog", "top"), p) << "top-level windows";
    EXPECT_EQ(FindWindowExA(p, nullptr, "TestOther", nullptr), o);
}

TEST_F(Windows, SetParentMovesTheWindowAndItsWidget) {
    HWND a = Top("a"), b = Top("b");
    HWND c = CreateWindowExA(0, "TestLog", "", WS_CHILD, 7, 8, 30, 20, a, nullptr, nullptr, nullptr);
    // SetParent returns the former parent, and null when it fails, as in the descendant case
    // below.
    EXPECT_EQ(SetParent(c, b), a);
    EXPECT_EQ(GetParent(c), b);
    EXPECT_TRUE(IsChild(b, c));
    EXPECT_FALSE(IsChild(a, c));
    EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
    EXPECT_EQ(tp::WidgetFromHwnd(c)->parentWidget(), tp::WidgetFromHwnd(b));
    // Mapping the child's origin into b gives 7 and 8 again: the position relative to the parent
    // is kept across the move.
    POINT pt{0, 0};
    MapWindowPoints(c, b, &pt, 1);
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.y, 8);
    HWND grandchild = Child(c, 1);
    EXPECT_EQ(SetParent(c, grandchild), nullptr) << "a window cannot move under its own descendant";
    EXPECT_EQ(GetParent(c), b);
}

TEST_F(Windows, RectanglesFollowMoveWindow) {
    HWND top = Top("top", 100, 50, 300, 200);
    HWND c = Child(top, 1);
    g_log.clear();
    ASSERT_TRUE(MoveWindow(c, 10, 20, 120, 80, TRUE));
    RECT wr, cr;
    GetWindowRect(c, &wr);
    GetClientRect(c, &cr);
    // Screen coordinates: left 100 + 10 = 110, top 50 + 20 = 70, right 110 + 120 = 230 and bottom
    // 70 + 80 = 150. The parent's client area thus starts at its window position, with no frame
    // added.
    EXPECT_EQ((std::vector<LONG>{wr.left, wr.top, wr.right, wr.bottom}), (std::vector<LONG>{110, 70, 230, 150}));
    EXPECT_EQ((std::vector<LONG>{cr.left, cr.top, cr.right, cr.bottom}), (std::vector<LONG>{0, 0, 120, 80}));
    EXPECT_EQ(Messages(c), (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    EXPECT_EQ(g_log[2].w, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(g_log[2].l, MAKELPARAM(120, 80));
    EXPECT_EQ(g_log[1].l, MAKELPARAM(10, 20));
    // Point 3, 4 in the child is 110 + 3 = 113 and 70 + 4 = 74 on the screen. Relative to the
    // parent it becomes 113 - 100 = 13 and 74 - 50 = 24.
    POINT p{3, 4};
    ClientToScreen(c, &p);
    EXPECT_EQ(p.x, 113);
    EXPECT_EQ(p.y, 74);
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 24);

    g_log.clear();
    MoveWindow(c, 10, 20, 120, 80, TRUE);
    EXPECT_EQ(Messages(c), (std::vector<UINT>{WM_WINDOWPOSCHANGED})) << "nothing changed: no WM_SIZE or WM_MOVE";
    g_log.clear();
    // SWP_NOMOVE makes the zero position meaningless, so the child stays at 10, 20 and no WM_MOVE
    // is sent.
    SetWindowPos(c, nullptr, 0, 0, 60, 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Messages(c), (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_SIZE}));

    // A menu bar takes room above the client area.
    RECT before;
    GetClientRect(top, &before);
    auto* bar = new QMenuBar;
    bar->addMenu("File");
    g_log.clear();
    tp::SetTopLevelMenuBar(top, bar);
    RECT after, outer;
    GetClientRect(top, &after);
    GetWindowRect(top, &outer);
    EXPECT_EQ(after.bottom, before.bottom - bar->height());
    EXPECT_GT(bar->height(), 0);
    // The outer height stays 200: the bar takes its room from the client area, and the window does
    // not grow.
    EXPECT_EQ(outer.bottom - outer.top, 200);
    ASSERT_FALSE(Messages(top).empty());
    // The window did not change its outer size, but its client area did, so it must be told by
    // WM_SIZE with the reduced height in the high word.
    EXPECT_EQ(g_log.back().msg, UINT(WM_SIZE));
    EXPECT_EQ(HIWORD(g_log.back().l), after.bottom);
}

TEST_F(Windows, ATopLevelWindowsMenuIsShownAndDestroyedWithIt) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, "&File");
    HWND h = CreateWindowExA(0, "TestLog", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, menu, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetMenu(h), menu);
    EXPECT_NE(tp::TopLevelMenuBar(h), nullptr);
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_LT(rc.bottom, 100) << "the bar is outside the client area";
    DestroyWindow(h);
    // A menu set on a window is destroyed with it, so the test has no DestroyMenu of its own.
    EXPECT_FALSE(IsMenu(menu));
}

TEST_F(Windows, ZOrderAndRelatives) {
    HWND p = Top();
    HWND a = Child(p, 1), b = Child(p, 2), c = Child(p, 3);
    EXPECT_EQ(GetWindow(p, GW_CHILD), a) << "the first child created is on top";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    // SWP_NOMOVE and SWP_NOSIZE make the zeros irrelevant, leaving only the change of order.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(p, GW_CHILD), c);
    EXPECT_EQ(GetTopWindow(p), c);
    std::vector<HWND> seen;
    // The lambda captures nothing, so it converts to the plain function pointer the call needs,
    // and the vector travels through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumChildWindows(
        p, [](HWND h, LPARAM l) { reinterpret_cast<std::vector<HWND>*>(l)->push_back(h); return TRUE; },
        reinterpret_cast<LPARAM>(&seen));
    // Enumeration follows the stacking order from the top: c was raised, and a and b keep their
    // order behind it.
    EXPECT_EQ(seen, (std::vector<HWND>{c, a, b}));
}

TEST_F(Windows, VisibilityAndEnabledState) {
    HWND top = Top();
    HWND c = Child(top, 1);
    EXPECT_FALSE(IsWindowVisible(c)) << "visible style, hidden parent";
    g_log.clear();
    // ShowWindow answers whether the window was visible before, so the first call gives FALSE
    // although it succeeds.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(c));
    EXPECT_TRUE(ShowWindow(top, SW_SHOW)) << "answers the previous state";
    EXPECT_EQ(Messages(top).front(), UINT(WM_SHOWWINDOW));
    g_log.clear();
    // EnableWindow answers whether the window was disabled before, so FALSE here means that it had
    // been enabled.
    EXPECT_FALSE(EnableWindow(c, FALSE));
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_FALSE(tp::WidgetFromHwnd(c)->isEnabled());
    EXPECT_TRUE(EnableWindow(c, TRUE)) << "was disabled";
    EXPECT_EQ(Messages(c), (std::vector<UINT>{WM_ENABLE, WM_ENABLE}));
    EXPECT_TRUE(ShowWindow(c, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(c));
    // Hiding clears the child's own style bit, unlike the start of this test, where the bit was
    // set and only the hidden parent made it invisible.
    EXPECT_FALSE(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(Windows, WindowTextIsCp1251AtTheQtBoundary) {
    HWND h = Top();
    ASSERT_TRUE(SetWindowTextA(h, "\xCC\xEE\xE4\xF3\xEB\xFC"));  // "Модуль"
    EXPECT_EQ(tp::OuterWidget(h)->windowTitle(), QString::fromUtf8("Модуль"));
    EXPECT_EQ(GetWindowTextLengthA(h), 6);
    // Four bytes hold three letters and the terminator, so the six-letter title is cut in half.
    // With a size of 0 nothing is copied and the length is 0.
    char small[4];
    EXPECT_EQ(GetWindowTextA(h, small, sizeof small), 3);
    EXPECT_STREQ(small, "\xCC\xEE\xE4");
    EXPECT_EQ(GetWindowTextA(h, small, 0), 0);
}

TEST_F(Windows, SetRedrawTurnsWidgetUpdatesOffAndOn) {
    HWND h = Top();
    QWidget* w = tp::OuterWidget(h);
    SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    EXPECT_FALSE(w->updatesEnabled());
    SendMessageA(h, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(w->updatesEnabled());
}

TEST_F(Windows, ScrollInfoIsKeptWithinItsRange) {
    HWND h = CreateWindowExA(0, "TestLog", "", WS_OVERLAPPED | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    // Created without Top because of WS_VSCROLL, so it is added by hand for TearDown to destroy.
    m_windows.push_back(h);
    int lo = -1, hi = -1;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100) << "the default range of a standard scroll bar";
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 95, 0};
    // The highest position is the maximum minus the page plus one: 100 - 10 + 1 = 91. The
    // requested 95 is cut to that, and the call returns the position actually set.
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 91) << "the position stops where the page ends";
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 91);
    // SetScrollPos returns the previous position, 91, while the new one is raised from -5 to the
    // minimum 0.
    EXPECT_EQ(SetScrollPos(h, SB_VERT, -5, TRUE), 91);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &out));
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nMax, 100);
    HWND plain = Top();
    EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &out)) << "no scroll bar";
    EXPECT_EQ(GetScrollPos(plain, SB_HORZ), 0);
}

// Answers scrolling the way a window keeps its own position: one line per
// SB_LINEDOWN, the thumb's place on SB_THUMBPOSITION.
std::vector<std::pair<UINT, WORD>> g_scrolls;
// The bar does not move by itself: a position changes only if this procedure sets it. Requests it
// does not handle, such as a page step, are recorded and leave the position alone.
LRESULT CALLBACK ScrollProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
        g_scrolls.push_back({m, LOWORD(w)});
        HWND bar = reinterpret_cast<HWND>(l);
        // lParam is null for the window's own bars and holds the control's handle for a SCROLLBAR
        // control. That decides both which bar is meant and which window keeps the position.
        int which = bar ? SB_CTL : (m == WM_VSCROLL ? SB_VERT : SB_HORZ);
        HWND target = bar ? bar : h;
        if (LOWORD(w) == SB_LINEDOWN) SetScrollPos(target, which, GetScrollPos(target, which) + 1, TRUE);
        if (LOWORD(w) == SB_THUMBPOSITION) SetScrollPos(target, which, HIWORD(w), TRUE);
        return 0;
    }
    return LogProc(h, m, w, l);
}

TEST_F(Windows, ScrollBarsSitBesideTheClientAndNotifyTheWindow) {
    RegisterOnce("TestScroll", ScrollProc);
    HWND top = Top();
    HWND h = CreateWindowExA(0, "TestScroll", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 100, top, nullptr,
                             nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 200 - extent) << "the bar is outside the client area";
    QScrollBar* bar = tp::OuterWidget(h)->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());

    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 5, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_EQ(bar->value(), 5);
    g_scrolls.clear();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One step gives two notifications: the line request and then SB_ENDSCROLL, which marks the
    // end of the action.
    ASSERT_EQ(g_scrolls.size(), 2u);
    EXPECT_EQ(g_scrolls[0], std::make_pair(UINT(WM_VSCROLL), WORD(SB_LINEDOWN)));
    EXPECT_EQ(g_scrolls[1].second, WORD(SB_ENDSCROLL));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 6);
    EXPECT_EQ(bar->value(), 6) << "the bar shows the position the window set";
    g_scrolls.clear();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(g_scrolls[0].second, WORD(SB_PAGEDOWN));
    EXPECT_EQ(bar->value(), 6) << "a window that ignores the page keeps its position";

    // The page of 10 covers the whole range 0 to 5, so no other position is possible. The bar is
    // disabled but stays in place, and the style bit remains set.
    si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_FALSE(bar->isEnabled()) << "nothing to scroll";
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);

    // Taking the style away hides the bar and gives its room to the client.
    g_log.clear();
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~WS_VSCROLL);
    EXPECT_FALSE(bar->isVisible());
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 200);
    ASSERT_FALSE(g_log.empty());
    // The outer size stays the same, but the client area widens to the full 200, and WM_SIZE has
    // to report it.
    EXPECT_EQ(g_log.back().msg, UINT(WM_SIZE));
    ShowScrollBar(h, SB_VERT, TRUE);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);

    // The SCROLLBAR control notifies its parent, with itself in lParam.
    HWND ctl = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 80, h, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(ctl, nullptr);
    SetScrollRange(ctl, SB_CTL, 0, 50, TRUE);
    // SBM_SETPOS returns the old position, which is 0 for a control that has not been scrolled
    // yet.
    EXPECT_EQ(SendMessageA(ctl, SBM_SETPOS, 20, TRUE), 0);
    auto* cbar = qobject_cast<QScrollBar*>(tp::WidgetFromHwnd(ctl));
    ASSERT_NE(cbar, nullptr);
    EXPECT_EQ(cbar->value(), 20);
    g_scrolls.clear();
    cbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_FALSE(g_scrolls.empty());
    EXPECT_EQ(g_scrolls[0], std::make_pair(UINT(WM_VSCROLL), WORD(SB_LINEDOWN)));
    // The parent's ScrollProc added one line to the control named in lParam, 20 + 1 = 21, so the
    // control keeps the position its parent set.
    EXPECT_EQ(SendMessageA(ctl, SBM_GETPOS, 0, 0), 21);
}

}  // namespace
