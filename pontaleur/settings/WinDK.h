#pragma once

#include "common/ui/FormControls.h"
#include "pontaleur/KeyerBlock.h"
#include "pontaleur/settings/KeyerSettingsForm.h"
#include "pontaleur/settings/KeyerSettingsWindow.h"

#include <QWidget>

#include <span>
#include <vector>

class FormBuilder;
struct FormDesign;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSlider;

namespace pontaleur {

// The digiKeyer II settings window ("digiKeyer II Preferences"): edits the keyer's settings block
// `X`, which it loads from the block keys of "digiKeyerTwo.plist" before its controls, so bytes no
// control owns keep their stored values; "Apply" and "Save as Default" send all 56 bytes and store
// the block and the controls.
class WinDK final : public KeyerSettingsWindow {
    Q_OBJECT
public:
    explicit WinDK(QWidget* parent = nullptr);
    static WinDK* instance();

    // ---- Controls, in creation order (WinDK_Form) -------------------------------------------
    QPushButton* PushApply = nullptr;
    QPushButton* PushDefault = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    FormLabel* StaticText1 = nullptr;
    QComboBox* PopSideTone = nullptr;
    QCheckBox* CheckPaddleOnlyST = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* CheckQsk = nullptr;
    QCheckBox* CheckCWPTT = nullptr;
    QCheckBox* CheckuseAutoPtt = nullptr;
    QCheckBox* CheckDigiPTT = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckUsePFsk = nullptr;
    QCheckBox* CheckUseQCw = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* CheckUseLnaPttTail = nullptr;
    QCheckBox* CheckInvertLnaPtt = nullptr;
    QCheckBox* CheckLnaPtt = nullptr;
    QSlider* SliderPttDelay = nullptr;
    QSlider* SliderLnaPttTail = nullptr;
    QSlider* SliderPaPttTail = nullptr;
    FormLabel* StaticPttDelay1 = nullptr;
    FormLabel* StaticLnaPttTail = nullptr;
    FormLabel* StaticPttDelay = nullptr;
    QCheckBox* CheckNoDelayOnLna = nullptr;
    QCheckBox* CheckDelaySerialPtt = nullptr;
    QCheckBox* CheckPaPtt = nullptr;
    FormBuilder* form = nullptr;

    // ---- Block rules and transfer -----------------------------------------------------------
    void PushApply_Action();
    void PushDefault_Action();
    void PopSideTone_Change();
    void CheckPaddleOnlyST_Action();
    void CheckQsk_Action();
    void CheckCWPTT_Action();
    void CheckuseAutoPtt_Action();
    void CheckDigiPTT_Action();
    void CheckUsePFsk_Action();
    void CheckUseQCw_Action();
    void CheckUseLnaPttTail_Action();
    void CheckInvertLnaPtt_Action();
    void CheckLnaPtt_Action();
    void SliderPttDelay_ValueChanged();
    void SliderLnaPttTail_ValueChanged();
    void SliderPaPttTail_ValueChanged();
    void CheckNoDelayOnLna_Action();
    void CheckDelaySerialPtt_Action();
    void CheckPaPtt_Action();

    // ---- Window -----------------------------------------------------------------------------
    void Event_Open();
    void Event_Close() override;

    static std::span<const FormDesign> design();
    const std::vector<KeyerSettingsForm::Option>& options() const { return options_; }

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void BindEvents();
    void BuildOptions();
    void bit(QCheckBox* box, int byte, int mask);
    void transfer(int command);
    std::vector<KeyerSettingsForm::Option> options_;
};

} // namespace pontaleur
