/* The "STATIC" control: a text label over QLabel. */
#include "ctl_common.h"

#include <windows.h>
#include <tp/qtwin.h>

#include <QLabel>

namespace tp {
namespace {

// Shows a window's text in a label. MakeStatic builds the label from the creation styles and
// StaticProc passes later text changes to Show; both turn the text into HTML with StaticText, so
// the label must stay in rich text format. Without SS_NOTIFY the control lets the mouse through,
// in Qt and in hit testing alike.
class StaticWidget : public QLabel {
public:
    explicit StaticWidget(QWidget* p) : QLabel(p) {}
};

/* "&x" marks a mnemonic, shown underlined; "&&" is one ampersand. */
QString StaticText(const char* s, bool noPrefix) {
    QString text = LabelText(s);
    // Escaped even without mnemonics, since the label would read "<" as markup.
    if (noPrefix) return text.toHtmlEscaped();
    QString html;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // A single "&" at the very end has nothing to mark and is shown as itself.
        if (c == '&' && i + 1 < text.size()) {
            // The ++i consumes the second character, so "&&&x" gives one ampersand and an
            // underlined x.
            QChar n = text[++i];
            html += n == '&' ? QStringLiteral("&amp;") : "<u>" + QString(n).toHtmlEscaped() + "</u>";
        } else {
            html += QString(c).toHtmlEscaped();
        }
    }
    return html;
}

void Show(HWND hwnd, const char* s) {
    if (auto* l = dynamic_cast<StaticWidget*>(WidgetFromHwnd(hwnd)))
        l->setText(StaticText(s ? s : "", ControlStyle(hwnd) & SS_NOPREFIX));
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        Show(hwnd, reinterpret_cast<const char*>(lParam));
        return r;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
        // HTTRANSPARENT passes the mouse to the window underneath.
        if (!(ControlStyle(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

QWidget* MakeStatic(HWND, QWidget* parent, const CREATESTRUCTA& cs) {
    auto* l = new StaticWidget(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    l->setTextFormat(Qt::RichText);
    l->setFocusPolicy(Qt::NoFocus);
    if (!(style & SS_NOTIFY)) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The types are numbers within the mask, not separate bits, so they are compared and not
    // tested with &.
    UINT type = style & SS_TYPEMASK;
    Qt::Alignment v = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    if (type == SS_CENTER) l->setAlignment(Qt::AlignHCenter | v);
    else if (type == SS_RIGHT) l->setAlignment(Qt::AlignRight | v);
    else l->setAlignment(Qt::AlignLeft | v);
    /* a label one line high keeps its line: a face wider than the one the
     * template was drawn for must not push the end of it out of sight */
    bool multiLine = cs.cy >= 2 * l->fontMetrics().height();
    // With a font height of 16, a label 32 high wraps and one 31 high does not.
    l->setWordWrap(multiLine && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT));
    if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A resource number in place of a name is not a readable string and gives an empty label.
    const char* name = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
    l->setText(StaticText(name, style & SS_NOPREFIX));
    l->setEnabled(!(cs.style & WS_DISABLED));
    return l;
}

}  // namespace

void RegisterStaticClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = StaticProc;
    wc.lpszClassName = "STATIC";
    RegisterClassWithWidget(wc, MakeStatic);
}

}  // namespace tp
