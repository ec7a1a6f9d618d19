// The three language profiles: keyword sets, lexer and style colours.
#include "ScintillaWnd.h"

#include "KeyWords.h"
#include "SettingsRecord.h"

namespace {

// Styles of Scintilla's VBScript lexer (SCLEX_VBSCRIPT).
enum { SCE_B_DEFAULT = 0, SCE_B_COMMENT = 1, SCE_B_NUMBER = 2, SCE_B_KEYWORD = 3, SCE_B_STRING = 4,
       SCE_B_OPERATOR = 6, SCE_B_IDENTIFIER = 7 };
// Styles of Scintilla's C++ lexer (SCLEX_CPP), used for JScript.
enum { SCE_C_DEFAULT = 0, SCE_C_COMMENT = 1, SCE_C_COMMENTLINE = 2, SCE_C_NUMBER = 4, SCE_C_WORD = 5,
       SCE_C_STRING = 6, SCE_C_OPERATOR = 10, SCE_C_IDENTIFIER = 11 };

}  // namespace

LanguageProfile ProfileFromModuleName(LPCSTR pszModuleName)
{
    // The extension is the text after the last dot, when that dot is not
    // the first character of the name.
    CString strName(pszModuleName ? pszModuleName : "");
    int nDot = strName.ReverseFind('.');
    CString strExt;
    if (nDot > 0)
        strExt = strName.Mid(nDot + 1);
    if (lstrcmpiA(strExt, "vbs") == 0)
        return PROFILE_VBSCRIPT;
    if (lstrcmpiA(strExt, "js") == 0)
        return PROFILE_JSCRIPT;
    return PROFILE_MODULE;
}

int OperatorStyleOfLexer(int nLexer)
{
    switch (nLexer) {
    case SCLEX_CPP:
        return SCE_C_OPERATOR;
    case SCLEX_VBSCRIPT:
        return SCE_B_OPERATOR;
    default:
        return SCE_MODULE_OPERATOR;
    }
}

void CScintillaWnd::ApplyLanguageProfile(LPCSTR pszModuleName, const SettingsRecord& settings)
{
    // Scintilla's own lexers keep only the keywords sent once they are in
    // place, so the script profiles choose their lexer first. Lexer 90 keeps
    // keyword sets sent before it as well.
    switch (ProfileFromModuleName(pszModuleName)) {
    case PROFILE_VBSCRIPT:
        SetLexer(SCLEX_VBSCRIPT);
        SendSciMessage(SCI_SETKEYWORDS, 0, (LPARAM)GetVBScriptKeyWords());
        InitVBScriptStyles();
        break;
    case PROFILE_JSCRIPT:
        SetLexer(SCLEX_CPP);
        SendSciMessage(SCI_SETKEYWORDS, 0, (LPARAM)GetJScriptKeyWords());
        InitJScriptStyles();
        break;
    default:
        SendSciMessage(SCI_SETKEYWORDS, 0, (LPARAM)GetModuleKeyWords());
        SendSciMessage(SCI_SETKEYWORDS, 1, (LPARAM)(LPCSTR)settings.CustomKeyWords);
        SetLexer(SCLEX_MODULE);
        InitModuleStyles(settings);
        break;
    }
    Colourise(-1);
}

void CScintillaWnd::InitModuleStyles(const SettingsRecord& s)
{
    const struct { int nStyle; const StyleDef* pDef; } aStyles[] = {
        {SCE_MODULE_DEFAULT, &s.BackGround},
        {SCE_MODULE_COMMENT, &s.Comment},
        {SCE_MODULE_STRING, &s.String},
        {SCE_MODULE_NUMBER, &s.Number},
        {SCE_MODULE_DATE, &s.Date},
        {SCE_MODULE_KEYWORD, &s.KeyWord},
        {SCE_MODULE_OPERATOR, &s.Operator},
        {SCE_MODULE_IDENTIFIER, &s.Identifier},
        {SCE_MODULE_USERKEYWORD, &s.UserKeyWords},
    };
    for (const auto& entry : aStyles) {
        const StyleDef& def = *entry.pDef;
        // Plain text is always drawn in black.
        COLORREF crFore = entry.nStyle == SCE_MODULE_DEFAULT ? 0 : def.ForeColor;
        SendSciMessage(SCI_STYLESETBACK, (WPARAM)entry.nStyle, (LPARAM)def.BackColor);
        SendSciMessage(SCI_STYLESETFORE, (WPARAM)entry.nStyle, (LPARAM)crFore);
        SendSciMessage(SCI_STYLESETBOLD, (WPARAM)entry.nStyle, def.Bold);
        SendSciMessage(SCI_STYLESETITALIC, (WPARAM)entry.nStyle, def.Italic);
        SendSciMessage(SCI_STYLESETSIZE, (WPARAM)entry.nStyle, def.Size);
        SendSciMessage(SCI_STYLESETFONT, (WPARAM)entry.nStyle, (LPARAM)(LPCSTR)def.FontName);
    }
}

void CScintillaWnd::InitVBScriptStyles()
{
    const struct { int nStyle; COLORREF crFore; } aStyles[] = {
        {SCE_B_DEFAULT, 0x000000}, {SCE_B_COMMENT, 0x008000}, {SCE_B_STRING, 0x000000},
        {SCE_B_NUMBER, 0x000000},  {SCE_B_KEYWORD, 0x0000FF}, {SCE_B_OPERATOR, 0x0000FF},
        {SCE_B_IDENTIFIER, 0xFF0000},
    };
    for (const auto& entry : aStyles)
        SendSciMessage(SCI_STYLESETFORE, (WPARAM)entry.nStyle, (LPARAM)entry.crFore);
}

void CScintillaWnd::InitJScriptStyles()
{
    const struct { int nStyle; COLORREF crFore; } aStyles[] = {
        {SCE_C_COMMENT, 0x008000}, {SCE_C_DEFAULT, 0x000000}, {SCE_C_COMMENTLINE, 0x008000},
        {SCE_C_STRING, 0x000000},  {SCE_C_NUMBER, 0x000000},  {SCE_C_WORD, 0x0000FF},
        {SCE_C_OPERATOR, 0x0000FF}, {SCE_C_IDENTIFIER, 0xFF0000},
    };
    for (const auto& entry : aStyles)
        SendSciMessage(SCI_STYLESETFORE, (WPARAM)entry.nStyle, (LPARAM)entry.crFore);
}
