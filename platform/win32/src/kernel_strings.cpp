// Strings, code pages and arithmetic of the kernel32 subset. The ANSI code
// page is Windows-1251: case rules and letter tests follow the Unicode
// characters of its bytes.
#include <windows.h>

#include "tp/cp1251.h"

#include <QChar>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct CaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
    bool alpha[256];
    bool isUpper[256];
    bool isLower[256];
    CaseTables() {
        for (int b = 0; b < 256; ++b) {
            const QChar c(tp::Cp1251ToUnicode((unsigned char)b));
            const int up = tp::UnicodeToCp1251(c.toUpper().unicode());
            const int lo = tp::UnicodeToCp1251(c.toLower().unicode());
            upper[b] = (unsigned char)(up < 0 ? b : up);
            lower[b] = (unsigned char)(lo < 0 ? b : lo);
            alpha[b] = c.isLetter();
            isUpper[b] = c.isUpper();
            isLower[b] = c.isLower();
        }
    }
};

const CaseTables& Tables() {
    static const CaseTables t;
    return t;
}

// Order of characters for lstrcmpA: by their Unicode value, so that the
// Cyrillic letters of the code page sort alphabetically, with Ё and ё put
// right after Е and е as the Russian alphabet has them.
int Weight(unsigned char b) {
    const int u = tp::Cp1251ToUnicode(b);
    if (u == 0x0401) return 0x0415 * 2 + 1;
    if (u == 0x0451) return 0x0435 * 2 + 1;
    return u * 2;
}

}  // namespace

extern "C" {

// Keeps: a 64-bit product, rounding half away from zero, -1 on a zero
// denominator or a result outside the int range.
int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    const long long p = (long long)nNumber * (long long)nNumerator;
    const unsigned long long ap = p < 0 ? 0ULL - (unsigned long long)p : (unsigned long long)p;
    const unsigned long long ad = nDenominator < 0 ? 0ULL - (unsigned long long)(long long)nDenominator
                                                   : (unsigned long long)nDenominator;
    const unsigned long long q = (ap + ad / 2) / ad;
    const bool negative = (p < 0) != (nDenominator < 0);
    if (negative) {
        if (q > (unsigned long long)INT_MAX + 1) return -1;
        return (int)(0LL - (long long)q);
    }
    if (q > (unsigned long long)INT_MAX) return -1;
    return (int)q;
}

// Keeps: length without the NUL, 0 for a null pointer.
int WINAPI lstrlenA(LPCSTR s) { return s ? (int)strlen(s) : 0; }

// Keeps: copy with the NUL, returns the destination; null on a null argument.
LPSTR WINAPI lstrcpyA(LPSTR d, LPCSTR s) {
    if (!d || !s) return nullptr;
    return (LPSTR)memmove(d, s, strlen(s) + 1);
}

// Keeps: copies at most iMaxLength - 1 bytes and always ends with a NUL
// (iMaxLength counts the NUL); nothing is written for iMaxLength 0.
LPSTR WINAPI lstrcpynA(LPSTR d, LPCSTR s, int iMaxLength) {
    if (!d || !s) return nullptr;
    if (iMaxLength <= 0) return d;
    size_t n = 0;
    while (n + 1 < (size_t)iMaxLength && s[n]) ++n;
    memmove(d, s, n);
    d[n] = 0;
    return d;
}

// Keeps: appends with the NUL, returns the destination.
LPSTR WINAPI lstrcatA(LPSTR d, LPCSTR s) {
    if (!d || !s) return nullptr;
    memmove(d + strlen(d), s, strlen(s) + 1);
    return d;
}

// Keeps: sign of the comparison, null sorting before any string; leaves out
// the linguistic word sort (characters compare by their Unicode values).
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        const int wa = Weight((unsigned char)*a), wb = Weight((unsigned char)*b);
        if (wa != wb) return wa < wb ? -1 : 1;
        if (!*a) return 0;
    }
}

// Keeps: comparison without regard to case, Cyrillic letters included;
// leaves out the linguistic word sort.
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    const CaseTables& t = Tables();
    for (;; ++a, ++b) {
        const int wa = Weight(t.lower[(unsigned char)*a]), wb = Weight(t.lower[(unsigned char)*b]);
        if (wa != wb) return wa < wb ? -1 : 1;
        if (!*a) return 0;
    }
}

// Keeps: in-place conversion of a string, or of one character passed in the
// low word of the pointer (then returned the same way).
LPSTR WINAPI CharUpperA(LPSTR s) {
    if (IS_INTRESOURCE(s))
        return (LPSTR)(ULONG_PTR)Tables().upper[(unsigned char)(ULONG_PTR)s];
    for (char* p = s; *p; ++p) *p = (char)Tables().upper[(unsigned char)*p];
    return s;
}

// Keeps: as CharUpperA, to lower case.
LPSTR WINAPI CharLowerA(LPSTR s) {
    if (IS_INTRESOURCE(s))
        return (LPSTR)(ULONG_PTR)Tables().lower[(unsigned char)(ULONG_PTR)s];
    for (char* p = s; *p; ++p) *p = (char)Tables().lower[(unsigned char)*p];
    return s;
}

// Keeps: converts exactly cchLength bytes (NULs included), returns the count.
DWORD WINAPI CharUpperBuffA(LPSTR s, DWORD n) {
    if (!s) return 0;
    for (DWORD i = 0; i < n; ++i) s[i] = (char)Tables().upper[(unsigned char)s[i]];
    return n;
}

// Keeps: as CharUpperBuffA, to lower case.
DWORD WINAPI CharLowerBuffA(LPSTR s, DWORD n) {
    if (!s) return 0;
    for (DWORD i = 0; i < n; ++i) s[i] = (char)Tables().lower[(unsigned char)s[i]];
    return n;
}

// Keeps: letters of the code page (Latin and Cyrillic) count as alphabetic.
BOOL WINAPI IsCharAlphaA(CHAR ch) { return Tables().alpha[(unsigned char)ch]; }
// Keeps: letters and the decimal digits.
BOOL WINAPI IsCharAlphaNumericA(CHAR ch) {
    return Tables().alpha[(unsigned char)ch] || (ch >= '0' && ch <= '9');
}
// Keeps: upper-case letters of the code page.
BOOL WINAPI IsCharUpperA(CHAR ch) { return Tables().isUpper[(unsigned char)ch]; }
// Keeps: lower-case letters of the code page.
BOOL WINAPI IsCharLowerA(CHAR ch) { return Tables().isLower[(unsigned char)ch]; }

// Keeps: single-byte code page: the next byte, but never past the NUL.
LPSTR WINAPI CharNextA(LPCSTR s) {
    if (!s) return nullptr;
    return (LPSTR)(*s ? s + 1 : s);
}

// Keeps: the previous byte, never before the start.
LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR cur) {
    if (!start || !cur) return nullptr;
    return (LPSTR)(cur > start ? cur - 1 : start);
}

// Keeps: the ANSI code page of this system, 1251.
UINT WINAPI GetACP(void) { return 1251; }

}  // extern "C"

namespace {

bool IsAnsi(UINT cp) { return cp == CP_ACP || cp == CP_THREAD_ACP || cp == 1251; }

// Appends one code point as UTF-16.
void PutUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

// UTF-8 to UTF-16; malformed sequences become U+FFFD, or fail when strict.
bool DecodeUtf8(const unsigned char* s, size_t n, bool strict, std::u16string& out) {
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) { out += char16_t(b); ++i; continue; }
        int need = 0;
        char32_t c = 0, min = 0;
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

void EncodeUtf8(const char16_t* s, size_t n, std::string& out) {
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) out += char(c);
        else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
        }
    }
}

}  // namespace

extern "C" {

// Keeps: code pages CP_ACP/1251 and UTF-8, -1 as length for a NUL-terminated
// source (the NUL is converted and counted), size query with cchWideChar 0,
// ERROR_INSUFFICIENT_BUFFER when the output does not fit, MB_ERR_INVALID_CHARS;
// leaves out the other code pages (ERROR_INVALID_PARAMETER).
int WINAPI MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst) || (!IsAnsi(cp) && cp != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = srcLen < 0 ? strlen(src) + 1 : (size_t)srcLen;
    std::u16string out;
    if (IsAnsi(cp)) {
        for (size_t i = 0; i < n; ++i) out += tp::Cp1251ToUnicode((unsigned char)src[i]);
    } else if (!DecodeUtf8((const unsigned char*)src, n, (flags & MB_ERR_INVALID_CHARS) != 0, out)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (dstLen == 0) return (int)out.size();
    if (out.size() > (size_t)dstLen) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, out.data(), out.size() * sizeof(char16_t));
    return (int)out.size();
}

// Keeps: CP_ACP/1251 with a default character for what the code page lacks
// ('?' unless lpDefaultChar is given) and lpUsedDefaultChar; UTF-8 (where
// both must be null); -1 source length, size query, ERROR_INSUFFICIENT_BUFFER.
int WINAPI WideCharToMultiByte(UINT cp, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst) || (!IsAnsi(cp) && cp != CP_UTF8) ||
        (cp == CP_UTF8 && (defaultChar || usedDefault))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    if (srcLen < 0) { while (src[n]) ++n; ++n; } else n = (size_t)srcLen;
    std::string out;
    bool used = false;
    if (IsAnsi(cp)) {
        const char def = defaultChar ? *defaultChar : '?';
        for (size_t i = 0; i < n; ++i) {
            const int b = tp::UnicodeToCp1251(src[i]);
            if (b < 0) { out += def; used = true; }
            else out += char(b);
        }
    } else {
        EncodeUtf8(src, n, out);
    }
    if (usedDefault) *usedDefault = used;
    if (dstLen == 0) return (int)out.size();
    if (out.size() > (size_t)dstLen) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(dst, out.data(), out.size());
    return (int)out.size();
}

// Keeps: the format set of wsprintf (%c %d %i %u %x %X %s %p with the flags
// '-', '0', '#', a width, a precision, the size prefixes h and l meaning 16
// and 32 bits), output cut at 1024 bytes with a NUL, returns the length;
// leaves out floating point and %S (wide strings), as wsprintf has no floats.
int wsprintfA(LPSTR out, LPCSTR fmt, ...) {
    enum { kMax = 1024 };
    std::string res;
    va_list ap;
    va_start(ap, fmt);
    for (const char* p = fmt; p && *p;) {
        if (*p != '%') { res += *p++; continue; }
        const char* start = p++;
        std::string flags;
        while (*p == '-' || *p == '0' || *p == '#') flags += *p++;
        int width = -1, prec = -1;
        if (*p >= '0' && *p <= '9') { width = 0; while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0'); }
        if (*p == '.') { ++p; prec = 0; while (*p >= '0' && *p <= '9') prec = prec * 10 + (*p++ - '0'); }
        char size = 0;
        if (*p == 'h' || *p == 'l') size = *p++;
        const char type = *p;
        if (!type) { res.append(start); break; }
        ++p;
        std::string conv = "%" + flags;
        if (width >= 0) conv += std::to_string(width);
        if (prec >= 0) conv += "." + std::to_string(prec);
        char buf[kMax + 64];
        switch (type) {
        case 'd': case 'i': {
            int v = va_arg(ap, int);
            if (size == 'h') v = (short)v;
            snprintf(buf, sizeof buf, (conv + "d").c_str(), v);
            res += buf;
            break;
        }
        case 'u': case 'x': case 'X': {
            unsigned v = va_arg(ap, unsigned);
            if (size == 'h') v = (unsigned short)v;
            snprintf(buf, sizeof buf, (conv + type).c_str(), v);
            res += buf;
            break;
        }
        case 'c': {
            const int v = va_arg(ap, int);
            snprintf(buf, sizeof buf, (conv + "c").c_str(), v);
            res += buf;
            break;
        }
        case 's': {
            const char* s = va_arg(ap, const char*);
            const std::string sp = conv + "s";
            const int len = snprintf(nullptr, 0, sp.c_str(), s ? s : "(null)");
            std::string tmp(len + 1, '\0');
            snprintf(&tmp[0], tmp.size(), sp.c_str(), s ? s : "(null)");
            tmp.resize(len);
            res += tmp;
            break;
        }
        case 'p': {
            snprintf(buf, sizeof buf, "%016llX", (unsigned long long)(uintptr_t)va_arg(ap, void*));
            res += buf;
            break;
        }
        case '%':
            res += '%';
            break;
        default:  // unknown conversion: the character itself, as wsprintf prints it
            res += type;
            break;
        }
        if (res.size() >= kMax) break;
    }
    va_end(ap);
    if (res.size() > kMax - 1) res.resize(kMax - 1);
    if (!out) return 0;
    memcpy(out, res.data(), res.size());
    out[res.size()] = 0;
    return (int)res.size();
}

}  // extern "C"
