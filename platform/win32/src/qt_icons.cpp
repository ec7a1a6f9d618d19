/* Standard icons that are read when they are first drawn or asked about.
 * The style reads its standard icons from image files in Qt's resources,
 * and reading a file of a built-in format through a reader that guesses
 * the format first loads every image-format plug-in to ask it. Widgets take
 * such icons when they are made (the menu bar's extension button, the
 * buttons of a maximized MDI child) though most are never drawn; here each
 * is an icon whose engine asks the style for the real one at its first use,
 * so the icons and what they draw stay as they are. */
#include "qt_internal.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace tp {
namespace detail {

namespace {

class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QProxyStyle* style, QStyle::StandardPixmap sp, const QStyleOption* opt, const QWidget* w)
        : style_(style), sp_(sp), widget_(const_cast<QWidget*>(w)), hasOption_(opt != nullptr) {
        if (opt) option_ = *opt;
    }

    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    /* size is in device pixels here; QIcon::pixmap takes it in logical
     * ones and scales it by the application's pixel ratio again. */
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
        return Real().pixmap(dpr > 1.0 ? size / dpr : size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override {
        return Real().availableSizes(mode, state);
    }
    QString iconName() const override { return Real().name(); }
    QString key() const override { return QStringLiteral("tp.deferredstandardicon"); }
    void virtual_hook(int id, void* data) override {
        if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(data) = Real().isNull();
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

private:
    const QIcon& Real() const {
        if (!resolved_) {
            resolved_ = true;
            if (style_) real_ = style_->QProxyStyle::standardIcon(sp_, hasOption_ ? &option_ : nullptr, widget_);
        }
        return real_;
    }

    QPointer<QProxyStyle> style_;
    QStyle::StandardPixmap sp_;
    QPointer<QWidget> widget_;
    QStyleOption option_;
    bool hasOption_;
    mutable bool resolved_ = false;
    mutable QIcon real_;
};

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const override {
        return QIcon(new DeferredIconEngine(const_cast<DeferredIconStyle*>(this), sp, opt, w));
    }
};

}  // namespace

void InstallDeferredStandardIcons() {
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    // The same style underneath, under its own name.
    const QString name = QApplication::style()->objectName();
    auto* style = new DeferredIconStyle(name);
    style->setObjectName(name);
    QApplication::setStyle(style);
}

}  // namespace detail
}  // namespace tp
