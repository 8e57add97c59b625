#include "common/ui/AppStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// An icon that asks for its real one the first time anything of it is needed.
class DeferredIcon : public QIconEngine {
public:
    explicit DeferredIcon(std::function<QIcon()> make)
        : state_(std::make_shared<State>(State{std::move(make), std::nullopt})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIcon"); }
    // Copies share the one real icon, made once.
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };
    QIcon& icon() {
        if (!state_->icon) state_->icon = state_->make();
        return *state_->icon;
    }
    std::shared_ptr<State> state_;
};

} // namespace

AppStyle::AppStyle(const QString& baseKey)
    : QProxyStyle(baseKey) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The option and the widget are the caller's and may be gone by the first drawing: the arrow
    // takes the application's direction.
    return QIcon(new DeferredIcon([base = QPointer<QStyle>(baseStyle()), icon] {
        return base ? base->standardIcon(icon) : QIcon();
    }));
}

void AppStyle::install() {
    // Without a widget application (a console tool's or a test's core application) there is no
    // style to lay it over.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QStyle* current = QApplication::style();
    if (!dynamic_cast<AppStyle*>(current)) QApplication::setStyle(new AppStyle(current->name()));
}
