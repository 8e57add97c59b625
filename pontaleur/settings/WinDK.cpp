// The digiKeyer II window: building, opening and closing, what each control writes into the
// block, and "Apply" and "Save as Default".
#include "pontaleur/settings/WinDK.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormBuilder.h"
#include "pontaleur/WinMain.h"
#include "pontaleur/settings/KeyerSettingsBlock.h"
#include "pontaleur/settings/OneWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

namespace pontaleur {

namespace {

using Option = KeyerSettingsForm::Option;
namespace Block = KeyerSettingsBlock;

const QString kBoundsKey = QStringLiteral("WinDKII");

} // namespace

WinDK::WinDK(QWidget* parent)
    : KeyerSettingsWindow(parent) {
    setObjectName(QStringLiteral("WinDK"));
    Layout();
    CreateControls();
    BindEvents();
    BuildOptions();
    Event_Open();
}

WinDK* WinDK::instance() {
    return OneWindow<WinDK>();
}

// ---- Block rules ----------------------------------------------------------------------------

void WinDK::bit(QCheckBox* box, int byte, int mask) {
    Block::Bit(X, byte, mask, box->isChecked());
}

void WinDK::CheckDigiPTT_Action() {
    bit(CheckDigiPTT, 0, 0x80);
}
void WinDK::CheckDelaySerialPtt_Action() {
    bit(CheckDelaySerialPtt, 1, 0x01);
}
void WinDK::CheckLnaPtt_Action() {
    bit(CheckLnaPtt, 1, 0x40);
}
void WinDK::CheckPaPtt_Action() {
    bit(CheckPaPtt, 2, 0x01);
}
void WinDK::CheckNoDelayOnLna_Action() {
    bit(CheckNoDelayOnLna, 6, 0x08);
}
void WinDK::CheckQsk_Action() {
    bit(CheckQsk, 6, 0x80);
}
void WinDK::CheckCWPTT_Action() {
    bit(CheckCWPTT, 10, 0x80);
}
void WinDK::CheckuseAutoPtt_Action() {
    bit(CheckuseAutoPtt, 28, 0x04);
}
void WinDK::CheckPaddleOnlyST_Action() {
    bit(CheckPaddleOnlyST, 28, 0x08);
}
void WinDK::CheckUseQCw_Action() {
    bit(CheckUseQCw, 28, 0x40);
}
void WinDK::CheckUsePFsk_Action() {
    bit(CheckUsePFsk, 28, 0x80);
}
// The two LNA options have bits of their own in byte 4, which no other control writes.
void WinDK::CheckInvertLnaPtt_Action() {
    bit(CheckInvertLnaPtt, 4, 0x01);
}
void WinDK::CheckUseLnaPttTail_Action() {
    bit(CheckUseLnaPttTail, 4, 0x08);
}

void WinDK::PopSideTone_Change() {
    Block::Value(X, 5, PopSideTone->currentIndex());
}

void WinDK::SliderPttDelay_ValueChanged() {
    Block::Value(X, 3, SliderPttDelay->value());
    StaticPttDelay->setText(Block::TimeLabel(QStringLiteral("PttDelay: "), SliderPttDelay->value()));
}

void WinDK::SliderLnaPttTail_ValueChanged() {
    Block::Value(X, 9, SliderLnaPttTail->value());
    StaticLnaPttTail->setText(Block::TimeLabel(QStringLiteral("LnaPttTail,: "), SliderLnaPttTail->value()));
}

void WinDK::SliderPaPttTail_ValueChanged() {
    Block::Value(X, 8, SliderPaPttTail->value());
    StaticPttDelay1->setText(Block::TimeLabel(QStringLiteral("PaPttTail,: "), SliderPaPttTail->value()));
}

// ---- Transfer -------------------------------------------------------------------------------

void WinDK::PushApply_Action() {
    transfer(0x09);
}

void WinDK::PushDefault_Action() {
    transfer(0x08);
}

void WinDK::transfer(int command) {
    if (WinMain* m = WinMain::instance()) {
        KeyerSettingsForm::BlockTransfer(m, command, X, int(X.size()));
        m->Xinit = X;
    }
    KeyerSettingsForm::WriteSettingsFile(KeyerBlockFile::DigiKeyer, KeyerSettingsForm::Snapshot(X, options_));
}

// ---- Window ---------------------------------------------------------------------------------

void WinDK::BuildOptions() {
    // The option keys with their controls, in the order the window loads and stores them; the
    // sliders are loaded from the block keys of their bytes, which the block keys already store.
    using K = Option::Kind;
    const std::pair<const char*, QObject*> keys[] = {
        {"useAutoPtt", CheckuseAutoPtt},
        {"CWPTT", CheckCWPTT},
        {"DigiPTT", CheckDigiPTT},
        {"Qsk", CheckQsk},
        {"PaddleOnlyST", CheckPaddleOnlyST},
        {"SideTone", PopSideTone},
        {"LnaPtt", CheckLnaPtt},
        {"InvertLnaPtt", CheckInvertLnaPtt},
        {"PaPtt", CheckPaPtt},
        {"useLnaPttTail", CheckUseLnaPttTail},
        {"NoDelayOnLna", CheckNoDelayOnLna},
        {"DelaySerialPtt", CheckDelaySerialPtt},
        {"UseQCw", CheckUseQCw},
        {"UsePFsk", CheckUsePFsk},
    };
    options_.clear();
    for (const auto& [key, control] : keys)
        options_.push_back(
            {QString::fromLatin1(key), control == PopSideTone ? K::Popup : K::Button, control});
    for (const auto& [key, slider] : {std::pair{"X_3", SliderPttDelay}, std::pair{"X_9", SliderLnaPttTail},
                                      std::pair{"X_8", SliderPaPttTail}})
        options_.push_back({QString::fromLatin1(key), K::Slider, slider, 0, {}, -1, false});
}

void WinDK::Event_Open() {
    KeyerSettingsForm::RestoreBounds(this, kBoundsKey);
    plist settings(Paths::preferencesFile(KeyerBlockFile::DigiKeyer));
    X = KeyerBlockFile::Load(KeyerBlockFile::DigiKeyer);
    KeyerSettingsForm::LoadOptions(*settings.root, options_);
}

void WinDK::Event_Close() {
    KeyerSettingsForm::StoreBounds(this, kBoundsKey);
}

} // namespace pontaleur
