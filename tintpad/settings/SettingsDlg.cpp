// The settings record, its INI store and the settings dialog.
#include "SettingsDlg.h"

#include <afxdlgs.h>
#include <richedit.h>

#include "../plugin/HostInterface.h"

#include <stdlib.h>
#include <string.h>

#include <string>

CString g_strIniPath;
CSettingsDlg* g_pSettings = NULL;

namespace {

const char kSettings[] = "Settings";
const char kStyles[] = "Styles";

// A style value is read into a buffer of this size (255 characters at most).
const int kStyleValueSize = 256;

// Texts of this file are written in UTF-8; the program shows and stores
// them in Windows-1251.
const UINT kCodePage1251 = 1251;

CString Ansi(const char* pszUtf8)
{
    int nWide = MultiByteToWideChar(CP_UTF8, 0, pszUtf8, -1, NULL, 0);
    if (nWide <= 0)
        return CString();
    std::u16string wide((size_t)nWide, u'\0');
    MultiByteToWideChar(CP_UTF8, 0, pszUtf8, -1, (LPWSTR)&wide[0], nWide);
    int nAnsi = WideCharToMultiByte(kCodePage1251, 0, (LPCWSTR)wide.c_str(), -1, NULL, 0, NULL, NULL);
    if (nAnsi <= 0)
        return CString();
    std::string ansi((size_t)nAnsi, '\0');
    WideCharToMultiByte(kCodePage1251, 0, (LPCWSTR)wide.c_str(), -1, &ansi[0], nAnsi, NULL, NULL);
    return CString(ansi.c_str());
}

// atoi's rules: optional sign, then the leading decimal digits; 0 when there
// are none. Overlong numbers wrap to 32 bits instead of overflowing.
int ParseInt(const char* psz)
{
    bool bNegative = false;
    if (*psz == '+' || *psz == '-') {
        bNegative = *psz == '-';
        ++psz;
    }
    uint32_t nValue = 0;
    for (; *psz >= '0' && *psz <= '9'; ++psz)
        nValue = nValue * 10u + (uint32_t)(*psz - '0');
    if (bNegative)
        nValue = 0u - nValue;
    return (int)nValue;
}

typedef CSettingsDlg::SettingKey Key;

constexpr Key Flag(LPCSTR pszKey, int CSettingsDlg::*pMember, UINT nDefault)
{
    return Key{pszKey, Key::FLAG, pMember, NULL, NULL, NULL, nDefault, NULL, 0};
}
constexpr Key Unsigned(LPCSTR pszKey, UINT CSettingsDlg::*pMember, UINT nDefault)
{
    return Key{pszKey, Key::UNSIGNED, NULL, pMember, NULL, NULL, nDefault, NULL, 1};
}
constexpr Key Byte(LPCSTR pszKey, BYTE CSettingsDlg::*pMember, UINT nDefault)
{
    return Key{pszKey, Key::BYTE8, NULL, NULL, pMember, NULL, nDefault, NULL, 1};
}
constexpr Key Text(LPCSTR pszKey, CString CSettingsDlg::*pMember, LPCSTR pszDefault)
{
    return Key{pszKey, Key::TEXT, NULL, NULL, NULL, pMember, 0, pszDefault, 0};
}
constexpr Key Char(LPCSTR pszKey, CString CSettingsDlg::*pMember, LPCSTR pszDefault)
{
    return Key{pszKey, Key::CHAR, NULL, NULL, NULL, pMember, 0, pszDefault, 1};
}

}  // namespace

const CSettingsDlg::SettingKey CSettingsDlg::s_aKeys[SETTING_COUNT] = {
    Flag("FoldLoops", &CSettingsDlg::FoldLoops, 0),
    Flag("FoldComments", &CSettingsDlg::FoldComments, 0),
    Flag("FoldConditions", &CSettingsDlg::FoldConditions, 0),
    Flag("FoldMethods", &CSettingsDlg::FoldMethods, 0),
    Flag("FoldCustomBlocks", &CSettingsDlg::FoldCustomBlocks, 0),
    Flag("FoldLoopsOnOpen", &CSettingsDlg::FoldLoopsOnOpen, 0),
    Flag("FoldCommentsOnOpen", &CSettingsDlg::FoldCommentsOnOpen, 0),
    Flag("FoldConditionsOnOpen", &CSettingsDlg::FoldConditionsOnOpen, 0),
    Flag("FoldMethodsOnOpen", &CSettingsDlg::FoldMethodsOnOpen, 0),
    Flag("FoldCustomBlocksOnOpen", &CSettingsDlg::FoldCustomBlocksOnOpen, 0),
    Text("CustomKeyWords", &CSettingsDlg::CustomKeyWords, ""),
    Flag("ShowCurrentLine", &CSettingsDlg::ShowCurrentLine, 1),
    Flag("ShowIndents", &CSettingsDlg::ShowIndents, 1),
    Flag("ShowLineNumbersMargin", &CSettingsDlg::ShowLineNumbersMargin, 1),
    Flag("ShowBookMarksMargin", &CSettingsDlg::ShowBookMarksMargin, 1),
    Flag("PageScroll", &CSettingsDlg::PageScroll, 0),
    Flag("UnderFoldLines", &CSettingsDlg::UnderFoldLines, 0),
    Unsigned("TabWidth", &CSettingsDlg::TabWidth, 4),
    Flag("EmbedMenu", &CSettingsDlg::EmbedMenu, 0),
    Char("OpenFoldChar", &CSettingsDlg::OpenFoldChar, "{"),
    Char("CloseFoldChar", &CSettingsDlg::CloseFoldChar, "}"),
    Byte("CaretWidth", &CSettingsDlg::CaretWidth, 1),
    Unsigned("LimitLinePos", &CSettingsDlg::LimitLinePos, 110),
};

const CSettingsDlg::StyleEntry CSettingsDlg::s_aStyles[STYLE_COUNT] = {
    {"KeyWord", &CSettingsDlg::KeyWord, "Courier", 0x0000FF, 0xFFFFFF, 10, 0},
    {"Number", &CSettingsDlg::Number, "Courier", 0x000000, 0xFFFFFF, 10, 0},
    {"String", &CSettingsDlg::String, "Courier", 0x000000, 0xFFFFFF, 10, 0},
    {"Date", &CSettingsDlg::Date, "Courier", 0x000000, 0xFFFFFF, 10, 0},
    {"Identifier", &CSettingsDlg::Identifier, "Courier", 0xFF0000, 0xFFFFFF, 10, 0},
    {"Operator", &CSettingsDlg::Operator, "Courier", 0x0000FF, 0xFFFFFF, 10, 0},
    {"Comment", &CSettingsDlg::Comment, "Courier", 0x008000, 0xFFFFFF, 10, 0},
    {"BackGround", &CSettingsDlg::BackGround, "Courier", 0xFFFFFF, 0xFFFFFF, 10, 0},
    {"LineNumbers", &CSettingsDlg::LineNumbers, "Courier New", 0x5A5A5A, 0xD8E9EC, 8, 0},
    {"UserKeyWords", &CSettingsDlg::UserKeyWords, "Courier", 0x008000, 0x00FFFF, 10, 0},
    {"SelText", &CSettingsDlg::SelText, "Courier", 0xFF0000, 0x808080, 10, 0},
    {"FoldMarkers", &CSettingsDlg::FoldMarkers, "Courier", 0x0000FF, 0xFFFFFF, 10, 0},
    {"Indent", &CSettingsDlg::Indent, "Courier", 0xC0C0C0, 0xFFFFFF, 10, 0},
    {"Bookmark", &CSettingsDlg::Bookmark, "Courier", 0xFFFFFF, 0xFF0000, 10, 0},
    {"CurrentLine", &CSettingsDlg::CurrentLine, "Courier", 0xFF0000, 0xD8E9EC, 10, 0},
    {"FoldMargin", &CSettingsDlg::FoldMargin, "Courier", 0xFFFFFF, 0xFFFFFF, 10, 0},
    {"Caret", &CSettingsDlg::Caret, "Courier", 0x000000, 0x000000, 10, 0},
    {"Brace", &CSettingsDlg::Brace, "Courier", 0x000080, 0xFFFFFF, 10, 1},
    {"LimitLine", &CSettingsDlg::LimitLine, "Courier", 0x000000, 0x808080, 10, 0},
};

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
    for (const SettingKey& key : s_aKeys) {
        switch (key.nKind) {
        case SettingKey::FLAG: this->*key.pFlag = (int)key.nDefault; break;
        case SettingKey::UNSIGNED: this->*key.pUnsigned = key.nDefault; break;
        case SettingKey::BYTE8: this->*key.pByte = (BYTE)key.nDefault; break;
        case SettingKey::TEXT:
        case SettingKey::CHAR: this->*key.pText = key.pszDefault; break;
        }
    }
    for (const StyleEntry& entry : s_aStyles) {
        StyleDef& style = this->*entry.pStyle;
        style.FontName = entry.pszFont;
        style.ForeColor = entry.crFore;
        style.BackColor = entry.crBack;
        style.Bold = entry.nBold;
        style.Italic = 0;
        style.Size = entry.nSize;
    }
    m_pCurStyle = NULL;
    m_nCurStyle = 0;
    m_nOldEmbedMenu = 0;
}

CSettingsDlg::~CSettingsDlg()
{
}

void CSettingsDlg::CorrectSettings()
{
    for (const SettingKey& key : s_aKeys) {
        switch (key.nKind) {
        case SettingKey::UNSIGNED:
            if (this->*key.pUnsigned < key.nMinimum)
                this->*key.pUnsigned = key.nDefault;
            break;
        case SettingKey::BYTE8:
            if (this->*key.pByte < key.nMinimum)
                this->*key.pByte = (BYTE)key.nDefault;
            break;
        case SettingKey::CHAR: {
            CString& strValue = this->*key.pText;
            if (strValue.GetLength() < (int)key.nMinimum)
                strValue = key.pszDefault;
            else if (strValue.GetLength() > 1)
                strValue = strValue.Left(1);
            break;
        }
        case SettingKey::FLAG:
        case SettingKey::TEXT:
            break;
        }
    }
}

void CSettingsDlg::LoadSettings()
{
    for (const SettingKey& key : s_aKeys) {
        switch (key.nKind) {
        case SettingKey::FLAG:
            this->*key.pFlag = (int)GetPrivateProfileIntA(kSettings, key.pszKey, (int)key.nDefault, g_strIniPath);
            break;
        case SettingKey::UNSIGNED:
            this->*key.pUnsigned = GetPrivateProfileIntA(kSettings, key.pszKey, (int)key.nDefault, g_strIniPath);
            break;
        case SettingKey::BYTE8:
            // kept in 8 bits: 300 reads as 44
            this->*key.pByte = (BYTE)GetPrivateProfileIntA(kSettings, key.pszKey, (int)key.nDefault, g_strIniPath);
            break;
        case SettingKey::TEXT: {
            // Any length: read again with a doubled buffer while the value
            // fills the buffer.
            CString& strValue = this->*key.pText;
            for (int nSize = 256;; nSize *= 2) {
                LPSTR pszBuffer = strValue.GetBuffer(nSize);
                DWORD nRead = GetPrivateProfileStringA(kSettings, key.pszKey, key.pszDefault, pszBuffer,
                                                       (DWORD)nSize, g_strIniPath);
                strValue.ReleaseBuffer((int)nRead);
                if (nRead != (DWORD)(nSize - 1))
                    break;
            }
            break;
        }
        case SettingKey::CHAR: {
            // A buffer of two bytes keeps at most the first character.
            char szValue[2] = {0, 0};
            GetPrivateProfileStringA(kSettings, key.pszKey, key.pszDefault, szValue, sizeof szValue,
                                     g_strIniPath);
            szValue[1] = 0;
            this->*key.pText = szValue;
            break;
        }
        }
    }
    CorrectSettings();

    for (const StyleEntry& entry : s_aStyles)
        LoadStyle(entry.pszKey, this->*entry.pStyle);
}

void CSettingsDlg::LoadStyle(LPCSTR pszKey, StyleDef& style)
{
    char szValue[kStyleValueSize];
    szValue[0] = 0;
    GetPrivateProfileStringA(kStyles, pszKey, "", szValue, sizeof szValue, g_strIniPath);
    szValue[kStyleValueSize - 1] = 0;
    if (szValue[0] == 0)
        return;

    // FontName;ForeColor;BackColor;Bold;Italic;Size; - the last field ends
    // at the end of the value with or without its semicolon, an empty field
    // keeps its member, fields after the sixth are ignored.
    const char* pszField = szValue;
    for (int nField = 0; nField < 6; ++nField) {
        const char* pszEnd = strchr(pszField, ';');
        int nLength = pszEnd ? (int)(pszEnd - pszField) : (int)strlen(pszField);
        CString strField(pszField, nLength);
        strField.TrimLeft();
        strField.TrimRight();
        if (!strField.IsEmpty()) {
            switch (nField) {
            case 0: style.FontName = strField; break;
            case 1: style.ForeColor = (COLORREF)ParseInt(strField); break;
            case 2: style.BackColor = (COLORREF)ParseInt(strField); break;
            case 3: style.Bold = ParseInt(strField); break;
            case 4: style.Italic = ParseInt(strField); break;
            case 5: style.Size = ParseInt(strField); break;
            }
        }
        if (!pszEnd)
            break;
        pszField = pszEnd + 1;
    }
}

CString CSettingsDlg::FormatStyle(const StyleDef& style)
{
    CString strValue;
    strValue.Format("%s;%d;%d;%d;%d;%d;", (LPCSTR)style.FontName, (int)style.ForeColor, (int)style.BackColor,
                    style.Bold ? 1 : 0, style.Italic ? 1 : 0, style.Size);
    return strValue;
}

void CSettingsDlg::SaveSettings()
{
    for (const SettingKey& key : s_aKeys) {
        CString strValue;
        switch (key.nKind) {
        case SettingKey::FLAG: strValue = this->*key.pFlag ? "1" : "0"; break;
        case SettingKey::UNSIGNED: strValue.Format("%u", this->*key.pUnsigned); break;
        case SettingKey::BYTE8: strValue.Format("%u", (UINT)(this->*key.pByte)); break;
        case SettingKey::TEXT:
        case SettingKey::CHAR: strValue = this->*key.pText; break;
        }
        WritePrivateProfileStringA(kSettings, key.pszKey, strValue, g_strIniPath);
    }
    for (const StyleEntry& entry : s_aStyles)
        WritePrivateProfileStringA(kStyles, entry.pszKey, FormatStyle(this->*entry.pStyle), g_strIniPath);
}

// ---- The dialog ---------------------------------------------------------------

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
StyleDef CSettingsDlg::*const kFollowBackGround[] = {
    &CSettingsDlg::KeyWord, &CSettingsDlg::Number,  &CSettingsDlg::String,      &CSettingsDlg::Identifier,
    &CSettingsDlg::Operator, &CSettingsDlg::Comment, &CSettingsDlg::UserKeyWords,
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
        CustomKeyWords.Empty();
        for (int i = 0; i < m_KeyWordList.GetCount(); ++i) {
            CString strWord;
            m_KeyWordList.GetText(i, strWord);
            CustomKeyWords += strWord;
            CustomKeyWords += ' ';
        }
        CorrectSettings();
        return;
    }

    // The stored words, split at blanks; a word the dialog would refuse is
    // left out without a message.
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

    // After the keywords, so that the preview of "Доп. ключевые слова" finds them.
    for (const StyleListEntry& entry : kStyleList)
        m_StyleList.AddString(Ansi(entry.pszName));
    m_StyleList.SetCurSel(m_nCurStyle);
    OnSelChangeStyleList();

    m_nOldEmbedMenu = EmbedMenu;
    m_bSavedInThisOpening = FALSE;
    for (int i = 0; i < STYLE_COUNT; ++i)
        m_aStylesAtOpen[i] = this->*s_aStyles[i].pStyle;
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
        AfxMessageBox(Ansi("Недопустимые символы в слове!"), MB_OK);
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
            strPreview = Ansi("глФункция");
    } else {
        strPreview = Ansi(entry.pszPreview);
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
        for (StyleDef CSettingsDlg::*pStyle : kFollowBackGround)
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
        AfxMessageBox(Ansi("Для изменения положения меню необходимо перезапустить конфигуратор."), MB_OK);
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
