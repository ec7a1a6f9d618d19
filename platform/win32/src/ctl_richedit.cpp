/* The Rich Edit 1.0 control, window class "RICHEDIT", over QTextEdit. The
 * document holds the text and its character formats; the selection is the
 * control's own, so a hidden selection (EM_HIDESELECTION) stays selected
 * without being drawn. Positions count a line break as two characters
 * ("\r\n"), as the 1.0 control reports its text. */
#include "ctl_common.h"

#include <windows.h>
#include <richedit.h>
#include <tp/cp1251.h>
#include <tp/fonts1251.h>
#include <tp/qtwin.h>
#include <QScrollBar>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstring>

// Runs a rich edit window whose text lives in a QTextDocument, while selMin and selMax say what is
// selected in API positions. RichProc takes the messages; most edits turn those positions into
// document positions with DocPos, change the document through a cursor of their own, convert back
// with ApiPos and end in ShowSelection, which copies the selection to the visible cursor. The
// mouse works the other way: Qt's cursor signal writes selMin and selMax unless updating is set.
// Character formats cross between CHARFORMATA and Qt in ToQt and FromQt.
static_assert(sizeof(CHARFORMATA) == 60, "CHARFORMATA is 60 bytes");

namespace tp {
namespace {

/* Character set of a run, which Qt's formats do not carry. */
const int kCharSetProperty = QTextFormat::UserProperty + 1;
/* The face name a run was given; it draws with the CP1251 font that
 * stands for that name (the editor's fonts), and reads back as given. */
const int kFaceProperty = QTextFormat::UserProperty + 2;

class RichWidget : public QTextEdit {
public:
    explicit RichWidget(QWidget* p) : QTextEdit(p) {}
    LONG selMin = 0;
    LONG selMax = 0;
    bool hideSel = false;
    COLORREF background = 0;
    bool sysBackground = true;
    DWORD eventMask = 0;
    bool updating = false;
    int limit = 32767;
    QString defaultFace;  // the face name of the default format, as given
};

// Null when the window has no widget or one of another type; RichProc then leaves the message to
// DefWindowProcA.
RichWidget* Rich(HWND hwnd) { return dynamic_cast<RichWidget*>(WidgetFromHwnd(hwnd)); }

/* The text as the API sees it. */
std::string ApiText(RichWidget* r) {
    QString t = r->document()->toPlainText();
    std::string out;
    QByteArray bytes = ToCp1251(t);
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

// Qt counts a paragraph separator after the last block too, so an empty document has one character
// and length 0.
int DocLength(RichWidget* r) { return r->document()->characterCount() - 1; }

/* API position (line break = 2) to document position (line break = 1), and back. */
int DocPos(RichWidget* r, LONG api) {
    // A negative position stands for the end of the text.
    if (api < 0) return DocLength(r);
    QTextBlock b = r->document()->begin();
    LONG base = 0;
    int docBase = 0;
    for (; b.isValid(); b = b.next()) {
        // A block's length includes its separator, which is taken off here and counted below as
        // two in base and one in docBase.
        LONG len = b.length() - 1;
        // With the lines "ab" and "cd", API position 4 is past the first line (4 > 2), so base
        // becomes 4 and docBase 3, and the second line gives 3 + 0 = 3, the place before "c".
        if (api <= base + len) return docBase + static_cast<int>(api - base);
        base += len + 2;
        docBase += len + 1;
        // In the same text, position 3 lies between "\r" and "\n" and maps to 2, the place before
        // the break.
        if (api < base) return docBase - 1;  /* inside the "\r\n" */
    }
    return DocLength(r);
}
LONG ApiPos(RichWidget* r, int doc) {
    QTextBlock b = r->document()->findBlock(doc);
    // Each break before the position adds one more character, and the block number counts those
    // breaks: document position 3 in "ab", "cd" is in block 1 and gives 4.
    return doc + b.blockNumber();
}

/* Shows the control's selection; a hidden one is not drawn and does not
 * scroll the view. */
void ShowSelection(RichWidget* r) {
    r->updating = true;
    QTextCursor c(r->document());
    if (r->hideSel) {
        const int h = r->horizontalScrollBar()->value(), v = r->verticalScrollBar()->value();
        c.setPosition(DocPos(r, r->selMax));
        r->setTextCursor(c);
        r->horizontalScrollBar()->setValue(h);
        r->verticalScrollBar()->setValue(v);
    } else {
        c.setPosition(DocPos(r, r->selMin));
        c.setPosition(DocPos(r, r->selMax), QTextCursor::KeepAnchor);
        r->setTextCursor(c);
    }
    r->updating = false;
}

/* The view at the start of the text, as a new text shows. */
void ScrollToStart(RichWidget* r) {
    r->horizontalScrollBar()->setValue(0);
    r->verticalScrollBar()->setValue(0);
}

void SetSelection(RichWidget* r, LONG from, LONG to) {
    LONG len = ApiPos(r, DocLength(r));
    if (from < 0) {  /* -1: no selection, caret at the end of the old one */
        r->selMin = r->selMax;
    } else {
        // A negative end means the end of the text, so 0 and -1 select everything.
        if (to < 0 || to > len) to = len;
        if (from > len) from = len;
        // The ends may come in either order: 5 and 2 select 2 to 5.
        r->selMin = std::min(from, to);
        r->selMax = std::max(from, to);
    }
    ShowSelection(r);
}

// Built from selMin and selMax instead of the widget's own cursor, which carries no selection
// while hideSel is set. Edits therefore reach a hidden selection too.
QTextCursor SelectionCursor(RichWidget* r) {
    QTextCursor c(r->document());
    c.setPosition(DocPos(r, r->selMin));
    c.setPosition(DocPos(r, r->selMax), QTextCursor::KeepAnchor);
    return c;
}

QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

/* The family a face name draws with. */
QString DrawingFamily(const char* face) {
    EnsureCp1251Fonts();
    return FromCp1251(Cp1251FontFace(face));
}

QTextCharFormat ToQt(const CHARFORMATA& cf) {
    QTextCharFormat f;
    if (cf.dwMask & CFM_BOLD) f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC) f.setFontItalic(cf.dwEffects & CFE_ITALIC);
    if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline(cf.dwEffects & CFE_UNDERLINE);
    if (cf.dwMask & CFM_STRIKEOUT) f.setFontStrikeOut(cf.dwEffects & CFE_STRIKEOUT);
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / 20.0);
    if (cf.dwMask & CFM_FACE) {
        char face[LF_FACESIZE + 1] = {};
        memcpy(face, cf.szFaceName, LF_FACESIZE);
        f.setFontFamily(DrawingFamily(face));
        f.setProperty(kFaceProperty, FromCp1251(face));
    }
    if (cf.dwMask & CFM_COLOR) {
        /* no brush: the text takes the widget's text colour */
        if (cf.dwEffects & CFE_AUTOCOLOR) f.setForeground(QBrush());
        else f.setForeground(FromColorRef(cf.crTextColor));
    }
    if (cf.dwMask & CFM_CHARSET) f.setProperty(kCharSetProperty, static_cast<int>(cf.bCharSet));
    return f;
}

/* The attributes of one format, every mask bit set. */
CHARFORMATA FromQt(const QTextCharFormat& f, const QFont& base, const QString& baseFace) {
    CHARFORMATA cf;
    memset(&cf, 0, sizeof cf);
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR |
                CFM_CHARSET | CFM_OFFSET;
    QFont font = f.font().resolve(base);
    if (font.weight() >= QFont::Bold) cf.dwEffects |= CFE_BOLD;
    if (font.italic()) cf.dwEffects |= CFE_ITALIC;
    if (font.underline()) cf.dwEffects |= CFE_UNDERLINE;
    if (font.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
    double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
    cf.yHeight = static_cast<LONG>(pt * 20.0 + 0.5);
    QByteArray face = ToCp1251(f.hasProperty(kFaceProperty)         ? f.stringProperty(kFaceProperty)
                               : f.hasProperty(QTextFormat::FontFamily) ? f.fontFamily()
                               : !baseFace.isEmpty()                    ? baseFace
                                                                        : base.family());
    strncpy(cf.szFaceName, face.constData(), LF_FACESIZE - 1);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        cf.crTextColor = ToColorRef(f.foreground().color());
    else
        cf.dwEffects |= CFE_AUTOCOLOR;
    cf.bCharSet = static_cast<BYTE>(f.hasProperty(kCharSetProperty) ? f.intProperty(kCharSetProperty) : 0);
    return cf;
}

/* A format that differs between runs clears the mask bit of that attribute. */
void Narrow(CHARFORMATA& acc, const CHARFORMATA& other) {
    struct Bit { DWORD mask; DWORD effect; };
    static const Bit bits[] = {{CFM_BOLD, CFE_BOLD}, {CFM_ITALIC, CFE_ITALIC},
                               {CFM_UNDERLINE, CFE_UNDERLINE}, {CFM_STRIKEOUT, CFE_STRIKEOUT}};
    for (const Bit& b : bits)
        if ((acc.dwEffects & b.effect) != (other.dwEffects & b.effect)) acc.dwMask &= ~b.mask;
    if (acc.yHeight != other.yHeight) acc.dwMask &= ~CFM_SIZE;
    if (strcmp(acc.szFaceName, other.szFaceName) != 0) acc.dwMask &= ~CFM_FACE;
    if ((acc.dwEffects & CFE_AUTOCOLOR) != (other.dwEffects & CFE_AUTOCOLOR) || acc.crTextColor != other.crTextColor)
        acc.dwMask &= ~CFM_COLOR;
    if (acc.bCharSet != other.bCharSet) acc.dwMask &= ~CFM_CHARSET;
}

LRESULT GetCharFormat(RichWidget* r, WPARAM which, CHARFORMATA* out) {
    if (!out || out->cbSize < sizeof(CHARFORMATA)) return 0;
    QFont base = r->document()->defaultFont();
    CHARFORMATA cf;
    if (which == SCF_DEFAULT) {
        cf = FromQt(QTextCharFormat(), base, r->defaultFace);
    } else {
        int from = DocPos(r, r->selMin), to = DocPos(r, r->selMax);
        QTextCursor c(r->document());
        c.setPosition(from == to ? from : from + 1);  /* format of the first selected character */
        cf = FromQt(c.charFormat(), base, r->defaultFace);
        for (int p = from + 2; p <= to; ++p) {
            c.setPosition(p);
            Narrow(cf, FromQt(c.charFormat(), base, r->defaultFace));
        }
    }
    UINT size = out->cbSize;
    memcpy(out, &cf, sizeof cf);
    out->cbSize = size;
    return out->dwMask;
}

LRESULT SetCharFormat(RichWidget* r, WPARAM which, const CHARFORMATA* cf) {
    if (!cf || cf->cbSize < sizeof(CHARFORMATA)) return 0;
    QTextCharFormat f = ToQt(*cf);
    if (which & SCF_ALL) {
        QTextCursor c(r->document());
        c.select(QTextCursor::Document);
        c.mergeCharFormat(f);
        r->updating = true;
        r->mergeCurrentCharFormat(f);
        r->updating = false;
    } else if (which & SCF_SELECTION) {
        QTextCursor c = SelectionCursor(r);
        if (c.hasSelection()) c.mergeCharFormat(f);
        r->updating = true;
        r->mergeCurrentCharFormat(f);  /* the format of text typed at the caret */
        r->updating = false;
    } else {
        QFont font = r->document()->defaultFont();
        if (cf->dwMask & CFM_FACE) {
            font.setFamily(f.fontFamily());
            r->defaultFace = f.stringProperty(kFaceProperty);
        }
        if ((cf->dwMask & CFM_SIZE) && cf->yHeight > 0) font.setPointSizeF(cf->yHeight / 20.0);
        if (cf->dwMask & CFM_BOLD) font.setBold(cf->dwEffects & CFE_BOLD);
        if (cf->dwMask & CFM_ITALIC) font.setItalic(cf->dwEffects & CFE_ITALIC);
        r->document()->setDefaultFont(font);
        if (cf->dwMask & CFM_COLOR) {
            QPalette pal = r->palette();
            QColor text = (cf->dwEffects & CFE_AUTOCOLOR) ? QPalette().color(QPalette::Text)
                                                          : FromColorRef(cf->crTextColor);
            pal.setColor(QPalette::Text, text);
            r->setPalette(pal);
        }
    }
    ShowSelection(r);
    return 1;
}

void ShowBackground(RichWidget* r) {
    QPalette pal = r->palette();
    QColor c = FromColorRef(r->sysBackground ? GetSysColor(COLOR_WINDOW) : r->background);
    // All three groups get the colour, so it does not change when the window loses focus or is
    // disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, c);
    r->setPalette(pal);
}

void Changed(HWND hwnd, RichWidget* r) {
    if (r->eventMask & ENM_CHANGE) NotifyParent(hwnd, EN_CHANGE);
}

void ReplaceSel(HWND hwnd, RichWidget* r, const char* text) {
    QString t = FromCp1251(text ? text : "");
    // The pairs go first; if lone "\r" were replaced before them, each "\r\n" would turn into two
    // breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    QTextCursor c = SelectionCursor(r);
    // Inserting replaces the selected text, and an empty string therefore just deletes it.
    c.insertText(t);
    // Read after the insert, which leaves the cursor behind the new text: replacing "c" in "ab",
    // "cd" with "xy" ends at document position 5, API position 6.
    LONG at = ApiPos(r, c.position());
    r->selMin = r->selMax = at;
    ShowSelection(r);
    Changed(hwnd, r);
}

/* A text from the API, its line breaks as the document keeps them. */
QString DocumentText(const char* cp1251) {
    QString t = FromCp1251(cp1251 ? cp1251 : "");
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

LRESULT OnCreate(RichWidget* r, const CREATESTRUCTA* cs) {
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && *cs->lpszName) r->setPlainText(DocumentText(cs->lpszName));
    return 0;
}

/* WM_SETTEXT: the new text takes the format at the start of the old one;
 * the caret goes to the start and the view shows it. */
LRESULT OnSetText(HWND hwnd, RichWidget* r, WPARAM wParam, LPARAM lParam) {
    DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
    QTextCursor c(r->document());
    c.select(QTextCursor::Document);
    QTextCharFormat keep = QTextCursor(r->document()).charFormat();
    if (r->document()->characterCount() > 1) {
        QTextCursor first(r->document());
        first.setPosition(1);
        keep = first.charFormat();
    }
    c.removeSelectedText();
    c.setCharFormat(keep);
    c.insertText(DocumentText(reinterpret_cast<const char*>(lParam)), keep);
    r->selMin = r->selMax = 0;
    ShowSelection(r);
    ScrollToStart(r);
    return TRUE;
}

LRESULT OnGetSel(RichWidget* r, WPARAM start, LPARAM end) {
    if (start) *reinterpret_cast<DWORD*>(start) = static_cast<DWORD>(r->selMin);
    if (end) *reinterpret_cast<DWORD*>(end) = static_cast<DWORD>(r->selMax);
    return MAKELRESULT(r->selMin, r->selMax);
}

LRESULT OnExGetSel(RichWidget* r, CHARRANGE* cr) {
    if (cr) {
        cr->cpMin = r->selMin;
        cr->cpMax = r->selMax;
    }
    return 0;
}

LRESULT OnExSetSel(RichWidget* r, const CHARRANGE* cr) {
    if (!cr) return r->selMax;
    SetSelection(r, cr->cpMin, cr->cpMax);
    return r->selMax;
}

/* EM_GETSELTEXT: the selected text with "\r\n" line breaks, copied with
 * its terminator; its length. */
LRESULT OnGetSelText(RichWidget* r, LPARAM buffer) {
    QString t = SelectionCursor(r).selectedText();
    t.replace(QChar(0x2029), QStringLiteral("\r\n"));
    QByteArray b = ToCp1251(t);
    if (buffer) memcpy(reinterpret_cast<char*>(buffer), b.constData(), b.size() + 1);
    return b.size();
}

/* EM_SETBKGNDCOLOR: the system's window colour (wParam non-zero) or the
 * colour given; the old colour. */
LRESULT OnSetBackgroundColor(RichWidget* r, bool system, COLORREF color) {
    COLORREF old = r->sysBackground ? GetSysColor(COLOR_WINDOW) : r->background;
    r->sysBackground = system;
    r->background = color;
    ShowBackground(r);
    return static_cast<LRESULT>(old);
}

/* EM_HIDESELECTION: the selection stays and is not drawn; with lParam the
 * ES_NOHIDESEL style follows. */
LRESULT OnHideSelection(HWND hwnd, RichWidget* r, bool hide, bool changeStyle) {
    r->hideSel = hide;
    if (changeStyle) {
        DWORD style = ControlStyle(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(hide ? (style & ~ES_NOHIDESEL) : (style | ES_NOHIDESEL)));
    }
    ShowSelection(r);
    return 0;
}

LRESULT OnSetReadOnly(HWND hwnd, RichWidget* r, bool readOnly) {
    DWORD style = ControlStyle(hwnd);
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY)));
    r->setReadOnly(readOnly);
    return TRUE;
}

LRESULT OnSetEventMask(RichWidget* r, DWORD mask) {
    DWORD old = r->eventMask;
    r->eventMask = mask;
    return old;
}

/* The text limit; 0 stands for 64 K. */
LRESULT OnLimitText(RichWidget* r, WPARAM limit) {
    r->limit = limit == 0 ? 65536 : static_cast<int>(limit);
    return 0;
}

/* Backspace: the selection, or the character before the caret. */
void DeleteBack(HWND hwnd, RichWidget* r) {
    if (r->selMin == r->selMax && r->selMin > 0) {
        QTextCursor cur(r->document());
        cur.setPosition(DocPos(r, r->selMin));
        cur.deletePreviousChar();
        r->selMin = r->selMax = ApiPos(r, cur.position());
        ShowSelection(r);
        Changed(hwnd, r);
    } else if (r->selMin != r->selMax) {
        ReplaceSel(hwnd, r, "");
    }
}

/* WM_CHAR: a character replaces the selection within the text limit;
 * Backspace deletes, Enter breaks the line of a multi-line control. */
LRESULT OnChar(HWND hwnd, RichWidget* r, WPARAM ch) {
    if (ControlStyle(hwnd) & ES_READONLY) return 0;
    unsigned char c = static_cast<unsigned char>(ch & 0xFF);
    if (c == 0x08) {
        DeleteBack(hwnd, r);
        return 0;
    }
    if (c == '\r' && (ControlStyle(hwnd) & ES_MULTILINE)) {
        ReplaceSel(hwnd, r, "\r\n");
        return 0;
    }
    if (c < 0x20) return 0;
    if (ApiPos(r, DocLength(r)) - (r->selMax - r->selMin) >= r->limit) return 0;
    char s[2] = {static_cast<char>(c), 0};
    ReplaceSel(hwnd, r, s);
    return 0;
}

/* Delete: the selection, or the character after the caret. */
void DeleteForward(HWND hwnd, RichWidget* r) {
    LONG len = ApiPos(r, DocLength(r));
    if (r->selMin == r->selMax && r->selMax < len) {
        QTextCursor cur(r->document());
        cur.setPosition(DocPos(r, r->selMax));
        cur.deleteChar();
        ShowSelection(r);
        Changed(hwnd, r);
    } else if (r->selMin != r->selMax) {
        ReplaceSel(hwnd, r, "");
    }
}

/* WM_KEYDOWN: Left, Right, Home and End move the caret (with Shift the
 * selection grows), Delete deletes. */
LRESULT OnKeyDown(HWND hwnd, RichWidget* r, WPARAM vk) {
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    LONG len = ApiPos(r, DocLength(r));
    LONG caret = r->selMax;
    LONG target = caret;
    if (vk == VK_LEFT) target = std::max<LONG>(0, caret - 1);
    else if (vk == VK_RIGHT) target = std::min(len, caret + 1);
    else if (vk == VK_HOME) target = 0;
    else if (vk == VK_END) target = len;
    else if (vk == VK_DELETE && !(ControlStyle(hwnd) & ES_READONLY)) {
        DeleteForward(hwnd, r);
        return 0;
    } else {
        return 0;
    }
    if (shift) r->selMin = std::min(r->selMin, target), r->selMax = target;
    else r->selMin = r->selMax = target;
    ShowSelection(r);
    return 0;
}

// FIXME: no undo, streams (EM_STREAMIN, EM_STREAMOUT), EM_FINDTEXT or paragraph formats.
LRESULT CALLBACK RichProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    RichWidget* r = Rich(hwnd);
    if (!r) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: return OnCreate(r, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_SETTEXT: return OnSetText(hwnd, r, wParam, lParam);
    case WM_GETTEXT: return CopyTextOut(ApiText(r), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ApiText(r).size());
    case EM_GETSEL: return OnGetSel(r, wParam, lParam);
    case EM_SETSEL: SetSelection(r, static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_EXGETSEL: return OnExGetSel(r, reinterpret_cast<CHARRANGE*>(lParam));
    case EM_EXSETSEL: return OnExSetSel(r, reinterpret_cast<const CHARRANGE*>(lParam));
    case EM_GETSELTEXT: return OnGetSelText(r, lParam);
    case EM_REPLACESEL: ReplaceSel(hwnd, r, reinterpret_cast<const char*>(lParam)); return 0;
    case EM_SETCHARFORMAT: return SetCharFormat(r, wParam, reinterpret_cast<const CHARFORMATA*>(lParam));
    case EM_GETCHARFORMAT: return GetCharFormat(r, wParam, reinterpret_cast<CHARFORMATA*>(lParam));
    case EM_SETBKGNDCOLOR: return OnSetBackgroundColor(r, wParam != 0, static_cast<COLORREF>(lParam));
    case EM_HIDESELECTION: return OnHideSelection(hwnd, r, wParam != 0, lParam != 0);
    case EM_SETREADONLY: return OnSetReadOnly(hwnd, r, wParam != 0);
    case EM_SETEVENTMASK: return OnSetEventMask(r, static_cast<DWORD>(lParam));
    case EM_GETEVENTMASK: return r->eventMask;
    case EM_EXLIMITTEXT: return OnLimitText(r, static_cast<WPARAM>(lParam));
    case EM_LIMITTEXT: return OnLimitText(r, wParam);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: return OnChar(hwnd, r, wParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, r, wParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

QWidget* MakeRich(HWND hwnd, QWidget* parent, const CREATESTRUCTA& cs) {
    auto* r = new RichWidget(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    r->setAcceptRichText(false);
    r->setContextMenuPolicy(Qt::NoContextMenu);
    r->setAcceptDrops(false);
    r->setReadOnly(style & ES_READONLY);
    // Lines wrap only in a multi-line control without a horizontal scrolling style.
    r->setLineWrapMode((style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QTextEdit::WidgetWidth
                                                                                          : QTextEdit::NoWrap);
    r->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    r->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER) && !(cs.dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
        r->setFrameShape(QFrame::NoFrame);
    r->document()->setDocumentMargin(1);
    ShowBackground(r);
    /* a selection made with the mouse becomes the control's */
    QObject::connect(r, &QTextEdit::cursorPositionChanged, [r] {
        // Skips moves made by ShowSelection. Otherwise start and end come ordered from Qt,
        // whichever way the mouse was dragged.
        if (r->updating) return;
        QTextCursor c = r->textCursor();
        r->selMin = ApiPos(r, c.selectionStart());
        r->selMax = ApiPos(r, c.selectionEnd());
    });
    (void)hwnd;
    r->setEnabled(!(cs.style & WS_DISABLED));
    return r;
}

}  // namespace

void RegisterRichEditClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = RichProc;
    wc.lpszClassName = RICHEDIT_CLASSA;
    RegisterClassWithWidget(wc, MakeRich);
}

}  // namespace tp
