#include "WinProgress.h"

#include "App.h"
#include "DBModul_Migrations.h"
#include "FormBuilder.h"

#include <QPointer>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticCancel", .kind = K::Label, .rect = {20, 79, 493, 20}, .anchors = "L T R", .tab = 1, .font = {12}, .align = Qt::AlignCenter,
     .text = "Press Escape or Command-period to cancel import", .colour = "000000"},
};
// clang-format on

QPointer<WinProgress>& theWindow() {
    static QPointer<WinProgress> w;
    return w;
}

class MigrationWindow final : public DBModul::MigrationProgress {
public:
    void Show(const QString& label, int maximum) override {
        WinProgress* w = WinProgress::Get();
        w->SetMaximum(maximum);
        w->SetLabel(label);
        w->SetLabelVisible(true);
        w->ShowAlone();
    }
    void SetValue(int value) override {
        if (WinProgress* w = WinProgress::instance()) w->SetValue(value);
    }
    void Close() override { WinProgress::CloseShared(); }
};

} // namespace

WinProgress* WinProgress::instance() {
    return theWindow();
}

WinProgress* WinProgress::Get() {
    if (!theWindow()) theWindow() = new WinProgress();
    return theWindow();
}

void WinProgress::CloseShared() {
    if (WinProgress* w = theWindow()) {
        w->close();
        delete w;
    }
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
    const FormBinding bindings[] = {{"StaticCancel", StaticCancel}};
    auto* form = new FormBuilder(this, size(), this);
    const bool built = form->build(kDesign, bindings);
    Q_ASSERT_X(built, "WinProgress", qPrintable(form->problems().join('\n')));
    Q_UNUSED(built);
    Event_Open();
}

void WinProgress::Event_Open() {
    if (App* app = App::instance()) setBackgroundColour(this, app->WinBGColour);
}

void WinProgress::ShowAlone() {
    setWindowModality(Qt::NonModal);
    show();
    raise();
}

void WinProgress::ShowWithin(QWidget* parent) {
    if (parent && parentWidget() != parent) {
        setParent(parent, Qt::Sheet);
        setFixedSize(533, 119);
    }
    setWindowModality(Qt::WindowModal);
    show();
    raise();
}
