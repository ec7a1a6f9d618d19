/* The "STATIC" control: a text label drawn as DrawText draws it. The text
 * is plain: blanks and tabs are kept, "&x" underlines x (SS_NOPREFIX shows
 * the ampersand), "&&" is one ampersand, and nothing else has a meaning. */
#include "ctl_common.h"

#include <windows.h>
#include <tp/qtwin.h>

#include <QFrame>
#include <QPainter>

namespace tp {
namespace {

class StaticWidget : public QFrame {
public:
    explicit StaticWidget(QWidget* p) : QFrame(p) {}
    QString text;
    int flags = Qt::AlignLeft | Qt::AlignTop;  // alignment and the drawing flags of QPainter::drawText

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(contentsRect(), flags, text);
    }
};

/* QPainter::drawText flags of a static's style: SS_LEFT, SS_CENTER and
 * SS_RIGHT break lines at words (a box one line high keeps its line, so a
 * face wider than the one the template was drawn for does not push the end
 * of it out of sight), SS_LEFTNOWORDWRAP and SS_SIMPLE never do; tabs
 * expand; "&" marks a mnemonic unless SS_NOPREFIX. */
int TextFlags(DWORD style, bool multiLine) {
    UINT type = style & SS_TYPEMASK;
    int v = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    int flags = Qt::TextExpandTabs | v;
    if (type == SS_CENTER) flags |= Qt::AlignHCenter;
    else if (type == SS_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    if (multiLine && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)) flags |= Qt::TextWordWrap;
    if (!(style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    return flags;
}

void Show(HWND hwnd, const char* s) {
    if (auto* l = dynamic_cast<StaticWidget*>(WidgetFromHwnd(hwnd))) {
        l->text = LabelText(s);
        l->update();
    }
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

// FIXME: the picture styles (SS_ICON, SS_BITMAP) and the frames and rectangles (SS_BLACKRECT, ...) draw as text.
QWidget* MakeStatic(HWND, QWidget* parent, const CREATESTRUCTA& cs) {
    auto* l = new StaticWidget(parent);
    DWORD style = static_cast<DWORD>(cs.style);
    l->setFocusPolicy(Qt::NoFocus);
    if (!(style & SS_NOTIFY)) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->flags = TextFlags(style, cs.cy >= 2 * l->fontMetrics().height());
    if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->text = LabelText(cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "");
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
