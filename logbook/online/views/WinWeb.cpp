// WinWeb: the web browser window's form, loading, history buttons, opening and closing.
#include "logbook/online/views/WinWeb.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/online/views/WebViews.h"
#include "logbook/widgets/HTMLViewer.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "TextURL", .kind = K::TextField, .rect = {20, 14, 294, 22}, .anchors = "L T R", .tab = 1, .font = {12}, .colour = "000000", .fill = "FFFFFF"},
    {.name = "PushBack", .kind = K::PushButton, .rect = {368, 14, 100, 20}, .anchors = "T R", .tab = 2, .font = {12}, .flags = FormFlag::Disabled, .text = "Go Back"},
    {.name = "PushFwd", .kind = K::PushButton, .rect = {480, 14, 100, 20}, .anchors = "T R", .tab = 3, .font = {12}, .flags = FormFlag::Disabled, .text = "Go Forward"},
    {.name = "PushLoad", .kind = K::PushButton, .rect = {20, 59, 80, 20}, .anchors = "L T", .tab = 4, .font = {12}, .flags = FormFlag::Default, .text = "Ohne Titel"},
    {.name = "HTMLView", .kind = K::Custom, .rect = {0, 46, 600, 354}, .anchors = "L T R B", .tab = 0, .flags = FormFlag::Hidden, .create = &WebViews::MakeView},
    {.name = "Timer1", .kind = K::Timer, .flags = FormFlag::SingleShot | FormFlag::Running, .value = 500},
};
// clang-format on

const bool registered = [] {
    // Runs during static initialisation. The last function asks isOpenWindow() as well as
    // IfOpen(), because closeEvent clears the open flag while the object can still exist: with
    // WA_DeleteOnClose, Qt deletes it later.
    Windows::Register(QStringLiteral("WinWeb"),
                      {[](int) {
                           WinWeb& w = WinWeb::Shared();
                           w.show();
                           w.raise();
                           w.activateWindow();
                       },
                       [] { return WinWeb::IfOpen() != nullptr; }, &WinWeb::CloseShared,
                       [] { return WinWeb::IfOpen() && WinWeb::IfOpen()->isOpenWindow(); }});
    return true;
}();

} // namespace

// The window gets its 600 by 400 pixels before the form builder takes size(), matching the design,
// where the page view reaches from y 46 to 400. buildWindow must come before the connections,
// which use the control pointers it fills. The page signals are connected before the first
// LoadURL, so that its completion is not missed.
WinWeb::WinWeb()
    : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinWeb"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("www"));
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setAutoFillBackground(true);
    form_ = new FormBuilder(this, size(), this);
    const FormBinding bindings[] = {{"TextURL", TextURL},   {"PushBack", PushBack}, {"PushFwd", PushFwd},
                                    {"PushLoad", PushLoad}, {"HTMLView", HTMLView}, {"Timer1", Timer1}};
    form_->buildWindow("WinWeb", kDesign, bindings);
    connect(PushLoad, &QPushButton::clicked, this, &WinWeb::PushLoad_Action);
    // Return in the address field presses the default button "Load" (the form's route), once.
    connect(PushBack, &QPushButton::clicked, this, &WinWeb::PushBack_Action);
    connect(PushFwd, &QPushButton::clicked, this, &WinWeb::PushFwd_Action);
    connect(HTMLView, &HTMLViewer::DocumentComplete, this, &WinWeb::HTMLView_DocumentComplete);
    connect(HTMLView, &HTMLViewer::TitleChanged, this, &WinWeb::HTMLView_TitleChanged);
    // The design starts this timer as a single shot of 500 ms. It can fire only once the event
    // loop runs, which is after the constructor, so Event_Open has already put the stored address
    // into the field by then.
    connect(Timer1, &QTimer::timeout, this, &WinWeb::Timer1_Action);
    // The view's own opening: the empty address.
    HTMLView->LoadURL(QString());
    Event_Open();
}

// Restores position, colours and the last address. Without a stored position the window is placed
// as a new one, and without an App the colours are left alone.
void WinWeb::Event_Open() {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const bool storedBounds = p.root->Exists(QStringLiteral("WinWeb"));
    p.root->GetWindow(QStringLiteral("WinWeb"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    App* app = App::instance();
    if (app) {
        app->SetColours(this);
        setBackgroundColour(this, app->HTMLBGColour);
    }
    open_ = true;
    // This only fills the field. The page itself is loaded by Timer1_Action.
    TextURL->setText(p.root->GetString(QStringLiteral("WinWebURL"), QString()));
}

void WinWeb::closeEvent(QCloseEvent* e) {
    // Cleared first, so the window counts as closed from here on even though the object still
    // exists.
    open_ = false;
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    p.root->SetWindow(QStringLiteral("WinWeb"), this);
    // What is stored is the text in the field, loaded or not. Following links or going back does
    // not change it, as nothing here writes the page's address into the field.
    p.root->SetString(QStringLiteral("WinWebURL"), TextURL->text());
    p.Save();
    QWidget::closeEvent(e);
}

void WinWeb::PushLoad_Action() {
    // A load still running is cancelled first. Afterwards the focus moves from the address field
    // to the page.
    HTMLView->Cancel();
    HTMLView->LoadURL(TextURL->text());
    HTMLView->setFocus(Qt::OtherFocusReason);
}

void WinWeb::PushBack_Action() {
    HTMLView->GoBack();
}

void WinWeb::PushFwd_Action() {
    HTMLView->GoForward();
}

// The one place where the two history buttons are updated; both start disabled. The view starts
// hidden and appears with the first completed document.
void WinWeb::HTMLView_DocumentComplete(const QString&) {
    PushBack->setEnabled(HTMLView->CanGoBack());
    PushFwd->setEnabled(HTMLView->CanGoForward());
    HTMLView->setVisible(true);
}

void WinWeb::HTMLView_TitleChanged(const QString& title) {
    setWindowTitle(title);
}

// The same load as PushLoad_Action but without moving the focus, so somebody already typing is not
// interrupted. It takes the text as it is when the timer fires, including a change made during the
// 500 ms.
void WinWeb::Timer1_Action() {
    HTMLView->Cancel();
    HTMLView->LoadURL(TextURL->text());
}
