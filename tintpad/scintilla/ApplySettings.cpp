// CScintillaWnd::ApplySettings: the settings record turned into the
// configuration of a freshly created control whose text is loaded.
#include "ScintillaWnd.h"

#include "SettingsRecord.h"

namespace {

// Fold markers in the order they are defined and coloured, with their symbols.
const struct { int nMarker; int nSymbol; } kFoldMarkers[] = {
    {SC_MARKNUM_FOLDEROPEN, SC_MARK_BOXMINUS},
    {SC_MARKNUM_FOLDER, SC_MARK_BOXPLUS},
    {SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE},
    {SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNER},
    {SC_MARKNUM_FOLDEREND, SC_MARK_BOXPLUSCONNECTED},
    {SC_MARKNUM_FOLDEROPENMID, SC_MARK_BOXMINUSCONNECTED},
    {SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNER},
};

// The decimal code (0 to 255) of a mark's first byte.
CString CharCode(const CString& strMark)
{
    // The cast to unsigned char keeps bytes above 127 positive: byte 0xE4 gives 228, while a
    // signed char would be sign-extended and print as a huge number. An empty mark gives "0".
    unsigned char chFirst = strMark.IsEmpty() ? 0 : (unsigned char)strMark[0];
    CString strCode;
    strCode.Format("%u", (unsigned)chFirst);
    return strCode;
}

// The tab width and the caret.
void ApplyTabsAndCaret(CScintillaWnd& w, const SettingsRecord& s)
{
    w.SendSciMessage(SCI_CLEARDOCUMENTSTYLE);
    w.SendSciMessage(SCI_SETTABWIDTH, s.TabWidth);
    w.SendSciMessage(SCI_SETCARETPERIOD, 400);
    w.SendSciMessage(SCI_SETCARETFORE, s.Caret.BackColor);
    w.SendSciMessage(SCI_SETCARETWIDTH, s.CaretWidth);
}

// Fold switches of the lexer: unset means off.
void ApplyFoldSwitches(CScintillaWnd& w, const SettingsRecord& s)
{
    w.SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold", (LPARAM) "1");
    const struct { int SettingsRecord::*pFlag; const char* pszProperty; } kSwitches[] = {
        {&SettingsRecord::FoldComments, "fold.comments"},
        {&SettingsRecord::FoldLoops, "fold.loops"},
        {&SettingsRecord::FoldConditions, "fold.conditions"},
        {&SettingsRecord::FoldMethods, "fold.methods"},
        {&SettingsRecord::FoldCustomBlocks, "fold.customblocks"},
    };
    for (const auto& sw : kSwitches)
        if (s.*sw.pFlag)
            w.SendSciMessage(SCI_SETPROPERTY, (WPARAM)sw.pszProperty, (LPARAM) "1");
    CString strOpen = CharCode(s.OpenFoldChar);
    w.SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.openfoldchar", (LPARAM)(LPCSTR)strOpen);
    CString strClose = CharCode(s.CloseFoldChar);
    w.SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.closefoldchar", (LPARAM)(LPCSTR)strClose);
    if (s.UnderFoldLines)
        w.SendSciMessage(SCI_SETFOLDFLAGS, SC_FOLDFLAG_LINEAFTER_CONTRACTED);
}

// Fold markers: fill from the record's background, outline from its
// foreground.
void ApplyFoldMarkers(CScintillaWnd& w, const SettingsRecord& s)
{
    for (const auto& m : kFoldMarkers)
        w.SendSciMessage(SCI_MARKERDEFINE, (WPARAM)m.nMarker, m.nSymbol);
    for (const auto& m : kFoldMarkers)
        w.SendSciMessage(SCI_MARKERSETFORE, (WPARAM)m.nMarker, (LPARAM)s.FoldMarkers.BackColor);
    for (const auto& m : kFoldMarkers)
        w.SendSciMessage(SCI_MARKERSETBACK, (WPARAM)m.nMarker, (LPARAM)s.FoldMarkers.ForeColor);
}

// Marker 0: the bookmark.
void ApplyBookmarkMarker(CScintillaWnd& w, const SettingsRecord& s)
{
    w.SendSciMessage(SCI_MARKERDEFINE, 0, SC_MARK_CIRCLE);
    w.SendSciMessage(SCI_MARKERSETBACK, 0, (LPARAM)s.Bookmark.BackColor);
    w.SendSciMessage(SCI_MARKERSETFORE, 0, (LPARAM)s.Bookmark.ForeColor);
}

// The margins: the fold margin's colours, the line numbers (hidden numbers
// are drawn in the background colour), the widths, and the bookmark and
// fold margins answering clicks.
void ApplyMargins(CScintillaWnd& w, const SettingsRecord& s)
{
    w.SendSciMessage(SCI_SETFOLDMARGINCOLOUR, 1, (LPARAM)s.FoldMargin.ForeColor);
    w.SendSciMessage(SCI_SETFOLDMARGINHICOLOUR, 1, (LPARAM)s.FoldMargin.BackColor);

    w.SendSciMessage(SCI_STYLESETFONT, STYLE_LINENUMBER, (LPARAM)(LPCSTR)s.LineNumbers.FontName);
    w.SendSciMessage(SCI_STYLESETSIZE, STYLE_LINENUMBER, s.LineNumbers.Size);
    w.SendSciMessage(SCI_STYLESETBACK, STYLE_LINENUMBER, (LPARAM)s.LineNumbers.BackColor);
    w.SendSciMessage(SCI_STYLESETFORE, STYLE_LINENUMBER,
                     (LPARAM)(s.ShowLineNumbersMargin ? s.LineNumbers.ForeColor : s.LineNumbers.BackColor));

    w.ShowFoldMargin(TRUE);
    w.ShowLineNumbers(s.ShowLineNumbersMargin);
    w.ShowBookmarkMargin(s.ShowBookMarksMargin);
    w.SendSciMessage(SCI_SETMARGINSENSITIVEN, 1, 1);
    w.SendSciMessage(SCI_SETMARGINSENSITIVEN, 2, 1);
}

// The styles every language shares: the default text, the highlighted
// brace and the indentation guides.
void ApplySharedStyles(CScintillaWnd& w, const SettingsRecord& s)
{
    w.SendSciMessage(SCI_STYLESETFONT, STYLE_DEFAULT, (LPARAM)(LPCSTR)s.BackGround.FontName);
    w.SendSciMessage(SCI_STYLESETSIZE, STYLE_DEFAULT, s.BackGround.Size);
    w.SendSciMessage(SCI_STYLESETBACK, STYLE_DEFAULT, (LPARAM)s.BackGround.BackColor);
    w.SendSciMessage(SCI_STYLESETFORE, STYLE_DEFAULT, 0);
    w.SendSciMessage(SCI_STYLESETBOLD, STYLE_DEFAULT, 0);
    w.SendSciMessage(SCI_STYLESETITALIC, STYLE_DEFAULT, 0);

    w.SendSciMessage(SCI_STYLESETBACK, STYLE_BRACELIGHT, (LPARAM)s.Brace.BackColor);
    w.SendSciMessage(SCI_STYLESETFORE, STYLE_BRACELIGHT, (LPARAM)s.Brace.ForeColor);
    w.SendSciMessage(SCI_STYLESETBOLD, STYLE_BRACELIGHT, s.Brace.Bold);
    w.SendSciMessage(SCI_STYLESETITALIC, STYLE_BRACELIGHT, s.Brace.Italic);
    w.SendSciMessage(SCI_STYLESETSIZE, STYLE_BRACELIGHT, s.Brace.Size);
    w.SendSciMessage(SCI_STYLESETFONT, STYLE_BRACELIGHT, (LPARAM)(LPCSTR)s.Brace.FontName);

    if (s.ShowIndents) {
        w.SendSciMessage(SCI_SETINDENTATIONGUIDES, 1);
        w.SendSciMessage(SCI_STYLESETFORE, STYLE_INDENTGUIDE, (LPARAM)s.Indent.ForeColor);
        w.SendSciMessage(SCI_STYLESETBACK, STYLE_INDENTGUIDE, (LPARAM)s.Indent.BackColor);
    }
}

}  // namespace

void CScintillaWnd::ApplySettings(const SettingsRecord& s)
{
    pParent = CWnd::FromHandle(::GetParent(m_hWnd));

    ApplyTabsAndCaret(*this, s);
    ApplyFoldSwitches(*this, s);
    SendSciMessage(SCI_SETMARGINMASKN, 2, (LPARAM)SC_MASK_FOLDERS);
    SendSciMessage(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER);
    ApplyFoldMarkers(*this, s);
    ApplyBookmarkMarker(*this, s);
    ApplyMargins(*this, s);
    ApplySharedStyles(*this, s);

    SendSciMessage(SCI_SETEOLMODE, SC_EOL_CRLF);
    SendSciMessage(SCI_CONVERTEOLS, SC_EOL_CRLF);

    if (s.ShowCurrentLine) {
        SendSciMessage(SCI_SETCARETLINEVISIBLE, 1);
        SendSciMessage(SCI_SETCARETLINEBACK, s.CurrentLine.BackColor);
    }

    // The host document keeps the undo history, not the control.
    SendSciMessage(SCI_SETUNDOCOLLECTION, 0);
    SendSciMessage(SCI_EMPTYUNDOBUFFER);

    // The limit line.
    SendSciMessage(SCI_SETEDGEMODE, EDGE_LINE);
    SendSciMessage(SCI_SETEDGECOLOUR, s.LimitLine.BackColor);
    SendSciMessage(SCI_SETEDGECOLUMN, s.LimitLinePos);

    SendSciMessage(SCI_USEPOPUP, 0);
    if (s.PageScroll)
        SendSciMessage(SCI_SETYCARETPOLICY, CARET_JUMPS, 0);
    else
        SendSciMessage(SCI_SETYCARETPOLICY, CARET_SLOP | CARET_STRICT | CARET_EVEN, 1);
    SendSciMessage(SCI_SETSELBACK, 1, (LPARAM)s.SelText.BackColor);
}
