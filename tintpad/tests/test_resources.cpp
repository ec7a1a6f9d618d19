// The resources of the loaded Tintpad.dll, read through the platform's
// resource functions on the plug-in's own module handle.
#include <gtest/gtest.h>

#include "StartupFixture.h"

#include <tp/cp1251.h>

#include <cstring>
#include <string>

namespace {

// The count n is in UTF-16 units, not bytes. Going through QString gives UTF-8, the encoding of
// the literals in this source, so resource text and expected text can be compared as plain
// std::string.
std::string Utf8FromUtf16(const WCHAR* p, size_t n)
{
    return QString::fromUtf16(reinterpret_cast<const ushort*>(p), (int)n).toUtf8().toStdString();
}

// Finds a resource by type and number in the plug-in's own module, not in the test program. A
// resource that does not exist gives nullptr and leaves *pSize as it was, so callers check the
// pointer before they look at the size.
const void* Resource(LPCSTR pszType, int nID, DWORD* pSize)
{
    HMODULE hPlugin = StartupHost::Plugin();
    HRSRC hRes = FindResourceA(hPlugin, MAKEINTRESOURCEA(nID), pszType);
    if (!hRes)
        return nullptr;
    *pSize = SizeofResource(hPlugin, hRes);
    // The pointer leads into the resource data itself. The callers only read through it and have
    // nothing to free.
    return LockResource(LoadResource(hPlugin, hRes));
}

TEST(Resources, ToolbarAndItsBitmap)
{
    DWORD nSize = 0;
    const WORD* pToolbar = (const WORD*)Resource(MAKEINTRESOURCEA(241), 103, &nSize);
    ASSERT_NE(pToolbar, nullptr);
    // Seven words of 2 bytes make 14: a version, the button width and height, the number of items,
    // then one command id for each item. The exact size is asserted first because the loop reads
    // all seven words.
    ASSERT_EQ(nSize, 14u);
    const WORD expected[] = {1, 16, 16, 3, 20065, 20066, 20068};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pToolbar[i], expected[i]) << "word " << i;

    const BYTE* pBitmap = (const BYTE*)Resource(RT_BITMAP, 103, &nSize);
    ASSERT_NE(pBitmap, nullptr);
    // The sum is a header of 40 bytes, 16 palette entries of 4 bytes and 16 rows of 24 bytes, 488
    // in all. A row is 48 pixels at 4 bits, which is 24 bytes and already a multiple of 4, so rows
    // carry no padding. More bytes are accepted, fewer would let the pixel loop run past the data.
    ASSERT_GE(nSize, 40u + 16 * 4 + 24 * 16);
    int32_t nHeader, nWidth, nHeight;
    uint16_t nPlanes, nBits;
    // The header fields are copied out at their byte offsets, which asks nothing of the alignment
    // of pBitmap.
    memcpy(&nHeader, pBitmap, 4);
    memcpy(&nWidth, pBitmap + 4, 4);
    memcpy(&nHeight, pBitmap + 8, 4);
    memcpy(&nPlanes, pBitmap + 12, 2);
    memcpy(&nBits, pBitmap + 14, 2);
    EXPECT_EQ(nHeader, 40);
    EXPECT_EQ(nWidth, 48);
    EXPECT_EQ(nHeight, 16);
    EXPECT_EQ(nPlanes, 1);
    EXPECT_EQ(nBits, 4);
    // Three images that differ from each other.
    const BYTE* pPixels = pBitmap + 40 + 16 * 4;
    std::string images[3];
    // The three 16-pixel images lie side by side, so each takes 8 bytes of every row. Image 1 in
    // row 2, for example, starts at 2 * 24 + 1 * 8 = 56. Whether rows are stored from the top or
    // the bottom makes no difference, since the images are only compared with each other.
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 3; ++i)
            images[i].append((const char*)pPixels + y * 24 + i * 8, 8);
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
    EXPECT_NE(images[0], images[2]);
}

TEST(Resources, ToolTipStrings)
{
    const struct { UINT nID; const char* pszText; } strings[] = {
        {20065, "Развернуть всё"},
        {20066, "Свернуть всё"},
        {20068, "Развернуть/свернуть текущий блок вместе с внутренними (Ctrl+Click)"},
    };
    // The strings come back in CP1251 and are converted before the comparison. LoadStringA returns
    // the number of characters copied, so 0 means that the id has no string.
    for (const auto& s : strings) {
        char szText[256] = {0};
        EXPECT_GT(LoadStringA(StartupHost::Plugin(), s.nID, szText, sizeof szText), 0) << s.nID;
        EXPECT_EQ(tp::FromCp1251(szText).toUtf8().toStdString(), s.pszText) << s.nID;
    }
    char szText[16];
    // 20067 is a command of the menu below but has no tooltip string.
    EXPECT_EQ(LoadStringA(StartupHost::Plugin(), 20067, szText, sizeof szText), 0);
}

TEST(Resources, MenuTemplate)
{
    HMENU hMenu = LoadMenuA(StartupHost::Plugin(), MAKEINTRESOURCEA(105));
    ASSERT_NE(hMenu, nullptr);
    ASSERT_EQ(GetMenuItemCount(hMenu), 1);
    char szText[128] = {0};
    GetMenuStringA(hMenu, 0, szText, sizeof szText, MF_BYPOSITION);
    EXPECT_STREQ(szText, "Tinter");
    HMENU hPopup = GetSubMenu(hMenu, 0);
    ASSERT_NE(hPopup, nullptr);
    // The ids stand in menu order and are compared by position. GetMenuItemID gives 0 for a
    // separator, so the zeros at positions 4 and 12 are separators, not commands.
    const UINT ids[] = {20066, 20065, 20067, 20068, 0, 20080, 20081, 20082, 20083, 20070, 20071, 20090, 0, 20060, 20091};
    const int nItems = (int)(sizeof ids / sizeof ids[0]);
    ASSERT_EQ(GetMenuItemCount(hPopup), nItems);
    for (int i = 0; i < nItems; ++i)
        EXPECT_EQ(GetMenuItemID(hPopup, i), ids[i]) << i;
    // A menu from LoadMenuA belongs to the caller. Destroying it destroys its popup too, so hPopup
    // must not be used after this.
    DestroyMenu(hMenu);
}

// Reads the dialog template 106: the extended form with its controls.
struct DialogItem {
    DWORD dwStyle, dwExStyle;
    short x, y, cx, cy;
    // Labels and group boxes carry -1, so this does not identify an item on its own; its place in
    // the template does.
    int nID;
    std::string strClass;    // "#128" for the ordinal 0x80, ...
    std::string strCaption;  // UTF-8
};

// A cursor over the packed template: p moves forward with each read and end is one past the last
// byte. Nothing in the data names the fields, so the calls must follow the template's layout
// exactly, and values that are not checked still have to be read.
struct Reader {
    const BYTE* p;
    const BYTE* end;
    template <class T> T Get()
    {
        T v;
        EXPECT_LE(p + sizeof(T), end);
        memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        return v;
    }
    // A string or an ordinal (0xFFFF then the number).
    std::string SzOrOrd()
    {
        // The first word decides the form. 0xFFFF followed by 0x0080 gives "#128"; 0 is an empty
        // string and takes just this one word; anything else is already the first character. The
        // closing zero is consumed as well, so p ends on the next field.
        WORD w = Get<WORD>();
        if (w == 0xFFFF)
            return "#" + std::to_string(Get<WORD>());
        std::u16string s;
        for (; w != 0; w = Get<WORD>())
            s.push_back((char16_t)w);
        return Utf8FromUtf16((const WCHAR*)s.data(), s.size());
    }
    // Rounds the offset from base, not the address, up to a multiple of 4: offset 46 becomes 48,
    // and 48 stays 48.
    void Align4(const BYTE* base) { p = base + ((p - base + 3) & ~3); }
};

TEST(Resources, SettingsDialogTemplate)
{
    DWORD nSize = 0;
    const BYTE* pTemplate = (const BYTE*)Resource(RT_DIALOG, 106, &nSize);
    ASSERT_NE(pTemplate, nullptr);
    Reader r = {pTemplate, pTemplate + nSize};
    EXPECT_EQ(r.Get<WORD>(), 1);       // version
    EXPECT_EQ(r.Get<WORD>(), 0xFFFF);  // extended template
    r.Get<DWORD>();                    // help id
    r.Get<DWORD>();                    // extended style
    DWORD dwStyle = r.Get<DWORD>();
    // Only these bits are required; other style bits may be set as well.
    const DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    EXPECT_EQ(dwStyle & kFrame, kFrame);
    // The count stands between the style and the rectangle, and it drives the item loop further
    // down.
    WORD nItems = r.Get<WORD>();
    EXPECT_EQ(r.Get<short>(), 0);
    EXPECT_EQ(r.Get<short>(), 0);
    EXPECT_EQ(r.Get<short>(), 459);
    EXPECT_EQ(r.Get<short>(), 210);
    EXPECT_EQ(r.SzOrOrd(), "");  // no menu
    EXPECT_EQ(r.SzOrOrd(), "");  // the dialog class
    EXPECT_EQ(r.SzOrOrd(), "Настройки");
    // The font fields are present because DS_SETFONT is set in the style checked above.
    EXPECT_EQ(r.Get<WORD>(), 8);   // points
    r.Get<WORD>();                 // weight
    r.Get<BYTE>();                 // italic
    EXPECT_EQ(r.Get<BYTE>(), 1);   // DEFAULT_CHARSET
    EXPECT_EQ(r.SzOrOrd(), "MS Sans Serif");

    std::vector<DialogItem> items;
    for (int i = 0; i < nItems; ++i) {
        // Each item starts on a 4-byte boundary counted from the start of the template. The
        // strings before it can end between two boundaries, and without this step the fields that
        // follow would be read 2 bytes too early.
        r.Align4(pTemplate);
        DialogItem item;
        r.Get<DWORD>();  // help id
        // In an extended template the extended style comes before the style.
        item.dwExStyle = r.Get<DWORD>();
        item.dwStyle = r.Get<DWORD>();
        item.x = r.Get<short>();
        item.y = r.Get<short>();
        item.cx = r.Get<short>();
        item.cy = r.Get<short>();
        // The id is 32 bits wide here, and 0xFFFFFFFF turns into the -1 used in the table.
        item.nID = (int)r.Get<DWORD>();
        item.strClass = r.SzOrOrd();
        item.strCaption = r.SzOrOrd();
        WORD nExtra = r.Get<WORD>();
        // Creation data is measured in bytes and is skipped, so that the next item is found behind
        // it.
        r.p += nExtra;
        items.push_back(item);
    }

    const DWORD PB = BS_PUSHBUTTON | BS_FLAT | WS_TABSTOP;    // push button
    const DWORD SB = PB | BS_LEFT | BS_VCENTER;               // style buttons
    const DWORD CB = BS_AUTOCHECKBOX | BS_FLAT | WS_TABSTOP;  // check box
    const DWORD CL = CB | BS_LEFTTEXT;                        // check box, text left
    const DWORD GB = BS_GROUPBOX;
    const DWORD ED = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD TX = SS_LEFT;
    const DWORD LB = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP;
    const char* BUTTON = "#128";
    const char* EDIT = "#129";
    const char* STATIC = "#130";
    const char* LISTBOX = "#131";
    // The rows are in template order and are compared place by place. That order is also the tab
    // order, so moving a row means moving the control in the dialog.
    const struct { int nID; const char* pszClass; const char* pszCaption; short x, y, cx, cy; DWORD dwStyle; } expected[] = {
        {2, BUTTON, "Отмена", 403, 188, 50, 14, PB},
        {1, BUTTON, "OK", 347, 188, 50, 14, PB},
        {1001, BUTTON, "", 214, 42, 9, 8, CL},
        {1002, BUTTON, "", 214, 51, 9, 8, CL},
        {1006, BUTTON, "", 302, 42, 9, 8, CB},
        {1008, BUTTON, "подсвечивать текущую строку", 195, 131, 123, 10, CB},
        {1009, BUTTON, "подсвечивать отступы строк текста", 195, 143, 135, 10, CB},
        {1010, BUTTON, "показывать номера строк", 195, 155, 112, 10, CB},
        {1011, BUTTON, "показывать отступ для закладок", 195, 167, 126, 10, CB},
        {1012, LISTBOX, "", 15, 14, 90, 100, LB},
        {1013, "RICHEDIT", "", 109, 36, 68, 11, WS_DISABLED | ES_READONLY | WS_TABSTOP},
        {1014, BUTTON, "Шрифт ...", 109, 55, 69, 11, SB},
        {1015, BUTTON, "Цвет шрифта ...", 109, 68, 69, 11, SB},
        {1016, BUTTON, "Цвет фона ...", 109, 81, 69, 11, SB},
        {1004, EDIT, "", 13, 135, 134, 13, ED | ES_LOWERCASE},
        {1005, BUTTON, "+", 150, 135, 11, 13, PB},
        {1007, BUTTON, "-", 163, 135, 11, 13, PB},
        {1003, LISTBOX, "", 13, 150, 162, 50, LB | WS_HSCROLL},
        {-1, BUTTON, "Свертка", 188, 3, 149, 117, GB},
        {-1, BUTTON, "Определение стилей", 7, 3, 175, 117, GB},
        {-1, BUTTON, "Дополнительные ключевые слова", 7, 123, 175, 82, GB},
        {1017, BUTTON, "постраничный скроллинг курсором", 195, 179, 138, 10, CB},
        {1019, BUTTON, "линии под свернутыми блоками", 198, 107, 121, 8, CB},
        {1020, EDIT, "", 433, 12, 17, 14, ED | ES_NUMBER},
        {-1, STATIC, "Ширина табуляции:", 344, 14, 66, 8, TX},
        {1021, BUTTON, "интегрироваться в меню \"Текст\"", 195, 192, 129, 10, CB},
        {-1, STATIC, "Произвольные блоки:", 204, 72, 76, 8, TX},
        {1022, EDIT, "", 309, 79, 11, 12, ED},
        {-1, STATIC, "открывающий символ:   //", 218, 82, 91, 8, TX},
        {-1, STATIC, "закрывающий символ:   //", 217, 93, 92, 8, TX},
        {1023, EDIT, "", 309, 92, 11, 12, ED},
        {-1, STATIC, "Ширина курсора, пикс:", 344, 30, 78, 8, TX},
        {1024, EDIT, "", 433, 28, 17, 14, ED | ES_NUMBER},
        {-1, STATIC, "Позиция вертикальной ограничительной линии:", 344, 43, 82, 16, TX},
        {1025, EDIT, "", 433, 44, 17, 14, ED | ES_NUMBER},
        {-1, STATIC, "сворачивать  -  при открытии", 213, 11, 100, 8, TX},
        {1026, BUTTON, "", 214, 32, 9, 8, CL},
        {1027, BUTTON, "", 214, 22, 9, 8, CL},
        {1028, BUTTON, "", 302, 22, 9, 8, CB},
        {1029, BUTTON, "", 302, 32, 9, 8, CB},
        {1030, BUTTON, "", 302, 51, 9, 8, CB},
        {-1, STATIC, "процедуры", 241, 21, 38, 8, TX},
        {-1, STATIC, "условия", 245, 31, 29, 8, TX},
        {-1, STATIC, "циклы", 248, 41, 23, 8, TX},
        {-1, STATIC, "комментарии", 239, 51, 47, 8, TX},
        {-1, BUTTON, "", 187, 123, 150, 82, GB},
        {1031, BUTTON, "", 214, 60, 9, 8, CL},
        {-1, STATIC, "произвольные", 237, 60, 50, 8, TX},
        {1032, BUTTON, "", 302, 60, 9, 8, CB},
    };
    ASSERT_EQ(items.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < items.size(); ++i) {
        const DialogItem& a = items[i];
        const auto& e = expected[i];
        SCOPED_TRACE("place " + std::to_string(i) + ", id " + std::to_string(e.nID));
        EXPECT_EQ(a.nID, e.nID);
        EXPECT_EQ(a.strClass, e.pszClass);
        EXPECT_EQ(a.strCaption, e.pszCaption);
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.cx, e.cx);
        EXPECT_EQ(a.cy, e.cy);
        EXPECT_EQ(a.dwStyle & (WS_CHILD | WS_VISIBLE), (DWORD)(WS_CHILD | WS_VISIBLE));
        // Only the listed bits are required. A style whose value is 0, such as BS_PUSHBUTTON or
        // SS_LEFT, cannot be detected this way, which is why buttons get a further check of their
        // low four bits.
        EXPECT_EQ(a.dwStyle & e.dwStyle, e.dwStyle);
        if (std::string(e.pszClass) == BUTTON) {
            // The button kind is exact: the OK button is no default button.
            EXPECT_EQ(a.dwStyle & 0x0F, e.dwStyle & 0x0F);
            // Compared in both directions: a check box with its text on the wrong side fails
            // whether the bit is missing or extra.
            EXPECT_EQ((a.dwStyle & BS_LEFTTEXT) != 0, (e.dwStyle & BS_LEFTTEXT) != 0);
        }
        if (std::string(e.pszClass) == LISTBOX) {
            EXPECT_EQ(a.dwStyle & LBS_SORT, 0u);  // not sorted
        }
        if (e.nID == 1013) {
            EXPECT_EQ(a.dwExStyle & WS_EX_STATICEDGE, (DWORD)WS_EX_STATICEDGE);
        }
    }
}

}  // namespace
