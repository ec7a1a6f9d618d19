// TxtEdt.dll: the text editor's Find, Replace and Go to line dialogs, and
// the find commands that go on with what they were given (F3, Shift+F3,
// Ctrl+F3). The dialogs are dialog templates built here and run as modal
// dialog boxes of the platform, so keys, clicks and scripts drive them like
// any other dialog.
#include "finddialogs.h"

#include "txtedt_internal.h"

#include <tp/cp1251.h>
#include <tp/textfind.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// ---- dialog templates --------------------------------------------------------

// A DLGTEMPLATE with its items, texts given in CP1251 and written in UTF-16.
class TemplateBuilder {
public:
    // The words follow the DLGTEMPLATE layout: style, extended style, item count, position, size,
    // menu, class, title. DS_SETFONT adds a point size and a typeface name at the end, so those
    // two must stay while the style has that flag.
    TemplateBuilder(const char* title, short cx, short cy)
    {
        Dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        Dword(0);
        // The count's place is kept as an index, since the vector may move its storage while items
        // are added.
        m_countAt = m_words.size();
        Word(0);
        Word(0);
        Word(0);
        Word((WORD)cx);
        Word((WORD)cy);
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
        Word(8);
        Text("MS Sans Serif");
    }
    // Items are laid out in call order, which is also the dialog's tab order.
    void Item(WORD cls, const char* text, int id, DWORD style, short x, short y, short cx, short cy)
    {
        // Two WORDs make a DWORD, so an odd length needs one filler. With the title "Замена" the
        // header takes 11 + 7 + 1 + 14 = 33 words, and the first item starts at word 34.
        if (m_words.size() % 2) Word(0);  // items start on a DWORD boundary
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word((WORD)x);
        Word((WORD)y);
        Word((WORD)cx);
        Word((WORD)cy);
        Word((WORD)id);
        // 0xFFFF announces that the class is given as a predefined number, not as a string.
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0);  // no creation data
        // The header's count has to match the items written, or the dialog manager misreads the
        // template.
        ++m_words[m_countAt];
    }
    // The pointer is good until the next Item call or the builder's end, as it points into the
    // vector.
    const DLGTEMPLATE* Get() const { return (const DLGTEMPLATE*)m_words.data(); }

    enum { Button = 0x0080, Edit = 0x0081, Static = 0x0082 };

private:
    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d)
    {
        // The low half goes first, matching the little-endian layout of a DWORD in memory.
        Word((WORD)(d & 0xFFFF));
        Word((WORD)(d >> 16));
    }
    void Text(const char* cp1251)
    {
        // The cast keeps Cyrillic bytes, which are above 0x7F, from turning negative where char is
        // signed.
        for (const char* p = cp1251; *p; ++p) Word((WORD)tp::Cp1251ToUnicode((unsigned char)*p));
        Word(0);
    }
    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
const DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// ---- texts -------------------------------------------------------------------

const char kFindTitle[] = "\xCF\xEE\xE8\xF1\xEA";  // Поиск
const char kReplaceTitle[] = "\xC7\xE0\xEC\xE5\xED\xE0";  // Замена
const char kGotoTitle[] = "\xCF\xE5\xF0\xE5\xE9\xF2\xE8 \xEA \xF1\xF2\xF0\xEE\xEA\xE5";  // Перейти к строке
const char kWhat[] = "\xD7\xF2\xEE \xE8\xF1\xEA\xE0\xF2\xFC:";  // Что искать:
const char kWith[] = "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC \xED\xE0:";  // Заменить на:
const char kMatchCase[] = "\xD1 \xF3\xF7\xE5\xF2\xEE\xEC \xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE0";  // С учетом регистра
const char kWholeWord[] = "\xD1\xEB\xEE\xE2\xEE \xF6\xE5\xEB\xE8\xEA\xEE\xEC";  // Слово целиком
const char kWrap[] = "\xD6\xE8\xEA\xEB\xE8\xF7\xE5\xF1\xEA\xE8\xE9 \xEF\xEE\xE8\xF1\xEA";  // Циклический поиск
const char kDirection[] = "\xCD\xE0\xEF\xF0\xE0\xE2\xEB\xE5\xED\xE8\xE5";  // Направление
const char kUp[] = "\xC2\xE2\xE5\xF0\xF5";  // Вверх
const char kDown[] = "\xC2\xED\xE8\xE7";  // Вниз
const char kFindNext[] = "\xCD\xE0\xE9\xF2\xE8 \xE4\xE0\xEB\xE5\xE5";  // Найти далее
const char kReplace[] = "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC";  // Заменить
const char kReplaceAll[] = "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC \xE2\xF1\xE5";  // Заменить все
const char kClose[] = "\xC7\xE0\xEA\xF0\xFB\xF2\xFC";  // Закрыть
const char kCancel[] = "\xCE\xF2\xEC\xE5\xED\xE0";  // Отмена
const char kGo[] = "\xCF\xE5\xF0\xE5\xE9\xF2\xE8";  // Перейти
// The open quote is closed by NotFound after the search text.
const char kNotFound[] = "\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE: \"";  // Не найдено: "
const char kReplaced[] = "\xC7\xE0\xEC\xE5\xED\xE5\xED\xEE: ";  // Заменено: 
// GotoProc completes the label with the line count and "):".
const char kLineNumber[] = "\xCD\xEE\xEC\xE5\xF0 \xF1\xF2\xF0\xEE\xEA\xE8 (1 - ";  // Номер строки (1 - 
const char kBadLine[] = "\xCD\xEE\xEC\xE5\xF0 \xF1\xF2\xF0\xEE\xEA\xE8 \xE4\xEE\xEB\xE6\xE5\xED \xE1\xFB\xF2\xFC \xEE\xF2 1 \xE4\xEE ";  // Номер строки должен быть от 1 до 

const int IDC_GOTO_RANGE = 1012;  // the label with the number of lines

// ---- the editor's part -------------------------------------------------------

tp::TextPos Lo(const CTextEditor* ed) { return std::min(ToPos(ed->m_ptFirst), ToPos(ed->m_ptSecond)); }
// The selection's two points can stand in either order, so Lo and Hi sort them. With nothing
// selected both give the caret.
tp::TextPos Hi(const CTextEditor* ed) { return std::max(ToPos(ed->m_ptFirst), ToPos(ed->m_ptSecond)); }

void NotFound(const std::string& what) { AfxMessageBox((kNotFound + what + "\"").c_str(), MB_ICONINFORMATION); }

// Replaces [a, b) through the document's replace path (what a plug-in that
// follows the document sees) and returns where the new text ends.
tp::TextPos ReplaceRange(CTextDocument* doc, tp::TextPos a, tp::TextPos b, const std::string& text)
{
    // ReplaceBytes takes no range: it works on the document's selection, so that has to be set
    // first.
    doc->SetSel(ToPoint(a), ToPoint(b));
    doc->ReplaceBytes(text.data(), (int)text.size());
    CPoint p1, p2;
    // The second point of the selection left by the replacement is taken as the end of the new
    // text, and the callers go on from there.
    doc->GetSel(p1, p2);
    return ToPos(p2);
}

// Whether the selection is exactly one match of the search text.
bool SelectionIsMatch(CTextEditor* ed, const tp::FindState& st)
{
    CTextDocument* doc = ed->GetDocument();
    tp::TextPos lo = Lo(ed), hi = Hi(ed);
    // Cheap tests first: the selection must lie in one line and be as long as the search text. For
    // "abc", columns 4 to 7 pass and 4 to 8 do not.
    if (!doc || lo.line != hi.line || hi.col - lo.col != (int)st.text.size()) return false;
    std::string line(doc->Store().Line(lo.line));
    // The shared options apply here too, so a selection differing in case is no match when case
    // matters.
    return tp::MatchesAt(line, (size_t)lo.col, st.text, st.options);
}

}  // namespace

namespace tp {

std::string SelectionOrWord(CTextEditor* ed, bool selectWord)
{
    CTextDocument* doc = ed->GetDocument();
    if (!doc) return std::string();
    TextStore& store = doc->Store();
    // The positions are clamped before use because the loops below index the line by these
    // columns.
    TextPos lo = store.Clamp(Lo(ed)), hi = store.Clamp(Hi(ed));
    if (lo.line == hi.line && lo != hi) return store.GetRange(lo, hi);
    std::string t(store.Line(hi.line));
    // Both ends start at the caret and spread over word bytes. In "foo bar" with the caret at
    // column 5, b stops at 4 and e at 7, giving "bar"; at column 3, just after "foo", the result
    // is "foo". A selection over several lines also comes here and uses its lower end.
    int b = hi.col, e = hi.col;
    while (b > 0 && tp::Cp1251IsWordByte((unsigned char)t[b - 1])) --b;
    while (e < (int)t.size() && tp::Cp1251IsWordByte((unsigned char)t[e])) ++e;
    if (b == e) return std::string();
    if (selectWord) ed->MoveCaret(CPoint(b, hi.line), CPoint(e, hi.line), FALSE);
    return t.substr(b, e - b);
}

bool EditorFind(CTextEditor* ed, bool down, bool report)
{
    CTextDocument* doc = ed->GetDocument();
    FindState& st = SharedFindState();
    // With no document or no search text the result is false without a message, even when report
    // is set.
    if (!doc || st.text.empty()) return false;
    // A copy, so that a search in the given direction leaves the direction chosen in the dialog as
    // it was.
    FindOptions o = st.options;
    o.down = down;
    TextPos at;
    // Starting at the far edge of the selection keeps the search from stopping at once on the
    // match already selected. With a match selected at columns 3 to 5, a search down starts at 5.
    if (!FindInStore(doc->Store(), st.text, o, down ? Hi(ed) : Lo(ed), &at)) {
        if (report) NotFound(st.text);
        return false;
    }
    // A match is as long as the search text, so its end follows from its start. Selecting exactly
    // this range is what lets EditorReplace recognise it afterwards.
    ed->MoveCaret(ToPoint(at), CPoint(at.col + (int)st.text.size(), at.line), TRUE);
    return true;
}

bool EditorReplace(CTextEditor* ed)
{
    CTextDocument* doc = ed->GetDocument();
    FindState& st = SharedFindState();
    if (!doc || st.text.empty()) return false;
    // When the selection is not a match nothing is replaced, and the call just finds the first
    // one. The user thus sees a match selected before it is changed.
    if (SelectionIsMatch(ed, st)) {
        // Breaking the undo group on both sides keeps this replacement apart from the edits before
        // and after it.
        doc->Store().BreakUndoGroup();
        TextPos end = ReplaceRange(doc, Lo(ed), Hi(ed), st.replaceWith);
        doc->Store().BreakUndoGroup();
        // The caret is collapsed behind the new text, so the search below starts after it and does
        // not find the text just inserted unless it wraps around.
        ed->MoveCaret(ToPoint(end), ToPoint(end), TRUE);
    }
    // The result tells whether another match was found, not whether something was replaced.
    return EditorFind(ed, true, true);
}

int EditorReplaceAll(CTextEditor* ed)
{
    CTextDocument* doc = ed->GetDocument();
    FindState& st = SharedFindState();
    if (!doc || st.text.empty()) return 0;
    TextStore& store = doc->Store();
    FindOptions o = st.options;
    o.down = true;
    // Wrapping has to be off for the loop to end: replacing "a" with "aa" would otherwise keep
    // coming round to its own output.
    o.wrap = false;
    int count = 0;
    TextPos from, at, end;
    // Edits made earlier are closed off first, so that undoing the replacements does not take them
    // along.
    store.BreakUndoGroup();
    store.BeginUndoGroup();
    // From the top to the end, each search after the last replacement, so
    // a replacement that holds the search text is not replaced again.
    while (FindInStore(store, st.text, o, from, &at)) {
        // Replacing "a" with "aa" in "a b a": the first match at 0 ends at 2, the next is found at
        // 5 in "aa b a" and ends at 7, and the count is 2.
        end = ReplaceRange(doc, at, TextPos(at.line, at.col + (int)st.text.size()), st.replaceWith);
        ++count;
        from = end;
    }
    store.EndUndoGroup();
    // With no match, end was not set by a replacement, so the caret stays where it is.
    if (count) ed->MoveCaret(ToPoint(end), ToPoint(end), TRUE);
    return count;
}

}  // namespace tp

namespace {

// ---- the dialogs -------------------------------------------------------------

struct DialogContext {
    CTextEditor* editor;
    std::string initial;
};
// Set by RunDialog for as long as a dialog runs. The dialog procedures use it without a null
// check, so they must be started through RunDialog.
DialogContext* g_context = nullptr;

std::string ItemText(HWND dlg, int id)
{
    HWND ctl = GetDlgItem(dlg, id);
    // A missing control reads as empty text.
    int n = ctl ? GetWindowTextLengthA(ctl) : 0;
    // One byte more than the text, for the terminator GetWindowTextA writes; the resize below
    // drops it.
    std::string s(n + 1, '\0');
    if (n) GetWindowTextA(ctl, &s[0], n + 1);
    s.resize(n);
    return s;
}

void ShowOptions(HWND dlg, const tp::FindOptions& o)
{
    CheckDlgButton(dlg, IDC_FIND_MATCH_CASE, o.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_FIND_WHOLE_WORD, o.wholeWord ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_FIND_WRAP, o.wrap ? BST_CHECKED : BST_UNCHECKED);
    // The direction buttons exist in the Find dialog but not in Replace, so their presence tells
    // the two apart.
    if (GetDlgItem(dlg, IDC_FIND_UP)) CheckRadioButton(dlg, IDC_FIND_UP, IDC_FIND_DOWN, o.down ? IDC_FIND_DOWN : IDC_FIND_UP);
}

// The dialog's text and options become the shared search; false when the
// text is empty.
bool TakeSearch(HWND dlg)
{
    tp::FindState& st = tp::SharedFindState();
    std::string what = ItemText(dlg, IDC_FIND_WHAT);
    // Leaving before anything is stored keeps the previous search intact for F3.
    if (what.empty()) return false;
    st.text = what;
    st.options.matchCase = IsDlgButtonChecked(dlg, IDC_FIND_MATCH_CASE) == BST_CHECKED;
    st.options.wholeWord = IsDlgButtonChecked(dlg, IDC_FIND_WHOLE_WORD) == BST_CHECKED;
    st.options.wrap = IsDlgButtonChecked(dlg, IDC_FIND_WRAP) == BST_CHECKED;
    if (GetDlgItem(dlg, IDC_FIND_UP)) st.options.down = IsDlgButtonChecked(dlg, IDC_FIND_UP) != BST_CHECKED;
    else st.options.down = true;  // replacing goes down the text
    // Unlike the search text, an empty replacement is accepted; it deletes the matches.
    if (GetDlgItem(dlg, IDC_REPLACE_WITH)) st.replaceWith = ItemText(dlg, IDC_REPLACE_WITH);
    return true;
}

void InitSearchDialog(HWND dlg)
{
    const tp::FindState& st = tp::SharedFindState();
    SetDlgItemTextA(dlg, IDC_FIND_WHAT, g_context->initial.c_str());
    if (GetDlgItem(dlg, IDC_REPLACE_WITH)) SetDlgItemTextA(dlg, IDC_REPLACE_WITH, st.replaceWith.c_str());
    ShowOptions(dlg, st.options);
    SetFocus(GetDlgItem(dlg, IDC_FIND_WHAT));
    // The whole text is selected, so typing replaces the suggestion.
    SendDlgItemMessageA(dlg, IDC_FIND_WHAT, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK FindProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        InitSearchDialog(dlg);
        return FALSE;  // the focus is set
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Found, the dialog closes on the match (F3 goes on); not found, it
        // stays open for another text.
        if (TakeSearch(dlg) && tp::EditorFind(g_context->editor, tp::SharedFindState().options.down, true))
            EndDialog(dlg, IDOK);
        // Empty text also ends here: nothing is searched and the dialog stays open.
        return TRUE;
    case IDCANCEL:
        // Esc and the title bar's close button arrive as IDCANCEL as well.
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK ReplaceProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        InitSearchDialog(dlg);
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Unlike in FindProc, a match does not close the dialog, so the user can go on to replace
        // it.
        if (TakeSearch(dlg)) tp::EditorFind(g_context->editor, true, true);
        return TRUE;
    case IDC_REPLACE_ONE:
        if (TakeSearch(dlg)) tp::EditorReplace(g_context->editor);
        return TRUE;
    case IDC_REPLACE_ALL:
        if (TakeSearch(dlg)) {
            int n = tp::EditorReplaceAll(g_context->editor);
            // The count is shown even when it is 0, and the message box then follows.
            SetDlgItemTextA(dlg, IDC_REPLACE_COUNT, (kReplaced + std::to_string(n)).c_str());
            if (!n) NotFound(tp::SharedFindState().text);
        }
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK GotoProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    CTextEditor* ed = g_context->editor;
    // This runs for every message, so g_context must be set before the dialog is created.
    int lines = ed->GetDocument() ? ed->GetDocument()->GetLineCount() : 1;
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextA(dlg, IDC_GOTO_RANGE, (kLineNumber + std::to_string(lines) + "):").c_str());
        SetDlgItemTextA(dlg, IDC_GOTO_LINE, g_context->initial.c_str());
        SetFocus(GetDlgItem(dlg, IDC_GOTO_LINE));
        SendDlgItemMessageA(dlg, IDC_GOTO_LINE, EM_SETSEL, 0, -1);
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        BOOL ok = FALSE;
        // An empty field leaves ok FALSE, which keeps it apart from a typed 0.
        UINT n = GetDlgItemInt(dlg, IDC_GOTO_LINE, &ok, FALSE);
        if (!ok || n < 1 || (int)n > lines) {
            AfxMessageBox((kBadLine + std::to_string(lines) + ".").c_str(), MB_ICONEXCLAMATION);
            return TRUE;
        }
        ed->MoveCaret(CPoint(0, (int)n - 1), CPoint(0, (int)n - 1), TRUE);
        EndDialog(dlg, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

INT_PTR RunDialog(CTextEditor* ed, const TemplateBuilder& t, DLGPROC proc, std::string initial)
{
    DialogContext ctx{ed, std::move(initial)};
    // The previous context is put back afterwards, so a dialog started while another is running
    // does not leave the outer one with a dangling pointer.
    DialogContext* outer = g_context;
    g_context = &ctx;
    // The keys go back where they went before (a plug-in's control inside
    // the editor, say), else to the editor.
    HWND focus = ::GetFocus();
    // Returns after the dialog has ended, so ctx and the template outlive their use by it.
    INT_PTR r = DialogBoxIndirectParamA(AfxGetResourceHandle(), t.Get(), ed->GetSafeHwnd(), proc, 0);
    g_context = outer;
    // The window that had the focus may have been destroyed while the dialog ran.
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    else if (ed->GetSafeHwnd()) ed->SetFocus();
    return r;
}

// The options and the buttons of the Find and Replace dialogs.
void SearchItems(TemplateBuilder& t, bool replace)
{
    typedef TemplateBuilder T;
    // Replace has a second field, which pushes the check boxes down by 16 units: 44, 57 and 70
    // instead of 28, 41 and 54.
    const short optY = replace ? 44 : 28;
    t.Item(T::Static, kWhat, -1, SS_LEFT, 7, 9, 50, 8);
    t.Item(T::Edit, "", IDC_FIND_WHAT, kEdit, 60, 7, 125, 13);
    if (replace) {
        t.Item(T::Static, kWith, -1, SS_LEFT, 7, 27, 50, 8);
        t.Item(T::Edit, "", IDC_REPLACE_WITH, kEdit, 60, 25, 125, 13);
    }
    t.Item(T::Button, kMatchCase, IDC_FIND_MATCH_CASE, kCheck | WS_GROUP, 7, optY, 95, 10);
    t.Item(T::Button, kWholeWord, IDC_FIND_WHOLE_WORD, kCheck, 7, optY + 13, 95, 10);
    t.Item(T::Button, kWrap, IDC_FIND_WRAP, kCheck, 7, optY + 26, 95, 10);
}

}  // namespace

// ---- the commands ------------------------------------------------------------

void CTextEditor::OnFindDialog()
{
    typedef TemplateBuilder T;
    std::string initial = tp::SelectionOrWord(this, false);
    // With nothing selected and no word at the caret, the last search text is offered again.
    if (initial.empty()) initial = tp::SharedFindState().text;
    T t(kFindTitle, 252, 72);
    SearchItems(t, false);
    t.Item(T::Button, kDirection, -1, BS_GROUPBOX, 108, 26, 77, 28);
    // WS_GROUP opens the radio group, and the one on the Find next button closes it. Within it the
    // two buttons switch each other off and the arrow keys move between them.
    t.Item(T::Button, kUp, IDC_FIND_UP, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 114, 38, 32, 10);
    t.Item(T::Button, kDown, IDC_FIND_DOWN, BS_AUTORADIOBUTTON, 148, 38, 34, 10);
    // As the default button with IDOK, it is also what Enter presses.
    t.Item(T::Button, kFindNext, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 192, 6, 54, 14);
    t.Item(T::Button, kCancel, IDCANCEL, kPush, 192, 24, 54, 14);
    RunDialog(this, t, FindProc, initial);
}

void CTextEditor::OnReplaceDialog()
{
    typedef TemplateBuilder T;
    std::string initial = tp::SelectionOrWord(this, false);
    if (initial.empty()) initial = tp::SharedFindState().text;
    T t(kReplaceTitle, 252, 96);
    SearchItems(t, true);
    // Blank until ReplaceProc writes the number of replacements here.
    t.Item(T::Static, "", IDC_REPLACE_COUNT, SS_LEFT, 108, 70, 77, 8);
    t.Item(T::Button, kFindNext, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 192, 6, 54, 14);
    t.Item(T::Button, kReplace, IDC_REPLACE_ONE, kPush, 192, 24, 54, 14);
    t.Item(T::Button, kReplaceAll, IDC_REPLACE_ALL, kPush, 192, 42, 54, 14);
    // Labelled Close but sent as IDCANCEL: replacements already made stay.
    t.Item(T::Button, kClose, IDCANCEL, kPush, 192, 60, 54, 14);
    RunDialog(this, t, ReplaceProc, initial);
}

void CTextEditor::OnGotoLine()
{
    typedef TemplateBuilder T;
    if (!GetDocument()) return;
    T t(kGotoTitle, 186, 46);
    // GotoProc fills this label when the dialog opens, as it needs the current line count.
    t.Item(T::Static, "", IDC_GOTO_RANGE, SS_LEFT, 7, 9, 110, 8);
    t.Item(T::Edit, "", IDC_GOTO_LINE, kEdit | ES_NUMBER, 7, 21, 110, 13);
    t.Item(T::Button, kGo, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 125, 6, 54, 14);
    t.Item(T::Button, kCancel, IDCANCEL, kPush, 125, 24, 54, 14);
    // The selection's second point gives the suggested line; 1 is added because the dialog counts
    // from 1.
    int line = GetDocument()->Store().Clamp(ToPos(m_ptSecond)).line;
    RunDialog(this, t, GotoProc, std::to_string(line + 1));
}
