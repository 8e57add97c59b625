#pragma once

#include <QColor>
#include <QString>

// The pages of the solar-data windows: a banner or picture of the solar-data image service, linked
// to the service's page, centred on a coloured page given to the view as text.
namespace SolarPage {

// Whether a host setting is a plain host name or address, optionally with a port: anything else
// (a path, a query, a scheme, quotes) would change what the page asks for, so it builds no page.
bool ValidHost(const QString& host);
// The service's anchor around one of its images: `imagePath` is the path and query on the host
// ("/solar101sc.php?bgcolor=orange&back=transparent").
QString Anchor(const QString& host, const QString& imagePath);
// The five-line page: the colour text ("#CCCC99") and the centre.
QString Page(const QString& colour, const QString& centre);
// "#RRGGBB" of a colour, two upper-case hexadecimal digits each.
QString ColourText(const QColor& c);

} // namespace SolarPage
