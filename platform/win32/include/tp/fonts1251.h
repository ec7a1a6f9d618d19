/* The CP1251 fonts that text with a face name of the Windows world draws
 * with: copies of the DejaVu fonts whose code points 0x80 to 0xFF hold the
 * glyphs of the CP1251 characters (for Scintilla, which draws single-byte
 * text as Latin-1), with their Cyrillic block kept (for the controls that
 * draw Unicode text). The Scintilla component and the rich edit control
 * map the faces they are given through these, so one style looks the same
 * in both. */
#ifndef TP_FONTS1251_H
#define TP_FONTS1251_H

#include <windef.h>

namespace tp {
TP_BEGIN_EXPORTS

/* Registers the fonts with Qt once (needs the application object). */
void EnsureCp1251Fonts();
/* The face to draw with for a face name: "Courier", "Courier New" and the
 * other fixed-pitch names map to the monospaced CP1251 font, every other
 * name to the proportional one. The name itself when the fonts are missing
 * (or face is null). */
const char* Cp1251FontFace(const char* face);

TP_END_EXPORTS
}  // namespace tp

#endif
