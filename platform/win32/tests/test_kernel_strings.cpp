// Arithmetic, strings and code pages of the kernel32 subset.
#include <windows.h>

#include "tp/cp1251.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The literals are UTF-8 in the source. Once converted, a Cyrillic letter is one CP1251 byte, so
// W("Ж")[0] is the whole letter and byte counts are letter counts.
std::string W(const char* utf8) { return tp::ToCp1251(QString::fromUtf8(utf8)).toStdString(); }

TEST(Strings, MulDivRoundsHalfAwayFromZero) {
    struct Case { int a, b, c, result; };
    // The result -1 has two meanings: a true quotient, as in -1*1/2, and the failure value for a
    // zero denominator or a quotient outside int, as in INT_MAX*2/1.
    const Case cases[] = {
        {10, 72, 72, 10},
        {1, 1, 2, 1},          // 0.5 -> 1
        {-1, 1, 2, -1},        // -0.5 -> -1
        {1, -1, 2, -1},
        {-1, -1, 2, 1},
        {1, 1, -2, -1},
        {5, 1, 3, 2},          // 1.67 -> 2
        {4, 1, 3, 1},          // 1.33 -> 1
        {-4, 1, 3, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // 64-bit product
        {INT_MAX, 2, 1, -1},   // overflow
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},  // 2^31 does not fit
        {7, 3, 0, -1},         // zero denominator
        {-8, 10, 96, -1},      // -0.83 -> -1
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Strings, Cp1251CaseRules) {
    std::string s = W("Если ЁЖ ёж Ґ ї abc");
    CharUpperA(&s[0]);
    EXPECT_EQ(s, W("ЕСЛИ ЁЖ ЁЖ Ґ Ї ABC"));
    // The count covers just the four bytes of the first word, so the rest must stay upper case.
    CharLowerBuffA(&s[0], 4);
    EXPECT_EQ(s, W("если ЁЖ ЁЖ Ґ Ї ABC"));
    EXPECT_EQ(lstrcmpiA(W("КонецЕсли").c_str(), W("конецесли").c_str()), 0);
    // By raw bytes а (0xE0) would follow Б (0xC1); the order has to come from the letters with
    // case set aside.
    EXPECT_LT(lstrcmpiA(W("ааа").c_str(), W("ББ").c_str()), 0);
    EXPECT_LT(lstrcmpA(W("Ж").c_str(), W("Я").c_str()), 0);
    // Ё is 0xA8, below the range А to Я that starts at 0xC0, so a byte compare would put it before
    // Е (0xC5). This check and the next pin it between Е and Ж.
    EXPECT_LT(lstrcmpA(W("Е").c_str(), W("Ё").c_str()), 0);
    EXPECT_LT(lstrcmpA(W("Ё").c_str(), W("Ж").c_str()), 0);
    EXPECT_NE(lstrcmpA("abc", "ABC"), 0);
    EXPECT_TRUE(IsCharAlphaA(W("Ж")[0]));
    EXPECT_TRUE(IsCharAlphaA(W("ё")[0]));
    EXPECT_TRUE(IsCharAlphaA('q'));
    EXPECT_FALSE(IsCharAlphaA('5'));
    EXPECT_FALSE(IsCharAlphaA(W("№")[0]));
    // A value with a zero high part is taken as a single character, not a pointer. The cast to
    // unsigned char matters: я is 0xFF, and a signed char would widen to an address with its high
    // bits set.
    EXPECT_EQ((ULONG_PTR)CharUpperA((LPSTR)(ULONG_PTR)(unsigned char)W("я")[0]), (ULONG_PTR)(unsigned char)W("Я")[0]);

    char buf[6];
    EXPECT_STREQ(lstrcpynA(buf, "abcdefgh", sizeof buf), "abcde");
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_STREQ(lstrcatA(lstrcpyA(buf, "ab"), "cd"), "abcd");
}

TEST(Strings, CodePageConversions) {
    // 0x98 has no character in CP1251; it must map to U+0098 and come back unchanged.
    const std::string cyr = W("Привет, мир") + "\x98";
    const std::u16string wide = u"Привет, мир\u0098";
    char16_t out[64];
    int n = MultiByteToWideChar(CP_ACP, 0, cyr.c_str(), -1, out, 64);
    EXPECT_EQ(n, (int)wide.size() + 1);
    EXPECT_EQ(std::u16string(out), wide);
    // An explicit length leaves the terminator out: 12 units here, against 13 for the -1 call
    // above. A null buffer of size 0 just asks for the length.
    EXPECT_EQ(MultiByteToWideChar(1251, 0, cyr.c_str(), (int)cyr.size(), nullptr, 0), (int)wide.size());
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, cyr.c_str(), -1, out, 3), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    char back[64];
    n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, back, 64, nullptr, nullptr);
    EXPECT_EQ(std::string(back, n - 1), cyr);
    BOOL used = FALSE;
    n = WideCharToMultiByte(1251, 0, u"a\u4E2Db", 3, back, 64, "#", &used);
    EXPECT_EQ(std::string(back, n), "a#b");
    EXPECT_TRUE(used);

    // UTF-8 both ways, with a character outside the basic plane; malformed
    // input is replaced, or refused when asked.
    const char* utf8 = "\xD0\x96 \xF0\x9F\x98\x80";
    n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, 64);
    EXPECT_EQ(std::u16string(out), u"Ж \U0001F600");
    n = WideCharToMultiByte(CP_UTF8, 0, out, -1, back, 64, nullptr, nullptr);
    EXPECT_STREQ(back, utf8);
    // 0xC3 opens a two-byte sequence, but "(" can't continue it: one U+FFFD stands for 0xC3 and
    // "(" is kept.
    n = MultiByteToWideChar(CP_UTF8, 0, "a\xC3(", 3, out, 64);
    EXPECT_EQ(std::u16string(out, n), u"a\uFFFD(");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3(", 3, out, 64), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(MultiByteToWideChar(866, 0, "a", 1, out, 64), 0);
    EXPECT_EQ(GetACP(), 1251u);
}

TEST(Strings, Wsprintf) {
    char buf[1100];
    // %hd keeps the low 16 bits: 0x12345 becomes 0x2345, which is 9029.
    EXPECT_EQ(wsprintfA(buf, "%d|%5u|%-4x|%04X|%c|%s|%ld|%hd|%%", -7, 42u, 255u, 0xABu, 'z', "str", (LONG)-2,
                        (int)0x12345),
              (int)strlen("-7|   42|ff  |00AB|z|str|-2|9029|%"));
    EXPECT_STREQ(buf, "-7|   42|ff  |00AB|z|str|-2|9029|%");
    const std::string big(2000, 'q');
    EXPECT_EQ(wsprintfA(buf, "%s", big.c_str()), 1023);
    EXPECT_EQ(strlen(buf), 1023u);
}

TEST(Memory, GlobalHandles) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);
    char* p = (char*)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[15], 0);
    memcpy(p, "clip", 5);
    // FALSE with NO_ERROR means the lock count reached zero; FALSE alone could also be a failure.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    EXPECT_STREQ((char*)GlobalLock(h), "clip");
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    // LPTR memory is fixed, so the handle is itself the pointer and needs no lock.
    HLOCAL l = LocalAlloc(LPTR, 8);
    EXPECT_EQ(((char*)l)[7], 0);
    EXPECT_EQ(LocalFree(l), nullptr);
}

}  // namespace
