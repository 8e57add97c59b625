// The microKeyer II window as a form: three batches of controls with their design values, then
// the handlers bound to their events, so no design value reaches a handler.
#include "pontaleur/settings/WinMK.h"

#include "common/ui/FormBuilder.h"
#include "pontaleur/settings/KeyerSettingsBlock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace pontaleur {

namespace {

using K = FormKind;
constexpr QSize kDesignSize(823, 555);
constexpr FormFont kFont{12};
constexpr auto kRadio = &KeyerSettingsForm::MakeRadioButton;
constexpr auto kEvents = &KeyerSettingsForm::MakeEventList;

const char* const kRoutingHelp = "A: station MIC to radio FRONT panel MIC input\r"
                                 "B: audio codec LINE OUT to radio REAR panel input\r"
                                 "C: audio codec LINE OUT to radio FRONT panel MIC input\r"
                                 "D: station MIC to radio FRONT panel MIC input + audio codec LINE OUT to "
                                 "radio REAR panel input";
const char* const kLegend =
    "A: Microphone is routed to radio Mic input\n"
    "B: Sound card Out is routed to radio In input\n"
    "C: Sound card Out is routed to radio Mic input and microphone is routed to sound "
    "card Mic input\n"
    "D: Sound card Out is routed to radio In input and microphone is routed to radio "
    "Mic input";
const char* const kSideTone = "Off\r1350Hz\r675Hz\r450Hz\r338Hz";

// clang-format off
// The CW and Digi routing groups with their PTT check boxes.
const FormDesign kBatch0[] = {
    {.name = "GroupBox1", .index = 0, .kind = K::GroupBox, .rect = {20, 17, 110, 80}, .anchors = "L T", .tab = 0, .font = kFont, .text = "CW Audio RX", .tooltip = kRoutingHelp},
    {.name = "RadioCW1", .index = 0, .kind = K::Custom, .rect = {37, 42, 35, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1(0)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioCW1", .index = 1, .kind = K::Custom, .rect = {37, 67, 35, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox1(0)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioCW1", .index = 2, .kind = K::Custom, .rect = {83, 42, 35, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox1(0)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioCW1", .index = 3, .kind = K::Custom, .rect = {83, 67, 35, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox1(0)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "CheckCW", .index = 0, .kind = K::CheckBox, .rect = {40, 333, 68, 20}, .anchors = "L T", .tab = 4, .font = kFont, .text = "PTT 1"},
    {.name = "CheckCW", .index = 1, .kind = K::CheckBox, .rect = {40, 353, 68, 20}, .anchors = "L T", .tab = 5, .font = kFont, .text = "PTT 2"},
    {.name = "GroupBox1", .index = 3, .kind = K::GroupBox, .rect = {20, 112, 110, 80}, .anchors = "L T", .tab = 6, .font = kFont, .text = "CW Audio TX"},
    {.name = "RadioCW2", .index = 3, .kind = K::Custom, .rect = {83, 162, 35, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1(3)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "RadioCW2", .index = 1, .kind = K::Custom, .rect = {37, 162, 35, 20}, .anchors = "L T", .tab = 7, .parent = "GroupBox1(3)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioCW2", .index = 2, .kind = K::Custom, .rect = {83, 137, 35, 20}, .anchors = "L T", .tab = 8, .parent = "GroupBox1(3)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioCW2", .index = 0, .kind = K::Custom, .rect = {37, 137, 35, 20}, .anchors = "L T", .tab = 9, .parent = "GroupBox1(3)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "GroupBox1", .index = 6, .kind = K::GroupBox, .rect = {20, 207, 110, 80}, .anchors = "L T", .tab = 9, .font = kFont, .text = "CW TX Foot"},
    {.name = "RadioCW3", .index = 1, .kind = K::Custom, .rect = {37, 257, 35, 20}, .anchors = "L T", .tab = 10, .parent = "GroupBox1(6)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioCW3", .index = 2, .kind = K::Custom, .rect = {83, 232, 35, 20}, .anchors = "L T", .tab = 11, .parent = "GroupBox1(6)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioCW3", .index = 0, .kind = K::Custom, .rect = {37, 232, 35, 20}, .anchors = "L T", .tab = 12, .parent = "GroupBox1(6)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioCW3", .index = 3, .kind = K::Custom, .rect = {83, 257, 35, 20}, .anchors = "L T", .tab = 13, .parent = "GroupBox1(6)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "GroupBox1", .index = 1, .kind = K::GroupBox, .rect = {135, 17, 110, 80}, .anchors = "L T", .tab = 12, .font = kFont, .text = "Digi Audio RX"},
    {.name = "RadioDigi1", .index = 1, .kind = K::Custom, .rect = {152, 67, 35, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1(1)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioDigi1", .index = 2, .kind = K::Custom, .rect = {198, 42, 35, 20}, .anchors = "L T", .tab = 13, .parent = "GroupBox1(1)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioDigi1", .index = 0, .kind = K::Custom, .rect = {152, 42, 35, 20}, .anchors = "L T", .tab = 14, .parent = "GroupBox1(1)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioDigi1", .index = 3, .kind = K::Custom, .rect = {198, 67, 35, 20}, .anchors = "L T", .tab = 15, .parent = "GroupBox1(1)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "CheckDigi", .index = 0, .kind = K::CheckBox, .rect = {155, 333, 68, 20}, .anchors = "L T", .tab = 14, .font = kFont, .text = "PTT 1"},
    {.name = "CheckDigi", .index = 1, .kind = K::CheckBox, .rect = {155, 353, 68, 20}, .anchors = "L T", .tab = 15, .font = kFont, .text = "PTT 2"},
    {.name = "GroupBox1", .index = 4, .kind = K::GroupBox, .rect = {135, 112, 110, 80}, .anchors = "L T", .tab = 16, .font = kFont, .text = "Digi Audio TX"},
    {.name = "RadioDigi2", .index = 2, .kind = K::Custom, .rect = {198, 137, 35, 20}, .anchors = "L T", .tab = 17, .parent = "GroupBox1(4)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioDigi2", .index = 1, .kind = K::Custom, .rect = {152, 162, 35, 20}, .anchors = "L T", .tab = 18, .parent = "GroupBox1(4)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioDigi2", .index = 0, .kind = K::Custom, .rect = {152, 137, 35, 20}, .anchors = "L T", .tab = 19, .parent = "GroupBox1(4)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioDigi2", .index = 3, .kind = K::Custom, .rect = {198, 162, 35, 20}, .anchors = "L T", .tab = 20, .parent = "GroupBox1(4)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "GroupBox1", .index = 7, .kind = K::GroupBox, .rect = {135, 207, 110, 80}, .anchors = "L T", .tab = 18, .font = kFont, .text = "Digi TX Foot"},
};

// The Digi TX Foot buttons, the Voice column, the PTT options and the contrast slider.
const FormDesign kBatch1[] = {
    {.name = "RadioDigi3", .index = 2, .kind = K::Custom, .rect = {198, 232, 35, 20}, .anchors = "L T", .tab = 19, .parent = "GroupBox1(7)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioDigi3", .index = 1, .kind = K::Custom, .rect = {152, 257, 35, 20}, .anchors = "L T", .tab = 20, .parent = "GroupBox1(7)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioDigi3", .index = 0, .kind = K::Custom, .rect = {152, 232, 35, 20}, .anchors = "L T", .tab = 21, .parent = "GroupBox1(7)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioDigi3", .index = 3, .kind = K::Custom, .rect = {198, 257, 35, 20}, .anchors = "L T", .tab = 22, .parent = "GroupBox1(7)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "GroupBox1", .index = 2, .kind = K::GroupBox, .rect = {250, 17, 110, 80}, .anchors = "L T", .tab = 20, .font = kFont, .text = "Voice Audio RX"},
    {.name = "RadioVoice1", .index = 2, .kind = K::Custom, .rect = {313, 42, 35, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1(2)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioVoice1", .index = 0, .kind = K::Custom, .rect = {267, 42, 35, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox1(2)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioVoice1", .index = 1, .kind = K::Custom, .rect = {267, 67, 35, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox1(2)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "RadioVoice1", .index = 3, .kind = K::Custom, .rect = {313, 67, 35, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox1(2)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "CheckVoice", .index = 0, .kind = K::CheckBox, .rect = {270, 333, 68, 20}, .anchors = "L T", .tab = 21, .font = kFont, .text = "PTT 1"},
    {.name = "CheckVoice", .index = 1, .kind = K::CheckBox, .rect = {270, 353, 68, 20}, .anchors = "L T", .tab = 22, .font = kFont, .text = "PTT 2"},
    {.name = "GroupBox1", .index = 5, .kind = K::GroupBox, .rect = {250, 112, 110, 80}, .anchors = "L T", .tab = 23, .font = kFont, .text = "Voice Audio TX"},
    {.name = "RadioVoice2", .index = 2, .kind = K::Custom, .rect = {313, 137, 35, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1(5)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioVoice2", .index = 0, .kind = K::Custom, .rect = {267, 137, 35, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox1(5)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioVoice2", .index = 3, .kind = K::Custom, .rect = {313, 162, 35, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox1(5)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "RadioVoice2", .index = 1, .kind = K::Custom, .rect = {267, 162, 35, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox1(5)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "GroupBox1", .index = 8, .kind = K::GroupBox, .rect = {250, 207, 110, 80}, .anchors = "L T", .tab = 24, .font = kFont, .text = "Voice TX Foot"},
    {.name = "RadioVoice3", .index = 2, .kind = K::Custom, .rect = {313, 232, 35, 20}, .anchors = "L T", .tab = 0, .parent = "GroupBox1(8)", .font = kFont, .text = "C", .create = kRadio},
    {.name = "RadioVoice3", .index = 0, .kind = K::Custom, .rect = {267, 232, 35, 20}, .anchors = "L T", .tab = 1, .parent = "GroupBox1(8)", .font = kFont, .text = "A", .create = kRadio},
    {.name = "RadioVoice3", .index = 3, .kind = K::Custom, .rect = {313, 257, 35, 20}, .anchors = "L T", .tab = 2, .parent = "GroupBox1(8)", .font = kFont, .text = "D", .create = kRadio},
    {.name = "RadioVoice3", .index = 1, .kind = K::Custom, .rect = {267, 257, 35, 20}, .anchors = "L T", .tab = 3, .parent = "GroupBox1(8)", .font = kFont, .text = "B", .create = kRadio},
    {.name = "CheckDelaySerialPtt", .kind = K::CheckBox, .rect = {482, 32, 120, 20}, .anchors = "L T", .tab = 25, .font = kFont, .text = "DelaySerialPtt"},
    {.name = "CheckLnaPtt", .kind = K::CheckBox, .rect = {482, 72, 75, 20}, .anchors = "L T", .tab = 26, .font = kFont, .text = "LnaPtt"},
    {.name = "CheckPaPtt", .kind = K::CheckBox, .rect = {482, 92, 75, 20}, .anchors = "L T", .tab = 27, .font = kFont, .text = "PaPtt"},
    {.name = "SliderPttDelay", .kind = K::Slider, .rect = {482, 125, 125, 16}, .anchors = "L T", .tab = 28, .value = 0, .minimum = 0, .maximum = 255},
    {.name = "StaticPttDelay", .kind = K::Label, .rect = {482, 140, 125, 20}, .anchors = "L T", .tab = 29, .font = kFont, .text = "PttDelay", .colour = "000000"},
    {.name = "CheckNoDelayOnLna", .kind = K::CheckBox, .rect = {482, 52, 117, 20}, .anchors = "L T", .tab = 30, .font = kFont, .text = "NoDelayOnLna"},
    {.name = "CheckQsk", .kind = K::CheckBox, .rect = {40, 373, 75, 20}, .anchors = "L T", .tab = 31, .font = kFont, .text = "Qsk"},
    {.name = "SliderContrast", .kind = K::Slider, .rect = {482, 169, 125, 16}, .anchors = "L T", .tab = 32, .value = 0, .minimum = 0, .maximum = 25},
    {.name = "StaticText1", .index = 0, .kind = K::Label, .rect = {482, 184, 95, 20}, .anchors = "L T", .tab = 33, .font = kFont, .text = "Contrast", .colour = "000000"},
};

// Station options, the LCD lines, the audio sliders, side tone, the legend and the buttons.
const FormDesign kBatch2[] = {
    {.name = "SliderBrightness", .kind = K::Slider, .rect = {643, 125, 125, 16}, .anchors = "L T", .tab = 34, .value = 0, .minimum = 15, .maximum = 25},
    {.name = "StaticText1", .index = 1, .kind = K::Label, .rect = {643, 140, 95, 20}, .anchors = "L T", .tab = 35, .font = kFont, .text = "Backlight", .colour = "000000"},
    {.name = "CheckmicSelAuto", .kind = K::CheckBox, .rect = {643, 31, 97, 20}, .anchors = "L T", .tab = 36, .font = kFont, .text = "micSelAuto"},
    {.name = "CheckmicSelFront", .kind = K::CheckBox, .rect = {643, 51, 105, 20}, .anchors = "L T", .tab = 37, .font = kFont, .text = "micSelFront"},
    {.name = "CheckuseAutoPtt", .kind = K::CheckBox, .rect = {643, 71, 105, 20}, .anchors = "L T", .tab = 38, .font = kFont, .text = "useAutoPtt"},
    {.name = "CheckenableSleepMode", .kind = K::CheckBox, .rect = {643, 91, 134, 20}, .anchors = "L T", .tab = 39, .font = kFont, .text = "enableSleepMode"},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {444, 499, 80, 20}, .anchors = "L T", .tab = 40, .font = kFont, .text = "Close"},
    {.name = "PushApply", .kind = K::PushButton, .rect = {559, 499, 80, 20}, .anchors = "L T", .tab = 41, .font = kFont, .text = "Apply"},
    {.name = "PushDefault", .kind = K::PushButton, .rect = {669, 499, 108, 20}, .anchors = "L T", .tab = 42, .font = kFont, .text = "Save as Default"},
    {.name = "PopBackgroundUpper", .kind = K::Popup, .rect = {482, 217, 150, 20}, .anchors = "L T", .tab = 43, .font = kFont, .selected = -1},
    {.name = "PopBackgroundLower", .kind = K::Popup, .rect = {643, 217, 150, 20}, .anchors = "L T", .tab = 44, .font = kFont, .selected = -1},
    {.name = "StaticText1", .index = 2, .kind = K::Label, .rect = {483, 235, 150, 20}, .anchors = "L T", .tab = 45, .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Background upper line", .colour = "000000"},
    {.name = "StaticText1", .index = 3, .kind = K::Label, .rect = {643, 235, 150, 20}, .anchors = "L T", .tab = 46, .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Background lower line", .colour = "000000"},
    {.name = "SliderAudio", .index = 0, .kind = K::Slider, .rect = {20, 297, 110, 20}, .anchors = "L T", .tab = 47, .value = 25, .minimum = 0, .maximum = 25},
    {.name = "SliderAudio", .index = 1, .kind = K::Slider, .rect = {135, 297, 110, 20}, .anchors = "L T", .tab = 48, .value = 25, .minimum = 0, .maximum = 25},
    {.name = "SliderAudio", .index = 2, .kind = K::Slider, .rect = {250, 297, 110, 20}, .anchors = "L T", .tab = 49, .value = 25, .minimum = 0, .maximum = 25},
    {.name = "PopSideTone", .kind = K::Popup, .rect = {28, 405, 80, 20}, .anchors = "L T", .tab = 50, .font = kFont, .items = kSideTone, .selected = 0},
    {.name = "SliderEventTime", .kind = K::Slider, .rect = {643, 167, 125, 16}, .anchors = "L T", .tab = 51, .value = 0, .minimum = 0, .maximum = 255},
    {.name = "StaticEventTime", .kind = K::Label, .rect = {643, 182, 125, 20}, .anchors = "L T", .tab = 52, .font = kFont, .text = "Event Diplay Time", .colour = "000000"},
    {.name = "EditWelcome", .index = 0, .kind = K::TextField, .rect = {482, 267, 149, 22}, .anchors = "L T", .tab = 53, .font = kFont, .colour = "000000", .fill = "BEC8E7"},
    {.name = "StaticText1", .index = 4, .kind = K::Label, .rect = {482, 286, 150, 20}, .anchors = "L T", .tab = 54, .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Welcome msg upper line", .colour = "000000"},
    {.name = "EditWelcome", .index = 1, .kind = K::TextField, .rect = {645, 267, 149, 22}, .anchors = "L T", .tab = 55, .font = kFont, .colour = "000000", .fill = "BEC8E7"},
    {.name = "StaticText1", .index = 5, .kind = K::Label, .rect = {645, 286, 150, 20}, .anchors = "L T", .tab = 56, .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Welcome msg lower line", .colour = "000000"},
    {.name = "ListEvent", .index = 0, .kind = K::Custom, .rect = {482, 317, 149, 138}, .anchors = "L T", .tab = 57, .font = kFont, .create = kEvents},
    {.name = "ListEvent", .index = 1, .kind = K::Custom, .rect = {643, 317, 149, 138}, .anchors = "L T", .tab = 58, .font = kFont, .create = kEvents},
    {.name = "StaticText1", .index = 6, .kind = K::Label, .rect = {481, 453, 150, 20}, .anchors = "L T", .tab = 59, .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Event msg upper line", .colour = "000000"},
    {.name = "StaticText1", .index = 7, .kind = K::Label, .rect = {643, 453, 150, 20}, .anchors = "L T", .tab = 60, .font = kFont, .align = Qt::AlignHCenter | Qt::AlignVCenter, .text = "Event msg lower line", .colour = "000000"},
    {.name = "StaticText2", .kind = K::Label, .rect = {26, 439, 378, 96}, .anchors = "L T", .tab = 61, .font = kFont, .flags = FormFlag::WordWrap, .align = Qt::AlignLeft | Qt::AlignTop, .text = kLegend, .colour = "000000"},
};
// clang-format on

// Sliders that report only when the thumb is released.
const char* const kReportOnRelease[] = {"SliderContrast", "SliderBrightness", "SliderAudio"};

} // namespace

std::span<const FormDesign> WinMK::design(int batch) {
    switch (batch) {
    case 0:
        return kBatch0;
    case 1:
        return kBatch1;
    default:
        return kBatch2;
    }
}

void WinMK::Layout() {
    KeyerSettingsForm::Frame(this, QStringLiteral("microKeyer II Preferences"), kDesignSize);
    form = new FormBuilder(this, kDesignSize, this);
}

void WinMK::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    for (int batch = 0; batch < 3; ++batch)
        KeyerSettingsForm::ApplyCaptions(*form, design(batch));
    for (QSlider* s : findChildren<QSlider*>())
        for (const char* name : kReportOnRelease)
            if (s->objectName() == QLatin1String(name) ||
                s->property("controlArray").toString() == QLatin1String(name))
                s->setTracking(false);
    Q_ASSERT_X(form->problems().isEmpty(), "pontaleur::WinMK", qPrintable(form->problems().join('\n')));
}

void WinMK::_CreateControls0() {
    const FormBinding bindings[] = {
        {"GroupBox1", GroupBox1}, {"RadioCW1", RadioCW1},     {"CheckCW", CheckCW},
        {"RadioCW2", RadioCW2},   {"RadioCW3", RadioCW3},     {"RadioDigi1", RadioDigi1},
        {"CheckDigi", CheckDigi}, {"RadioDigi2", RadioDigi2},
    };
    form->build(kBatch0, bindings);
}

void WinMK::_CreateControls1() {
    const FormBinding bindings[] = {
        {"RadioDigi3", RadioDigi3},
        {"GroupBox1", GroupBox1},
        {"RadioVoice1", RadioVoice1},
        {"CheckVoice", CheckVoice},
        {"RadioVoice2", RadioVoice2},
        {"RadioVoice3", RadioVoice3},
        {"CheckDelaySerialPtt", CheckDelaySerialPtt},
        {"CheckLnaPtt", CheckLnaPtt},
        {"CheckPaPtt", CheckPaPtt},
        {"SliderPttDelay", SliderPttDelay},
        {"StaticPttDelay", StaticPttDelay},
        {"CheckNoDelayOnLna", CheckNoDelayOnLna},
        {"CheckQsk", CheckQsk},
        {"SliderContrast", SliderContrast},
        {"StaticText1", StaticText1},
    };
    form->build(kBatch1, bindings);
}

void WinMK::_CreateControls2() {
    const FormBinding bindings[] = {
        {"SliderBrightness", SliderBrightness},
        {"StaticText1", StaticText1},
        {"CheckmicSelAuto", CheckmicSelAuto},
        {"CheckmicSelFront", CheckmicSelFront},
        {"CheckuseAutoPtt", CheckuseAutoPtt},
        {"CheckenableSleepMode", CheckenableSleepMode},
        {"PushCancel", PushCancel},
        {"PushApply", PushApply},
        {"PushDefault", PushDefault},
        {"PopBackgroundUpper", PopBackgroundUpper},
        {"PopBackgroundLower", PopBackgroundLower},
        {"SliderAudio", SliderAudio},
        {"PopSideTone", PopSideTone},
        {"SliderEventTime", SliderEventTime},
        {"StaticEventTime", StaticEventTime},
        {"EditWelcome", EditWelcome},
        {"ListEvent", ListEvent},
        {"StaticText2", StaticText2},
    };
    form->build(kBatch2, bindings);
    // The background lines share the code table; the welcome texts stop at 16 typed characters.
    for (QComboBox* pop : {PopBackgroundUpper, PopBackgroundLower})
        fillPopup(pop, KeyerSettingsBlock::BackgroundItems(), -1);
    for (QLineEdit* edit : EditWelcome.members())
        new KeyerTextLimit(edit, 16);
    for (KeyerEventList* list : ListEvent.members()) {
        list->setFocusPolicy(Qt::StrongFocus);
        for (const QString& name : KeyerSettingsBlock::EventNames())
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{name, QString()}));
    }
}

void WinMK::BindEvents() {
    using Radio = void (WinMK::*)(int);
    const std::pair<ControlArray<QRadioButton>*, Radio> radios[] = {
        {&RadioCW1, &WinMK::RadioCW1_Action},       {&RadioCW2, &WinMK::RadioCW2_Action},
        {&RadioCW3, &WinMK::RadioCW3_Action},       {&RadioDigi1, &WinMK::RadioDigi1_Action},
        {&RadioDigi2, &WinMK::RadioDigi2_Action},   {&RadioDigi3, &WinMK::RadioDigi3_Action},
        {&RadioVoice1, &WinMK::RadioVoice1_Action}, {&RadioVoice2, &WinMK::RadioVoice2_Action},
        {&RadioVoice3, &WinMK::RadioVoice3_Action},
    };
    for (const auto& [array, handler] : radios)
        array->connectAll(&QAbstractButton::toggled, this,
                          [this, h = handler](int i, bool) { (this->*h)(i); });
    CheckCW.connectAll(&QAbstractButton::toggled, this, [this](int i, bool) { CheckCW_Action(i); });
    CheckDigi.connectAll(&QAbstractButton::toggled, this, [this](int i, bool) { CheckDigi_Action(i); });
    CheckVoice.connectAll(&QAbstractButton::toggled, this, [this](int i, bool) { CheckVoice_Action(i); });
    const std::pair<QCheckBox*, void (WinMK::*)()> checks[] = {
        {CheckDelaySerialPtt, &WinMK::CheckDelaySerialPtt_Action},
        {CheckLnaPtt, &WinMK::CheckLnaPtt_Action},
        {CheckPaPtt, &WinMK::CheckPaPtt_Action},
        {CheckNoDelayOnLna, &WinMK::CheckNoDelayOnLna_Action},
        {CheckQsk, &WinMK::CheckQsk_Action},
        {CheckmicSelAuto, &WinMK::CheckmicSelAuto_Action},
        {CheckmicSelFront, &WinMK::CheckmicSelFront_Action},
        {CheckuseAutoPtt, &WinMK::CheckuseAutoPtt_Action},
        {CheckenableSleepMode, &WinMK::CheckenableSleepMode_Action},
    };
    for (const auto& [box, handler] : checks)
        connect(box, &QAbstractButton::toggled, this, handler);
    connect(SliderPttDelay, &QSlider::valueChanged, this, &WinMK::SliderPttDelay_ValueChanged);
    connect(SliderContrast, &QSlider::valueChanged, this, &WinMK::SliderContrast_ValueChanged);
    connect(SliderBrightness, &QSlider::valueChanged, this, &WinMK::SliderBrightness_ValueChanged);
    connect(PushCancel, &QPushButton::clicked, this, &WinMK::PushCancel_Action);
    connect(PushApply, &QPushButton::clicked, this, &WinMK::PushApply_Action);
    connect(PushDefault, &QPushButton::clicked, this, &WinMK::PushDefault_Action);
    connect(PopBackgroundUpper, &QComboBox::currentIndexChanged, this, &WinMK::PopBackgroundUpper_Change);
    connect(PopBackgroundLower, &QComboBox::currentIndexChanged, this, &WinMK::PopBackgroundLower_Change);
    SliderAudio.connectAll(&QSlider::valueChanged, this, [this](int i, int) { SliderAudio_ValueChanged(i); });
    connect(PopSideTone, &QComboBox::currentIndexChanged, this, &WinMK::PopSideTone_Change);
    connect(SliderEventTime, &QSlider::valueChanged, this, &WinMK::SliderEventTime_ValueChanged);
    for (int i : ListEvent.indexes()) {
        KeyerEventList* list = ListEvent(i);
        list->cellClick = [this, i](int row, int column, int x, int y) {
            return ListEvent_CellClick(i, row, column, x, y);
        };
        list->backgroundPaint = [this, i](QPainter& g, const QRect& cell, int row, int column) {
            return ListEvent_CellBackgroundPaint(i, g, cell, row, column);
        };
    }
}

} // namespace pontaleur
