/* Menus: handles, items, templates and resources. The menu bar of a window
 * is shown by menu_bar.cpp. */
#include "menu_store.h"

#include <windows.h>
#include <tp/debug.h>
#include "res_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tp {

/* Handles are numbers never used twice, so a stale handle names no other
 * menu. */
static std::unordered_map<UINT_PTR, std::unique_ptr<MenuData>>& LiveMenus() {
    static std::unordered_map<UINT_PTR, std::unique_ptr<MenuData>> menus;
    return menus;
}

MenuData* MenuFromHandle(HMENU menu) {
    auto it = LiveMenus().find(reinterpret_cast<UINT_PTR>(menu));
    return it == LiveMenus().end() ? nullptr : it->second.get();
}

static HMENU NewMenu(bool popup) {
    static UINT_PTR next = 0x10000;
    next += 4;
    auto data = std::make_unique<MenuData>();
    data->popup = popup;
    LiveMenus()[next] = std::move(data);
    return reinterpret_cast<HMENU>(next);
}

bool FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner, int* index) {
    MenuData* data = MenuFromHandle(menu);
    if (!data) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= data->items.size()) return false;
        *owner = menu;
        *index = static_cast<int>(item);
        return true;
    }
    for (size_t i = 0; i < data->items.size(); ++i) {
        const MenuItem& it = data->items[i];
        if (!(it.flags & MF_POPUP) && it.id == item) {
            *owner = menu;
            *index = static_cast<int>(i);
            return true;
        }
    }
    for (const MenuItem& it : data->items)
        if ((it.flags & MF_POPUP) && FindMenuItem(it.sub, item, flags, owner, index)) return true;
    return false;
}

/* Fills an item from the arguments of AppendMenuA/InsertMenuA/ModifyMenuA. */
static bool MakeItem(UINT flags, UINT_PTR idNew, LPCSTR text, MenuItem* out) {
    MenuItem it;
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                        MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_DEFAULT | MF_BITMAP |
                        MF_OWNERDRAW | MF_HILITE);
    if (flags & MF_POPUP) {
        if (!MenuFromHandle(reinterpret_cast<HMENU>(idNew))) return false;
        it.sub = reinterpret_cast<HMENU>(idNew);
        it.id = idNew;
    } else {
        it.id = idNew;
    }
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
    *out = it;
    return true;
}

static void DestroyMenuTree(HMENU menu) {
    auto it = LiveMenus().find(reinterpret_cast<UINT_PTR>(menu));
    if (it == LiveMenus().end()) return;
    std::unique_ptr<MenuData> data = std::move(it->second);
    LiveMenus().erase(it);
    ForgetWindowMenu(menu);
    for (MenuItem& item : data->items)
        if (item.flags & MF_POPUP) DestroyMenuTree(item.sub);
}

/* A menu template parsed from its binary form. end may be null when the
 * size is unknown (LoadMenuIndirectA). */
class MenuTemplateReader : public TemplateReader {
public:
    MenuTemplateReader(const BYTE* base, const BYTE* end) : TemplateReader(base, end) {}

    HMENU Read() {
        WORD version, offset;
        if (!Word(&version) || !Word(&offset)) return nullptr;
        if (version > 1) return nullptr;
        if (!Seek(4 + size_t(offset))) return nullptr;
        HMENU menu = NewMenu(false);
        bool ok = version == 0 ? ReadStandard(menu) : ReadExtended(menu);
        if (!ok) {
            DestroyMenu(menu);
            return nullptr;
        }
        return menu;
    }

private:
    bool ReadStandard(HMENU menu, int depth = 0) {
        if (depth > 32) return false;
        for (;;) {
            WORD option, id = 0;
            if (!Word(&option)) return false;
            if (!(option & MF_POPUP) && !Word(&id)) return false;
            std::string text;
            if (!String(&text)) return false;
            UINT flags = option & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK |
                                   MF_MENUBREAK | MF_HELP | MF_SEPARATOR);
            if (option & MF_POPUP) {
                HMENU sub = NewMenu(true);
                if (!ReadStandard(sub, depth + 1)) {
                    DestroyMenu(sub);
                    return false;
                }
                AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            } else if ((option & MF_SEPARATOR) || (text.empty() && id == 0)) {
                /* "MENUITEM SEPARATOR" is written as an empty item with id 0 */
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(menu, flags, id, text.c_str());
            }
            if (option & MF_END) return true;
        }
    }

    bool ReadExtended(HMENU menu, int depth = 0) {
        if (depth > 32) return false;
        for (;;) {
            DWORD type, state, id;
            WORD resInfo;
            std::string text;
            if (!Dword(&type) || !Dword(&state) || !Dword(&id) || !Word(&resInfo) || !String(&text))
                return false;
            AlignDword();
            UINT flags = (type & (MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY)) |
                         (state & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT));
            if (resInfo & 0x01) {
                DWORD helpId;
                if (!Dword(&helpId)) return false;
                HMENU sub = NewMenu(true);
                if (!ReadExtended(sub, depth + 1)) {
                    DestroyMenu(sub);
                    return false;
                }
                AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            } else if (type & MFT_SEPARATOR) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(menu, flags, id, text.c_str());
            }
            if (resInfo & 0x80) return true;
        }
    }
};

HMENU LoadMenuTemplate(const void* tmpl, size_t size) {
    if (!tmpl) return nullptr;
    const BYTE* base = static_cast<const BYTE*>(tmpl);
    return MenuTemplateReader(base, size ? base + size : nullptr).Read();
}

}  // namespace tp

using tp::MenuData;
using tp::MenuFromHandle;
using tp::MenuItem;

/* Keeps: an empty menu bar. */
HMENU WINAPI CreateMenu(void) { return tp::NewMenu(false); }

/* Keeps: an empty drop-down menu. */
HMENU WINAPI CreatePopupMenu(void) { return tp::NewMenu(true); }

/* Keeps: destroys the menu and its submenus; FALSE for a handle that is no
 * menu. */
// FIXME: a window that still shows the menu keeps its handle.
BOOL WINAPI DestroyMenu(HMENU hMenu) {
    if (!MenuFromHandle(hMenu)) {
        TP_WARN("нет меню %p", static_cast<void*>(hMenu));
        return FALSE;
    }
    tp::DestroyMenuTree(hMenu);
    return TRUE;
}

/* Keeps: whether the handle is a live menu. */
BOOL WINAPI IsMenu(HMENU hMenu) { return MenuFromHandle(hMenu) != nullptr; }

/* Keeps: MF_STRING, MF_POPUP (uIDNewItem is the submenu), MF_SEPARATOR and
 * the state bits. */
// FIXME: bitmaps and owner-drawn items are kept as flags alone.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    MenuData* data = MenuFromHandle(hMenu);
    MenuItem it;
    if (!data) TP_WARN("нет меню %p", static_cast<void*>(hMenu));
    if (uFlags & (MF_BITMAP | MF_OWNERDRAW))
        TP_FIXME("флаги 0x%x хранятся, но не рисуются", static_cast<unsigned>(uFlags & (MF_BITMAP | MF_OWNERDRAW)));
    if (!data || !tp::MakeItem(uFlags, uIDNewItem, lpNewItem, &it)) return FALSE;
    data->items.push_back(it);
    return TRUE;
}

/* Keeps: inserts before the item named by position or command; a position
 * past the end (or -1) appends. FALSE when the command is not found. */
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    MenuData* data = MenuFromHandle(hMenu);
    MenuItem it;
    if (!data) TP_WARN("нет меню %p", static_cast<void*>(hMenu));
    if (!data || !tp::MakeItem(uFlags, uIDNewItem, lpNewItem, &it)) return FALSE;
    if (uFlags & MF_BYPOSITION) {
        size_t pos = uPosition >= data->items.size() ? data->items.size() : uPosition;
        data->items.insert(data->items.begin() + pos, it);
        return TRUE;
    }
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uPosition, MF_BYCOMMAND, &owner, &index)) return FALSE;
    MenuData* od = MenuFromHandle(owner);
    od->items.insert(od->items.begin() + index, it);
    return TRUE;
}

/* Keeps: replaces the item in place; a submenu it opened is destroyed unless
 * the new item opens the same one. */
BOOL WINAPI ModifyMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    HMENU owner;
    int index;
    MenuItem it;
    if (!tp::FindMenuItem(hMenu, uPosition, uFlags & MF_BYPOSITION, &owner, &index)) return FALSE;
    if (!tp::MakeItem(uFlags & ~MF_BYPOSITION, uIDNewItem, lpNewItem, &it)) return FALSE;
    MenuItem& old = MenuFromHandle(owner)->items[index];
    if ((old.flags & MF_POPUP) && old.sub != it.sub) DestroyMenu(old.sub);
    old = it;
    return TRUE;
}

/* Keeps: takes the item out; a submenu survives (the caller keeps it). */
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uPosition, uFlags & MF_BYPOSITION, &owner, &index)) return FALSE;
    MenuData* od = MenuFromHandle(owner);
    od->items.erase(od->items.begin() + index);
    return TRUE;
}

/* Keeps: takes the item out and destroys the submenu it opened. */
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uPosition, uFlags & MF_BYPOSITION, &owner, &index)) return FALSE;
    MenuData* od = MenuFromHandle(owner);
    HMENU sub = (od->items[index].flags & MF_POPUP) ? od->items[index].sub : nullptr;
    od->items.erase(od->items.begin() + index);
    if (sub) DestroyMenu(sub);
    return TRUE;
}

/* Keeps: the submenu at a position, null for a command item or a bad position. */
HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    MenuData* data = MenuFromHandle(hMenu);
    if (!data || nPos < 0 || static_cast<size_t>(nPos) >= data->items.size()) return nullptr;
    const MenuItem& it = data->items[nPos];
    return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

/* Keeps: item count, -1 for a bad handle. */
int WINAPI GetMenuItemCount(HMENU hMenu) {
    MenuData* data = MenuFromHandle(hMenu);
    if (!data) TP_WARN("нет меню %p", static_cast<void*>(hMenu));
    return data ? static_cast<int>(data->items.size()) : -1;
}

/* Keeps: the command id at a position; -1 for a submenu or a bad position,
 * 0 for a separator. */
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    MenuData* data = MenuFromHandle(hMenu);
    if (!data || nPos < 0 || static_cast<size_t>(nPos) >= data->items.size()) return static_cast<UINT>(-1);
    const MenuItem& it = data->items[nPos];
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    if (it.flags & MF_SEPARATOR) return 0;
    return static_cast<UINT>(it.id);
}

/* Keeps: copies at most cchMax - 1 characters and a terminator, returns the
 * count copied; a null buffer returns the text's length; 0 when not found. */
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uIDItem, flags & MF_BYPOSITION, &owner, &index)) return 0;
    const std::string& text = MenuFromHandle(owner)->items[index].text;
    if (!lpString) return static_cast<int>(text.size());
    if (cchMax <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(cchMax - 1));
    memcpy(lpString, text.data(), n);
    lpString[n] = 0;
    return static_cast<int>(n);
}

/* Keeps: the item's MF_ flags; for a submenu the item count in the high
 * byte of the low word; -1 when not found. */
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uId, uFlags & MF_BYPOSITION, &owner, &index)) return static_cast<UINT>(-1);
    const MenuItem& it = MenuFromHandle(owner)->items[index];
    UINT state = it.flags & 0xFFFF;
    if (it.flags & MF_POPUP) {
        MenuData* sub = MenuFromHandle(it.sub);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        state = (state & 0xFF) | ((count & 0xFF) << 8);
    }
    return state;
}

/* Keeps: sets MF_ENABLED/MF_GRAYED/MF_DISABLED, returns the previous of
 * those bits or -1 when the item does not exist. */
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION, &owner, &index)) return -1;
    MenuItem& it = MenuFromHandle(owner)->items[index];
    UINT previous = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

/* Keeps: sets or clears the check mark, returns MF_CHECKED/MF_UNCHECKED as
 * it was, or -1 when the item does not exist. */
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    HMENU owner;
    int index;
    if (!tp::FindMenuItem(hMenu, uIDCheckItem, uCheck & MF_BYPOSITION, &owner, &index))
        return static_cast<DWORD>(-1);
    MenuItem& it = MenuFromHandle(owner)->items[index];
    DWORD previous = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

/* Keeps: MIIM_ID, MIIM_STATE, MIIM_SUBMENU, MIIM_DATA, MIIM_FTYPE,
 * MIIM_TYPE and MIIM_STRING (cch in, length out; null buffer gives the
 * length). */
// FIXME: no item bitmaps or check-mark bitmaps (returned null).
BOOL WINAPI GetMenuItemInfoA(HMENU hMenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii) {
    HMENU owner;
    int index;
    if (!lpmii || !tp::FindMenuItem(hMenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index))
        return FALSE;
    const MenuItem& it = MenuFromHandle(owner)->items[index];
    if (lpmii->fMask & MIIM_ID) lpmii->wID = (it.flags & MF_POPUP) ? 0 : static_cast<UINT>(it.id);
    if (lpmii->fMask & MIIM_STATE) lpmii->fState = it.flags & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    if (lpmii->fMask & MIIM_SUBMENU) lpmii->hSubMenu = (it.flags & MF_POPUP) ? it.sub : nullptr;
    if (lpmii->fMask & MIIM_DATA) lpmii->dwItemData = it.data;
    if (lpmii->fMask & MIIM_CHECKMARKS) lpmii->hbmpChecked = lpmii->hbmpUnchecked = nullptr;
    if (lpmii->fMask & MIIM_BITMAP) lpmii->hbmpItem = nullptr;
    if (lpmii->fMask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = it.flags & (MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY |
                                   MFT_BITMAP | MFT_OWNERDRAW);
    if (lpmii->fMask & (MIIM_TYPE | MIIM_STRING)) {
        if (it.flags & MF_SEPARATOR) {
            lpmii->cch = 0;
        } else if (!lpmii->dwTypeData || lpmii->cch == 0) {
            lpmii->cch = static_cast<UINT>(it.text.size());
        } else {
            size_t n = std::min(it.text.size(), static_cast<size_t>(lpmii->cch - 1));
            memcpy(lpmii->dwTypeData, it.text.data(), n);
            lpmii->dwTypeData[n] = 0;
            lpmii->cch = static_cast<UINT>(n);
        }
    }
    return TRUE;
}

/* Keeps: the same members as GetMenuItemInfoA, written into the item. */
BOOL WINAPI SetMenuItemInfoA(HMENU hMenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmii) {
    HMENU owner;
    int index;
    if (!lpmii || !tp::FindMenuItem(hMenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index))
        return FALSE;
    MenuItem& it = MenuFromHandle(owner)->items[index];
    // FIXME: item bitmaps and check-mark bitmaps are not kept.
    if (lpmii->fMask & (MIIM_BITMAP | MIIM_CHECKMARKS)) TP_FIXME("растры пунктов не поддерживаются");
    if (lpmii->fMask & MIIM_SUBMENU) {
        if (lpmii->hSubMenu && !MenuFromHandle(lpmii->hSubMenu)) {
            TP_WARN("нет меню %p", static_cast<void*>(lpmii->hSubMenu));
            return FALSE;
        }
        it.sub = lpmii->hSubMenu;
        it.flags = lpmii->hSubMenu ? (it.flags | MF_POPUP) : (it.flags & ~MF_POPUP);
        if (it.sub) it.id = reinterpret_cast<UINT_PTR>(it.sub);
    }
    if ((lpmii->fMask & MIIM_ID) && !(it.flags & MF_POPUP)) it.id = lpmii->wID;
    if (lpmii->fMask & MIIM_STATE)
        it.flags = (it.flags & ~(MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT)) |
                   (lpmii->fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT));
    if (lpmii->fMask & MIIM_DATA) it.data = lpmii->dwItemData;
    if (lpmii->fMask & (MIIM_TYPE | MIIM_FTYPE))
        it.flags = (it.flags & ~(MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY)) |
                   (lpmii->fType & (MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY));
    if ((lpmii->fMask & (MIIM_TYPE | MIIM_STRING)) && !(it.flags & MF_SEPARATOR))
        it.text = lpmii->dwTypeData ? lpmii->dwTypeData : "";
    return TRUE;
}

/* Keeps: the standard (version 0) and extended (version 1) menu templates,
 * UTF-16 texts converted to CP1251. Null for a malformed template. */
HMENU WINAPI LoadMenuIndirectA(const void* lpMenuTemplate) { return tp::LoadMenuTemplate(lpMenuTemplate, 0); }

/* Keeps: the RT_MENU resource of the module, by id or name; null when the
 * module has no such menu or it is malformed. */
HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
    HRSRC res = FindResourceA(hInstance, lpMenuName, RT_MENU);
    if (!res) return nullptr;
    HGLOBAL mem = LoadResource(hInstance, res);
    DWORD size = SizeofResource(hInstance, res);
    const void* data = mem ? LockResource(mem) : nullptr;
    if (!data || size < 4) return nullptr;
    return tp::LoadMenuTemplate(data, size);
}
