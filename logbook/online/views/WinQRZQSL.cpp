// WinQRZQSL: the QSL page window's form and page rules.
#include "logbook/online/views/WinQRZQSL.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/online/views/LookupRecords.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QTimer>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "Placard1", .kind = K::Panel, .rect = {0, 0, 536, 333}, .anchors = "L T R B", .tab = 0},
    {.name = "HTMLViewer1", .kind = K::Custom, .rect = {0, 0, 536, 333}, .anchors = "L T R B", .tab = 1, .create = &WebViews::MakeView},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 100},
};
// clang-format on

const bool registered = WebWindow::Register<WinQRZQSL>(QStringLiteral("WinQRZQSL"), &WinQRZQSL::CloseShared);

} // namespace

// The members are null until BuildForm() has run, so the view's callbacks are set after it.
// Event_Open() comes last, so that a load it leads to finds them connected.
WinQRZQSL::WinQRZQSL()
    : WebWindow(QStringLiteral("WinQRZQSL"), QStringLiteral("WinQRZQSL"), QSize(536, 353)) {
    setWindowTitle(QStringLiteral("QRZ.com QSL Info"));
    const FormBinding bindings[] = {{"Placard1", Placard1}, {"HTMLViewer1", HTMLViewer1}, {"Timer1", Timer1}};
    BuildForm(kDesign, bindings);
    WatchView(HTMLViewer1, [this](const QString& a) { HTMLViewer1_DocumentBegin(a); },
              [this](const QString& a) { HTMLViewer1_DocumentComplete(a); });
    connect(HTMLViewer1, &HTMLViewer::TitleChanged, this, &WinQRZQSL::HTMLViewer1_TitleChanged);
    HTMLViewer1->NewWindow = [this] { return HTMLViewer1_NewWindow(); };
    Event_Open();
}

// The flag is read afresh for each finished page, so a change made while the page loads still
// counts. Without a main window the page does not take the keyboard.
bool WinQRZQSL::TakesKeyboard() const {
    const WinMain_State* w = MainWindow::State();
    return w && MainWindow::Get<WinMain_Online>()->QRZQSLKeepFocus;
}

void WinQRZQSL::Closing() {
    // Its record is emptied when it closes.
    LookupViews::Forget(QStringLiteral("WinQRZQSL"));
}

// A placeholder address is opened in rebuilt form and the window stays. For a web link the window
// closes only if OpenExternally() reports success; if it returns false, the window stays open with
// its page. The close waits for the event loop because this runs inside the view's own signal.
void WinQRZQSL::HTMLViewer1_DocumentBegin(const QString& address) {
    HTMLViewer1->setEnabled(false);
    if (WebViews::IsPlaceholder(address)) {
        WebViews::OpenExternally(WebViews::Rebuilt(address));
    } else if (WebViews::LooksLikeWebLink(address) && WebViews::OpenExternally(address)) {
        // The page went to the browser: closed once the view has told everyone of the load.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Enables the view that the begin handler disabled, after PageLoaded() has been told whether this
// window may take the keyboard.
void WinQRZQSL::HTMLViewer1_DocumentComplete(const QString&) {
    PageLoaded(TakesKeyboard());
    HTMLViewer1->setEnabled(true);
}

// The requested page opens in a further look-up window, not in a second QSL window, so this
// window's rule of closing after a hand-off does not apply to it.
HTMLViewer* WinQRZQSL::HTMLViewer1_NewWindow() {
    return WinHTML::NewInstance()->HTMLViewer1;
}

// The page's own title replaces the one set at construction. WinHTML ignores this signal, because
// its title is read as the result title.
void WinQRZQSL::HTMLViewer1_TitleChanged(const QString& title) {
    setWindowTitle(title);
}

// A resize can come before the form is built, hence the null test. The view is hidden and shown
// again without a new load, so the page keeps its state.
void WinQRZQSL::resizeEvent(QResizeEvent* e) {
    WebWindow::resizeEvent(e);
    if (!HTMLViewer1) return;
    HTMLViewer1->hide();
    HTMLViewer1->show();
}
