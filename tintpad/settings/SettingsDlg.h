// CSettingsDlg: the settings dialog (template 106). It is itself the
// settings record it edits: the one object g_pSettings, whose fields the
// dialog's controls exchange directly, with no working copy.
#ifndef TINTPAD_SETTINGSDLG_H
#define TINTPAD_SETTINGSDLG_H

#include <afxwin.h>
#include <afxcmn.h>

#include "resource.h"
#include "SettingsRecord.h"

// The record comes after the dialog's own base in the object; the dialog's
// controls and state follow the record.
class CSettingsDlg : public CDialog, public SettingsRecord
{
public:
    enum { IDD = IDD_SETTINGS };

    CSettingsDlg(CWnd* pParent = NULL);
    virtual ~CSettingsDlg();

public:
    // Dialog controls, live only while the dialog is open.
    CRichEditCtrl m_Preview;
    CListBox m_StyleList;
    CListBox m_KeyWordList;
    CEdit m_KeyWordEdit;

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
    // CustomKeyWords from the keyword list; the keyword list from
    // CustomKeyWords; the style list with its selected entry.
    void SaveKeyWordList();
    void FillKeyWordList();
    void FillStyleList();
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

#endif
