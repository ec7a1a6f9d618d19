// The settings record and its INI store.
#include "SettingsDlg.h"

#include <stdlib.h>
#include <string.h>

namespace {

const char kSettings[] = "Settings";
const char kStyles[] = "Styles";

// A style value is read into a buffer of this size (255 characters at most).
const int kStyleValueSize = 256;

void SetStyle(StyleDef& style, LPCSTR pszFont, COLORREF crFore, COLORREF crBack, int nSize, int bBold = 0)
{
    style.FontName = pszFont;
    style.ForeColor = crFore;
    style.BackColor = crBack;
    style.Bold = bBold;
    style.Italic = 0;
    style.Size = nSize;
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

void WriteFlag(LPCSTR pszKey, int nValue)
{
    WritePrivateProfileStringA(kSettings, pszKey, nValue ? "1" : "0", g_strIniPath);
}

void WriteUnsigned(LPCSTR pszKey, UINT nValue)
{
    CString strValue;
    strValue.Format("%u", nValue);
    WritePrivateProfileStringA(kSettings, pszKey, strValue, g_strIniPath);
}

int ReadInt(LPCSTR pszKey, int nDefault)
{
    return (int)GetPrivateProfileIntA(kSettings, pszKey, nDefault, g_strIniPath);
}

// One character of text with a default for an empty value: a buffer of two
// bytes keeps at most the first character.
CString ReadChar(LPCSTR pszKey, LPCSTR pszDefault)
{
    char szValue[2] = {0, 0};
    GetPrivateProfileStringA(kSettings, pszKey, pszDefault, szValue, sizeof szValue, g_strIniPath);
    szValue[1] = 0;
    return szValue[0] ? CString(szValue) : CString(pszDefault);
}

}  // namespace

const CSettingsDlg::StyleEntry CSettingsDlg::s_aStyles[19] = {
    {"KeyWord", &CSettingsDlg::KeyWord},
    {"Number", &CSettingsDlg::Number},
    {"String", &CSettingsDlg::String},
    {"Date", &CSettingsDlg::Date},
    {"Identifier", &CSettingsDlg::Identifier},
    {"Operator", &CSettingsDlg::Operator},
    {"Comment", &CSettingsDlg::Comment},
    {"BackGround", &CSettingsDlg::BackGround},
    {"LineNumbers", &CSettingsDlg::LineNumbers},
    {"UserKeyWords", &CSettingsDlg::UserKeyWords},
    {"SelText", &CSettingsDlg::SelText},
    {"FoldMarkers", &CSettingsDlg::FoldMarkers},
    {"Indent", &CSettingsDlg::Indent},
    {"Bookmark", &CSettingsDlg::Bookmark},
    {"CurrentLine", &CSettingsDlg::CurrentLine},
    {"FoldMargin", &CSettingsDlg::FoldMargin},
    {"Caret", &CSettingsDlg::Caret},
    {"Brace", &CSettingsDlg::Brace},
    {"LimitLine", &CSettingsDlg::LimitLine},
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
END_MESSAGE_MAP()

CSettingsDlg::CSettingsDlg(CWnd* pParent)
    : CDialog(CSettingsDlg::IDD, pParent)
{
    FoldComments = 0;
    FoldLoops = 0;
    FoldConditions = 0;
    FoldCustomBlocks = 0;
    FoldMethods = 0;
    FoldLoopsOnOpen = 0;
    FoldCommentsOnOpen = 0;
    FoldConditionsOnOpen = 0;
    FoldCustomBlocksOnOpen = 0;
    FoldMethodsOnOpen = 0;
    CustomKeyWords = "";
    ShowCurrentLine = 1;
    ShowIndents = 1;
    ShowLineNumbersMargin = 1;
    ShowBookMarksMargin = 1;
    PageScroll = 0;
    UnderFoldLines = 0;
    TabWidth = 4;
    EmbedMenu = 0;
    CloseFoldChar = "}";
    OpenFoldChar = "{";
    CaretWidth = 1;
    LimitLinePos = 110;

    SetStyle(KeyWord, "Courier", 0x0000FF, 0xFFFFFF, 10);
    SetStyle(Number, "Courier", 0x000000, 0xFFFFFF, 10);
    SetStyle(String, "Courier", 0x000000, 0xFFFFFF, 10);
    SetStyle(Date, "Courier", 0x000000, 0xFFFFFF, 10);
    SetStyle(Identifier, "Courier", 0xFF0000, 0xFFFFFF, 10);
    SetStyle(Operator, "Courier", 0x0000FF, 0xFFFFFF, 10);
    SetStyle(Comment, "Courier", 0x008000, 0xFFFFFF, 10);
    SetStyle(BackGround, "Courier", 0xFFFFFF, 0xFFFFFF, 10);
    SetStyle(LineNumbers, "Courier New", 0x5A5A5A, 0xD8E9EC, 8);
    SetStyle(UserKeyWords, "Courier", 0x008000, 0x00FFFF, 10);
    SetStyle(SelText, "Courier", 0xFF0000, 0x808080, 10);
    SetStyle(FoldMarkers, "Courier", 0x0000FF, 0xFFFFFF, 10);
    SetStyle(Indent, "Courier", 0xC0C0C0, 0xFFFFFF, 10);
    SetStyle(Bookmark, "Courier", 0xFFFFFF, 0xFF0000, 10);
    SetStyle(CurrentLine, "Courier", 0xFF0000, 0xD8E9EC, 10);
    SetStyle(FoldMargin, "Courier", 0xFFFFFF, 0xFFFFFF, 10);
    SetStyle(Caret, "Courier", 0x000000, 0x000000, 10);
    SetStyle(Brace, "Courier", 0x000080, 0xFFFFFF, 10, 1);
    SetStyle(LimitLine, "Courier", 0x000000, 0x808080, 10);

    m_pCurStyle = NULL;
    m_nCurStyle = 0;
    m_nOldEmbedMenu = 0;
}

CSettingsDlg::~CSettingsDlg()
{
}

void CSettingsDlg::LoadSettings()
{
    // The keyword list may be of any length: read again with a doubled
    // buffer while the value fills the buffer.
    for (int nSize = 256;; nSize *= 2) {
        LPSTR pszBuffer = CustomKeyWords.GetBuffer(nSize);
        DWORD nRead = GetPrivateProfileStringA(kSettings, "CustomKeyWords", "", pszBuffer, (DWORD)nSize,
                                               g_strIniPath);
        CustomKeyWords.ReleaseBuffer((int)nRead);
        if (nRead != (DWORD)(nSize - 1))
            break;
    }

    FoldLoops = ReadInt("FoldLoops", 0);
    FoldComments = ReadInt("FoldComments", 0);
    FoldConditions = ReadInt("FoldConditions", 0);
    FoldMethods = ReadInt("FoldMethods", 0);
    FoldCustomBlocks = ReadInt("FoldCustomBlocks", 0);
    FoldLoopsOnOpen = ReadInt("FoldLoopsOnOpen", 0);
    FoldCommentsOnOpen = ReadInt("FoldCommentsOnOpen", 0);
    FoldConditionsOnOpen = ReadInt("FoldConditionsOnOpen", 0);
    FoldMethodsOnOpen = ReadInt("FoldMethodsOnOpen", 0);
    FoldCustomBlocksOnOpen = ReadInt("FoldCustomBlocksOnOpen", 0);
    ShowCurrentLine = ReadInt("ShowCurrentLine", 1);
    ShowIndents = ReadInt("ShowIndents", 1);
    ShowLineNumbersMargin = ReadInt("ShowLineNumbersMargin", 1);
    ShowBookMarksMargin = ReadInt("ShowBookMarksMargin", 1);
    PageScroll = ReadInt("PageScroll", 0);
    UnderFoldLines = ReadInt("UnderFoldLines", 0);
    TabWidth = (UINT)ReadInt("TabWidth", 4);
    if (TabWidth == 0)
        TabWidth = 4;
    EmbedMenu = ReadInt("EmbedMenu", 0);

    OpenFoldChar = ReadChar("OpenFoldChar", "{");
    CloseFoldChar = ReadChar("CloseFoldChar", "}");

    CaretWidth = (BYTE)ReadInt("CaretWidth", 1);
    if (CaretWidth == 0)
        CaretWidth = 1;
    LimitLinePos = (UINT)ReadInt("LimitLinePos", 110);
    if (LimitLinePos == 0)
        LimitLinePos = 110;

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
    WriteFlag("FoldLoops", FoldLoops);
    WriteFlag("FoldComments", FoldComments);
    WriteFlag("FoldConditions", FoldConditions);
    WriteFlag("FoldMethods", FoldMethods);
    WriteFlag("FoldCustomBlocks", FoldCustomBlocks);
    WriteFlag("FoldLoopsOnOpen", FoldLoopsOnOpen);
    WriteFlag("FoldCommentsOnOpen", FoldCommentsOnOpen);
    WriteFlag("FoldConditionsOnOpen", FoldConditionsOnOpen);
    WriteFlag("FoldMethodsOnOpen", FoldMethodsOnOpen);
    WriteFlag("FoldCustomBlocksOnOpen", FoldCustomBlocksOnOpen);
    WritePrivateProfileStringA(kSettings, "CustomKeyWords", CustomKeyWords, g_strIniPath);
    WriteFlag("ShowCurrentLine", ShowCurrentLine);
    WriteFlag("ShowIndents", ShowIndents);
    WriteFlag("ShowLineNumbersMargin", ShowLineNumbersMargin);
    WriteFlag("ShowBookMarksMargin", ShowBookMarksMargin);
    WriteFlag("PageScroll", PageScroll);
    WriteFlag("UnderFoldLines", UnderFoldLines);
    WriteUnsigned("TabWidth", TabWidth);
    WriteFlag("EmbedMenu", EmbedMenu);
    WritePrivateProfileStringA(kSettings, "OpenFoldChar", OpenFoldChar, g_strIniPath);
    WritePrivateProfileStringA(kSettings, "CloseFoldChar", CloseFoldChar, g_strIniPath);
    WriteUnsigned("CaretWidth", CaretWidth);
    WriteUnsigned("LimitLinePos", LimitLinePos);

    for (const StyleEntry& entry : s_aStyles)
        WritePrivateProfileStringA(kStyles, entry.pszKey, FormatStyle(this->*entry.pStyle), g_strIniPath);
}
