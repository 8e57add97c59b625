#include "common/ui/AppStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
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
    for (QStyle::StandardPixmap icon : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                        QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton,
                                        QStyle::SP_ArrowUp}) {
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
                EXPECT_LE(pixels, 4 * int(dpr * dpr)) << c.length << " " << c.value << " " << enabled << " " << dpr;
                EXPECT_LE(most, 16) << c.length << " " << c.value << " " << enabled << " " << dpr;
            }
            // Moved by whole pixels the bar is still drawn in pieces, by a fraction or scaled as a
            // whole, as the base style draws it.
            const auto moved = difference(drawn(mine, option, 1, QTransform::fromTranslate(7, -2)),
                                          drawn(*fusion, option, 1, QTransform::fromTranslate(7, -2)));
            EXPECT_LE(moved.first, 4);
            for (const QTransform& world : {QTransform::fromTranslate(0.5, 0), QTransform::fromScale(1.5, 1.5)})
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
