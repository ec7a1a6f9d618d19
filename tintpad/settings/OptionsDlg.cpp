// The editor options dialog over working copies of the settings object's
// fields.
#include "OptionsDlg.h"

#include "SettingsDlg.h"

COptionsDlg::COptionsDlg(CWnd* pParent)
    : CDialog(COptionsDlg::IDD, pParent)
{
    const SettingsRecord defaults;
    const SettingsRecord& s = g_pSettings != NULL ? (const SettingsRecord&)*g_pSettings : defaults;
    // A check box shows 0 and 1: any stored non-zero flag is on.
    m_bAutoComplete = s.AutoComplete != 0;
    m_nAutoCompleteChars = s.AutoCompleteChars;
    m_bHighlightWord = s.HighlightWord != 0;
    m_bCheckBlocks = s.CheckBlocks != 0;
}

void COptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OPT_AUTOCOMPLETE, m_bAutoComplete);
    DDX_Text(pDX, IDC_OPT_AUTOCOMPLETE_CHARS, m_nAutoCompleteChars);
    DDV_MinMaxUInt(pDX, m_nAutoCompleteChars, 1, MAX_AUTOCOMPLETE_CHARS);
    DDX_Check(pDX, IDC_OPT_HIGHLIGHT_WORD, m_bHighlightWord);
    DDX_Check(pDX, IDC_OPT_CHECK_BLOCKS, m_bCheckBlocks);
}

// A number out of range keeps the dialog open (the exchange says why) and
// changes nothing; otherwise the settings object takes the values and the
// whole record is written.
void COptionsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (g_pSettings != NULL) {
        g_pSettings->AutoComplete = m_bAutoComplete;
        g_pSettings->AutoCompleteChars = m_nAutoCompleteChars;
        g_pSettings->HighlightWord = m_bHighlightWord;
        g_pSettings->CheckBlocks = m_bCheckBlocks;
        g_pSettings->SaveSettings();
    }
    EndDialog(IDOK);
}
