#include "common/ui/AppStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QImage pixelsOf(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A bar's option as the bar's own painting makes it.
struct Bar : QScrollBar {
    using QScrollBar::QScrollBar;
    QStyleOptionSlider option() {
        QStyleOptionSlider o;
        initStyleOption(&o);
        o.subControls = QStyle::SC_All;
        return o;
    }
};

// The bar drawn by a style onto an opaque window colour, at a device pixel ratio and a translation,
// clipped to the bar as a widget's painting is.
QImage drawn(const QStyle& style, const QStyleOptionSlider& option, qreal dpr = 1, QTransform world = {}) {
    QImage image((option.rect.size() + QSize(8, 8)) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(QColor(0xee, 0xe8, 0xd5));
    QPainter p(&image);
    p.setTransform(world);
    p.setClipRect(option.rect);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p);
    p.end();
    return image;
}

// How many pixels differ, and by how much at most in one channel.
std::pair<int, int> difference(const QImage& a, const QImage& b) {
    int pixels = 0, most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p == q) continue;
            ++pixels;
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return {pixels, most};
}

} // namespace

// The extension arrows come later but are the base style's own; every other icon is passed on.
TEST(AppStyle, DrawsTheBaseStylesIconsTheExtensionArrowsOnFirstUse) {
    AppStyle style;
    QStyle* base = style.baseStyle();
    ASSERT_TRUE(base);
    for (QStyle::StandardPixmap icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton, QStyle::SP_ArrowUp}) {
        const QIcon mine = style.standardIcon(icon);
        const QIcon theirs = base->standardIcon(icon);
        EXPECT_EQ(mine.isNull(), theirs.isNull()) << icon;
        for (int size : {8, 16, 32}) {
            EXPECT_EQ(mine.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size))) << icon;
            EXPECT_EQ(pixelsOf(mine, size), pixelsOf(theirs, size)) << icon << " " << size;
        }
        // A copy (as a button keeps one) draws the same.
        const QIcon copy = mine;
        EXPECT_EQ(pixelsOf(copy, 16), pixelsOf(theirs, 16)) << icon;
    }
}

// Installed as the application's style, over the style the application had, a menu bar too narrow
// for its menus shows the arrow.
TEST(AppStyle, AMenuBarsExtensionShowsItsArrow) {
    // The style is the whole program's: the tests after this one get back the style they had (the
    // Windows style lets a menu's disabled items take the keyboard's highlight, for one).
    struct Restore {
        QString name = QApplication::style()->name();
        ~Restore() { QApplication::setStyle(name); }
    } restore;
    QApplication::setStyle(QStringLiteral("windows"));
    AppStyle::install();
    AppStyle::install(); // once is enough: the second keeps it
    ASSERT_TRUE(dynamic_cast<AppStyle*>(QApplication::style()));
    EXPECT_EQ(static_cast<AppStyle*>(QApplication::style())->baseStyle()->name(), "windows");
    QMenuBar bar;
    bar.setNativeMenuBar(false);
    for (int i = 0; i < 12; ++i)
        bar.addMenu(QStringLiteral("Menu %1").arg(i));
    bar.resize(120, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    auto* arrow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_FALSE(arrow->icon().isNull());
    QStyle* base = static_cast<AppStyle*>(QApplication::style())->baseStyle();
    EXPECT_EQ(pixelsOf(arrow->icon(), 16),
              pixelsOf(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar), 16));
}

// A scroll bar drawn in pieces is the base style's bar: the same gradients, buttons, arrows and
// slider on the same pixels, in every state, whatever its length, both ways. The one difference is
// the closing corner of an outline that a cut crosses, a shade at one or two pixels of each.
TEST(AppStyle, DrawsAScrollBarInPiecesAsItsBaseStyleDoes) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    AppStyle mine(QStringLiteral("fusion"));
    struct Case {
        Qt::Orientation orientation;
        int length;
        int value; // of 0 .. 1000
        QStyle::State extra;
        QStyle::SubControls active;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {Qt::Horizontal, 984, 0, {}, QStyle::SC_None, Qt::LeftToRight},
        {Qt::Horizontal, 984, 500, QStyle::State_Sunken, QStyle::SC_ScrollBarSlider, Qt::LeftToRight},
        {Qt::Horizontal, 600, 1000, QStyle::State_MouseOver, QStyle::SC_ScrollBarAddLine, Qt::RightToLeft},
        {Qt::Horizontal, 39, 0, {}, QStyle::SC_None, Qt::LeftToRight}, // one piece: drawn whole
        {Qt::Vertical, 434, 0, {}, QStyle::SC_None, Qt::LeftToRight},
        {Qt::Vertical, 434, 1000, QStyle::State_Sunken, QStyle::SC_ScrollBarSubLine, Qt::LeftToRight},
        {Qt::Vertical, 1201, 333, QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider, Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        Bar bar(c.orientation);
        bar.setRange(0, 1000);
        bar.setPageStep(c.length > 100 ? 40 : 400);
        bar.setValue(c.value);
        bar.setLayoutDirection(c.direction);
        bar.resize(c.orientation == Qt::Horizontal ? QSize(c.length, 14) : QSize(14, c.length));
        for (bool enabled : {true, false}) {
            bar.setEnabled(enabled);
            QStyleOptionSlider option = bar.option();
            option.state |= c.extra;
            option.activeSubControls = c.active;
            for (qreal dpr : {1.0, 2.0}) {
                const auto [pixels, most] = difference(drawn(mine, option, dpr), drawn(*fusion, option, dpr));
                EXPECT_LE(pixels, 4 * int(dpr * dpr))
                    << c.length << " " << c.value << " " << enabled << " " << dpr;
                EXPECT_LE(most, 16) << c.length << " " << c.value << " " << enabled << " " << dpr;
            }
            // Moved by whole pixels the bar is still drawn in pieces, by a fraction or scaled as a
            // whole, as the base style draws it.
            const auto moved = difference(drawn(mine, option, 1, QTransform::fromTranslate(7, -2)),
                                          drawn(*fusion, option, 1, QTransform::fromTranslate(7, -2)));
            EXPECT_LE(moved.first, 4);
            for (const QTransform& world :
                 {QTransform::fromTranslate(0.5, 0), QTransform::fromScale(1.5, 1.5)})
                EXPECT_EQ(drawn(mine, option, 1, world), drawn(*fusion, option, 1, world));
        }
    }
    // Over another style the bar is that style's, untouched.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    AppStyle overWindows(QStringLiteral("windows"));
    Bar bar(Qt::Horizontal);
    bar.resize(700, 16);
    EXPECT_EQ(drawn(overWindows, bar.option()), drawn(*windows, bar.option()));
}

// A bar whose option is placed away from the origin (its parts' places are the origin's) is drawn
// as the base style draws it, whole.
TEST(AppStyle, DrawsAScrollBarAwayFromTheOriginWhole) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    AppStyle mine(QStringLiteral("fusion"));
    Bar bar(Qt::Horizontal);
    bar.resize(500, 14);
    QStyleOptionSlider option = bar.option();
    option.rect.translate(3, 5);
    EXPECT_EQ(drawn(mine, option), drawn(*fusion, option));
}

// A plain cell of a list is the base style's cell to the pixel: background, selection, colours,
// alignment and elision; cells that are not plain are the base style's own drawing.
TEST(AppStyle, DrawsAListsCellAsItsBaseStyleDoes) {
    for (const char* key : {"fusion", "windows"}) {
        const std::unique_ptr<QStyle> base(QStyleFactory::create(QLatin1String(key)));
        AppStyle mine{QLatin1String(key)};
        struct Case {
            QString text;
            Qt::Alignment align;
            QStyle::State state;
            QStyleOptionViewItem::ViewItemFeatures features;
            Qt::LayoutDirection direction;
            QBrush background;
            QSize size;
        };
        const QStyle::State normal = QStyle::State_Enabled | QStyle::State_Active;
        // clang-format off
        const Case cases[] = {
            {"DL1ABC", Qt::AlignLeft | Qt::AlignVCenter, normal, {}, Qt::LeftToRight, QBrush(), {80, 16}},
            {"14.074", Qt::AlignRight | Qt::AlignVCenter, normal, {}, Qt::LeftToRight, QColor(0xf0, 0xf0, 0xff), {60, 16}},
            {"FT8", Qt::AlignHCenter | Qt::AlignVCenter, normal | QStyle::State_Selected, {}, Qt::LeftToRight, QBrush(), {40, 15}},
            {"2026-12-20", Qt::AlignLeft | Qt::AlignVCenter, QStyle::State_Enabled | QStyle::State_Selected, {}, Qt::LeftToRight, QBrush(), {90, 16}},
            {"disabled", Qt::AlignLeft | Qt::AlignTop, QStyle::State_None, {}, Qt::LeftToRight, QBrush(), {70, 18}},
            {"a note far too long for its narrow column", Qt::AlignLeft | Qt::AlignVCenter, normal, {}, Qt::LeftToRight, QBrush(), {90, 16}},
            {"Dolnoslaskie", Qt::AlignHCenter | Qt::AlignVCenter, normal, {}, Qt::LeftToRight, QBrush(), {60, 14}},
            {"Mazowieckie", Qt::AlignRight | Qt::AlignVCenter, normal | QStyle::State_Selected, {}, Qt::LeftToRight, QBrush(), {50, 14}},
            {"مرحبا بالعالم", Qt::AlignLeft | Qt::AlignVCenter, normal, {}, Qt::RightToLeft, QBrush(), {70, 16}},
            {"", Qt::AlignLeft | Qt::AlignVCenter, normal | QStyle::State_Selected, {}, Qt::LeftToRight, QBrush(Qt::yellow), {50, 16}},
            {"tall", Qt::AlignLeft | Qt::AlignBottom, normal, {}, Qt::LeftToRight, QBrush(), {40, 8}},
            // A list that wraps its texts, with one that fits on its line.
            {"DL1ABC", Qt::AlignLeft | Qt::AlignVCenter, normal, QStyleOptionViewItem::WrapText, Qt::LeftToRight, QBrush(), {80, 16}},
            {"Longestwordofthem", Qt::AlignLeft | Qt::AlignVCenter, normal, QStyleOptionViewItem::WrapText, Qt::LeftToRight, QBrush(), {50, 16}},
            // Not plain: the base style draws them itself.
            {"two\nlines", Qt::AlignLeft | Qt::AlignVCenter, normal, QStyleOptionViewItem::WrapText, Qt::LeftToRight, QBrush(), {80, 32}},
            {"a note that wraps to two lines", Qt::AlignLeft | Qt::AlignVCenter, normal, QStyleOptionViewItem::WrapText, Qt::LeftToRight, QBrush(), {90, 32}},
            {"current", Qt::AlignLeft | Qt::AlignVCenter, normal | QStyle::State_HasFocus, {}, Qt::LeftToRight, QBrush(), {80, 16}},
            {"ticked", Qt::AlignLeft | Qt::AlignVCenter, normal, QStyleOptionViewItem::HasCheckIndicator, Qt::LeftToRight, QBrush(), {80, 16}},
        };
        // clang-format on
        for (const Case& c : cases) {
            QStyleOptionViewItem cell;
            cell.rect = QRect(QPoint(5, 3), c.size);
            cell.text = c.text;
            cell.displayAlignment = c.align;
            cell.state = c.state;
            cell.features = c.features | (c.text.isEmpty() ? QStyleOptionViewItem::None
                                                           : QStyleOptionViewItem::HasDisplay);
            cell.checkState = Qt::Checked;
            cell.direction = c.direction;
            cell.backgroundBrush = c.background;
            cell.palette = base->standardPalette();
            cell.font = QFont(QStringLiteral("DejaVu Sans"));
            cell.font.setPixelSize(12);
            cell.fontMetrics = QFontMetrics(cell.font);
            cell.textElideMode = Qt::ElideRight;
            cell.showDecorationSelected = true;
            auto draw = [&cell](const QStyle& style) {
                QImage image(cell.rect.size() + QSize(10, 6), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter p(&image);
                style.drawControl(QStyle::CE_ItemViewItem, &cell, &p);
                p.end();
                return image;
            };
            EXPECT_EQ(draw(mine), draw(*base)) << key << " " << qPrintable(c.text);
        }
    }
}
