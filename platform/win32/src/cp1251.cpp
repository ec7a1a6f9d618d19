/*
 * Converts text between code page 1251, UTF-8 and UTF-16, and answers case questions about single
 * CP1251 bytes. One table of the upper 128 characters serves both directions: a byte indexes it, a
 * character is searched in it. UTF-8 goes to CP1251 through UTF-16. Conversions to CP1251 either
 * put a question mark for a character the code page lacks or, from UTF-8, fail. Case questions are
 * answered from tables built at compile time, independent of any locale.
 */
#include "tp/cp1251.h"

#include <cstring>
#include <string>

namespace tp {

namespace {

// Unicode of the bytes 0x80 to 0xFF.
const char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The capitals of the code page with their small letters, besides A-Z and
// 0xC0-0xDF (whose small letters are 32 bytes on).
constexpr unsigned char kPairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};
// MICRO SIGN: a small letter whose capital (Greek) the code page lacks.
constexpr unsigned char kMicro = 0xB5;

// Bits, so that one byte of the kind table can say both that a character is a letter and which
// case it has.
enum : unsigned char { kLetter = 1, kCapital = 2, kSmall = 4 };

struct CaseTables {
    unsigned char lower[256] = {};
    unsigned char upper[256] = {};
    unsigned char kind[256] = {};
    constexpr CaseTables() {
        // Every byte first maps to itself, so digits, signs and letters without a partner come
        // back unchanged. The pairs must be entered after this.
        for (int c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
        for (int c = 'A'; c <= 'Z'; ++c) Pair(c, c + 32);
        for (int c = 0xC0; c <= 0xDF; ++c) Pair(c, c + 32);
        for (const auto& p : kPairs) Pair(p[0], p[1]);
        // Only the kind is set. Both case mappings stay at the byte itself, so Cp1251Upper(0xB5)
        // is 0xB5.
        kind[kMicro] = kLetter | kSmall;
    }
    // Links both directions at once. The small letter's own lower entry and the capital's own
    // upper entry already hold the right value from the first loop.
    constexpr void Pair(int up, int low) {
        lower[up] = static_cast<unsigned char>(low);
        upper[low] = static_cast<unsigned char>(up);
        kind[up] = kLetter | kCapital;
        kind[low] = kLetter | kSmall;
    }
};
constexpr CaseTables kCase;

// U+1F600 minus 0x10000 is 0xF600; its upper ten bits 0x3D and lower ten 0x200 give the pair D83D
// DE00.
void PutUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

// U+0416 takes the two-byte branch: 0xC0 | 0x10 and 0x80 | 0x16 give D0 96. Surrogates are not
// checked here, so callers must not pass them.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

unsigned char Cp1251Lower(unsigned char c) { return kCase.lower[c]; }
unsigned char Cp1251Upper(unsigned char c) { return kCase.upper[c]; }
bool Cp1251IsLetter(unsigned char c) { return kCase.kind[c] & kLetter; }
bool Cp1251IsUpper(unsigned char c) { return kCase.kind[c] & kCapital; }
bool Cp1251IsLower(unsigned char c) { return kCase.kind[c] & kSmall; }

bool Cp1251EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter where char is signed: byte 0xC0 would otherwise index the table at -64.
    for (size_t i = 0; i < a.size(); ++i)
        if (kCase.lower[(unsigned char)a[i]] != kCase.lower[(unsigned char)b[i]]) return false;
    return true;
}

// 0x98 has no character in the code page and maps to U+0098, so every byte has a value and
// converts back to itself.
char16_t Cp1251ToUnicode(unsigned char b) {
    return b < 0x80 ? char16_t(b) : kHigh[b - 0x80];
}

int UnicodeToCp1251(char16_t c) {
    if (c < 0x80) return c;
    // The Russian letters except U+0401 and U+0451 lie in one unbroken run, so they skip the
    // search: U+0416 gives 0xC0 + 6 = 0xC6.
    if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

QString FromCp1251(const char* s, int len) {
    if (!s) return QString();
    // A negative length means zero-terminated text. With an explicit length, zero bytes inside the
    // text are kept.
    if (len < 0) len = int(std::strlen(s));
    QString out(len, QChar());
    for (int i = 0; i < len; ++i) out[i] = QChar(Cp1251ToUnicode((unsigned char)s[i]));
    return out;
}

QByteArray ToCp1251(const QString& s) {
    const std::string out = Utf16ToCp1251(reinterpret_cast<const char16_t*>(s.utf16()), s.size());
    return QByteArray(out.data(), int(out.size()));
}

std::string Utf16ToCp1251(const char16_t* text, ptrdiff_t length) {
    std::string out;
    if (!text) return out;
    // Here too a negative length means that the text ends at its first zero.
    const size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : (size_t)length;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        // The bounds check comes before the look at the next unit. A lone surrogate skips this
        // branch and becomes one question mark through the -1 result below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += '?';  // one character outside the code page
            ++i;
            continue;
        }
        const int b = UnicodeToCp1251(c);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

// Appends to out without clearing it. In strict mode the first malformed sequence returns false
// and leaves what was decoded so far in out; otherwise each one becomes U+FFFD and the result is
// true.
bool Utf8ToUtf16(const unsigned char* s, size_t n, bool strict, std::u16string& out) {
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) { out += char16_t(b); ++i; continue; }
        int need = 0;
        char32_t c = 0, min = 0;
        // C0 and C1 are left out because they could only begin overlong forms, and lead bytes
        // above F4 would pass U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) { need = 1; c = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { need = 2; c = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { need = 3; c = b & 0x07; min = 0x10000; }
        else {
            if (strict) return false;
            out += char16_t(0xFFFD); ++i; continue;
        }
        size_t j = 1;
        for (; j <= (size_t)need && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j)
            c = (c << 6) | (s[i + j] & 0x3F);
        // A full sequence leaves j at need + 1. The other tests reject overlong forms (E0 80 80
        // gives 0, below 0x800) and encoded surrogates (ED A0 80 gives D800). For E2 82 41, j
        // stops at 2, so the 41 is decoded next as a letter.
        if (j <= (size_t)need || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            if (strict) return false;
            out += char16_t(0xFFFD);
            i += j;  // skip the lead byte and the continuation bytes seen
            continue;
        }
        PutUtf16(out, c);
        i += need + 1;
    }
    return true;
}

// Appends to out. A surrogate without its partner is written as U+FFFD, so the output is always
// valid UTF-8.
void Utf16ToUtf8(const char16_t* s, size_t n, std::string& out) {
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        PutUtf8(out, c);
    }
}

// The two arguments must be different strings, as out is cleared before utf8 is read. Malformed
// input leaves out empty, but a character outside the code page leaves the part converted before
// it, so use out only on true.
bool Utf8ToCp1251(const std::string& utf8, std::string& out) {
    out.clear();
    std::u16string wide;
    if (!Utf8ToUtf16(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), true, wide)) return false;
    for (char16_t c : wide) {
        const int b = UnicodeToCp1251(c);
        if (b < 0) return false;
        out += char(b);
    }
    return true;
}

// Cannot fail, since each byte has a Unicode value; one byte becomes at most three.
std::string Cp1251ToUtf8(const std::string& cp1251) {
    std::string out;
    for (unsigned char c : cp1251) PutUtf8(out, Cp1251ToUnicode(c));
    return out;
}

}  // namespace tp
