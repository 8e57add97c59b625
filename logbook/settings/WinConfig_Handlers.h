#pragma once

// The settings window's handlers. Most events only mark the tab whose settings they edit: those are
// the rows of one table (handler, control, event, tab) bound through the form's event registry.
// Handlers with more to do are methods under their event names. Each such handler is split in two:
// a user preset (what the operator's choice sets in other controls: a cleared port, a new row) that
// runs on the event, and a state rule (enabling, limits, labels) that follows from the values shown
// alone, registered with WinConfig::AddStateRule, so the opening can run it once after filling
// whatever order the values came in (Qt signals nothing for a value that does not change).

#include "common/ui/FormEventMap.h"
#include "logbook/settings/WinConfigPages.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <span>

class WinConfig;
class WinConfigForm;

namespace WinConfigMarks {

// One marking event: the handler's name, its control (every member of a control array), the event
// and the tab it marks.
struct Row {
    const char* handler;
    const char* control;
    FormEvent event;
    Group tab;
};

// Every event that marks a tab, with the tab.
std::span<const Row> rows();

} // namespace WinConfigMarks

class WinConfigHandlers final : public QObject {
public:
    WinConfigHandlers(WinConfig& w, WinConfigForm& form);

    // Binds the marks and the handlers to a freshly built form (the form's binder).
    static void bind(WinConfig& w, WinConfigForm& form);
    // The handlers of an open window, null when its form is not the designed one.
    static WinConfigHandlers* of(const WinConfig& w);
    // Registers the state rules with the window (once for the program).
    static void registerStateRules();

    // ---- General tab -------------------------------------------------------------------------------
    void EditMyCall_Open();
    void EditLocator_LostFocus();
    void ListExCalls_CellAction(int row, int column);
    void ListExCalls_LostFocus();
    void PushAddExCall_Action();
    void PushDeleteExCall_Action();
    void CheckAutoUTC_Action();
    static void ExCallsRule(WinConfig& w);
    // The message for a transceiver tab whose rig type talks over a serial port but has none
    // chosen; empty when the tab is fine.
    static QString MissingPortNote(WinConfig& w, int trx);
    static void AutoUtcRule(WinConfig& w);

    // ---- LoTW/eQSL and Maps/QRZ tabs -----------------------------------------------------------
    void PopMail_Change();
    void StaticQrzInfo_Open();
    // The mail fields or the account list, as the mail access chosen says.
    static void MailRule(WinConfig& w);
    // The eQSL comment follows its switch; a QRZ log-in shows look-ups in the window.
    static void AccountsRule(WinConfig& w);
    // The map sliders' value labels.
    static void MapLabelsRule(WinConfig& w);

    // ---- Transceiver tabs (trx 0: "TRX 1", 1: "TRX 2") -----------------------------------------
    void PopTRCVR_Change(int trx);
    void CheckMKTRX_Action();
    // CheckRTS/CheckDTR/CheckUseCTS/CheckUseDTR_Action and their twins: `box` is the one that fired.
    void LineOption_Action(int trx, const char* box);
    static void RigRule(WinConfig& w, int trx);
    static void PollRule(WinConfig& w, int trx);
    // The Icom data and filter pop-ups and the K3 sub-mode pop-ups that the mode choices use.
    static void DataModeRule(WinConfig& w);
    static void bindRigs(WinConfig& w, WinConfigForm& form, WinConfigHandlers* h);

    // ---- CW tab --------------------------------------------------------------------------------------
    void PopCWInterface_Change();
    void PopCWPort_Change();
    void SliderMax_Open();
    void SliderMin_Open();
    void SliderWeighting_Open();
    static void KeyerRule(WinConfig& w);
    static void CwPortRule(WinConfig& w);
    static void SpeedRule(WinConfig& w);

    // ---- Digi tab ------------------------------------------------------------------------------------
    void PopupRTTYInterface_Change();
    void PopupPSKInterface_Change();
    // The Baudot filter of the RTTY macros: true when the key is consumed.
    bool TextMcrRTTY_KeyDown(int index, const QString& key);
    void PushFlDigiPath_Action();
    static void DigiRule(WinConfig& w);

    // ---- DX Cluster tab --------------------------------------------------------------------------
    void PushSetCommand_Action();
    void PushAdd_Action();
    void PushDelete_Action();

    // ---- QSL/Rig tab ----------------------------------------------------------------------------
    static void PowerRule(WinConfig& w);

    // ---- QRGs/Modes tab ------------------------------------------------------------------------
    void ListModes_Open();

    // ---- DX Alerts tab -------------------------------------------------------------------------
    void PushAddCall_Action();
    void PushDeleteCall_Action();
    void ListCalls_CellLostFocus(int row, int column);
    // Buttons that follow their lists' selections and the call field, the volume that follows the
    // aural alert, the address that follows the e-mail switch.
    static void ListsRule(WinConfig& w);

    // The offset of the system's time zone at the clock's time, in whole hours (fraction dropped).
    static int systemUtcOffsetHours();

private:
    WinConfig& w_;
    WinConfigForm& form_;
    // The last grid square that was refused on leaving the field (told once per text).
    QString refusedLocator_;
    bool refusedOnce_ = false;
};
