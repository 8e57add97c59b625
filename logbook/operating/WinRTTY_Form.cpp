// WinRTTY_Form: the digital-mode window's controls, their design and their bindings.
#include "logbook/operating/WinRTTY.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

using K = FormKind;
namespace F = FormFlag;
// Both axes are named because Qt takes an alignment as a whole: a horizontal flag alone would drop
// the vertical centring from the captions that use this.
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// kDesign holds a pointer to this function as the create entry of SmartSplitter1, so the signature
// has to stay as it is. The bar fills the gap between the two text areas: EditRTTY ends at 15 +
// 206 = 221, where the bar starts, and 221 + 8 = 229 is the top of EditRTTYTX. A change to one of
// these three rectangles needs the other two to follow.
QWidget* makeSplitter(QWidget* parent) {
    auto* s = new SmartSplitter(parent);
    s->handleLarge = false;
    s->handleDimple = false;
    s->MinLimit = s->MaxLimit = 0;
    s->MinLimitOffset = s->MaxLimitOffset = 10;
    s->StayProportional = true;
    s->StopAtMinOffset = s->StopAtMaxOffset = true;
    s->DisableLiveDrag = false;
    s->doNotAttachEmbeddedControls = false;
    s->showWarningsDialogs = false;
    // Without a focus policy the bar takes the keyboard neither by click nor by Tab, so a drag
    // leaves the typing focus in the text area or field that had it.
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

// clang-format off
const FormDesign kDesign[] = {
    {.name = "EditRTTY", .kind = K::TextArea, .rect = {18, 15, 489, 206}, .anchors = "L T R B", .tab = 0, .font = {14, "Verdana"}, .flags = F::ReadOnly | F::WordWrap, .colour = "F2F122", .fill = "1A234C", .length = 10000},
    {.name = "SmartSplitter1", .kind = K::Custom, .rect = {18, 221, 489, 8}, .anchors = "L R B", .create = &makeSplitter},
    {.name = "EditRTTYTX", .kind = K::TextArea, .rect = {18, 229, 489, 98}, .anchors = "L R B", .tab = 1, .font = {14, "Verdana"}, .flags = F::WordWrap, .colour = "F2F122", .fill = "1A234C", .length = 2000},
    {.name = "GroupRX", .kind = K::GroupBox, .rect = {526, 15, 200, 178}, .anchors = "T R", .font = {12}},
    {.name = "CanSpectrum", .kind = K::Canvas, .rect = {533, 22, 186, 54}, .anchors = "L T", .parent = "GroupRX"},
    {.name = "CanTones", .kind = K::Canvas, .rect = {533, 22, 186, 54}, .anchors = "L T", .parent = "GroupRX"},
    {.name = "StaticLowerEnd", .kind = K::Label, .rect = {533, 77, 42, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .text = "500Hz", .colour = "000000"},
    {.name = "StaticRXFreq", .kind = K::Label, .rect = {573, 77, 42, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .align = kCentre, .text = "1500Hz", .colour = "000000"},
    {.name = "StaticRXQRG", .kind = K::Label, .rect = {616, 77, 67, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10, "", true}, .align = kCentre, .text = "14082.22", .colour = "000000"},
    {.name = "StaticUpperEnd", .kind = K::Label, .rect = {681, 77, 42, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .align = kRight, .text = "1500Hz", .colour = "000000"},
    {.name = "PopFilter", .kind = K::Popup, .rect = {535, 96, 90, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .items = "Wide\rNarrow Low\rNarrow Mid\rNarrow High\rFSK"},
    {.name = "PopSpectrum", .kind = K::Popup, .rect = {638, 96, 75, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .items = "Spectrum\rWaterfall"},
    {.name = "PopDB", .kind = K::Popup, .rect = {638, 118, 75, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .items = "40 db\r50 db\r60 db\r70 db\r80 db\r90 db"},
    {.name = "CanSpectrum2", .kind = K::Canvas, .rect = {535, 121, 90, 30}, .anchors = "L T", .parent = "GroupRX"},
    {.name = "CanTones2", .kind = K::Canvas, .rect = {535, 121, 90, 30}, .anchors = "L T", .parent = "GroupRX"},
    {.name = "PopPSKMode", .kind = K::Popup, .rect = {638, 140, 75, 20}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .flags = F::Hidden, .items = "BPSK31\rQPSK31\rBPSK63\rQPSK63\rBPSK125\rQPSK125"},
    {.name = "BevelRestore", .kind = K::BevelButton, .rect = {530, 168, 45, 18}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .align = kCentre, .text = "Restore"},
    {.name = "BevelTxLock", .kind = K::BevelButton, .rect = {579, 168, 45, 18}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .flags = F::Toggle, .align = kCentre, .text = "Tx Lock"},
    {.name = "BevelTXRev", .kind = K::BevelButton, .rect = {628, 168, 45, 18}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .flags = F::Toggle | F::Hidden, .align = kCentre, .text = "TX Rev."},
    {.name = "BevelRXRev", .kind = K::BevelButton, .rect = {677, 168, 45, 18}, .anchors = "L T", .parent = "GroupRX", .font = {10}, .flags = F::Toggle | F::Hidden, .align = kCentre, .text = "RX Rev."},
    {.name = "GroupBoxCM", .kind = K::GroupBox, .rect = {526, 201, 200, 92}, .anchors = "T R", .font = {10}, .text = "Fldigi"},
    {.name = "BeveRTTY", .kind = K::BevelButton, .rect = {541, 222, 80, 18}, .anchors = "L T", .parent = "GroupBoxCM", .font = {10}, .align = kCentre, .text = "RTTY"},
    {.name = "BevelPSK", .kind = K::BevelButton, .rect = {633, 222, 80, 18}, .anchors = "L T", .parent = "GroupBoxCM", .font = {10}, .align = kCentre, .text = "PSK"},
    {.name = "BevelCmWindow", .kind = K::BevelButton, .rect = {541, 245, 80, 18}, .anchors = "L T", .parent = "GroupBoxCM", .font = {10}, .flags = F::Toggle, .align = kCentre, .text = "Window"},
    {.name = "BevelCMConfig", .kind = K::BevelButton, .rect = {633, 245, 80, 18}, .anchors = "L T", .parent = "GroupBoxCM", .font = {10}, .align = kCentre, .text = "Configuration"},
    {.name = "BevelCmControls", .kind = K::BevelButton, .rect = {541, 268, 80, 18}, .anchors = "L T", .parent = "GroupBoxCM", .font = {10}, .align = kCentre, .text = "Controls"},
    {.name = "BevelCMSpectrum", .kind = K::BevelButton, .rect = {633, 268, 80, 18}, .anchors = "L T", .parent = "GroupBoxCM", .font = {10}, .align = kCentre, .text = "Spectrum"},
    {.name = "GroupBox2", .kind = K::GroupBox, .rect = {526, 297, 201, 30}, .anchors = "R B", .font = {12}},
    {.name = "BevelTX", .kind = K::BevelButton, .rect = {541, 303, 80, 18}, .anchors = "R B", .parent = "GroupBox2", .font = {10, "", true}, .align = kCentre, .text = "Transmit"},
    {.name = "BevelRX", .kind = K::BevelButton, .rect = {633, 303, 80, 18}, .anchors = "R B", .parent = "GroupBox2", .font = {10, "", true}, .align = kCentre, .text = "Receive"},
    {.name = "BevelMacro", .index = 1, .kind = K::BevelButton, .rect = {18, 339, 80, 22}, .anchors = "L B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 2, .kind = K::BevelButton, .rect = {108, 339, 80, 22}, .anchors = "L B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 3, .kind = K::BevelButton, .rect = {198, 339, 80, 22}, .anchors = "L B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 4, .kind = K::BevelButton, .rect = {288, 339, 80, 22}, .anchors = "L B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 5, .kind = K::BevelButton, .rect = {376, 339, 80, 22}, .anchors = "R B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 6, .kind = K::BevelButton, .rect = {466, 339, 80, 22}, .anchors = "R B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 7, .kind = K::BevelButton, .rect = {556, 339, 80, 22}, .anchors = "R B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelMacro", .index = 8, .kind = K::BevelButton, .rect = {646, 339, 80, 22}, .anchors = "R B", .font = {12}, .align = kCentre, .text = "Mcr"},
    {.name = "BevelQuick", .index = 1, .kind = K::BevelButton, .rect = {18, 374, 22, 22}, .anchors = "L B", .font = {12}, .align = kCentre, .text = "1"},
    {.name = "TextJoker", .index = 1, .kind = K::TextField, .rect = {43, 374, 145, 22}, .anchors = "L B", .tab = 2, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "BevelQuick", .index = 2, .kind = K::BevelButton, .rect = {198, 374, 22, 22}, .anchors = "L B", .font = {12}, .align = kCentre, .text = "2"},
    {.name = "TextJoker", .index = 2, .kind = K::TextField, .rect = {223, 374, 145, 22}, .anchors = "L B", .tab = 3, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "BevelQuick", .index = 3, .kind = K::BevelButton, .rect = {376, 374, 22, 22}, .anchors = "R B", .font = {12}, .align = kCentre, .text = "3"},
    {.name = "TextJoker", .index = 3, .kind = K::TextField, .rect = {401, 374, 145, 22}, .anchors = "R B", .tab = 4, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "BevelQuick", .index = 4, .kind = K::BevelButton, .rect = {556, 374, 22, 22}, .anchors = "R B", .font = {12}, .align = kCentre, .text = "4"},
    {.name = "TextJoker", .index = 4, .kind = K::TextField, .rect = {581, 374, 145, 22}, .anchors = "R B", .tab = 5, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "TimerCocoaPoll", .kind = K::Timer, .value = 300},
    {.name = "TimerSendRTTY", .kind = K::Timer, .value = 180},
    {.name = "TimerK3SendRTTY", .kind = K::Timer, .value = 100},
};
// clang-format on

} // namespace

// Creates the window's controls and ties them to the handlers. The order matters: the members
// listed in the bindings are dereferenced only after buildWindow has run, and the signals are
// connected after that, so that filling the lists and fields during the build does not reach the
// handlers.
void WinRTTY::Build() {
    // The menu bar is attached first because its height goes into the window size further down.
    // Without an instance the window is built all the same.
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("WinRTTYContent"));
    // QMainWindow takes ownership of the central widget. The controls are built inside content_,
    // which is why the search for children below starts there.
    setCentralWidget(content_);
    setBackgroundColour(content_, rgb("F3FFE7"));
    // The title names the modem program in use on Linux.
    setWindowTitle(QStringLiteral("RTTY & PSK - fldigi"));
    // OR keeps the flags already set, then the mask takes out the maximise button alone. Qt hides
    // a visible window when its flags are changed, so this has to come before the window is shown.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);

    // Pairs a name in kDesign with the member that gives access to the control; the strings have
    // to match letter for letter, BeveRTTY included. Indexed controls share one entry: BevelMacro
    // stands for the rows with index 1 to 8, BevelQuick and TextJoker for four rows each. A new
    // row in the table needs an entry here before the code below can use it through a member.
    const FormBinding bindings[] = {
        {"EditRTTY", EditRTTY},
        {"SmartSplitter1", SmartSplitter1},
        {"EditRTTYTX", EditRTTYTX},
        {"GroupRX", GroupRX},
        {"CanSpectrum", CanSpectrum},
        {"CanTones", CanTones},
        {"StaticLowerEnd", StaticLowerEnd},
        {"StaticRXFreq", StaticRXFreq},
        {"StaticRXQRG", StaticRXQRG},
        {"StaticUpperEnd", StaticUpperEnd},
        {"PopFilter", PopFilter},
        {"PopSpectrum", PopSpectrum},
        {"PopDB", PopDB},
        {"CanSpectrum2", CanSpectrum2},
        {"CanTones2", CanTones2},
        {"PopPSKMode", PopPSKMode},
        {"BevelRestore", BevelRestore},
        {"BevelTxLock", BevelTxLock},
        {"BevelTXRev", BevelTXRev},
        {"BevelRXRev", BevelRXRev},
        {"GroupBoxCM", GroupBoxCM},
        {"BeveRTTY", BeveRTTY},
        {"BevelPSK", BevelPSK},
        {"BevelCmWindow", BevelCmWindow},
        {"BevelCMConfig", BevelCMConfig},
        {"BevelCmControls", BevelCmControls},
        {"BevelCMSpectrum", BevelCMSpectrum},
        {"GroupBox2", GroupBox2},
        {"BevelTX", BevelTX},
        {"BevelRX", BevelRX},
        {"BevelMacro", BevelMacro},
        {"BevelQuick", BevelQuick},
        {"TextJoker", TextJoker},
        {"TimerCocoaPoll", TimerCocoaPoll},
        {"TimerSendRTTY", TimerSendRTTY},
        {"TimerK3SendRTTY", TimerK3SendRTTY},
    };
    // The rectangles in kDesign count from the corner of the whole design, also for a control with
    // a parent: CanSpectrum at 533, 22 inside GroupRX at 526, 15 sits 7 to the right of the
    // group's corner and 7 below it. Moving a group in the table therefore means moving the rows
    // of its children as well.
    auto* form = new FormBuilder(content_, QSize(kWidth, kHeight), this);
    form->buildWindow("WinRTTY", kDesign, bindings);
    // The rectangles leave no room for a menu bar, so its height is added: with a hint of 24
    // pixels the window gets kHeight + 24 and the content keeps its full kHeight.
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    // The smallest size is also the opening size, so the window can grow but not shrink below the
    // design.
    setMinimumSize(kWidth, kHeight + menuHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight + menuHeight);

    // The send timer sets its own period; all three keep their pace under load.
    for (QTimer* t : {TimerCocoaPoll, TimerSendRTTY, TimerK3SendRTTY})
        t->setTimerType(Qt::PreciseTimer);
    // The tone canvases lie over the spectra: clicks go through to the spectrum below.
    CanTones->setAttribute(Qt::WA_TransparentForMouseEvents);
    CanTones2->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Zero means no limit in QTextDocument. With a positive count the document would drop its
    // oldest blocks as new text arrives.
    EditRTTY->document()->setMaximumBlockCount(0);
    // A transmission is shown by the Transmit button's pressed look.
    BevelTX->setCheckable(true);

    // The search goes through all levels, so controls inside the group boxes and the inner widgets
    // of the text areas get the filter too. It sees just what exists at this moment: a control
    // created later needs its own installEventFilter call, or its keys pass by the window's
    // handlers.
    for (QWidget* control : content_->findChildren<QWidget*>())
        control->installEventFilter(this);
    // The lambda reads pic when the canvas repaints, not when the connection is made, so a new
    // image put into the member shows at the next repaint.
    connect(CanSpectrum, &FormCanvas::paint, this,
            [this](QPainter& p, const QRect&) { PaintCanvas(CanSpectrum, pic, p); });
    // This layer is drawn over the spectrum, so picTones has to be transparent wherever the
    // spectrum is to stay visible.
    connect(CanTones, &FormCanvas::paint, this,
            [this](QPainter& p, const QRect&) { PaintCanvas(CanTones, picTones, p); });
    connect(CanSpectrum2, &FormCanvas::paint, this,
            [this](QPainter& p, const QRect&) { PaintCanvas(CanSpectrum2, pic2, p); });
    connect(CanTones2, &FormCanvas::paint, this,
            [this](QPainter& p, const QRect&) { PaintCanvas(CanTones2, picTones2, p); });

    // Keys reach the handlers through the window's event filter (eventFilter).
    FormEvents::onGotFocus(EditRTTYTX, [this] { TextJoker_GotFocus(0); });
    connect(EditRTTYTX, &QTextEdit::cursorPositionChanged, this, [this] { EditRTTYTX_SelChange(); });
    connect(EditRTTY, &QTextEdit::selectionChanged, this, [this] { EditRTTY_SelChange(); });
    for (int n : TextJoker.indexes()) {
        // n is captured by value because the loop variable is gone when the focus arrives. The
        // fields count from 1, which leaves 0 free for the transmit area above.
        FormEvents::onGotFocus(TextJoker(n), [this, n] { TextJoker_GotFocus(n); });
    }
    BevelMacro.connectAll(&QToolButton::clicked, this, [this](int n, bool) { BevelMacro_Action(n); });
    BevelQuick.connectAll(&QToolButton::clicked, this, [this](int n, bool) { BevelQuick_Action(n); });
    auto onClick = [this](QToolButton* b, void (WinRTTY::*handler)()) {
        // handler is captured by copy since onClick is gone once Build returns. The clicked signal
        // comes from a click, not from setChecked, so code can reset BevelTX, as TB does at the
        // end of a transmission, without running BevelTX_Action.
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(BevelTX, &WinRTTY::BevelTX_Action);
    onClick(BevelRX, &WinRTTY::BevelRX_Action);
    // Qt flips a checkable button before it emits clicked, so BevelTxLock_Action and the other
    // toggle handlers read the new state from isChecked.
    onClick(BevelTxLock, &WinRTTY::BevelTxLock_Action);
    onClick(BevelRXRev, &WinRTTY::BevelRXRev_Action);
    onClick(BevelTXRev, &WinRTTY::BevelTXRev_Action);
    onClick(BevelRestore, &WinRTTY::BevelRestore_Action);
    onClick(BeveRTTY, &WinRTTY::BeveRTTY_Action);
    onClick(BevelPSK, &WinRTTY::BevelPSK_Action);
    onClick(BevelCmControls, &WinRTTY::BevelCmControls_Action);
    onClick(BevelCMSpectrum, &WinRTTY::BevelCMSpectrum_Action);
    onClick(BevelCmWindow, &WinRTTY::BevelCmWindow_Action);
    onClick(BevelCMConfig, &WinRTTY::BevelCMConfig_Action);
    // currentIndexChanged also fires when code selects an entry. PopPSKMode_Change and
    // PopFilter_Change therefore return while opened_ is false, so that a selection made in code
    // before then has no effect.
    connect(PopPSKMode, &QComboBox::currentIndexChanged, this, [this] { PopPSKMode_Change(); });
    connect(PopFilter, &QComboBox::currentIndexChanged, this, [this] { PopFilter_Change(); });
    connect(PopSpectrum, &QComboBox::currentIndexChanged, this, [this] { PopSpectrum_Change(); });
    connect(PopDB, &QComboBox::currentIndexChanged, this, [this] { PopDB_Change(); });
    connect(TimerCocoaPoll, &QTimer::timeout, this, [this] { TimerCocoaPoll_Action(); });
    connect(TimerSendRTTY, &QTimer::timeout, this, [this] { TimerSendRTTY_Action(); });
    // TB moves this timer's interval between 100 and 500 milliseconds and reads it back as a
    // state, so changing the interval elsewhere affects how TB decides that the K3 has finished.
    connect(TimerK3SendRTTY, &QTimer::timeout, this, [this] { TimerK3SendRTTY_Action(); });
}

void WinRTTY::PaintCanvas(FormCanvas* canvas, const QImage& image, QPainter& p) {
    Q_UNUSED(canvas);
    // The image goes to the top left corner at its own size, without scaling, so it has to be made
    // to the canvas's measures. A null image draws nothing and leaves the canvas as it is.
    if (!image.isNull()) p.drawImage(0, 0, image);
}
