// The messages that ApplySettings sends for the default settings.
#ifndef TINTPAD_TESTS_APPLYSEQUENCE_H
#define TINTPAD_TESTS_APPLYSEQUENCE_H

#include <windows.h>
#include <Scintilla.h>

#include <vector>

// Holds as data the Scintilla messages expected when the default settings are applied, one record
// per message in sending order. A record describes an argument in one of two ways: as a number in
// wParam or lParam, or as text in pszW or pszL. Where a text pointer is set, the number beside it
// is just a 0 placeholder, because the real argument is an address that can differ from run to
// run, so a comparison has to look at the text instead. DefaultSequence builds the list anew on
// each call, so a caller may change its copy.
struct Expected {
    UINT nMsg;
    // In the SCI_STYLESET rows this is a style number; 32, 33, 34 and 37 are Scintilla's
    // predefined styles for default text, line numbers, a highlighted brace and indentation
    // guides.
    WPARAM wParam;
    LPARAM lParam;
    const char* pszW;  // text expected in wParam (SCI_SETPROPERTY), or null
    const char* pszL;  // text expected in lParam, or null
};

// The sequence for the default settings. Margin 0's width depends on the
// measured text width and is checked separately (lParam -1 here).
inline std::vector<Expected> DefaultSequence()
{
    // Colours are COLORREF values, 0x00BBGGRR, so 0x0000FF is red, 0xFF0000 is blue and 0x000080
    // is dark red. In the mask 0xFE000000 bits 25 to 31 are set, the same seven numbers that the
    // SCI_MARKERDEFINE rows give to the fold markers; bit 0 is clear, so margin 2 does not show
    // marker 0. The fold characters travel as decimal codes in text: 123 is an opening brace and
    // 125 a closing one. SCI_TEXTWIDTH stands before the width of margin 0 because that width
    // depends on its answer. A changed default in CSettingsDlg needs the same change here.
    return {
        {SCI_CLEARDOCUMENTSTYLE, 0, 0, nullptr, nullptr},
        {SCI_SETTABWIDTH, 4, 0, nullptr, nullptr},
        {SCI_SETCARETPERIOD, 400, 0, nullptr, nullptr},
        {SCI_SETCARETFORE, 0x000000, 0, nullptr, nullptr},
        {SCI_SETCARETWIDTH, 1, 0, nullptr, nullptr},
        {SCI_SETPROPERTY, 0, 0, "fold", "1"},
        {SCI_SETPROPERTY, 0, 0, "fold.openfoldchar", "123"},
        {SCI_SETPROPERTY, 0, 0, "fold.closefoldchar", "125"},
        {SCI_SETMARGINMASKN, 2, (LPARAM)0xFE000000, nullptr, nullptr},
        {SCI_SETMODEVENTMASK, 19, 0, nullptr, nullptr},
        {SCI_MARKERDEFINE, 31, 14, nullptr, nullptr},
        {SCI_MARKERDEFINE, 30, 12, nullptr, nullptr},
        {SCI_MARKERDEFINE, 29, 9, nullptr, nullptr},
        {SCI_MARKERDEFINE, 28, 10, nullptr, nullptr},
        {SCI_MARKERDEFINE, 25, 13, nullptr, nullptr},
        {SCI_MARKERDEFINE, 26, 15, nullptr, nullptr},
        {SCI_MARKERDEFINE, 27, 11, nullptr, nullptr},
        {SCI_MARKERSETFORE, 31, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETFORE, 30, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETFORE, 29, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETFORE, 28, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETFORE, 25, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETFORE, 26, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETFORE, 27, 0xFFFFFF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 31, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 30, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 29, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 28, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 25, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 26, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERSETBACK, 27, 0x0000FF, nullptr, nullptr},
        {SCI_MARKERDEFINE, 0, 0, nullptr, nullptr},
        {SCI_MARKERSETBACK, 0, 0xFF0000, nullptr, nullptr},
        {SCI_MARKERSETFORE, 0, 0xFFFFFF, nullptr, nullptr},
        {SCI_SETFOLDMARGINCOLOUR, 1, 0xFFFFFF, nullptr, nullptr},
        {SCI_SETFOLDMARGINHICOLOUR, 1, 0xFFFFFF, nullptr, nullptr},
        {SCI_STYLESETFONT, 33, 0, nullptr, "Courier New"},
        {SCI_STYLESETSIZE, 33, 8, nullptr, nullptr},
        {SCI_STYLESETBACK, 33, 0xD8E9EC, nullptr, nullptr},
        {SCI_STYLESETFORE, 33, 0x5A5A5A, nullptr, nullptr},
        {SCI_SETMARGINWIDTHN, 2, 16, nullptr, nullptr},
        {SCI_TEXTWIDTH, 33, 0, nullptr, "9"},
        {SCI_SETMARGINWIDTHN, 0, -1, nullptr, nullptr},
        {SCI_SETMARGINWIDTHN, 1, 16, nullptr, nullptr},
        {SCI_SETMARGINSENSITIVEN, 1, 1, nullptr, nullptr},
        {SCI_SETMARGINSENSITIVEN, 2, 1, nullptr, nullptr},
        {SCI_STYLESETFONT, 32, 0, nullptr, "Courier"},
        {SCI_STYLESETSIZE, 32, 10, nullptr, nullptr},
        {SCI_STYLESETBACK, 32, 0xFFFFFF, nullptr, nullptr},
        {SCI_STYLESETFORE, 32, 0, nullptr, nullptr},
        {SCI_STYLESETBOLD, 32, 0, nullptr, nullptr},
        {SCI_STYLESETITALIC, 32, 0, nullptr, nullptr},
        {SCI_STYLESETBACK, 34, 0xFFFFFF, nullptr, nullptr},
        {SCI_STYLESETFORE, 34, 0x000080, nullptr, nullptr},
        {SCI_STYLESETBOLD, 34, 1, nullptr, nullptr},
        {SCI_STYLESETITALIC, 34, 0, nullptr, nullptr},
        {SCI_STYLESETSIZE, 34, 10, nullptr, nullptr},
        {SCI_STYLESETFONT, 34, 0, nullptr, "Courier"},
        {SCI_SETINDENTATIONGUIDES, 1, 0, nullptr, nullptr},
        {SCI_STYLESETFORE, 37, 0xC0C0C0, nullptr, nullptr},
        {SCI_STYLESETBACK, 37, 0xFFFFFF, nullptr, nullptr},
        {SCI_SETEOLMODE, 0, 0, nullptr, nullptr},
        {SCI_CONVERTEOLS, 0, 0, nullptr, nullptr},
        {SCI_SETCARETLINEVISIBLE, 1, 0, nullptr, nullptr},
        {SCI_SETCARETLINEBACK, 0xD8E9EC, 0, nullptr, nullptr},
        {SCI_SETUNDOCOLLECTION, 0, 0, nullptr, nullptr},
        {SCI_EMPTYUNDOBUFFER, 0, 0, nullptr, nullptr},
        {SCI_SETEDGEMODE, 1, 0, nullptr, nullptr},
        {SCI_SETEDGECOLOUR, 0x808080, 0, nullptr, nullptr},
        {SCI_SETEDGECOLUMN, 110, 0, nullptr, nullptr},
        {SCI_USEPOPUP, 0, 0, nullptr, nullptr},
        {SCI_SETYCARETPOLICY, 13, 1, nullptr, nullptr},
        {SCI_SETSELBACK, 1, 0x808080, nullptr, nullptr},
    };
}

#endif
