#include "qt_widgets.h"

#include "qt_internal.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

namespace tp {
namespace detail {

GenericWidget::GenericWidget(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
    setMouseTracking(true);
    // The platform decides which window has the focus; a click does not move it.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void GenericWidget::paintEvent(QPaintEvent* e) {
    WindowRec* r = Find(m_hwnd);
    if (!r) return;
    r->paintDepth++;
    QRect savedRect = r->paintRect;
    bool savedPainted = r->painted;
    r->paintRect = e->rect();
    r->painted = false;
    r->invalid -= e->region();
    SendMessageA(m_hwnd, WM_PAINT, 0, 0);
    // A window that forgot EndPaint (or was destroyed while painting): its
    // painter may not outlive the paint event.
    if (HDC open = OpenPaintDC(this)) FreeDC(open);
    r = Find(m_hwnd);
    if (!r) return;
    r->paintDepth--;
    r->paintRect = savedRect;
    r->painted = savedPainted;
    QPainter p(this);
    DrawCaret(m_hwnd, p);
}

static WPARAM MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    WPARAM k = 0;
    if (b & Qt::LeftButton) k |= MK_LBUTTON;
    if (b & Qt::RightButton) k |= MK_RBUTTON;
    if (b & Qt::MiddleButton) k |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) k |= MK_SHIFT;
    if (m & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

/* Mouse messages go to the capture window when there is one, with the point
 * in that window's client coordinates. */
void GenericWidget::Mouse(QMouseEvent* e, UINT msgLeft, UINT msgRight, UINT msgMiddle) {
    UINT msg = 0;
    switch (e->button()) {
    case Qt::LeftButton: msg = msgLeft; break;
    case Qt::RightButton: msg = msgRight; break;
    case Qt::MiddleButton: msg = msgMiddle; break;
    default: return;
    }
    HWND target = m_hwnd;
    HWND cap = GetCapture();
    if (cap && Find(cap)) target = cap;
    WindowRec* t = Find(target);
    if (!t || !t->widget) return;
    QPoint pt = t->widget->mapFromGlobal(e->globalPos());
    SendMessageA(target, msg, MouseKeys(e->buttons(), e->modifiers()), MAKELPARAM(pt.x(), pt.y()));
}

void GenericWidget::mousePressEvent(QMouseEvent* e) {
    Mouse(e, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
}

void GenericWidget::mouseReleaseEvent(QMouseEvent* e) {
    Mouse(e, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
}

/* A double click is WM_xBUTTONDBLCLK only for classes with CS_DBLCLKS. */
void GenericWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    WindowRec* r = Find(m_hwnd);
    if (!r) return;
    if (r->cls->wc.style & CS_DBLCLKS)
        Mouse(e, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
    else
        Mouse(e, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
}

void GenericWidget::mouseMoveEvent(QMouseEvent* e) {
    HWND target = m_hwnd;
    HWND cap = GetCapture();
    if (cap && Find(cap)) target = cap;
    WindowRec* t = Find(target);
    if (!t || !t->widget) return;
    QPoint pt = t->widget->mapFromGlobal(e->globalPos());
    SendMessageA(target, WM_MOUSEMOVE, MouseKeys(e->buttons(), e->modifiers()), MAKELPARAM(pt.x(), pt.y()));
}

/* WM_MOUSEWHEEL: key flags and the delta in wParam, the screen point in lParam. */
void GenericWidget::wheelEvent(QWheelEvent* e) {
    int delta = e->angleDelta().y();
    if (!delta) return;
    QPoint g = e->globalPosition().toPoint();
    WPARAM keys = MouseKeys(e->buttons(), e->modifiers());
    WPARAM w = MAKEWPARAM(keys, delta & 0xffff);
    SendMessageA(m_hwnd, WM_MOUSEWHEEL, w, MAKELPARAM(g.x(), g.y()));
}

FrameWidget::FrameWidget(HWND hwnd) : QWidget(nullptr), m_hwnd(hwnd) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

}  // namespace detail
}  // namespace tp
