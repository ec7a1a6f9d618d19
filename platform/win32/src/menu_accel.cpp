/* Accelerator tables and their translation into WM_COMMAND. */
#include <windows.h>

#include "menu_store.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct AccelTable {
    std::vector<ACCEL> entries;
};

/* Handles are numbers never used twice. */
std::unordered_map<UINT_PTR, std::unique_ptr<AccelTable>>& LiveTables() {
    static std::unordered_map<UINT_PTR, std::unique_ptr<AccelTable>> tables;
    return tables;
}

AccelTable* TableFromHandle(HACCEL h) {
    auto it = LiveTables().find(reinterpret_cast<UINT_PTR>(h));
    return it == LiveTables().end() ? nullptr : it->second.get();
}

HACCEL NewTable(std::vector<ACCEL> entries) {
    static UINT_PTR next = 0x20000;
    next += 4;
    auto t = std::make_unique<AccelTable>();
    t->entries = std::move(entries);
    LiveTables()[next] = std::move(t);
    return reinterpret_cast<HACCEL>(next);
}

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

/* Whether the entry is the key of the message with the modifiers held now. */
bool Matches(const ACCEL& a, const MSG& msg) {
    bool alt = KeyDown(VK_MENU);
    if (a.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        if (a.key != static_cast<WORD>(msg.wParam)) return false;
        return ((a.fVirt & FCONTROL) != 0) == KeyDown(VK_CONTROL) &&
               ((a.fVirt & FSHIFT) != 0) == KeyDown(VK_SHIFT) && ((a.fVirt & FALT) != 0) == alt;
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    if (a.key != static_cast<WORD>(msg.wParam & 0xFF)) return false;
    return ((a.fVirt & FALT) != 0) == alt;
}

}  // namespace

/* Keeps: a table holding a copy of the entries; null for no entries.
 * fVirt bit 0x80 (end of a resource table) is not stored. */
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
    if (!paccel || cAccel <= 0) return nullptr;
    std::vector<ACCEL> entries(paccel, paccel + cAccel);
    for (ACCEL& a : entries) a.fVirt &= 0x7F;
    return NewTable(std::move(entries));
}

/* Keeps: frees a table; FALSE for a handle that is no table. */
BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel) {
    return LiveTables().erase(reinterpret_cast<UINT_PTR>(hAccel)) ? TRUE : FALSE;
}

/* Keeps: with a null destination the entry count, else copies up to
 * cAccelEntries entries and returns how many were copied. */
int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
    AccelTable* t = TableFromHandle(hAccelSrc);
    if (!t) return 0;
    int n = static_cast<int>(t->entries.size());
    if (!lpAccelDst) return n;
    n = std::min(n, std::max(cAccelEntries, 0));
    std::copy(t->entries.begin(), t->entries.begin() + n, lpAccelDst);
    return n;
}

/* Keeps: the RT_ACCELERATOR resource (8-byte entries: flags, key, command,
 * padding; flag 0x80 ends the table). Null when absent or empty. */
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
    HRSRC res = FindResourceA(hInstance, lpTableName, RT_ACCELERATOR);
    if (!res) return nullptr;
    HGLOBAL mem = LoadResource(hInstance, res);
    const BYTE* p = mem ? static_cast<const BYTE*>(LockResource(mem)) : nullptr;
    DWORD size = SizeofResource(hInstance, res);
    if (!p) return nullptr;
    std::vector<ACCEL> entries;
    for (DWORD off = 0; off + 8 <= size; off += 8) {
        WORD flags = static_cast<WORD>(p[off] | (p[off + 1] << 8));
        ACCEL a;
        a.fVirt = static_cast<BYTE>(flags & 0x7F);
        a.key = static_cast<WORD>(p[off + 2] | (p[off + 3] << 8));
        a.cmd = static_cast<WORD>(p[off + 4] | (p[off + 5] << 8));
        entries.push_back(a);
        if (flags & 0x80) break;
    }
    if (entries.empty()) return nullptr;
    return NewTable(std::move(entries));
}

/* Keeps: WM_KEYDOWN/WM_SYSKEYDOWN against virtual-key entries with the
 * Ctrl/Shift/Alt state of GetKeyState, WM_CHAR/WM_SYSCHAR against character
 * entries; the first match sends WM_INITMENU when the command is in the
 * window's menu, then WM_COMMAND(MAKEWPARAM(cmd, 1), 0) unless that menu
 * item is disabled, and returns nonzero. */
// FIXME: a minimized window's accelerators are not held back.
int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    AccelTable* t = TableFromHandle(hAccTable);
    if (!t || !lpMsg || !hWnd) return 0;
    for (const ACCEL& a : t->entries) {
        if (!Matches(a, *lpMsg)) continue;
        HMENU menu = GetMenu(hWnd);
        UINT state = menu ? GetMenuState(menu, a.cmd, MF_BYCOMMAND) : static_cast<UINT>(-1);
        if (state != static_cast<UINT>(-1)) {
            SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            state = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
        }
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
