// SettingsRecord: every editor setting, with its defaults, its INI store
// (the settings file named by g_strIniPath) and the corrections applied to
// values out of range. The settings dialog (SettingsDlg.h) is a record too
// and edits itself; the Scintilla wrapper takes a record to apply.
#ifndef TINTPAD_SETTINGSRECORD_H
#define TINTPAD_SETTINGSRECORD_H

#include <afxwin.h>

// One style record: font, colours (COLORREF, 0x00BBGGRR) and attributes.
struct StyleDef
{
    CString FontName;
    COLORREF ForeColor;
    COLORREF BackColor;
    int Bold;
    int Italic;
    int Size;
};

struct SettingsRecord
{
    enum { STYLE_COUNT = 19, SETTING_COUNT = 27 };

    // Every field at its default.
    SettingsRecord();

    // Reads the whole record from the file named by g_strIniPath; a missing
    // file, section or key keeps the default.
    void LoadSettings();
    // Writes the whole record to that file; the results are not checked.
    void SaveSettings();
    // Reads one value of section "Styles" into style.
    void LoadStyle(LPCSTR pszKey, StyleDef& style);
    // The value text of a style record: six fields, each followed by ';'.
    static CString FormatStyle(const StyleDef& style);
    // Applies the minimum of every key (what LoadSettings and the dialog's
    // OK correct).
    void CorrectSettings();

    // One key of section "Settings": the member it fills, its default, and
    // its minimum: a value below it (a number under nMinimum, a text shorter
    // than nMinimum characters) becomes the default. A text of kind CHAR
    // keeps at most one character. The table lists the keys in the order in
    // which they are written.
    struct SettingKey
    {
        enum Kind { FLAG, TEXT, CHAR, UNSIGNED, BYTE8 };
        LPCSTR pszKey;
        Kind nKind;
        int SettingsRecord::*pFlag;      // FLAG
        UINT SettingsRecord::*pUnsigned; // UNSIGNED
        BYTE SettingsRecord::*pByte;     // BYTE8
        CString SettingsRecord::*pText;  // TEXT, CHAR
        UINT nDefault;                   // FLAG, UNSIGNED, BYTE8
        LPCSTR pszDefault;               // TEXT, CHAR
        UINT nMinimum;
    };
    static const SettingKey s_aKeys[SETTING_COUNT];

    // The nineteen style records with their keys and defaults, in record order.
    struct StyleEntry
    {
        LPCSTR pszKey;
        StyleDef SettingsRecord::*pStyle;
        LPCSTR pszFont;
        COLORREF crFore;
        COLORREF crBack;
        int nSize;
        int nBold;
    };
    static const StyleEntry s_aStyles[STYLE_COUNT];

    // General settings, named by their keys in section "Settings". A flag is
    // on when non-zero.
    int FoldComments;
    int FoldLoops;
    int FoldConditions;
    int FoldCustomBlocks;
    int FoldMethods;
    int FoldLoopsOnOpen;
    int FoldCommentsOnOpen;
    int FoldConditionsOnOpen;
    int FoldCustomBlocksOnOpen;
    int FoldMethodsOnOpen;
    CString CustomKeyWords;     // each word followed by one blank
    int ShowCurrentLine;
    int ShowIndents;
    int ShowLineNumbersMargin;
    int ShowBookMarksMargin;
    int PageScroll;
    int UnderFoldLines;
    UINT TabWidth;              // never 0
    int EmbedMenu;
    CString CloseFoldChar;      // one character
    CString OpenFoldChar;       // one character
    BYTE CaretWidth;            // never 0
    UINT LimitLinePos;          // never 0
    // The editing help of the options dialog (EditorOptions.h reads them).
    int AutoComplete;           // completion offered while typing a word
    UINT AutoCompleteChars;     // after this many letters; never 0
    int HighlightWord;          // the word under the caret marked in the visible lines
    int CheckBlocks;            // block words paired and checked

    // Style records, named by their keys in section "Styles".
    StyleDef KeyWord;
    StyleDef Number;
    StyleDef String;
    StyleDef Date;
    StyleDef Identifier;
    StyleDef Operator;
    StyleDef Comment;
    StyleDef BackGround;
    StyleDef LineNumbers;
    StyleDef UserKeyWords;
    StyleDef SelText;
    StyleDef FoldMarkers;
    StyleDef Indent;
    StyleDef Bookmark;
    StyleDef CurrentLine;
    StyleDef FoldMargin;
    StyleDef Caret;
    StyleDef Brace;
    StyleDef LimitLine;
};

// Full path of the settings file.
extern CString g_strIniPath;

#endif
