/*
 * Builds the HTML of the solar pages as plain text. Anchor and Page insert their arguments as they
 * come, so a host has to pass ValidHost first.
 */
#include "logbook/maps/SolarPage.h"

#include <QRegularExpression>

namespace SolarPage {

bool ValidHost(const QString& host) {
    // The name must begin and end with a letter or digit: "a.b:80" matches, "-a" and "a.b/" do
    // not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    return plain.match(host).hasMatch();
}

QString Anchor(const QString& host, const QString& imagePath) {
    return QStringLiteral("<a href=\"http://%1/solar.html\" title=\"Click to add Solar-Terrestrial Data to your "
                          "website!\"><img src=\"http://%1%2\"></a>")
        .arg(host, imagePath);
}

QString Page(const QString& colour, const QString& centre) {
    return QStringLiteral("<html>\n<body bgcolor=\"%1\">\n<center>%2</center>\n</body>\n</html>\n").arg(colour, centre);
}

QString ColourText(const QColor& c) {
    // Alpha is dropped; 204, 204, 153 gives "#CCCC99".
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace SolarPage
