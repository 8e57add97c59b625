// WinGMLocatorView: the map view window's form, outline switch and reloading.
#include "logbook/online/views/WinGMLocatorView.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/online/views/LookupRecords.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/texts/Localisations.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QMouseEvent>
#include <QTimer>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {0, 298, 300, 20}, .anchors = "L R B", .font = {12}, .flags = FormFlag::Hidden, .align = Qt::AlignCenter, .text = "Push here to change view", .colour = "000000", .fill = "F3FFE7"},
    {.name = "Placard1", .kind = K::Panel, .rect = {0, 0, 300, 300}, .anchors = "L T R B", .tab = 0},
    {.name = "HTMLViewer1", .kind = K::Custom, .rect = {0, 0, 300, 300}, .anchors = "L T R B", .tab = 1, .create = &WebViews::MakeView},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 100},
};
// clang-format on

const bool registered =
    WebWindow::Register<WinGMLocatorView>(QStringLiteral("WinGMLocatorView"), &WinGMLocatorView::CloseShared);

} // namespace

// BuildForm() fills the member pointers, so raising the label, connecting it and watching the view
// must follow it. Event_Open() stays last, when the handlers are in place.
WinGMLocatorView::WinGMLocatorView()
    : WebWindow(QStringLiteral("WinGMLocatorView"), QStringLiteral("WinGMLoc"), QSize(300, 316)) {
    setWindowTitle(Localisations::Title_GridSquares());
    // This limit also bounds the map request: the view lies inside the window, so SizedUrl() needs
    // no cap of its own, unlike the drawer's.
    setMaximumSize(640, 640);
    SetBackground(QColor(243, 255, 231));
    const FormBinding bindings[] = {
        {"StaticText1", StaticText1}, {"Placard1", Placard1}, {"HTMLViewer1", HTMLViewer1}, {"Timer1", Timer1}};
    BuildForm(kDesign, bindings);
    // The label lies over the lowest pixels of the map, as designed.
    StaticText1->raise();
    connect(StaticText1, &FormLabel::mouseDown, this, [this](int, int) { MouseDown(); });
    connect(StaticText1, &FormLabel::mouseEnter, this, [this] { setCursor(Qt::PointingHandCursor); });
    connect(StaticText1, &FormLabel::mouseExit, this, [this] { setCursor(Qt::ArrowCursor); });
    WatchView(HTMLViewer1, [this](const QString& a) { HTMLViewer1_DocumentBegin(a); },
              [this](const QString& a) { HTMLViewer1_DocumentComplete(a); });
    Event_Open();
}

// The main window's state is tested first because the online part is dereferenced without a test
// of its own. Without a main window the answer is false.
bool WinGMLocatorView::TakesKeyboard() const {
    const WinMain_State* w = MainWindow::State();
    return w && MainWindow::Get<WinMain_Online>()->StnGMKeepFocus;
}

void WinGMLocatorView::Closing() {
    LookupViews::Forget(QStringLiteral("WinGMLocatorView"));
}

void WinGMLocatorView::HTMLViewer1_DocumentBegin(const QString&) {
    HTMLViewer1->setEnabled(false);
}

// The window title holds the locator. The label is hidden in the form and appears after a load
// only for a title of six characters, the same condition that MouseDown() tests, so it is not
// offered where a press would do nothing.
void WinGMLocatorView::HTMLViewer1_DocumentComplete(const QString&) {
    StaticText1->setVisible(windowTitle().size() == 6);
    PageLoaded(TakesKeyboard());
    HTMLViewer1->setEnabled(true);
}

// The keep-focus flag is set before the map is asked for, because TakesKeyboard() reads it when a
// page finishes loading. False means that the title is not a six-character locator and nothing was
// changed.
bool WinGMLocatorView::MouseDown() {
    if (windowTitle().size() != 6) return false;
    App& app = theApp();
    if (auto* part = MainWindow::Get<WinMain_Online>()) part->StnGMKeepFocus = true;
    app.ShowBothField = !app.ShowBothField;
    app.ShowLocatorInGoogleMaps(windowTitle(), lat, long_);
    return true;
}

// A press on the window's own surface acts like one on the label. Only a press that MouseDown()
// declines goes on to the base class.
void WinGMLocatorView::mousePressEvent(QMouseEvent* e) {
    if (!MouseDown()) WebWindow::mousePressEvent(e);
}

// Uses the view's size at the moment of the call: a view of 300 by 300 appends "&size=300x300".
// The url itself must stay without a size part.
QString WinGMLocatorView::SizedUrl() const {
    return url + QStringLiteral("&size=") + QString::number(HTMLViewer1->width()) + QLatin1Char('x') +
           QString::number(HTMLViewer1->height());
}

// The view is still null if a resize arrives before BuildForm(). Otherwise it is hidden while the
// new request is made and shown again afterwards, even when url is empty and nothing is loaded.
void WinGMLocatorView::resizeEvent(QResizeEvent* e) {
    WebWindow::resizeEvent(e);
    if (!HTMLViewer1) return;
    HTMLViewer1->hide();
    if (!url.isEmpty()) HTMLViewer1->LoadURL(SizedUrl());
    HTMLViewer1->show();
}
