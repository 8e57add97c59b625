/*
 * Ties the settings window's controls to the change groups that a save writes, and to the code
 * that reacts to them. A static initialiser registers the binder and the state rules, which needs
 * no window. The binder later takes a window and its form, makes one handler object that the form
 * owns, binds the table of marks and after it the handlers with more to do. The state rules look
 * up that same object to tell whether a window's form went through the binder, so binding, lookup
 * and rules all depend on its object name.
 */
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/ui/FormEvents.h"
#include "common/ui/FormList.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Form.h"

#include <QLineEdit>

namespace WinConfigMarks {

namespace {

using E = FormEvent;
using G = Group;

// The alert sound and volume sit on the DX Alerts page but are stored with the cluster's settings.
// Dragging the node list or the mode list into a new order changes what is stored, so it marks
// like the other lists' drags.
constexpr Row kRows[] = {
    // Tab 0
    {"EditMyCall_KeyDown", "EditMyCall", E::KeyDown, G::General},
    {"EditOp_KeyDown", "EditOp", E::KeyDown, G::General},
    {"EditLocator_KeyDown", "EditLocator", E::KeyDown, G::General},
    {"PopupUTC_Change", "PopupUTC", E::Change, G::General},
    {"ListExCalls_CellAction", "ListExCalls", E::CellAction, G::General},
    {"ListExCalls_HeaderPressed", "ListExCalls", E::HeaderPressed, G::General},
    {"ListExCalls_SortColumn", "ListExCalls", E::SortColumn, G::General},
    {"ListExCalls_DragReorderRows", "ListExCalls", E::DragReorderRows, G::General},
    {"PushAddExCall_Action", "PushAddExCall", E::Action, G::General},
    {"PopDateFormat_Change", "PopDateFormat", E::Change, G::General},
    {"CheckAutoUTC_Action", "CheckAutoUTC", E::Action, G::General},
    {"PopDistancesIn_Change", "PopDistancesIn", E::Change, G::General},
    {"PopTwilight_Change", "PopTwilight", E::Change, G::General},
    {"PopManagerLimit_Change", "PopManagerLimit", E::Change, G::General},
    {"PopIotaLimit_Change", "PopIotaLimit", E::Change, G::General},
    {"CheckEnterLogQSO_Action", "CheckEnterLogQSO", E::Action, G::General},
    {"CheckTolvikDL_Action", "CheckTolvikDL", E::Action, G::General},
    {"CheckResetRST_Action", "CheckResetRST", E::Action, G::General},
    // Tab 1
    {"EditLotWUser_KeyDown", "EditLotWUser", E::KeyDown, G::LotwEqsl},
    {"EditLotWPassWord_KeyDown", "EditLotWPassWord", E::KeyDown, G::LotwEqsl},
    {"EditLotWLastQSL_KeyDown", "EditLotWLastQSL", E::KeyDown, G::LotwEqsl},
    {"CheckQSODetails_Action", "CheckQSODetails", E::Action, G::LotwEqsl},
    {"CheckAutoLoTW_Action", "CheckAutoLoTW", E::Action, G::LotwEqsl},
    {"EditeQSLUser_KeyDown", "EditeQSLUser", E::KeyDown, G::LotwEqsl},
    {"EditeQSLPassWord_KeyDown", "EditeQSLPassWord", E::KeyDown, G::LotwEqsl},
    {"EditeQSLComment_KeyDown", "EditeQSLComment", E::KeyDown, G::LotwEqsl},
    {"EditeQSLLastQSL_KeyDown", "EditeQSLLastQSL", E::KeyDown, G::LotwEqsl},
    {"EditeQSLQTH_KeyDown", "EditeQSLQTH", E::KeyDown, G::LotwEqsl},
    {"CheckAutoeQSL_Action", "CheckAutoeQSL", E::Action, G::LotwEqsl},
    {"CheckeQSLNote_Action", "CheckeQSLNote", E::Action, G::LotwEqsl},
    {"CheckQSOMyCallOnly_Action", "CheckQSOMyCallOnly", E::Action, G::LotwEqsl},
    {"EditLotWLocation_KeyDown", "EditLotWLocation", E::KeyDown, G::LotwEqsl},
    {"EditMailPassword_KeyDown", "EditMailPassword", E::KeyDown, G::LotwEqsl},
    {"EditMailAddres_KeyDown", "EditMailAddres", E::KeyDown, G::LotwEqsl},
    {"EditMailServer_KeyDown", "EditMailServer", E::KeyDown, G::LotwEqsl},
    {"EditMailPort_KeyDown", "EditMailPort", E::KeyDown, G::LotwEqsl},
    {"EditMailUser_KeyDown", "EditMailUser", E::KeyDown, G::LotwEqsl},
    {"CheckSSL_Action", "CheckSSL", E::Action, G::LotwEqsl},
    {"PopMail_Change", "PopMail", E::Change, G::LotwEqsl},
    {"EditLotWSigningPW_KeyDown", "EditLotWSigningPW", E::KeyDown, G::LotwEqsl},
    {"PopMailAccount_Change", "PopMailAccount", E::Change, G::LotwEqsl},
    // Tab 2
    {"ListRig_CellAction", "ListRig", E::CellAction, G::QslRig},
    {"EditPower_TextChange", "EditPower", E::TextChange, G::QslRig},
    {"Check_LogPoweAsText_Action", "Check_LogPoweAsText", E::Action, G::QslRig},
    // Tab 3
    {"PopupPort_Change", "PopupPort", E::Change, G::Trx1},
    {"PopupBaud_Change", "PopupBaud", E::Change, G::Trx1},
    {"PopupBits_Change", "PopupBits", E::Change, G::Trx1},
    {"PopupParity_Change", "PopupParity", E::Change, G::Trx1},
    {"PopupStopbits_Change", "PopupStopbits", E::Change, G::Trx1},
    {"CheckXon_Action", "CheckXon", E::Action, G::Trx1},
    {"CheckRTS_Action", "CheckRTS", E::Action, G::Trx1},
    {"CheckDTR_Action", "CheckDTR", E::Action, G::Trx1},
    {"CheckMKTRX_Action", "CheckMKTRX", E::Action, G::Trx1},
    {"CheckUseCTS_Action", "CheckUseCTS", E::Action, G::Trx1},
    {"CheckUseDTR_Action", "CheckUseDTR", E::Action, G::Trx1},
    {"PopTRCVR_Change", "PopTRCVR", E::Change, G::Trx1},
    {"CheckRTTYLSB_Action", "CheckRTTYLSB", E::Action, G::Trx1},
    {"SliderYaesuPollTime_ValueChanged", "SliderYaesuPollTime", E::ValueChanged, G::Trx1},
    {"TextTxName1_TextChange", "TextTxName1", E::TextChange, G::Trx1},
    {"PopRTTYMode1_Change", "PopRTTYMode1", E::Change, G::Trx1},
    {"PopRTTYData1_Change", "PopRTTYData1", E::Change, G::Trx1},
    {"PopRTTYFilter1_Change", "PopRTTYFilter1", E::Change, G::Trx1},
    {"PopPSKData1_Change", "PopPSKData1", E::Change, G::Trx1},
    {"PopPSKMode1_Change", "PopPSKMode1", E::Change, G::Trx1},
    {"PopPSKFilter1_Change", "PopPSKFilter1", E::Change, G::Trx1},
    {"PopRTTYModeK31_Change", "PopRTTYModeK31", E::Change, G::Trx1},
    {"PopRTTYDataK31_Change", "PopRTTYDataK31", E::Change, G::Trx1},
    {"PopPSKDataK31_Change", "PopPSKDataK31", E::Change, G::Trx1},
    {"PopPSKModeK31_Change", "PopPSKModeK31", E::Change, G::Trx1},
    {"CheckCWReverse1_Action", "CheckCWReverse1", E::Action, G::Trx1},
    {"CheckIgnoreSSB1_Action", "CheckIgnoreSSB1", E::Action, G::Trx1},
    {"CheckSynch1To2_Action", "CheckSynch1To2", E::Action, G::Trx1},
    {"TabSdrDx1_Change", "TabSdrDx1", E::Change, G::Trx1},
    {"TextTxPort1_TextChange", "TextTxPort1", E::TextChange, G::Trx1},
    {"TextRxPort1_TextChange", "TextRxPort1", E::TextChange, G::Trx1},
    {"TextSdrAdr1_TextChange", "TextSdrAdr1", E::TextChange, G::Trx1},
    {"TextSdrPort1_TextChange", "TextSdrPort1", E::TextChange, G::Trx1},
    // Tab 4
    {"ListQRG_CellTextChange", "ListQRG", E::CellTextChange, G::QrgsModes},
    {"ListQRG2_CellTextChange", "ListQRG2", E::CellTextChange, G::QrgsModes},
    {"ListQRG3_CellTextChange", "ListQRG3", E::CellTextChange, G::QrgsModes},
    {"ListModes_CellAction", "ListModes", E::CellAction, G::QrgsModes},
    {"ListModes_DragReorderRows", "ListModes", E::DragReorderRows, G::QrgsModes},
    // Tab 5
    {"ListCluster_CellAction", "ListCluster", E::CellAction, G::DxCluster},
    {"ListCluster_DragReorderRows", "ListCluster", E::DragReorderRows, G::DxCluster},
    {"CheckAutoConnect_Action", "CheckAutoConnect", E::Action, G::DxCluster},
    {"PushDelete_Action", "PushDelete", E::Action, G::DxCluster},
    {"CheckBand_Action", "CheckBand", E::Action, G::DxCluster},
    {"CheckMode_Action", "CheckMode", E::Action, G::DxCluster},
    {"CheckCont_Action", "CheckCont", E::Action, G::DxCluster},
    {"CheckDxCont_Action", "CheckDxCont", E::Action, G::DxCluster},
    {"CheckShowWWV_Action", "CheckShowWWV", E::Action, G::DxCluster},
    {"CheckShowDX_Action", "CheckShowDX", E::Action, G::DxCluster},
    {"CheckShowAnn_Action", "CheckShowAnn", E::Action, G::DxCluster},
    {"CheckShowTalk_Action", "CheckShowTalk", E::Action, G::DxCluster},
    {"PopTNCBaud_Change", "PopTNCBaud", E::Change, G::DxCluster},
    {"PopTNCPort_Change", "PopTNCPort", E::Change, G::DxCluster},
    {"PopSound_Change", "PopSound", E::Change, G::DxCluster},
    {"SliderVolume_ValueChanged", "SliderVolume", E::ValueChanged, G::DxCluster},
    {"CheckSaveSpots_Action", "CheckSaveSpots", E::Action, G::DxCluster},
    // Tab 6
    {"ListCalls_DragReorderRows", "ListCalls", E::DragReorderRows, G::DxAlerts},
    {"ListCalls_CellTextChange", "ListCalls", E::CellTextChange, G::DxAlerts},
    {"PushAddCall_Action", "PushAddCall", E::Action, G::DxAlerts},
    {"PushDeleteCall_Action", "PushDeleteCall", E::Action, G::DxAlerts},
    {"CheckSpotExtraWindow_Action", "CheckSpotExtraWindow", E::Action, G::DxAlerts},
    {"EditEmail_KeyDown", "EditEmail", E::KeyDown, G::DxAlerts},
    {"CheckBandNotWkd_Action", "CheckBandNotWkd", E::Action, G::DxAlerts},
    {"CheckModeNotWkd_Action", "CheckModeNotWkd", E::Action, G::DxAlerts},
    {"CheckNeverWkd_Action", "CheckNeverWkd", E::Action, G::DxAlerts},
    {"CheckneverCfd_Action", "CheckneverCfd", E::Action, G::DxAlerts},
    {"CheckCallsFromList_Action", "CheckCallsFromList", E::Action, G::DxAlerts},
    {"CheckModeBandNotWkd_Action", "CheckModeBandNotWkd", E::Action, G::DxAlerts},
    {"CheckModeBandNotCfd_Action", "CheckModeBandNotCfd", E::Action, G::DxAlerts},
    {"CheckUseEmailAlert_Action", "CheckUseEmailAlert", E::Action, G::DxAlerts},
    {"CheckIotaNotWkd_Action", "CheckIotaNotWkd", E::Action, G::DxAlerts},
    {"CheckIotaNotCfd_Action", "CheckIotaNotCfd", E::Action, G::DxAlerts},
    {"CheckUseGrowl_Action", "CheckUseGrowl", E::Action, G::DxAlerts},
    {"CheckDxMarathonAnnounce_Action", "CheckDxMarathonAnnounce", E::Action, G::DxAlerts},
    {"CheckDxMarathonPerBandAnnounce_Action", "CheckDxMarathonPerBandAnnounce", E::Action, G::DxAlerts},
    {"CheckModeNotCfd_Action", "CheckModeNotCfd", E::Action, G::DxAlerts},
    {"CheckBandNotCfd_Action", "CheckBandNotCfd", E::Action, G::DxAlerts},
    {"CheckNewOnesOnly_Action", "CheckNewOnesOnly", E::Action, G::DxAlerts},
    {"CheckLoTWonly_Action", "CheckLoTWonly", E::Action, G::DxAlerts},
    {"CheckDxMarathon_Action", "CheckDxMarathon", E::Action, G::DxAlerts},
    // Tab 7
    {"SliderDistanceCall_ValueChanged", "SliderDistanceCall", E::ValueChanged, G::MapsQrz},
    {"SliderDistance_ValueChanged", "SliderDistance", E::ValueChanged, G::MapsQrz},
    {"SliderTilt_ValueChanged", "SliderTilt", E::ValueChanged, G::MapsQrz},
    {"SliderAzimuth_ValueChanged", "SliderAzimuth", E::ValueChanged, G::MapsQrz},
    {"SliderSpeed_ValueChanged", "SliderSpeed", E::ValueChanged, G::MapsQrz},
    {"SliderZoom_ValueChanged", "SliderZoom", E::ValueChanged, G::MapsQrz},
    {"PopGM_Change", "PopGM", E::Change, G::MapsQrz},
    {"PopGMView_Change", "PopGMView", E::Change, G::MapsQrz},
    {"EditQRZPassWord_TextChange", "EditQRZPassWord", E::TextChange, G::MapsQrz},
    {"EditQRZUser_TextChange", "EditQRZUser", E::TextChange, G::MapsQrz},
    {"PopQRZ_Change", "PopQRZ", E::Change, G::MapsQrz},
    {"EditQTHPassWord_KeyDown", "EditQTHPassWord", E::KeyDown, G::MapsQrz},
    {"EditQTHUser_KeyDown", "EditQTHUser", E::KeyDown, G::MapsQrz},
    {"CheckQrzWarnings_Action", "CheckQrzWarnings", E::Action, G::MapsQrz},
    {"CheckQthWarnings_Action", "CheckQthWarnings", E::Action, G::MapsQrz},
    // Tab 8
    {"EditCW_TextChange", "EditCW", E::TextChange, G::CW},
    {"EditCWBevel_KeyDown", "EditCWBevel", E::KeyDown, G::CW},
    {"SliderMax_ValueChanged", "SliderMax", E::ValueChanged, G::CW},
    {"SliderMin_ValueChanged", "SliderMin", E::ValueChanged, G::CW},
    {"SliderWeighting_ValueChanged", "SliderWeighting", E::ValueChanged, G::CW},
    {"CheckModeBit_Action", "CheckModeBit", E::Action, G::CW},
    {"CheckCWDataTermReady_Action", "CheckCWDataTermReady", E::Action, G::CW},
    {"CheckCWReqToSend_Action", "CheckCWReqToSend", E::Action, G::CW},
    {"CheckCWUseDTR_Action", "CheckCWUseDTR", E::Action, G::CW},
    {"PopCWKeyMode_Change", "PopCWKeyMode", E::Change, G::CW},
    {"PopCWPort_Change", "PopCWPort", E::Change, G::CW},
    {"PopCWInterface_Change", "PopCWInterface", E::Change, G::CW},
    {"CheckPaddleToneOnly_Action", "CheckPaddleToneOnly", E::Action, G::CW},
    {"PopCWSideTone_Change", "PopCWSideTone", E::Change, G::CW},
    // Tab 9
    {"PopTones_Change", "PopTones", E::Change, G::Digi},
    {"PopRTTYPTT_Change", "PopRTTYPTT", E::Change, G::Digi},
    {"PopupRTTYInterface_Change", "PopupRTTYInterface", E::Change, G::Digi},
    {"PopupPSKInterface_Change", "PopupPSKInterface", E::Change, G::Digi},
    {"PopPSKPTT_Change", "PopPSKPTT", E::Change, G::Digi},
    {"TextMcrPSK_TextChange", "TextMcrPSK", E::TextChange, G::Digi},
    {"EditPSKBevel_KeyDown", "EditPSKBevel", E::KeyDown, G::Digi},
    {"EditRTTYBevel_KeyDown", "EditRTTYBevel", E::KeyDown, G::Digi},
    {"TextMcrRTTY_TextChange", "TextMcrRTTY", E::TextChange, G::Digi},
    {"EditFldHost_KeyDown", "EditFldHost", E::KeyDown, G::Digi},
    {"EditFldPort_KeyDown", "EditFldPort", E::KeyDown, G::Digi},
    {"CheckFldSendTRX_Action", "CheckFldSendTRX", E::Action, G::Digi},
    {"PushFlDigiPath_Action", "PushFlDigiPath", E::Action, G::Digi},
    {"CheckFldReadTRX_Action", "CheckFldReadTRX", E::Action, G::Digi},
    // Tab 10
    {"SliderYaesuPollTime2_ValueChanged", "SliderYaesuPollTime2", E::ValueChanged, G::Trx2},
    {"CheckRTTYLSB2_Action", "CheckRTTYLSB2", E::Action, G::Trx2},
    {"PopTRCVR2_Change", "PopTRCVR2", E::Change, G::Trx2},
    {"PopupPort2_Change", "PopupPort2", E::Change, G::Trx2},
    {"PopupBaud2_Change", "PopupBaud2", E::Change, G::Trx2},
    {"PopupBits2_Change", "PopupBits2", E::Change, G::Trx2},
    {"PopupParity2_Change", "PopupParity2", E::Change, G::Trx2},
    {"PopupStopbits2_Change", "PopupStopbits2", E::Change, G::Trx2},
    {"CheckXon2_Action", "CheckXon2", E::Action, G::Trx2},
    {"CheckRTS2_Action", "CheckRTS2", E::Action, G::Trx2},
    {"CheckDTR2_Action", "CheckDTR2", E::Action, G::Trx2},
    {"CheckUseDTR2_Action", "CheckUseDTR2", E::Action, G::Trx2},
    {"CheckUseCTS2_Action", "CheckUseCTS2", E::Action, G::Trx2},
    {"TextTxName2_TextChange", "TextTxName2", E::TextChange, G::Trx2},
    {"PopRTTYMode2_Change", "PopRTTYMode2", E::Change, G::Trx2},
    {"PopRTTYData2_Change", "PopRTTYData2", E::Change, G::Trx2},
    {"PopRTTYFilter2_Change", "PopRTTYFilter2", E::Change, G::Trx2},
    {"PopPSKData2_Change", "PopPSKData2", E::Change, G::Trx2},
    {"PopPSKMode2_Change", "PopPSKMode2", E::Change, G::Trx2},
    {"PopPSKFilter2_Change", "PopPSKFilter2", E::Change, G::Trx2},
    {"PopRTTYModeK32_Change", "PopRTTYModeK32", E::Change, G::Trx2},
    {"PopRTTYDataK32_Change", "PopRTTYDataK32", E::Change, G::Trx2},
    {"PopPSKDataK32_Change", "PopPSKDataK32", E::Change, G::Trx2},
    {"PopPSKModeK32_Change", "PopPSKModeK32", E::Change, G::Trx2},
    {"CheckCWReverse2_Action", "CheckCWReverse2", E::Action, G::Trx2},
    {"CheckIgnoreSSB2_Action", "CheckIgnoreSSB2", E::Action, G::Trx2},
    {"CheckSynch2To1_Action", "CheckSynch2To1", E::Action, G::Trx2},
    {"TabSdrDx2_Change", "TabSdrDx2", E::Change, G::Trx2},
    {"TextTxPort2_TextChange", "TextTxPort2", E::TextChange, G::Trx2},
    {"TextRxPort2_TextChange", "TextRxPort2", E::TextChange, G::Trx2},
    {"TextSdrPort2_TextChange", "TextSdrPort2", E::TextChange, G::Trx2},
    {"TextSdrAdr2_TextChange", "TextSdrAdr2", E::TextChange, G::Trx2},
    // Tab 11
    {"EditCLPassword_TextChange", "EditCLPassword", E::TextChange, G::ClubLog},
    {"EditCLUser_TextChange", "EditCLUser", E::TextChange, G::ClubLog},
    {"EditCLCalllsign_KeyDown", "EditCLCalllsign", E::KeyDown, G::ClubLog},
    {"CheckCLRealTime_Action", "CheckCLRealTime", E::Action, G::ClubLog},
};

} // namespace

// The span is a view of the constant table, which lasts as long as the program, so nothing is
// copied and a caller may keep it. A row added to the table reaches the binder through here with
// no other change in this file.
std::span<const Row> rows() {
    return kRows;
}

} // namespace WinConfigMarks

namespace {

// The initialiser runs for its effects during static initialisation, before any window can exist.
// The lists behind AddBinder and AddStateRule are therefore filled while other files' globals may
// not be constructed yet (C++ leaves that order open between files), so they must not depend on
// such a global being ready.
const bool kBound = [] {
    WinConfigForm::AddBinder(&WinConfigHandlers::bind);
    WinConfigHandlers::registerStateRules();
    return true;
}();

// Text pasted or dropped into a field reaches no key handler; a field marked by its keys is also
// marked by every edit the operator makes (textEdited, never the program's own setText).
void markEdits(WinConfig& w, QObject* control, Group tab) {
    // Only single-line fields have textEdited; for another kind of control the cast gives null and
    // the key row alone marks. A typed letter can mark the group twice, once by its key and once
    // here, while a paste with the mouse marks it here only. The field is also the connection's
    // context, so the connection ends with the field, but `w` is held by reference and must
    // outlive it.
    if (auto* field = qobject_cast<QLineEdit*>(control))
        QObject::connect(field, &QLineEdit::textEdited, field, [&w, tab] { w.markChanged(tab); });
}

} // namespace

// The form is the QObject parent, so Qt deletes this object together with the form and nothing
// else may delete it. The window and the form are kept as references, so the object must not be
// used once either is gone.
WinConfigHandlers::WinConfigHandlers(WinConfig& w, WinConfigForm& form)
    : QObject(&form)
    , w_(w)
    , form_(form) {
    // The lookup in of() searches for exactly this name. If the two strings differ, of() returns
    // null for each window, and the state rules, which ask it first, stop acting without any
    // message.
    setObjectName(QStringLiteral("WinConfigHandlers"));
}

// Finds the handler object of a window, or gives null when the window has no form or its form
// never went through bind(). The search covers the form's direct children only, where the
// constructor puts the object, so an equally named object deeper in the form is not taken. The
// dynamic_cast needs only C++ type information, not a Qt meta-object of the class, and gives null
// for an object of another class with that name.
WinConfigHandlers* WinConfigHandlers::of(const WinConfig& w) {
    WinConfigForm* form = WinConfigForm::of(w);
    if (!form) return nullptr;
    return dynamic_cast<WinConfigHandlers*>(
        form->findChild<QObject*>(QStringLiteral("WinConfigHandlers"), Qt::FindDirectChildrenOnly));
}

// Binds one form in two passes: the table of marks, then the handlers by name. The order matters
// for a control that is in both. PopCWPort, for example, has a Change row in the table and a
// Change handler below; its CW group is marked before PopCWPort_Change runs. A handler bound above
// the loop would lose that.
void WinConfigHandlers::bind(WinConfig& w, WinConfigForm& form) {
    // No delete is needed, as the form is the parent. The closures below keep the bare pointer,
    // which stays good as long as the form does.
    auto* h = new WinConfigHandlers(w, form);
    // The marks first: a handler with more to do finds its tab marked already.
    for (const WinConfigMarks::Row& r : WinConfigMarks::rows()) {
        // The table holds plain character constants, so the name is turned into a QString once and
        // used for the binding and for the search of the field below.
        const QString name = QString::fromLatin1(r.control);
        const Group tab = r.tab;
        // The closure copies the group and refers to the window. For the row of CheckSSL this
        // binds the Action event of the control "CheckSSL", and a click then marks the LotwEqsl
        // group. Without its mark, a change made by the operator could be left out of the save,
        // which goes by the group's change flag.
        const bool bound = form.on(name, r.event, [&w, tab](const FormEventArgs&) {
            w.markChanged(tab);
            return false; // a key goes on to the field, a heading click sorts
        });
        // A row whose control is not found is reported by its handler name and the loop goes on,
        // so one renamed control does not cost the other rows their marks.
        if (!bound) qWarning("settings window: %s is not on the form", r.handler);
        // Rows with TextChange, such as EditPower, need no second connection, since that event
        // stands for the text itself and not for a key. Only rows that watch keys go on to
        // markEdits.
        if (r.event != FormEvent::KeyDown) continue;
        // A name can stand for one control or for a control array. object() gives null when there
        // is no single control of that name, and then each member of the array gets its own
        // connection, all marking the row's group.
        if (QObject* single = form.object(name))
            markEdits(w, single, tab);
        else
            for (QObject* member : form.array(name).members())
                markEdits(w, member, tab);
    }
    // Shortens the bindings below for handlers that have no say in what happens to the event: the
    // wrapper runs them and returns false, so the control still does its own work. The reference
    // to the form is used only while bind() runs; the stored closure holds nothing but the
    // handler.
    auto on = [&form](const char* name, FormEvent event, std::function<void(const FormEventArgs&)> run) {
        form.on(QLatin1String(name), event, [run = std::move(run)](const FormEventArgs& a) {
            run(a);
            return false;
        });
    };
    // The Open handlers run as they bind, before the window fills its controls. Both call-sign
    // fields would take the focus; the own call keeps it (the Club Log field is on a hidden page).
    on("SliderMax", FormEvent::Open, [h](const FormEventArgs&) { h->SliderMax_Open(); });
    // SliderMin and SliderMax each have an Open handler of their own, and both run before stored
    // values arrive. What they set up must therefore not count on the other slider having its
    // stored value.
    on("SliderMin", FormEvent::Open, [h](const FormEventArgs&) { h->SliderMin_Open(); });
    on("SliderWeighting", FormEvent::Open, [h](const FormEventArgs&) { h->SliderWeighting_Open(); });
    on("EditMyCall", FormEvent::Open, [h](const FormEventArgs&) { h->EditMyCall_Open(); });
    on("ListModes", FormEvent::Open, [h](const FormEventArgs&) { h->ListModes_Open(); });
    on("StaticQrzInfo", FormEvent::Open, [h](const FormEventArgs&) { h->StaticQrzInfo_Open(); });

    // Leaving the field is the moment when the locator is finished, so work on the whole text
    // belongs here. The key row of the table has marked the General group while the operator
    // typed.
    on("EditLocator", FormEvent::LostFocus, [h](const FormEventArgs&) { h->EditLocator_LostFocus(); });
    // The table also has a CellAction row for this list, so the General group is marked before
    // this runs. The row and column passed on are those of the cell that was acted on.
    on("ListExCalls", FormEvent::CellAction,
       [h](const FormEventArgs& a) { h->ListExCalls_CellAction(a.row, a.column); });
    // The rule takes only the window and needs no handler object. It is also registered as a state
    // rule, so it must work out the state afresh from the controls each time and not count on
    // being called once per change.
    on("ListExCalls", FormEvent::Change, [&w](const FormEventArgs&) { ExCallsRule(w); });
    on("ListExCalls", FormEvent::LostFocus, [h](const FormEventArgs&) { h->ListExCalls_LostFocus(); });
    on("PushAddExCall", FormEvent::Action, [h](const FormEventArgs&) { h->PushAddExCall_Action(); });
    // This button has no row in the table, unlike PushAddExCall, so the loop above binds no mark
    // to the press itself. The same holds for PushAdd further down.
    on("PushDeleteExCall", FormEvent::Action, [h](const FormEventArgs&) { h->PushDeleteExCall_Action(); });
    on("CheckAutoUTC", FormEvent::Action, [h](const FormEventArgs&) { h->CheckAutoUTC_Action(); });

    // Loading sets controls through the same events as the operator's choice, so the Change
    // handlers here can run while the window is still being filled. They must cope with controls
    // that come later in the loading order and do not have their stored values yet.
    on("PopCWInterface", FormEvent::Change, [h](const FormEventArgs&) { h->PopCWInterface_Change(); });
    on("PopCWPort", FormEvent::Change, [h](const FormEventArgs&) { h->PopCWPort_Change(); });
    // Both speed sliders call one rule, which sees the pair whichever of them moved. If the rule
    // sets one of these sliders to a new value, this handler is entered again from inside it, so
    // the rule has to settle on values it would leave alone the second time.
    on("SliderMax", FormEvent::ValueChanged, [&w](const FormEventArgs&) { SpeedRule(w); });
    on("SliderMin", FormEvent::ValueChanged, [&w](const FormEventArgs&) { SpeedRule(w); });
    // The method that runs at the opening also serves each later move of the slider. Anything
    // added to SliderWeighting_Open is thus repeated many times and must not assume a fresh
    // control.
    on("SliderWeighting", FormEvent::ValueChanged, [h](const FormEventArgs&) { h->SliderWeighting_Open(); });

    on("PopupRTTYInterface", FormEvent::Change,
       [h](const FormEventArgs&) { h->PopupRTTYInterface_Change(); });
    on("PopupPSKInterface", FormEvent::Change, [h](const FormEventArgs&) { h->PopupPSKInterface_Change(); });
    // The two PTT pop-ups need nothing from the handler object and call the rule directly. Their
    // marks for the Digi group come from the table, so the rule need not mark.
    on("PopRTTYPTT", FormEvent::Change, [&w](const FormEventArgs&) { DigiRule(w); });
    on("PopPSKPTT", FormEvent::Change, [&w](const FormEventArgs&) { DigiRule(w); });
    on("PushFlDigiPath", FormEvent::Action, [h](const FormEventArgs&) { h->PushFlDigiPath_Action(); });
    // Bound on the form directly and not through the short form above, because here the answer
    // counts: the method's own result goes back to the form, where the wrapper would return false
    // each time. The index tells which member of the control array got the key.
    form.on(QStringLiteral("TextMcrRTTY"), FormEvent::KeyDown,
            [h](const FormEventArgs& a) { return h->TextMcrRTTY_KeyDown(a.index, a.key); });
    on("PushAdd", FormEvent::Action, [h](const FormEventArgs&) { h->PushAdd_Action(); });
    on("PushDelete", FormEvent::Action, [h](const FormEventArgs&) { h->PushDelete_Action(); });
    on("PushAddCall", FormEvent::Action, [h](const FormEventArgs&) { h->PushAddCall_Action(); });
    on("PushDeleteCall", FormEvent::Action, [h](const FormEventArgs&) { h->PushDeleteCall_Action(); });
    // CellTextChange in the table marks the group while a cell is edited; this runs when the cell
    // is left, so it can look at the finished entry. Row and column name the cell that lost the
    // focus.
    on("ListCalls", FormEvent::CellLostFocus,
       [h](const FormEventArgs& a) { h->ListCalls_CellLostFocus(a.row, a.column); });
    // One rule serves several inputs: the two lists here, and the call field, the sound pop-up and
    // the e-mail check box below. A new control whose value the rule reads needs its own binding
    // here, or the state would go stale until another of these inputs changes.
    for (const char* name : {"ListCluster", "ListCalls"})
        on(name, FormEvent::Change, [&w](const FormEventArgs&) { ListsRule(w); });
    // The field has no row in the table, so typing here runs the rule and marks no group through
    // it. PushAddCall, which does have a row, marks DxAlerts when it is pressed.
    on("EditCall", FormEvent::TextChange, [&w](const FormEventArgs&) { ListsRule(w); });
    on("PopSound", FormEvent::Change, [&w](const FormEventArgs&) { ListsRule(w); });
    on("CheckUseEmailAlert", FormEvent::Action, [&w](const FormEventArgs&) { ListsRule(w); });
    on("Check_LogPoweAsText", FormEvent::Action, [&w](const FormEventArgs&) { PowerRule(w); });
    // The band-edge check on Save selects the refused row; the selection goes with the pointer.
    for (const char* name : {"ListQRG", "ListQRG2", "ListQRG3"})
        on(name, FormEvent::MouseExit, [&w, name](const FormEventArgs&) {
            // The closure keeps `name` as a pointer. That holds after the loop has ended because
            // it points to a string literal, which lasts as long as the program; a name built at
            // run time would have to be copied. A control that is not a FormList gives null and is
            // passed over.
            if (auto* list = w.control<FormList>(QLatin1String(name))) list->setListIndex(-1);
        });
    on("PopMail", FormEvent::Change, [h](const FormEventArgs&) { h->PopMail_Change(); });
    on("CheckeQSLNote", FormEvent::Action, [&w](const FormEventArgs&) { AccountsRule(w); });
    for (const char* name : {"EditQRZUser", "EditQRZPassWord"})
        on(name, FormEvent::TextChange, [&w](const FormEventArgs&) { AccountsRule(w); });
    // The six sliders are all in the table under MapsQrz, so a move marks that group first and
    // then brings the labels up to date. Unlike the other rules bound here, MapLabelsRule is not
    // registered as a state rule below and runs from these events.
    for (const char* name :
         {"SliderDistanceCall", "SliderDistance", "SliderTilt", "SliderAzimuth", "SliderSpeed", "SliderZoom"})
        on(name, FormEvent::ValueChanged, [&w](const FormEventArgs&) { MapLabelsRule(w); });
    // Called after the marks loop like the other bindings, so that a transceiver handler also
    // finds its group marked. Moving the call above the loop would turn that order round for the
    // controls of both transceivers.
    bindRigs(w, form, h);
    on("PushSetCommand", FormEvent::Action, [h](const FormEventArgs&) { h->PushSetCommand_Action(); });
}

// Hands the window class the rules that work out the state of dependent controls. It runs once,
// before any window exists, and so stores functions that are given their window at the call.
// Several of these rules are also bound to events in bind(); registering them here lets the same
// code run without an event.
void WinConfigHandlers::registerStateRules() {
    // The rules act on the designed form only; another builder's form (tests of the load and save)
    // keeps the values it was given.
    auto designed = [](void (*rule)(WinConfig&)) {
        // The closure keeps a copy of the function pointer, so it stays valid after this function
        // and the local helper are gone.
        return [rule](WinConfig& w) {
            // The check is made at each call and not at registration, since only then is there a
            // window to ask. of() is null for a window whose form has no handler object, and the
            // rule is then skipped without touching a control.
            if (of(w)) rule(w);
        };
    };
    WinConfig::AddStateRule(designed(&ExCallsRule));
    WinConfig::AddStateRule(designed(&AutoUtcRule));
    WinConfig::AddStateRule(designed(&CwPortRule));
    WinConfig::AddStateRule(designed(&KeyerRule));
    WinConfig::AddStateRule(designed(&SpeedRule));
    WinConfig::AddStateRule(designed(&DigiRule));
    WinConfig::AddStateRule(designed(&DataModeRule));
    WinConfig::AddStateRule(designed(&ListsRule));
    WinConfig::AddStateRule(designed(&MailRule));
    WinConfig::AddStateRule(designed(&PowerRule));
    WinConfig::AddStateRule(designed(&AccountsRule));
    // RigRule takes a transceiver index besides the window, so a small lambda fixes it: 0 here and
    // 1 in the next line. The lambda must capture nothing, because the helper takes a plain
    // function pointer and a lambda with captures does not convert to one; a loop that captured
    // its index would not compile.
    WinConfig::AddStateRule(designed([](WinConfig& w) { RigRule(w, 0); }));
    WinConfig::AddStateRule(designed([](WinConfig& w) { RigRule(w, 1); }));
}
