// CSettingsDlg: the record of every editor setting, stored in the settings
// file, and at the same time the settings dialog (template 106) that edits it.
#ifndef TINTPAD_SETTINGSDLG_H
#define TINTPAD_SETTINGSDLG_H

#include <afxwin.h>
#include <afxcmn.h>

#include "../res/resource.h"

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

class CSettingsDlg : public CDialog
{
public:
    enum { IDD = IDD_SETTINGS };

    CSettingsDlg(CWnd* pParent = NULL);
    virtual ~CSettingsDlg();

    // Reads the whole record from the file named by g_strIniPath; a missing
    // file, section or key keeps the default.
    void LoadSettings();
    // Writes the whole record to that file; the results are not checked.
    void SaveSettings();
    // Reads one value of section "Styles" into style.
    void LoadStyle(LPCSTR pszKey, StyleDef& style);
    // The value text of a style record: six fields, each followed by ';'.
    CString FormatStyle(const StyleDef& style);

    // The nineteen style records with their keys, in record order.
    struct StyleEntry { LPCSTR pszKey; StyleDef CSettingsDlg::*pStyle; };
    static const StyleEntry s_aStyles[19];

public:
    // Dialog controls, live only while the dialog is open.
    CRichEditCtrl m_Preview;
    CListBox m_StyleList;
    CListBox m_KeyWordList;
    CEdit m_KeyWordEdit;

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

    // Dialog state.
    StyleDef* m_pCurStyle;      // record selected in the style list
    int m_nCurStyle;            // its index, kept between openings
    int m_nOldEmbedMenu;        // EmbedMenu when the dialog was last filled

protected:
    DECLARE_MESSAGE_MAP()
};

// The one settings object, created at startup and never deleted.
extern CSettingsDlg* g_pSettings;
// Full path of the settings file.
extern CString g_strIniPath;

#endif
