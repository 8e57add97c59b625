#pragma once

// What the look-up, map, QSL-page and browser windows share about their web views: the placeholder
// addresses of pages given as text and their rebuilding against the QRZ site, the hand-off of
// addresses to the desktop (web and mail addresses only), the "No Data" page and the hand-back of
// the focus to the main window.

#include <QString>

class HTMLViewer;
class QWidget;

namespace WebViews {

// The QRZ web site with its scheme and no trailing slash (the main window's setting "QRZWebHost").
QString QRZSiteAddress();
// The HamQTH web site likewise (setting "HamQTHWebHost").
QString HamQTHSiteAddress();

// Whether an address is a placeholder of a page given as text (its first 12 letters
// "applewebdata", letter case ignored).
bool IsPlaceholder(const QString& address);
// A placeholder link's path (from its 52nd character) appended to the QRZ site address.
QString Rebuilt(const QString& address);
// The hand-off rule of the drawer's panes and the QSL page window: "www." or "http://" anywhere.
bool LooksLikeWebLink(const QString& address);

// Hands an address to the desktop's handler: only http, https and mailto addresses; anything else
// (file, smb, javascript, ...) is refused and logged. Returns whether it was handed over.
bool OpenExternally(const QString& address);
// A value of a "Web:" or "Image:" row: "http://" put before a value without a scheme.
QString WithWebScheme(const QString& value);
// "mailto:" and the address alone (anything from a "?" on is dropped).
QString MailAddress(const QString& value);
// The station page of a call: the QRZ site + "/db/" or the HamQTH site + "/", the call
// percent-encoded except letters, digits and "/".
QString StationPage(const QString& call, bool qrz);

// The five-line page of a pane with nothing to show, on the web views' background colour.
QString NoDataPage();

// The refocus timers' action: shows the main window (unless `showMain` is false), marks it not
// hidden, and gives the focus back to the entry field that had it last.
void Refocus(bool showMain);

// A web view for a form's Custom row.
QWidget* MakeView(QWidget* parent);

} // namespace WebViews
