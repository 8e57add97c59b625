// WinAppearance: the font size and highlight styles of one cluster text area.
#include "logbook/settings/WinAppearance.h"

#include "common/platform/Resets.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormDesign.h"
#include "logbook/app/App.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinTerminal.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

// Changes the font size, and for terminal and DX spot windows the highlight style, of the text
// area held in edit. A caller sets edit first and then calls Read(), which opens or reuses the one
// window and takes edit over into target_, the area the buttons work on. A picked size is applied
// at once and orgsize keeps the size to go back to, while the styles are written only by Save.
// Closing deletes the window, and its destructor empties edit, so edit must be set again before
// the next Read().
QPointer<QWidget> WinAppearance::edit;

namespace {

constexpr QSize kDesignSize{400, 200};

using K = FormKind;
namespace F = FormFlag;

// clang-format off
constexpr FormDesign kRows[] = {
    {.name = "PopFontSize", .kind = K::Popup, .rect = {14, 61, 80, 20}, .tab = 0,
     .items = "10\r11\r12\r13\r14\r16\r18", .selected = -1},
    {.name = "PushOkay", .kind = K::PushButton, .rect = {270, 150, 80, 20}, .tab = 1,
     .flags = F::Default, .text = "Save"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {50, 150, 80, 20}, .tab = 2,
     .flags = F::Cancel, .text = "Cancel"},
    {.name = "PushDefault", .kind = K::PushButton, .rect = {160, 150, 80, 20}, .tab = 3,
     .text = "Default"},
    {.name = "StaticText1", .kind = K::Label, .rect = {24, 84, 80, 20}, .tab = 4,
     .align = Qt::AlignCenter, .text = "Font Size", .colour = "000000"},
    {.name = "PopFontStyle", .kind = K::Popup, .rect = {126, 61, 80, 20}, .tab = 5,
     .items = "None\rItalic\rBold", .selected = 0},
    {.name = "StaticText2", .kind = K::Label, .rect = {111, 84, 110, 20}, .tab = 6,
     .align = Qt::AlignCenter, .text = "Style for new ones", .colour = "000000"},
    {.name = "StaticText21", .kind = K::Label, .rect = {230, 85, 150, 20}, .tab = 7,
     .flags = F::Hidden, .align = Qt::AlignCenter, .text = "Style for table view", .colour = "000000"},
    {.name = "PopTableStyle", .kind = K::Popup, .rect = {230, 61, 150, 20}, .tab = 8,
     .flags = F::Hidden, .items = "Text colour\rBackground colour", .selected = 0},
};
// clang-format on

QPointer<WinAppearance::Window> theWindow;

// The window goes first, since its destructor touches edit as well. Clearing edit here also covers
// the case where a text area was set but no window was open.
const Resets::Registration kReset(QStringLiteral("WinAppearance"), [] {
    delete theWindow.data();
    WinAppearance::edit = nullptr;
});

// A text area's size as a whole number of pixels, also for a font given in points.
int pixelSize(const QWidget* w) {
    // QFont gives -1 here when the font was set in points. QFontInfo then supplies the pixel size
    // of the font really in use.
    const int px = w->font().pixelSize();
    return px > 0 ? px : QFontInfo(w->font()).pixelSize();
}

// Works on a copy of the widget's own font, so family, weight and slant stay as they are and only
// the size changes.
void setPixelSize(QWidget* w, int size) {
    QFont f = w->font();
    f.setPixelSize(size);
    w->setFont(f);
}

} // namespace

// Null while no window exists, because the QPointer empties itself when the window is deleted.
WinAppearance::Window* WinAppearance::Dialog() {
    return theWindow.data();
}

void WinAppearance::Read() {
    if (!theWindow) {
        theWindow = new Window();
        theWindow->show();
    }
    // Runs for a window that was already open too, so that it moves on to the text area now in
    // edit.
    theWindow->Read();
    theWindow->raise();
    theWindow->activateWindow();
}

WinAppearance::Window::Window()
    : QDialog(nullptr) {
    setObjectName(QStringLiteral("WinAppearance"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // Makes close() destroy the window, which is what runs the destructor and lets go of the text
    // area.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kDesignSize);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF3FFE7));
    setPalette(p);
    form_ = new FormBuilder(this, kDesignSize, this);
    form_->build(kRows);
    // The names asked for here must match the .name entries in kRows, since build() has just made
    // the controls from those rows.
    PopFontSize = form_->control<QComboBox>(QStringLiteral("PopFontSize"));
    PopFontStyle = form_->control<QComboBox>(QStringLiteral("PopFontStyle"));
    PopTableStyle = form_->control<QComboBox>(QStringLiteral("PopTableStyle"));
    StaticText1 = form_->control<QLabel>(QStringLiteral("StaticText1"));
    StaticText2 = form_->control<QLabel>(QStringLiteral("StaticText2"));
    StaticText21 = form_->control<QLabel>(QStringLiteral("StaticText21"));
    PushOkay = form_->control<QPushButton>(QStringLiteral("PushOkay"));
    PushCancel = form_->control<QPushButton>(QStringLiteral("PushCancel"));
    PushDefault = form_->control<QPushButton>(QStringLiteral("PushDefault"));
    // Only the operator's picks resize: the program's own setting of the pop-up does not.
    connect(PopFontSize, &QComboBox::activated, this, [this] { PopFontSize_Change(); });
    connect(PushOkay, &QPushButton::clicked, this, [this] { PushOkay_Action(); });
    connect(PushCancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });
    connect(PushDefault, &QPushButton::clicked, this, [this] { PushDefault_Action(); });
    PushOkay->setDefault(true);
    if (App* app = App::instance()) app->SetColours(this);
}

WinAppearance::Window::~Window() {
    // Closing releases the text area: the next Properties command starts a fresh window.
    edit = nullptr;
}

// Null unless the app has a DX window open and the text area sits in it. The cast tests the
// window's real class, so callers can use the result as the answer to "is this the DX window?".
WinAnnDx* WinAppearance::Window::dxWindow() const {
    App* app = App::instance();
    if (!target_ || !app || !app->WinDxAnnIsOpen) return nullptr;
    return dynamic_cast<WinAnnDx*>(target_->window());
}

WinTerminal* WinAppearance::Window::terminal() const {
    return target_ ? dynamic_cast<WinTerminal*>(target_->window()) : nullptr;
}

// Called at each opening. With the same text area still in edit, orgsize is kept, so Cancel still
// returns to the size from before the first pick.
void WinAppearance::Window::Read() {
    if (target_.data() != edit.data()) {
        // Another text area: the size to go back to was the old one's.
        target_ = edit;
        orgsize = 0;
        PopFontSize->setCurrentIndex(-1);
    }
    const WinAnnDx* dx = dxWindow();
    // The form creates the table style pop-up and its label hidden, and they appear only for the
    // DX window.
    PopTableStyle->setVisible(dx != nullptr);
    StaticText21->setVisible(dx != nullptr);
    // Every telnet window has a style of its own (all store it under one key): each shows its own.
    int style = -1;
    if (const WinTerminal* t = terminal())
        style = t->Style;
    else if (dx) {
        style = dx->Style;
        // Clamped to the two rows of the pop-up, so a stored 4 selects "Background colour".
        PopTableStyle->setCurrentIndex(qBound(0, dx->TableStyle, 1));
    }
    const bool styled = style >= 0;
    // A style of -1 means the window has none: the pop-up goes blank and is disabled. Otherwise
    // the value is held to the three rows, so a stored 5 shows as "Bold".
    PopFontStyle->setCurrentIndex(styled ? qBound(0, style, 2) : -1);
    PopFontStyle->setEnabled(styled);
    StaticText2->setEnabled(styled);
}

void WinAppearance::Window::applySize(int size) {
    if (!target_) return;
    // The text area itself is set first, whatever window it belongs to. In the DX window the
    // existing views of lists 0 to 10 then get the same size.
    setPixelSize(target_, size);
    // The DX spot window's lists follow its text view; its WWV and announcement pages keep theirs.
    if (WinAnnDx* dx = dxWindow())
        for (int list = 0; list <= 10; ++list)
            if (QWidget* v = dx->viewOf(list)) setPixelSize(v, size);
}

void WinAppearance::Window::PopFontSize_Change() {
    if (!target_ || PopFontSize->currentIndex() < 0) return;
    // Zero means no size is remembered yet, so only the first pick stores one. With an area at 12
    // pixels, picking 14 and then 18 leaves orgsize at 12, and Cancel applies 12.
    if (orgsize == 0) orgsize = pixelSize(target_);
    applySize(PopFontSize->currentText().toInt());
}

// Stores the styles only, since a picked size is already in effect. qMax turns "no row chosen"
// (-1) into row 0, and when the text area is gone the window just closes.
void WinAppearance::Window::PushOkay_Action() {
    if (WinAnnDx* dx = dxWindow())
        dx->SetStyles(qMax(0, PopFontStyle->currentIndex()), qMax(0, PopTableStyle->currentIndex()));
    else if (WinTerminal* t = terminal())
        t->Style = qMax(0, PopFontStyle->currentIndex());
    close();
}

void WinAppearance::Window::PushCancel_Action() {
    // Still 0 when no size was picked, and then the font is left untouched.
    if (orgsize > 0) applySize(orgsize);
    close();
}

// Escape arrives here through QDialog and acts as Cancel. The base reject() is not called, as
// close() inside Cancel's handler does the hiding and deleting. closing_ keeps a window already on
// its way out from undoing the size.
void WinAppearance::Window::reject() {
    if (!closing_) PushCancel_Action();
}

void WinAppearance::Window::closeEvent(QCloseEvent* e) {
    // Not the dialog's own closing, which would run Cancel's step through reject().
    closing_ = true;
    // Accepts the close without QDialog's call to reject(). Save and Default end in close() too,
    // and would otherwise lose the size they leave in place. Closing from the title bar likewise
    // keeps the picked size.
    QWidget::closeEvent(e);
}

void WinAppearance::Window::PushDefault_Action() {
    // Applied whatever was picked before, and orgsize plays no part because the window closes
    // straight after.
    applySize(12);
    close();
}
