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

int DocLength(RichWidget* r) { return r->document()->characterCount() - 1; }

/* API position (line break = 2) to document position (line break = 1), and back. */
int DocPos(RichWidget* r, LONG api) {
    if (api < 0) return DocLength(r);
    QTextBlock b = r->document()->begin();
    LONG base = 0;
    int docBase = 0;
    for (; b.isValid(); b = b.next()) {
        LONG len = b.length() - 1;
        if (api <= base + len) return docBase + static_cast<int>(api - base);
        base += len + 2;
        docBase += len + 1;
        if (api < base) return docBase - 1;  /* inside the "\r\n" */
    }
    return DocLength(r);
}
LONG ApiPos(RichWidget* r, int doc) {
    QTextBlock b = r->document()->findBlock(doc);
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
        if (to < 0 || to > len) to = len;
        if (from > len) from = len;
        r->selMin = std::min(from, to);
        r->selMax = std::max(from, to);
    }
    ShowSelection(r);
}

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
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, c);
    r->setPalette(pal);
}

void Changed(HWND hwnd, RichWidget* r) {
    if (r->eventMask & ENM_CHANGE) NotifyParent(hwnd, EN_CHANGE);
}

void ReplaceSel(HWND hwnd, RichWidget* r, const char* text) {
    QString t = FromCp1251(text ? text : "");
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    QTextCursor c = SelectionCursor(r);
    c.insertText(t);
    LONG at = ApiPos(r, c.position());
    r->selMin = r->selMax = at;
    ShowSelection(r);
    Changed(hwnd, r);
}

LRESULT CALLBACK RichProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    RichWidget* r = Rich(hwnd);
    if (!r) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && *cs->lpszName) {
            r->setPlainText(FromCp1251(cs->lpszName).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        return 0;
    }
    case WM_SETTEXT: {
        DefWindowProcA(hwnd, msg, wParam, lParam);
        const char* s = reinterpret_cast<const char*>(lParam);
        /* the text takes the format at the start of the old text */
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
        QString t = FromCp1251(s ? s : "");
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        c.insertText(t, keep);
        r->selMin = r->selMax = 0;
        ShowSelection(r);
        ScrollToStart(r);
        return TRUE;
    }
    case WM_GETTEXT: return CopyTextOut(ApiText(r), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ApiText(r).size());
    case EM_GETSEL:
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(r->selMin);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(r->selMax);
        return MAKELRESULT(r->selMin, r->selMax);
    case EM_SETSEL:
        SetSelection(r, static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case EM_EXGETSEL: {
        CHARRANGE* cr = reinterpret_cast<CHARRANGE*>(lParam);
        if (cr) {
            cr->cpMin = r->selMin;
            cr->cpMax = r->selMax;
        }
        return 0;
    }
    case EM_EXSETSEL: {
        const CHARRANGE* cr = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!cr) return r->selMax;
        SetSelection(r, cr->cpMin, cr->cpMax);
        return r->selMax;
    }
    case EM_GETSELTEXT: {
        QTextCursor c = SelectionCursor(r);
        QString t = c.selectedText();
        t.replace(QChar(0x2029), QStringLiteral("\r\n"));
        QByteArray b = ToCp1251(t);
        if (lParam) memcpy(reinterpret_cast<char*>(lParam), b.constData(), b.size() + 1);
        return b.size();
    }
    case EM_REPLACESEL:
        ReplaceSel(hwnd, r, reinterpret_cast<const char*>(lParam));
        return 0;
    case EM_SETCHARFORMAT: return SetCharFormat(r, wParam, reinterpret_cast<const CHARFORMATA*>(lParam));
    case EM_GETCHARFORMAT: return GetCharFormat(r, wParam, reinterpret_cast<CHARFORMATA*>(lParam));
    case EM_SETBKGNDCOLOR: {
        COLORREF old = r->sysBackground ? GetSysColor(COLOR_WINDOW) : r->background;
        r->sysBackground = wParam != 0;
        r->background = static_cast<COLORREF>(lParam);
        ShowBackground(r);
        return static_cast<LRESULT>(old);
    }
    case EM_HIDESELECTION:
        r->hideSel = wParam != 0;
        if (lParam) {
            DWORD style = ControlStyle(hwnd);
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(r->hideSel ? (style & ~ES_NOHIDESEL)
                                                                         : (style | ES_NOHIDESEL)));
        }
        ShowSelection(r);
        return 0;
    case EM_SETREADONLY: {
        DWORD style = ControlStyle(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        r->setReadOnly(wParam != 0);
        return TRUE;
    }
    case EM_SETEVENTMASK: {
        DWORD old = r->eventMask;
        r->eventMask = static_cast<DWORD>(lParam);
        return old;
    }
    case EM_GETEVENTMASK: return r->eventMask;
    case EM_EXLIMITTEXT:
        r->limit = lParam == 0 ? 65536 : static_cast<int>(lParam);
        return 0;
    case EM_LIMITTEXT:
        r->limit = wParam == 0 ? 65536 : static_cast<int>(wParam);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: {
        if (ControlStyle(hwnd) & ES_READONLY) return 0;
        unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
        if (c == 0x08) {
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
    case WM_KEYDOWN: {
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        LONG len = ApiPos(r, DocLength(r));
        LONG caret = r->selMax;
        LONG target = caret;
        if (wParam == VK_LEFT) target = std::max<LONG>(0, caret - 1);
        else if (wParam == VK_RIGHT) target = std::min(len, caret + 1);
        else if (wParam == VK_HOME) target = 0;
        else if (wParam == VK_END) target = len;
        else if (wParam == VK_DELETE && !(ControlStyle(hwnd) & ES_READONLY)) {
            if (r->selMin == r->selMax && caret < len) {
                QTextCursor cur(r->document());
                cur.setPosition(DocPos(r, caret));
                cur.deleteChar();
                ShowSelection(r);
                Changed(hwnd, r);
            } else if (r->selMin != r->selMax) {
                ReplaceSel(hwnd, r, "");
            }
            return 0;
        } else {
            return 0;
        }
        if (shift) r->selMin = std::min(r->selMin, target), r->selMax = target;
        else r->selMin = r->selMax = target;
        ShowSelection(r);
        return 0;
    }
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
