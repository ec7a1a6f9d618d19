// Strings, code pages and arithmetic of the kernel32 subset. The ANSI code
// page is Windows-1251; its case rules and letter tests are those of
// tp/cp1251.h.
#include <windows.h>

#include <tp/debug.h>
#include "tp/cp1251.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Order of characters for lstrcmpA: by their Unicode value, so that the
// Cyrillic letters of the code page sort alphabetically, with Ё and ё put
// right after Е and е as the Russian alphabet has them.
int Weight(unsigned char b) {
    const int u = tp::Cp1251ToUnicode(b);
    if (u == 0x0401) return 0x0415 * 2 + 1;
    if (u == 0x0451) return 0x0435 * 2 + 1;
    return u * 2;
}

// The case conversions of CharUpperA/CharLowerA and their Buff forms.
template <unsigned char (*Map)(unsigned char)>
LPSTR MapString(LPSTR s) {
    if (IS_INTRESOURCE(s)) return (LPSTR)(ULONG_PTR)Map((unsigned char)(ULONG_PTR)s);
    for (char* p = s; *p; ++p) *p = (char)Map((unsigned char)*p);
    return s;
}

template <unsigned char (*Map)(unsigned char)>
DWORD MapBuffer(LPSTR s, DWORD n) {
    if (!s) return 0;
    for (DWORD i = 0; i < n; ++i) s[i] = (char)Map((unsigned char)s[i]);
    return n;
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

// Keeps: sign of the comparison, null sorting before any string.
// FIXME: no linguistic word sort (characters compare by their Unicode values).
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        const int wa = Weight((unsigned char)*a), wb = Weight((unsigned char)*b);
        if (wa != wb) return wa < wb ? -1 : 1;
        if (!*a) return 0;
    }
}

// Keeps: comparison without regard to case, Cyrillic letters included.
// FIXME: no linguistic word sort.
int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        const int wa = Weight(tp::Cp1251Lower((unsigned char)*a)), wb = Weight(tp::Cp1251Lower((unsigned char)*b));
        if (wa != wb) return wa < wb ? -1 : 1;
        if (!*a) return 0;
    }
}

// Keeps: in-place conversion of a string, or of one character passed in the
// low word of the pointer (then returned the same way).
LPSTR WINAPI CharUpperA(LPSTR s) { return MapString<tp::Cp1251Upper>(s); }

// Keeps: as CharUpperA, to lower case.
LPSTR WINAPI CharLowerA(LPSTR s) { return MapString<tp::Cp1251Lower>(s); }

// Keeps: converts exactly cchLength bytes (NULs included), returns the count.
DWORD WINAPI CharUpperBuffA(LPSTR s, DWORD n) { return MapBuffer<tp::Cp1251Upper>(s, n); }

// Keeps: as CharUpperBuffA, to lower case.
DWORD WINAPI CharLowerBuffA(LPSTR s, DWORD n) { return MapBuffer<tp::Cp1251Lower>(s, n); }

// Keeps: letters of the code page (Latin and Cyrillic) count as alphabetic.
BOOL WINAPI IsCharAlphaA(CHAR ch) { return tp::Cp1251IsLetter((unsigned char)ch); }
// Keeps: letters and the decimal digits.
BOOL WINAPI IsCharAlphaNumericA(CHAR ch) {
    return tp::Cp1251IsLetter((unsigned char)ch) || (ch >= '0' && ch <= '9');
}
// Keeps: upper-case letters of the code page.
BOOL WINAPI IsCharUpperA(CHAR ch) { return tp::Cp1251IsUpper((unsigned char)ch); }
// Keeps: lower-case letters of the code page.
BOOL WINAPI IsCharLowerA(CHAR ch) { return tp::Cp1251IsLower((unsigned char)ch); }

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

}  // namespace

extern "C" {

// Keeps: code pages CP_ACP/1251 and UTF-8, -1 as length for a NUL-terminated
// source (the NUL is converted and counted), size query with cchWideChar 0,
// ERROR_INSUFFICIENT_BUFFER when the output does not fit, MB_ERR_INVALID_CHARS.
// FIXME: the other code pages fail (ERROR_INVALID_PARAMETER).
int WINAPI MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
    if (!IsAnsi(cp) && cp != CP_UTF8) TP_FIXME("кодовая страница %u не поддерживается", cp);
    if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst) || (!IsAnsi(cp) && cp != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = srcLen < 0 ? strlen(src) + 1 : (size_t)srcLen;
    std::u16string out;
    if (IsAnsi(cp)) {
        for (size_t i = 0; i < n; ++i) out += tp::Cp1251ToUnicode((unsigned char)src[i]);
    } else if (!tp::Utf8ToUtf16((const unsigned char*)src, n, (flags & MB_ERR_INVALID_CHARS) != 0, out)) {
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
// FIXME: the other code pages fail (ERROR_INVALID_PARAMETER).
int WINAPI WideCharToMultiByte(UINT cp, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
    if (!IsAnsi(cp) && cp != CP_UTF8) TP_FIXME("кодовая страница %u не поддерживается", cp);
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
        tp::Utf16ToUtf8(src, n, out);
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
// and 32 bits), output cut at 1024 bytes with a NUL, returns the length.
// FIXME: no %S (wide strings). (wsprintf has no floating point.)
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
            if (type == 'S') TP_FIXME("%%S не поддерживается");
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
