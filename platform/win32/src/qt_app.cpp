/* The Qt application behind the windows, the application-wide event filter
 * that turns Qt events on window widgets into window messages (keys into
 * the input path, focus, size, close, activation), and safe disposal of
 * widgets that may be inside their own event handler. */
#include "qt_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QTranslator>

#include <cstdlib>
#include <unordered_set>

namespace tp {
namespace detail {

namespace {

/* Receivers of the events being delivered right now, outermost first. */
std::vector<QObject*>& NotifyStack() {
    static std::vector<QObject*> stack;
    return stack;
}

bool g_ownApplication = false;
int g_keyBypass = 0;
const QEvent* g_activatedPress = nullptr;  // the press being delivered that asked WM_MOUSEACTIVATE
bool g_pressGoesOn = true;

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* e) override {
        NotifyStack().push_back(receiver);
        bool r = QApplication::notify(receiver, e);
        NotifyStack().pop_back();
        if (e == g_activatedPress) g_activatedPress = nullptr;
        return r;
    }
};

bool IsKeyEvent(QEvent::Type t) {
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride;
}

/* A button press in a window first asks it WM_MOUSEACTIVATE (its default
 * handling asks the parent); MA_ACTIVATE* activates the top-level window,
 * the *ANDEAT answers discard the press. Answers whether the press goes on.
 * A press that Qt hands on to parent widgets asks only once. */
bool MouseActivate(QObject* obj, QMouseEvent* me) {
    if (me == g_activatedPress) return g_pressGoesOn;
    HWND h = WindowOfWidgetTree(obj);
    if (!h) return true;
    UINT msg = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
             : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    HWND top = TopLevelOf(h);
    LRESULT a = SendMessageA(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, msg));
    if ((a == MA_ACTIVATE || a == MA_ACTIVATEANDEAT) && Find(top) && GetActiveWindow() != top) SetActiveWindow(top);
    g_activatedPress = g_ownApplication ? me : nullptr;
    g_pressGoesOn = a != MA_ACTIVATEANDEAT && a != MA_NOACTIVATEANDEAT;
    return g_pressGoesOn;
}

class EventFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (IsKeyEvent(t)) {
            if (g_keyBypass > 0 || !obj->isWidgetType()) return false;
            if (qobject_cast<QMenuBar*>(obj)) return false;  // keyboard navigation of an open menu bar
            HWND h = WindowOfWidgetTree(obj);
            if (!h) return false;
            if (t == QEvent::ShortcutOverride) {
                // The key goes to the window, not to a Qt shortcut: accelerators
                // run in the input path.
                e->accept();
                return true;
            }
            QtKeyEvent(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(e));
            return true;
        }
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            SetButtonState(me->buttons());
            return obj->isWidgetType() && !MouseActivate(obj, me);
        }
        case QEvent::MouseButtonRelease:
            SetButtonState(static_cast<QMouseEvent*>(e)->buttons());
            return false;
        case QEvent::FocusIn: {
            auto* fe = static_cast<QFocusEvent*>(e);
            if (fe->reason() != Qt::MouseFocusReason && fe->reason() != Qt::TabFocusReason &&
                fe->reason() != Qt::BacktabFocusReason)
                return false;
            HWND h = WindowOfWidgetTree(obj);
            if (h && GetFocus() != h && !IsAncestor(h, GetFocus())) SetFocus(h);
            return false;
        }
        case QEvent::Resize:
        case QEvent::Move: {
            WindowRec* r = FindWidget(obj);
            if (!r) return false;
            HWND h = r->hwnd;
            if (t == QEvent::Resize && obj == r->body) LayoutFrame(h);
            SendSizeIfChanged(h);
            return false;
        }
        case QEvent::WindowStateChange: {
            // Maximized or minimized by Qt (title bar buttons, window manager):
            // the styles follow, and the next WM_SIZE says how. An MDI child's
            // frame title and menu bar follow once the subwindow has taken its
            // new state (its windowStateChanged): changed here, before the
            // subwindow lays itself out, a menu bar that grows with the
            // child's controls resizes the MDI client halfway through and
            // leaves the child with its caption, neither maximized nor not.
            WindowRec* r = FindWidget(obj);
            if (!r || obj != r->outer) return false;
            Qt::WindowStates st = r->outer->windowState();
            r->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            if (st & Qt::WindowMinimized) {
                r->style |= WS_MINIMIZE;
                r->showCmd = SW_SHOWMINIMIZED;
            } else if (st & Qt::WindowMaximized) {
                r->style |= WS_MAXIMIZE;
                r->showCmd = SW_SHOWMAXIMIZED;
            } else {
                r->showCmd = SW_SHOWNORMAL;
            }
            return false;
        }
        case QEvent::Close: {
            WindowRec* r = FindWidget(obj);
            if (!r || obj != r->outer) return false;
            // Closing from the GUI asks the window, as the system menu's Close does.
            e->ignore();
            SendMessageA(r->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        case QEvent::WindowActivate: {
            // Offscreen, Qt activates windows on its own schedule and no user
            // clicks: the platform's activation is the only one.
            static const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
            if (offscreen) return false;
            WindowRec* r = FindWidget(obj);
            if (!r || obj != r->outer || (r->style & WS_CHILD)) return false;
            if (GetActiveWindow() != r->hwnd) SetActiveWindow(r->hwnd);
            return false;
        }
        default:
            return false;
        }
    }
};

}  // namespace

bool WidgetInEvent(QWidget* w) {
    auto& stack = NotifyStack();
    if (stack.empty() || !w) return false;
    if (!g_ownApplication) return true;  // unknown: be safe
    std::unordered_set<QObject*> tree;
    tree.insert(w);
    for (QObject* c : w->findChildren<QObject*>()) tree.insert(c);
    for (QObject* o : stack)
        if (tree.count(o)) return true;
    return false;
}

void DisposeWidget(QWidget* w) {
    if (!w) return;
    if (WidgetInEvent(w)) {
        w->hide();
        w->deleteLater();
    } else {
        delete w;
    }
}

void InstallEventFilter() {
    static EventFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new EventFilter;
    qApp->installEventFilter(filter);
    InstallRussianTexts();
    InstallDeferredStandardIcons();
}

/* The texts Qt's own widgets show (the buttons and menu of an MDI child,
 * the edit menu of a text box, the common dialogs) read as on a Russian
 * system, when Qt's Russian texts are installed. */
void InstallRussianTexts() {
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        qApp->installTranslator(translator);
    else
        delete translator;
}

bool AtTopLevelOfEvents() { return NotifyStack().empty(); }

size_t NotifyDepth() { return NotifyStack().size(); }

bool OwnApplication() { return g_ownApplication; }

}  // namespace detail

/* Creates the QApplication (argv "tintpad") when none exists; without a
 * display it selects the offscreen platform. */
QApplication* EnsureApplication() {
    if (QCoreApplication::instance()) {
        detail::InstallEventFilter();
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tintpad";
    static char* argv[] = {name, nullptr};
    detail::g_ownApplication = true;
    QApplication* app = new detail::Application(argc, argv);
    detail::InstallEventFilter();
    return app;
}

bool SendKeyEventToWidget(QWidget* widget, QKeyEvent* event) {
    if (!widget || !event) return false;
    ++detail::g_keyBypass;
    event->setAccepted(false);
    QCoreApplication::sendEvent(widget, event);
    --detail::g_keyBypass;
    return event->isAccepted();
}

}  // namespace tp
