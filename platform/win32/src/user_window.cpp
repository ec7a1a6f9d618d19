/* Windows: the registry of window records, creation and destruction, window
 * data, the hierarchy, show state, position and size, text, invalidation,
 * and the Qt bridge that maps windows to their widgets. */
#include "qt_internal.h"
#include "qt_widgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>

#include <tp/cp1251.h>

#include <algorithm>
#include <cstring>

namespace tp {
namespace detail {

namespace {

struct Registry {
    std::unordered_map<HWND, WindowRec*> windows;
    std::unordered_map<const QObject*, HWND> widgets;
    std::vector<HWND> tops;  // top-level windows, z-order, top first
    uintptr_t next = 0x100000;
};

Registry& Reg() {
    static Registry reg;
    return reg;
}

const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t(0x10010));

std::vector<HWND>& SiblingsOf(WindowRec* r) {
    if (r->style & WS_CHILD) {
        if (WindowRec* p = Find(r->parent)) return p->children;
    }
    return Reg().tops;
}

void RemoveFrom(std::vector<HWND>& v, HWND h) {
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

QRect ScreenRect() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(0, 0, 800, 600);
}

/* The outer rectangle in the parent's client coordinates (screen
 * coordinates for a top-level window). */
QRect OuterRectInParent(WindowRec* r) {
    if (!r->outer) return QRect();
    if (!(r->style & WS_CHILD) || r->outer->isWindow()) return r->outer->geometry();
    QWidget* pc = ParentClientWidget(r->hwnd);
    QPoint g = r->outer->mapToGlobal(QPoint(0, 0));
    QPoint p = pc ? pc->mapFromGlobal(g) : g;
    return QRect(p, r->outer->size());
}

/* The client area's origin in the parent's client coordinates (screen for
 * a top-level window), as WM_MOVE reports it. */
QPoint ClientOriginInParent(WindowRec* r) {
    if (!r->widget) return QPoint();
    QPoint g = r->widget->mapToGlobal(QPoint(0, 0));
    if (!(r->style & WS_CHILD)) return g;
    QWidget* pc = ParentClientWidget(r->hwnd);
    return pc ? pc->mapFromGlobal(g) : g;
}

void SetOuterGeometry(WindowRec* r, int x, int y, int cx, int cy) {
    if (!r->outer) return;
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (!(r->style & WS_CHILD) || r->outer->isWindow()) {
        r->outer->setGeometry(x, y, cx, cy);
    } else {
        QWidget* pc = ParentClientWidget(r->hwnd);
        QWidget* qp = r->outer->parentWidget();
        QPoint local(x, y);
        if (pc && qp && pc != qp) local = qp->mapFromGlobal(pc->mapToGlobal(local));
        r->outer->setGeometry(QRect(local, QSize(cx, cy)));
    }
    if (r->body) LayoutFrame(r->hwnd);
}

WPARAM SizeType(WindowRec* r) {
    if (r->showCmd == SW_SHOWMAXIMIZED) return SIZE_MAXIMIZED;
    if (r->showCmd == SW_SHOWMINIMIZED) return SIZE_MINIMIZED;
    return SIZE_RESTORED;
}

void Unregister(HWND h) {
    Registry& reg = Reg();
    auto it = reg.windows.find(h);
    if (it == reg.windows.end()) return;
    WindowRec* r = it->second;
    if (r->mdiChild) MdiChildGone(h, false);
    if (r->style & WS_CHILD) {
        if (WindowRec* p = Find(r->parent)) RemoveFrom(p->children, h);
    } else {
        RemoveFrom(reg.tops, h);
    }
    for (auto& kv : reg.windows)
        if (kv.second->owner == h) kv.second->owner = nullptr;
    for (auto w = reg.widgets.begin(); w != reg.widgets.end();) {
        if (w->second == h) w = reg.widgets.erase(w);
        else ++w;
    }
    reg.windows.erase(it);
    r->cls->liveWindows--;
    delete r;
}

/* WM_DESTROY to the window, then its children are destroyed the same way,
 * then WM_NCDESTROY; the record goes away last. */
void DestroyTree(HWND h) {
    WindowRec* r = Find(h);
    if (!r || r->destroying) return;
    r->destroying = true;
    CaptureWindowGone(h);
    SendMessageA(h, WM_DESTROY, 0, 0);
    r = Find(h);
    if (!r) return;
    std::vector<HWND> kids = r->children;
    for (HWND c : kids) DestroyTree(c);
    CaretWindowGone(h);
    KillTimersOf(h);
    RemoveMessagesOf(h);
    SendMessageA(h, WM_NCDESTROY, 0, 0);
    r = Find(h);
    HMENU menu = r && !(r->style & WS_CHILD) ? reinterpret_cast<HMENU>(r->id) : nullptr;
    Unregister(h);
    // The window's menu goes with it.
    if (menu && IsMenu(menu)) DestroyMenu(menu);
}

void NotifyParents(HWND h, UINT event) {
    WindowRec* r = Find(h);
    HWND cur = h;
    UINT_PTR id = r ? r->id : 0;
    while (r && (r->style & WS_CHILD) && !(r->exStyle & WS_EX_NOPARENTNOTIFY)) {
        HWND p = r->parent;
        if (!Find(p)) break;
        SendMessageA(p, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(h));
        cur = p;
        r = Find(cur);
    }
}

bool EqualsNoCase(const std::string& a, const char* b) {
    return QString::compare(FromCp1251(a.data(), int(a.size())), FromCp1251(b), Qt::CaseInsensitive) == 0;
}

bool ClassMatches(WindowRec* r, LPCSTR cls) {
    if (!cls) return true;
    if (IS_INTRESOURCE(cls)) return r->cls->atom == ATOM(reinterpret_cast<ULONG_PTR>(cls));
    return EqualsNoCase(r->cls->name, cls);
}

/* Maps a widget to its window until either goes away; a widget deleted by
 * someone else leaves no stale entry behind. */
void MapWidget(QWidget* w, HWND h) {
    if (!w) return;
    Reg().widgets[w] = h;
    QObject::connect(w, &QObject::destroyed, [w, h](QObject*) {
        auto& m = Reg().widgets;
        auto it = m.find(w);
        if (it != m.end() && it->second == h) m.erase(it);
    });
}

}  // namespace

WindowRec* Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& w = Reg().windows;
    auto it = w.find(hwnd);
    return it == w.end() ? nullptr : it->second;
}

WindowRec* FindWidget(const QObject* widget) {
    auto& m = Reg().widgets;
    auto it = m.find(widget);
    return it == m.end() ? nullptr : Find(it->second);
}

HWND WindowOfWidgetTree(const QObject* obj) {
    auto& m = Reg().widgets;
    for (; obj; obj = obj->parent()) {
        auto it = m.find(obj);
        if (it != m.end()) return it->second;
    }
    return nullptr;
}

std::vector<HWND>& TopLevels() { return Reg().tops; }

bool IsAncestor(HWND ancestor, HWND h) {
    for (WindowRec* r = Find(h); r; r = (r->style & WS_CHILD) ? Find(r->parent) : nullptr)
        if (r->hwnd == ancestor) return true;
    return false;
}

HWND TopLevelOf(HWND h) {
    WindowRec* r = Find(h);
    while (r && (r->style & WS_CHILD) && Find(r->parent)) r = Find(r->parent);
    return r ? r->hwnd : nullptr;
}

QWidget* ParentClientWidget(HWND h) {
    WindowRec* r = Find(h);
    if (!r || !(r->style & WS_CHILD)) return nullptr;
    WindowRec* p = Find(r->parent);
    return p ? p->widget.data() : nullptr;
}

/* Lays out what the body holds: the menu bar on top (top-level windows),
 * the scroll bars at the right and bottom, the client area in the rest. */
void LayoutFrame(HWND h) {
    WindowRec* r = Find(h);
    if (!r || !r->body || !r->widget) return;
    QRect area(QPoint(0, 0), r->body->size());
    if (r->frame && r->menuBar && !r->menuBar->isHidden()) {
        int mh = std::min(r->menuBar->sizeHint().height(), area.height());
        r->menuBar->setGeometry(0, 0, area.width(), mh);
        area.setTop(mh);
    }
    LayoutScrollBars(r, area);
    r->widget->setGeometry(area);
}

/* A change of size or position that Qt made (layout, user, maximize)
 * reaches the window as WM_WINDOWPOSCHANGED, whose default handling sends
 * WM_SIZE and WM_MOVE. */
void SendSizeIfChanged(HWND h) {
    WindowRec* r = Find(h);
    if (!r || !r->created || r->destroying || r->geometryChange > 0 || !r->widget) return;
    QSize s = r->widget->size();
    QPoint p = ClientOriginInParent(r);
    bool sized = s != r->lastSize, moved = p != r->lastPos;
    if (!sized && !moved) return;
    r->lastSize = s;
    r->lastPos = p;
    QRect o = OuterRectInParent(r);
    WINDOWPOS wp{h, nullptr, o.x(), o.y(), o.width(), o.height(),
                 UINT(SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0 : SWP_NOSIZE) | (moved ? 0 : SWP_NOMOVE))};
    SendMessageA(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void ApplyTitle(HWND h) {
    WindowRec* r = Find(h);
    if (!r) return;
    std::string text = r->text;
    if (!(r->style & WS_CHILD)) text += MdiFrameTitleSuffix(h);
    QString t = FromCp1251(text.data(), int(text.size()));
    if (r->outer) r->outer->setWindowTitle(t);
    if (r->widget && r->widget != r->outer) r->widget->setWindowTitle(t);
}

/* The default handling of WM_WINDOWPOSCHANGED: WM_SIZE and WM_MOVE for
 * what changed. */
LRESULT DefWindowPosChanged(HWND h, const WINDOWPOS* wp) {
    WindowRec* r = Find(h);
    if (!r || !wp || !r->widget) return 0;
    if (!(wp->flags & SWP_NOMOVE)) {
        QPoint p = ClientOriginInParent(r);
        SendMessageA(h, WM_MOVE, 0, MAKELPARAM(p.x(), p.y()));
    }
    r = Find(h);
    if (r && r->widget && !(wp->flags & SWP_NOSIZE)) {
        QSize s = r->widget->size();
        SendMessageA(h, WM_SIZE, SizeType(r), MAKELPARAM(s.width(), s.height()));
    }
    return 0;
}

HWND DesktopHandle() { return kDesktop; }

}  // namespace detail

QWidget* WidgetFromHwnd(HWND hwnd) {
    detail::WindowRec* r = detail::Find(hwnd);
    return r ? r->widget.data() : nullptr;
}

HWND HwndFromWidget(QWidget* widget) {
    if (!widget) return nullptr;
    auto& m = detail::Reg().widgets;
    auto it = m.find(widget);
    return it == m.end() ? nullptr : it->second;
}

QWidget* OuterWidget(HWND hwnd) {
    detail::WindowRec* r = detail::Find(hwnd);
    return r ? r->outer.data() : nullptr;
}

void SetTopLevelMenuBar(HWND hwnd, QWidget* menuBar) {
    detail::WindowRec* r = detail::Find(hwnd);
    if (!r || !r->frame || !r->outer) return;
    if (r->menuBar && r->menuBar != menuBar) {
        r->menuBar->hide();
        r->menuBar->setParent(nullptr);
    }
    r->menuBar = menuBar;
    if (menuBar) {
        if (menuBar->parentWidget() != r->outer) menuBar->setParent(r->outer);
        menuBar->show();
    }
    detail::LayoutFrame(hwnd);
    detail::SendSizeIfChanged(hwnd);
}

QWidget* TopLevelMenuBar(HWND hwnd) {
    detail::WindowRec* r = detail::Find(hwnd);
    return r ? r->menuBar.data() : nullptr;
}

HMENU WindowMenuHandle(HWND hwnd) {
    detail::WindowRec* r = detail::Find(hwnd);
    if (!r || (r->style & WS_CHILD)) return nullptr;
    return reinterpret_cast<HMENU>(r->id);
}

void SetWindowMenuHandle(HWND hwnd, HMENU menu) {
    detail::WindowRec* r = detail::Find(hwnd);
    if (!r || (r->style & WS_CHILD)) return;
    r->id = reinterpret_cast<UINT_PTR>(menu);
}

QImage GrabWindow(HWND hwnd) {
    detail::WindowRec* r = detail::Find(hwnd);
    if (!r || !r->outer) return QImage();
    if (r->body) detail::LayoutFrame(hwnd);
    return r->outer->grab().toImage();
}

}  // namespace tp

using namespace tp::detail;

namespace {

/* Where a new window goes: a child's parent, a top-level window's owner. */
struct Placement {
    bool child = false;
    bool mdiChild = false;
    HWND parent = nullptr;
    HWND owner = nullptr;
};

/* The parent or owner of a new window; false when the parent is no window
 * (a child needs one). HWND_MESSAGE and the desktop stand for none. A child
 * of an MDI client is an MDI child; a top-level window that is no popup gets
 * a caption. */
bool ResolveParent(HWND hWndParent, DWORD& dwStyle, DWORD& dwExStyle, Placement& p) {
    p.child = dwStyle & WS_CHILD;
    if (hWndParent == HWND_MESSAGE || hWndParent == DesktopHandle()) hWndParent = nullptr;
    if (p.child) {
        if (!Find(hWndParent)) return false;
        p.parent = hWndParent;
    } else if (hWndParent) {
        if (!Find(hWndParent)) return false;
        p.owner = TopLevelOf(hWndParent);
    }
    p.mdiChild = p.child && IsMdiClient(p.parent);
    if (p.mdiChild) dwExStyle |= WS_EX_MDICHILD;
    if (!p.child && !(dwStyle & WS_POPUP)) dwStyle |= WS_CLIPSIBLINGS | WS_CAPTION;
    return true;
}

/* CW_USEDEFAULT resolved: an overlapped window cascades on the screen with
 * three quarters of it (at most 800 x 600), an MDI child takes three
 * quarters of the MDI client at its corner, anything else 0. */
void DefaultGeometry(const Placement& p, DWORD dwStyle, int& x, int& y, int& cx, int& cy) {
    if (!p.child && !(dwStyle & WS_POPUP)) {
        static int cascade = 0;
        QRect screen = ScreenRect();
        if (x == CW_USEDEFAULT) {
            x = screen.x() + 20 * (cascade % 8);
            y = screen.y() + 20 * (cascade % 8);
            ++cascade;
        }
        if (cx == CW_USEDEFAULT) {
            cx = std::min(800, screen.width() * 3 / 4);
            cy = std::min(600, screen.height() * 3 / 4);
        }
    } else if (p.mdiChild) {
        QWidget* area = MdiAreaWidget(p.parent);
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) {
            cx = area ? std::max(area->width() * 3 / 4, 100) : 400;
            cy = area ? std::max(area->height() * 3 / 4, 80) : 300;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) cx = cy = 0;
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (cy == CW_USEDEFAULT) cy = 0;
}

/* The window's record, registered among its siblings (top-level windows
 * at the front), hidden. */
HWND NewRecord(ClassRec* cls, const Placement& p, DWORD dwStyle, DWORD dwExStyle, HINSTANCE hInstance, HMENU hMenu) {
    Registry& reg = Reg();
    reg.next += 0x10;
    HWND hwnd = reinterpret_cast<HWND>(reg.next);
    auto* r = new WindowRec;
    r->hwnd = hwnd;
    r->cls = cls;
    r->proc = cls->wc.lpfnWndProc;
    r->style = dwStyle & ~WS_VISIBLE;
    r->exStyle = dwExStyle;
    r->hinst = hInstance;
    r->parent = p.parent;
    r->owner = p.owner;
    r->id = reinterpret_cast<UINT_PTR>(hMenu);
    r->extra.assign(size_t(cls->wc.cbWndExtra), 0);
    cls->liveWindows++;
    reg.windows[hwnd] = r;
    if (p.child)
        Find(p.parent)->children.push_back(hwnd);
    else
        reg.tops.insert(reg.tops.begin(), hwnd);
    return hwnd;
}

/* The widgets of a new window: the class's own (a widget factory), or a
 * client widget inside a frame (top-level) or inside a body that holds
 * its scroll bars; an MDI child's goes into a subwindow of the MDI area.
 * Placed at its geometry, hidden. False (the record gone) when the factory
 * makes none. */
bool BuildWidget(HWND hwnd, const Placement& p, const CREATESTRUCTA& cs) {
    WindowRec* r = Find(hwnd);
    ClassRec* cls = r->cls;
    QWidget* parentClient = p.child ? Find(p.parent)->widget.data() : nullptr;
    QWidget* client = nullptr;
    QWidget* outer = nullptr;
    if (cls->factory) {
        client = cls->factory(hwnd, p.mdiChild ? nullptr : parentClient, cs);
        if (!client) {
            Unregister(hwnd);
            return false;
        }
        if (p.child && !p.mdiChild && client->parentWidget() != parentClient) client->setParent(parentClient);
        outer = client;
    } else if (!p.child) {
        auto* frame = new FrameWidget(hwnd);
        client = new GenericWidget(hwnd, frame);
        client->show();
        outer = frame;
        r->body = frame;
        r->frame = true;
        r->generic = true;
    } else if (cs.style & (WS_VSCROLL | WS_HSCROLL)) {
        // The scroll bars sit beside the client area, in a body of their own.
        auto* body = new FrameWidget(hwnd);
        if (!p.mdiChild) body->setParent(parentClient);
        client = new GenericWidget(hwnd, body);
        client->show();
        outer = body;
        r->body = body;
        r->generic = true;
    } else {
        client = new GenericWidget(hwnd, p.mdiChild ? nullptr : parentClient);
        outer = client;
        r->generic = true;
    }
    r = Find(hwnd);
    r->widget = client;
    r->outer = outer;
    Qt::CursorShape shape;
    if (r->generic && CursorShape(cls->wc.hCursor, &shape)) client->setCursor(shape);  // the class cursor
    MapWidget(client, hwnd);
    if (r->body) {
        MapWidget(r->body.data(), hwnd);
        CreateScrollBars(hwnd);
    }
    if (p.mdiChild) {
        MdiChildCreated(p.parent, hwnd);
        r = Find(hwnd);
    } else {
        outer->hide();
        if (p.child) outer->lower();
    }
    MapWidget(r->outer.data(), hwnd);
    r->geometryChange++;
    SetOuterGeometry(r, cs.x, cs.y, cs.cx, cs.cy);
    r->geometryChange--;
    return true;
}

/* Takes away a window whose creation failed before WM_NCCREATE. */
void DiscardNewWindow(HWND hwnd) {
    if (WindowRec* r = Find(hwnd)) {
        QPointer<QWidget> o = r->outer;
        Unregister(hwnd);
        DisposeWidget(o);
    }
}

/* The creation messages: the CBT hook (non-zero refuses), the menu (the
 * class's when a top-level window has none), WM_NCCREATE (FALSE fails),
 * WM_CREATE (-1 fails and destroys), WM_SIZE and WM_MOVE, WM_PARENTNOTIFY;
 * WS_VISIBLE shows the window and a visible MDI child is activated. The
 * window, or null when it failed or went away on the way. */
HWND RunCreationMessages(HWND hwnd, const Placement& p, CREATESTRUCTA& cs) {
    CBT_CREATEWNDA cbt{&cs, HWND_TOP};
    if (CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)) != 0) {
        DiscardNewWindow(hwnd);
        return nullptr;
    }
    WindowRec* r = Find(hwnd);
    ClassRec* cls = r ? r->cls : nullptr;
    HMENU hMenu = cs.hMenu;
    // A top-level window without a menu of its own gets its class's menu.
    if (cls && !p.child && !hMenu && cls->wc.lpszMenuName)
        hMenu = LoadMenuA(cls->wc.hInstance ? cls->wc.hInstance : cs.hInstance, cls->wc.lpszMenuName);
    if (!p.child && hMenu && Find(hwnd)) SetMenu(hwnd, hMenu);

    if (!Find(hwnd) || !SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if ((r = Find(hwnd))) {
            QPointer<QWidget> o = r->outer;
            r->destroying = true;
            SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
            Unregister(hwnd);
            DisposeWidget(o);
        }
        return nullptr;
    }
    if (!Find(hwnd)) return nullptr;
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    r = Find(hwnd);
    if (!r) return nullptr;
    r->created = true;
    if (r->widget) {
        r->lastSize = r->widget->size();
        r->lastPos = ClientOriginInParent(r);
        SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r->lastSize.width(), r->lastSize.height()));
        if ((r = Find(hwnd))) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(r->lastPos.x(), r->lastPos.y()));
    }
    if (!Find(hwnd)) return nullptr;
    if (p.child) NotifyParents(hwnd, WM_CREATE);
    if (!Find(hwnd)) return nullptr;
    const DWORD style = static_cast<DWORD>(cs.style);
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
    // An MDI child is activated at creation only when it is created visible.
    if (p.mdiChild && (style & WS_VISIBLE) && Find(hwnd))
        SendMessageA(p.parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
    return Find(hwnd) ? hwnd : nullptr;
}

}  // namespace

extern "C" {

/* Creates a window as documented: the CBT hook (HCBT_CREATEWND) sees it
 * first, then WM_NCCREATE (FALSE fails), WM_CREATE (-1 fails and destroys),
 * WM_SIZE and WM_MOVE, WM_PARENTNOTIFY, and WS_VISIBLE shows it. Ordinary
 * windows get a client widget (inside a frame when top-level); a class with a
 * widget factory supplies its own; children of an MDICLIENT become MDI
 * children, activated when they are created visible. A top-level window
 * without a menu gets its class's menu. */
// FIXME: no WS_EX_TOPMOST stacking.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    tp::EnsureApplication();
    ClassRec* cls = FindClass(lpClassName);
    if (!cls) return nullptr;
    Placement place;
    if (!ResolveParent(hWndParent, dwStyle, dwExStyle, place)) return nullptr;
    DefaultGeometry(place, dwStyle, X, Y, nWidth, nHeight);

    HWND hwnd = NewRecord(cls, place, dwStyle, dwExStyle, hInstance, hMenu);
    CREATESTRUCTA cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = place.child ? place.parent : place.owner;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.x = X;
    cs.y = Y;
    cs.style = LONG(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;
    if (!BuildWidget(hwnd, place, cs)) return nullptr;
    return RunCreationMessages(hwnd, place, cs);
}

/* Destroys a window as documented: owned windows first, WM_DESTROY to the
 * window before its children, WM_NCDESTROY after they are gone; the widget is
 * deleted (later, when it is inside its own event). Focus moves to the
 * parent. Safe to call again during the destruction (answers TRUE). */
BOOL WINAPI DestroyWindow(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (r->destroying) return TRUE;
    if (CallCbtHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0) != 0) return FALSE;
    if (!(r = Find(hWnd)) || r->destroying) return r ? TRUE : FALSE;
    r->destroying = true;  // no second destruction from here on
    std::vector<HWND> owned;
    for (auto& kv : Reg().windows)
        if (kv.second->owner == hWnd) owned.push_back(kv.first);
    for (HWND o : owned) DestroyWindow(o);
    if (!Find(hWnd)) return TRUE;
    r = Find(hWnd);
    if (r->mdiChild) MdiChildGone(hWnd, true);
    if (!(r = Find(hWnd))) return TRUE;
    if (r->outer) r->outer->hide();
    r->style &= ~WS_VISIBLE;
    FocusLost(hWnd);
    ActiveWindowGone(hWnd);
    if (!Find(hWnd)) return TRUE;
    NotifyParents(hWnd, WM_DESTROY);
    r = Find(hWnd);
    if (!r) return TRUE;
    QPointer<QWidget> outer = r->outer;
    r->destroying = false;
    DestroyTree(hWnd);
    DisposeWidget(outer);
    return TRUE;
}

/* TRUE while the window exists (from creation until WM_NCDESTROY). */
BOOL WINAPI IsWindow(HWND hWnd) {
    return hWnd == DesktopHandle() || Find(hWnd) != nullptr;
}

/* Window data by index (GWL_STYLE, GWL_EXSTYLE, GWLP_WNDPROC, GWLP_USERDATA,
 * GWLP_ID, GWLP_HINSTANCE, GWLP_HWNDPARENT) or the extra bytes at index >= 0;
 * 0 for a bad window or index. */
LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    switch (nIndex) {
    case GWL_STYLE: return LONG_PTR(LONG(r->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(r->exStyle));
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(r->proc);
    case GWLP_USERDATA: return r->userData;
    case GWLP_ID: return LONG_PTR(r->id);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(r->hinst);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((r->style & WS_CHILD) ? r->parent : r->owner);
    default: break;
    }
    if (nIndex >= 0 && size_t(nIndex) + sizeof(LONG_PTR) <= r->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, r->extra.data() + nIndex, sizeof(v));
        return v;
    }
    return 0;
}

/* Replaces window data and answers the old value. GWL_STYLE/GWL_EXSTYLE
 * send WM_STYLECHANGING and WM_STYLECHANGED and carry WS_VISIBLE and
 * WS_DISABLED to the widget; GWLP_WNDPROC subclasses; GWLP_HWNDPARENT sets
 * a top-level window's owner. */
LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR v) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{DWORD(old), DWORD(v)};
        SendMessageA(hWnd, WM_STYLECHANGING, WPARAM(nIndex), reinterpret_cast<LPARAM>(&ss));
        if (!(r = Find(hWnd))) return 0;
        if (nIndex == GWL_EXSTYLE) {
            r->exStyle = ss.styleNew;
        } else {
            DWORD changed = r->style ^ ss.styleNew;
            r->style = ss.styleNew;
            if ((changed & WS_VISIBLE) && r->outer) r->outer->setVisible(r->style & WS_VISIBLE);
            if ((changed & WS_DISABLED) && r->outer) r->outer->setEnabled(!(r->style & WS_DISABLED));
            if ((changed & (WS_VSCROLL | WS_HSCROLL)) && r->body) {
                LayoutFrame(hWnd);
                SendSizeIfChanged(hWnd);
                if (!(r = Find(hWnd))) return old;
            }
        }
        SendMessageA(hWnd, WM_STYLECHANGED, WPARAM(nIndex), reinterpret_cast<LPARAM>(&ss));
        return old;
    }
    case GWLP_WNDPROC:
        if (!v) return 0;
        r->proc = reinterpret_cast<WNDPROC>(v);
        return old;
    case GWLP_USERDATA: r->userData = v; return old;
    case GWLP_ID: r->id = UINT_PTR(v); return old;
    case GWLP_HINSTANCE: r->hinst = reinterpret_cast<HINSTANCE>(v); return old;
    case GWLP_HWNDPARENT: {
        HWND o = reinterpret_cast<HWND>(v);
        if (r->style & WS_CHILD) return old;
        r->owner = Find(o) ? TopLevelOf(o) : nullptr;
        return old;
    }
    default: break;
    }
    if (nIndex >= 0 && size_t(nIndex) + sizeof(LONG_PTR) <= r->extra.size()) {
        std::memcpy(r->extra.data() + nIndex, &v, sizeof(v));
        return old;
    }
    return 0;
}

/* 32-bit forms: pointer-sized values are cut to 32 bits; extra bytes are
 * read and written four at a time. */
LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    if (nIndex >= 0) {
        if (size_t(nIndex) + sizeof(LONG) > r->extra.size()) return 0;
        LONG v;
        std::memcpy(&v, r->extra.data() + nIndex, sizeof(v));
        return v;
    }
    return LONG(GetWindowLongPtrA(hWnd, nIndex));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG v) {
    WindowRec* r = Find(hWnd);
    if (!r) return 0;
    if (nIndex >= 0) {
        if (size_t(nIndex) + sizeof(LONG) > r->extra.size()) return 0;
        LONG old;
        std::memcpy(&old, r->extra.data() + nIndex, sizeof(old));
        std::memcpy(r->extra.data() + nIndex, &v, sizeof(v));
        return old;
    }
    if (nIndex == GWLP_WNDPROC) return 0;  // a 32-bit value cannot hold a procedure here
    return LONG(SetWindowLongPtrA(hWnd, nIndex, LONG_PTR(v)));
}

/* A WORD of the extra bytes. */
WORD WINAPI GetWindowWord(HWND hWnd, int nIndex) {
    WindowRec* r = Find(hWnd);
    if (!r || nIndex < 0 || size_t(nIndex) + sizeof(WORD) > r->extra.size()) return 0;
    WORD v;
    std::memcpy(&v, r->extra.data() + nIndex, sizeof(v));
    return v;
}

static std::string PropKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string k(name);
    for (char& c : k) c = char(std::tolower((unsigned char)c));
    return k;
}

/* Window properties; names are case-insensitive, atoms accepted. */
BOOL WINAPI SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
    WindowRec* r = Find(hWnd);
    if (!r || !lpString) return FALSE;
    r->props[PropKey(lpString)] = hData;
    return TRUE;
}

/* The property's value, null when it is not set. */
HANDLE WINAPI GetPropA(HWND hWnd, LPCSTR lpString) {
    WindowRec* r = Find(hWnd);
    if (!r || !lpString) return nullptr;
    auto it = r->props.find(PropKey(lpString));
    return it == r->props.end() ? nullptr : it->second;
}

/* Removes a property and answers its value (null when it was not set). */
HANDLE WINAPI RemovePropA(HWND hWnd, LPCSTR lpString) {
    WindowRec* r = Find(hWnd);
    if (!r || !lpString) return nullptr;
    auto it = r->props.find(PropKey(lpString));
    if (it == r->props.end()) return nullptr;
    HANDLE h = it->second;
    r->props.erase(it);
    return h;
}

/* The parent of a child window; the owner of a WS_POPUP window; else null. */
HWND WINAPI GetParent(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    if (!r) return nullptr;
    if (r->style & WS_CHILD) return r->parent;
    if (r->style & WS_POPUP) return r->owner;
    return nullptr;
}

/* Moves a window under another parent (null: the desktop) and reparents its
 * widget; the position keeps its numbers in the new parent's client area and
 * the window goes to the top of its new siblings. Fails for a parent that
 * is the window itself or one of its descendants. Here WS_CHILD follows the
 * new parent (set under a window, cleared under the desktop), since a
 * window's parent is what places its widget. */
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
    WindowRec* r = Find(hWndChild);
    if (!r) return nullptr;
    if (hWndNewParent == DesktopHandle()) hWndNewParent = nullptr;
    if (hWndNewParent && (!Find(hWndNewParent) || IsAncestor(hWndChild, hWndNewParent))) return nullptr;
    HWND old = (r->style & WS_CHILD) ? r->parent : DesktopHandle();
    QRect before = OuterRectInParent(r);
    if (r->style & WS_CHILD) {
        if (WindowRec* p = Find(r->parent)) RemoveFrom(p->children, hWndChild);
    } else {
        RemoveFrom(Reg().tops, hWndChild);
    }
    WindowRec* np = Find(hWndNewParent);
    if (np) {
        r->parent = hWndNewParent;
        r->style |= WS_CHILD;
        np->children.insert(np->children.begin(), hWndChild);
    } else {
        r->parent = nullptr;
        r->style &= ~WS_CHILD;
        Reg().tops.insert(Reg().tops.begin(), hWndChild);
    }
    if (r->outer && !r->mdiChild) {
        r->geometryChange++;
        r->outer->setParent(np ? np->widget.data() : nullptr);
        SetOuterGeometry(r, before.x(), before.y(), before.width(), before.height());
        r->outer->setVisible(r->style & WS_VISIBLE);
        if (np) r->outer->raise();
        r->geometryChange--;
    }
    return old;
}

/* GA_PARENT (the desktop for a top-level window), GA_ROOT, GA_ROOTOWNER. */
HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
    WindowRec* r = Find(hwnd);
    if (!r) return nullptr;
    switch (gaFlags) {
    case GA_PARENT: return (r->style & WS_CHILD) ? r->parent : DesktopHandle();
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
        HWND h = TopLevelOf(hwnd);
        while (WindowRec* t = Find(h)) {
            if (!t->owner) break;
            h = TopLevelOf(t->owner);
        }
        return h;
    }
    default: return nullptr;
    }
}

/* Z-order relatives: GW_CHILD (topmost child), GW_HWNDFIRST/LAST/NEXT/PREV
 * among siblings, GW_OWNER. */
// FIXME: no GW_ENABLEDPOPUP (null).
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    if (hWnd == DesktopHandle()) {
        auto& t = Reg().tops;
        return uCmd == GW_CHILD && !t.empty() ? t.front() : nullptr;
    }
    WindowRec* r = Find(hWnd);
    if (!r) return nullptr;
    if (uCmd == GW_CHILD) return r->children.empty() ? nullptr : r->children.front();
    if (uCmd == GW_OWNER) return (r->style & WS_CHILD) ? nullptr : r->owner;
    std::vector<HWND>& sib = SiblingsOf(r);
    auto it = std::find(sib.begin(), sib.end(), hWnd);
    if (it == sib.end()) return nullptr;
    switch (uCmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return (it + 1) == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

/* The topmost child (the topmost top-level window for null). */
HWND WINAPI GetTopWindow(HWND hWnd) {
    if (!hWnd) {
        auto& t = Reg().tops;
        return t.empty() ? nullptr : t.front();
    }
    return GetWindow(hWnd, GW_CHILD);
}

/* A stand-in handle for the desktop: the parent of top-level windows. */
HWND WINAPI GetDesktopWindow(void) { return DesktopHandle(); }

/* The direct child with that id, or null. */
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    WindowRec* r = Find(hDlg);
    if (!r) return nullptr;
    for (HWND c : r->children) {
        WindowRec* cr = Find(c);
        if (cr && LONG(cr->id) == nIDDlgItem) return c;
    }
    return nullptr;
}

/* A child window's id; 0 for a top-level window or a bad handle. */
int WINAPI GetDlgCtrlID(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    if (!r || !(r->style & WS_CHILD)) return 0;
    return int(r->id);
}

/* Finds a direct child of a parent (top-level windows for a null parent)
 * after a given child, by class name (case-insensitive, or atom) and/or
 * window name (case-insensitive); null when nothing matches. */
HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow) {
    std::vector<HWND> list;
    if (hWndParent == HWND_MESSAGE) return nullptr;
    if (!hWndParent || hWndParent == DesktopHandle()) {
        list = Reg().tops;
    } else {
        WindowRec* p = Find(hWndParent);
        if (!p) return nullptr;
        list = p->children;
    }
    size_t start = 0;
    if (hWndChildAfter) {
        auto it = std::find(list.begin(), list.end(), hWndChildAfter);
        if (it == list.end()) return nullptr;
        start = size_t(it - list.begin()) + 1;
    }
    for (size_t i = start; i < list.size(); ++i) {
        WindowRec* r = Find(list[i]);
        if (!r || !ClassMatches(r, lpszClass)) continue;
        if (lpszWindow && !EqualsNoCase(r->text, lpszWindow)) continue;
        return list[i];
    }
    return nullptr;
}

/* FindWindowExA over the top-level windows. */
HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    return FindWindowExA(nullptr, nullptr, lpClassName, lpWindowName);
}

static bool EnumTree(HWND parent, WNDENUMPROC fn, LPARAM lp) {
    WindowRec* r = Find(parent);
    if (!r) return true;
    std::vector<HWND> kids = r->children;
    for (HWND c : kids) {
        if (!Find(c)) continue;
        if (!fn(c, lp)) return false;
        if (!EnumTree(c, fn, lp)) return false;
    }
    return true;
}

/* Every descendant in z-order, depth first, until the callback answers
 * FALSE; windows destroyed during the walk are skipped. */
BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) return FALSE;
    if (!hWndParent || hWndParent == DesktopHandle()) return EnumWindows(lpEnumFunc, lParam);
    EnumTree(hWndParent, lpEnumFunc, lParam);
    return TRUE;
}

/* Every top-level window until the callback answers FALSE. */
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) return FALSE;
    std::vector<HWND> tops = Reg().tops;
    for (HWND h : tops)
        if (Find(h) && !lpEnumFunc(h, lParam)) return FALSE;
    return TRUE;
}

/* TRUE when hWnd descends from hWndParent through child windows. */
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    if (hWndParent == hWnd) return FALSE;
    return Find(hWndParent) && IsAncestor(hWndParent, hWnd);
}

/* The window whose widget is under the screen point, or null. */
HWND WINAPI WindowFromPoint(POINT pt) {
    QWidget* w = QApplication::widgetAt(pt.x, pt.y);
    return w ? WindowOfWidgetTree(w) : nullptr;
}

/* The child (hidden or disabled ones included) containing a point of the
 * parent's client area, the parent itself, or null outside it. */
HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT pt) {
    WindowRec* r = Find(hWndParent);
    if (!r || !r->widget) return nullptr;
    if (!r->widget->rect().contains(pt.x, pt.y)) return nullptr;
    for (HWND c : r->children) {
        WindowRec* cr = Find(c);
        if (cr && OuterRectInParent(cr).contains(pt.x, pt.y)) return c;
    }
    return hWndParent;
}

/* Shows, hides, maximizes, minimizes or restores as documented; sends
 * WM_SHOWWINDOW when visibility changes and activates top-level windows
 * unless the command says not to. Answers whether the window was visible. */
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    const bool was = r->style & WS_VISIBLE;
    if (nCmdShow == SW_HIDE) {
        if (!was) return FALSE;
        SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(r = Find(hWnd))) return TRUE;
        r->style &= ~WS_VISIBLE;
        if (r->outer) r->outer->hide();
        return TRUE;
    }
    if (!was) {
        SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(r = Find(hWnd))) return FALSE;
    }
    int state = r->showCmd;
    switch (nCmdShow) {
    case SW_SHOWMAXIMIZED: state = SW_SHOWMAXIMIZED; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: state = SW_SHOWMINIMIZED; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: state = SW_SHOWNORMAL; break;
    default: break;
    }
    r->style |= WS_VISIBLE;
    r->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    if (state == SW_SHOWMAXIMIZED) r->style |= WS_MAXIMIZE;
    if (state == SW_SHOWMINIMIZED) r->style |= WS_MINIMIZE;
    const bool stateChanged = state != r->showCmd;
    r->showCmd = state;
    if (r->outer) {
        const bool ownWindow = r->outer->isWindow() || r->mdiChild;
        if (ownWindow && state == SW_SHOWMAXIMIZED) r->outer->showMaximized();
        else if (ownWindow && state == SW_SHOWMINIMIZED) r->outer->showMinimized();
        else if (ownWindow && stateChanged) r->outer->showNormal();
        else r->outer->show();
        if (r->body) LayoutFrame(hWnd);
    }
    if (stateChanged && r->mdiChild) MdiChildStateChanged(hWnd);
    if (!Find(hWnd)) return was;
    SendSizeIfChanged(hWnd);
    if (!(r = Find(hWnd))) return was;
    const bool activate = !(r->style & WS_CHILD) && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                          nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_MINIMIZE &&
                          nCmdShow != SW_FORCEMINIMIZE;
    if (activate) SetActiveWindow(hWnd);
    return was;
}

/* TRUE when the window and all its ancestors have WS_VISIBLE. */
BOOL WINAPI IsWindowVisible(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    for (; r; r = (r->style & WS_CHILD) ? Find(r->parent) : nullptr)
        if (!(r->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

/* TRUE while minimized (WS_MINIMIZE). */
BOOL WINAPI IsIconic(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    return r && (r->style & WS_MINIMIZE);
}

/* TRUE while maximized (WS_MAXIMIZE). */
BOOL WINAPI IsZoomed(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    return r && (r->style & WS_MAXIMIZE);
}

/* Enables or disables input (WS_DISABLED, the widget's enabled state);
 * disabling sends WM_CANCELMODE, a change sends WM_ENABLE. Answers whether
 * the window was disabled before. */
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    const bool wasDisabled = r->style & WS_DISABLED;
    if (bool(bEnable) != wasDisabled) return wasDisabled;
    if (!bEnable) {
        SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
        if (!(r = Find(hWnd))) return FALSE;
        r->style |= WS_DISABLED;
    } else {
        r->style &= ~WS_DISABLED;
    }
    if (r->outer) r->outer->setEnabled(bEnable);
    SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

/* TRUE unless WS_DISABLED (ancestors are not consulted, as documented). */
BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    return r && !(r->style & WS_DISABLED);
}

/* SetWindowPos with SWP_NOZORDER | SWP_NOACTIVATE. */
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

static void ApplyZOrder(WindowRec* r, HWND after) {
    std::vector<HWND>& sib = SiblingsOf(r);
    HWND h = r->hwnd;
    RemoveFrom(sib, h);
    if (after == HWND_BOTTOM) {
        sib.push_back(h);
        if (r->outer) r->outer->lower();
        return;
    }
    auto it = std::find(sib.begin(), sib.end(), after);
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || it == sib.end()) {
        sib.insert(sib.begin(), h);
        if (r->outer) r->outer->raise();
        return;
    }
    sib.insert(it + 1, h);
    WindowRec* a = Find(after);
    if (r->outer && a && a->outer && a->outer->parentWidget() == r->outer->parentWidget())
        r->outer->stackUnder(a->outer);
}

/* Moves, sizes, restacks, shows or hides as documented: WM_WINDOWPOSCHANGING
 * (unless SWP_NOSENDCHANGING; the handler may change the values), then
 * WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE for
 * what actually changed (SWP_NOMOVE/SWP_NOSIZE are added when nothing did).
 * Negative sizes count as 0. Activation flags are not acted on. */
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    QRect cur = OuterRectInParent(r);
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, std::max(cx, 0), std::max(cy, 0), uFlags};
    if (uFlags & SWP_NOMOVE) {
        wp.x = cur.x();
        wp.y = cur.y();
    }
    if (uFlags & SWP_NOSIZE) {
        wp.cx = cur.width();
        wp.cy = cur.height();
    }
    if (!(uFlags & SWP_NOSENDCHANGING)) {
        SendMessageA(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(r = Find(hWnd))) return FALSE;
    }
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    const bool move = !(wp.flags & SWP_NOMOVE) && QPoint(wp.x, wp.y) != cur.topLeft();
    const bool size = !(wp.flags & SWP_NOSIZE) && QSize(wp.cx, wp.cy) != cur.size();
    r->geometryChange++;
    if (move || size) SetOuterGeometry(r, wp.x, wp.y, wp.cx, wp.cy);
    if (!(wp.flags & SWP_NOZORDER)) ApplyZOrder(r, wp.hwndInsertAfter);
    if ((wp.flags & SWP_SHOWWINDOW) && !(r->style & WS_VISIBLE)) {
        r->style |= WS_VISIBLE;
        if (r->outer) r->outer->show();
    } else if ((wp.flags & SWP_HIDEWINDOW) && (r->style & WS_VISIBLE)) {
        r->style &= ~WS_VISIBLE;
        if (r->outer) r->outer->hide();
    }
    r->geometryChange--;
    QSize cs = r->widget ? r->widget->size() : QSize();
    QPoint cp = ClientOriginInParent(r);
    const bool clientSized = cs != r->lastSize, clientMoved = cp != r->lastPos;
    if (!clientSized && !(wp.flags & SWP_FRAMECHANGED)) wp.flags |= SWP_NOSIZE;
    if (!clientMoved && !(wp.flags & SWP_FRAMECHANGED)) wp.flags |= SWP_NOMOVE;
    if (r->created) {
        r->lastSize = cs;
        r->lastPos = cp;
    }
    SendMessageA(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if ((r = Find(hWnd)) && !(uFlags & SWP_NOREDRAW) && r->outer && (move || size)) r->outer->update();
    return TRUE;
}

struct DeferredPos {
    std::vector<WINDOWPOS> list;
};

/* Deferred positions are applied in order by EndDeferWindowPos. */
HDWP WINAPI BeginDeferWindowPos(int nNumWindows) {
    if (nNumWindows < 0) return nullptr;
    return reinterpret_cast<HDWP>(new DeferredPos);
}

/* Records a position for EndDeferWindowPos; a bad window drops the whole set (null). */
HDWP WINAPI DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                           UINT uFlags) {
    auto* d = reinterpret_cast<DeferredPos*>(hWinPosInfo);
    if (!d) return nullptr;
    if (!Find(hWnd)) {
        delete d;
        return nullptr;
    }
    d->list.push_back(WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

/* Applies the recorded positions in order with SetWindowPos. */
BOOL WINAPI EndDeferWindowPos(HDWP hWinPosInfo) {
    auto* d = reinterpret_cast<DeferredPos*>(hWinPosInfo);
    if (!d) return FALSE;
    BOOL ok = TRUE;
    for (const WINDOWPOS& p : d->list)
        if (!SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags)) ok = FALSE;
    delete d;
    return ok;
}

/* Raises to the top of the z-order (and activates a top-level window). */
BOOL WINAPI BringWindowToTop(HWND hWnd) {
    if (!SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE)) return FALSE;
    WindowRec* r = Find(hWnd);
    if (r && !(r->style & WS_CHILD)) SetActiveWindow(hWnd);
    return TRUE;
}

/* The show state and the window rectangle (no separate restored rectangle
 * is kept). */
BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* p) {
    WindowRec* r = Find(hWnd);
    if (!r || !p) return FALSE;
    QRect o = OuterRectInParent(r);
    p->length = sizeof(WINDOWPLACEMENT);
    p->flags = 0;
    p->showCmd = UINT(r->showCmd);
    p->ptMinPosition = POINT{-1, -1};
    p->ptMaxPosition = POINT{-1, -1};
    p->rcNormalPosition = RECT{o.left(), o.top(), o.left() + o.width(), o.top() + o.height()};
    return TRUE;
}

/* The outer rectangle in screen coordinates. */
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    if (!lpRect) return FALSE;
    if (hWnd == DesktopHandle()) {
        QRect s = ScreenRect();
        *lpRect = RECT{s.left(), s.top(), s.left() + s.width(), s.top() + s.height()};
        return TRUE;
    }
    WindowRec* r = Find(hWnd);
    if (!r || !r->outer) return FALSE;
    QPoint g = r->outer->isWindow() ? r->outer->geometry().topLeft() : r->outer->mapToGlobal(QPoint(0, 0));
    QSize s = r->outer->size();
    *lpRect = RECT{g.x(), g.y(), g.x() + s.width(), g.y() + s.height()};
    return TRUE;
}

/* (0, 0, client width, client height); the menu bar of a top-level window
 * is outside the client area. */
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (!lpRect) return FALSE;
    if (hWnd == DesktopHandle()) {
        QRect s = ScreenRect();
        *lpRect = RECT{0, 0, s.width(), s.height()};
        return TRUE;
    }
    WindowRec* r = Find(hWnd);
    if (!r || !r->widget) return FALSE;
    *lpRect = RECT{0, 0, r->widget->width(), r->widget->height()};
    return TRUE;
}

/* Client to screen coordinates. */
BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    WindowRec* r = Find(hWnd);
    if (!lpPoint) return FALSE;
    if (hWnd == DesktopHandle()) return TRUE;
    if (!r || !r->widget) return FALSE;
    QPoint g = r->widget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = g.x();
    lpPoint->y = g.y();
    return TRUE;
}

/* Screen to client coordinates. */
BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    WindowRec* r = Find(hWnd);
    if (!lpPoint) return FALSE;
    if (hWnd == DesktopHandle()) return TRUE;
    if (!r || !r->widget) return FALSE;
    QPoint c = r->widget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = c.x();
    lpPoint->y = c.y();
    return TRUE;
}

/* Converts points between client areas (null: the screen); answers the
 * offsets, horizontal in the low word, vertical in the high word. */
int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    POINT o{0, 0};
    if (hWndFrom && hWndFrom != DesktopHandle() && !ClientToScreen(hWndFrom, &o)) return 0;
    POINT t{0, 0};
    if (hWndTo && hWndTo != DesktopHandle() && !ClientToScreen(hWndTo, &t)) return 0;
    int dx = o.x - t.x, dy = o.y - t.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    return MAKELONG(dx & 0xffff, dy & 0xffff);
}

/* Windows here have no border or caption of their own; only a menu bar
 * takes room above the client area. */
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD, BOOL bMenu, DWORD) {
    if (!lpRect) return FALSE;
    if (bMenu) lpRect->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

/* AdjustWindowRectEx without extended styles. */
BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

/* Sends WM_SETTEXT. */
BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    if (!Find(hWnd)) return FALSE;
    return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) ? TRUE : FALSE;
}

/* Sends WM_GETTEXT: at most nMaxCount - 1 bytes and a terminator; answers the
 * count copied, 0 for a bad window or buffer. */
int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0) return 0;
    lpString[0] = 0;
    if (!Find(hWnd)) return 0;
    return int(SendMessageA(hWnd, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

/* Sends WM_GETTEXTLENGTH. */
int WINAPI GetWindowTextLengthA(HWND hWnd) {
    if (!Find(hWnd)) return 0;
    return int(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

static QRect ToQRect(const RECT& rc) {
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

/* Adds to the update region and asks Qt to repaint it (null window: all
 * top-level windows). The erase flag always holds: Qt repaints whole areas.
 * Child windows as Win32 has them: a window with WS_CLIPCHILDREN leaves the
 * parts under its visible children out of its update region, and those
 * children are not invalidated with it; without the style, an area that lies
 * entirely under one child window makes neither window repaint; otherwise the
 * children in the area repaint after the parent (Qt paints them over it). */
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL) {
    if (!hWnd || hWnd == DesktopHandle()) {
        for (HWND t : std::vector<HWND>(Reg().tops)) InvalidateRect(t, nullptr, TRUE);
        return TRUE;
    }
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (!r->widget) return TRUE;
    QRect area = lpRect ? ToQRect(*lpRect) & r->widget->rect() : r->widget->rect();
    if (area.isEmpty()) return TRUE;
    QRegion exposed(area);
    const bool clipChildren = (r->style & WS_CLIPCHILDREN) != 0;
    for (HWND c : r->children) {
        WindowRec* k = Find(c);
        if (!k || !k->outer || !k->outer->isVisible() || !r->widget->isAncestorOf(k->outer)) continue;
        const QRect under(k->outer->mapTo(r->widget, QPoint(0, 0)), k->outer->size());
        if (clipChildren) exposed -= under;
        else if (under.contains(area)) return TRUE;
    }
    if (exposed.isEmpty()) return TRUE;
    r->invalid += exposed;
    r->widget->update(exposed);
    return TRUE;
}

/* Removes from the update region that UpdateWindow and GetUpdateRect see;
 * a repaint Qt has already scheduled still happens. */
BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (lpRect)
        r->invalid -= ToQRect(*lpRect);
    else
        r->invalid = QRegion();
    return TRUE;
}

/* Paints the update region now (WM_PAINT through the widget) when it is not
 * empty and the window is visible. */
BOOL WINAPI UpdateWindow(HWND hWnd) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (r->widget && !r->invalid.isEmpty() && r->widget->isVisible()) r->widget->repaint(r->invalid);
    return TRUE;
}

/* RDW_INVALIDATE / RDW_VALIDATE / RDW_UPDATENOW, with RDW_ALLCHILDREN for
 * descendants, on the rectangle or the whole area. */
// FIXME: the update region (hrgnUpdate) is not used: the rectangle, or the whole area without one.
BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN, UINT flags) {
    if (!hWnd || hWnd == DesktopHandle()) {
        for (HWND t : std::vector<HWND>(Reg().tops)) RedrawWindow(t, nullptr, nullptr, flags);
        return TRUE;
    }
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, lprcUpdate, flags & RDW_ERASE);
    if (flags & RDW_VALIDATE) ValidateRect(hWnd, lprcUpdate);
    if (flags & RDW_ALLCHILDREN) {
        std::vector<HWND> kids = r->children;
        for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if ((r = Find(hWnd)) && r->outer && r->outer->isVisible()) r->outer->repaint();
    }
    return TRUE;
}

/* The bounding rectangle of the update region; FALSE when it is empty. */
BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    WindowRec* r = Find(hWnd);
    if (!r) return FALSE;
    QRect b = r->invalid.boundingRect();
    if (lpRect) *lpRect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return !b.isEmpty();
}

}  // extern "C"
