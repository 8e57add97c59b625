// LookupViews: the look-up windows' records and their way onto the screen.
#include "logbook/online/LookupViews.h"

#include "logbook/app/App.h"
#include "logbook/online/views/ListQrz.h"
#include "logbook/online/views/LookupRecords.h"
#include "logbook/online/views/WinDrawer.h"
#include "logbook/online/views/WinGMLocatorView.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/online/views/WinQRZQSL.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

LookupWindow::LookupWindow(const QString& name)
    : objectName(name) {}

LookupWindow& WinDrawer() {
    static LookupWindow w(QStringLiteral("WinDrawer"));
    return w;
}

LookupWindow& WinHTML() {
    static LookupWindow w(QStringLiteral("WinHTML"));
    return w;
}

LookupWindow& WinGMLocatorView() {
    static LookupWindow w(QStringLiteral("WinGMLocatorView"));
    return w;
}

LookupWindow& WinQRZQSL() {
    static LookupWindow w(QStringLiteral("WinQRZQSL"));
    return w;
}

void ResetLookupViews() {
    for (LookupWindow* w : {&WinDrawer(), &WinHTML(), &WinGMLocatorView(), &WinQRZQSL()})
        *w = LookupWindow(w->objectName);
}

namespace LookupViews {
namespace {

void showDrawer(LookupWindow& r, Pane pane) {
    class WinDrawer* d = WinDrawer::IfOpen();
    if (!d) return;
    r.viewSize = d->HTMLMap->size();
    switch (pane) {
    case Pane::Map:
        d->GroupBox1->setTitle(r.caption);
        d->url = r.url;
        d->lat = r.lat;
        d->long_ = r.long_;
        if (!r.loadedHtml.isEmpty()) {
            d->HTMLMap->LoadPage(r.loadedHtml);
            r.loadedHtml.clear();
        } else if (!r.loadedUrl.isEmpty()) {
            d->HTMLMap->LoadURL(r.loadedUrl);
        }
        break;
    case Pane::Lookup:
        d->ListQrz->setVisible(false);
        d->HTMLQRZ->setVisible(true);
        if (!r.loadedHtml.isEmpty()) d->HTMLQRZ->LoadPage(r.loadedHtml);
        break;
    case Pane::List:
        d->HamQTHinfo = r.HamQTHinfo;
        d->GroupBox2->setTitle(r.title);
        d->ListQrz->setRows(r.ListQrz);
        d->HTMLQRZ->setVisible(!r.listVisible);
        d->ListQrz->setVisible(r.listVisible);
        break;
    case Pane::Qsl:
        d->GroupBox3->setTitle(r.caption);
        d->HTMLQSL->LoadPage(r.qslHtml);
        d->HTMLQSL->setVisible(r.qslPaneVisible);
        d->ImageQrz->setVisible(r.imageVisible && !r.qslPaneVisible);
        break;
    case Pane::Picture:
        d->GroupBox3->setTitle(r.pictureCaption);
        if (r.picture.isNull()) {
            // The label ignores a text equal to the one it last held, which keeps the picture
            // put in since: empty it first.
            d->ImageQrz->clear();
            d->ImageQrz->setText(r.pictureText);
        } else {
            d->ImageQrz->setPixmap(QPixmap::fromImage(r.picture));
        }
        d->HTMLQSL->setVisible(r.qslPaneVisible);
        d->ImageQrz->setVisible(r.imageVisible);
        break;
    case Pane::Bounds:
        d->FollowMainWindow();
        break;
    }
    r.imageWell = d->ImageQrz->size() - QSize(10, 10);
}

void showHtml(LookupWindow& r, Pane pane) {
    class WinHTML* w = WinHTML::IfOpen();
    if (!w) return;
    switch (pane) {
    case Pane::List:
        w->HamQTHinfo = r.HamQTHinfo;
        if (!r.title.isEmpty()) w->setWindowTitle(r.title);
        w->ListQrz->setRows(r.ListQrz);
        w->ListQrz->setVisible(r.listVisible);
        // A filled list is a finished page: the window comes to the front, or the focus goes back.
        if (!r.ListQrz.isEmpty()) w->Filled();
        break;
    case Pane::Lookup:
        if (!r.loadedUrl.isEmpty()) {
            w->HTMLViewer1->LoadURL(r.loadedUrl);
            r.loadedUrl.clear();
        } else {
            w->HTMLViewer1->LoadPage(r.loadedHtml);
        }
        break;
    default:
        break;
    }
}

void showMap(LookupWindow& r, Pane pane) {
    class WinGMLocatorView* m = WinGMLocatorView::IfOpen();
    if (!m) return;
    r.viewSize = m->HTMLViewer1->size();
    if (pane != Pane::Map && pane != Pane::Lookup) return;
    if (pane == Pane::Map && !r.url.isEmpty() && r.loadedHtml.isEmpty()) {
        m->setWindowTitle(r.caption);
        m->url = r.url;
        m->lat = r.lat;
        m->long_ = r.long_;
    }
    if (!r.loadedHtml.isEmpty()) {
        m->HTMLViewer1->LoadPage(r.loadedHtml);
        r.loadedHtml.clear();
    } else if (!r.loadedUrl.isEmpty()) {
        m->HTMLViewer1->LoadURL(r.loadedUrl);
    }
}

void showQsl(LookupWindow& r) {
    class WinQRZQSL* q = WinQRZQSL::IfOpen();
    if (q && !r.loadedHtml.isEmpty()) q->HTMLViewer1->LoadPage(r.loadedHtml);
}

} // namespace

void Forget(const QString& window) {
    for (LookupWindow* w : {&WinDrawer(), &WinHTML(), &WinGMLocatorView(), &WinQRZQSL()})
        if (w->objectName == window) *w = LookupWindow(w->objectName);
}

void Show(LookupWindow& record, Pane pane) {
    if (&record == &WinDrawer())
        showDrawer(record, pane);
    else if (&record == &WinHTML())
        showHtml(record, pane);
    else if (&record == &WinGMLocatorView())
        showMap(record, pane);
    else if (&record == &WinQRZQSL())
        showQsl(record);
}

} // namespace LookupViews

#include "common/platform/Resets.h"

namespace {
// A fresh program has empty records.
const Resets::Registration kReset(QStringLiteral("LookupViews"), &ResetLookupViews);
} // namespace
