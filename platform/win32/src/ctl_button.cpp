/* The "BUTTON" control: push buttons, check boxes, radio buttons and group
 * boxes over the matching Qt widgets. The check state lives in the control;
 * a click (mouse, Space, BM_CLICK) runs through the window procedure so
 * automatic buttons change state before BN_CLICKED reaches the parent. */
#include "ctl_common.h"

#include <windows.h>
#include <tp/cp1251.h>
#include <tp/qtwin.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace tp {
namespace {

// The control's own state, kept apart from the Qt widget: messages read and write it here, and
// ShowCheck only mirrors the check into the widget.
struct ButtonData {
    // BM_SETCHECK brings a value into the range BST_UNCHECKED to BST_INDETERMINATE before storing
    // it.
    UINT check = BST_UNCHECKED;
    // Set through BM_SETSTATE. WM_KEYUP tests it, so releasing Space clicks only after a press was
    // recorded.
    bool pushed = false;
};

// Mixed into every button widget beside its Qt base. The virtual destructor makes it polymorphic,
// which lets Data cast across from a plain QWidget to the state.
class ButtonHolder {
public:
    virtual ~ButtonHolder() = default;
    ButtonData ctl;
};

/* Qt must not change the state by itself: the window procedure does. */
class PushWidget : public QPushButton, public ButtonHolder {
public:
    explicit PushWidget(QWidget* p) : QPushButton(p) {}
};
class CheckWidget : public QCheckBox, public ButtonHolder {
public:
    explicit CheckWidget(QWidget* p) : QCheckBox(p) {}
protected:
    // Qt calls this on a click before it emits clicked. Left to Qt, a BS_CHECKBOX would show a new
    // mark while ctl.check still held the old one.
    void nextCheckState() override {}
};
class RadioWidget : public QRadioButton, public ButtonHolder {
public:
    // Qt's exclusivity goes by parent widget rather than WS_GROUP, and it refuses to uncheck the
    // checked button, so clearing one with BM_SETCHECK would not show.
    explicit RadioWidget(QWidget* p) : QRadioButton(p) { setAutoExclusive(false); }
protected:
    void nextCheckState() override {}
};
/* A group box as the system draws it: an etched frame (one line with
 * BS_FLAT) whose top edge runs through the middle of the caption's line,
 * the caption over it near the left end. */
class GroupWidget : public QGroupBox, public ButtonHolder {
public:
    explicit GroupWidget(QWidget* p) : QGroupBox(p) {}
    /* The caption's rectangle, and the row of the frame's top edge. */
    QRect CaptionRect() const {
        QFontMetrics fm(font());
        if (title().isEmpty()) return QRect(0, 0, 0, fm.height());
        int w = fm.size(Qt::TextShowMnemonic, title()).width();
        return QRect(fm.averageCharWidth() + 2, 0, w, fm.height());
    }
    int FrameTop() const { return title().isEmpty() ? 0 : CaptionRect().height() / 2; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        // drawRect with a one-pixel pen paints one pixel past the rectangle's width and height,
        // hence the -1 on the right and bottom.
        QRect frame = rect().adjusted(0, FrameTop(), -1, -1);
        if (isFlat()) {
            p.setPen(pal.color(QPalette::Dark));
            p.drawRect(frame);
        } else {
            p.setPen(pal.color(QPalette::Light));
            // The light rectangle lies one pixel right of and below the dark one. For an
            // uncaptioned 100x50 box, light covers columns 1 to 99 and dark, drawn over it,
            // columns 0 to 98.
            p.drawRect(frame.adjusted(1, 1, 0, 0));
            p.setPen(pal.color(QPalette::Dark));
            p.drawRect(frame.adjusted(0, 0, -1, -1));
        }
        if (title().isEmpty()) return;
        QRect caption = CaptionRect();
        // Wipes the frame line behind the caption with two pixels to spare on each side, so it
        // must follow the frame and precede the text.
        p.fillRect(caption.adjusted(-2, 0, 2, 0), pal.color(QPalette::Window));
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, title());
    }
};

// Null when the window has no widget or one of another kind, so callers also use it to ask whether
// a window is a button.
ButtonData* Data(HWND hwnd) {
    ButtonHolder* h = dynamic_cast<ButtonHolder*>(WidgetFromHwnd(hwnd));
    return h ? &h->ctl : nullptr;
}

UINT Kind(HWND hwnd) { return ControlStyle(hwnd) & BS_TYPEMASK; }

bool IsRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(UINT kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

// Changes only what is shown. Setting a check from code makes Qt emit no clicked signal, so this
// cannot lead back into BM_CLICK.
void ShowCheck(HWND hwnd, UINT check) {
    QWidget* w = WidgetFromHwnd(hwnd);
    if (auto* c = dynamic_cast<CheckWidget*>(w)) {
        c->setTristate(check == BST_INDETERMINATE || Kind(hwnd) == BS_3STATE || Kind(hwnd) == BS_AUTO3STATE);
        c->setCheckState(check == BST_CHECKED ? Qt::Checked
                         : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (auto* r = dynamic_cast<RadioWidget*>(w)) {
        r->setChecked(check == BST_CHECKED);
    }
}

/* An automatic radio button clears the other automatic radio buttons of its
 * group: the siblings from the previous WS_GROUP control to the next one. */
void UncheckGroupSiblings(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    HWND first = hwnd;
    // Stops at hwnd itself when it starts the group, or at the first sibling when no control
    // before it has WS_GROUP.
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        // With A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A, clears A and B,
        // and stops at D.
        if (w != first && (GetWindowLongA(w, GWL_STYLE) & WS_GROUP)) break;
        // Data is tested first because the low style bits of other window classes have meanings of
        // their own.
        if (w != hwnd && Data(w) && Kind(w) == BS_AUTORADIOBUTTON)
            SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Sends the state change as BM_SETCHECK, so a replaced window procedure sees it too. Manual kinds
// skip every branch and only notify, leaving the new state to the parent.
void Click(HWND hwnd) {
    ButtonData* d = Data(hwnd);
    if (!d || !IsWindowEnabled(hwnd)) return;
    UINT kind = Kind(hwnd);
    if (kind == BS_GROUPBOX) return;
    if (kind == BS_AUTOCHECKBOX) {
        SendMessageA(hwnd, BM_SETCHECK, d->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (kind == BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate, then unchecked again.
        UINT next = d->check == BST_UNCHECKED ? BST_CHECKED : d->check == BST_CHECKED ? BST_INDETERMINATE
                                                                                        : BST_UNCHECKED;
        SendMessageA(hwnd, BM_SETCHECK, next, 0);
    } else if (kind == BS_AUTORADIOBUTTON) {
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupSiblings(hwnd);
    }
    // Comes last: the parent's handler may destroy the button, and d with it.
    NotifyParent(hwnd, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonData* d = Data(hwnd);
    if (!d) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        const char* s = reinterpret_cast<const char*>(lParam);
        QString text = LabelText(s ? s : "");
        QWidget* w = WidgetFromHwnd(hwnd);
        if (auto* g = dynamic_cast<QGroupBox*>(w)) g->setTitle(text);
        else if (auto* b = dynamic_cast<QAbstractButton*>(w)) b->setText(text);
        return r;
    }
    case BM_GETCHECK: return IsCheck(Kind(hwnd)) || IsRadio(Kind(hwnd)) ? d->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        UINT kind = Kind(hwnd);
        if (!IsCheck(kind) && !IsRadio(kind)) return 0;
        UINT check = static_cast<UINT>(wParam);
        // Kinds with two states take indeterminate as checked; the next line does the same for
        // larger values, so 5 is stored as BST_CHECKED. Group siblings are not touched here, only
        // in Click.
        if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) check = BST_CHECKED;
        if (check > BST_INDETERMINATE) check = BST_CHECKED;
        d->check = check;
        ShowCheck(hwnd, check);
        return 0;
    }
    // The check value fills the low two bits and the flags are added above it: checked, pushed and
    // focused gives 1 | 4 | 8 = 13.
    case BM_GETSTATE: {
        UINT state = (IsCheck(Kind(hwnd)) || IsRadio(Kind(hwnd))) ? d->check : 0;
        if (d->pushed) state |= BST_PUSHED;
        if (GetFocus() == hwnd) state |= BST_FOCUS;
        return state;
    }
    case BM_SETSTATE: {
        d->pushed = wParam != 0;
        if (auto* b = dynamic_cast<QAbstractButton*>(WidgetFromHwnd(hwnd))) b->setDown(d->pushed);
        return 0;
    }
    case BM_SETSTYLE: {
        DWORD style = ControlStyle(hwnd);
        // Replaces the low word, which holds the BS_ bits, and keeps the WS_ bits above it. The
        // widget stays the one MakeButton chose for the original kind.
        style = (style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        if (auto* p = dynamic_cast<PushWidget*>(WidgetFromHwnd(hwnd))) p->setDefault(Kind(hwnd) == BS_DEFPUSHBUTTON);
        return 0;
    }
    case BM_CLICK: Click(hwnd); return 0;
    case WM_GETDLGCODE: {
        UINT kind = Kind(hwnd);
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_KEYDOWN:
        // Key repeat merely sets the pushed state again; the click waits for the release.
        if (wParam == VK_SPACE) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && d->pushed) {
            // Released before Click, so a parent that asks for BM_GETSTATE while handling
            // BN_CLICKED does not find the button pushed.
            SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
            Click(hwnd);
        }
        return 0;
    case WM_CHAR: return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Picks the widget class from the creation style, and ButtonProc finds its state through that
// widget from then on.
QWidget* MakeButton(HWND hwnd, QWidget* parent, const CREATESTRUCTA& cs) {
    DWORD style = static_cast<DWORD>(cs.style);
    UINT kind = style & BS_TYPEMASK;
    // A resource ordinal in lpszName is a number, not a pointer to text, and must not be read as a
    // string.
    QString text = LabelText(cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "");
    if (kind == BS_GROUPBOX) {
        auto* g = new GroupWidget(parent);
        g->setTitle(text);
        g->setFlat(style & BS_FLAT);
        g->setFocusPolicy(Qt::NoFocus);
        /* a frame around later controls: below them, and clicks pass through */
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->lower();
        g->setEnabled(!(cs.style & WS_DISABLED));
        return g;
    }
    QAbstractButton* b;
    if (IsCheck(kind)) b = new CheckWidget(parent);
    else if (IsRadio(kind)) b = new RadioWidget(parent);
    else {
        auto* p = new PushWidget(parent);
        p->setDefault(kind == BS_DEFPUSHBUTTON);
        // Otherwise Qt could make the button a dialog's default whenever it gets the focus,
        // regardless of BS_DEFPUSHBUTTON.
        p->setAutoDefault(false);
        b = p;
    }
    b->setText(text);
    if ((style & BS_LEFTTEXT) && !dynamic_cast<PushWidget*>(b)) b->setLayoutDirection(Qt::RightToLeft);
    if (dynamic_cast<PushWidget*>(b)) {
        /* a flat button keeps a plain one-line frame, without the 3-D look */
        QString css;
        // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask. With both bits or
        // neither, align stays empty and the text keeps Qt's centring.
        UINT h = style & BS_CENTER;
        QString align = h == BS_LEFT ? QStringLiteral("left") : h == BS_RIGHT ? QStringLiteral("right") : QString();
        if (style & BS_FLAT) {
            css = QStringLiteral("QPushButton { border: 1px solid palette(shadow); background: palette(button);"
                                 " padding: 0px 3px; %1 }"
                                 "QPushButton:pressed { background: palette(mid); }"
                                 "QPushButton:disabled { color: palette(mid); border-color: palette(mid); }")
                      .arg(align.isEmpty() ? QString() : QStringLiteral("text-align: %1;").arg(align));
        } else if (!align.isEmpty()) {
            css = QStringLiteral("QPushButton { text-align: %1; padding: 0px 3px; }").arg(align);
        }
        // Set only when needed, since a style sheet replaces part of the native drawing.
        if (!css.isEmpty()) b->setStyleSheet(css);
    }
    // Sends Qt's clicks down the same path as a program's BM_CLICK. The check state is still the
    // old one at this point, and Click advances it.
    QObject::connect(b, &QAbstractButton::clicked, [hwnd] { SendMessageA(hwnd, BM_CLICK, 0, 0); });
    b->setEnabled(!(cs.style & WS_DISABLED));
    return b;
}

}  // namespace

// Must run before the first "BUTTON" window is created. MakeButton supplies each window's widget
// and ButtonProc handles its messages.
void RegisterButtonClass() {
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ButtonProc;
    wc.lpszClassName = "BUTTON";
    RegisterClassWithWidget(wc, MakeButton);
}

}  // namespace tp
