/* Menus as the platform keeps them: a tree of items behind each HMENU. */
#ifndef TP_MENU_STORE_H
#define TP_MENU_STORE_H

#include <windows.h>
#include <string>
#include <vector>

namespace tp {

struct MenuItem {
    UINT flags = 0;          /* MF_ type and state bits, MF_POPUP for a submenu */
    UINT_PTR id = 0;         /* command id; the submenu's handle for MF_POPUP */
    HMENU sub = nullptr;
    std::string text;        /* CP1251, "&" mnemonics and "\t" accelerator text kept */
    ULONG_PTR data = 0;
};

struct MenuData {
    bool popup = false;
    std::vector<MenuItem> items;
};

/* The menu behind a handle, or null when the handle is not a live menu. */
MenuData* MenuFromHandle(HMENU menu);

/* Finds an item by position or command id (MF_BYCOMMAND searches
 * submenus too); returns the menu holding it and its index, or false. */
bool FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner, int* index);

/* A destroyed menu is no longer any window's menu. */
void ForgetWindowMenu(HMENU menu);

}  // namespace tp

#endif
