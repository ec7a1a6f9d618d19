/* A window's menu shown as a real QMenuBar, and shortcut menus. Choosing an
 * item sends WM_COMMAND(id, 0) to the window; every drop-down menu first
 * sends WM_INITMENUPOPUP so the window can enable and check its items. */
#include "menu_store.h"

#include "dlg_modal.h"
#include "qt_internal.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <map>
#include <tuple>

namespace tp {
namespace {

QString ItemText(const MenuItem& it) { return FromCp1251(it.text.c_str()); }

void FillMenu(QMenu* qm, HMENU menu, HWND hwnd, bool sendCommands);

/* A drop-down for a submenu: refreshed from the HMENU each time it opens. */
QMenu* AddSubMenu(QWidget* parentMenu, HMENU sub, int pos, HWND hwnd, const QString& title, bool top,
                  bool sendCommands) {
    QMenu* qm = new QMenu(title, parentMenu);
    QObject::connect(qm, &QMenu::aboutToShow, [qm, sub, pos, hwnd, top, sendCommands] {
        if (!MenuFromHandle(sub)) return;
        if (top) SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(hwnd)), 0);
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, FALSE));
        FillMenu(qm, sub, hwnd, sendCommands);
    });
    return qm;
}

QAction* MakeAction(QWidget* owner, const MenuItem& it, HWND hwnd, bool sendCommands) {
    QAction* a = new QAction(ItemText(it), owner);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    a->setData(QVariant::fromValue<qulonglong>(it.id));
    if (sendCommands) {
        UINT id = static_cast<UINT>(it.id);
        QObject::connect(a, &QAction::triggered, [hwnd, id] {
            if (IsWindow(hwnd)) SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
    }
    return a;
}

void FillMenu(QMenu* qm, HMENU menu, HWND hwnd, bool sendCommands) {
    qm->clear();
    for (QMenu* old : qm->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    MenuData* data = MenuFromHandle(menu);
    if (!data) return;
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MenuItem& it = data->items[i];
        if (it.flags & MF_SEPARATOR) {
            qm->addSeparator();
        } else if (it.flags & MF_POPUP) {
            QMenu* sub = AddSubMenu(qm, it.sub, static_cast<int>(i), hwnd, ItemText(it), false, sendCommands);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            qm->addMenu(sub);
        } else {
            qm->addAction(MakeAction(qm, it, hwnd, sendCommands));
        }
    }
}

QMenuBar* BuildBar(HWND hwnd, HMENU menu) {
    MenuData* data = MenuFromHandle(menu);
    if (!data) return nullptr;
    QMenuBar* bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MenuItem& it = data->items[i];
        if (it.flags & MF_SEPARATOR) continue;
        if (it.flags & MF_POPUP) {
            QMenu* sub = AddSubMenu(bar, it.sub, static_cast<int>(i), hwnd, ItemText(it), true, true);
            QAction* a = bar->addMenu(sub);
            a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        } else {
            bar->addAction(MakeAction(bar, it, hwnd, true));
        }
    }
    detail::AddMdiChildControls(hwnd, bar);
    return bar;
}

/* What a bar built by BuildBar shows: the menu's own items (its drop-downs
 * are filled from their menus each time they open) and the maximized MDI
 * child whose controls it carries. */
struct BarContent {
    HMENU menu = nullptr;
    std::vector<std::tuple<UINT, UINT_PTR, HMENU, std::string>> items;
    HWND mdiChild = nullptr;
    bool operator==(const BarContent& o) const {
        return menu == o.menu && items == o.items && mdiChild == o.mdiChild;
    }
};

BarContent ContentOf(HWND hwnd, HMENU menu) {
    BarContent c;
    c.menu = menu;
    if (MenuData* data = MenuFromHandle(menu))
        for (const MenuItem& it : data->items) c.items.emplace_back(it.flags, it.id, it.sub, it.text);
    c.mdiChild = detail::MdiChildForMenuBar(hwnd);
    return c;
}

/* The bar each window shows and what it was built from. */
struct ShownBar {
    QPointer<QWidget> bar;
    BarContent content;
};
std::map<HWND, ShownBar>& ShownBars() {
    static std::map<HWND, ShownBar> bars;
    return bars;
}

}  // namespace
}  // namespace tp

namespace tp {
namespace {

/* The menu each window was given by SetMenu: destroyed with the window, as
 * DestroyWindow destroys the menu of the window it destroys. */
std::map<HWND, HMENU>& WindowMenus() {
    static std::map<HWND, HMENU> menus;
    return menus;
}

void WatchWindow(HWND hwnd) {
    QWidget* w = WidgetFromHwnd(hwnd);
    if (!w || WindowMenus().count(hwnd)) return;
    QObject::connect(w, &QObject::destroyed, [hwnd] {
        ShownBars().erase(hwnd);
        auto it = WindowMenus().find(hwnd);
        if (it == WindowMenus().end()) return;
        HMENU menu = it->second;
        WindowMenus().erase(it);
        if (menu) DestroyMenu(menu);
    });
}

}  // namespace

void ForgetWindowMenu(HMENU menu) {
    for (auto& entry : WindowMenus())
        if (entry.second == menu) entry.second = nullptr;
}

}  // namespace tp

using tp::MenuFromHandle;

/* Keeps: the menu of a top-level window; null for a child window. */
HMENU WINAPI GetMenu(HWND hWnd) {
    if (!IsWindow(hWnd) || (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) return nullptr;
    return tp::WindowMenuHandle(hWnd);
}

/* Keeps: gives a top-level window its menu (null removes it) and shows it;
 * FALSE for a child window or a handle that is no menu. The old menu is not
 * destroyed; the menu a window has when it is destroyed goes with it. */
BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu) {
    if (!IsWindow(hWnd) || (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) return FALSE;
    if (hMenu && !MenuFromHandle(hMenu)) return FALSE;
    tp::SetWindowMenuHandle(hWnd, hMenu);
    tp::WatchWindow(hWnd);
    tp::WindowMenus()[hWnd] = hMenu;
    return DrawMenuBar(hWnd);
}

/* Keeps: shows the window's menu as it is now (a real QMenuBar above the
 * client area). A bar that already shows the menu's items as they are is
 * kept: the frame calls this at every activation and menu swap, and a new
 * bar is a new widget laid out and painted anew. */
BOOL WINAPI DrawMenuBar(HWND hWnd) {
    if (!IsWindow(hWnd) || (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) return FALSE;
    tp::EnsureApplication();
    QWidget* old = tp::TopLevelMenuBar(hWnd);
    HMENU menu = tp::WindowMenuHandle(hWnd);
    tp::BarContent content = tp::ContentOf(hWnd, menu);
    auto& shown = tp::ShownBars();
    auto at = shown.find(hWnd);
    if (old && at != shown.end() && at->second.bar == old && at->second.content == content) return TRUE;
    QMenuBar* bar = menu ? tp::BuildBar(hWnd, menu) : nullptr;
    tp::SetTopLevelMenuBar(hWnd, bar);
    /* the old bar may be the sender of the command being handled */
    if (old && old != bar) old->deleteLater();
    if (bar) shown[hWnd] = tp::ShownBar{bar, std::move(content)};
    else if (at != shown.end()) shown.erase(at);
    return TRUE;
}

// FIXME: no system menu as a menu handle (null); a maximized MDI child's is drawn in the menu bar.
HMENU WINAPI GetSystemMenu(HWND, BOOL) { return nullptr; }

/* Keeps: WM_INITMENU and WM_INITMENUPOPUP (not with TPM_NONOTIFY), then the
 * menu at (x, y); the chosen command is returned with TPM_RETURNCMD,
 * otherwise sent as WM_COMMAND. Without a display nothing is chosen: 0 with
 * TPM_RETURNCMD, TRUE otherwise, never blocking. */
// FIXME: the alignment flags (TPM_CENTERALIGN, TPM_BOTTOMALIGN, ...) do not move the menu.
BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
    if (!MenuFromHandle(hMenu) || !IsWindow(hWnd)) return FALSE;
    if (!(uFlags & TPM_NONOTIFY)) {
        SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
    }
    if (!tp::HaveDisplay()) return (uFlags & TPM_RETURNCMD) ? 0 : TRUE;
    tp::EnsureApplication();
    QMenu menu;
    tp::FillMenu(&menu, hMenu, hWnd, false);
    QAction* chosen = menu.exec(QPoint(x, y));
    UINT id = chosen ? static_cast<UINT>(chosen->data().toULongLong()) : 0;
    if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    if (id) SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}
