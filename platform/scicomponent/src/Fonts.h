/* The CP1251 fonts of the component. Scintilla draws single-byte text as
 * Latin-1, so the component draws with copies of the DejaVu fonts whose code
 * points 0x80 to 0xFF hold the glyphs of the CP1251 characters, and maps the
 * face names it is given onto them. */
#ifndef TP_SCICOMPONENT_FONTS_H
#define TP_SCICOMPONENT_FONTS_H

namespace tp {

/* Registers the fonts with Qt once (needs the application object). */
void EnsureFonts();
/* The face to draw with for a face name: "Courier", "Courier New" and the
 * other fixed-pitch names map to the monospaced CP1251 font, every other
 * name to the proportional one. The name itself when the fonts are missing. */
const char* MapFaceName(const char* face);

}  // namespace tp

#endif
