// Resources compiled from a script by win32_add_resources and embedded in
// this program: found by type and name, read whole, strings converted to
// CP1251.
#include <windows.h>

#include "tp/cp1251.h"
#include "tp/modules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string W(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

std::string Bytes(HMODULE h, LPCSTR type, LPCSTR name) {
    DWORD size = 0;
    const void* p = tp::FindResourceData(h, type, name, &size);
    return p ? std::string((const char*)p, size) : std::string();
}

WORD WordAt(const std::string& s, size_t i) {
    return (WORD)((unsigned char)s[2 * i] | ((unsigned char)s[2 * i + 1] << 8));
}

TEST(Resources, StringTableInCp1251) {
    HMODULE self = GetModuleHandleA(nullptr);
    struct Case { UINT id; int size; std::string text; };
    const Case cases[] = {
        {20065, 64, W("Развернуть все")},
        {20066, 64, W("Свернуть все")},
        {20068, 64, "Toggle all"},
        {1, 64, "first"},
        {17, 64, W("Длинная строка")},  // another block of 16
        {17, 8, W("Длинная")},          // cut to size - 1
        {20065, 1, ""},
        {20067, 64, ""},                // missing in a block that exists
        {2, 64, ""},
        {500, 64, ""},                  // block missing
    };
    for (const Case& c : cases) {
        char buf[64];
        memset(buf, 'X', sizeof buf);
        EXPECT_EQ(LoadStringA(self, c.id, buf, c.size), (int)c.text.size()) << c.id;
        EXPECT_EQ(std::string(buf), c.text) << c.id;
    }
    // The same strings through a null instance (the program).
    char buf[64];
    EXPECT_EQ(LoadStringA(nullptr, 20068, buf, sizeof buf), 10);
    // Size 0 is not supported by the ANSI form: refused, buffer untouched.
    memset(buf, 'X', sizeof buf);
    EXPECT_EQ(LoadStringA(self, 20065, buf, 0), 0);
    EXPECT_EQ(buf[0], 'X');
}

TEST(Resources, RawToolbarBitmapDialogMenu) {
    HMODULE self = GetModuleHandleA(nullptr);
    // Toolbar: 16-bit words version, width, height, count, then the ids.
    HRSRC tb = FindResourceA(self, MAKEINTRESOURCEA(103), RT_TOOLBAR);
    ASSERT_NE(tb, nullptr);
    ASSERT_EQ(SizeofResource(self, tb), 14u);
    const WORD* words = (const WORD*)LockResource(LoadResource(self, tb));
    ASSERT_NE(words, nullptr);
    const WORD expected[] = {1, 16, 16, 3, 20065, 20066, 20068};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(words[i], expected[i]) << i;
    EXPECT_EQ(FindResourceA(self, "#103", "#241"), tb);
    EXPECT_EQ(FindResourceExA(self, RT_TOOLBAR, MAKEINTRESOURCEA(103), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)), tb);

    // Bitmap: the file without its 14-byte file header.
    std::ifstream f(KTEST_BMP, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(Bytes(self, RT_BITMAP, MAKEINTRESOURCEA(103)), ss.str().substr(14));

    // Extended dialog template: version 1, signature 0xFFFF; caption in UTF-16.
    const std::string dlg = Bytes(self, RT_DIALOG, MAKEINTRESOURCEA(106));
    ASSERT_GE(dlg.size(), 26u);
    EXPECT_EQ(WordAt(dlg, 0), 1);
    EXPECT_EQ(WordAt(dlg, 1), 0xFFFF);
    const std::u16string captionUtf16 = u"Настройки";
    EXPECT_NE(dlg.find(std::string((const char*)captionUtf16.data(), 2 * captionUtf16.size())), std::string::npos);

    // Menu: header, then the popup "Tinter" with its item.
    const std::string menu = Bytes(self, RT_MENU, MAKEINTRESOURCEA(105));
    ASSERT_GE(menu.size(), 6u);
    EXPECT_EQ(WordAt(menu, 0), 0);  // version
    EXPECT_EQ(WordAt(menu, 1), 0);  // header size
    EXPECT_EQ(WordAt(menu, 2) & 0x10, 0x10);  // MF_POPUP
    EXPECT_EQ(tp::Utf16ToCp1251((const char16_t*)(menu.data() + 6)), "Tinter");

    // Names without regard to case.
    EXPECT_EQ(Bytes(self, RT_RCDATA, "named"), "abc");
    EXPECT_EQ(Bytes(self, MAKEINTRESOURCEA(10), "NAMED"), "abc");
}

TEST(Resources, MissingResourcesAreNull) {
    HMODULE self = GetModuleHandleA(nullptr);
    struct Case { LPCSTR type; LPCSTR name; DWORD error; };
    const Case cases[] = {
        {RT_TOOLBAR, MAKEINTRESOURCEA(104), ERROR_RESOURCE_NAME_NOT_FOUND},
        {RT_DIALOG, MAKEINTRESOURCEA(105), ERROR_RESOURCE_NAME_NOT_FOUND},
        {RT_ACCELERATOR, MAKEINTRESOURCEA(105), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {RT_RCDATA, "other", ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceA(self, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A module without resources, and a language that is not there.
    EXPECT_EQ(FindResourceA(GetModuleHandleA("kernel32.dll"), MAKEINTRESOURCEA(103), RT_TOOLBAR), nullptr);
    EXPECT_EQ(FindResourceExA(self, RT_TOOLBAR, MAKEINTRESOURCEA(103), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)), nullptr);
    EXPECT_EQ(LoadResource(self, (HRSRC)&self), nullptr);
    EXPECT_EQ(SizeofResource(self, nullptr), 0u);
}

TEST(Resources, MalformedDataIsRefused) {
    // One record: data "wxyz" of type 0x77, name 1; then the same with a data
    // size that runs past the end, and one cut inside its header.
    static const unsigned char good[] = {4, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0x77, 0, 0xFF, 0xFF, 1, 0,
                                         0, 0, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'w', 'x', 'y', 'z'};
    static const unsigned char huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0x20, 0, 0, 0, 0xFF, 0xFF, 0x78, 0, 0xFF, 0xFF, 1, 0,
                                         0, 0, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'w', 'x', 'y', 'z'};
    static const unsigned char cut[] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0x79, 0};
    EXPECT_TRUE(tp::RegisterModuleResources(good, good, sizeof good));
    EXPECT_FALSE(tp::RegisterModuleResources(huge, huge, sizeof huge));
    EXPECT_FALSE(tp::RegisterModuleResources(cut, cut, sizeof cut));
    EXPECT_EQ(Bytes(nullptr, MAKEINTRESOURCEA(0x77), MAKEINTRESOURCEA(1)), "wxyz");
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(0x78)), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(0x79)), nullptr);
}

}  // namespace
