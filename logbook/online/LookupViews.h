#pragma once

// What the look-up clients, the QSL-page request and the map operation put into the look-up
// windows: one record per window (the drawer beside the main window, the look-up window, the map
// view and the QSL page window) that they fill, and `Show`, which puts the changed pane of a record
// on the screen when that window is open (logbook/online/views). A record is emptied when its
// window closes.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class LookupWindow {
public:
    explicit LookupWindow(const QString& name);
    QString objectName;
    bool HamQTHinfo = false;
    QList<QStringList> ListQrz; // rows: label, value
    int rowCount() const { return int(ListQrz.size()); }
    QString cell(int row, int column) const { return ListQrz.value(row).value(column); }
    // Map pane: the caption (drawer's group box) or title (map view), the last static-map address
    // without its size part, the marker position, and what the web view was given last.
    QString caption;
    QString url;
    double lat = 0, long_ = 0;
    QSize viewSize{500, 400};
    QString loadedUrl, loadedHtml;
    // The drawer's QSL pane: what it shows, whether it and the station picture are visible.
    QString qslHtml;
    bool qslPaneVisible = false, imageVisible = true;
    // The look-up pane: its title (the drawer's group box, the web window's title), whether the
    // result list is shown over the web view, and the station picture with its group-box caption in
    // the picture well.
    QString title;
    bool listVisible = false, pageVisible = false;
    QImage picture;
    QString pictureCaption;
    // Said in the well when there is no picture (the station's could not be shown).
    QString pictureText;
    QSize imageWell{200, 100};
    // The drawer's bounds, taken from the main window's while it is open.
    int height = 0, top = 0;
};
LookupWindow& WinDrawer();
LookupWindow& WinHTML();
LookupWindow& WinGMLocatorView();
// The QSL look-up window (its web view is `loadedHtml`).
LookupWindow& WinQRZQSL();
// Empties the records.
void ResetLookupViews();

namespace LookupViews {
// What of a record changed.
enum class Pane {
    Map,     // caption, url, lat, long_ and the map loaded (loadedUrl) or a page (loadedHtml)
    Lookup,  // the look-up pane's page (loadedHtml) or station page (loadedUrl), shown instead of the list
    List,    // the result list, its title and HamQTHinfo, shown instead of the page
    Qsl,     // the drawer's QSL pane (qslHtml, caption) or the QSL page window's page (loadedHtml)
    Picture, // the drawer's station picture and its caption
    Bounds,  // the drawer's height and top, from the main window
};
// Puts `pane` of `record` into its window while that window is open; does nothing otherwise.
void Show(LookupWindow& record, Pane pane);
} // namespace LookupViews
