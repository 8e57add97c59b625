#pragma once

// The main window's controls, as the form creates them: one member per control of the design, with
// its type. WinMain inherits them; the form (WinMain_Form.cpp) fills them in.

#include "common/ui/FormControls.h"
#include "common/ui/OutputArea.h"
#include "logbook/app/LogListModel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <array>

class LocalLink;

class WinMain_Form {
public:
    // The non-visible controls that only their subsystems use. The serial ports and the SdrDx
    // sockets are the rig module's (WinMain_RigPorts names them).
    // The mail socket's design settings are its properties; the mail code sets the rest per send.
    QObject* SMTPsecure = nullptr;
    class QProcess* ShellTQSL = nullptr;
    // Builds the controls from the window's design table and finds them by name.
    class FormBuilder* Form = nullptr;
    // Keeps every visible control at its distances to the edges it is anchored to.
    class Anchoring* FormAnchoring = nullptr;
    // The visible controls, in the design's order.
    LogListView* ListLog = nullptr;
    std::array<FramedPanel*, 3> Rect{};
    FramedPanel* RectLogSearch = nullptr;
    std::array<QFrame*, 2> Sep{};
    std::array<FormLabel*, 10> StaticSearchText{};
    std::array<FormLabel*, 20> StaticTextNIL{};
    FormLabel *StaticMySun = nullptr, *StaticStatistic = nullptr, *StaticCartelle = nullptr,
              *StaticMavrette = nullptr, *StaticPontaleur = nullptr, *StaticEdit = nullptr,
              *LabelUCSDB = nullptr;
    FormLabel *StaticStatDXCC = nullptr, *StaticText3 = nullptr, *StaticDXCCInfo1 = nullptr,
              *StaticDXCCInfo2 = nullptr, *StaticModeInfo = nullptr;
    FormLabel *StaticStatCall = nullptr, *StaticCall = nullptr, *StaticText1 = nullptr,
              *StaticQSOCounter = nullptr, *StaticCallModeInfo = nullptr, *StaticQSODistance = nullptr,
              *StaticLoTWUser = nullptr, *StaticData = nullptr;
    FormLabel *StaticDateFormat = nullptr, *StaticDastrel = nullptr, *StaticManager = nullptr,
              *StaticIOTAInfo = nullptr, *StaticIota = nullptr, *StaticLocCfm = nullptr,
              *StaticIotaCfm = nullptr, *StaticTRX2QRG = nullptr, *StaticTRX2Mode = nullptr,
              *StaticCounty1 = nullptr, *StaticCounty2 = nullptr;
    QLineEdit *EditLogCall = nullptr, *EditLogNote = nullptr, *EditCall = nullptr, *EditDate = nullptr,
              *EditTime = nullptr, *EditQRG = nullptr, *EditMode = nullptr, *EditRSTTX = nullptr,
              *EditRSTRX = nullptr, *EditNote = nullptr, *EditManager = nullptr, *EditState = nullptr,
              *EditQSL = nullptr, *EditLW = nullptr, *EditCQ = nullptr, *EditITU = nullptr,
              *EditLocator = nullptr, *EditeQSL = nullptr, *EditIota = nullptr, *EditName = nullptr,
              *EditQTH = nullptr;
    QComboBox *PopLog = nullptr, *PopLogYear = nullptr, *PopLogMonth = nullptr, *PopLogSort = nullptr,
              *PopLogDXCC = nullptr, *PopLogCnt = nullptr, *PopLogMode = nullptr, *PopLogBand = nullptr,
              *PopLogPower = nullptr, *PopupDate = nullptr, *PopupMode = nullptr, *PopSatName = nullptr,
              *PopSatMode = nullptr, *PopSatRxBand = nullptr;
    QComboBox* ComboPower = nullptr;
    QPushButton *PushSaveQSO = nullptr, *PushCancel = nullptr, *PushShowFullLog = nullptr;
    QToolButton *BevelTRX1 = nullptr, *BevelTRX2 = nullptr, *BevelRTTY = nullptr;
    // Disclosure triangles: checked is the value True.
    DisclosureTriangle *DisclosureLogList = nullptr, *DisclosureDrawer = nullptr;
    FormCanvas* CanDir = nullptr;
    OutputArea* TextDX = nullptr;
    QTextEdit* TextRTTY = nullptr;
    QTimer *TimerClock = nullptr, *TimerSun = nullptr, *TimerCalcSun = nullptr, *TimerYaesu = nullptr,
           *TimerYaesu2 = nullptr, *TimerK3askKY = nullptr, *TimerFldigi = nullptr,
           *TimerCheckFlDigiLog = nullptr, *TimerFldigiReadQRG = nullptr, *TimerInit = nullptr,
           *TimerUCSDB = nullptr, *TimerGetFrequency = nullptr;
    LocalLink *IPCRouter = nullptr, *IPCMavrette = nullptr, *IPCCartelle = nullptr;

protected:
    WinMain_Form() = default;
    ~WinMain_Form() = default;
};
