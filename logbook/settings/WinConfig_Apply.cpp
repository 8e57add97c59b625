// The apply step: the window's values into the running program, before anything is stored.
#include "logbook/settings/WinConfig.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/records/RecordsSettings.h"
#include "common/ui/InputMask.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/Clublog.h"
#include "logbook/online/UCSDB.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Hooks.h"
#include "logbook/texts/Localisations.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace C = WinConfigControls;

namespace {


// Takes the number C::numberOfText finds in a text and cuts it to an int, so a fraction is dropped
// towards zero. It serves captions that carry a unit as well as plain fields: a map label reading
// "500km" is meant to arrive as 500.
int wholeNumber(const QString& text) {
    return int(C::numberOfText(text));
}

} // namespace

// Carries the values over in a fixed order. The transceiver and mode-menu steps run just for a
// group marked as changed, since applying a transceiver stops its link; the others run on every
// save. applyStation comes before applyMapsCwClublog because both fetch, alter and hand back the
// online settings.
void WinConfig::SetData() {
    applyStation();
    if (changed(Group::Trx1)) applyTransceiver(1);
    if (changed(Group::Trx2)) applyTransceiver(2);
    // Called without a test because it asks for the cluster group itself: the filters wait for a
    // change of their page, while the alert switches are carried over on every save.
    applyCluster();
    if (changed(Group::QrgsModes)) applyModeMenus();
    applyMapsCwClublog();
    // The PTT route of the digital modes, on every save; a transmitter keyed by a route no longer
    // chosen is released.
    if (QWidget* ptt = findControl(QStringLiteral("PopRTTYPTT"))) {
        // Set ahead of PTTRouteChanged, so that the call finds the newly chosen route and not the
        // previous one.
        TRCVR::RTTYPTTMode = C::index(ptt);
        TRCVR::PTTRouteChanged();
    }
    // The Club Log account, on every save.
    if (QWidget* c = findControl(QStringLiteral("EditCLUser"))) Clublog::UserName = C::text(c);
    // A password the field shows unchanged stays as the program holds it (a save before the
    // keyring's answer filled the field must not blank it).
    if (QWidget* c = findControl(QStringLiteral("EditCLPassword")); c && SecretChanged(QStringLiteral("EditCLPassword")))
        Clublog::Password = C::text(c);
    if (QWidget* c = findControl(QStringLiteral("EditCLCalllsign"))) Clublog::Callsign = C::text(c);
    if (QWidget* c = findControl(QStringLiteral("CheckCLRealTime"))) Clublog::RealTime = C::checked(c);
}

// Hands over the General, LoTW/eQSL and QSL/Rig values. The main window's state can be null; the
// lines that need it test w, while the ADIF, records and spot settings are set without it.
void WinConfig::applyStation() {
    auto text = [this](const char* name) { return C::text(findControl(QLatin1String(name))); };
    auto on = [this](const char* name) { return C::checked(findControl(QLatin1String(name))); };
    // Tells a control the form lacks from one that is empty or unticked. Where it is asked first,
    // the running value stays as it is if there is no such control.
    auto has = [this](const char* name) { return findControl(QLatin1String(name)) != nullptr; };
    WinMain_State* w = MainWindow::State();

    if (has("EditMyCall")) AdifSettings::current().MyCall = text("EditMyCall");
    if (w && has("EditLocator")) w->MyLocator = text("EditLocator");
    if (has("EditOp")) AdifSettings::current().MyName = text("EditOp");
    // The offset comes from the item's text and not its position, as the list starts at -12: an
    // item whose number reads 2 gives 2 * 60 = 120.
    if (w && has("PopupUTC")) w->UTCOffset = wholeNumber(text("PopupUTC")) * 60;
    if (w) MainWindow::SetClockInterval(1000);
    if (w && has("CheckAutoUTC")) w->AutoUTC = on("CheckAutoUTC");
    if (has("PopDistancesIn"))
        RecordsSettings::current().DistancesIn = C::index(findControl(QStringLiteral("PopDistancesIn")));
    if (w && has("CheckResetRST")) w->ResetRST = on("CheckResetRST");
    // One row for each position of the date-format pop-up: the code the records settings keep,
    // then the hint and the mask of the main window's date field. The row order has to follow the
    // pop-up's item order.
    static const char* const formats[4][3] = {{"DMY", "DD-MM-YYYY", "99-99-9999"},
                                              {"MDY", "MM-DD-YYYY", "99-99-9999"},
                                              {"YDM", "YYYY-DD-MM", "9999-99-99"},
                                              {"YMD", "YYYY-MM-DD", "9999-99-99"}};
    if (QWidget* df = findControl(QStringLiteral("PopDateFormat"))) {
        const int i = C::index(df);
        // With nothing selected the position is outside 0 to 3, and both the stored code and the
        // main window's mask stay as they were, so the two cannot drift apart.
        if (i >= 0 && i <= 3) {
            RecordsSettings::current().DateFormat = QLatin1String(formats[i][0]);
            MainWindow::SetDateHintAndMask(QLatin1String(formats[i][1]), QLatin1String(formats[i][2]));
        }
    }
    // The age limits: the number their item begins with ("No limit" is 0).
    auto days = [this](const char* name, int& target) {
        QWidget* pop = findControl(QLatin1String(name));
        if (!pop) return;
        static const int byIndex[] = {0, 7, 28, 100, 365};
        const int i = C::index(pop);
        const QString t = C::text(pop);
        // The item's text wins, so "28 days" would give 28 whatever its position. The position
        // counts when the text is empty: position 3 then gives 100.
        target = !t.isEmpty() ? wholeNumber(t) : (i >= 0 && i <= 4 ? byIndex[i] : i);
    };
    days("PopManagerLimit", DXSpots::ManagerLimit);
    days("PopIotaLimit", DXSpots::IotaLimit);
    if (w && has("CheckEnterLogQSO")) w->PushSaveQSODefault = on("CheckEnterLogQSO");
    if (w) {
        WinMain_Online* online = MainWindow::Get<WinMain_Online>();
        // Works on a local copy that is handed back whole by TakeSettings. Members without a line
        // here, such as QRZmode, therefore go back with the value they came with.
        OnlineSettings s = online->Settings();
        // Password fields need a second test: one the operator has not altered keeps the value the
        // program holds, because the field may still be empty while the keyring's answer is
        // outstanding.
        auto take = [&](const char* name, QString& target) {
            if (has(name) && (!SecretFields().contains(QLatin1String(name)) || SecretChanged(QLatin1String(name))))
                target = text(name);
        };
        auto takeCheck = [&](const char* name, bool& target) {
            if (has(name)) target = on(name);
        };
        take("EditLotWUser", s.LotWUser);
        take("EditLotWPassWord", s.LotWPassWord);
        take("EditLotWLastQSL", s.LotWLastQSL);
        take("EditLotWLocation", s.LotWLocation);
        takeCheck("CheckQSODetails", s.LoTWQSODeatails);
        takeCheck("CheckQSOMyCallOnly", s.LoTWOwnCallOnly);
        take("EditLotWSigningPW", s.LoTWSigningPW);
        take("EditeQSLUser", s.eQSLUser);
        take("EditeQSLPassWord", s.eQSLPassWord);
        take("EditeQSLComment", s.eQSLComment);
        take("EditeQSLLastQSL", s.eQSLLastQSL);
        take("EditeQSLQTH", s.eQSLQTH);
        takeCheck("CheckeQSLNote", s.eQSLuseNote);
        online->TakeSettings(s);
        if (QWidget* tw = findControl(QStringLiteral("PopTwilight"))) {
            static const int depth[] = {-6, -12, -18};
            // Positions 0, 1 and 2 give -6, -12 and -18; any other position leaves the present
            // depth.
            const int i = C::index(tw);
            if (i >= 0 && i <= 2) w->TwilightHoehe = depth[i];
        }
    }
    if (has("CheckTolvikDL")) UCSDB::TolvikDLallowed = on("CheckTolvikDL");
    // Runs after the download switch is set, so that Init meets the new choice.
    UCSDB::Init();
    // The array's members are numbered 0 to 3 and fill the power table at the same positions. A
    // member the form lacks leaves its entry untouched.
    for (int i = 0; i < 4; ++i)
        if (QWidget* p = findControl(QStringLiteral("EditPower"), i))
            ADIF::power[std::size_t(i)] = wholeNumber(C::text(p));
    if (has("Check_LogPoweAsText")) AdifSettings::current().PowerAsText = on("Check_LogPoweAsText");
}

// Carries one transceiver's tab into the TRCVR values. Each line names both controls and picks the
// matching variable with `one`; any number other than 1 is taken as transceiver 2. A new setting
// needs both names and both variables, or the two radios would share a value.
void WinConfig::applyTransceiver(int trx) {
    // Controls of transceiver 2 carry a final "2" where transceiver 1's carry "1" or nothing.
    auto ctl = [this, trx](const char* one, const char* two) {
        return findControl(QLatin1String(trx == 1 ? one : two));
    };
    // The three helpers write through a reference and do nothing when the control is not on the
    // form, so the target keeps its value.
    auto flag = [&](const char* one, const char* two, bool& target) {
        if (QWidget* c = ctl(one, two)) target = C::checked(c);
    };
    auto idx = [&](const char* one, const char* two, int& target) {
        if (QWidget* c = ctl(one, two)) target = C::index(c);
    };
    auto num = [&](const char* one, const char* two, int& target) {
        if (QWidget* c = ctl(one, two)) target = wholeNumber(C::text(c));
    };
    WinMain_State* w = MainWindow::State();
    if (w)
        if (QWidget* n = ctl("TextTxName1", "TextTxName2")) MainWindow::SetTrxCaption(trx, C::text(n));
    // The stop comes ahead of the assignments below, so the link is not left running while its
    // type, modes and ports change one by one. The hook may be unset, and the step is then
    // skipped.
    WinConfigHooks& hooks = WinConfigHooks::current();
    // Silent until the Save button opens both ports again from the stored settings.
    if (hooks.StopTransceiver) hooks.StopTransceiver(trx);
    const bool one = trx == 1;
    flag("CheckRTTYLSB", "CheckRTTYLSB2", one ? TRCVR::RTTYMapping : TRCVR::RTTYMapping2);
    flag("CheckIgnoreSSB1", "CheckIgnoreSSB2", one ? TRCVR::IgnoreSSB1 : TRCVR::IgnoreSSB2);
    idx("PopTRCVR", "PopTRCVR2", one ? TRCVR::TRXType : TRCVR::TRXType2);
    // This switch exists for transceiver 1 alone. The empty second name is never looked up, as the
    // line is not reached for transceiver 2.
    if (one) flag("CheckMKTRX", "", TRCVR::UseMKforTRX);
    if (w)
        if (QWidget* s = ctl("SliderYaesuPollTime", "SliderYaesuPollTime2")) MainWindow::SetTrxPollInterval(trx, C::value(s));
    idx("PopRTTYMode1", "PopRTTYMode2", one ? TRCVR::IcomRTTYMode1 : TRCVR::IcomRTTYMode2);
    idx("PopRTTYData1", "PopRTTYData2", one ? TRCVR::IcomRTTYDataMode1 : TRCVR::IcomRTTYDataMode2);
    idx("PopRTTYFilter1", "PopRTTYFilter2", one ? TRCVR::IcomRTTYFilter1 : TRCVR::IcomRTTYFilter2);
    idx("PopPSKMode1", "PopPSKMode2", one ? TRCVR::IcomPSKMode1 : TRCVR::IcomPSKMode2);
    idx("PopPSKData1", "PopPSKData2", one ? TRCVR::IcomPSKDataMode1 : TRCVR::IcomPSKDataMode2);
    idx("PopPSKFilter1", "PopPSKFilter2", one ? TRCVR::IcomPSKFilter1 : TRCVR::IcomPSKFilter2);
    idx("PopRTTYModeK31", "PopRTTYModeK32", one ? TRCVR::K3_RTTY_DataMode_1 : TRCVR::K3_RTTY_DataMode_2);
    idx("PopRTTYDataK31", "PopRTTYDataK32",
        one ? TRCVR::K3_RTTY_DataSubMode_1 : TRCVR::K3_RTTY_DataSubMode_2);
    idx("PopPSKModeK31", "PopPSKModeK32", one ? TRCVR::K3_PSK_DataMode_1 : TRCVR::K3_PSK_DataMode_2);
    idx("PopPSKDataK31", "PopPSKDataK32", one ? TRCVR::K3_PSK_DataSubMode_1 : TRCVR::K3_PSK_DataSubMode_2);
    flag("CheckCWReverse1", "CheckCWReverse2", one ? TRCVR::CWReverse1 : TRCVR::CWReverse2);
    flag("CheckSynch1To2", "CheckSynch2To1", one ? TRCVR::Synch1To2 : TRCVR::Synch2To1);
    // The tab page itself is the setting: page 0 means false, a later page true. The bindings
    // store it as a boolean by the same test.
    if (QWidget* t = ctl("TabSdrDx1", "TabSdrDx2"))
        (one ? TRCVR::SdrDxUsesTCP1 : TRCVR::SdrDxUsesTCP2) = C::index(t) > 0;
    num("TextRxPort1", "TextRxPort2", one ? TRCVR::RxPort1 : TRCVR::RxPort2);
    num("TextTxPort1", "TextTxPort2", one ? TRCVR::TxPort1 : TRCVR::TxPort2);
    if (QWidget* a = ctl("TextSdrAdr1", "TextSdrAdr2"))
        (one ? TRCVR::SdrDxAddress1 : TRCVR::SdrDxAddress2) = C::text(a);
    num("TextSdrPort1", "TextSdrPort2", one ? TRCVR::SdrDxTcpPort1 : TRCVR::SdrDxTcpPort2);
}

// Brings the cluster windows that are open now up to date. The two helpers take `auto*` so that
// the same code serves WinTerminal and WinTNC; a member used in them must exist in both classes.
void WinConfig::applyCluster() {
    auto on = [this](const QString& name, int index = -1) { return C::checked(findControl(name, index)); };
    const bool filters = changed(Group::DxCluster);
    // The list is read once, and the same calls then go to every open window.
    QStringList calls;
    QWidget* list = findControl(QStringLiteral("ListCalls"));
    for (int r = 0; r < C::rowCount(list); ++r)
        calls << C::cell(list, r, 0);
    // Both cluster terminals take the filters (when their page changed) and the alert switches.
    auto applyFilters = [&](auto* t) {
        if (!filters) return;
        // The mode boxes count from 0 but their flags from 1: box 2 sets ShowMode[3]. Bands are
        // not shifted, so box 12 sets ShowBand[12].
        for (int i = 0; i <= 2; ++i)
            t->ShowMode[std::size_t(i + 1)] = on(QStringLiteral("CheckMode"), i);
        for (int i = 0; i <= 12; ++i)
            t->ShowBand[std::size_t(i)] = on(QStringLiteral("CheckBand"), i);
        // Seven continents in two parallel arrays, both shifted by one: box 0 sets entry 1 and box
        // 6 sets entry 7.
        for (int i = 0; i <= 6; ++i) {
            t->ShowCont[std::size_t(i + 1)] = on(QStringLiteral("CheckCont"), i);
            t->ShowDXCont[std::size_t(i + 1)] = on(QStringLiteral("CheckDxCont"), i);
        }
        t->volume = C::value(findControl(QStringLiteral("SliderVolume")));
        t->ShowDX = on(QStringLiteral("CheckShowDX"));
        t->ShowAnn = on(QStringLiteral("CheckShowAnn"));
        t->ShowWWV = on(QStringLiteral("CheckShowWWV"));
        t->ShowTalk = on(QStringLiteral("CheckShowTalk"));
    };
    auto applySwitches = [&](auto* t) {
        t->AnnCalls = calls;
        t->NeverCfd = on(QStringLiteral("CheckneverCfd"));
        t->NeverWkd = on(QStringLiteral("CheckNeverWkd"));
        t->ModeNotCfd = on(QStringLiteral("CheckModeNotCfd"));
        t->ModeNotWkd = on(QStringLiteral("CheckModeNotWkd"));
        t->BandNotCfd = on(QStringLiteral("CheckBandNotCfd"));
        t->BandNotWkd = on(QStringLiteral("CheckBandNotWkd"));
        t->FromList = on(QStringLiteral("CheckCallsFromList"));
        t->BandModeNotCfd = on(QStringLiteral("CheckModeBandNotCfd"));
        t->BandModeNotWkd = on(QStringLiteral("CheckModeBandNotWkd"));
        t->IotaNotWkd = on(QStringLiteral("CheckIotaNotWkd"));
        t->IotaNotCfd = on(QStringLiteral("CheckIotaNotCfd"));
        t->NewOnesOnly = on(QStringLiteral("CheckNewOnesOnly"));
        t->LoTWonly = on(QStringLiteral("CheckLoTWonly"));
    };
    // One list of the open terminals serves both passes below: filters first, alert switches
    // later.
    const QList<WinTerminal*> terminals = WinTerminal::Open();
    for (WinTerminal* t : terminals) {
        applyFilters(t);
        // The command is a member of the settings window rather than a control; the bindings fill
        // it while loading.
        if (filters) t->ClusterInitCmd = ClusterInitCmd;
    }
    if (WinTNC* tnc = WinTNC::IfOpen()) {
        applyFilters(tnc);
        applySwitches(tnc);
    }
    if (QWidget* c = findControl(QStringLiteral("CheckSaveSpots"))) DXSpots::SaveSpots = C::checked(c);
    if (WinMain_State* w = MainWindow::State())
        if (QWidget* s = findControl(QStringLiteral("PopSound"))) w->SoundMode = C::index(s);
    for (WinTerminal* t : terminals) {
        applySwitches(t);
        // From here on the values belong to the terminals alone; the TNC window takes just the
        // shared filters and switches.
        t->SpotInExtraWindow = on(QStringLiteral("CheckSpotExtraWindow"));
        t->MarkForDxMarathon = on(QStringLiteral("CheckDxMarathon"));
        t->eMailAddress = C::text(findControl(QStringLiteral("EditEmail"))).trimmed();
        t->UseEmailAlert = on(QStringLiteral("CheckUseEmailAlert"));
        t->UseGrowlAlert = on(QStringLiteral("CheckUseGrowl"));
        t->AnnounceDxMarathon = on(QStringLiteral("CheckDxMarathonAnnounce"));
        t->AnnounceDxMarathonPerBand = on(QStringLiteral("CheckDxMarathonPerBandAnnounce"));
        if (t->UseGrowlAlert) {
            // The answer is compared in upper case, so "false" and "FALSE" both count as not
            // running. Any other answer leads to Growl_Init.
            if (ExternalActions::Is_Growl_Running().toUpper() == QLatin1String("FALSE")) {
                MsgBox(Localisations::Msg_Growlisnotrunning_());
                // Turns the alert off in this terminal, not in the check box, so the box still
                // reads as ticked when the bindings write its key.
                t->UseGrowlAlert = false;
            } else {
                ExternalActions::Growl_Init();
            }
        }
    }
}

// Collects the names in column 0 of the rows ticked in column 1, in list order, and passes them on
// in one call. With no row ticked an empty list is passed. Without a main window or a mode list
// nothing is done.
void WinConfig::applyModeMenus() {
    QWidget* modes = findControl(QStringLiteral("ListModes"));
    if (!MainWindow::Face() || !modes) return;
    QStringList checked;
    for (int r = 0; r < C::rowCount(modes); ++r)
        if (C::cellChecked(modes, r, 1)) checked << C::cell(modes, r, 0);
    MainWindow::SetModeMenus(checked);
}

void WinConfig::applyMapsCwClublog() {
    if (App* app = App::instance()) {
        auto label = [this](const char* name, int& target) {
            if (QWidget* l = findControl(QLatin1String(name))) target = wholeNumber(C::text(l));
        };
        // Distance, tilt and azimuth are read from the labels because a slider holds a position
        // and not the value. Distance position 25 stands for (25 - 20) * 100 = 500, which
        // MapLabelsRule has already worked out and written there.
        label("StaticTilt", app->GEtilt);
        label("StaticDistance", app->GEdistance);
        label("StaticDistanceCall", app->GECallDistance);
        label("StaticAzimuth", app->GEazimuth);
        // Speed is the exception and comes straight from the slider in tenths: position 15 gives
        // 1.5.
        if (QWidget* s = findControl(QStringLiteral("SliderSpeed"))) app->GEspeed = C::value(s) / 10.0;
        if (QWidget* s = findControl(QStringLiteral("SliderZoom"))) app->GMzoom = C::value(s);
        if (QWidget* p = findControl(QStringLiteral("PopGMView"))) app->GMViewMode = C::index(p);
        if (QWidget* p = findControl(QStringLiteral("PopGM"))) app->GMViewWhere = C::index(p);
    }
    WinMain_State* w = MainWindow::State();
    if (w)
        if (QWidget* p = findControl(QStringLiteral("PopQRZ"))) {
            WinMain_Online* online = MainWindow::Get<WinMain_Online>();
            // A fresh copy is fetched because the settings are handed back whole: one kept from
            // before applyStation would put the old log-in values back.
            OnlineSettings s = online->Settings();
            s.QRZmode = C::index(p);
            online->TakeSettings(s);
        }
    // Memories are numbered 1 to 8 in the form and in CW_Text alike; entry 0 is not written.
    for (int n = 1; n <= 8; ++n) {
        QWidget* text = findControl(QStringLiteral("EditCW"), n);
        if (w && text) MainWindow::Get<WinMain_RigPorts>()->CW_Text[std::size_t(n)] = C::text(text);
    }
    if (App::instance() && App::instance()->WinCWisOpen)
        if (WinCW* cw = WinCW::IfOpen())
            for (int n = 1; n <= 8; ++n)
                if (QToolButton* b = cw->BevelCW(n)) {
                    // An open CW window is updated at once: the button shows the trimmed short
                    // caption, the tool tip the full memory text.
                    b->setText(C::text(findControl(QStringLiteral("EditCWBevel"), n)).trimmed());
                    b->setToolTip(C::text(findControl(QStringLiteral("EditCW"), n)));
                }
}
