/*
 * Keeps one progress window for the whole program, made on first use and deleted by Close. Callers
 * set the maximum, label and value, and can pass a function that stops the running work. Database
 * migrations drive the same window through a small adapter. The main steps are also reported as
 * short texts to a recorder, if one is installed.
 */
#include "logbook/search/WinProgress.h"

#include "common/platform/Resets.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul_Migrations.h"

#include <QPointer>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticCancel", .kind = K::Label, .rect = {20, 79, 493, 20}, .anchors = "L T R", .tab = 1, .font = {12}, .align = Qt::AlignCenter,
     .text = "Press Escape or Command-period to cancel import", .colour = "000000"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {433, 12, 80, 24}, .anchors = "R T", .tab = 2, .font = {12},
     .flags = FormFlag::Hidden | FormFlag::Cancel, .text = "Cancel"},
};
// clang-format on

QPointer<WinProgress>& theWindow() {
    // A QPointer goes null by itself when the window is deleted some other way, for example along
    // with the parent it was attached to as a sheet. The next instance() then makes a new one.
    static QPointer<WinProgress> w;
    return w;
}

std::function<void(const QString&)>& recorder() {
    static std::function<void(const QString&)> r;
    return r;
}

// The constant exists for its initialiser, which registers the close function at program start.
const bool registered = Windows::RegisterClose(QStringLiteral("WinProgress"), &WinProgress::reset);
const Resets::Registration kReset(QStringLiteral("WinProgress"), [] {
    // The window closes before the recorder is dropped, so the recorder still gets "close".
    WinProgress::reset();
    recorder() = nullptr;
});

// Holds no window of its own: each call looks up the shared one, so it stays usable after a close.
class MigrationWindow final : public DBModul::MigrationProgress {
public:
    void Show(const QString& label, int maximum) override {
        WinProgress& w = WinProgress::instance();
        w.SetMaximum(maximum);
        w.SetLabel(label);
        w.SetLabelVisible(true);
        w.Show();
    }
    void SetValue(int value) override {
        // Uses existing(), not instance(): a value that arrives after the close is dropped and
        // does not bring up a new window.
        if (WinProgress* w = WinProgress::existing()) w->SetValue(value);
    }
    void Close() override { WinProgress::reset(); }
};

} // namespace

WinProgress* WinProgress::existing() {
    return theWindow();
}

WinProgress& WinProgress::instance() {
    if (!theWindow()) theWindow() = new WinProgress();
    return *theWindow();
}

void WinProgress::reset() {
    if (WinProgress* w = theWindow()) w->Close();
}

void WinProgress::InstallRecorder(std::function<void(const QString&)> r) {
    recorder() = std::move(r);
}

void WinProgress::record(const QString& what) {
    if (recorder()) recorder()(what);
}

DBModul::MigrationProgress& WinProgress::MigrationDisplay() {
    static MigrationWindow display;
    return display;
}

WinProgress::WinProgress()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinProgress"));
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(533, 119);
    setBackgroundColour(this, QColor(243, 255, 231));
    // The bar is made here: the forms have no progress bar kind.
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->setGeometry(20, 47, 493, 20);
    ProgBar->setRange(0, 100);
    ProgBar->setValue(0);
    ProgBar->setTextVisible(false);
    const FormBinding bindings[] = {{"StaticCancel", StaticCancel}, {"PushCancel", PushCancel}};
    auto* form = new FormBuilder(this, size(), this);
    // Fills StaticCancel and PushCancel through the bindings, so the connect must come after it.
    form->buildWindow("WinProgress", kDesign, bindings);
    connect(PushCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Runs last, so that a valid background colour from the app replaces the default set above.
    Event_Open();
}

void WinProgress::SetCancel(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    // The button shows only while there is something to cancel; an empty function hides it again.
    PushCancel->setVisible(bool(cancel_));
}

// The title bar's close box comes here as well, through QDialog's close event. Without a cancel
// function the dialog is just hidden and stays the shared window.
void WinProgress::reject() {
    // Escape and the button ask the running work to stop; it closes the window when it has.
    if (cancel_) {
        record(QStringLiteral("cancel"));
        // Disabled before the call, because cancel_ may close and so delete this window; nothing
        // here touches a member after it.
        PushCancel->setEnabled(false);
        cancel_();
        return;
    }
    QDialog::reject();
}

void WinProgress::Event_Open() {
    if (App* app = App::instance(); app && app->WinBGColour.isValid()) setBackgroundColour(this, app->WinBGColour);
}

void WinProgress::Show() {
    record(QStringLiteral("show"));
    setWindowModality(Qt::NonModal);
    show();
    raise();
}

void WinProgress::ShowWithin(QWidget* parent) {
    record(QStringLiteral("show"));
    if (parent && parentWidget() != parent) {
        // setParent hides a widget and replaces its window flags, so it runs only for a new
        // parent, and the size and show() follow it.
        setParent(parent, Qt::Sheet);
        setFixedSize(533, 119);
    }
    // Qt applies a modality change when the window is shown, so this comes before show().
    setWindowModality(Qt::WindowModal);
    show();
    raise();
}

void WinProgress::SetMaximum(int maximum) {
    record(QStringLiteral("maximum %1").arg(maximum));
    ProgBar->setMaximum(maximum);
}

void WinProgress::SetValue(int value) {
    record(QStringLiteral("value %1").arg(value));
    ProgBar->setValue(value);
}

void WinProgress::Close() {
    record(QStringLiteral("close"));
    // Cleared before the deletion, so existing() no longer hands out this window while it goes
    // away.
    if (theWindow() == this) theWindow() = nullptr;
    hide();
    // Pointers and references from instance() or existing() are invalid after this; callers must
    // fetch the window again.
    delete this;
}
