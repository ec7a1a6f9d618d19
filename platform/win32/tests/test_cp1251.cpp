// The CP1251 module: letter case checked byte by byte against the Unicode
// case of each byte's character, and the UTF-8 conversions.
#include "tp/cp1251.h"

#include <QChar>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1251, CaseOfEveryByteIsTheUnicodeCaseWhereTheCodePageHasIt) {
    for (int b = 0; b < 256; ++b) {
        const QChar c(tp::Cp1251ToUnicode((unsigned char)b));
        const int up = tp::UnicodeToCp1251(c.toUpper().unicode());
        const int lo = tp::UnicodeToCp1251(c.toLower().unicode());
        EXPECT_EQ(tp::Cp1251Upper((unsigned char)b), up < 0 ? b : up) << "byte " << b;
        EXPECT_EQ(tp::Cp1251Lower((unsigned char)b), lo < 0 ? b : lo) << "byte " << b;
        EXPECT_EQ(tp::Cp1251IsLetter((unsigned char)b), c.isLetter()) << "byte " << b;
        EXPECT_EQ(tp::Cp1251IsUpper((unsigned char)b), c.isUpper()) << "byte " << b;
        EXPECT_EQ(tp::Cp1251IsLower((unsigned char)b), c.isLower()) << "byte " << b;
    }
    // The pairs that a table of A-Z and 0xC0-0xDF alone would miss.
    struct Pair { unsigned char upper, lower; };
    const Pair pairs[] = {{0xA8, 0xB8} /* Ё ё */, {0x80, 0x90} /* Ђ ђ */, {0x81, 0x83} /* Ѓ ѓ */,
                          {0xA5, 0xB4} /* Ґ ґ */, {0xA1, 0xA2} /* Ў ў */, {0xAF, 0xBF} /* Ї ї */};
    for (const Pair& p : pairs) {
        EXPECT_EQ(tp::Cp1251Lower(p.upper), p.lower);
        EXPECT_EQ(tp::Cp1251Upper(p.lower), p.upper);
    }
    EXPECT_EQ(tp::Cp1251Upper(0xB5), 0xB5) << "µ has no capital in the code page";
    EXPECT_TRUE(tp::Cp1251EqualNoCase("\xCA\xEE\xED\xE5\xF6\xA8 Ab", "\xEA\xCE\xCD\xC5\xD6\xB8 aB"));
    EXPECT_FALSE(tp::Cp1251EqualNoCase("ab", "abc"));
    EXPECT_FALSE(tp::Cp1251EqualNoCase("\xC5", "\xB8")) << "Е is not ё";
}

TEST(Cp1251, ConversionsAgreeWithTheSystemCodec) {
    QTextCodec* codec = QTextCodec::codecForName("windows-1251");
    ASSERT_NE(codec, nullptr);
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += char(b);
    const QByteArray utf8 = codec->toUnicode(all.data(), (int)all.size()).toUtf8();
    EXPECT_EQ(tp::Cp1251ToUtf8(all), utf8.toStdString());
    std::string back;
    ASSERT_TRUE(tp::Utf8ToCp1251(utf8.toStdString(), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(tp::FromCp1251(all.c_str()), codec->toUnicode(all.data(), (int)all.size()));
    EXPECT_EQ(tp::ToCp1251(QString::fromUtf8("a\xE4\xB8\xAD\xD0\x96\xF0\x9F\x98\x80.")), QByteArray("a?\xC6?."));
}

TEST(Cp1251, Utf8ThatIsMalformedOrOutsideTheCodePageIsRefused) {
    std::string cp;
    ASSERT_TRUE(tp::Utf8ToCp1251("Ёё№ Яz", cp));
    EXPECT_EQ(cp, "\xA8\xB8\xB9 \xDFz");
    EXPECT_EQ(tp::Cp1251ToUtf8(cp), "Ёё№ Яz");
    const char* bad[] = {
        "\xD0",              // cut sequence
        "\x80",              // stray continuation
        "\xE4\xB8\xAD",      // no CP1251 byte
        "\xC0\xB1",          // overlong '1'
        "\xED\xA0\x80",      // surrogate
        "\xF0\x9F\x98\x80",  // outside the basic plane
    };
    for (const char* s : bad) EXPECT_FALSE(tp::Utf8ToCp1251(s, cp)) << s;
}

}  // namespace
