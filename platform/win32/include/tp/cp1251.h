/* Windows-1251 <-> Unicode, used wherever CP1251 bytes meet Qt (display,
 * keyboard, clipboard, file names). */
#ifndef TP_CP1251_H
#define TP_CP1251_H

#include <QByteArray>
#include <QString>

namespace tp {

/* The Unicode character of a CP1251 byte. The one byte the code page leaves
 * undefined (0x98) maps to U+0098, as the system's converter does. */
char16_t Cp1251ToUnicode(unsigned char b);
/* The CP1251 byte of a Unicode character, or -1 when the code page has none. */
int UnicodeToCp1251(char16_t c);

QString FromCp1251(const char* s, int len = -1);
inline QString FromCp1251(const QByteArray& b) { return FromCp1251(b.constData(), b.size()); }
/* Characters without a CP1251 byte become '?'. */
QByteArray ToCp1251(const QString& s);

}  // namespace tp

#endif
