// WinShowLoc: the show-locator dialog's form, check and show.
#include "logbook/online/views/WinShowLoc.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/texts/Localisations.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "StaticText1", .kind = K::Label, .rect = {105, 34, 60, 20}, .tab = 5, .font = {12}, .text = "Locator:", .colour = "000000"},
    {.name = "EditLocator1", .kind = K::TextField, .rect = {185, 34, 80, 22}, .tab = 4, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&", .length = 6},
    {.name = "CheckGE", .kind = K::CheckBox, .rect = {77, 68, 111, 20}, .tab = 2, .font = {12}, .flags = FormFlag::Checked, .text = "Google Earth"},
    {.name = "CheckGM", .kind = K::CheckBox, .rect = {212, 68, 109, 20}, .tab = 3, .font = {12}, .flags = FormFlag::Checked, .text = "Google Maps"},
    {.name = "PushClose", .kind = K::PushButton, .rect = {40, 105, 80, 20}, .tab = 0, .font = {12}, .text = "Close"},
    {.name = "PushShow", .kind = K::PushButton, .rect = {249, 105, 80, 20}, .tab = 1, .font = {12}, .flags = FormFlag::Default | FormFlag::Disabled, .text = "Show"},
};
// clang-format on

const bool registered = [] {
    // The initialiser of this constant does the registering, during static initialisation, so no
    // other code has to call it. Shared() only makes the dialog, which is why the opening function
    // also shows, raises and activates it. The int it receives is not used.
    Windows::Register(QStringLiteral("WinShowLoc"), {[](int) {
                                                         WinShowLoc& w = WinShowLoc::Shared();
                                                         w.show();
                                                         w.raise();
                                                         w.activateWindow();
                                                     },
                                                     [] { return WinShowLoc::IfOpen() != nullptr; },
                                                     &WinShowLoc::CloseShared,
                                                     [] { return WinShowLoc::IfOpen() && WinShowLoc::IfOpen()->isOpenWindow(); }});
    return true;
}();

const bool kMenuItems = WinShowLoc::AddMenuItems(ToolFrame{ToolFrame::Close | ToolFrame::ResetPosition});

} // namespace

// The order matters. The size is fixed first because the form builder is given size(), the control
// pointers are null until buildWindow has run with the bindings, and only then can signals be
// connected and Event_Open read the stored states into the check boxes.
WinShowLoc::WinShowLoc()
    : ToolWindow(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinShowLoc"));
    // Closing destroys the object, so a reference from Shared() must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localisations::Title_EnteraLocator());
    setFixedSize(371, 156);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(243, 255, 231));
    setPalette(pal);
    setAutoFillBackground(true);
    form_ = new FormBuilder(this, size(), this);
    const FormBinding bindings[] = {{"StaticText1", StaticText1}, {"EditLocator1", EditLocator1},
                                    {"CheckGE", CheckGE},         {"CheckGM", CheckGM},
                                    {"PushClose", PushClose},     {"PushShow", PushShow}};
    form_->buildWindow("WinShowLoc", kDesign, bindings);
    // textChanged also fires when code calls setText, not only on typing, so the Show button
    // follows the field however it is filled.
    connect(EditLocator1, &QLineEdit::textChanged, this, &WinShowLoc::EditLocator1_TextChange);
    connect(PushShow, &QPushButton::clicked, this, &WinShowLoc::PushShow_Action);
    connect(PushClose, &QPushButton::clicked, this, &WinShowLoc::PushClose_Action);
    Event_Open();
}

// Both boxes start checked in the design, and the preferences are applied on top of that. Whether
// a stored position exists is asked before the window is restored, and PlaceNew is used only when
// there is none.
void WinShowLoc::Event_Open() {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const bool storedBounds = p.root->Exists(QStringLiteral("WinShowLoc"));
    p.root->GetWindow(QStringLiteral("WinShowLoc"), this);
    if (!storedBounds) WindowPlacement::PlaceNew(this);
    p.root->GetCheckbox(CheckGE);
    p.root->GetCheckbox(CheckGM);
    if (App* app = App::instance()) app->SetColours(this);
}

// Reads the preferences afresh, replaces this dialog's own entries and saves. The typed locator is
// not among them, so it is gone after a close. The event is never refused.
void WinShowLoc::closeEvent(QCloseEvent* e) {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.replaceOtherTypes = true;
    p.root->SetWindow(QStringLiteral("WinShowLoc"), this);
    p.root->SetCheckbox(CheckGE);
    p.root->SetCheckbox(CheckGM);
    p.Save();
    QWidget::closeEvent(e);
}

// A plain QWidget has no dialog keys of its own, so Escape and Return are handled here, through
// click() so that they take the same path as the mouse. While Show is disabled, Return goes on to
// the base class.
void WinShowLoc::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        PushClose->click();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && PushShow->isEnabled()) {
        PushShow->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// "JO40" becomes "JO40LL", a subsquare touching the middle of the square, as the letters run from
// A to X. Any other length, such as "JO40A", comes back unchanged and is left to the validity
// check.
QString WinShowLoc::Completed(const QString& text) {
    return text.size() == 4 ? text + QStringLiteral("LL") : text;
}

void WinShowLoc::EditLocator1_TextChange() {
    PushShow->setEnabled(Calculations::CheckLocatorIsValid(Completed(EditLocator1->text())));
}

void WinShowLoc::PushShow_Action() {
    const QString typed = EditLocator1->text();
    const QString locator = Completed(typed);
    // The slot is public and can be called while the button is disabled, so the check is made
    // again here.
    if (!Calculations::CheckLocatorIsValid(locator)) return;
    // The factor 180 / pi turns radians into degrees: pi / 4 gives 45.
    const double latitude = Calculations::GetLat(locator) * 180 / 3.141592653589793;
    const double longitude = Calculations::GetLong(locator) * 180 / 3.141592653589793;
    App* app = App::instance();
    if (!app) return;
    if (CheckGE->isChecked()) app->ShowInGoogleEarth(latitude, longitude, false);
    // The map gets the text as typed, so "JO40" stays four characters, while the globe above gets
    // the coordinates of "JO40LL". With both boxes clear nothing is shown, and the dialog stays
    // open in every case.
    if (CheckGM->isChecked()) app->ShowLocatorInGoogleMaps(typed, 0, 0);
}

void WinShowLoc::PushClose_Action() {
    close();
}
