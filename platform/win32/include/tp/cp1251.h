/* Windows-1251, the code page of every byte string here: its letter case,
 * and its conversions to and from Unicode, UTF-16 and UTF-8. Every layer
 * (controls, kernel strings, CString, the host, lexer 90) uses these. */
#ifndef TP_CP1251_H
#define TP_CP1251_H

#include <windef.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

namespace tp {
TP_BEGIN_EXPORTS

/* The Unicode character of a CP1251 byte. The one byte the code page leaves
 * undefined (0x98) maps to U+0098, as the system's converter does. */
char16_t Cp1251ToUnicode(unsigned char b);
/* The CP1251 byte of a Unicode character, or -1 when the code page has none. */
int UnicodeToCp1251(char16_t c);

/* Letter case as CharLowerA/CharUpperA have it: the Unicode case of the
 * byte's character where that has a byte too (Latin, Cyrillic with Ё/ё,
 * Ђ/ђ, Ґ/ґ, Ў/ў and the other letters of 0x80-0xBF). Other bytes stay. */
unsigned char Cp1251Lower(unsigned char c);
unsigned char Cp1251Upper(unsigned char c);
/* The letters of the code page (all with a case partner, and µ), and
 * which of them are capitals and small letters. */
bool Cp1251IsLetter(unsigned char c);
bool Cp1251IsUpper(unsigned char c);
bool Cp1251IsLower(unsigned char c);
/* A byte of a word (an identifier) of the module language: a letter of
 * the code page, a digit or '_'. */
inline bool Cp1251IsWordByte(unsigned char c) { return c == '_' || (c >= '0' && c <= '9') || Cp1251IsLetter(c); }
/* Byte strings equal but for letter case. */
bool Cp1251EqualNoCase(const std::string& a, const std::string& b);

QString FromCp1251(const char* s, int len = -1);
inline QString FromCp1251(const QByteArray& b) { return FromCp1251(b.constData(), b.size()); }
/* Characters without a CP1251 byte become '?' (one for a surrogate pair). */
QByteArray ToCp1251(const QString& s);

/* UTF-16 (resource texts: menus, dialogs, string tables) to CP1251;
 * characters the code page lacks become '?'. length < 0: up to the NUL. */
std::string Utf16ToCp1251(const char16_t* text, ptrdiff_t length = -1);

/* UTF-8 to CP1251; false when the UTF-8 is malformed or a character has no
 * CP1251 byte (out is then incomplete). */
bool Utf8ToCp1251(const std::string& utf8, std::string& out);
std::string Cp1251ToUtf8(const std::string& cp1251);

/* UTF-8 to UTF-16, appended to out. A malformed sequence becomes U+FFFD,
 * or, when strict, makes the call return false. */
bool Utf8ToUtf16(const unsigned char* s, size_t n, bool strict, std::u16string& out);
/* UTF-16 to UTF-8, appended to out; a lone surrogate becomes U+FFFD. */
void Utf16ToUtf8(const char16_t* s, size_t n, std::string& out);

TP_END_EXPORTS
}  // namespace tp

#endif
