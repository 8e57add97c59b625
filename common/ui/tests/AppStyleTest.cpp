#include "common/ui/AppStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QImage pixelsOf(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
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
