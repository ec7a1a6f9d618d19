/* Platform-internal bridge between the Win32 subset and Qt. Used by the
 * platform's own components (MFC, the Scintilla component, the stand-in
 * Configurator, the app and the tests); the plug-in never includes it. */
#ifndef TP_QTWIN_H
#define TP_QTWIN_H

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class QApplication;
class QImage;
class QKeyEvent;

namespace tp {
TP_BEGIN_EXPORTS

/* Creates the QApplication when none exists yet (offscreen in tests). */
QApplication* EnsureApplication();

/* The widget that backs a window, and the window of a widget (null if none). */
QWidget* WidgetFromHwnd(HWND hwnd);
HWND HwndFromWidget(QWidget* widget);

/* A window class whose windows are backed by a widget of the caller's making.
 * The factory runs inside CreateWindowExA, before WM_NCCREATE/WM_CREATE reach
 * the window procedure; parentWidget is the parent window's widget (null for
 * a top-level window). The platform owns the widget afterwards: it is
 * deleted by DestroyWindow. Key events that Qt delivers to the widget are
 * diverted into the input path below, never to the widget's own handlers. */
typedef std::function<QWidget*(HWND hwnd, QWidget* parentWidget, const CREATESTRUCTA& cs)> WidgetFactory;
ATOM RegisterClassWithWidget(const WNDCLASSA& wc, WidgetFactory factory);

/* The one input path. A key press becomes WM_KEYDOWN to the focus window,
 * then WM_CHAR with the CP1251 byte when the key produces one, then
 * WM_KEYUP, after the pre-translate hook (accelerators) had its chance.
 * Qt key events in the GUI and tests both arrive here. modifiers: the KM_
 * bits below. ch: the CP1251 byte the key types, or -1. */
enum { KM_SHIFT = 1, KM_CONTROL = 2, KM_ALT = 4 };
void KeyPress(UINT vk, UINT modifiers = 0, int ch = -1);
/* Types text given in CP1251: each byte as its key (letters, digits, Enter
 * 0x0D, Tab 0x09, Backspace 0x08 ...). */
void TypeText(const char* cp1251);
/* While TypeText types its run, the key strokes still to come after the one
 * being delivered (n = 0: the next one), as KeyPress gets them: the virtual
 * key, the KM_ bits and the byte typed. False when there is none (outside a
 * run, or at its last key). A window may look ahead to treat a run of keys
 * it would type one by one as one; nothing is taken from the run. */
struct PendingKey { UINT vk; UINT modifiers; int ch; };
bool PeekPendingKey(size_t n, PendingKey* key);
/* Called after the last key of every run TypeText types, before it returns
 * (for a window that held keys back from a run to give them up at its end). */
void AddTypedRunEndHandler(std::function<void()> handler);
/* Called with each key message before dispatch; returning true consumes it
 * (as TranslateAccelerator does). One hook per process; null removes it. */
typedef std::function<bool(MSG& msg)> PreTranslateHook;
void SetPreTranslateHook(PreTranslateHook hook);

/* Runs posted messages and Qt events until both queues are empty. */
void ProcessPendingMessages();

/* Message boxes and modal dialogs never block in tests. The handler gets
 * the text, the caption and the flags and returns the answer (IDOK, ...).
 * Without a handler, on the offscreen platform, the box is recorded and the
 * default button's id returned; with a display it is a real QMessageBox. */
struct MessageBoxRecord { HWND owner; std::string text; std::string caption; UINT flags; int answer; };
typedef std::function<int(const MessageBoxRecord& box)> MessageBoxHandler;
void SetMessageBoxHandler(MessageBoxHandler handler);
std::vector<MessageBoxRecord>& MessageBoxLog();

/* Called once a modal dialog has received WM_INITDIALOG; it may set
 * controls, click buttons (BM_CLICK) or call EndDialog. When it returns and
 * the dialog has not ended, an offscreen modal loop closes it (WM_CLOSE, IDCANCEL)
 * instead of waiting. */
typedef std::function<void(HWND dialog)> ModalHook;
void SetModalHook(ModalHook hook);

/* A top-level window's widget carries a menu bar above its client area: the
 * bar becomes a child of the window's frame (deleted with it) and the client
 * rectangle excludes it. Passing another bar or null unparents and hides the
 * previous one, which then belongs to the caller again. Windows that are not
 * top-level ignore the call. */
void SetTopLevelMenuBar(HWND hwnd, QWidget* menuBar);
QWidget* TopLevelMenuBar(HWND hwnd);

/* The menu handle a top-level window records (the hMenu given to
 * CreateWindowExA, or the last one SetMenu stored). Child windows keep
 * their id in that place instead and answer null. */
HMENU WindowMenuHandle(HWND hwnd);
void SetWindowMenuHandle(HWND hwnd, HMENU menu);

/* Renders the window (with its frame and menu bar for a top-level window)
 * into an image; works offscreen and for hidden windows. */
QImage GrabWindow(HWND hwnd);

/* The outermost widget of a window: the frame of a top-level window, the
 * QMdiSubWindow of an MDI child, the container that holds an ordinary
 * child window's scroll bars beside its client widget, otherwise the
 * window's widget itself. Position, size and visibility act on it. */
QWidget* OuterWidget(HWND hwnd);

/* Delivers a Qt key event straight to a widget's own handlers, bypassing the
 * diversion into the input path (for components that implement WM_KEYDOWN /
 * WM_CHAR by feeding their widget). Returns whether the widget accepted it. */
bool SendKeyEventToWidget(QWidget* widget, QKeyEvent* event);

/* The virtual key of a Qt key (keypad: the event had Qt::KeypadModifier),
 * or 0 for a key of no US-keyboard position; and the way back, the Qt key
 * of a virtual key (0 when it has none) and whether it is a keypad key.
 * One table serves both ways; the Scintilla component uses it too. */
UINT VirtualKeyOfQtKey(int key, bool keypad);
int QtKeyOfVirtualKey(UINT vk, bool* keypad = nullptr);

/* The platform's key state as GetKeyState reports it: true while down. */
bool IsKeyDown(UINT vk);

TP_END_EXPORTS
}  // namespace tp

#endif
