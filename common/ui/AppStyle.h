#pragma once

// The programs' widget style: the platform's own, except that
// - the standard icons Qt's bars make for themselves when they are built (the menu bar's extension
//   arrow, shown only when the menus do not fit) are read from their image files when first drawn.
//   Reading one meant finding the image readers first, a few milliseconds of every start for an
//   arrow that may never show;
// - scroll bars are drawn in pieces of at most 40 pixels along their length. The raster engine
//   hands every fill of 96 spans or more to its thread pool and waits for it, and the scroll bar's
//   translucent outlines are fills of one span per pixel: a list's two bars took some 60 such
//   hand-offs per paint (1 to 3 ms, the first one starting the pool's threads). In pieces, the
//   fills stay on the window's thread. A piece is drawn where it is, so gradients and shapes fall
//   on the same pixels; only the outline's two closing corners of a cut outline differ by a shade;
// - a list's plain cell (a line of text left to right that the cell holds whole, no icon, no check
//   box, not the current or an edited one) is drawn as the base style draws it but without laying
//   its text out a second time for its size, which the cell does not need: lists paint about a
//   third faster.

#include <QProxyStyle>

class AppStyle : public QProxyStyle {
public:
    // Over the style of that key ("fusion"), or the platform's default without one.
    explicit AppStyle(const QString& baseKey = QString());
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // Makes it the application's style, over the style the application had (the operator's
    // choice of -style or QT_STYLE_OVERRIDE included), unless it is already.
    static void install();
};
