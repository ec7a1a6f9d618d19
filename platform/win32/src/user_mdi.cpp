/* MDI: the MDICLIENT class over a QMdiArea, its messages (WM_MDICREATE,
 * WM_MDIDESTROY, WM_MDIACTIVATE, WM_MDIGETACTIVE, WM_MDINEXT, WM_MDICASCADE,
 * WM_MDITILE, WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDISETMENU), DefFrameProcA
 * and DefMDIChildProcA. Activation from the GUI (a click on a subwindow)
 * takes the same path as WM_MDIACTIVATE. The window menu lists the
 * children. A maximized active child has no caption: its title joins the
 * frame's (" - [title]"), its system menu and its minimize, restore and
 * close buttons sit at the ends of the frame's menu bar. */
#include "qt_internal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <string>

namespace tp {
namespace detail {

struct MdiClient {
    QPointer<QMdiArea> area;
    std::vector<HWND> children;  // z-order: most recently active first
    std::vector<HWND> order;     // creation order: ids are idFirstChild + index
    HMENU listedIn = nullptr;    // the menu holding the list of children now
    bool separatorAdded = false;
    HWND active = nullptr;
    HWND shownMaximized = nullptr;  // the child whose controls the frame's menu bar shows
    HANDLE windowMenu = nullptr;
    UINT idFirstChild = 0;
    bool syncing = false;  // Qt's activation is being set from ours
};

namespace {

MdiClient* ClientOf(HWND client) {
    WindowRec* r = Find(client);
    return r ? r->mdi : nullptr;
}

HWND ClientOfChild(HWND child) {
    WindowRec* r = Find(child);
    return r && r->mdiChild ? r->parent : nullptr;
}

/* Takes the list of children out of the menu that holds it. */
void UnlistChildren(MdiClient* m) {
    HMENU menu = m->listedIn;
    m->listedIn = nullptr;
    if (!menu || !IsMenu(menu)) return;
    for (UINT i = 0; i < 9; ++i) DeleteMenu(menu, m->idFirstChild + i, MF_BYCOMMAND);
    int n = GetMenuItemCount(menu);
    // The separator the list added is the last item left (its id is 0).
    if (m->separatorAdded && n > 0 && GetMenuItemID(menu, n - 1) == 0) DeleteMenu(menu, UINT(n - 1), MF_BYPOSITION);
    m->separatorAdded = false;
}

/* Lists the children in the window menu and shows the frame's menu again. */
void RefreshWindowMenu(HWND client) {
    MdiClient* m = ClientOf(client);
    if (!m || !m->idFirstChild) return;
    bool changed = m->listedIn != nullptr;
    UnlistChildren(m);
    HMENU menu = static_cast<HMENU>(m->windowMenu);
    if (menu && IsMenu(menu) && !m->order.empty()) {
        int n = GetMenuItemCount(menu);
        if (n > 0) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            m->separatorAdded = true;
        }
        for (size_t i = 0; i < m->order.size() && i < 9; ++i) {
            WindowRec* r = Find(m->order[i]);
            std::string item = "&" + std::to_string(i + 1) + " " + (r ? r->text : std::string());
            UINT flags = MF_STRING | (m->order[i] == m->active ? MF_CHECKED : 0);
            AppendMenuA(menu, flags, m->idFirstChild + UINT(i), item.c_str());
        }
        m->listedIn = menu;
        changed = true;
    }
    HWND frame = GetParent(client);
    if (changed && frame) DrawMenuBar(frame);
}

/* The active child while it is maximized, else null. */
HWND MaximizedChild(MdiClient* m) {
    WindowRec* a = Find(m->active);
    return a && !a->destroying && (a->style & WS_MAXIMIZE) && (a->style & WS_VISIBLE) ? m->active : nullptr;
}

/* The frame's title and menu bar after the maximized child changed. */
void RefreshMaximizedChrome(HWND client) {
    MdiClient* m = ClientOf(client);
    HWND frame = GetParent(client);
    if (!m || !Find(frame)) return;
    HWND shown = MaximizedChild(m);
    if (shown != m->shownMaximized) {
        m->shownMaximized = shown;
        DrawMenuBar(frame);
    }
    ApplyTitle(frame);
}

/* The MDI client among the frame's children, or null. */
HWND ClientOfFrame(HWND frame) {
    WindowRec* f = Find(frame);
    if (!f) return nullptr;
    for (HWND c : f->children)
        if (ClientOf(c)) return c;
    return nullptr;
}

/* A button of the menu bar that sends the child a system command. */
QToolButton* SysCommandButton(QWidget* parent, HWND child, UINT command, QStyle::StandardPixmap icon,
                              const char* tip, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(parent->style()->standardIcon(icon, nullptr, b));
    b->setToolTip(QString::fromUtf8(tip));
    QObject::connect(b, &QToolButton::clicked, [child, command] {
        if (IsWindow(child)) SendMessageA(child, WM_SYSCOMMAND, command, 0);
    });
    return b;
}

/* The system menu of a maximized child: its commands go to the child as
 * WM_SYSCOMMAND, with the keys TranslateMDISysAccel takes. */
QMenu* ChildSystemMenu(QWidget* parent, HWND child) {
    auto* menu = new QMenu(parent);
    struct Item { const char* text; UINT command; bool enabled; };
    const Item items[] = {
        {"&Восстановить\tCtrl+F5", SC_RESTORE, true}, {"Св&ернуть\tCtrl+F9", SC_MINIMIZE, true},
        {"Ра&звернуть\tCtrl+F10", SC_MAXIMIZE, false}, {nullptr, 0, false},
        {"&Закрыть\tCtrl+F4", SC_CLOSE, true},          {nullptr, 0, false},
        {"С&ледующее\tCtrl+F6", SC_NEXTWINDOW, true},
    };
    for (const Item& it : items) {
        if (!it.text) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(it.text));
        a->setEnabled(it.enabled);
        UINT command = it.command;
        QObject::connect(a, &QAction::triggered, [child, command] {
            if (IsWindow(child)) SendMessageA(child, WM_SYSCOMMAND, command, 0);
        });
    }
    return menu;
}

void Renumber(MdiClient* m) {
    if (!m->idFirstChild) return;
    for (size_t i = 0; i < m->order.size(); ++i)
        if (WindowRec* r = Find(m->order[i])) r->id = m->idFirstChild + UINT(i);
}

void SyncQtActive(MdiClient* m) {
    if (!m->area) return;
    WindowRec* a = Find(m->active);
    auto* sub = a ? qobject_cast<QMdiSubWindow*>(a->outer.data()) : nullptr;
    if (!sub || m->area->activeSubWindow() == sub) return;
    m->syncing = true;
    m->area->setActiveSubWindow(sub);
    m->syncing = false;
}

/* WM_MDIACTIVATE(wParam = the child losing activation, lParam = the child
 * gaining it) to both children, the losing one first; the new child comes to
 * the front and gets the focus unless the focus is already inside it. */
void Activate(HWND client, HWND child) {
    MdiClient* m = ClientOf(client);
    if (!m) return;
    if (child && std::find(m->children.begin(), m->children.end(), child) == m->children.end()) return;
    HWND old = Find(m->active) ? m->active : nullptr;
    if (child == old) return;
    m->active = child;
    if (child) {
        m->children.erase(std::find(m->children.begin(), m->children.end(), child));
        m->children.insert(m->children.begin(), child);
    }
    if (old) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    if (child && Find(child)) {
        SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    if (!(m = ClientOf(client))) return;
    SyncQtActive(m);
    RefreshWindowMenu(client);
    RefreshMaximizedChrome(client);
    if (!(m = ClientOf(client))) return;
    if (child && Find(child) && m->active == child) {
        HWND f = GetFocus();
        if (!f || !IsAncestor(child, f)) SetFocus(child);
    }
}

/* Cascades the visible, not minimized children from the top-left corner,
 * one caption further down and right each, the active child last and on
 * top. Each keeps a usable size: three quarters of the client area, the
 * size a new child gets; a maximized child is restored first. Activation
 * does not change. */
BOOL Cascade(HWND client, MdiClient* m) {
    RECT rc;
    if (!GetClientRect(client, &rc)) return FALSE;
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int cx = std::max<int>(rc.right * 3 / 4, 100), cy = std::max<int>(rc.bottom * 3 / 4, 80);
    std::vector<HWND> order(m->children.rbegin(), m->children.rend());  // the back first
    int n = 0;
    for (HWND c : order) {
        if (!IsWindow(c) || !IsWindowVisible(c) || IsIconic(c)) continue;
        if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
        // Starts over at the corner when the next step would leave less than
        // a caption of the window inside the client area.
        int room = std::max(1, std::min(rc.right - cx, rc.bottom - cy) / step + 1);
        int x = step * (n % room), y = step * (n % room);
        SetWindowPos(c, HWND_TOP, x, y, cx, cy, SWP_NOACTIVATE);
        ++n;
    }
    return n > 0;
}

LRESULT CALLBACK MdiClientProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    MdiClient* m = ClientOf(h);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(l);
        auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        if (m && ccs) {
            m->windowMenu = ccs->hWindowMenu;
            m->idFirstChild = ccs->idFirstChild;
        }
        return DefWindowProcA(h, msg, w, l);
    }
    case WM_MDICREATE: {
        auto* mcs = reinterpret_cast<const MDICREATESTRUCTA*>(l);
        if (!mcs || !m) return 0;
        DWORD style = mcs->style | WS_CHILD;
        if (!(GetWindowLongA(h, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
            style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX |
                     WS_MAXIMIZEBOX;
        HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, mcs->x, mcs->y, mcs->cx,
                                     mcs->cy, h, nullptr, static_cast<HINSTANCE>(mcs->hOwner),
                                     const_cast<MDICREATESTRUCTA*>(mcs));
        return reinterpret_cast<LRESULT>(child);
    }
    case WM_MDIDESTROY:
        if (ClientOfChild(reinterpret_cast<HWND>(w)) == h) DestroyWindow(reinterpret_cast<HWND>(w));
        return 0;
    case WM_MDIACTIVATE:
        if (ClientOfChild(reinterpret_cast<HWND>(w)) == h) Activate(h, reinterpret_cast<HWND>(w));
        return 0;
    case WM_MDIGETACTIVE: {
        HWND a = m && Find(m->active) ? m->active : nullptr;
        if (l) *reinterpret_cast<BOOL*>(l) = a && IsZoomed(a);
        return reinterpret_cast<LRESULT>(a);
    }
    case WM_MDINEXT: {
        if (!m || m->children.size() < 2) return 0;
        HWND cur = w ? reinterpret_cast<HWND>(w) : m->active;
        auto it = std::find(m->children.begin(), m->children.end(), cur);
        if (it == m->children.end()) return 0;
        HWND target;
        if (l == 0) {
            // The next child; the current one goes to the back.
            target = (it + 1) == m->children.end() ? m->children.front() : *(it + 1);
            m->children.erase(it);
            m->children.push_back(cur);
        } else {
            target = m->children.back();
        }
        Activate(h, target);
        return 0;
    }
    case WM_MDICASCADE: return m ? Cascade(h, m) : FALSE;
    // FIXME: the MDITILE_ flags are not used (the area tiles its own way).
    case WM_MDITILE:
        if (m && m->area) m->area->tileSubWindows();
        return TRUE;
    // FIXME: minimized children are not arranged.
    case WM_MDIICONARRANGE: return 0;
    case WM_MDIMAXIMIZE:
        if (ClientOfChild(reinterpret_cast<HWND>(w)) == h) ShowWindow(reinterpret_cast<HWND>(w), SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (ClientOfChild(reinterpret_cast<HWND>(w)) == h) ShowWindow(reinterpret_cast<HWND>(w), SW_RESTORE);
        return 0;
    case WM_MDISETMENU: {
        HWND frame = GetParent(h);
        HMENU old = GetMenu(frame);
        if (w) SetMenu(frame, reinterpret_cast<HMENU>(w));
        if (l && m) {
            UnlistChildren(m);
            m->windowMenu = reinterpret_cast<HANDLE>(l);
            RefreshWindowMenu(h);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: {
        RefreshWindowMenu(h);
        HWND frame = GetParent(h);
        return reinterpret_cast<LRESULT>(GetMenu(frame));
    }
    case WM_SETFOCUS:
        if (m && Find(m->active)) SetFocus(m->active);
        return 0;
    case WM_NCDESTROY:
        if (m) UnlistChildren(m);
        if (WindowRec* r = Find(h)) {
            delete r->mdi;
            r->mdi = nullptr;
        }
        return 0;
    default: return DefWindowProcA(h, msg, w, l);
    }
}

QWidget* MakeArea(HWND hwnd, QWidget* parent, const CREATESTRUCTA&) {
    auto* area = new QMdiArea(parent);
    // A maximized child draws no caption: the frame shows its title and its
    // buttons go into the frame's menu bar.
    if (parent) parent->window()->setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar);
    WindowRec* r = Find(hwnd);
    auto* m = new MdiClient;
    m->area = area;
    r->mdi = m;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [hwnd](QMdiSubWindow* sub) {
        MdiClient* mc = ClientOf(hwnd);
        if (!mc || mc->syncing || !sub) return;
        WindowRec* c = FindWidget(sub);
        if (!c || c->destroying || !c->mdiChild || c->parent != hwnd) return;
        Activate(hwnd, c->hwnd);
    });
    return area;
}

}  // namespace

void RegisterMdiClass() {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = MdiClientProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MDIClient";
    RegisterInternalClass(wc, MakeArea);
}

bool IsMdiClient(HWND h) { return ClientOf(h) != nullptr; }

QWidget* MdiAreaWidget(HWND client) {
    MdiClient* m = ClientOf(client);
    return m ? m->area.data() : nullptr;
}

/* The child's widget goes into a new subwindow; its id is the next one of
 * the window menu's range. */
void MdiChildCreated(HWND client, HWND child) {
    MdiClient* m = ClientOf(client);
    WindowRec* r = Find(child);
    if (!m || !r || !m->area || !r->widget) return;
    m->syncing = true;
    // A subwindow made while no window icon is set reads the style's logo
    // icon at once (which loads every image plug-in), only to have it
    // replaced by the blank one below: it is made with the blank one as the
    // application's icon instead, which is put back after.
    QPixmap blank(16, 16);  // no class icon is drawn: keep Qt's logo off the caption
    blank.fill(Qt::transparent);
    const QIcon appIcon = QApplication::windowIcon();
    const bool swapIcon = appIcon.isNull();
    if (swapIcon) QApplication::setWindowIcon(QIcon(blank));
    QMdiSubWindow* sub = m->area->addSubWindow(r->body ? r->body.data() : r->widget.data());
    if (swapIcon) QApplication::setWindowIcon(appIcon);
    m->syncing = false;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The frame's title and menu bar follow the child's state once the
    // subwindow has laid itself out for it (see the state change in qt_app).
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [child] {
        if (Find(child)) MdiChildStateChanged(child);
    });
    sub->setWindowIcon(QIcon(blank));
    sub->hide();
    r->outer = sub;
    r->mdiChild = true;
    m->children.push_back(child);
    m->order.push_back(child);
    Renumber(m);
}

/* Before an MDI child is destroyed: the next child is activated, and the
 * subwindow leaves the area without Qt choosing an activation of its own. */
void MdiChildGone(HWND child, bool activateNext) {
    HWND client = ClientOfChild(child);
    MdiClient* m = ClientOf(client);
    if (!m) return;
    if (activateNext && m->active == child) {
        HWND next = nullptr;
        for (HWND c : m->children)
            if (c != child && Find(c) && !Find(c)->destroying) {
                next = c;
                break;
            }
        if (next) {
            Activate(client, next);
        } else {
            SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
            SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            if ((m = ClientOf(client))) m->active = nullptr;
        }
    }
    if (!(m = ClientOf(client))) return;
    m->children.erase(std::remove(m->children.begin(), m->children.end(), child), m->children.end());
    m->order.erase(std::remove(m->order.begin(), m->order.end(), child), m->order.end());
    if (m->active == child) m->active = nullptr;
    Renumber(m);
    if (activateNext) {
        RefreshWindowMenu(client);
        RefreshMaximizedChrome(client);
        if (!(m = ClientOf(client))) return;
    }
    WindowRec* r = Find(child);
    auto* sub = r ? qobject_cast<QMdiSubWindow*>(r->outer.data()) : nullptr;
    if (activateNext && sub && m->area && m->area->subWindowList().contains(sub)) {
        // A child destroyed with its MDI client stays in the area and goes with it.
        m->syncing = true;
        m->area->blockSignals(true);
        m->area->removeSubWindow(sub);
        m->area->blockSignals(false);
        m->syncing = false;
        SyncQtActive(m);
    }
}

void MdiChildStateChanged(HWND child) {
    if (HWND client = ClientOfChild(child)) RefreshMaximizedChrome(client);
}

std::string MdiFrameTitleSuffix(HWND frame) {
    MdiClient* m = ClientOf(ClientOfFrame(frame));
    WindowRec* c = m ? Find(MaximizedChild(m)) : nullptr;
    return c ? " - [" + c->text + "]" : std::string();
}

HWND MdiChildForMenuBar(HWND frame) {
    MdiClient* m = ClientOf(ClientOfFrame(frame));
    return m ? MaximizedChild(m) : nullptr;
}

void AddMdiChildControls(HWND frame, QMenuBar* bar) {
    HWND client = ClientOfFrame(frame);
    MdiClient* m = ClientOf(client);
    if (!m || !bar) return;
    HWND child = MaximizedChild(m);
    m->shownMaximized = child;
    if (!child) return;
    auto* sys = new QToolButton(bar);
    sys->setObjectName(QStringLiteral("mdiChildSystemMenu"));
    sys->setAutoRaise(true);
    sys->setFocusPolicy(Qt::NoFocus);
    sys->setIcon(bar->style()->standardIcon(QStyle::SP_FileIcon, nullptr, sys));
    sys->setPopupMode(QToolButton::InstantPopup);
    sys->setMenu(ChildSystemMenu(sys, child));
    bar->setCornerWidget(sys, Qt::TopLeftCorner);
    auto* buttons = new QWidget(bar);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(SysCommandButton(buttons, child, SC_MINIMIZE, QStyle::SP_TitleBarMinButton, "Свернуть",
                                    "mdiChildMinimize"));
    row->addWidget(SysCommandButton(buttons, child, SC_RESTORE, QStyle::SP_TitleBarNormalButton, "Восстановить",
                                    "mdiChildRestore"));
    row->addWidget(SysCommandButton(buttons, child, SC_CLOSE, QStyle::SP_TitleBarCloseButton, "Закрыть",
                                    "mdiChildClose"));
    bar->setCornerWidget(buttons, Qt::TopRightCorner);
}

}  // namespace detail
}  // namespace tp

using namespace tp::detail;

extern "C" {

/* The frame's default procedure: WM_COMMAND with an id of the window menu's
 * range activates that child, WM_SIZE fills the client area with the MDI
 * client, WM_SETFOCUS passes the focus to the MDI client (and so to the
 * active child); the rest goes to DefWindowProcA. */
LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    MdiClient* m = ClientOf(hWndMDIClient);
    switch (uMsg) {
    case WM_COMMAND:
        if (m && m->idFirstChild && LOWORD(wParam) >= m->idFirstChild) {
            for (HWND c : m->children) {
                WindowRec* r = Find(c);
                if (r && r->id == LOWORD(wParam)) {
                    SendMessageA(hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
                    return 0;
                }
            }
        }
        return 0;
    case WM_SIZE:
        if (m) MoveWindow(hWndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (m) SetFocus(hWndMDIClient);
        return 0;
    default: return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

/* An MDI child's default procedure: WM_CLOSE asks the MDI client to destroy
 * the child, WM_CHILDACTIVATE and WM_SETFOCUS activate it, SC_NEXTWINDOW and
 * SC_PREVWINDOW move on; the rest goes to DefWindowProcA. */
LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    HWND client = ClientOfChild(hWnd);
    switch (uMsg) {
    case WM_CLOSE:
        if (client) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hWnd), 0);
        else DestroyWindow(hWnd);
        return 0;
    case WM_CHILDACTIVATE:
        if (client) Activate(client, hWnd);
        return 0;
    case WM_SETFOCUS:
        if (client) {
            MdiClient* m = ClientOf(client);
            if (m && m->active != hWnd) Activate(client, hWnd);
        }
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hWnd, uMsg, wParam, lParam);
        if (client) {  // the window menu, and the frame of a maximized child, show the new title
            RefreshWindowMenu(client);
            RefreshMaximizedChrome(client);
        }
        return r;
    }
    case WM_SYSCOMMAND:
        if (client && (wParam & 0xFFF0) == SC_NEXTWINDOW) {
            SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hWnd), 0);
            return 0;
        }
        if (client && (wParam & 0xFFF0) == SC_PREVWINDOW) {
            SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hWnd), 1);
            return 0;
        }
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    default: return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

/* The keys of an MDI child's system menu for the active child: Ctrl+F4
 * closes it, Ctrl+F5 restores, Ctrl+F9 minimizes, Ctrl+F10 maximizes it,
 * Ctrl+F6 and Ctrl+Tab move to the next (with Shift: the previous); TRUE
 * when the key was taken. */
BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg) {
    MdiClient* m = ClientOf(hWndClient);
    if (!m || !lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
    HWND active = Find(m->active) ? m->active : nullptr;
    if (!active) return FALSE;
    switch (lpMsg->wParam) {
    case VK_F4: PostMessageA(active, WM_SYSCOMMAND, SC_CLOSE, 0); return TRUE;
    case VK_F5: PostMessageA(active, WM_SYSCOMMAND, SC_RESTORE, 0); return TRUE;
    case VK_F9: PostMessageA(active, WM_SYSCOMMAND, SC_MINIMIZE, 0); return TRUE;
    case VK_F10: PostMessageA(active, WM_SYSCOMMAND, SC_MAXIMIZE, 0); return TRUE;
    case VK_F6:
    case VK_TAB:
        PostMessageA(active, WM_SYSCOMMAND, (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return TRUE;
    default: return FALSE;
    }
}

}  // extern "C"
