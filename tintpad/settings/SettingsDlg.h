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
    enum { STYLE_COUNT = 19, SETTING_COUNT = 23 };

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
        int CSettingsDlg::*pFlag;      // FLAG
        UINT CSettingsDlg::*pUnsigned; // UNSIGNED
        BYTE CSettingsDlg::*pByte;     // BYTE8
        CString CSettingsDlg::*pText;  // TEXT, CHAR
        UINT nDefault;                 // FLAG, UNSIGNED, BYTE8
        LPCSTR pszDefault;             // TEXT, CHAR
        UINT nMinimum;
    };
    static const SettingKey s_aKeys[SETTING_COUNT];

    // The nineteen style records with their keys and defaults, in record order.
    struct StyleEntry
    {
        LPCSTR pszKey;
        StyleDef CSettingsDlg::*pStyle;
        LPCSTR pszFont;
        COLORREF crFore;
        COLORREF crBack;
        int nSize;
        int nBold;
    };
    static const StyleEntry s_aStyles[STYLE_COUNT];

    // Applies the minimum of every key (what LoadSettings and OK correct).
    void CorrectSettings();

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
    // The style records as they were when the dialog opened: "Отмена"
    // (Cancel) puts them back.
    StyleDef m_aStylesAtOpen[STYLE_COUNT];
    BOOL m_bSavedInThisOpening = FALSE;   // an OK of this opening wrote the file

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    // The last step of the exchange: the keyword list and the style list
    // when filling, CustomKeyWords and the corrections when saving.
    void ExchangeLists(BOOL bSaveAndValidate);
    // Adds a valid word to the keyword list; FALSE when the word is refused.
    BOOL AddCustomKeyWord(CString strWord);
    // Shows a style record in the preview control.
    void ShowStylePreview(const StyleDef& style);
    // The character format of a record, with the given text colour.
    void StyleCharFormat(const StyleDef& style, COLORREF crText, CHARFORMAT& cf);

    afx_msg void OnAddKeyWord();
    afx_msg void OnRemoveKeyWord();
    afx_msg void OnSelChangeStyleList();
    afx_msg void OnFont();
    afx_msg void OnForeColor();
    afx_msg void OnBackColor();
    DECLARE_MESSAGE_MAP()
};

// The one settings object, created at startup and never deleted.
extern CSettingsDlg* g_pSettings;
// Full path of the settings file.
extern CString g_strIniPath;

#endif
