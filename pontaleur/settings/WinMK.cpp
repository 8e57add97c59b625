// The microKeyer II window: building, opening and closing, and what each control writes into
// the block.
#include "pontaleur/settings/WinMK.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "pontaleur/settings/KeyerSettingsBlock.h"
#include "pontaleur/settings/OneWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace pontaleur {

namespace {

using Option = KeyerSettingsForm::Option;
namespace Block = KeyerSettingsBlock;

const QString kBoundsKey = QStringLiteral("WinMKII");

} // namespace

WinMK::WinMK(QWidget* parent)
    : KeyerSettingsWindow(parent) {
    setObjectName(QStringLiteral("WinMK"));
    Layout();
    CreateControls();
    BindEvents();
    BuildOptions();
    for (int i : ListEvent.indexes())
        ListEvent_Open(i);
    Event_Open();
}

WinMK* WinMK::instance() {
    return OneWindow<WinMK>();
}

int WinMK::convert(int index, int shift) {
    return Block::convert(index, shift);
}

// ---- Block rules ----------------------------------------------------------------------------

void WinMK::routing(const ControlArray<QRadioButton>& group, int index, int byte, int shift) {
    // The button that turns off leaves the field to the one that turned on.
    if (!group(index)->isChecked()) return;
    Block::Routing(X, byte, index, shift);
}

void WinMK::RadioCW1_Action(int index) {
    routing(RadioCW1, index, 10, 0);
}
void WinMK::RadioCW2_Action(int index) {
    routing(RadioCW2, index, 10, 2);
}
void WinMK::RadioCW3_Action(int index) {
    routing(RadioCW3, index, 10, 4);
}
void WinMK::RadioDigi1_Action(int index) {
    routing(RadioDigi1, index, 0, 0);
}
void WinMK::RadioDigi2_Action(int index) {
    routing(RadioDigi2, index, 0, 2);
}
void WinMK::RadioDigi3_Action(int index) {
    routing(RadioDigi3, index, 0, 4);
}
void WinMK::RadioVoice1_Action(int index) {
    routing(RadioVoice1, index, 11, 0);
}
void WinMK::RadioVoice2_Action(int index) {
    routing(RadioVoice2, index, 11, 2);
}
void WinMK::RadioVoice3_Action(int index) {
    routing(RadioVoice3, index, 11, 4);
}

// PTT 1 is bit 6 and PTT 2 bit 7 of the mode's byte.
void WinMK::CheckCW_Action(int index) {
    Block::Bit(X, 10, index == 0 ? 0x40 : 0x80, CheckCW(index)->isChecked());
}
void WinMK::CheckDigi_Action(int index) {
    Block::Bit(X, 0, index == 0 ? 0x40 : 0x80, CheckDigi(index)->isChecked());
}
void WinMK::CheckVoice_Action(int index) {
    Block::Bit(X, 11, index == 0 ? 0x40 : 0x80, CheckVoice(index)->isChecked());
}
void WinMK::CheckDelaySerialPtt_Action() {
    Block::Bit(X, 1, 0x01, CheckDelaySerialPtt->isChecked());
}
void WinMK::CheckLnaPtt_Action() {
    Block::Bit(X, 1, 0x40, CheckLnaPtt->isChecked());
}
void WinMK::CheckPaPtt_Action() {
    Block::Bit(X, 2, 0x01, CheckPaPtt->isChecked());
}
void WinMK::CheckNoDelayOnLna_Action() {
    Block::Bit(X, 6, 0x08, CheckNoDelayOnLna->isChecked());
}
void WinMK::CheckQsk_Action() {
    Block::Bit(X, 6, 0x80, CheckQsk->isChecked());
}
void WinMK::CheckmicSelAuto_Action() {
    Block::Bit(X, 28, 0x01, CheckmicSelAuto->isChecked());
}
void WinMK::CheckmicSelFront_Action() {
    Block::Bit(X, 28, 0x02, CheckmicSelFront->isChecked());
}
void WinMK::CheckuseAutoPtt_Action() {
    Block::Bit(X, 28, 0x04, CheckuseAutoPtt->isChecked());
}
void WinMK::CheckenableSleepMode_Action() {
    Block::Bit(X, 28, 0x10, CheckenableSleepMode->isChecked());
}

void WinMK::SliderPttDelay_ValueChanged() {
    Block::Value(X, 3, SliderPttDelay->value());
    StaticPttDelay->setText(Block::TimeLabel(QStringLiteral("PttDelay: "), SliderPttDelay->value()));
}

void WinMK::SliderContrast_ValueChanged() {
    Block::Value(X, 13, SliderContrast->value());
}
void WinMK::SliderBrightness_ValueChanged() {
    Block::Value(X, 14, SliderBrightness->value());
}
void WinMK::PopBackgroundUpper_Change() {
    Block::Value(X, 15, PopBackgroundUpper->currentIndex());
}
void WinMK::PopBackgroundLower_Change() {
    Block::Value(X, 16, PopBackgroundLower->currentIndex());
}
void WinMK::PopSideTone_Change() {
    Block::Value(X, 5, PopSideTone->currentIndex());
}

void WinMK::SliderAudio_ValueChanged(int index) {
    // CW, Digi and Voice volumes; the Digi volume sits apart from the other two.
    static constexpr int kBytes[] = {26, 12, 27};
    if (index < 0 || index > 2) return;
    Block::Inverted(X, kBytes[index], SliderAudio(index)->value());
}

void WinMK::SliderEventTime_ValueChanged() {
    Block::Value(X, 25, SliderEventTime->value());
    StaticEventTime->setText(Block::TimeLabel(QStringLiteral("Dspl. time: "), SliderEventTime->value()));
}

// ---- Display-event lists --------------------------------------------------------------------

void WinMK::ListEvent_Open(int index) {
    KeyerEventList* list = ListEvent(index);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        // The list toggles the mark itself on a press in the column (the cell-click rule first).
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(1, Qt::Unchecked);
    }
}

bool WinMK::ListEvent_CellClick(int index, int row, int column, int, int) {
    if (column != 1) return false;
    KeyerEventList* other = ListEvent(1 - index);
    // An event shows on one line at most: checking it here clears it in the other list.
    if (!ListEvent(index)->isChecked(row) && other && other->isChecked(row)) other->setChecked(row, false);
    return false;
}

bool WinMK::ListEvent_CellBackgroundPaint(int, QPainter& g, const QRect& cell, int row, int) {
    g.fillRect(cell, row % 2 == 0 ? QColor(240, 240, 240) : rgb("CEDCB9"));
    return false;
}

void WinMK::CalcEvents() {
    Block::EventChecks upper{}, lower{};
    for (int r = 0; r < Block::kEventRows; ++r) {
        upper[std::size_t(r)] = ListEvent(0)->isChecked(r);
        lower[std::size_t(r)] = ListEvent(1)->isChecked(r);
    }
    Block::EventBytes(X, upper, lower);
}

// ---- Window ---------------------------------------------------------------------------------

void WinMK::BuildOptions() {
    // The option keys with their controls, in the order the window loads and stores them.
    using K = Option::Kind;
    const std::pair<const char*, ControlArray<QRadioButton>*> radios[] = {
        {"CW1_", &RadioCW1},       {"CW2_", &RadioCW2},       {"CW3_", &RadioCW3},
        {"Digi1_", &RadioDigi1},   {"Digi2_", &RadioDigi2},   {"Digi3_", &RadioDigi3},
        {"Voice1_", &RadioVoice1}, {"Voice2_", &RadioVoice2}, {"Voice3_", &RadioVoice3},
    };
    options_.clear();
    for (int i = 0; i < 4; ++i)
        for (const auto& [key, array] : radios)
            options_.push_back({QString::fromLatin1(key) + QString::number(i), K::Button, (*array)(i)});
    const std::tuple<const char*, QAbstractButton*, int> checks[] = {
        {"CWPTT0", CheckCW(0), 0},
        {"CWPTT1", CheckCW(1), 0},
        {"Qsk", CheckQsk, 0},
        {"DigiPTT0", CheckDigi(0), 0},
        {"DigiPTT1", CheckDigi(1), 1},
        {"VoicePTT0", CheckVoice(0), 1},
        {"VoicePTT1", CheckVoice(1), 0},
        {"DelaySerialPtt", CheckDelaySerialPtt, 0},
        {"NoDelayOnLna", CheckNoDelayOnLna, 0},
        {"LnaPtt", CheckLnaPtt, 0},
        {"PaPtt", CheckPaPtt, 0},
        {"micSelAuto", CheckmicSelAuto, 0},
        {"micSelFront", CheckmicSelFront, 0},
        {"useAutoPtt", CheckuseAutoPtt, 0},
        {"enableSleepMode", CheckenableSleepMode, 0},
    };
    for (const auto& [key, box, def] : checks)
        options_.push_back({QString::fromLatin1(key), K::Button, box, def});
    options_.push_back({QStringLiteral("PttDelay"), K::Slider, SliderPttDelay, 0});
    options_.push_back({QStringLiteral("Contrast"), K::Slider, SliderContrast, 12});
    options_.push_back({QStringLiteral("Brightness"), K::Slider, SliderBrightness, 12});
    options_.push_back({QStringLiteral("EventTime"), K::Slider, SliderEventTime, 100});
    options_.push_back({QStringLiteral("UpperLine"), K::Popup, PopBackgroundUpper, 1});
    options_.push_back({QStringLiteral("LowerLine"), K::Popup, PopBackgroundLower, 1});
    options_.push_back({QStringLiteral("SideTone"), K::Popup, PopSideTone, 0});
    for (int i = 0; i < 3; ++i)
        options_.push_back(
            {QStringLiteral("AudioVolume_%1").arg(i), K::Slider, SliderAudio(i), 25, {}, -1, true, 25});
    options_.push_back(
        {QStringLiteral("WelocomeUpper"), K::Text, EditWelcome(0), 0, QStringLiteral("microKeyer II")});
    options_.push_back(
        {QStringLiteral("WelocomeLower"), K::Text, EditWelcome(1), 0, QStringLiteral("Pontaleur")});
    for (int r = 0; r < ListEvent(0)->topLevelItemCount(); ++r) {
        options_.push_back({QStringLiteral("EventUpperLine_%1").arg(r), K::ListRow, ListEvent(0), 0, {}, r});
        options_.push_back({QStringLiteral("EventLowerLine_%1").arg(r), K::ListRow, ListEvent(1), 0, {}, r});
    }
}

void WinMK::Event_Open() {
    KeyerSettingsForm::RestoreBounds(this, kBoundsKey);
    plist settings(Paths::preferencesFile(KeyerBlockFile::MicroKeyer));
    KeyerSettingsForm::LoadOptions(*settings.root, options_);
}

void WinMK::Event_Close() {
    KeyerSettingsForm::StoreBounds(this, kBoundsKey);
}

} // namespace pontaleur
