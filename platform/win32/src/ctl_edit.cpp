/* The "EDIT" control. The text and the selection live in the control (CP1251,
 * lines separated by "\r\n" as the API reports them); the Qt widget only
 * shows them. Editing happens in the window procedure, on WM_CHAR and
 * WM_KEYDOWN from the platform's input path. */
#include "ctl_common.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

namespace tp {
namespace {

// Implements a text box as a window procedure over a Qt line edit or plain text edit. EditProc
// finds the EditData held in the widget and hands each message to a handler. Handlers that edit go
// through ReplaceSelection and caret keys through MoveCaret, and both call Refresh, which pushes
// text and selection to Qt. Selections made in the widget come back through FollowMouseSelection,
// but only while updating is false. The data counts "\r\n" as two characters and Qt's multi-line
// text as one, so QtPos and WinPos convert between them. RegisterEditClass ties EditProc to
// MakeEdit.
struct EditData {
    std::string text;
    // The fixed end of the selection; caret is the moving end and may lie before it. Equal values
    // mean no selection. Both are byte offsets from 0 to text.size(), so code that shortens the
    // text must set them again.
    int anchor = 0;
    int caret = 0;
    // Largest size in bytes that ReplaceSelection lets the text grow to. OnCreate and OnSetText do
    // not consult it, so the text can already be longer.
    int limit = 0x7FFFFFFE;
    bool modified = false;
    // True while Refresh writes to the widget. Qt emits cursor and selection signals during those
    // calls, and without the flag their handlers would overwrite anchor and caret with a
    // half-updated widget state.
    bool updating = false;
};

/* Both widgets carry the control's data. */
class EditHolder {
public:
    virtual ~EditHolder() = default;
    EditData ctl;
};

class SingleLineEdit : public QLineEdit, public EditHolder {
public:
    explicit SingleLineEdit(QWidget* parent) : QLineEdit(parent) {}
};

class MultiLineEdit : public QPlainTextEdit, public EditHolder {
public:
    explicit MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}
};

EditData* Data(HWND hwnd) {
    // A cast sideways from QWidget to the second base class: it succeeds for both edit widgets and
    // gives null for another widget or none.
    EditHolder* h = dynamic_cast<EditHolder*>(WidgetFromHwnd(hwnd));
    return h ? &h->ctl : nullptr;
}

/* Position in the widget's text, where "\r\n" is one character. */
int QtPos(const std::string& text, int pos) {
    // Each '\r' before pos is a character Qt does not have. In "ab\r\ncd" position 4, the 'c', has
    // one before it and becomes 3. The caller must pass a pos within the text.
    int crs = static_cast<int>(std::count(text.begin(), text.begin() + pos, '\r'));
    return pos - crs;
}

int SelStart(const EditData& d) { return std::min(d.anchor, d.caret); }
int SelEnd(const EditData& d) { return std::max(d.anchor, d.caret); }

/* Shows the data in the widget. */
void Refresh(HWND hwnd) {
    EditData* d = Data(hwnd);
    QWidget* w = WidgetFromHwnd(hwnd);
    if (!d || !w) return;
    d->updating = true;
    QString shown = FromCp1251(d->text.data(), static_cast<int>(d->text.size()));
    if (auto* line = dynamic_cast<SingleLineEdit*>(w)) {
        // The text is set only when it differs, because setText also moves the cursor and drops
        // the widget's selection; a plain caret move should not go through that.
        if (line->text() != shown) line->setText(shown);
        int a = QtPos(d->text, d->anchor), c = QtPos(d->text, d->caret);
        // A negative length keeps the direction: anchor 5 and caret 2 give setSelection(5, -3),
        // which leaves Qt's cursor at 2.
        if (a == c) line->setCursorPosition(c);
        else line->setSelection(a, c - a);
    } else if (auto* multi = dynamic_cast<MultiLineEdit*>(w)) {
        // The document reports its line breaks as a lone '\n'. With the '\r' left in, the
        // comparison below would differ on each refresh of a text with several lines and rebuild
        // the document.
        shown.remove(QChar('\r'));
        if (multi->toPlainText() != shown) multi->setPlainText(shown);
        QTextCursor cur(multi->document());
        // The first call moves both ends to the anchor, the second only the cursor, so a selection
        // made backwards stays backwards.
        cur.setPosition(QtPos(d->text, d->anchor));
        cur.setPosition(QtPos(d->text, d->caret), QTextCursor::KeepAnchor);
        multi->setTextCursor(cur);
    }
    d->updating = false;
}

/* Keeps positions inside the text and off the middle of a "\r\n". */
int Clamp(const EditData& d, long pos) {
    long n = static_cast<long>(d.text.size());
    // A negative position means the end of the text, which is how the usual EM_SETSEL pair 0, -1
    // selects everything.
    if (pos < 0 || pos > n) pos = n;
    // In "ab\r\ncd" position 3 lies between '\r' and '\n' and is moved back to 2, so that no edit
    // splits the pair.
    if (pos > 0 && pos < n && d.text[pos - 1] == '\r' && d.text[pos] == '\n') --pos;
    return static_cast<int>(pos);
}

/* Replaces the selection; false when the limit leaves no room. */
bool ReplaceSelection(HWND hwnd, EditData& d, std::string insert, bool notify) {
    int s = SelStart(d), e = SelEnd(d);
    // The selected bytes are about to go, so they count as room. With limit 10, 8 bytes of text
    // and 3 selected, room is 10 - (8 - 3) = 5. It is negative when the text is already over the
    // limit, hence the check in the resize.
    long room = static_cast<long>(d.limit) - (static_cast<long>(d.text.size()) - (e - s));
    bool truncated = false;
    if (static_cast<long>(insert.size()) > room) {
        insert.resize(room > 0 ? room : 0);
        truncated = true;
    }
    // Nothing fits and nothing is selected, so the text, the modified flag and the widget stay
    // untouched. With a selection the code goes on, since removing it is still a change.
    if (truncated && insert.empty() && s == e) {
        if (notify) NotifyParent(hwnd, EN_MAXTEXT);
        return false;
    }
    d.text.replace(s, e - s, insert);
    d.anchor = d.caret = s + static_cast<int>(insert.size());
    d.modified = true;
    // The data and the widget agree before the parent hears of the change, because its handler may
    // send messages back to this control. The lines after the first notification no longer use d.
    Refresh(hwnd);
    if (notify) {
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
        if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
    }
    return true;
}

/* Start of the line holding pos, and its end (before "\r\n"). */
int LineStart(const std::string& t, int pos) {
    while (pos > 0 && t[pos - 1] != '\n') --pos;
    return pos;
}
int LineEnd(const std::string& t, int pos) {
    int n = static_cast<int>(t.size());
    while (pos < n && t[pos] != '\r' && t[pos] != '\n') ++pos;
    return pos;
}

// With extend the anchor stays and the selection stretches to the new caret; without it the
// selection collapses there. The caret may land elsewhere than pos, because Clamp adjusts it.
void MoveCaret(HWND hwnd, EditData& d, int pos, bool extend) {
    d.caret = Clamp(d, pos);
    if (!extend) d.anchor = d.caret;
    Refresh(hwnd);
}

void CopySelection(const EditData& d) {
    int s = SelStart(d), e = SelEnd(d);
    // With nothing selected the clipboard keeps what it has.
    if (s == e) return;
    QApplication::clipboard()->setText(FromCp1251(d.text.data() + s, e - s));
}

void Paste(HWND hwnd, EditData& d, bool multiline) {
    std::string text = ToCp1251(QApplication::clipboard()->text()).toStdString();
    std::string clean;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The '\r' of a pair is skipped and its '\n' writes the full "\r\n". A lone '\r' or '\n'
        // also becomes "\r\n", so "a\nb" is stored as "a\r\nb" and the text keeps one form of line
        // break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') {
            if (!multiline) break;  /* one line: stop at the first break */
            clean += "\r\n";
        } else {
            clean += c;
        }
    }
    ReplaceSelection(hwnd, d, clean, true);
}

LRESULT OnChar(HWND hwnd, EditData& d, WPARAM wParam) {
    DWORD style = ControlStyle(hwnd);
    unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
    bool multiline = (style & ES_MULTILINE) != 0;
    // Ctrl+C comes before the read-only test, so text can be copied from a read-only control. The
    // characters handled below it change the text.
    if (c == 0x03) { CopySelection(d); return 0; }
    if (style & ES_READONLY) return 0;
    switch (c) {
    case 0x08:
        if (SelStart(d) == SelEnd(d)) {
            if (d.caret == 0) return 0;
            int from = d.caret - 1;
            // Backspace after a line break takes both bytes: in "ab\r\ncd" with the caret at 4,
            // from goes 3, then 2. Moving the anchor there turns the deletion into an ordinary
            // removal of a selection.
            if (from > 0 && d.text[from] == '\n' && d.text[from - 1] == '\r') --from;
            d.anchor = from;
        }
        ReplaceSelection(hwnd, d, std::string(), true);
        return 0;
    case 0x16: Paste(hwnd, d, multiline); return 0;
    case 0x18: CopySelection(d); ReplaceSelection(hwnd, d, std::string(), true); return 0;
    case '\r':
        if (multiline) ReplaceSelection(hwnd, d, "\r\n", true);
        return 0;
    case '\t':
        if (multiline) ReplaceSelection(hwnd, d, "\t", true);
        return 0;
    default: break;
    }
    // Control characters not handled above, such as Escape or a lone '\n', are swallowed and never
    // reach the text.
    if (c < 0x20) return 0;
    if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
        MessageBeep(0);
        return 0;
    }
    if (style & ES_LOWERCASE) c = Cp1251Lower(c);
    else if (style & ES_UPPERCASE) c = Cp1251Upper(c);
    // The call fails only when the character did not fit and no selection was there to replace;
    // the beep tells the user.
    if (!ReplaceSelection(hwnd, d, std::string(1, static_cast<char>(c)), true)) MessageBeep(0);
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, EditData& d, WPARAM vk) {
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // t refers to the live text while n is its size on entry, so neither n nor positions worked
    // out from it hold after a ReplaceSelection.
    const std::string& t = d.text;
    int n = static_cast<int>(t.size());
    switch (vk) {
    case VK_LEFT: {
        // Without Shift, Left on a selection only collapses it to its left end and does not step
        // further; Right does the same with the right end.
        if (!shift && SelStart(d) != SelEnd(d)) { MoveCaret(hwnd, d, SelStart(d), false); break; }
        int p = d.caret;
        if (p > 0) --p;
        // Steps over a whole "\r\n": from 4 in "ab\r\ncd" the caret goes to 2.
        if (p > 0 && t[p] == '\n' && t[p - 1] == '\r') --p;
        MoveCaret(hwnd, d, p, shift);
        break;
    }
    case VK_RIGHT: {
        if (!shift && SelStart(d) != SelEnd(d)) { MoveCaret(hwnd, d, SelEnd(d), false); break; }
        int p = d.caret;
        if (p < n) p += (t[p] == '\r' && p + 1 < n && t[p + 1] == '\n') ? 2 : 1;
        MoveCaret(hwnd, d, p, shift);
        break;
    }
    case VK_HOME: MoveCaret(hwnd, d, ctrl ? 0 : LineStart(t, d.caret), shift); break;
    case VK_END: MoveCaret(hwnd, d, ctrl ? n : LineEnd(t, d.caret), shift); break;
    case VK_UP:
    case VK_DOWN: {
        if (!(ControlStyle(hwnd) & ES_MULTILINE)) {
            /* a single-line edit moves like Left/Right */
            return OnKeyDown(hwnd, d, vk == VK_UP ? VK_LEFT : VK_RIGHT);
        }
        // The column is the byte distance from the start of the line. It is worked out from the
        // caret on each key press and not remembered between presses.
        int ls = LineStart(t, d.caret), col = d.caret - ls;
        int target;
        if (vk == VK_UP) {
            if (ls == 0) { target = 0; }
            else {
                // ls - 1 is the '\n' that ends the previous line, and prevEnd is the place before
                // its break. In "abcd\r\nef" with the caret at 8, ls is 6, col 2, prevEnd 4 and ps
                // 0, so the target is 2.
                int prevEnd = ls - 2 >= 0 && t[ls - 2] == '\r' ? ls - 2 : ls - 1;
                int ps = LineStart(t, prevEnd);
                target = std::min(ps + col, prevEnd);
            }
        } else {
            int le = LineEnd(t, d.caret);
            if (le >= n) { target = n; }
            else {
                int ns = le + ((t[le] == '\r' && le + 1 < n && t[le + 1] == '\n') ? 2 : 1);
                // A shorter next line stops the caret at its end: in "abcd\r\nef" from 3, ns is 6
                // and the target is min(6 + 3, 8) = 8.
                target = std::min(ns + col, LineEnd(t, ns));
            }
        }
        MoveCaret(hwnd, d, target, shift);
        break;
    }
    case VK_DELETE: {
        if (ControlStyle(hwnd) & ES_READONLY) break;
        if (shift) { CopySelection(d); ReplaceSelection(hwnd, d, std::string(), true); break; }
        if (SelStart(d) == SelEnd(d)) {
            if (d.caret >= n) break;
            // Selects the character after the caret, or the whole "\r\n", so that the shared
            // ReplaceSelection below removes it.
            d.anchor = d.caret + ((t[d.caret] == '\r' && d.caret + 1 < n && t[d.caret + 1] == '\n') ? 2 : 1);
        }
        ReplaceSelection(hwnd, d, std::string(), true);
        break;
    }
    case VK_INSERT:
        if (ctrl) CopySelection(d);
        else if (shift && !(ControlStyle(hwnd) & ES_READONLY)) Paste(hwnd, d, ControlStyle(hwnd) & ES_MULTILINE);
        break;
    default: break;
    }
    return 0;
}

LRESULT OnCreate(HWND hwnd, EditData& d, const CREATESTRUCTA* cs) {
    // A name that passes IS_INTRESOURCE is a number and not a pointer, so it must not be read as a
    // string. The first text raises no EN_CHANGE and leaves modified false.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) d.text = cs->lpszName;
    d.anchor = d.caret = 0;
    Refresh(hwnd);
    return 0;
}

/* WM_SETTEXT: the new text, unmodified, caret at the start; EN_UPDATE and
 * EN_CHANGE follow. */
LRESULT OnSetText(HWND hwnd, EditData& d, WPARAM wParam, LPARAM lParam) {
    DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
    const char* s = reinterpret_cast<const char*>(lParam);
    // The text limit binds only what the user types, never WM_SETTEXT.
    d.text = s ? s : "";
    d.anchor = d.caret = 0;
    d.modified = false;
    // Shows the new text before the parent is told, as ReplaceSelection does, so a handler of
    // EN_CHANGE reads matching data.
    Refresh(hwnd);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
    return TRUE;
}

/* A multi-line edit keeps Enter when it has ES_WANTRETURN; Tab and Escape
 * always go to the dialog. */
LRESULT OnGetDlgCode(HWND hwnd, const MSG* m) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    DWORD style = ControlStyle(hwnd);
    // A null m is a general query without a key, and gets the base code only.
    if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (style & ES_MULTILINE) && (style & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT OnGetSel(const EditData& d, WPARAM start, LPARAM end) {
    int s = SelStart(d), e = SelEnd(d);
    if (start) *reinterpret_cast<DWORD*>(start) = s;
    if (end) *reinterpret_cast<DWORD*>(end) = e;
    // The result packs each end into 16 bits, so positions above 65535 are complete only through
    // the two pointers.
    return MAKELRESULT(s, e);
}

/* EM_SETSEL: anchor and caret clamped to the text; a start of -1 removes
 * the selection and the caret stays. */
LRESULT OnSetSel(HWND hwnd, EditData& d, WPARAM start, LPARAM end) {
    // The cast through int restores the sign: a caller's -1 may arrive in a 64-bit WPARAM as
    // 0xFFFFFFFF, and the test below must still see -1.
    long s = static_cast<long>(static_cast<int>(start));
    long e = static_cast<long>(static_cast<int>(end));
    if (s == -1) {
        d.anchor = d.caret;
    } else {
        d.anchor = Clamp(d, s);
        d.caret = Clamp(d, e);
    }
    Refresh(hwnd);
    return 0;
}

LRESULT OnReplaceSel(HWND hwnd, EditData& d, const char* s) {
    if (ControlStyle(hwnd) & ES_READONLY) return 0;
    ReplaceSelection(hwnd, d, s ? s : "", true);
    return 0;
}

LRESULT OnScrollCaret(HWND hwnd) {
    if (auto* multi = dynamic_cast<MultiLineEdit*>(WidgetFromHwnd(hwnd))) multi->ensureCursorVisible();
    return TRUE;
}

LRESULT OnLimitText(EditData& d, WPARAM limit) {
    // Zero asks for the largest limit. Larger values are cut to the same number, so the conversion
    // to int cannot turn negative.
    d.limit = limit == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(limit, 0x7FFFFFFE));
    return 0;
}

// The style bit is the only record of the state. The editing handlers read it anew on each
// message, so the change takes effect at once and the widget needs no update.
LRESULT OnSetReadOnly(HWND hwnd, bool readOnly) {
    DWORD style = ControlStyle(hwnd);
    style = readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY);
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
    return TRUE;
}

/* EM_LINEINDEX: the first character of a line, -1 past the last line; line
 * -1 is the caret's. */
LRESULT OnLineIndex(const EditData& d, int line) {
    if (line == -1) return LineStart(d.text, d.caret);
    int pos = 0;
    for (int i = 0; i < line; ++i) {
        size_t nl = d.text.find('\n', pos);
        if (nl == std::string::npos) return -1;
        pos = static_cast<int>(nl) + 1;
    }
    return pos;
}

/* The position a line message names: -1 for the caret's, else clamped. */
long LinePosition(const EditData& d, WPARAM pos) {
    return static_cast<int>(pos) == -1 ? d.caret : Clamp(d, static_cast<long>(pos));
}

LRESULT OnLineFromChar(const EditData& d, WPARAM pos) {
    return std::count(d.text.begin(), d.text.begin() + LinePosition(d, pos), '\n');
}

LRESULT OnLineLength(const EditData& d, WPARAM pos) {
    // The position may be anywhere in the line; the length runs from the line's start and leaves
    // out its "\r\n". Position 5 of "ab\r\ncd" gives 6 - 4 = 2.
    int ls = LineStart(d.text, static_cast<int>(LinePosition(d, pos)));
    return LineEnd(d.text, ls) - ls;
}

LRESULT OnCut(HWND hwnd, EditData& d) {
    if (ControlStyle(hwnd) & ES_READONLY) return 0;
    CopySelection(d);
    ReplaceSelection(hwnd, d, std::string(), true);
    return 0;
}

LRESULT OnPaste(HWND hwnd, EditData& d) {
    if (!(ControlStyle(hwnd) & ES_READONLY)) Paste(hwnd, d, ControlStyle(hwnd) & ES_MULTILINE);
    return 0;
}

LRESULT OnClear(HWND hwnd, EditData& d) {
    if (!(ControlStyle(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, d, std::string(), true);
    return 0;
}

// FIXME: no undo (EM_UNDO, EM_CANUNDO) and no EM_GETLINE.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until the window has its edit widget; messages that come before that take the default
    // handling.
    EditData* d = Data(hwnd);
    if (!d) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, *d, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_SETTEXT: return OnSetText(hwnd, *d, wParam, lParam);
    case WM_GETTEXT: return CopyTextOut(d->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(d->text.size());
    case WM_CHAR: return OnChar(hwnd, *d, wParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *d, wParam);
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd, reinterpret_cast<const MSG*>(lParam));
    case EM_GETSEL: return OnGetSel(*d, wParam, lParam);
    case EM_SETSEL: return OnSetSel(hwnd, *d, wParam, lParam);
    case EM_REPLACESEL: return OnReplaceSel(hwnd, *d, reinterpret_cast<const char*>(lParam));
    case EM_SCROLLCARET: return OnScrollCaret(hwnd);
    case EM_LIMITTEXT: return OnLimitText(*d, wParam);
    case EM_GETLIMITTEXT: return d->limit;
    case EM_SETREADONLY: return OnSetReadOnly(hwnd, wParam != 0);
    case EM_GETMODIFY: return d->modified;
    case EM_SETMODIFY: d->modified = wParam != 0; return 0;
    // Lines are one more than the line breaks, so an empty text has one line.
    case EM_GETLINECOUNT: return 1 + std::count(d->text.begin(), d->text.end(), '\n');
    case EM_LINEINDEX: return OnLineIndex(*d, static_cast<int>(wParam));
    case EM_LINEFROMCHAR: return OnLineFromChar(*d, wParam);
    case EM_LINELENGTH: return OnLineLength(*d, wParam);
    case WM_COPY: CopySelection(*d); return 0;
    case WM_CUT: return OnCut(hwnd, *d);
    case WM_PASTE: return OnPaste(hwnd, *d);
    case WM_CLEAR: return OnClear(hwnd, *d);
    case WM_SETFOCUS: NotifyParent(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(hwnd, EN_KILLFOCUS); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

/* The widget follows a selection made with the mouse. */
template <class W>
void FollowMouseSelection(W* w, HWND hwnd);

template <>
void FollowMouseSelection(SingleLineEdit* w, HWND hwnd) {
    auto sync = [w, hwnd] {
        EditData& d = w->ctl;
        // The signal came from Refresh, and the data already holds the right values.
        if (d.updating) return;
        if (w->hasSelectedText()) {
            int s = w->selectionStart(), len = w->selectedText().size();
            // Qt gives the selection as a start and a length. The end where the cursor stands is
            // the caret, so dragging from 5 back to 2 gives anchor 5 and caret 2.
            bool caretAtStart = w->cursorPosition() == s;
            d.anchor = caretAtStart ? s + len : s;
            d.caret = caretAtStart ? s : s + len;
        } else {
            d.anchor = d.caret = w->cursorPosition();
        }
        (void)hwnd;
    };
    // Both signals are needed: a click that only moves the cursor changes no selection, and a
    // selection can change while the cursor stays.
    QObject::connect(w, &QLineEdit::selectionChanged, sync);
    QObject::connect(w, &QLineEdit::cursorPositionChanged, sync);
}

/* Qt position back to a position in the CP1251 text with "\r\n". */
int WinPos(const std::string& text, int qtPos) {
    int q = 0;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        // Tested before the '\r' is skipped, so the end of a line maps to the place before its
        // "\r\n". In "ab\r\ncd" Qt position 2 gives 2 and 3 gives 4; a position past the last
        // character gives the text's size.
        if (q == qtPos) return i;
        if (text[i] == '\r' && i + 1 < static_cast<int>(text.size()) && text[i + 1] == '\n') continue;
        ++q;
    }
    return static_cast<int>(text.size());
}

template <>
void FollowMouseSelection(MultiLineEdit* w, HWND) {
    QObject::connect(w, &QPlainTextEdit::cursorPositionChanged, [w] {
        EditData& d = w->ctl;
        if (d.updating) return;
        QTextCursor c = w->textCursor();
        d.anchor = WinPos(d.text, c.anchor());
        d.caret = WinPos(d.text, c.position());
    });
}

QWidget* MakeEdit(HWND hwnd, QWidget* parent, const CREATESTRUCTA& cs) {
    DWORD style = static_cast<DWORD>(cs.style);
    if (style & ES_MULTILINE) {
        auto* w = new MultiLineEdit(parent);
        // Qt's own context menu and drops would edit the widget's document directly. No code here
        // copies the widget's text back, so the control's text would no longer match what is
        // shown.
        w->setContextMenuPolicy(Qt::NoContextMenu);
        w->setAcceptDrops(false);
        // Long lines wrap at the widget's width unless the style asks for horizontal scrolling.
        w->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
        w->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        w->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(style & WS_BORDER)) w->setFrameShape(QFrame::NoFrame);
        FollowMouseSelection(w, hwnd);
        w->setEnabled(!(cs.style & WS_DISABLED));
        return w;
    }
    auto* w = new SingleLineEdit(parent);
    w->setContextMenuPolicy(Qt::NoContextMenu);
    w->setDragEnabled(false);
    w->setAcceptDrops(false);
    w->setFrame((style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE));
    if (style & ES_PASSWORD) w->setEchoMode(QLineEdit::Password);
    if (style & ES_CENTER) w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (style & ES_RIGHT) w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FollowMouseSelection(w, hwnd);
    w->setEnabled(!(cs.style & WS_DISABLED));
    return w;
}

}  // namespace

// CS_GLOBALCLASS lets windows of other modules use the class by name. MakeEdit is registered with
// it as the function that builds the widget.
void RegisterEditClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = EditProc;
    wc.lpszClassName = "EDIT";
    RegisterClassWithWidget(wc, MakeEdit);
}

}  // namespace tp
