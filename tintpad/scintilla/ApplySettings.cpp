// CScintillaWnd::ApplySettings: the settings record turned into the
// configuration of a freshly created control whose text is loaded.
#include "ScintillaWnd.h"

#include "../settings/SettingsDlg.h"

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

}  // namespace

// Several switches are sent only when they are on, so the off state rests on the defaults of a
// fresh control. A second call on a configured control would not switch those features off.
void CScintillaWnd::ApplySettings()
{
    const CSettingsDlg* s = g_pSettings;
    // Without a settings record no message goes out at all, and the control keeps its own
    // defaults.
    if (s == NULL)
        return;

    pParent = CWnd::FromHandle(::GetParent(m_hWnd));

    // Style bytes and fold levels of the loaded text are dropped here; they come back when a lexer
    // is set and Colourise runs.
    SendSciMessage(SCI_CLEARDOCUMENTSTYLE);
    SendSciMessage(SCI_SETTABWIDTH, s->TabWidth);
    SendSciMessage(SCI_SETCARETPERIOD, 400);
    // Entries that need a single colour hold it in BackColor; the caret line, the limit line and
    // the selection below read the same field.
    SendSciMessage(SCI_SETCARETFORE, s->Caret.BackColor);
    SendSciMessage(SCI_SETCARETWIDTH, s->CaretWidth);

    // Fold switches of the lexer: unset means off.
    SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold", (LPARAM) "1");
    if (s->FoldComments)
        SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.comments", (LPARAM) "1");
    if (s->FoldLoops)
        SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.loops", (LPARAM) "1");
    if (s->FoldConditions)
        SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.conditions", (LPARAM) "1");
    if (s->FoldMethods)
        SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.methods", (LPARAM) "1");
    if (s->FoldCustomBlocks)
        SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.customblocks", (LPARAM) "1");
    // Lexer properties are strings, so the fold character travels as its decimal code: "{" is sent
    // as "123".
    CString strOpen = CharCode(s->OpenFoldChar);
    SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.openfoldchar", (LPARAM)(LPCSTR)strOpen);
    CString strClose = CharCode(s->CloseFoldChar);
    SendSciMessage(SCI_SETPROPERTY, (WPARAM) "fold.closefoldchar", (LPARAM)(LPCSTR)strClose);
    if (s->UnderFoldLines)
        SendSciMessage(SCI_SETFOLDFLAGS, SC_FOLDFLAG_LINEAFTER_CONTRACTED);

    // SC_MASK_FOLDERS lets margin 2 show markers 25 to 31 only, so the bookmark, marker 0, does
    // not appear among the fold symbols.
    SendSciMessage(SCI_SETMARGINMASKN, 2, (LPARAM)SC_MASK_FOLDERS);
    // Modification notifications are narrowed to inserted and deleted text, so that restyling and
    // fold changes do not reach the parent as modifications.
    SendSciMessage(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER);

    // Fold markers: fill from the record's background, outline from its
    // foreground.
    for (const auto& m : kFoldMarkers)
        SendSciMessage(SCI_MARKERDEFINE, (WPARAM)m.nMarker, m.nSymbol);
    // For box symbols Scintilla fills with the marker's fore colour and draws the lines in its
    // back colour, which is why the two colours cross over here but not for the bookmark circle.
    for (const auto& m : kFoldMarkers)
        SendSciMessage(SCI_MARKERSETFORE, (WPARAM)m.nMarker, (LPARAM)s->FoldMarkers.BackColor);
    for (const auto& m : kFoldMarkers)
        SendSciMessage(SCI_MARKERSETBACK, (WPARAM)m.nMarker, (LPARAM)s->FoldMarkers.ForeColor);

    // Marker 0: the bookmark.
    SendSciMessage(SCI_MARKERDEFINE, 0, SC_MARK_CIRCLE);
    SendSciMessage(SCI_MARKERSETBACK, 0, (LPARAM)s->Bookmark.BackColor);
    SendSciMessage(SCI_MARKERSETFORE, 0, (LPARAM)s->Bookmark.ForeColor);

    // Scintilla paints the fold margin as a fine pattern of these two colours; equal values give a
    // plain margin.
    SendSciMessage(SCI_SETFOLDMARGINCOLOUR, 1, (LPARAM)s->FoldMargin.ForeColor);
    SendSciMessage(SCI_SETFOLDMARGINHICOLOUR, 1, (LPARAM)s->FoldMargin.BackColor);

    // Line numbers; hidden numbers are drawn in the background colour.
    SendSciMessage(SCI_STYLESETFONT, STYLE_LINENUMBER, (LPARAM)(LPCSTR)s->LineNumbers.FontName);
    SendSciMessage(SCI_STYLESETSIZE, STYLE_LINENUMBER, s->LineNumbers.Size);
    SendSciMessage(SCI_STYLESETBACK, STYLE_LINENUMBER, (LPARAM)s->LineNumbers.BackColor);
    SendSciMessage(SCI_STYLESETFORE, STYLE_LINENUMBER,
                   (LPARAM)(s->ShowLineNumbersMargin ? s->LineNumbers.ForeColor : s->LineNumbers.BackColor));

    // The margins come after the line number font and size, because ShowLineNumbers measures a
    // digit in that style to get the width.
    ShowFoldMargin(TRUE);
    ShowLineNumbers(s->ShowLineNumbersMargin);
    ShowBookmarkMargin(s->ShowBookMarksMargin);
    SendSciMessage(SCI_SETMARGINSENSITIVEN, 1, 1);
    SendSciMessage(SCI_SETMARGINSENSITIVEN, 2, 1);

    // No SCI_STYLECLEARALL follows, so STYLE_DEFAULT is not copied over the other styles. Adding
    // one here would wipe the line number style set above.
    SendSciMessage(SCI_STYLESETFONT, STYLE_DEFAULT, (LPARAM)(LPCSTR)s->BackGround.FontName);
    SendSciMessage(SCI_STYLESETSIZE, STYLE_DEFAULT, s->BackGround.Size);
    SendSciMessage(SCI_STYLESETBACK, STYLE_DEFAULT, (LPARAM)s->BackGround.BackColor);
    SendSciMessage(SCI_STYLESETFORE, STYLE_DEFAULT, 0);
    SendSciMessage(SCI_STYLESETBOLD, STYLE_DEFAULT, 0);
    SendSciMessage(SCI_STYLESETITALIC, STYLE_DEFAULT, 0);

    SendSciMessage(SCI_STYLESETBACK, STYLE_BRACELIGHT, (LPARAM)s->Brace.BackColor);
    SendSciMessage(SCI_STYLESETFORE, STYLE_BRACELIGHT, (LPARAM)s->Brace.ForeColor);
    SendSciMessage(SCI_STYLESETBOLD, STYLE_BRACELIGHT, s->Brace.Bold);
    SendSciMessage(SCI_STYLESETITALIC, STYLE_BRACELIGHT, s->Brace.Italic);
    SendSciMessage(SCI_STYLESETSIZE, STYLE_BRACELIGHT, s->Brace.Size);
    SendSciMessage(SCI_STYLESETFONT, STYLE_BRACELIGHT, (LPARAM)(LPCSTR)s->Brace.FontName);

    if (s->ShowIndents) {
        SendSciMessage(SCI_SETINDENTATIONGUIDES, 1);
        SendSciMessage(SCI_STYLESETFORE, STYLE_INDENTGUIDE, (LPARAM)s->Indent.ForeColor);
        SendSciMessage(SCI_STYLESETBACK, STYLE_INDENTGUIDE, (LPARAM)s->Indent.BackColor);
    }

    SendSciMessage(SCI_SETEOLMODE, SC_EOL_CRLF);
    // SCI_SETEOLMODE governs only line ends typed later, so existing ones are converted
    // separately: "a\nb" grows from 3 to 4 bytes. This stands before the undo buffer is emptied,
    // so the conversion leaves no undo step.
    SendSciMessage(SCI_CONVERTEOLS, SC_EOL_CRLF);

    if (s->ShowCurrentLine) {
        SendSciMessage(SCI_SETCARETLINEVISIBLE, 1);
        SendSciMessage(SCI_SETCARETLINEBACK, s->CurrentLine.BackColor);
    }

    // The host document keeps the undo history, not the control.
    SendSciMessage(SCI_SETUNDOCOLLECTION, 0);
    SendSciMessage(SCI_EMPTYUNDOBUFFER);

    SendSciMessage(SCI_SETEDGEMODE, EDGE_LINE);
    SendSciMessage(SCI_SETEDGECOLOUR, s->LimitLine.BackColor);
    // The column is measured in widths of a blank in STYLE_DEFAULT, so the line matches a
    // character count only with a fixed-width font.
    SendSciMessage(SCI_SETEDGECOLUMN, s->LimitLinePos);

    SendSciMessage(SCI_USEPOPUP, 0);
    // CARET_JUMPS scrolls in larger steps, so the caret can travel further before the next scroll.
    // The other policy strictly keeps one line between the caret and the upper and lower edges.
    if (s->PageScroll)
        SendSciMessage(SCI_SETYCARETPOLICY, CARET_JUMPS, 0);
    else
        SendSciMessage(SCI_SETYCARETPOLICY, CARET_SLOP | CARET_STRICT | CARET_EVEN, 1);
    SendSciMessage(SCI_SETSELBACK, 1, (LPARAM)s->SelText.BackColor);
}
