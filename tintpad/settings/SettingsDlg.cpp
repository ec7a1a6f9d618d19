// The settings dialog over its own record.
#include "SettingsDlg.h"

#include <afxdlgs.h>
#include <richedit.h>

#include "HostInterface.h"
#include "HostText.h"

#include <string.h>

CSettingsDlg* g_pSettings = NULL;

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_KEYWORD_ADD, OnAddKeyWord)
    ON_BN_CLICKED(IDC_KEYWORD_REMOVE, OnRemoveKeyWord)
    ON_LBN_SELCHANGE(IDC_STYLE_LIST, OnSelChangeStyleList)
    ON_BN_CLICKED(IDC_STYLE_FONT, OnFont)
    ON_BN_CLICKED(IDC_STYLE_FORECOLOR, OnForeColor)
    ON_BN_CLICKED(IDC_STYLE_BACKCOLOR, OnBackColor)
END_MESSAGE_MAP()

CSettingsDlg::CSettingsDlg(CWnd* pParent)
    : CDialog(CSettingsDlg::IDD, pParent)
{
    m_pCurStyle = NULL;
    m_nCurStyle = 0;
    m_nOldEmbedMenu = 0;
}

CSettingsDlg::~CSettingsDlg()
{
}

namespace {

// The entries of the style list, in record order: the list text, the text
// the preview shows (NULL: a text computed when shown), and the buttons
// disabled while the entry is selected.
enum { NO_FONT = 1, NO_FORE = 2 };
struct StyleListEntry
{
    const char* pszName;
    const char* pszPreview;
    int nDisabled;
};
const StyleListEntry kStyleList[CSettingsDlg::STYLE_COUNT] = {
    {"Ключевое слово", "Если", 0},
    {"Число", "123.456", 0},
    {"Строка", "\"Строка\"", 0},
    {"Дата", NULL, 0},
    {"Идентификатор", "ВыбЗнач", 0},
    {"Оператор", "+ - * /", 0},
    {"Комментарий", "//комментарий", 0},
    {"Фон", "", NO_FORE},
    {"Номера строк", "123", 0},
    {"Доп. ключевые слова", NULL, 0},
    {"Выделенный текст", "Выделение", NO_FONT | NO_FORE},
    {"Маркеры свертки", "+ - |", NO_FONT},
    {"Отступы строк", "........", NO_FONT},
    {"Закладки", "", NO_FONT},
    {"Текущая строка", "", NO_FONT | NO_FORE},
    {"Отступ для свертки", "", NO_FONT},
    {"Курсор", "", NO_FONT | NO_FORE},
    {"Парная скобка", "( )", 0},
    {"Огранич. линия", "", NO_FONT | NO_FORE},
};
const int kDateEntry = 3;
const int kBackGroundEntry = 7;
const int kUserKeyWordsEntry = 9;

// The records whose background follows a new background of "Фон" when they
// had the old one.
StyleDef SettingsRecord::*const kFollowBackGround[] = {
    &SettingsRecord::KeyWord, &SettingsRecord::Number,  &SettingsRecord::String,      &SettingsRecord::Identifier,
    &SettingsRecord::Operator, &SettingsRecord::Comment, &SettingsRecord::UserKeyWords,
};

int ScreenPixelsPerInchY()
{
    HDC hDC = GetDC(NULL);
    int nDpi = GetDeviceCaps(hDC, LOGPIXELSY);
    ReleaseDC(NULL, hDC);
    return nDpi > 0 ? nDpi : 96;  // no screen answer: the usual 96
}

// Latin letters, digits, '_' and the letters А to я of Windows-1251.
bool IsKeyWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0xC0;
}

}  // namespace

void CSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STYLE_PREVIEW, m_Preview);
    DDX_Control(pDX, IDC_STYLE_LIST, m_StyleList);
    DDX_Control(pDX, IDC_KEYWORD_LIST, m_KeyWordList);
    DDX_Control(pDX, IDC_KEYWORD_EDIT, m_KeyWordEdit);
    // A check box shows 0 and 1 (the exchange clears anything above 2):
    // a flag read as 5 is on, and shown checked.
    if (!pDX->m_bSaveAndValidate)
        for (const SettingKey& key : s_aKeys)
            if (key.nKind == SettingKey::FLAG && this->*key.pFlag != 0)
                this->*key.pFlag = 1;
    DDX_Check(pDX, IDC_FOLD_COMMENTS, FoldComments);
    DDX_Check(pDX, IDC_FOLD_LOOPS_ON_OPEN, FoldLoopsOnOpen);
    DDX_Check(pDX, IDC_FOLD_LOOPS, FoldLoops);
    DDX_Check(pDX, IDC_SHOW_CURRENT_LINE, ShowCurrentLine);
    DDX_Check(pDX, IDC_SHOW_INDENTS, ShowIndents);
    DDX_Check(pDX, IDC_SHOW_LINE_NUMBERS, ShowLineNumbersMargin);
    DDX_Check(pDX, IDC_SHOW_BOOKMARKS, ShowBookMarksMargin);
    DDX_Check(pDX, IDC_PAGE_SCROLL, PageScroll);
    DDX_Check(pDX, IDC_UNDER_FOLD_LINES, UnderFoldLines);
    DDX_Text(pDX, IDC_TAB_WIDTH, TabWidth);
    DDX_Check(pDX, IDC_EMBED_MENU, EmbedMenu);
    DDX_Text(pDX, IDC_CLOSE_FOLD_CHAR, CloseFoldChar);
    DDX_Text(pDX, IDC_OPEN_FOLD_CHAR, OpenFoldChar);
    DDX_Text(pDX, IDC_CARET_WIDTH, CaretWidth);
    DDX_Text(pDX, IDC_LIMIT_LINE_POS, LimitLinePos);
    DDX_Check(pDX, IDC_FOLD_COMMENTS_ON_OPEN, FoldCommentsOnOpen);
    DDX_Check(pDX, IDC_FOLD_CONDITIONS, FoldConditions);
    DDX_Check(pDX, IDC_FOLD_CONDITIONS_ON_OPEN, FoldConditionsOnOpen);
    DDX_Check(pDX, IDC_FOLD_CUSTOM_BLOCKS, FoldCustomBlocks);
    DDX_Check(pDX, IDC_FOLD_CUSTOM_BLOCKS_ON_OPEN, FoldCustomBlocksOnOpen);
    DDX_Check(pDX, IDC_FOLD_METHODS, FoldMethods);
    DDX_Check(pDX, IDC_FOLD_METHODS_ON_OPEN, FoldMethodsOnOpen);
    // A value that failed validation stops the exchange there.
    if (!pDX->m_bFailed)
        ExchangeLists(pDX->m_bSaveAndValidate);
}

void CSettingsDlg::ExchangeLists(BOOL bSaveAndValidate)
{
    if (bSaveAndValidate) {
        SaveKeyWordList();
        CorrectSettings();
        return;
    }
    FillKeyWordList();
    // After the keywords, so that the preview of "Доп. ключевые слова" finds them.
    FillStyleList();

    m_nOldEmbedMenu = EmbedMenu;
    m_bSavedInThisOpening = FALSE;
    for (int i = 0; i < STYLE_COUNT; ++i)
        m_aStylesAtOpen[i] = this->*s_aStyles[i].pStyle;
}

void CSettingsDlg::SaveKeyWordList()
{
    CustomKeyWords.Empty();
    for (int i = 0; i < m_KeyWordList.GetCount(); ++i) {
        CString strWord;
        m_KeyWordList.GetText(i, strWord);
        CustomKeyWords += strWord;
        CustomKeyWords += ' ';
    }
}

// The stored words, split at blanks; a word the dialog would refuse is left
// out without a message.
void CSettingsDlg::FillKeyWordList()
{
    LPCSTR psz = CustomKeyWords;
    while (*psz) {
        LPCSTR pszEnd = strchr(psz, ' ');
        int nLength = pszEnd ? (int)(pszEnd - psz) : (int)strlen(psz);
        CString strWord(psz, nLength);
        strWord.TrimLeft();
        strWord.TrimRight();
        if (!strWord.IsEmpty())
            AddCustomKeyWord(strWord);
        psz += nLength;
        while (*psz == ' ')
            ++psz;
    }
}

// The entries of the style list, the one selected last shown.
void CSettingsDlg::FillStyleList()
{
    for (const StyleListEntry& entry : kStyleList)
        m_StyleList.AddString(HostText(entry.pszName).c_str());
    m_StyleList.SetCurSel(m_nCurStyle);
    OnSelChangeStyleList();
}

BOOL CSettingsDlg::AddCustomKeyWord(CString strWord)
{
    strWord.TrimLeft();
    strWord.TrimRight();
    if (strWord.IsEmpty())
        return FALSE;
    if (strWord[0] >= '0' && strWord[0] <= '9')
        return FALSE;
    for (int i = 0; i < strWord.GetLength(); ++i)
        if (!IsKeyWordChar((unsigned char)strWord[i]))
            return FALSE;
    m_KeyWordList.AddString(strWord);
    return TRUE;
}

void CSettingsDlg::OnAddKeyWord()
{
    CString strWord;
    m_KeyWordEdit.GetWindowText(strWord);
    if (!strWord.IsEmpty() && !AddCustomKeyWord(strWord))
        AfxMessageBox(HostText("Недопустимые символы в слове!").c_str(), MB_OK);
    // The text stays, selected: typing replaces it.
    m_KeyWordEdit.SetFocus();
    m_KeyWordEdit.SetSel(0, -1);
    m_KeyWordEdit.SendMessage(EM_SCROLLCARET, 0, 0);
}

void CSettingsDlg::OnRemoveKeyWord()
{
    int nIndex = m_KeyWordList.GetCurSel();
    if (nIndex == LB_ERR)
        return;
    m_KeyWordList.DeleteString((UINT)nIndex);
    int nLast = m_KeyWordList.GetCount() - 1;
    if (nIndex >= nLast)
        nIndex = nLast;
    if (nIndex != -1)
        m_KeyWordList.SetCurSel(nIndex);
}

void CSettingsDlg::OnSelChangeStyleList()
{
    m_nCurStyle = m_StyleList.GetCurSel();
    if (m_nCurStyle < 0 || m_nCurStyle >= STYLE_COUNT)
        return;
    GetDlgItem(IDC_STYLE_FONT)->EnableWindow(TRUE);
    GetDlgItem(IDC_STYLE_FORECOLOR)->EnableWindow(TRUE);
    GetDlgItem(IDC_STYLE_BACKCOLOR)->EnableWindow(TRUE);

    const StyleListEntry& entry = kStyleList[m_nCurStyle];
    CString strPreview;
    if (m_nCurStyle == kDateEntry) {
        CDate today = CDate::GetCurrentDate();
        strPreview.Format("'%d.%d.%d'", today.GetMonthDay(), today.GetMonth(), today.GetYear());
    } else if (m_nCurStyle == kUserKeyWordsEntry) {
        if (m_KeyWordList.GetCount() > 0)
            m_KeyWordList.GetText(0, strPreview);
        else
            strPreview = HostText("глФункция").c_str();
    } else {
        strPreview = HostText(entry.pszPreview).c_str();
    }
    m_Preview.SetWindowText(strPreview);
    if (entry.nDisabled & NO_FONT)
        GetDlgItem(IDC_STYLE_FONT)->EnableWindow(FALSE);
    if (entry.nDisabled & NO_FORE)
        GetDlgItem(IDC_STYLE_FORECOLOR)->EnableWindow(FALSE);
    m_pCurStyle = &(this->*s_aStyles[m_nCurStyle].pStyle);
    ShowStylePreview(*m_pCurStyle);
}

void CSettingsDlg::StyleCharFormat(const StyleDef& style, COLORREF crText, CHARFORMAT& cf)
{
    memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE | CFM_COLOR;
    // points to whole screen pixels, then to twips
    int nDpi = ScreenPixelsPerInchY();
    cf.yHeight = MulDiv(style.Size, nDpi, 72) * 1440 / nDpi;
    cf.crTextColor = crText;
    cf.bCharSet = 0;
    lstrcpynA(cf.szFaceName, style.FontName, LF_FACESIZE);
    if (style.Bold)
        cf.dwEffects |= CFE_BOLD;
    if (style.Italic)
        cf.dwEffects |= CFE_ITALIC;
}

void CSettingsDlg::ShowStylePreview(const StyleDef& style)
{
    m_Preview.HideSelection(TRUE, TRUE);
    m_Preview.SetBackgroundColor(FALSE, style.BackColor);
    CHARFORMAT cf;
    StyleCharFormat(style, style.ForeColor, cf);
    m_Preview.SetSel(0, -1);
    m_Preview.SetSelectionCharFormat(cf);
}

void CSettingsDlg::OnFont()
{
    if (m_pCurStyle == NULL)
        return;
    // The record's colour is neither given to the font dialog nor taken from it.
    CHARFORMAT cf;
    StyleCharFormat(*m_pCurStyle, 0, cf);
    CFontDialog dlg(cf, CF_SCREENFONTS | CF_NOSCRIPTSEL, NULL, NULL);
    if (dlg.DoModal() != IDOK)
        return;
    m_pCurStyle->FontName = dlg.GetFaceName();
    m_pCurStyle->Bold = dlg.m_lf.lfWeight == FW_BOLD ? 1 : 0;
    m_pCurStyle->Italic = dlg.m_lf.lfItalic ? 1 : 0;
    m_pCurStyle->Size = -MulDiv(dlg.m_lf.lfHeight, 72, ScreenPixelsPerInchY());
    ShowStylePreview(*m_pCurStyle);
}

void CSettingsDlg::OnForeColor()
{
    if (m_pCurStyle == NULL)
        return;
    CColorDialog dlg(m_pCurStyle->ForeColor, 0, NULL);
    if (dlg.DoModal() != IDOK)
        return;
    m_pCurStyle->ForeColor = dlg.GetColor();
    ShowStylePreview(*m_pCurStyle);
}

void CSettingsDlg::OnBackColor()
{
    if (m_pCurStyle == NULL)
        return;
    COLORREF crOld = m_pCurStyle->BackColor;
    CColorDialog dlg(crOld, 0, NULL);
    if (dlg.DoModal() != IDOK)
        return;
    COLORREF crNew = dlg.GetColor();
    m_pCurStyle->BackColor = crNew;
    ShowStylePreview(*m_pCurStyle);
    // A new window background carries the text styles that had the old one.
    if (m_nCurStyle == kBackGroundEntry)
        for (StyleDef SettingsRecord::*pStyle : kFollowBackGround)
            if ((this->*pStyle).BackColor == crOld)
                (this->*pStyle).BackColor = crNew;
}

void CSettingsDlg::OnOK()
{
    // A value that fails validation keeps the dialog open; the file is
    // written with the values transferred so far all the same.
    CDialog::OnOK();
    SaveSettings();
    m_bSavedInThisOpening = TRUE;
    if (EmbedMenu != m_nOldEmbedMenu)
        AfxMessageBox(HostText("Для изменения положения меню необходимо перезапустить конфигуратор.").c_str(), MB_OK);
}

void CSettingsDlg::OnCancel()
{
    // Cancel takes back the font and colour changes of this opening.
    for (int i = 0; i < STYLE_COUNT; ++i)
        this->*s_aStyles[i].pStyle = m_aStylesAtOpen[i];
    // An OK that failed validation has already written the file, with the
    // styles being cancelled now: write it again so it holds what the
    // record holds.
    if (m_bSavedInThisOpening)
        SaveSettings();
    CDialog::OnCancel();
}
