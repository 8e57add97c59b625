// The digiKeyer II window as a form: one batch of controls with their design values, then the
// handlers bound to their events.
#include "pontaleur/settings/WinDK.h"

#include "common/ui/FormBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>

namespace pontaleur {

namespace {

using K = FormKind;
constexpr QSize kDesignSize(572, 449);
constexpr FormFont kFont{12};

// clang-format off
const FormDesign kDesign[] = {
    {.name = "PushCancel", .kind = K::PushButton, .rect = {126, 402, 80, 20}, .anchors = "L T", .tab = 40, .font = kFont, .text = "Close"},
    {.name = "PushApply", .kind = K::PushButton, .rect = {241, 402, 80, 20}, .anchors = "L T", .tab = 41, .font = kFont, .text = "Apply"},
    {.name = "PushDefault", .kind = K::PushButton, .rect = {351, 402, 108, 20}, .anchors = "L T", .tab = 42, .font = kFont, .text = "Save as Default"},
    {.name = "GroupBox1", .kind = K::GroupBox, .rect = {199, 30, 180, 110}, .anchors = "L T", .tab = 60, .font = kFont, .text = "Side Tone"},
    {.name = "StaticText1", .kind = K::Label, .rect = {239, 113, 100, 20}, .anchors = "L T", .parent = "GroupBox1", .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Side Tone Pitch", .colour = "000000"},
    {.name = "PopSideTone", .kind = K::Popup, .rect = {249, 93, 80, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox1", .font = kFont, .items = "Off\r1350Hz\r675Hz\r450Hz\r338Hz", .selected = 0},
    {.name = "CheckPaddleOnlyST", .kind = K::CheckBox, .rect = {217, 60, 148, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox1", .font = kFont, .text = "paddleOnlySideTone"},
    {.name = "GroupBox2", .kind = K::GroupBox, .rect = {20, 30, 150, 150}, .anchors = "L T", .tab = 61, .font = kFont, .text = "PTT Options"},
    {.name = "CheckQsk", .kind = K::CheckBox, .rect = {40, 150, 75, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox2", .font = kFont, .text = "QSK"},
    {.name = "CheckCWPTT", .kind = K::CheckBox, .rect = {40, 120, 120, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox2", .font = kFont, .text = "PTT for CW"},
    {.name = "CheckuseAutoPtt", .kind = K::CheckBox, .rect = {40, 60, 105, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox2", .font = kFont, .text = "useAutoPtt"},
    {.name = "CheckDigiPTT", .kind = K::CheckBox, .rect = {40, 90, 120, 20}, .anchors = "L T", .tab = 4, .parent = "GroupBox2", .font = kFont, .text = "PTT for Digital"},
    {.name = "GroupBox3", .kind = K::GroupBox, .rect = {402, 30, 150, 100}, .anchors = "L T", .tab = 62, .font = kFont, .text = "Pseudo Keying"},
    {.name = "CheckUsePFsk", .kind = K::CheckBox, .rect = {441, 90, 72, 19}, .anchors = "L T", .tab = 0, .parent = "GroupBox3", .font = kFont, .text = "usePFsk"},
    {.name = "CheckUseQCw", .kind = K::CheckBox, .rect = {441, 60, 72, 19}, .anchors = "L T", .tab = 1, .parent = "GroupBox3", .font = kFont, .text = "useQCw"},
    {.name = "GroupBox4", .kind = K::GroupBox, .rect = {48, 205, 487, 171}, .anchors = "L T", .tab = 63, .font = kFont, .text = "LNA/PA PTT Options"},
    {.name = "CheckUseLnaPttTail", .kind = K::CheckBox, .rect = {231, 287, 120, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox4", .font = kFont, .text = "UseLnaPttTail"},
    {.name = "CheckInvertLnaPtt", .kind = K::CheckBox, .rect = {231, 257, 120, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox4", .font = kFont, .text = "InvertLnaPtt"},
    {.name = "CheckLnaPtt", .kind = K::CheckBox, .rect = {68, 257, 120, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox4", .font = kFont, .text = "LnaPtt"},
    {.name = "SliderPttDelay", .kind = K::Slider, .rect = {396, 335, 125, 16}, .anchors = "L T", .tab = 6, .parent = "GroupBox4", .value = 0, .minimum = 0, .maximum = 255},
    {.name = "SliderLnaPttTail", .kind = K::Slider, .rect = {396, 285, 125, 16}, .anchors = "L T", .tab = 7, .parent = "GroupBox4", .value = 0, .minimum = 0, .maximum = 255},
    {.name = "SliderPaPttTail", .kind = K::Slider, .rect = {396, 235, 125, 16}, .anchors = "L T", .tab = 8, .parent = "GroupBox4", .value = 0, .minimum = 0, .maximum = 255},
    {.name = "StaticPttDelay1", .kind = K::Label, .rect = {396, 250, 125, 20}, .anchors = "L T", .parent = "GroupBox4", .font = kFont, .text = "PaPttTail", .colour = "000000"},
    {.name = "StaticLnaPttTail", .kind = K::Label, .rect = {396, 300, 125, 20}, .anchors = "L T", .parent = "GroupBox4", .font = kFont, .text = "LnaPttTail", .colour = "000000"},
    {.name = "StaticPttDelay", .kind = K::Label, .rect = {396, 350, 125, 20}, .anchors = "L T", .parent = "GroupBox4", .font = kFont, .text = "PttDelay", .colour = "000000"},
    {.name = "CheckNoDelayOnLna", .kind = K::CheckBox, .rect = {231, 317, 120, 20}, .anchors = "L T", .tab = 9, .parent = "GroupBox4", .font = kFont, .text = "NoDelayOnLna"},
    {.name = "CheckDelaySerialPtt", .kind = K::CheckBox, .rect = {68, 317, 120, 20}, .anchors = "L T", .tab = 10, .parent = "GroupBox4", .font = kFont, .text = "DelaySerialPtt"},
    {.name = "CheckPaPtt", .kind = K::CheckBox, .rect = {68, 287, 75, 20}, .anchors = "L T", .tab = 11, .parent = "GroupBox4", .font = kFont, .text = "PaPtt"},
};
// clang-format on

} // namespace

std::span<const FormDesign> WinDK::design() {
    return kDesign;
}

void WinDK::Layout() {
    KeyerSettingsForm::Frame(this, QStringLiteral("digiKeyer II Preferences"), kDesignSize);
    form = new FormBuilder(this, kDesignSize, this);
}

void WinDK::CreateControls() {
    _CreateControls0();
    Q_ASSERT_X(form->problems().isEmpty(), "pontaleur::WinDK", qPrintable(form->problems().join('\n')));
}

void WinDK::_CreateControls0() {
    const FormBinding bindings[] = {
        {"PushCancel", PushCancel},
        {"PushApply", PushApply},
        {"PushDefault", PushDefault},
        {"GroupBox1", GroupBox1},
        {"StaticText1", StaticText1},
        {"PopSideTone", PopSideTone},
        {"CheckPaddleOnlyST", CheckPaddleOnlyST},
        {"GroupBox2", GroupBox2},
        {"CheckQsk", CheckQsk},
        {"CheckCWPTT", CheckCWPTT},
        {"CheckuseAutoPtt", CheckuseAutoPtt},
        {"CheckDigiPTT", CheckDigiPTT},
        {"GroupBox3", GroupBox3},
        {"CheckUsePFsk", CheckUsePFsk},
        {"CheckUseQCw", CheckUseQCw},
        {"GroupBox4", GroupBox4},
        {"CheckUseLnaPttTail", CheckUseLnaPttTail},
        {"CheckInvertLnaPtt", CheckInvertLnaPtt},
        {"CheckLnaPtt", CheckLnaPtt},
        {"SliderPttDelay", SliderPttDelay},
        {"SliderLnaPttTail", SliderLnaPttTail},
        {"SliderPaPttTail", SliderPaPttTail},
        {"StaticPttDelay1", StaticPttDelay1},
        {"StaticLnaPttTail", StaticLnaPttTail},
        {"StaticPttDelay", StaticPttDelay},
        {"CheckNoDelayOnLna", CheckNoDelayOnLna},
        {"CheckDelaySerialPtt", CheckDelaySerialPtt},
        {"CheckPaPtt", CheckPaPtt},
    };
    form->build(kDesign, bindings);
}

void WinDK::BindEvents() {
    connect(PushCancel, &QPushButton::clicked, this, &WinDK::PushCancel_Action);
    connect(PushApply, &QPushButton::clicked, this, &WinDK::PushApply_Action);
    connect(PushDefault, &QPushButton::clicked, this, &WinDK::PushDefault_Action);
    connect(PopSideTone, &QComboBox::currentIndexChanged, this, &WinDK::PopSideTone_Change);
    const std::pair<QCheckBox*, void (WinDK::*)()> checks[] = {
        {CheckPaddleOnlyST, &WinDK::CheckPaddleOnlyST_Action},
        {CheckQsk, &WinDK::CheckQsk_Action},
        {CheckCWPTT, &WinDK::CheckCWPTT_Action},
        {CheckuseAutoPtt, &WinDK::CheckuseAutoPtt_Action},
        {CheckDigiPTT, &WinDK::CheckDigiPTT_Action},
        {CheckUsePFsk, &WinDK::CheckUsePFsk_Action},
        {CheckUseQCw, &WinDK::CheckUseQCw_Action},
        {CheckUseLnaPttTail, &WinDK::CheckUseLnaPttTail_Action},
        {CheckInvertLnaPtt, &WinDK::CheckInvertLnaPtt_Action},
        {CheckLnaPtt, &WinDK::CheckLnaPtt_Action},
        {CheckNoDelayOnLna, &WinDK::CheckNoDelayOnLna_Action},
        {CheckDelaySerialPtt, &WinDK::CheckDelaySerialPtt_Action},
        {CheckPaPtt, &WinDK::CheckPaPtt_Action},
    };
    for (const auto& [box, handler] : checks)
        connect(box, &QAbstractButton::toggled, this, handler);
    connect(SliderPttDelay, &QSlider::valueChanged, this, &WinDK::SliderPttDelay_ValueChanged);
    connect(SliderLnaPttTail, &QSlider::valueChanged, this, &WinDK::SliderLnaPttTail_ValueChanged);
    connect(SliderPaPttTail, &QSlider::valueChanged, this, &WinDK::SliderPaPttTail_ValueChanged);
}

} // namespace pontaleur
