#pragma once

#include "common/ui/ControlArray.h"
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
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace pontaleur {

class KeyerEventList;

// The microKeyer II settings window ("microKeyer II Preferences"): edits the keyer's settings
// block `X` through its controls, each of which writes its own bits at once; "Apply" and "Save as
// Default" send the block and the two welcome lines and store everything in "microKeyerTwo.plist".
// Opening rebuilds `X` from the option keys alone, through the controls' handlers.
class WinMK final : public KeyerSettingsWindow {
    Q_OBJECT
public:
    explicit WinMK(QWidget* parent = nullptr);
    // The one window, created (built and loaded) when first asked for.
    static WinMK* instance();

    // ---- Controls, in creation order (WinMK_Form) -------------------------------------------
    ControlArray<QGroupBox> GroupBox1{QStringLiteral("GroupBox1")};
    ControlArray<QRadioButton> RadioCW1{QStringLiteral("RadioCW1")};
    ControlArray<QCheckBox> CheckCW{QStringLiteral("CheckCW")};
    ControlArray<QRadioButton> RadioCW2{QStringLiteral("RadioCW2")};
    ControlArray<QRadioButton> RadioCW3{QStringLiteral("RadioCW3")};
    ControlArray<QRadioButton> RadioDigi1{QStringLiteral("RadioDigi1")};
    ControlArray<QCheckBox> CheckDigi{QStringLiteral("CheckDigi")};
    ControlArray<QRadioButton> RadioDigi2{QStringLiteral("RadioDigi2")};
    ControlArray<QRadioButton> RadioDigi3{QStringLiteral("RadioDigi3")};
    ControlArray<QRadioButton> RadioVoice1{QStringLiteral("RadioVoice1")};
    ControlArray<QCheckBox> CheckVoice{QStringLiteral("CheckVoice")};
    ControlArray<QRadioButton> RadioVoice2{QStringLiteral("RadioVoice2")};
    ControlArray<QRadioButton> RadioVoice3{QStringLiteral("RadioVoice3")};
    QCheckBox* CheckDelaySerialPtt = nullptr;
    QCheckBox* CheckLnaPtt = nullptr;
    QCheckBox* CheckPaPtt = nullptr;
    QSlider* SliderPttDelay = nullptr;
    FormLabel* StaticPttDelay = nullptr;
    QCheckBox* CheckNoDelayOnLna = nullptr;
    QCheckBox* CheckQsk = nullptr;
    QSlider* SliderContrast = nullptr;
    ControlArray<FormLabel> StaticText1{QStringLiteral("StaticText1")};
    QSlider* SliderBrightness = nullptr;
    QCheckBox* CheckmicSelAuto = nullptr;
    QCheckBox* CheckmicSelFront = nullptr;
    QCheckBox* CheckuseAutoPtt = nullptr;
    QCheckBox* CheckenableSleepMode = nullptr;
    QPushButton* PushApply = nullptr;
    QPushButton* PushDefault = nullptr;
    QComboBox* PopBackgroundUpper = nullptr;
    QComboBox* PopBackgroundLower = nullptr;
    ControlArray<QSlider> SliderAudio{QStringLiteral("SliderAudio")};
    QComboBox* PopSideTone = nullptr;
    QSlider* SliderEventTime = nullptr;
    FormLabel* StaticEventTime = nullptr;
    ControlArray<QLineEdit> EditWelcome{QStringLiteral("EditWelcome")};
    ControlArray<KeyerEventList> ListEvent{QStringLiteral("ListEvent")};
    FormLabel* StaticText2 = nullptr;
    FormBuilder* form = nullptr;

    // ---- Block rules (WinMK) ----------------------------------------------------------------
    void RadioCW1_Action(int index);
    void RadioCW2_Action(int index);
    void RadioCW3_Action(int index);
    void RadioDigi1_Action(int index);
    void RadioDigi2_Action(int index);
    void RadioDigi3_Action(int index);
    void RadioVoice1_Action(int index);
    void RadioVoice2_Action(int index);
    void RadioVoice3_Action(int index);
    void CheckCW_Action(int index);
    void CheckDigi_Action(int index);
    void CheckVoice_Action(int index);
    void CheckDelaySerialPtt_Action();
    void CheckLnaPtt_Action();
    void CheckPaPtt_Action();
    void CheckNoDelayOnLna_Action();
    void CheckQsk_Action();
    void CheckmicSelAuto_Action();
    void CheckmicSelFront_Action();
    void CheckuseAutoPtt_Action();
    void CheckenableSleepMode_Action();
    void SliderPttDelay_ValueChanged();
    void SliderContrast_ValueChanged();
    void SliderBrightness_ValueChanged();
    // "Apply" and "Save as Default" (WinMK_Transfer).
    void PushApply_Action();
    void PushDefault_Action();
    void PopBackgroundUpper_Change();
    void PopBackgroundLower_Change();
    void SliderAudio_ValueChanged(int index);
    void PopSideTone_Change();
    void SliderEventTime_ValueChanged();
    // The display-event lists.
    void ListEvent_Open(int index);
    bool ListEvent_CellClick(int index, int row, int column, int x, int y);
    bool ListEvent_CellBackgroundPaint(int index, QPainter& g, const QRect& cell, int row, int column);

    // ---- Window -----------------------------------------------------------------------------
    void Event_Open();
    void Event_Close() override;

    static int convert(int index, int shift);
    // The design rows of creation batch 0, 1 or 2.
    static std::span<const FormDesign> design(int batch);

    // The option keys of "microKeyerTwo.plist" with their controls, in loading order.
    const std::vector<KeyerSettingsForm::Option>& options() const { return options_; }

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void BindEvents();
    void BuildOptions();
    void CalcEvents();
    void routing(const ControlArray<QRadioButton>& group, int index, int byte, int shift);
    // "Apply" and "Save as Default": the block command (the whole block to a microKeyer II,
    // `shortCount` bytes to another keyer), the pause, the welcome lines, the file.
    void transfer(int command, int shortCount, int pauseMs);
    std::vector<KeyerSettingsForm::Option> options_;
};

} // namespace pontaleur
