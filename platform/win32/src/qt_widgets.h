/* The widgets behind ordinary windows: the client widget that forwards
 * painting and mouse input to the window procedure, and the frame of a
 * top-level window that holds the optional menu bar above the client. */
#ifndef TP_QT_WIDGETS_H
#define TP_QT_WIDGETS_H

#include <windows.h>
#include <QWidget>

namespace tp {
namespace detail {

class GenericWidget : public QWidget {
public:
    GenericWidget(HWND hwnd, QWidget* parent);
    HWND hwnd() const { return m_hwnd; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void Mouse(QMouseEvent* e, UINT msgLeft, UINT msgRight, UINT msgMiddle);
    HWND m_hwnd;
};

class FrameWidget : public QWidget {
public:
    explicit FrameWidget(HWND hwnd);
    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

}  // namespace detail
}  // namespace tp

#endif
