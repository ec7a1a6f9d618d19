/*
 * Drives the Win32 menu and accelerator calls the way an application would and checks what comes
 * back. Menus are built by hand, loaded from resources or decoded from memory, then read back item
 * by item; later tests attach them to a window and compare the QMenuBar that represents them.
 * Strings go in and come out as CP1251, while the Qt side is compared as Unicode. BarProc and
 * AccelProc record what the window receives in file-level vectors, which the tests clear before a
 * step so that counts and last entries belong to that step. The accelerator test also routes key
 * presses through a pre-translate hook, which has to be removed before its table is destroyed.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include "data/ui_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace {

// Source literals are UTF-8, but the ANSI menu calls take one byte per character, so Cyrillic text
// is converted before it is passed or compared.
std::string Cp(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

// Reads an item's text through a 64-byte buffer, so at most 63 characters come back. The returned
// length builds the string; an item that is not found gives length 0 and thus an empty string.
std::string Text(HMENU menu, UINT item, UINT flags = MF_BYPOSITION) {
    char buf[64];
    int n = GetMenuStringA(menu, item, buf, sizeof buf, flags);
    return std::string(buf, n);
}

// Builds a two-level menu with appends and inserts, reads it back by position and by command, then
// destroys it from the top.
TEST(Menus, BuiltMenuReadsBack) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 100, Cp("&Открыть\tCtrl+O").c_str()));
    ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_GRAYED, 101, Cp("Выход").c_str()));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), Cp("&Файл").c_str()));
    ASSERT_TRUE(AppendMenuA(bar, MF_STRING | MF_CHECKED, 102, Cp("Справка").c_str()));
    // MF_BYCOMMAND inserts before the item with that id, so 99 lands in front of 101 and after the
    // separator.
    ASSERT_TRUE(InsertMenuA(file, 101, MF_BYCOMMAND | MF_STRING, 99, Cp("Сохранить").c_str()));
    ASSERT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 98, Cp("Новый").c_str()));
    // Position -1 means the end of the menu, so this insert acts as an append.
    ASSERT_TRUE(InsertMenuA(file, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 103, Cp("Последний").c_str()));
    // No item has the id 5555, so there is no place to insert at and the menu stays as it was.
    EXPECT_FALSE(InsertMenuA(file, 5555, MF_BYCOMMAND | MF_STRING, 1, "x"));

    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
    // A submenu has no command id; -1 keeps it apart from a separator, whose id here is 0.
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a submenu
    EXPECT_EQ(GetMenuItemID(bar, 1), 102u);

    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(file); ++i) ids.push_back(GetMenuItemID(file, i));
    // 100, 0, 101 were appended; 99 went before 101, 98 to the front and 103 to the end.
    EXPECT_EQ(ids, (std::vector<UINT>{98, 100, 0, 99, 101, 103}));
    EXPECT_EQ(Text(file, 1), Cp("&Открыть\tCtrl+O"));
    // by command, found inside the submenu from the bar
    EXPECT_EQ(Text(bar, 101, MF_BYCOMMAND), Cp("Выход"));
    // A null buffer asks for the length alone: "&" and seven letters make 8, the tab 9, "Ctrl+O"
    // 15. UTF-8 text would count 22. The item is in the submenu, though the search starts at the
    // bar.
    EXPECT_EQ(GetMenuStringA(bar, 100, nullptr, 0, MF_BYCOMMAND), 15);
    char small[4];
    // Four bytes hold three characters and the terminator, so the text is cut and the return value
    // is the copied length, not the full one.
    EXPECT_EQ(GetMenuStringA(file, 100, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_EQ(std::string(small), Cp("&От"));
    EXPECT_EQ(GetMenuStringA(file, 4242, small, sizeof small, MF_BYCOMMAND), 0);

    // The search by command goes down from the bar, so an item of the submenu is found.
    EXPECT_EQ(GetMenuState(bar, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // a submenu reports its item count in the high byte
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (6 << 8)));
    // Failure has to be -1, because 0 is the valid state of a plain enabled item.
    EXPECT_EQ(GetMenuState(bar, 4242, MF_BYCOMMAND), static_cast<UINT>(-1));

    DestroyMenu(bar);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(file));  // destroyed with its parent
}

// Both calls return the state from before the change, and -1 for an item that does not exist.
// Since MF_ENABLED and MF_UNCHECKED are 0, a zero result means success.
TEST(Menus, StateChangesReturnThePreviousState) {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 1, "a");
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 7, MF_BYCOMMAND | MF_GRAYED), -1);
    // The same item is now addressed by position 0 instead of its id 1; the flag decides how the
    // number is read.
    EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(m, 9, MF_BYPOSITION), static_cast<DWORD>(-1));

    MENUITEMINFOA mii = {};
    // The structure's size must be set before the call, and fMask names the fields to be filled
    // in.
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING;
    char buf[8];
    mii.dwTypeData = buf;
    // On input cch is the size of the buffer, on output the length of the text: 8 goes in, 1 comes
    // back for "a".
    mii.cch = sizeof buf;
    CheckMenuItem(m, 1, MF_BYCOMMAND | MF_CHECKED);
    ASSERT_TRUE(GetMenuItemInfoA(m, 0, TRUE, &mii));
    EXPECT_EQ(mii.wID, 1u);
    // The item was enabled again above, so the check mark is the one state bit left.
    EXPECT_EQ(mii.fState, static_cast<UINT>(MFS_CHECKED));
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(mii.cch, 1u);
    EXPECT_FALSE(GetMenuItemInfoA(m, 5, TRUE, &mii));
    DestroyMenu(m);
}

// RemoveMenu detaches a submenu and leaves it alive, while DeleteMenu destroys it together with
// its item.
TEST(Menus, ModifyRemoveAndDeleteTreatSubmenusAsDocumented) {
    HMENU bar = CreateMenu();
    HMENU sub1 = CreatePopupMenu();
    HMENU sub2 = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub1), "one");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub2), "two");
    AppendMenuA(bar, MF_STRING, 5, "five");

    // The item is found by its old id 5 and takes the new id 6 in the same place.
    ASSERT_TRUE(ModifyMenuA(bar, 5, MF_BYCOMMAND | MF_STRING, 6, "six"));
    EXPECT_EQ(GetMenuItemID(bar, 2), 6u);
    EXPECT_EQ(Text(bar, 2), "six");

    ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub1));  // removed, still the caller's
    // With "one" removed, "two" has moved up to position 0, so this call hits sub2.
    ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub2));  // deleted with its item
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_FALSE(DeleteMenu(bar, 3, MF_BYPOSITION));
    // A destroyed submenu cannot be attached again; the append fails and adds no item.
    EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub2), "gone"));
    // The address of a local variable is no menu handle. The result -1 differs from the 0 of an
    // empty menu.
    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(&bar)), -1);
    // sub1 was detached from the bar, so destroying the bar would not reach it.
    DestroyMenu(sub1);
    DestroyMenu(bar);
    // a destroyed menu's handle never names a later menu
    HMENU fresh = CreatePopupMenu();
    EXPECT_NE(fresh, bar);
    EXPECT_NE(fresh, sub1);
    EXPECT_FALSE(AppendMenuA(bar, MF_STRING, 1, "x"));
    DestroyMenu(fresh);
}

// One line of a flattened menu tree. Depth 0 is the bar itself; the expected items hold their text
// in UTF-8, those collected by Walk in CP1251.
struct Item { int depth; UINT id; std::string text; UINT state; };

// Appends the tree to out depth first, each parent directly before its children, so a flat list
// plus depth describes the nesting.
void Walk(HMENU m, int depth, std::vector<Item>* out) {
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        UINT state = GetMenuState(m, i, MF_BYPOSITION);
        // A submenu with three items reads as 0x310 and becomes 0 here. Other items must not be
        // masked: MF_SEPARATOR is 0x800 and lies in that same high byte.
        if (state & MF_POPUP) state &= 0xFF & ~MF_POPUP;  // the high byte counts items
        out->push_back({depth, GetMenuItemID(m, i), Text(m, i), state});
        if (HMENU sub = GetSubMenu(m, i)) Walk(sub, depth + 1, out);
    }
}

// Loads two menus from the resources and compares them as flat lists. A grayed item reads back as
// MF_GRAYED (1) in the first and as MFS_GRAYED (3) in the second.
TEST(Menus, LoadsStandardAndExtendedTemplatesFromResources) {
    HINSTANCE res = uitest::Resources();
    ASSERT_NE(res, nullptr);
    struct Case { int id; std::vector<Item> items; };
    const UINT popup = static_cast<UINT>(-1);
    const Case cases[] = {
        {106,
         {{0, popup, "&Файл", 0},
          {1, 100, "&Открыть", 0},
          {1, 0, "", MF_SEPARATOR},
          {1, 101, "Выход", MF_GRAYED},
          {0, 102, "Справка", MF_CHECKED}}},
        {105,
         {{0, popup, "&Тинт", 0},
          {1, 20065, "Развернуть\tCtrl+1", 0},
          {1, 0, "", MF_SEPARATOR},
          {1, 20066, "Свернуть", MFS_GRAYED},  // grayed and disabled
          {1, popup, "Ещё", 0},
          {2, 20060, "Настройки...", MF_CHECKED}}},
    };
    for (const Case& c : cases) {
        HMENU m = LoadMenuA(res, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(m, nullptr) << c.id;
        std::vector<Item> got;
        // Walk appends to the list, so each case starts with an empty one.
        Walk(m, 0, &got);
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(got.size(), c.items.size()) << c.id;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].depth, c.items[i].depth) << c.id << " item " << i;
            EXPECT_EQ(got[i].id, c.items[i].id) << c.id << " item " << i;
            EXPECT_EQ(got[i].text, Cp(c.items[i].text.c_str())) << c.id << " item " << i;
            EXPECT_EQ(got[i].state, c.items[i].state) << c.id << " item " << i;
        }
        DestroyMenu(m);
    }
    // An id that is not in the resources gives a null handle, not an empty menu.
    EXPECT_EQ(LoadMenuA(res, MAKEINTRESOURCEA(999)), nullptr);
}

TEST(Menus, MalformedTemplatesLoadNothing) {
    // version 2 is no menu template; an item list that never ends is cut short
    const WORD badVersion[] = {2, 0, 0, 1, 'a', 0};
    EXPECT_EQ(LoadMenuIndirectA(badVersion), nullptr);
    // Version 0 and header size 0, then one item: MF_END marks it as the last of its level, 7 is
    // its id, and "x" ends with a zero word.
    const WORD good[] = {0, 0, MF_END, 7, 'x', 0};
    HMENU m = LoadMenuIndirectA(good);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMenuItemID(m, 0), 7u);
    DestroyMenu(m);
}

TEST(Menus, AnExtendedTemplateCutAfterAnItemLoadsNothing) {
    // One item without the end flag, and the resource ends two bytes before
    // the next item's alignment: nothing past the resource may be read.
    const unsigned char menu[] = {1, 0, 4, 0, 0, 0, 0, 0,        // version 1, offset 4, help id
                                  0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0,  // type, state, id 5
                                  0, 0, 'a', 0, 0, 0};           // resInfo (not last), "a"
    // The template is 8 + 12 + 6 = 26 bytes long, so an aligned next item would start at offset
    // 28, past the end.
    std::vector<unsigned char> res;
    // Values are written low byte first, independent of how the machine stores them.
    auto dword = [&](DWORD v) { for (int i = 0; i < 4; ++i) res.push_back((v >> (8 * i)) & 0xFF); };
    auto word = [&](WORD v) { res.push_back(v & 0xFF); res.push_back(v >> 8); };
    // Writes one resource record: a 32-byte header, then the data. The header states the data size
    // and its own size; 0xFFFF before type and name marks each as a number instead of a string. No
    // padding is added after the data, which the test relies on.
    auto record = [&](WORD type, WORD name, const unsigned char* data, size_t size) {
        dword(DWORD(size)); dword(32);
        word(0xFFFF); word(type); word(0xFFFF); word(name);
        dword(0); word(0x30); word(0x0409); dword(0); dword(0);
        res.insert(res.end(), data, data + size);
    };
    // A 32-bit resource image opens with an empty record like this one.
    record(0, 0, nullptr, 0);
    record(4, 301, menu, sizeof menu);  // the last bytes of the image: no padding after them
    // Static storage keeps the bytes, and the address given as first argument, in place after the
    // test returns.
    static std::vector<unsigned char> image;
    image = res;
    ASSERT_TRUE(tp::RegisterModuleResources(&image, image.data(), image.size()));
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(301)), nullptr);
}

/* The window's side of a menu bar: WM_INITMENUPOPUP, then WM_COMMAND. */
std::vector<std::pair<UINT, WPARAM>> g_seen;
// The popup in which BarProc grays item 100 while it is being opened; null means that nothing is
// changed. It must be reset before its menu is destroyed.
HMENU g_toGray = nullptr;
// Records the two menu messages with their wParam: the popup's handle for WM_INITMENUPOPUP, the
// command id for WM_COMMAND. Graying happens inside the message, when a program usually updates a
// drop-down.
LRESULT CALLBACK BarProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_INITMENUPOPUP || msg == WM_COMMAND) g_seen.push_back({msg, w});
    if (msg == WM_INITMENUPOPUP && g_toGray) EnableMenuItem(g_toGray, 100, MF_BYCOMMAND | MF_GRAYED);
    return DefWindowProcA(h, msg, w, l);
}

// Follows one menu through its life on a window: attached, opened, chosen from, tracked as a
// shortcut menu, extended and finally replaced.
TEST(Menus, MenuBarIsARealQMenuBarThatSendsCommands) {
    HWND top = uitest::TopWindow(BarProc, "UiBarTop");
    ASSERT_NE(top, nullptr);
    HMENU menu = LoadMenuA(uitest::Resources(), MAKEINTRESOURCEA(106));
    ASSERT_TRUE(SetMenu(top, menu));
    EXPECT_EQ(GetMenu(top), menu);
    auto* bar = qobject_cast<QMenuBar*>(tp::TopLevelMenuBar(top));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QString::fromUtf8("&Файл"));  // shown as Unicode

    // opening the drop-down asks the window first; its change shows at once
    g_seen.clear();
    g_toGray = GetSubMenu(menu, 0);
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    // The signal is emitted by hand, which takes the path of an opening drop-down without
    // displaying one.
    emit file->aboutToShow();
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().first, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(g_seen.back().second, reinterpret_cast<WPARAM>(GetSubMenu(menu, 0)));
    // The actions are read after the signal, so they show the menu as BarProc left it: 100 now
    // grayed, the separator, 101.
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_FALSE(file->actions()[0]->isEnabled());
    EXPECT_TRUE(file->actions()[1]->isSeparator());

    g_seen.clear();
    bar->actions()[1]->trigger();
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].first, static_cast<UINT>(WM_COMMAND));
    // The high word is 0 for a command from a menu; one from an accelerator carries 1 there.
    EXPECT_EQ(g_seen[0].second, MAKEWPARAM(102, 0));

    // a shortcut menu: prepared by the window, nothing chosen without a display
    g_seen.clear();
    HMENU popup = GetSubMenu(menu, 0);
    // With TPM_RETURNCMD the result is the chosen command, and 0 means that none was chosen.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, 0, top, nullptr), 0);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back().first, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(g_seen.back().second, reinterpret_cast<WPARAM>(popup));

    // a rebuilt bar follows the HMENU
    AppendMenuA(menu, MF_STRING, 103, Cp("Ещё").c_str());
    DrawMenuBar(top);
    // The bar is fetched again because DrawMenuBar may have replaced it, which would leave the old
    // pointer dangling.
    bar = qobject_cast<QMenuBar*>(tp::TopLevelMenuBar(top));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 3);
    g_toGray = nullptr;

    // SetMenu leaves the old menu to the caller; DestroyWindow takes the current one
    HMENU other = CreateMenu();
    ASSERT_TRUE(SetMenu(top, other));
    EXPECT_TRUE(IsMenu(menu));
    DestroyWindow(top);
    tp::ProcessPendingMessages();
    EXPECT_FALSE(IsMenu(other));
    // The window let go of this menu at the second SetMenu, so it is still valid here and has to
    // be destroyed by hand.
    EXPECT_TRUE(DestroyMenu(menu));
}

/* DrawMenuBar builds a new bar only when the menu's own items changed; a
 * change inside a drop-down shows when it opens. */
TEST(Menus, MenuBarIsRebuiltOnlyForAChangeOfItsItems) {
    HWND top = uitest::TopWindow(BarProc, "UiBarKeep");
    ASSERT_NE(top, nullptr);
    HMENU menu = LoadMenuA(uitest::Resources(), MAKEINTRESOURCEA(106));
    ASSERT_TRUE(SetMenu(top, menu));
    // A QPointer becomes null when its widget is deleted, so it can tell a replaced bar from a
    // kept one without touching freed memory.
    QPointer<QWidget> bar = tp::TopLevelMenuBar(top);
    ASSERT_FALSE(bar.isNull());
    DrawMenuBar(top);
    EXPECT_EQ(tp::TopLevelMenuBar(top), bar.data());
    // The new item goes into the drop-down; the bar's own two items stay the same, and so must the
    // widget.
    AppendMenuA(GetSubMenu(menu, 0), MF_STRING, 110, "x");
    DrawMenuBar(top);
    EXPECT_EQ(tp::TopLevelMenuBar(top), bar.data());

    // The steps run in order on the same menu, each starting from the result of the one before:
    // "removed" takes away the item "appended" added, so the count goes 2, 2, 3, 2.
    const struct {
        const char* what;
        std::function<void()> change;
        int actions;
    } changes[] = {
        {"text", [&] { ModifyMenuA(menu, 1, MF_BYPOSITION | MF_STRING, 102, "Y"); }, 2},
        {"grayed", [&] { EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED); }, 2},
        {"appended", [&] { AppendMenuA(menu, MF_STRING, 103, "Z"); }, 3},
        {"removed", [&] { RemoveMenu(menu, 2, MF_BYPOSITION); }, 2},
    };
    for (const auto& c : changes) {
        c.change();
        DrawMenuBar(top);
        // Pending work runs before the check, since the QPointer is null only once the old bar is
        // really gone.
        tp::ProcessPendingMessages();
        auto* now = qobject_cast<QMenuBar*>(tp::TopLevelMenuBar(top));
        ASSERT_NE(now, nullptr) << c.what;
        EXPECT_TRUE(bar.isNull()) << c.what << ": the old bar stays";
        EXPECT_EQ(now->actions().size(), c.actions) << c.what;
        // The next step has to see this bar replaced, so the pointer moves on to it.
        bar = now;
    }
    // Text and graying come from the first two steps and must have survived the later rebuilds.
    EXPECT_FALSE(bar->actions()[1]->isEnabled());
    EXPECT_EQ(bar->actions()[1]->text(), QString("Y"));

    // the same items under another handle: a bar of that menu
    HMENU copy = LoadMenuA(uitest::Resources(), MAKEINTRESOURCEA(106));
    ASSERT_TRUE(SetMenu(top, copy));
    tp::ProcessPendingMessages();
    EXPECT_TRUE(bar.isNull());
    DestroyWindow(top);
    tp::ProcessPendingMessages();
    // The window owned the copy by then; success here shows that the replaced menu outlived the
    // window.
    EXPECT_TRUE(DestroyMenu(menu));
}

/* Accelerators: Ctrl+Z through the platform's input path. */
std::vector<WPARAM> g_commands;
// The table and window are file-level so that the hooks, lambdas without captures, can reach them.
HACCEL g_accel = nullptr;
HWND g_frame = nullptr;
// Keeps the whole wParam: the command id in the low word and, for accelerators, 1 in the high
// word.
LRESULT CALLBACK AccelProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COMMAND) g_commands.push_back(w);
    return DefWindowProcA(h, msg, w, l);
}

TEST(Accelerators, TranslateKeysIntoCommands) {
    g_frame = uitest::TopWindow(AccelProc, "UiAccelTop");
    ASSERT_NE(g_frame, nullptr);
    g_accel = LoadAcceleratorsA(uitest::Resources(), MAKEINTRESOURCEA(107));
    ASSERT_NE(g_accel, nullptr);
    // Without a buffer the call returns the number of entries; with one it returns how many were
    // copied.
    EXPECT_EQ(CopyAcceleratorTableA(g_accel, nullptr, 0), 4);
    ACCEL first[2];
    ASSERT_EQ(CopyAcceleratorTableA(g_accel, first, 2), 2);
    EXPECT_EQ(first[0].key, 'Z');
    EXPECT_EQ(first[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(first[1].cmd, 57644);

    // Key presses go to the focus window, so the frame needs the focus first.
    SetFocus(g_frame);
    // A true result consumes the message, so a key that matched an accelerator does not also reach
    // the window as a key.
    tp::SetPreTranslateHook([](MSG& m) { return TranslateAcceleratorA(g_frame, g_accel, &m) != 0; });
    struct Case { UINT vk; UINT mods; int ch; WPARAM command; };
    // The first two cases differ in Shift alone and yield different commands, so the modifiers
    // must match an entry exactly.
    const Case cases[] = {
        {'Z', tp::KM_CONTROL, 0x1A, MAKEWPARAM(57643, 1)},
        {'Z', tp::KM_CONTROL | tp::KM_SHIFT, 0x1A, MAKEWPARAM(57644, 1)},
        {VK_F5, tp::KM_ALT, -1, MAKEWPARAM(20065, 1)},
        {'A', 0, 'a', MAKEWPARAM(20066, 1)},  // a character entry, from WM_CHAR
    };
    for (const Case& c : cases) {
        g_commands.clear();
        tp::KeyPress(c.vk, c.mods, c.ch);
        tp::ProcessPendingMessages();
        ASSERT_EQ(g_commands.size(), 1u) << c.vk << " " << c.mods;
        EXPECT_EQ(g_commands[0], c.command);
    }
    g_commands.clear();
    tp::KeyPress('Z', 0, 'z');  // no Ctrl: no command
    tp::KeyPress('Z', tp::KM_ALT, -1);
    tp::ProcessPendingMessages();
    EXPECT_TRUE(g_commands.empty());
    tp::SetPreTranslateHook(nullptr);

    // a command whose item in the window's menu is grayed is swallowed, not sent
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 57643, "Undo");
    SetMenu(g_frame, menu);
    g_commands.clear();
    tp::SetPreTranslateHook([](MSG& m) { return TranslateAcceleratorA(g_frame, g_accel, &m) != 0; });
    tp::KeyPress('Z', tp::KM_CONTROL);
    tp::SetPreTranslateHook(nullptr);
    EXPECT_TRUE(g_commands.empty());
    // Detaching the menu first leaves it with the test, which then destroys it.
    SetMenu(g_frame, nullptr);
    DestroyMenu(menu);

    ACCEL made[] = {{FVIRTKEY | FCONTROL, 'Y', 9}};
    HACCEL own = CreateAcceleratorTableA(made, 1);
    // A message made by hand: it names the key Y, but the key state holds no Ctrl, so the Ctrl+Y
    // entry does not match.
    MSG m = {g_frame, WM_KEYDOWN, 'Y', 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(g_frame, own, &m), 0);  // Ctrl is up
    EXPECT_TRUE(DestroyAcceleratorTable(own));
    // The handle is dead after the first call, so the second one reports failure.
    EXPECT_FALSE(DestroyAcceleratorTable(own));
    EXPECT_TRUE(DestroyAcceleratorTable(g_accel));
    DestroyWindow(g_frame);
}

}  // namespace
