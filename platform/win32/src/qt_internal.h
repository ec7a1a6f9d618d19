/* Internal state of the user32 core: window classes, window records, the
 * widgets behind them and the per-thread input state. Shared by the user_*,
 * qt_* and gdi_* sources; nothing outside the library includes it. */
#ifndef TP_QT_INTERNAL_H
#define TP_QT_INTERNAL_H

#include <windows.h>
#include <tp/qtwin.h>

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QMenuBar;

namespace tp {
namespace detail {

struct ClassRec {
    std::string name;  // as registered
    std::string menuName;
    bool menuIsId = false;
    ATOM atom = 0;
    WNDCLASSEXA wc{};  // lpszClassName and lpszMenuName point into the strings above
    WidgetFactory factory;
    std::vector<unsigned char> clsExtra;
    int liveWindows = 0;
};

struct ScrollState {
    bool set = false;
    int min = 0, max = 0;
    UINT page = 0;
    int pos = 0, track = 0;
    bool disabled = false;
    QPointer<QWidget> bar;  // the QScrollBar shown for it, if any
};

struct MdiClient;

struct WindowRec {
    HWND hwnd = nullptr;
    ClassRec* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HINSTANCE hinst = nullptr;
    HWND parent = nullptr;  // the parent of a child window
    HWND owner = nullptr;   // the owner of a top-level window
    UINT_PTR id = 0;        // a child's id; a top-level window's menu handle
    LONG_PTR userData = 0;
    std::string text;
    std::vector<unsigned char> extra;
    std::map<std::string, HANDLE> props;  // lower-case names
    std::vector<HWND> children;           // z-order, top first
    QPointer<QWidget> widget;             // client widget (WidgetFromHwnd)
    QPointer<QWidget> outer;              // frame, MDI subwindow or the widget
    QPointer<QWidget> menuBar;
    QPointer<QWidget> body;               // holds the client (and menu and scroll bars): frame or container
    bool generic = false;                 // widget is our GenericWidget
    bool frame = false;                   // outer is our FrameWidget (top-level)
    bool mdiChild = false;                // outer is a QMdiSubWindow
    int geometryChange = 0;               // inside SetWindowPos: Qt resize events are ours
    QRegion invalid;                      // what InvalidateRect asked to repaint
    bool destroying = false;
    bool created = false;                 // WM_CREATE succeeded
    int showCmd = SW_SHOWNORMAL;          // normal, maximized or minimized
    ScrollState scroll[2];
    QSize lastSize{-1, -1};
    QPoint lastPos{INT32_MIN, INT32_MIN};
    MdiClient* mdi = nullptr;             // set on MDICLIENT windows
    int paintDepth = 0;                   // inside the widget's paint event
    QRect paintRect;
    bool painted = false;                 // BeginPaint called in this paint event
};

/* Window registry */
WindowRec* Find(HWND hwnd);
WindowRec* FindWidget(const QObject* widget);  // the window whose client or outer widget this is
HWND WindowOfWidgetTree(const QObject* obj);   // nearest ancestor (or self) that backs a window
std::vector<HWND>& TopLevels();
bool IsAncestor(HWND ancestor, HWND h);        // ancestor == h counts
HWND TopLevelOf(HWND h);
HWND DesktopHandle();
LRESULT DefWindowPosChanged(HWND h, const WINDOWPOS* wp);
bool AtTopLevelOfEvents();
size_t NotifyDepth();      // events being delivered right now (own application only)
bool OwnApplication();     // the QApplication is the platform's own

/* Classes */
ClassRec* FindClass(LPCSTR nameOrAtom);
WORD NextAtom();
ATOM RegisterInternalClass(const WNDCLASSA& wc, WidgetFactory factory);

/* Application, event filter, deferred deletion */
bool WidgetInEvent(QWidget* w);  // w or a descendant is receiving an event now
void DisposeWidget(QWidget* w);  // deletes now, or later when inside its own event
void InstallEventFilter();
/* Qt's Russian texts for its own widgets, once (from InstallEventFilter). */
void InstallRussianTexts();
/* Standard icons of the style read at their first use, once (from
 * InstallEventFilter). */
void InstallDeferredStandardIcons();

/* Messages */
LONG MessageTime();
void PostInternal(const MSG& m);
void WakeQueue();
void KillTimersOf(HWND h);
void RemoveMessagesOf(HWND h);
LRESULT CallCbtHook(int code, WPARAM w, LPARAM l);
void OpenMenuByMnemonic(HWND h, int ch);

/* Scroll bars */
void CreateScrollBars(HWND h);            // for windows with a body
void LayoutScrollBars(WindowRec* r, QRect& area);
void RegisterScrollBarClass();

/* Geometry helpers */
QWidget* ParentClientWidget(HWND h);  // the widget a child's outer widget sits in (client coords)
void SendSizeIfChanged(HWND h);
void LayoutFrame(HWND h);

/* Focus, activation, caret, capture cleanup on destruction */
void FocusLost(HWND dying);
void CaretWindowGone(HWND h);
void CaptureWindowGone(HWND h);
void ActiveWindowGone(HWND h);
void DrawCaret(HWND h, class QPainter& p);

/* Input */
bool RunPreTranslate(MSG& m);  // true: the hook consumed the message
int CharForKey(UINT vk, bool shift, bool ctrl);  // the CP1251 byte a key types, or -1
bool ActivationFocusSuppressed();
/* Input from Qt */
void QtKeyEvent(QWidget* receiver, class QKeyEvent* e);
void SetButtonState(Qt::MouseButtons buttons);

/* MDI */
void RegisterMdiClass();
bool IsMdiClient(HWND h);
void MdiChildCreated(HWND client, HWND child);
void MdiChildGone(HWND child, bool activateNext);
QWidget* MdiAreaWidget(HWND client);
/* After a change of an MDI child's show state, activation or title: the
 * frame's title and menu bar follow the active child while it is
 * maximized. */
void MdiChildStateChanged(HWND child);
/* " - [child title]" while the frame's active MDI child is maximized, else
 * empty: the frame shows it after its own title. */
std::string MdiFrameTitleSuffix(HWND frame);
/* The maximized active MDI child's system menu and its minimize, restore
 * and close buttons at the ends of the frame's menu bar. */
void AddMdiChildControls(HWND frame, QMenuBar* bar);
/* The child whose controls AddMdiChildControls would add now, or null. */
HWND MdiChildForMenuBar(HWND frame);

/* GDI bridge used by the paint functions */
HDC CreatePaintDC(HWND hwnd, QWidget* target, const QRect& clip);
HDC CreateScratchDC(HWND hwnd);
HDC OpenPaintDC(QWidget* target);  // a paint DC on the widget not yet released, or null
void FreeDC(HDC hdc);

/* Cursors */
bool CursorShape(HCURSOR h, Qt::CursorShape* shape);

/* Text at the Qt boundary */
void ApplyTitle(HWND h);

}  // namespace detail
}  // namespace tp

#endif
