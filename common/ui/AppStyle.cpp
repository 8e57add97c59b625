#include "common/ui/AppStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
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

// The length of a scroll bar's piece, in device pixels: a piece's outline (its two edges along the
// bar and one across it, a bar being at most some 20 pixels thick) stays under the 96 spans at which
// the raster engine starts handing a fill to other threads.
constexpr int kPieceLength = 40;

bool isStyle(const QStyle* style, QLatin1String name) {
    return style && style->name().compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

AppStyle::AppStyle(const QString& baseKey)
    : QProxyStyle(baseKey) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The option and the widget are the caller's and may be gone by the first drawing: the arrow
    // takes the application's direction.
    return QIcon(new DeferredIcon(
        [base = QPointer<QStyle>(baseStyle()), icon] { return base ? base->standardIcon(icon) : QIcon(); }));
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const auto* cell =
        element == CE_ItemViewItem ? qstyleoption_cast<const QStyleOptionViewItem*>(option) : nullptr;
    if (!cell) return QProxyStyle::drawControl(element, option, painter, widget);
    // Fusion and Windows draw a cell as the common style does; a plain cell (left to right, its
    // text on one line that it holds whole) is its background and that line in the cell less the
    // focus frame's margins.
    const bool plain =
        painter &&
        (isStyle(baseStyle(), QLatin1String("fusion")) || isStyle(baseStyle(), QLatin1String("windows"))) &&
        !(cell->features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) &&
        !(cell->state & (State_HasFocus | State_Editing)) && cell->direction == Qt::LeftToRight &&
        !cell->text.contains(QLatin1Char('\n')) && !cell->text.contains(QChar::LineSeparator);
    if (!plain) return QProxyStyle::drawControl(element, option, painter, widget);
    const int margin = proxy()->pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = cell->rect.adjusted(margin, 0, -margin, 0);
    QTextOption wrap;
    const bool wraps = cell->features & QStyleOptionViewItem::WrapText;
    wrap.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    wrap.setTextDirection(cell->direction);
    wrap.setAlignment(QStyle::visualAlignment(cell->direction, cell->displayAlignment));
    QTextLayout layout(cell->text, cell->font);
    layout.setTextOption(wrap);
    QTextLine line;
    if (!cell->text.isEmpty()) {
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        // A text that wraps to more lines, or that does not fit and is shortened, is the base
        // style's to lay out.
        const bool fits =
            line.textLength() == cell->text.size() && line.naturalTextWidth() <= textRect.width();
        layout.endLayout();
        if (!fits) return QProxyStyle::drawControl(element, option, painter, widget);
    }
    painter->save();
    painter->setClipRect(cell->rect);
    proxy()->drawPrimitive(PE_PanelItemViewItem, cell, painter, widget);
    if (line.isValid()) {
        QPalette::ColorGroup group = cell->state & State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell->state & State_Active)) group = QPalette::Inactive;
        painter->setPen(cell->palette.color(group, cell->state & State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
        const QRect placed = QStyle::alignedRect(cell->direction, cell->displayAlignment,
                                                 layout.boundingRect().size().toSize(), textRect);
        if (line.height() + placed.top() > textRect.top()) line.draw(painter, placed.topLeft());
    }
    painter->restore();
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (control != CC_ScrollBar || !option || !painter || !painter->device())
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    const QRect bar = option->rect;
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const bool along = slider ? slider->orientation == Qt::Horizontal : bar.width() >= bar.height();
    const qreal dpr = painter->device()->devicePixelRatio();
    const QTransform& world = painter->worldTransform();
    const int step = int(kPieceLength / dpr);
    // Pieces composed onto the window give the bar's own pixels only where the bar's first fill
    // covers it opaquely and the pieces meet on whole device pixels: Fusion's bar (not its
    // fading one) in an opaque palette, painted unscaled, at whole pixels, at full opacity. The
    // bar's parts are placed from the origin, as the bar's own painting places the bar.
    const bool inPieces = isStyle(baseStyle(), QLatin1String("fusion")) && bar.topLeft() == QPoint(0, 0) &&
                          !proxy()->styleHint(SH_ScrollBar_Transient, option, widget) &&
                          option->palette.color(QPalette::Button).alpha() == 255 && dpr == qreal(int(dpr)) &&
                          step > 0 && world.type() <= QTransform::TxTranslate &&
                          world.dx() == qreal(int(world.dx())) && world.dy() == qreal(int(world.dy())) &&
                          painter->opacity() == 1.0 &&
                          painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                          (along ? bar.width() : bar.height()) > step;
    if (!inPieces) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    const int length = along ? bar.width() : bar.height();
    const QSize pieceSize = along ? QSize(step, bar.height()) : QSize(bar.width(), step);
    QImage piece(pieceSize * int(dpr), QImage::Format_ARGB32_Premultiplied);
    piece.setDevicePixelRatio(dpr);
    for (int at = 0; at < length; at += step) {
        const QRect part = along ? QRect(bar.x() + at, bar.y(), std::min(step, length - at), bar.height())
                                 : QRect(bar.x(), bar.y() + at, bar.width(), std::min(step, length - at));
        piece.fill(Qt::transparent);
        {
            QPainter p(&piece);
            p.setRenderHints(painter->renderHints());
            p.setFont(painter->font());
            p.setLayoutDirection(painter->layoutDirection());
            p.translate(-part.topLeft());
            p.setBrushOrigin(painter->brushOrigin());
            QProxyStyle::drawComplexControl(control, option, &p, widget);
        }
        painter->drawImage(part.topLeft(), piece, QRect(QPoint(0, 0), part.size() * int(dpr)));
    }
}

void AppStyle::install() {
    // Without a widget application (a console tool's or a test's core application) there is no
    // style to lay it over.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QStyle* current = QApplication::style();
    if (!dynamic_cast<AppStyle*>(current)) QApplication::setStyle(new AppStyle(current->name()));
}
