// WinHTML: the look-up window's form, its page rules and its instances.
#include "logbook/online/views/WinHTML.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/online/views/ListQrz.h"
#include "logbook/online/views/LookupRecords.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QPointer>
#include <QTimer>

namespace {

using K = FormKind;

QWidget* makeList(QWidget* parent) {
    return new ListQrz(ListQrz::Host::Window, parent);
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "Placard1", .kind = K::Panel, .rect = {0, 0, 536, 333}, .anchors = "L T R B", .tab = 1},
    {.name = "HTMLViewer1", .kind = K::Custom, .rect = {0, 0, 536, 333}, .anchors = "L T R B", .tab = 2, .create = &WebViews::MakeView},
    {.name = "ListQrz", .kind = K::Custom, .rect = {0, 0, 536, 333}, .anchors = "L T R B", .tab = 0, .font = {12}, .flags = FormFlag::Hidden, .create = &makeList},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot, .value = 100},
};
// clang-format on

QPointer<WinHTML>& shared() {
    // A QPointer turns null by itself when the window is destroyed, so Shared() then creates a new
    // one and IfOpen() returns null with no clean-up on closing.
    static QPointer<WinHTML> w;
    return w;
}

// Windows that have been destroyed leave null entries here until CloseAll() empties the list, so
// each entry must be tested before use.
QList<QPointer<WinHTML>>& further() {
    static QList<QPointer<WinHTML>> list;
    return list;
}

// CloseAll is registered so that closing by name also reaches the further windows opened by pages.
const bool registered = WebWindow::Register<WinHTML>(QStringLiteral("WinHTML"), &WinHTML::CloseAll);

} // namespace

// The isShared flag is fixed for the window's life and decides in Closing() whether the look-up
// record is dropped. As in the other web windows, the form is built before the view is watched,
// and Event_Open() ends the set-up.
WinHTML::WinHTML(bool isShared)
    : WebWindow(QStringLiteral("WinHTML"), QStringLiteral("WinHTML"), QSize(536, 353)), shared_(isShared) {
    setWindowTitle(DesignTitle());
    SetBackground(QColor(234, 255, 203));
    const FormBinding bindings[] = {
        {"Placard1", Placard1}, {"HTMLViewer1", HTMLViewer1}, {"ListQrz", ListQrz}, {"Timer1", Timer1}};
    BuildForm(kDesign, bindings);
    ListQrz->ResultTitle = [this] { return windowTitle(); };
    WatchView(HTMLViewer1, [this](const QString& a) { HTMLViewer1_DocumentBegin(a); },
              [this](const QString& a) { HTMLViewer1_DocumentComplete(a); });
    connect(HTMLViewer1, &HTMLViewer::TitleChanged, this, &WinHTML::HTMLViewer1_TitleChanged);
    HTMLViewer1->NewWindow = [this] { return HTMLViewer1_NewWindow(); };
    Event_Open();
}

// The pointer is stored before the window is shown, so code that runs during the showing and calls
// Shared() or IfOpen() finds this window instead of making a second one.
WinHTML& WinHTML::Shared() {
    if (!shared()) {
        shared() = new WinHTML(true);
        shared()->ShowAsAsked();
    }
    return *shared();
}

WinHTML* WinHTML::IfOpen() {
    return shared();
}

// Each call makes a new window and records it for CloseAll(). It is shown and raised directly,
// without the ShowAsAsked() step that the shared window goes through.
WinHTML* WinHTML::NewInstance() {
    auto* w = new WinHTML(false);
    further() << w;
    w->show();
    w->raise();
    return w;
}

// Each window is closed first, so that its closing steps run, and then deleted at once instead of
// waiting for the event loop.
void WinHTML::CloseAll() {
    for (const QPointer<WinHTML>& w : further())
        if (w) {
            w->close();
            // The pointer is read again after close(): if the window is already gone it is null,
            // and deleting null does nothing.
            delete w.data();
        }
    further().clear();
    if (WinHTML* w = shared()) {
        w->close();
        delete w;
    }
}

// Without a main window the answer is false, and the online part is not touched.
bool WinHTML::TakesKeyboard() const {
    const WinMain_State* w = MainWindow::State();
    return w && MainWindow::Get<WinMain_Online>()->QRZInfoKeepFocus;
}

void WinHTML::Closing() {
    // Only the shared window is the one the look-ups look at.
    if (shared_) LookupViews::Forget(QStringLiteral("WinHTML"));
}

// The result list goes as soon as a page starts to load. Only placeholder addresses are sent to
// the browser; an ordinary web link loads in this window, unlike in the QSL window.
void WinHTML::HTMLViewer1_DocumentBegin(const QString& address) {
    HTMLViewer1->setEnabled(false);
    ListQrz->setVisible(false);
    if (WebViews::IsPlaceholder(address)) WebViews::OpenExternally(WebViews::Rebuilt(address));
}

// The list is hidden again here because it may have been shown while the page was loading, and it
// covers the same area as the view.
void WinHTML::HTMLViewer1_DocumentComplete(const QString&) {
    PageLoaded(TakesKeyboard());
    HTMLViewer1->setEnabled(true);
    HTMLViewer1->setVisible(true);
    ListQrz->setVisible(false);
}

// A page in a further window can ask for another one in turn; each is a separate instance in the
// same list.
HTMLViewer* WinHTML::HTMLViewer1_NewWindow() {
    return NewInstance()->HTMLViewer1;
}

void WinHTML::HTMLViewer1_TitleChanged(const QString&) {
    // The title stays the look-up's result title: the station-page choice reads it.
}
