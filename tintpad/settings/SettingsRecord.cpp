// The settings record: its defaults, its keys and its INI store.
#include "SettingsRecord.h"

#include <stdint.h>
#include <string.h>

CString g_strIniPath;

namespace {

const char kSettings[] = "Settings";
const char kStyles[] = "Styles";

// A style value is read into a buffer of this size (255 characters at most).
const int kStyleValueSize = 256;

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

typedef SettingsRecord::SettingKey Key;

constexpr Key Flag(LPCSTR pszKey, int SettingsRecord::*pMember, UINT nDefault)
{
    return Key{pszKey, Key::FLAG, pMember, NULL, NULL, NULL, nDefault, NULL, 0};
}
constexpr Key Unsigned(LPCSTR pszKey, UINT SettingsRecord::*pMember, UINT nDefault)
{
    return Key{pszKey, Key::UNSIGNED, NULL, pMember, NULL, NULL, nDefault, NULL, 1};
}
constexpr Key Byte(LPCSTR pszKey, BYTE SettingsRecord::*pMember, UINT nDefault)
{
    return Key{pszKey, Key::BYTE8, NULL, NULL, pMember, NULL, nDefault, NULL, 1};
}
constexpr Key Text(LPCSTR pszKey, CString SettingsRecord::*pMember, LPCSTR pszDefault)
{
    return Key{pszKey, Key::TEXT, NULL, NULL, NULL, pMember, 0, pszDefault, 0};
}
constexpr Key Char(LPCSTR pszKey, CString SettingsRecord::*pMember, LPCSTR pszDefault)
{
    return Key{pszKey, Key::CHAR, NULL, NULL, NULL, pMember, 0, pszDefault, 1};
}

}  // namespace

const SettingsRecord::SettingKey SettingsRecord::s_aKeys[SETTING_COUNT] = {
    Flag("FoldLoops", &SettingsRecord::FoldLoops, 0),
    Flag("FoldComments", &SettingsRecord::FoldComments, 0),
    Flag("FoldConditions", &SettingsRecord::FoldConditions, 0),
    Flag("FoldMethods", &SettingsRecord::FoldMethods, 0),
    Flag("FoldCustomBlocks", &SettingsRecord::FoldCustomBlocks, 0),
    Flag("FoldLoopsOnOpen", &SettingsRecord::FoldLoopsOnOpen, 0),
    Flag("FoldCommentsOnOpen", &SettingsRecord::FoldCommentsOnOpen, 0),
    Flag("FoldConditionsOnOpen", &SettingsRecord::FoldConditionsOnOpen, 0),
    Flag("FoldMethodsOnOpen", &SettingsRecord::FoldMethodsOnOpen, 0),
    Flag("FoldCustomBlocksOnOpen", &SettingsRecord::FoldCustomBlocksOnOpen, 0),
    Text("CustomKeyWords", &SettingsRecord::CustomKeyWords, ""),
    Flag("ShowCurrentLine", &SettingsRecord::ShowCurrentLine, 1),
    Flag("ShowIndents", &SettingsRecord::ShowIndents, 1),
    Flag("ShowLineNumbersMargin", &SettingsRecord::ShowLineNumbersMargin, 1),
    Flag("ShowBookMarksMargin", &SettingsRecord::ShowBookMarksMargin, 1),
    Flag("PageScroll", &SettingsRecord::PageScroll, 0),
    Flag("UnderFoldLines", &SettingsRecord::UnderFoldLines, 0),
    Unsigned("TabWidth", &SettingsRecord::TabWidth, 4),
    Flag("EmbedMenu", &SettingsRecord::EmbedMenu, 0),
    Char("OpenFoldChar", &SettingsRecord::OpenFoldChar, "{"),
    Char("CloseFoldChar", &SettingsRecord::CloseFoldChar, "}"),
    Byte("CaretWidth", &SettingsRecord::CaretWidth, 1),
    Unsigned("LimitLinePos", &SettingsRecord::LimitLinePos, 110),
    Flag("AutoComplete", &SettingsRecord::AutoComplete, 1),
    Unsigned("AutoCompleteChars", &SettingsRecord::AutoCompleteChars, 3),
    Flag("HighlightWord", &SettingsRecord::HighlightWord, 1),
    Flag("CheckBlocks", &SettingsRecord::CheckBlocks, 1),
};

const SettingsRecord::StyleEntry SettingsRecord::s_aStyles[STYLE_COUNT] = {
    {"KeyWord", &SettingsRecord::KeyWord, "Courier", 0x0000FF, 0xFFFFFF, 10, 0},
    {"Number", &SettingsRecord::Number, "Courier", 0x000000, 0xFFFFFF, 10, 0},
    {"String", &SettingsRecord::String, "Courier", 0x000000, 0xFFFFFF, 10, 0},
    {"Date", &SettingsRecord::Date, "Courier", 0x000000, 0xFFFFFF, 10, 0},
    {"Identifier", &SettingsRecord::Identifier, "Courier", 0xFF0000, 0xFFFFFF, 10, 0},
    {"Operator", &SettingsRecord::Operator, "Courier", 0x0000FF, 0xFFFFFF, 10, 0},
    {"Comment", &SettingsRecord::Comment, "Courier", 0x008000, 0xFFFFFF, 10, 0},
    {"BackGround", &SettingsRecord::BackGround, "Courier", 0xFFFFFF, 0xFFFFFF, 10, 0},
    {"LineNumbers", &SettingsRecord::LineNumbers, "Courier New", 0x5A5A5A, 0xD8E9EC, 8, 0},
    {"UserKeyWords", &SettingsRecord::UserKeyWords, "Courier", 0x008000, 0x00FFFF, 10, 0},
    {"SelText", &SettingsRecord::SelText, "Courier", 0xFF0000, 0x808080, 10, 0},
    {"FoldMarkers", &SettingsRecord::FoldMarkers, "Courier", 0x0000FF, 0xFFFFFF, 10, 0},
    {"Indent", &SettingsRecord::Indent, "Courier", 0xC0C0C0, 0xFFFFFF, 10, 0},
    {"Bookmark", &SettingsRecord::Bookmark, "Courier", 0xFFFFFF, 0xFF0000, 10, 0},
    {"CurrentLine", &SettingsRecord::CurrentLine, "Courier", 0xFF0000, 0xD8E9EC, 10, 0},
    {"FoldMargin", &SettingsRecord::FoldMargin, "Courier", 0xFFFFFF, 0xFFFFFF, 10, 0},
    {"Caret", &SettingsRecord::Caret, "Courier", 0x000000, 0x000000, 10, 0},
    {"Brace", &SettingsRecord::Brace, "Courier", 0x000080, 0xFFFFFF, 10, 1},
    {"LimitLine", &SettingsRecord::LimitLine, "Courier", 0x000000, 0x808080, 10, 0},
};

SettingsRecord::SettingsRecord()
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
}

void SettingsRecord::CorrectSettings()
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

void SettingsRecord::LoadSettings()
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

void SettingsRecord::LoadStyle(LPCSTR pszKey, StyleDef& style)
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

CString SettingsRecord::FormatStyle(const StyleDef& style)
{
    CString strValue;
    strValue.Format("%s;%d;%d;%d;%d;%d;", (LPCSTR)style.FontName, (int)style.ForeColor, (int)style.BackColor,
                    style.Bold ? 1 : 0, style.Italic ? 1 : 0, style.Size);
    return strValue;
}

void SettingsRecord::SaveSettings()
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
