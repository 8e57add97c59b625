// WinCW_Form: the CW keyer window's controls and their bindings.
#include "logbook/operating/WinCW.h"

#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormEvents.h"
#include "logbook/app/MenuBar1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {

using K = FormKind;
namespace F = FormFlag;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "BevelCW", .index = 1, .kind = K::BevelButton, .rect = {20, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 2, .kind = K::BevelButton, .rect = {110, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 3, .kind = K::BevelButton, .rect = {200, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 4, .kind = K::BevelButton, .rect = {290, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 5, .kind = K::BevelButton, .rect = {410, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 6, .kind = K::BevelButton, .rect = {500, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 7, .kind = K::BevelButton, .rect = {590, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "BevelCW", .index = 8, .kind = K::BevelButton, .rect = {680, 15, 80, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "CW", .colour = "000000"},
    {.name = "TextJoker", .index = 1, .kind = K::TextField, .rect = {45, 50, 145, 22}, .anchors = "L T", .tab = 0, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "TextJoker", .index = 2, .kind = K::TextField, .rect = {225, 50, 145, 22}, .anchors = "L T", .tab = 1, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "TextJoker", .index = 3, .kind = K::TextField, .rect = {435, 50, 145, 22}, .anchors = "L T", .tab = 2, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "TextJoker", .index = 4, .kind = K::TextField, .rect = {615, 50, 145, 22}, .anchors = "L T", .tab = 3, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "TextKeyboardMode", .kind = K::TextField, .rect = {20, 85, 290, 22}, .anchors = "L T", .tab = 4, .font = {12}, .colour = "000000", .fill = "CFD5FF"},
    {.name = "StaticText1", .index = 4, .kind = K::Label, .rect = {20, 113, 117, 20}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "Keyboard Mode", .colour = "000000"},
    {.name = "CheckWord", .kind = K::CheckBox, .rect = {178, 113, 100, 20}, .anchors = "L T", .tab = 5, .font = {12}, .text = "Full words"},
    {.name = "TimerDelete", .kind = K::Timer, .flags = F::SingleShot, .value = 10000},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {680, 85, 80, 20}, .anchors = "L T", .tab = 6, .font = {12}, .text = "Cancel TX"},
    {.name = "SliderSpeed", .kind = K::Slider, .rect = {490, 85, 168, 16}, .anchors = "L T", .tab = 7, .value = 28, .minimum = 0, .maximum = 100},
    {.name = "StaticCWMin", .kind = K::Label, .rect = {490, 104, 30, 20}, .anchors = "L T", .font = {12}, .text = "10", .colour = "000000"},
    {.name = "StaticCWMax", .kind = K::Label, .rect = {630, 104, 30, 20}, .anchors = "L T", .font = {12}, .align = kRight, .text = "120", .colour = "000000"},
    {.name = "StaticCWSpeed", .kind = K::Label, .rect = {520, 104, 109, 20}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "Speed: 28", .colour = "000000"},
    {.name = "BevelQuick", .index = 1, .kind = K::BevelButton, .rect = {20, 50, 22, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "1", .colour = "000000"},
    {.name = "BevelQuick", .index = 2, .kind = K::BevelButton, .rect = {200, 50, 22, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "2", .colour = "000000"},
    {.name = "BevelQuick", .index = 3, .kind = K::BevelButton, .rect = {410, 50, 22, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "3", .colour = "000000"},
    {.name = "BevelQuick", .index = 4, .kind = K::BevelButton, .rect = {590, 50, 22, 22}, .anchors = "L T", .font = {12}, .align = kCentre, .text = "4", .colour = "000000"},
    {.name = "StaticCWin", .kind = K::Label, .rect = {410, 125, 350, 20}, .anchors = "L T", .font = {12}, .align = kRight, .colour = "000000"},
    {.name = "TextCall", .kind = K::TextField, .rect = {374, 85, 104, 22}, .anchors = "L T", .tab = 8, .font = {12}, .colour = "000000", .fill = "CFD5FF", .mask = ">&&&&&&&&&&&&&&&", .length = 15},
    {.name = "Label1", .kind = K::Label, .rect = {320, 85, 56, 20}, .anchors = "L T", .font = {12}, .text = "Callsign:", .colour = "000000"},
    {.name = "DisclosureTriangle1", .kind = K::Disclosure, .rect = {6, 127, 18, 18}, .anchors = "L T"},
};
// clang-format on

} // namespace

void WinCW::Build() {
    if (MenuBar1* bar = MenuBar1::instance()) bar->attach(this);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("WinCWContent"));
    setCentralWidget(content_);
    content_->setFixedSize(kWidth, kHeight);
    setBackgroundColour(content_, rgb("F3FFE7"));
    setWindowTitle(QStringLiteral("CW"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);

    FormLabel* echo = nullptr;
    const FormBinding bindings[] = {
        {"BevelCW", BevelCW},
        {"TextJoker", static_cast<ControlArray<QLineEdit>&>(TextJoker)},
        {"TextKeyboardMode", TextKeyboardMode},
        {"StaticText1", StaticText1},
        {"CheckWord", CheckWord},
        {"TimerDelete", TimerDelete},
        {"PushCancel", PushCancel},
        {"SliderSpeed", SliderSpeed},
        {"StaticCWMin", StaticCWMin},
        {"StaticCWMax", StaticCWMax},
        {"StaticCWSpeed", StaticCWSpeed},
        {"BevelQuick", BevelQuick},
        {"StaticCWin", echo},
        {"TextCall", TextCall},
        {"Label1", Label1},
        {"DisclosureTriangle1", DisclosureTriangle1},
    };
    auto* form = new FormBuilder(content_, QSize(kWidth, kHeight), this);
    form->buildWindow("WinCW", kDesign, bindings);
    StaticCWin.label = echo;
    StaticCWin.clear();
    SliderSpeed->setTickPosition(QSlider::TicksBelow);
    SliderSpeed->setSingleStep(1);
    SliderSpeed->setPageStep(2);
    SliderSpeed->setTracking(true);
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    setFixedSize(kWidth, kHeight + menuHeight);

    // The window's keys (Escape, held function keys) reach it from whichever control has the focus,
    // after the control's own key handler (a filter installed later runs first).
    for (QWidget* control : content_->findChildren<QWidget*>())
        control->installEventFilter(this);
    BevelCW.connectAll(&QToolButton::clicked, this, [this](int n, bool) { BevelCW_Action(n); });
    BevelQuick.connectAll(&QToolButton::clicked, this, [this](int n, bool) { BevelQuick_Action(n); });
    for (int n : TextJoker.indexes())
        FormEvents::onGotFocus(TextJoker(n), [this, n] { TextJoker_GotFocus(n); });
    FormEvents::onKeyDown(TextKeyboardMode,
                          [this](const QString& key) { return TextKeyboardMode_KeyDown(key); });
    connect(TextKeyboardMode, &QLineEdit::cursorPositionChanged, this,
            [this] { TextKeyboardMode_SelChange(); });
    connect(TextKeyboardMode, &QLineEdit::selectionChanged, this, [this] { TextKeyboardMode_SelChange(); });
    connect(TimerDelete, &QTimer::timeout, this, [this] { TimerDelete_Action(); });
    connect(PushCancel, &QPushButton::clicked, this, [this] { PushCancel_Action(); });
    connect(SliderSpeed, &QSlider::valueChanged, this, [this] { SliderSpeed_ValueChanged(); });
    FormEvents::onGotFocus(TextCall, [this] { TextCall_GotFocus(); });
    FormEvents::onKeyDown(TextCall, [this](const QString& key) { return TextCall_KeyDown(key); });
    connect(TextCall, &QLineEdit::textChanged, this, [this] { TextCall_TextChange(); });
    connect(DisclosureTriangle1, &QToolButton::toggled, this, [this] { DisclosureTriangle1_Action(); });
}
