// The main window's opening: the start-up sequence in its fixed order, and the settings it reads.
#include "logbook/app/WinMain.h"

#include "logbook/formats/ADIF.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/records/RecordsSettings.h"
#include "common/ui/Anchoring.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/InputMask.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/Talk.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Check.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/UCSDB.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TransceiverPorts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

namespace {

// The number at the start of a text (0 when there is none).
int leadingInt(const QString& s) {
    int i = 0;
    const QString t = s.trimmed();
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    return t.left(i).toInt();
}

const char* const kDefaultWidths = "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, "
                                   "65, 73, 0, 0, 0, 52, 0, 0, 0, 60";

} // namespace

WinMain::WinMain(QWidget* parent)
    : QMainWindow(parent) {
    createFrameControls();
    wireFrame();
    wireEntry();
    attachToLogDatabase();
    wireSaveAndLogList();
    wireRigPorts();
    quitProgram = [](int code) { QCoreApplication::exit(code); };
    functionKeyDown = [this](int n) { return heldFunctionKeys_.contains(n); };
    networkAvailable = [] {
        // Unknown counts as available.
        if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance()) return true;
        return QNetworkInformation::instance()->reachability() !=
               QNetworkInformation::Reachability::Disconnected;
    };
    tqslPresent = [] { return !TqslProgram().isEmpty(); };
}

WinMain::~WinMain() {
    detachFromLogDatabase();
}

void WinMain::wireFrame() {
    connect(IPCRouter, &LocalLink::connected, this, [this] { IPCRouter_Connected(); });
    connect(IPCMavrette, &LocalLink::connected, this, [this] { IPCMavrette_Connected(); });
    connect(IPCCartelle, &LocalLink::connected, this, [this] { IPCCartelle_Connected(); });
    connect(IPCRouter, &LocalLink::errorOccurred, this, [this] { IPCRouter_Error(); });
    connect(IPCMavrette, &LocalLink::errorOccurred, this, [this] { IPCMavrette_Error(); });
    connect(IPCCartelle, &LocalLink::errorOccurred, this, [this] { IPCCartelle_Error(); });
    connect(IPCRouter, &LocalLink::messageReceived, this,
            [this](const QByteArray& m) { IPCRouter_Message(m); });
    connect(IPCMavrette, &LocalLink::messageReceived, this,
            [this](const QByteArray& m) { IPCMavrette_Message(m); });
    connect(IPCCartelle, &LocalLink::messageReceived, this,
            [this](const QByteArray& m) { IPCCartelle_Message(m); });

    connect(TimerClock, &QTimer::timeout, this, [this] { TimerClock_Action(); });
    connect(TimerSun, &QTimer::timeout, this, [this] { TimerSun_Action(); });
    connect(TimerCalcSun, &QTimer::timeout, this, [this] { TimerCalcSun_Action(); });
    connect(TimerInit, &QTimer::timeout, this, [this] { TimerInit_Action(); });
    connect(TimerFldigi, &QTimer::timeout, this, [this] { TimerFldigi_Action(); });
    connect(TimerCheckFlDigiLog, &QTimer::timeout, this, [this] { TimerCheckFlDigiLog_Action(); });
    connect(TimerFldigiReadQRG, &QTimer::timeout, this, [this] { TimerFldigiReadQRG_Action(); });
    connect(DisclosureDrawer, &QToolButton::toggled, this, [this] { DisclosureDrawer_Action(); });
    qApp->installEventFilter(this);
}

WinMain& WinMain_Frame::w() {
    return static_cast<WinMain&>(*this);
}
const WinMain& WinMain_Frame::w() const {
    return static_cast<const WinMain&>(*this);
}

void WinMain_Frame::Event_Open() {
    // Open and shown.
    theApp().WinMainIsHidden = false;
    theApp().WinMainIsOpen = true;
    const QDateTime startTime = now();
    // Colours, an empty country, the speech.
    SetColours();
    w().CntrySet = Country{};
    Talk::SpellInit();
    // The settings, read only; the start-up never saves this copy.
    const QString prefsPath = Paths::preferencesFile(QStringLiteral("TalvorOwn.plist"));
    plist prefs(prefsPath);
    plistDict& d = *prefs.root;
    // A quit that came during the step before (its messages turn the event loop, and so do the
    // pending events) ends the start-up there.
    const auto quitCame = [] { return ProgramQuit::isComing(); };
    windowSettingsUnread_ = lookupsUnread_ = true;
    // General settings and band limits, then pending events.
    ReadGeneralSettings(d, startTime);
    ReadBandLimits(d);
    DoEventsOnce();
    if (quitCame()) return;
    // The fldigi link.
    FLdigi::FldInit(w());
    // The transceivers.
    ReadTransceiverSettings(d);
    // Pending events.
    DoEventsOnce();
    if (quitCame()) return;
    // Maps, look-ups and CW; the form.
    ReadMapLookupCWSettings(d);
    ReadFormSettings(d);
    if (quitCame()) return;
    // The log: nothing earlier creates the file, so this tells the first run.
    OpenLogAtStartup(d, QFileInfo::exists(prefsPath));
    // An upgrade that ends in a restart is under way off the window's thread: nothing of the
    // start-up that the restart would undo (windows, links, downloads) begins.
    if (quitCame() || w().LogUpgradeEndsTheRun) return;
    // The operating state: with it every setting the window's close writes back has been read.
    ReadOperatingState(d);
    windowSettingsUnread_ = false;
    if (quitCame()) return;
    // The local links, the search bar.
    ConnectLinks();
    ApplySearchBarVisibility();
    // The windows open at the last quit.
    ReopenWindows(d);
    if (quitCame()) return;
    windowsReopened_ = true;
    // The QSL-manager database.
    UCSDB::Init();
    // The call field takes the focus; the window is drawn.
    EditCall->setFocus();
    EditCall->end(false);
    if (DXCC::DXCCLoading()) HoldEntryForCountryData();
    w().update();
    w().repaint();
    // The start-up timer.
    TimerInit->start();
}

void WinMain_Frame::HoldEntryForCountryData() {
    // The fields stay open: keys typed into a disabled field in the first second of the start (a
    // busy machine's load of the tables) would be lost. Only what needs the tables waits.
    entryHeld_ = true;
}

void WinMain_Frame::ReleaseEntryForCountryData() {
    if (PopLogDXCC->count() <= 1) w().PopLogDXCC_Open();
    if (std::exchange(CountryCheckAfterLoad, false) && DBModul::DBase()) {
        const auto keys = &DBModul::CountryListKeys;
        const QString before = keys();
        DBModul::CheckDxccChanges();
        // Renamed countries show in the list and the status lines only when read again.
        if (keys() != before) {
            DBModul::LogQuery();
            w().RefreshStatusLabels();
        }
    }
    if (!std::exchange(entryHeld_, false)) return;
    // What the operator typed meanwhile: its call's analysis, then the Save they asked for.
    if (!EditCall->text().isEmpty()) w().EditCall_TextChange();
    if (std::exchange(SaveAfterCountryData, false)) w().PushSaveQSO_Action();
}

void WinMain_Frame::AfterFirstPaint(std::function<void()> task) {
    if (DeferToFirstPaint)
        afterFirstPaint_.push_back(std::move(task));
    else
        task();
}

void WinMain_Frame::RunAfterFirstPaint() {
    DeferToFirstPaint = false;
    for (const std::function<void()>& task : std::exchange(afterFirstPaint_, {}))
        task();
}

void WinMain_Frame::ReadGeneralSettings(plistDict& d, const QDateTime& startTime) {
    w().UTCOffset = (d.GetInteger("UTCOffset", 12) - 12) * 60;
    w().AutoUTC = d.GetBoolean("AutoUTC", true);
    w().DistancesIn = d.GetInteger("DistancesIn", 0);
    w().ResetRST = d.GetBoolean("ResetRST", false);
    if (w().AutoUTC) w().UTCOffset = startTime.offsetFromUtc() / 60;

    static const char* const formats[4][3] = {{"DMY", "DD-MM-YYYY", "99-99-9999"},
                                              {"MDY", "MM-DD-YYYY", "99-99-9999"},
                                              {"YDM", "YYYY-DD-MM", "9999-99-99"},
                                              {"YMD", "YYYY-MM-DD", "9999-99-99"}};
    const int df = d.GetInteger("DateFormat", 0);
    if (df >= 0 && df <= 3) {
        w().DateFormat = QLatin1String(formats[df][0]);
        StaticDateFormat->setText(QLatin1String(formats[df][1]));
        setFieldMask(EditDate, QLatin1String(formats[df][2]), 10);
    }

    switch (d.GetInteger("SunBelow", 0)) {
    case 0:
        w().TwilightHoehe = -6;
        break;
    case 1:
        w().TwilightHoehe = -12;
        break;
    case 2:
        w().TwilightHoehe = -18;
        break;
    default:
        break;
    }
    // The limit lists offer no limit, 7, 28, 100 and 365 days; larger values are days themselves.
    auto days = [](int v) {
        static const int rows[] = {0, 7, 28, 100, 365};
        return v >= 0 && v <= 4 ? rows[v] : v;
    };
    DXSpots::ManagerLimit = days(d.GetInteger("ManagerLimit", 0));
    DXSpots::IotaLimit = days(d.GetInteger("IotaLimit", 0));

    w().PushSaveQSODefault = d.GetBoolean("EnterLogsQSO", true);
    UCSDB::TolvikDLallowed = d.GetBoolean("TolvikDL", false);
    for (int i = 0; i < 4; ++i)
        ADIF::power[i] = leadingInt(d.GetString(QStringLiteral("TX-Power_%1").arg(i), QString()));
    w().PowerAsText = d.GetBoolean("PowerAsText", true);
}

void WinMain_Frame::ReadBandLimits(plistDict& d) {
    // A missing, zero or negative key takes the settings window's band-edge lists in their
    // initial state, which show the program's default band plan.
    int n = 1;
    for (int b = 1; b <= 12; ++b)
        for (int c = 1; c <= 4; ++c, ++n) {
            const double v = d.GetDouble(QStringLiteral("QRG%1").arg(n), 0);
            DXCC::qrg[b][c] = v > 0 ? v : DXCC::Defaultqrg[b][c];
        }
    DXCC::qrgfour[1][1] = d.GetDouble("QRGFour1", 902);
    DXCC::qrgfour[1][2] = d.GetDouble("QRGFour2", 928);
    n = 1;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 2; ++c, ++n) {
            const double v = d.GetDouble(QStringLiteral("QRGTwo%1").arg(n), 0);
            DXCC::qrgtwo[r][c] = v > 0 ? v : DXCC::Defaultqrgtwo[r][c];
        }
    n = 1;
    for (int k = 1; k <= 5; ++k)
        for (int c = 1; c <= 2; ++c, ++n) {
            const double v = d.GetDouble(QStringLiteral("QRGThree%1").arg(n), 0);
            DXCC::qrgtwo[k + 6][c] = v > 0 ? v : DXCC::Defaultqrgtwo[k + 6][c];
        }
}

void WinMain_Frame::ReadTransceiverSettings(plistDict& d) {
    BevelTRX1->setText(d.GetString("TRCVRName1", "TRX #1"));
    TRCVR::RTTYMapping = d.GetBoolean("RTTYMapping", false);
    TRCVR::UseMKforTRX = d.GetBoolean("MKTRX", false);
    TimerYaesu->setInterval(d.GetInteger("YaesuPollTime", 1000));
    TRCVR::IcomRTTYMode1 = d.GetInteger("IcomRTTYMode_1", 0);
    TRCVR::IcomRTTYDataMode1 = d.GetInteger("IcomRTTYDataMode_1", 0);
    TRCVR::IcomRTTYFilter1 = d.GetInteger("IcomRTTYFilter_1", 0);
    TRCVR::IcomPSKMode1 = d.GetInteger("IcomPSKMode_1", 0);
    TRCVR::IcomPSKDataMode1 = d.GetInteger("IcomPSKDataMode_1", 0);
    TRCVR::IcomPSKFilter1 = d.GetInteger("IcomPSKFilter_1", 0);
    TRCVR::K3_RTTY_DataMode_1 = d.GetInteger("K3RTTYMode_1", 2);
    TRCVR::K3_RTTY_DataSubMode_1 = d.GetInteger("K3RTTYDataMode_1", 2);
    TRCVR::K3_PSK_DataMode_1 = d.GetInteger("K3PSKMode_1", 2);
    TRCVR::K3_PSK_DataSubMode_1 = d.GetInteger("K3PSKDataMode_1", 0);
    TRCVR::CWReverse1 = d.GetBoolean("TRCVRuseCWReverse1", false);
    TRCVR::IgnoreSSB1 = d.GetBoolean("TRCVR_Ignore_SSB1", false);
    TRCVR::Synch1To2 = d.GetBoolean("TRCVRSync1To2", false);
    TRCVR::SdrDxUsesTCP1 = d.GetBoolean("SdrDxUsesTcp1", true);
    TRCVR::RxPort1 = d.GetInteger("LanRxPort1", 58083);
    TRCVR::TxPort1 = d.GetInteger("LanTxPort1", 58084);
    TRCVR::SdrDxAddress1 = d.GetString("SdrDxAddress1", QString());
    TRCVR::SdrDxTcpPort1 = d.GetInteger("SdrTcpPort1", 58085);
    // A stored choice outside its menu (an edited file) would build a broken mode command.
    TRCVR::ClampModeOptions();
    w().TXPortInit();

    BevelTRX2->setText(d.GetString("TRCVRName2", "TRX #2"));
    TRCVR::RTTYMapping2 = d.GetBoolean("RTTYMapping2", false);
    TimerYaesu2->setInterval(d.GetInteger("YaesuPollTime2", 1000));
    TRCVR::IcomRTTYMode2 = d.GetInteger("IcomRTTYMode_2", 0);
    TRCVR::IcomRTTYDataMode2 = d.GetInteger("IcomRTTYDataMode_2", 0);
    TRCVR::IcomRTTYFilter2 = d.GetInteger("IcomRTTYFilter_2", 0);
    TRCVR::IcomPSKMode2 = d.GetInteger("IcomPSKMode_2", 0);
    TRCVR::IcomPSKDataMode2 = d.GetInteger("IcomPSKDataMode_2", 0);
    TRCVR::IcomPSKFilter2 = d.GetInteger("IcomPSKFilter_2", 0);
    TRCVR::K3_RTTY_DataMode_2 = d.GetInteger("K3RTTYMode_2", 2);
    TRCVR::K3_RTTY_DataSubMode_2 = d.GetInteger("K3RTTYDataMode_2", 2);
    TRCVR::K3_PSK_DataMode_2 = d.GetInteger("K3PSKMode_2", 2);
    TRCVR::K3_PSK_DataSubMode_2 = d.GetInteger("K3PSKDataMode_2", 0);
    TRCVR::CWReverse2 = d.GetBoolean("TRCVRuseCWReverse2", false);
    TRCVR::IgnoreSSB2 = d.GetBoolean("TRCVR_Ignore_SSB2", false);
    TRCVR::Synch2To1 = d.GetBoolean("TRCVRSync2To1", false);
    TRCVR::SdrDxUsesTCP2 = d.GetBoolean("SdrDxUsesTcp2", true);
    TRCVR::RxPort2 = d.GetInteger("LanRxPort2", 58083);
    TRCVR::TxPort2 = d.GetInteger("LanTxPort2", 58084);
    TRCVR::SdrDxAddress2 = d.GetString("SdrDxAddress2", QString());
    TRCVR::SdrDxTcpPort2 = d.GetInteger("SdrTcpPort2", 58085);
    TRCVR::ClampModeOptions();
    w().TXPortInit2();

    const int active = d.GetInteger("ActiveTRX", 1);
    TransceiverPorts& trx = w().ports();
    if (trx.Shown(1) && trx.Shown(2) && (active == 1 || active == 2)) trx.Choose(active);
}

void WinMain_Frame::ReadMapLookupCWSettings(plistDict& d) {
    setMark("TransceiverAutoToggleTRX", d.GetBoolean("AutoTrxToggle", false));
    w().SoundMode = d.GetInteger("SoundMode", 2);
    DXSpots::SaveSpots = d.GetBoolean("SaveDxSpots", true);
    auto scale = [](int p) {
        int r = p;
        if (p > 10) r = (p - 10) * 10;
        if (p > 20) r = (p - 20) * 100;
        if (p > 30) r = (p - 30) * 1000;
        return r;
    };
    App& app = theApp();
    app.GECallDistance = scale(d.GetInteger("GE_Distance_Call", 8));
    app.GEdistance = scale(d.GetInteger("GE_Distance", 10));
    app.GEazimuth = d.GetInteger("GE_Azimuth", 0) * 10;
    app.GEspeed = double(d.GetInteger("GE_Speed", 2)) / 10.0;
    app.GEtilt = d.GetInteger("GE_Tilt", 0) * 10;
    app.GMzoom = d.GetInteger("GM_Zoom", 6);
    // The maps start at the program's default locator, the one a new log's station data starts with.
    w().LastUsedLocator = DBModul::Settings().DefaultLocator;
    app.GMViewMode = d.GetInteger("GM_ViewMode", 0);
    app.GMViewWhere = d.GetInteger("GM_Where", 0);
    w().QRZmode = d.GetInteger("QRZmode", 2);
    AfterFirstPaint([this] {
        // A quit that comes before the first paint ends a program whose look-ups never ran: their
        // keyring reads would only hold the quit (and one given up would store an empty key).
        if (ProgramQuit::isComing()) return;
        // The keyring answers through the event loop while the operator types on; the look-ups
        // take their secrets from the answers in hand, and what it did not give at its unlock.
        LookupSecrets::ReadThenInit({LookupSecrets::Service::QRZ, LookupSecrets::Service::HamQTH}, &w(),
                                    [this] { lookupsUnread_ = false; });
    });
    for (int n = 1; n <= 8; ++n)
        w().CW_Text[n] = d.GetString(QStringLiteral("CWText%1").arg(n), QString());
    w().CW_Interface_Org = d.GetInteger("CWInterface", 0);
    if (w().CW_Interface_Org != 3)
        w().InitCW();
    else if (!IPCRouter->isConnected())
        ExternalActions::RunScript("StartPontaleur", {});
    TRCVR::RTTYPTTMode = d.GetInteger("RTTYPTT", 0);
}

void WinMain_Frame::ReadFormSettings(plistDict& d) {
    // The form's design date and time belong to no QSO: the form starts at the present moment, which
    // the operator overwrites when entering a QSO afterwards (the manual date mode keeps it then).
    const QDateTime utc = w().UtcNow();
    if (const QString day = w().DateFieldText(utc.date()); !day.isEmpty()) EditDate->setText(day);
    EditTime->setText(utc.time().toString(QStringLiteral("HHmm")));
    {
        // The change handling runs once, whether or not the row changed.
        const QSignalBlocker block(PopupDate);
        const int v = d.GetInteger("Autodate", 1);
        PopupDate->setCurrentIndex(v >= 0 && v < PopupDate->count() ? v : 1);
    }
    w().PopupDate_Change();
    d.GetWindow("WinMain", &w());
    w().AutoActivate = d.GetBoolean("WinMainAuto", false);

    QString widths = d.GetString("ListLogWiths", QLatin1String(kDefaultWidths));
    if (widths.contains('*')) widths = QLatin1String(kDefaultWidths);
    w().SetStoredListLogColumnWidths(widths);

    setMark("Menu_Log_ClearAfterQSY", d.GetBoolean("ClearAfterQSY", true));
    setMark("QSOMenu_QSO_Add2Log", d.GetBoolean("AutoQRZ2Log", false));
    setMark("QSO_ShowWebpage", d.GetBoolean("AutoShowQrzWebPage", false));
    setMark("LogShowSearchoptions", d.GetBoolean("ShowSearchOptions", false));
    setMark("LogShowprevQSOs", d.GetBoolean("ShowPrevQSOs", true));
    setMark("MapsAutoGoogleMaps", d.GetBoolean("AutoGM", false));
    setMark("MapsAutoGoogleEarth", d.GetBoolean("AutoGE", false));
    setMark("LogSpeakcallcheckresults", d.GetBoolean("SpeakCallCheckResult", true));

    ComboPower->setCurrentIndex(d.GetInteger("ComboPower", 0));
    ComboPower->setCurrentText(d.GetString("ComboPowerText", "High Power"));

    setMark("QSOMenu_AutoQTHcomLookup", d.GetBoolean("AutoQTHCall", false));
    setMark("QSOAutoqrzcomlookup", d.GetBoolean("AutoQrzCall", false));
    setMark("QSLAutoqrzcomQSLLookup", d.GetBoolean("AutoQrzQsl", false));
    setMark("MapsAutoStationGoogleMaps", d.GetBoolean("AutoCallGm", false));
    setMark("Menu_DigiMenu_Fldigi_AutoCheckLog", d.GetBoolean("AutoFldigiLog", false));
    if (mark("Menu_DigiMenu_Fldigi_AutoCheckLog"))
        TimerCheckFlDigiLog->start();
    else
        TimerCheckFlDigiLog->stop();
    setMark("cMSendData", d.GetBoolean("CmSendData", false));

    const int col = d.GetInteger("LogSortedColumn", -1);
    if (col >= 0) {
        w().SetListLogSortedColumn(col);
        w().SetListLogSortDirection(d.GetInteger("LogColumnSortDirection", 0));
    }
    w().EditQSLDefaultText = d.GetString("PaperQSLdefault", "W");
    EditQSL->setText(w().EditQSLDefaultText);
}

void WinMain_Frame::OpenLogAtStartup(plistDict& d, bool prefsExisted) {
    // The list is read once, in the saved view mode, by the step after this one.
    constexpr auto list = WinMain::ListAfterOpening::LeftToCaller;
    if (prefsExisted) {
        const QString name = d.GetString("LogName", QString());
        w().LogInit(name.isEmpty() ? QString() : QFileInfo(name).absoluteFilePath(), list);
        return;
    }
    Beep();
    MsgBox(Localisations::Msg_Preferencesnotfound_());
    // As the Log menu's new log: a chosen name that already ends with ".rsd" keeps only one.
    if (const std::optional<QString> created = w().CreateNewLog()) w().LogInit(*created, list);
}

void WinMain_Frame::ReadOperatingState(plistDict& d) {
    {
        const QSignalBlocker block(PopLog);
        const int v = d.GetInteger("Logmode", 0);
        PopLog->setCurrentIndex(v >= 0 && v < PopLog->count() ? v : 0);
    }
    w().PopLog_Change();

    PopupMode->clear();
    d.GetPopup(PopupMode, false);
    PopupMode->setCurrentIndex(-1);
    if (PopupMode->count() == 0) {
        PopupMode->addItems({"CW", "RTTY", "SSB"});
        PopupMode->setCurrentIndex(-1);
    }
    while (PopLogMode->count() > 1)
        PopLogMode->removeItem(1);
    for (int i = 0; i < PopupMode->count(); ++i)
        PopLogMode->addItem(PopupMode->itemText(i));

    if (w().TrxQRG == 0) DBModul::SetLastBand();
}

void WinMain_Frame::ConnectLinks() {
    IPCMavrette->connectToPeer();
    IPCRouter->connectToPeer();
    IPCCartelle->connectToPeer();
}

void WinMain_Frame::ApplySearchBarVisibility() {
    QList<QWidget*> bar{PopLogSort, PopLogBand,  PopLogCnt,   PopLogMode,      PopLogMonth, PopLogYear,
                        PopLogDXCC, EditLogCall, EditLogNote, PushShowFullLog, PopLogPower};
    for (QLabel* l : StaticSearchText)
        bar << l;
    if (!mark("LogShowSearchoptions")) {
        RectLogSearch->hide();
        for (QWidget* w : bar)
            w->hide();
        return;
    }
    // Through the anchoring, so that the shorter list still follows the window.
    FormAnchoring->setGeometry(ListLog,
                               QRect(ListLog->pos(), QSize(ListLog->width(), ListLog->height() - 50)));
    for (QWidget* w : bar)
        w->show();
    RectLogSearch->show();
    if (ListLog->verticalScrollBar()->value() > 0) ListLog->scrollToBottom();
}
