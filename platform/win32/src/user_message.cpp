/* Messages: synchronous sends, the posted-message queue and its integration
 * with the Qt event loop, the default window procedure, hooks and timers. */
#include "ctl_common.h"
#include "qt_internal.h"

#include <QApplication>
#include <QCursor>
#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <QTimerEvent>

#include <tp/debug.h>
#include <tp/cp1251.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace tp {
namespace detail {

namespace {

struct Queue {
    std::deque<MSG> messages;
    bool quit = false;
    int exitCode = 0;
    MSG last{};
};

Queue& Q() {
    static Queue q;
    return q;
}

int g_retrieveDepth = 0;  // inside GetMessageA / PeekMessageA / ProcessPendingMessages
std::vector<size_t> g_retrievals;  // event delivery depth at which each retrieval runs Qt events
bool g_posterScheduled = false;
const QEvent::Type kPostedEvent = QEvent::Type(QEvent::User + 0x51);

bool Matches(const MSG& m, HWND h, UINT lo, UINT hi) {
    if (h == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd) return false;
    } else if (h && m.hwnd != h) {
        return false;
    }
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

bool Take(MSG* out, HWND h, UINT lo, UINT hi, bool remove) {
    auto& q = Q().messages;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(*it, h, lo, hi)) continue;
        *out = *it;
        if (remove) q.erase(it);
        Q().last = *out;
        return true;
    }
    return false;
}

void RunMessage(MSG& m) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && (RunPreTranslate(m) || DialogKeyFromInput(m)))
        return;
    TranslateMessage(&m);
    DispatchMessageA(&m);
}

void Drain() {
    ++g_retrieveDepth;
    MSG m;
    for (int guard = 0; guard < 1000000 && Take(&m, nullptr, 0, 0, true); ++guard) RunMessage(m);
    --g_retrieveDepth;
}

bool RetrievalWillTake() {
    if (!OwnApplication()) return g_retrieveDepth > 0;
    return !g_retrievals.empty() && NotifyDepth() == g_retrievals.back() + 1;
}

/* Qt events for GetMessageA/PeekMessageA, remembering the depth they run at. */
void RetrieveEvents(QEventLoop::ProcessEventsFlags flags) {
    g_retrievals.push_back(NotifyDepth());
    QCoreApplication::processEvents(flags);
    g_retrievals.pop_back();
}

class Poster : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kPostedEvent) return QObject::event(e);
        g_posterScheduled = false;
        // With Qt's own loop in charge, or a nested loop inside some event
        // handler, posted messages run here; when GetMessageA/PeekMessageA
        // itself is running Qt events, the caller takes them from the queue.
        if (!RetrievalWillTake()) Drain();
        return true;
    }
};

Poster* ThePoster() {
    static Poster* p = nullptr;
    if (!p && QCoreApplication::instance()) p = new Poster;
    return p;
}

struct Hook {
    HHOOK id;
    int type;
    HOOKPROC proc;
};

std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;  // newest first
    return hooks;
}

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    TIMERPROC proc;
    int qtId;
};

class TimerHost : public QObject {
public:
    std::vector<Timer> timers;
    void timerEvent(QTimerEvent* e) override {
        for (const Timer& t : timers) {
            if (t.qtId != e->timerId()) continue;
            // WM_TIMER is not stacked up: one pending message per timer.
            for (const MSG& m : Q().messages)
                if (m.message == WM_TIMER && m.hwnd == t.hwnd && m.wParam == t.id) return;
            MSG m{};
            m.hwnd = t.hwnd;
            m.message = WM_TIMER;
            m.wParam = t.id;
            m.lParam = reinterpret_cast<LPARAM>(t.proc);
            PostInternal(m);
            return;
        }
    }
};

TimerHost* Timers() {
    static TimerHost* host = nullptr;
    if (!host) {
        EnsureApplication();
        host = new TimerHost;
    }
    return host;
}

}  // namespace

LONG MessageTime() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return LONG(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void WakeQueue() {
    if (g_posterScheduled) return;
    Poster* p = ThePoster();
    if (!p) return;
    g_posterScheduled = true;
    QCoreApplication::postEvent(p, new QEvent(kPostedEvent));
}

void PostInternal(const MSG& in) {
    MSG m = in;
    m.time = DWORD(MessageTime());
    if (QCoreApplication::instance()) {
        QPoint c = QCursor::pos();
        m.pt = POINT{c.x(), c.y()};
    }
    Q().messages.push_back(m);
    WakeQueue();
}

void RemoveMessagesOf(HWND h) {
    auto& q = Q().messages;
    q.erase(std::remove_if(q.begin(), q.end(), [h](const MSG& m) { return m.hwnd == h; }), q.end());
}

void KillTimersOf(HWND h) {
    TimerHost* host = Timers();
    auto& v = host->timers;
    for (auto it = v.begin(); it != v.end();) {
        if (it->hwnd == h) {
            host->killTimer(it->qtId);
            it = v.erase(it);
        } else {
            ++it;
        }
    }
}

LRESULT CallCbtHook(int code, WPARAM w, LPARAM l) {
    for (const Hook& h : Hooks())
        if (h.type == WH_CBT) return h.proc(code, w, l);
    return 0;
}

/* Opens the top-level window's menu bar item whose mnemonic ('&' letter) is
 * the CP1251 character, compared without regard to case. */
void OpenMenuByMnemonic(HWND h, int ch) {
    auto* bar = qobject_cast<QMenuBar*>(TopLevelMenuBar(TopLevelOf(h)));
    if (!bar || ch <= 0) return;
    QChar key = QChar(Cp1251ToUnicode((unsigned char)ch)).toLower();
    for (QAction* a : bar->actions()) {
        QString t = a->text();
        int i = t.indexOf('&');
        while (i >= 0 && i + 1 < t.size() && t.at(i + 1) == '&') i = t.indexOf('&', i + 2);
        if (i >= 0 && i + 1 < t.size() && t.at(i + 1).toLower() == key && a->isEnabled()) {
            bar->setActiveAction(a);
            return;
        }
    }
}

}  // namespace detail

/* Runs posted messages and Qt events until both are empty; deferred widget
 * deletions run too when no event is being delivered. */
void ProcessPendingMessages() {
    EnsureApplication();
    int quiet = 0;
    for (int round = 0; round < 10000 && quiet < 2; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (detail::AtTopLevelOfEvents()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        ++detail::g_retrieveDepth;
        MSG m;
        while (n < 1000000 && detail::Take(&m, nullptr, 0, 0, true)) {
            detail::RunMessage(m);
            ++n;
        }
        --detail::g_retrieveDepth;
        quiet = n ? 0 : quiet + 1;
    }
}

}  // namespace tp

using namespace tp::detail;

extern "C" {

/* Calls the window procedure at once and answers its result; 0 for a bad
 * window. HWND_BROADCAST sends to every top-level window. */
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND t : std::vector<HWND>(TopLevels())) SendMessageA(t, Msg, wParam, lParam);
        return 0;
    }
    WindowRec* r = Find(hWnd);
    if (!r || !r->proc) {
        TP_WARN("нет окна %p (сообщение 0x%04x)", static_cast<void*>(hWnd), Msg);
        return 0;
    }
    WNDPROC proc = r->proc;
    return proc(hWnd, Msg, wParam, lParam);
}

/* Queues a message for a window (null: a thread message; HWND_BROADCAST:
 * every top-level window); FALSE for a bad window. */
BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND t : std::vector<HWND>(TopLevels())) PostMessageA(t, Msg, wParam, lParam);
        return TRUE;
    }
    if (hWnd && !Find(hWnd)) {
        TP_WARN("нет окна %p (сообщение 0x%04x)", static_cast<void*>(hWnd), Msg);
        return FALSE;
    }
    tp::EnsureApplication();
    MSG m{};
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    PostInternal(m);
    return TRUE;
}

/* A thread message to this thread (the only one with a queue). */
BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (idThread != GetCurrentThreadId()) {
        TP_WARN("поток %lu без очереди (сообщение 0x%04x)", static_cast<unsigned long>(idThread), Msg);
        return FALSE;
    }
    return PostMessageA(nullptr, Msg, wParam, lParam);
}

/* Marks the queue to answer WM_QUIT once it has no other message. */
VOID WINAPI PostQuitMessage(int nExitCode) {
    Q().quit = true;
    Q().exitCode = nExitCode;
    WakeQueue();
}

/* Takes the next matching message, processing Qt events while waiting;
 * answers 0 for WM_QUIT (when nothing else is queued), -1 for a bad window
 * filter. */
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) return -1;
    if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !Find(hWnd)) {
        TP_WARN("нет окна %p", static_cast<void*>(hWnd));
        return -1;
    }
    tp::EnsureApplication();
    ++g_retrieveDepth;
    for (;;) {
        if (Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            --g_retrieveDepth;
            return TRUE;
        }
        if (Q().quit) {
            Q().quit = false;
            *lpMsg = MSG{};
            lpMsg->message = WM_QUIT;
            lpMsg->wParam = WPARAM(Q().exitCode);
            lpMsg->time = DWORD(MessageTime());
            --g_retrieveDepth;
            return FALSE;
        }
        if (AtTopLevelOfEvents()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetrieveEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

/* Processes pending Qt events, then looks for a matching message without
 * waiting; PM_REMOVE takes it. WM_QUIT comes when nothing else matches. */
BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    tp::EnsureApplication();
    ++g_retrieveDepth;
    RetrieveEvents(QEventLoop::AllEvents);
    bool got = Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg & PM_REMOVE);
    if (!got && Q().quit) {
        *lpMsg = MSG{};
        lpMsg->message = WM_QUIT;
        lpMsg->wParam = WPARAM(Q().exitCode);
        if (wRemoveMsg & PM_REMOVE) Q().quit = false;
        got = true;
    }
    --g_retrieveDepth;
    return got ? TRUE : FALSE;
}

/* Waits until a message is queued or a Qt event arrives. */
BOOL WINAPI WaitMessage(void) {
    tp::EnsureApplication();
    if (Q().messages.empty() && !Q().quit)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return TRUE;
}

/* For queued WM_KEYDOWN/WM_SYSKEYDOWN, queues the WM_CHAR/WM_SYSCHAR the key
 * types with the current key state. Keys from the input path arrive with
 * their characters already. Answers TRUE for the four key messages. */
BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg) return FALSE;
    UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
        int ch = CharForKey(UINT(lpMsg->wParam), tp::IsKeyDown(VK_SHIFT), tp::IsKeyDown(VK_CONTROL));
        if (ch >= 0) {
            MSG c = *lpMsg;
            c.message = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
            c.wParam = WPARAM(ch);
            PostInternal(c);
        }
    }
    return TRUE;
}

/* Calls the message's window procedure (a WM_TIMER with a callback calls
 * the callback instead); 0 for a bad window. */
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, DWORD(MessageTime()));
        return 0;
    }
    if (!lpMsg->hwnd) return 0;
    return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

/* The time of the last message taken from the queue (ms since start). */
LONG WINAPI GetMessageTime(void) { return LONG(Q().last.time); }

/* The cursor position of the last message taken, x in the low word. */
DWORD WINAPI GetMessagePos(void) {
    return DWORD(MAKELONG(Q().last.pt.x & 0xffff, Q().last.pt.y & 0xffff));
}

/* One thread: a message is never sent from another thread. */
BOOL WINAPI InSendMessage(void) { return FALSE; }

/* Calls a window procedure (a saved one when subclassing). */
LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!lpPrevWndFunc) return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

/* Message ids from the atom range, the same id for the same name in any case. */
UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) {
    if (!lpString || !*lpString) return 0;
    static std::map<std::string, UINT> ids;
    std::string k(lpString);
    for (char& c : k) c = char(std::tolower((unsigned char)c));
    auto it = ids.find(k);
    if (it != ids.end()) return it->second;
    UINT id = NextAtom();
    if (id) ids[k] = id;
    return id;
}

/* The default window procedure: WM_NCCREATE takes the window text and gives
 * WS_VSCROLL/WS_HSCROLL their 0..100 range and answers TRUE; text messages
 * work on the window text; WM_CLOSE destroys; WM_SETREDRAW turns widget
 * updates off and on; WM_PAINT validates (BeginPaint/EndPaint); WM_ERASEBKGND
 * fills with the class brush; WM_WINDOWPOSCHANGED sends WM_MOVE/WM_SIZE;
 * WM_ACTIVATE focuses the window; WM_RBUTTONUP asks for WM_CONTEXTMENU; wheel,
 * context menu, cursor and
 * mouse-activate questions go to the parent; WM_SYSCOMMAND closes, maximizes,
 * minimizes and restores, and SC_KEYMENU (from Alt+letter, WM_SYSCHAR) opens
 * the menu bar's item with that mnemonic; WM_CTLCOLOR* answer the system
 * colours. Others 0. */
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    switch (Msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) r->text = cs->lpszName;
        for (int b : {SB_HORZ, SB_VERT}) {
            if (!(r->style & (b == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
            SetScrollRange(hWnd, b, 0, 100, FALSE);
            SetScrollPos(hWnd, b, 0, FALSE);
        }
        ApplyTitle(hWnd);
        return TRUE;
    }
    case WM_SETTEXT: {
        auto* s = reinterpret_cast<const char*>(lParam);
        r->text = s ? s : "";
        ApplyTitle(hWnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<char*>(lParam);
        if (!buf || wParam == 0) return 0;
        size_t n = std::min(r->text.size(), size_t(wParam - 1));
        std::memcpy(buf, r->text.data(), n);
        buf[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(r->text.size());
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SETREDRAW:
        if (r->outer) r->outer->setUpdatesEnabled(wParam != 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH b = r->cls->wc.hbrBackground;
        if (!b || !wParam) return 0;
        RECT rc;
        GetClientRect(hWnd, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, b);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: return DefWindowPosChanged(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !ActivationFocusSuppressed()) {
            HWND f = GetFocus();
            if (!f || !IsAncestor(hWnd, f)) SetFocus(hWnd);
        }
        return 0;
    case WM_RBUTTONUP: {
        // The right button's release asks for a context menu, at the screen point.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hWnd, &pt);
        SendMessageA(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x & 0xFFFF, pt.y & 0xFFFF));
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        if ((r->style & WS_CHILD) && Find(r->parent)) return SendMessageA(r->parent, Msg, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        if ((r->style & WS_CHILD) && Find(r->parent)) return SendMessageA(r->parent, Msg, wParam, lParam);
        return FALSE;
    case WM_MOUSEACTIVATE:
        if ((r->style & WS_CHILD) && Find(r->parent)) {
            LRESULT a = SendMessageA(r->parent, Msg, wParam, lParam);
            if (a) return a;
        }
        return MA_ACTIVATE;
    case WM_CANCELMODE:
        if (GetCapture() == hWnd) ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hWnd, WM_CLOSE, 0, 0); return 0;
        case SC_MAXIMIZE: ShowWindow(hWnd, SW_SHOWMAXIMIZED); return 0;
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); return 0;
        case SC_KEYMENU: OpenMenuByMnemonic(hWnd, int(lParam)); return 0;
        default:
            TP_FIXME("WM_SYSCOMMAND 0x%04x не поддерживается", static_cast<unsigned>(wParam & 0xFFF0));
            return 0;
        }
    case WM_SYSCHAR:
        // Alt and a letter: the menu bar's item with that mnemonic.
        if (lParam & (1 << 29)) SendMessageA(TopLevelOf(hWnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            HWND top = TopLevelOf(hWnd);
            SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool window = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX;
        int back = window ? COLOR_WINDOW : COLOR_BTNFACE;
        if (dc) {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(back));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NOTIFYFORMAT: return 1;  // NFR_ANSI
    default: return 0;
    }
}

/* Installs a hook, newest first. Only WH_CBT is called by the system here
 * (HCBT_CREATEWND, HCBT_DESTROYWND, HCBT_SETFOCUS); others are recorded and
 * reachable through CallNextHookEx. */
HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD) {
    if (!lpfn) return nullptr;
    // FIXME: only WH_CBT hooks are called; the other kinds are recorded alone.
    if (idHook != WH_CBT) TP_FIXME("ловушка вида %d записана, но не вызывается", idHook);
    static uintptr_t next = 0x50000;
    next += 4;
    HHOOK id = reinterpret_cast<HHOOK>(next);
    Hooks().insert(Hooks().begin(), Hook{id, idHook, lpfn});
    return id;
}

/* Removes a hook; FALSE for an unknown handle. */
BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
    auto& v = Hooks();
    auto it = std::find_if(v.begin(), v.end(), [hhk](const Hook& h) { return h.id == hhk; });
    if (it == v.end()) {
        TP_WARN("нет ловушки %p", static_cast<void*>(hhk));
        return FALSE;
    }
    v.erase(it);
    return TRUE;
}

/* Calls the next older hook of the same kind; 0 when there is none. */
LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    auto& v = Hooks();
    auto it = std::find_if(v.begin(), v.end(), [hhk](const Hook& h) { return h.id == hhk; });
    if (it == v.end()) {
        // A hook that removed itself: continue with the newest of the kind, if any.
        return 0;
    }
    int type = it->type;
    for (++it; it != v.end(); ++it)
        if (it->type == type) return it->proc(nCode, wParam, lParam);
    return 0;
}

/* Starts or restarts a timer; WM_TIMER is queued (one at a time) every
 * uElapse ms (at least 10). A null window gets a new id. Answers the id, 0 for
 * a bad window. */
UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (hWnd && !Find(hWnd)) {
        TP_WARN("нет окна %p", static_cast<void*>(hWnd));
        return 0;
    }
    TimerHost* host = Timers();
    if (uElapse < 10) uElapse = 10;
    if (!hWnd) {
        static UINT_PTR nextId = 0x7000;
        nIDEvent = ++nextId;
    }
    for (Timer& t : host->timers) {
        if (t.hwnd == hWnd && t.id == nIDEvent) {
            host->killTimer(t.qtId);
            t.qtId = host->startTimer(int(uElapse));
            t.proc = lpTimerFunc;
            return hWnd ? nIDEvent : nIDEvent;
        }
    }
    int q = host->startTimer(int(uElapse));
    if (!q) return 0;
    host->timers.push_back(Timer{hWnd, nIDEvent, lpTimerFunc, q});
    return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

/* Stops a timer and drops its pending WM_TIMER; FALSE for an unknown one. */
BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    TimerHost* host = Timers();
    auto& v = host->timers;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->hwnd != hWnd || it->id != uIDEvent) continue;
        host->killTimer(it->qtId);
        v.erase(it);
        auto& q = Q().messages;
        q.erase(std::remove_if(q.begin(), q.end(),
                               [&](const MSG& m) {
                                   return m.message == WM_TIMER && m.hwnd == hWnd && m.wParam == uIDEvent;
                               }),
                q.end());
        return TRUE;
    }
    TP_WARN("нет таймера %lu окна %p", static_cast<unsigned long>(uIDEvent), static_cast<void*>(hWnd));
    return FALSE;
}

}  // extern "C"
