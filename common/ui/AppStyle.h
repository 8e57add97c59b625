#pragma once

// The programs' widget style: the platform's own, except that the standard icons Qt's bars make for
// themselves when they are built (the menu bar's extension arrow, shown only when the menus do not
// fit) are read from their image files when first drawn. Reading one meant finding the image
// readers first, a few milliseconds of every start for an arrow that may never show.

#include <QProxyStyle>

class AppStyle : public QProxyStyle {
public:
    // Over the style of that key ("fusion"), or the platform's default without one.
    explicit AppStyle(const QString& baseKey = QString());
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Makes it the application's style, over the style the application had (the operator's
    // choice of -style or QT_STYLE_OVERRIDE included), unless it is already.
    static void install();
};
