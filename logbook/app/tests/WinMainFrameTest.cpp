// The main window's opening and closing: the order of the start-up, the first run, and the keys the
// close writes.
#include "common/platform/ProgramQuit.h"
#include "common/records/Calculations.h"
#include "common/ui/FormControls.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/WinMainHooks.h"
#include "logbook/app/tests/WinMainTestSupport.h"

#include "logbook/online/HamQTH.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinAddBandMap.h"

#include "logbook/cluster/WinTerminal.h"
#include "logbook/online/UCSDB.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/FakeTnc.h"
#include "testing/RunLoop.h"
#include <QComboBox>

#include <QComboBox>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTimeZone>
#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <poll.h>

namespace {

// The date field's hint as the settings left it.
QString dateHint(const QMainWindow& m) {
    // The window is passed in because the conversion table below opens a window of its own for
    // each case.
    return MainWindowKit::Control<QLabel>(m, "StaticDateFormat")->text();
}

// Returns paths relative to root, hidden files included. Directories are not listed themselves, so
// a new but empty directory goes unnoticed.
QStringList filesBelow(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted before callers compare it with a fixed
    // one.
    out.sort();
    return out;
}

} // namespace

// There is no settings file yet, so the opening takes its first-run path. Hooks look at the window
// in the middle of that opening, and the checks then cover the hooks' findings, the finished
// window and the files on disk.
TEST_F(WinMainTest, FirstRunShowsTheTextCreatesALogAndWritesNothingElse) {
    // The file dialog's answer is queued before the opening asks for it. It has no extension, yet
    // the log is expected as MyLog.rsd.
    notes->files.push_back(xdg.path("MyLog"));
    // What the window's own steps have shown when the rig ports open the CW interface and when the
    // look-up database starts: the clock of the date mode, the log list in logging mode, the links
    // listening, the start-up timer.
    struct Shown {
        // Everything starts false, so if the UCSDB hook never ran, the three checks that expect
        // true would fail.
        bool clock = false, loggingMode = false, links = false, timerInit = false;
    };
    Shown atUCSDB;
    // The keyer router as a plain listener: a connection waiting at it is the link's attempt.
    const int router = listenPlain(xdg.path("router"));
    ASSERT_GE(router, 0);
    // Taken after the listener is set up, so that whatever it leaves below the root counts as
    // already there and not as written by the opening.
    const QStringList before = filesBelow(xdg.root());
    // With a timeout of 0 the poll returns at once. The connection is never accepted here, so once
    // an attempt has arrived it stays pending and later calls still see it.
    auto routerAsked = [router] {
        pollfd p{router, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    };
    // Reads the controls at the moment of the call. Called from a hook, it therefore gives the
    // state halfway through the opening, not the final one.
    auto shown = [&] {
        return Shown{control<QTimer>("TimerClock")->isActive(),
                     control<QLabel>("StaticEdit")->text() == "Logging Mode", routerAsked(),
                     control<QTimer>("TimerInit")->isActive()};
    };
    // The look-up services start once the keyring has answered for their secrets, after the
    // first paint: the operator types on meanwhile.
    bool lookupsAfterPaint = false;
    // The hook must log the call itself as well, because the order checks and the failure messages
    // below work from the recorded calls.
    HamQTH::asked.install([&](const QString& s) {
        askedCalls() << s;
        // Set only when HamQTH starts and the window no longer waits for its first paint. A start
        // before the paint, or none at all, leaves it false.
        if (s.startsWith("HamQTH.QTHInit")) lookupsAfterPaint = !winmain::WaitsForFirstPaint(window());
    });
    UCSDB::asked.install([&](const QString& s) {
        askedCalls() << s;
        atUCSDB = shown();
    });
    // The hooks and the router's listener must be in place before this call, since the opening
    // reaches them while it runs.
    MainWindowKit::RunOpening(window());

    // The steps of the modules not built yet in their order, and the window's own between them.
    // (The rig ports' own steps with a settings file: the rig tests.)
    const QStringList order{"Talk.SpellInit", "FLdigi.FldInit", "UCSDB.Init"};
    EXPECT_TRUE(atUCSDB.clock);
    EXPECT_TRUE(atUCSDB.loggingMode);
    EXPECT_TRUE(atUCSDB.links);
    // The start-up timer must still be off here but running once the opening has returned, which
    // puts its start after the look-up database's.
    EXPECT_FALSE(atUCSDB.timerInit);
    // Starting from -1 makes a negative index fail too, so a step that was never asked for is
    // caught like one that came too early.
    int last = -1;
    for (const QString& step : order) {
        const int i = at(step);
        ASSERT_GT(i, last) << step.toStdString() << " out of order in "
                           << askedCalls().join(" / ").toStdString();
        last = i;
    }
    // The look-ups begin outside the opening itself, so the event loop runs until HamQTH has been
    // asked, for at most 10000 ms. QRZ has to come before HamQTH, so after this wait it must be
    // recorded as well.
    ASSERT_TRUE(RunLoop::until([&] { return at("HamQTH.QTHInit") >= 0; }, 10000))
        << "the look-ups never started: " << askedCalls().join(" / ").toStdString();
    EXPECT_GE(at("QRZ.QRZInit"), 0);
    EXPECT_LT(at("QRZ.QRZInit"), at("HamQTH.QTHInit"));
    EXPECT_TRUE(lookupsAfterPaint);
    EXPECT_TRUE(theApp().WinMainIsOpen);
    EXPECT_GE(notes->beeps, 1);
    ASSERT_FALSE(notes->messages.isEmpty());
    EXPECT_EQ(notes->messages.front(), Localisations::Msg_Preferencesnotfound_());
    EXPECT_TRUE(QFile::exists(xdg.path("MyLog.rsd")));
    EXPECT_EQ(window().windowTitle(), xdg.path("MyLog.rsd"));
    EXPECT_TRUE(control<QTimer>("TimerInit")->isActive());
    EXPECT_TRUE(control<QTimer>("TimerInit")->isSingleShot());

    // Written: the new log and the settings file that names it; nothing else.
    QStringList written = filesBelow(xdg.root());
    // Taking away the earlier names leaves only the files that are new. A change to the content of
    // a file that was there before would not show.
    for (const QString& f : before)
        written.removeAll(f);
    // The sort is case-sensitive and puts capitals first, so MyLog.rsd comes before config.
    EXPECT_EQ(written, (QStringList{"MyLog.rsd", "config/Talvor/TalvorOwn.plist"}));
    plist p(prefsPath());
    // The settings keep the full path with the extension added, not the name as it was typed.
    EXPECT_EQ(p.root->GetString("LogName"), xdg.path("MyLog.rsd"));
    ::close(router);
}

TEST_F(WinMainTest, FirstRunLogNameChosenWithTheExtensionKeepsOnlyOne) {
    notes->files.push_back(xdg.path("Station.rsd"));
    MainWindowKit::RunOpening(window());
    EXPECT_TRUE(QFile::exists(xdg.path("Station.rsd")));
    EXPECT_FALSE(QFile::exists(xdg.path("Station.rsd.rsd")));
    EXPECT_EQ(window().windowTitle(), xdg.path("Station.rsd"));
}

// Before any call has placed them, the map displays show the place the new log's own station data
// names: the first run's log and "DXCC in Google Maps" chosen from the menu agree.
TEST_F(WinMainTest, TheMapsBeforeAnyCallShowTheNewLogsOwnLocator) {
    notes->files.push_back(xdg.path("MyLog"));
    MainWindowKit::RunOpening(window());
    ASSERT_TRUE(QFile::exists(xdg.path("MyLog.rsd")));
    QString own;
    {
        // The value is read from the file itself, past the program's own access to the log. The
        // block ends the statement and then the read-only connection before the window is used
        // again.
        SQLite::Database db(QFile::encodeName(xdg.path("MyLog.rsd")).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "select value from prefs where entry='mylocator'");
        ASSERT_TRUE(q.executeStep());
        own = QString::fromUtf8(q.getColumn(0).getText());
    }
    // An invalid locator would make the comparison of coordinates at the end meaningless, so the
    // test stops here.
    ASSERT_TRUE(Calculations::CheckLocatorIsValid(own)) << own.toStdString();
    window().show();
    QApplication::setActiveWindow(&window());
    // Drops whatever the opening may have launched, so that the count below belongs to the menu
    // command alone.
    launches.clear();
    ASSERT_TRUE(bar->choose("MapsDXCCinGoogleMaps"));
    QStringList urls;
    for (const ExternalActions::Launch& l : launches.launches)
        if (l.kind == ExternalActions::Launch::Url) urls << l.program;
    ASSERT_EQ(urls.size(), 1);
    // The leading ? or & keeps a longer parameter name that ends in ll from matching. The trailing
    // & means that another parameter has to follow.
    const QRegularExpression ll(QStringLiteral("[?&]ll=([-0-9.]+),([-0-9.]+)&"));
    const QRegularExpressionMatch m = ll.match(urls.front());
    ASSERT_TRUE(m.hasMatch()) << urls.front().toStdString();
    // GetLat and GetLong give radians while the link carries degrees, hence the factor 180 / pi.
    // The tolerance is a millionth of a degree.
    EXPECT_NEAR(m.captured(1).toDouble(), Calculations::GetLat(own) * 180 / M_PI, 1e-6) << own.toStdString();
    EXPECT_NEAR(m.captured(2).toDouble(), Calculations::GetLong(own) * 180 / M_PI, 1e-6) << own.toStdString();
}

// No file name is queued, which stands for a cancelled dialog. The opening must then end without a
// log and without writing a settings file, so the next start is a first run again.
TEST_F(WinMainTest, FirstRunCancelledLeavesNoLogAndTheDesignTitle) {
    MainWindowKit::RunOpening(window());
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_EQ(window().windowTitle(), "Talvor");
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

// The settings file exists, so this is not a first run even though no log is named. The title then
// says that there is no log file, whereas a cancelled first run keeps the plain one.
TEST_F(WinMainTest, SettingsFileWithoutLogNameReportsInsteadOfOfferingANewLog) {
    writePrefs([](plistDict& d) { d.SetInteger("UTCOffset", 12); });
    MainWindowKit::RunOpening(window());
    EXPECT_TRUE(notes->dialogs.isEmpty()); // no new log offered
    EXPECT_FALSE(notes->messages.contains(Localisations::Msg_Preferencesnotfound_()));
    EXPECT_TRUE(notes->messages.contains(Localisations::Msg_Cannotopenlogfile()));
    EXPECT_EQ(window().windowTitle(), Localisations::Title_Nologfile());
}

TEST_F(WinMainTest, EmptySettingsGiveTheDefaults) {
    writePrefs([](plistDict&) {});
    // The clock is fixed before the opening because the automatic UTC offset comes from it. The
    // zone is 5 * 3600 + 1800 = 19800 seconds east, which is the 330 minutes expected below.
    Clock::fix(QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(5 * 3600 + 1800)));
    MainWindowKit::RunOpening(window());
    EXPECT_EQ(MainWindowKit::UTCOffset(window()), 330); // automatic UTC is on by default
    EXPECT_EQ(RecordsSettings::current().DateFormat, "DMY");
    EXPECT_EQ(control<QLabel>("StaticDateFormat")->text(), "DD-MM-YYYY");
    EXPECT_EQ(MainWindowKit::TwilightHoehe(window()), -6);
    EXPECT_TRUE(winmain::PushSaveQSODefault(window()));
    EXPECT_TRUE(AdifSettings::current().PowerAsText);
    EXPECT_EQ(winmain::SoundMode(window()), 2);
    EXPECT_EQ(theApp().GECallDistance, 8);
    EXPECT_DOUBLE_EQ(theApp().GEspeed, 0.2);
    EXPECT_EQ(winmain::Online(window()).QRZmode, 2);
    EXPECT_EQ(control<QToolButton>("BevelTRX1")->text(), "TRX #1");
    EXPECT_EQ(control<QToolButton>("BevelTRX2")->text(), "TRX #2");
    EXPECT_EQ(control<QTimer>("TimerYaesu")->interval(), 1000);
    EXPECT_EQ(control<QTimer>("TimerYaesu2")->interval(), 1000);
    EXPECT_EQ(TRCVR::K3_RTTY_DataMode_1, 2);
    EXPECT_EQ(TRCVR::K3_RTTY_DataSubMode_2, 2);
    EXPECT_EQ(TRCVR::K3_PSK_DataSubMode_1, 0);
    EXPECT_TRUE(TRCVR::SdrDxUsesTCP1 && TRCVR::SdrDxUsesTCP2);
    EXPECT_EQ(TRCVR::SdrDxTcpPort2, 58085);
    EXPECT_EQ(TRCVR::RxPort1, 58083);
    EXPECT_EQ(TRCVR::TxPort2, 58084);
    EXPECT_EQ(theApp().GMzoom, 6);
    EXPECT_EQ(theApp().GEdistance, 10);
    EXPECT_EQ(winmain::RigPorts(window()).CW_Interface, 0);
    EXPECT_FALSE(winmain::Mark(window(), "TransceiverAutoToggleTRX"));
    EXPECT_EQ(control<QComboBox>("PopupDate")->currentIndex(), 1);
    EXPECT_TRUE(control<QTimer>("TimerClock")->isActive());
    EXPECT_TRUE(winmain::Mark(window(), "Menu_Log_ClearAfterQSY"));
    EXPECT_TRUE(winmain::Mark(window(), "LogShowprevQSOs"));
    EXPECT_TRUE(winmain::Mark(window(), "LogSpeakcallcheckresults"));
    EXPECT_FALSE(winmain::Mark(window(), "MapsAutoGoogleEarth"));
    EXPECT_FALSE(control<QTimer>("TimerCheckFlDigiLog")->isActive());
    EXPECT_EQ(control<QComboBox>("ComboPower")->currentText(), "High Power");
    EXPECT_EQ(control<QLineEdit>("EditQSL")->text(), "W");
    // -1 means that the log list is not sorted by any column.
    EXPECT_EQ(winmain::ListLogSortedColumn(window()), -1);
    QStringList modes;
    for (int i = 0; i < control<QComboBox>("PopupMode")->count(); ++i)
        modes << control<QComboBox>("PopupMode")->itemText(i);
    EXPECT_EQ(modes, (QStringList{"CW", "RTTY", "SSB"}));
    EXPECT_EQ(control<QComboBox>("PopLogMode")->count(), 4);
    EXPECT_EQ(control<QComboBox>("PopLogMode")->itemText(0), "All");
    // The band plan from the settings window's lists.
    EXPECT_EQ(DXCC::qrg[5][1], 14000);
    EXPECT_EQ(DXCC::qrgtwo[7][1], 5325);
    EXPECT_EQ(DXCC::qrgfour[1][2], 928);
    EXPECT_TRUE(control<FramedPanel>("RectLogSearch")->isHidden());
    // The start-up reads but never saves its copy.
    plist p(prefsPath());
    // The opening worked with a sound mode of 2 although the key is missing. Finding it still
    // missing shows that defaults are not written back by the start-up.
    EXPECT_FALSE(p.root->Exists("SoundMode"));
}

TEST_F(WinMainTest, SettingConversionsAtStartUp) {
    // One stored integer and the state it must lead to. The check gets the window, but many of the
    // values live in program-wide settings and ignore it.
    struct Case {
        const char* key;
        int value;
        std::function<bool(QMainWindow&)> check;
    };
    // Some stored numbers are choices, not amounts: SunBelow 2 becomes -18, and GE_Distance 21
    // becomes 100. DateFormat 7 matches no order, so the format stays empty and the hint shows
    // only X. A band limit of 0 counts as not set and gives the default plan's value.
    const std::vector<Case> cases{
        {"DateFormat", 3,
         [](QMainWindow& m) {
             return RecordsSettings::current().DateFormat == "YMD" && dateHint(m) == "YYYY-MM-DD";
         }},
        {"DateFormat", 7,
         [](QMainWindow& m) {
             return RecordsSettings::current().DateFormat.isEmpty() && dateHint(m) == "XX-XX-XXXX";
         }},
        {"SunBelow", 2, [](QMainWindow& m) { return MainWindowKit::TwilightHoehe(m) == -18; }},
        {"SunBelow", 5, [](QMainWindow& m) { return MainWindowKit::TwilightHoehe(m) == 0; }},
        {"GE_Distance", 21, [](QMainWindow&) { return theApp().GEdistance == 100; }},
        {"GE_Distance", 40, [](QMainWindow&) { return theApp().GEdistance == 10000; }},
        {"GE_Distance", 11, [](QMainWindow&) { return theApp().GEdistance == 10; }},
        {"ManagerLimit", 2, [](QMainWindow&) { return DXSpots::ManagerLimit == 28; }},
        {"QRG17", 0, [](QMainWindow&) { return DXCC::qrg[5][1] == 14000; }},
        // The default plan's 160 m ends at 2000 kHz; a plan stored in the settings is used as stored.
        {"QRG4", 0, [](QMainWindow&) { return DXCC::qrg[1][4] == 2000; }},
        {"QRG4", 1950, [](QMainWindow&) { return DXCC::qrg[1][4] == 1950; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        // The readers take this root straight from memory, so the case does not depend on the file
        // being saved.
        plist p(xdg.path("case.plist"));
        p.root->SetBoolean("AutoUTC", false);
        p.root->SetInteger(c.key, c.value);
        // Each case is a fresh start: the date order and the distance unit live in the records'
        // settings, not in the window.
        RecordsSettings::reset();
        const auto m = MainWindowKit::Open();
        // All three readers run for every case, because the table mixes keys that belong to
        // different ones.
        winmain::ReadGeneralSettings(*m, *p.root, QDateTime::currentDateTime());
        winmain::ReadBandLimits(*m, *p.root);
        winmain::ReadMapLookupCWSettings(*m, *p.root);
        EXPECT_TRUE(c.check(*m));
    }
    plist p(xdg.path("utc.plist"));
    // Automatic UTC is on by default and would take the offset from the clock, so it is switched
    // off to let the stored value count.
    p.root->SetBoolean("AutoUTC", false);
    p.root->SetInteger("UTCOffset", 0);
    p.root->SetString("TX-Power_2", "100W");
    p.root->SetString("TX-Power_3", "abc");
    const auto m = MainWindowKit::Open();
    winmain::ReadGeneralSettings(*m, *p.root, QDateTime::currentDateTime());
    // The stored number is not the offset itself: 0 stands for -720 minutes, twelve hours behind
    // UTC.
    EXPECT_EQ(MainWindowKit::UTCOffset(*m), -720);
    // Power texts are turned into numbers: "100W" loses its unit and gives 100, while "abc" has no
    // number and gives 0.
    EXPECT_EQ(ADIF::power[2], 100);
    EXPECT_EQ(ADIF::power[3], 0);
}

// A set of 28 (the first start's defaults, older versions' sets) gets the five later columns and a
// Power column that shows "High Power" whole (the defaults' 60 pixels cut it), its room beside the
// scroll bar taken from the note column; one of this program's own sets of 33 is shown as stored.
TEST_F(WinMainTest, WidthListsOfOlderLogsAndDamagedOnes) {
    // This window only serves for measuring. Text widths depend on the font in use, so the
    // expected lists are built from measured values instead of fixed pixels.
    const auto probe = MainWindowKit::Open();
    const int power = MainWindowKit::LogList(*probe)->columnWidthFor("High Power");
    ASSERT_GT(power, 60);
    const int note = MainWindowKit::LogList(*probe)->columnWidth(DBModul::LogColumn::note);
    // The note column must be narrower than 69 pixels here, which shows that it gave up room for
    // the wider Power column.
    ASSERT_LT(note, 69);
    // The default set of 33 widths. Counted from 0, note is column 17 and Power column 27; the 0,
    // 50, 60, 0, 0 after it are the five later columns.
    const QString def = "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, " + QString::number(note) +
                        ", 65, 73, 0, 0, 0, 52, 0, 0, 0, " + QString::number(power) + ", 0, 50, 60, 0, 0";
    QStringList old28;
    // The widths run from 10 to 37, each different, so a shifted column would show. Power, the
    // last one, gets 37, too narrow for its text.
    for (int i = 0; i < 28; ++i)
        old28 << QString::number(10 + i);
    QStringList wide28 = old28;
    // This Power width is already more than enough, so the conversion must leave it alone and not
    // shrink it to the measured one.
    wide28[27] = QString::number(power + 9);
    QStringList own33 = old28;
    // Power stays at 37 here: with all 33 columns present, the set is not widened even though the
    // text is cut.
    own33 << "0" << "50" << "60" << "0" << "0";
    struct Case {
        QString stored;
        QString shown;
    };
    // In order: an old set with a narrow Power column, an old set with a wide one, a full set, and
    // a damaged list. One entry that is not a number discards the whole list for the defaults. The
    // shown lists are joined with a comma and a space, the stored ones with a comma only.
    const std::vector<Case> cases{
        {old28.join(","), old28.mid(0, 27).join(", ") + ", " + QString::number(power) + ", 0, 50, 60, 0, 0"},
        {wide28.join(","), wide28.join(", ") + ", 0, 50, 60, 0, 0"},
        {own33.join(","), own33.join(", ")},
        {"1,2,*,4", def},
    };
    for (const Case& c : cases) {
        plist p(xdg.path("w.plist"));
        p.root->SetString("ListLogWiths", c.stored);
        const auto m = MainWindowKit::Open();
        winmain::ReadFormSettings(*m, *p.root);
        EXPECT_EQ(winmain::ListLogColumnWidths(*m), c.shown) << c.stored.toStdString();
    }
}

TEST_F(WinMainTest, NonDefaultSettingsGoThroughOpenAndCloseUnchanged) {
    // Two radios on their ports.
    FakeIcom radio1, radio2;
    // SQLite opens a file of zero length as an empty database, so creating it is enough to have a
    // log to open.
    QFile log(xdg.path("station.rsd"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    // All 33 widths are given. With only 28, the Power column's 60 could be widened on opening and
    // the text would not come back unchanged.
    const QString widths = "0, 90, 40, 80, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, "
                           "0, 0, 52, 0, 0, 0, 60, 0, 50, "
                           "60, 0, 0";
    writePrefs([&](plistDict& d) {
        d.SetString("LogName", xdg.path("station.rsd"));
        d.SetInteger("Autodate", 0);
        d.SetInteger("Logmode", 3);
        d.SetBoolean("WinMainAuto", true);
        d.SetString("ListLogWiths", widths);
        // This is no list of widths at all, so finding it again after the close shows that the key
        // passes through untouched.
        d.SetString("ListLogWithsExpanded", "kept");
        d.SetBoolean("ClearAfterQSY", false);
        d.SetBoolean("AutoShowQrzWebPage", true);
        d.SetBoolean("AutoQRZ2Log", true);
        d.SetBoolean("AutoGM", true);
        d.SetBoolean("AutoGE", true);
        d.SetBoolean("ShowPrevQSOs", false);
        d.SetBoolean("SpeakCallCheckResult", false);
        d.SetInteger("LogSortedColumn", 3);
        d.SetInteger("LogColumnSortDirection", 1);
        d.SetBoolean("ShowSearchOptions", true);
        d.SetInteger("ComboPower", 2);
        d.SetString("ComboPowerText", "100");
        d.SetBoolean("AutoQrzCall", true);
        d.SetBoolean("AutoQTHCall", true);
        d.SetBoolean("AutoQrzQsl", true);
        d.SetBoolean("AutoCallGm", true);
        d.SetBoolean("AutoTrxToggle", true);
        d.SetBoolean("AutoFldigiLog", true);
        d.SetBoolean("CmSendData", true);
        d.SetString("PaperQSLdefault", "-");
        d.SetInteger("TRCVRType", 3);
        d.SetString("TRCVRPortName", radio1.slavePath());
        d.SetInteger("TRCVRType2", 4);
        d.SetString("TRCVRPortName2", radio2.slavePath());
        d.SetInteger("ActiveTRX", 2);
        d.SetInteger("UTCOffset", 14); // not the window's: stays as it is
        // After the text come left, top, width and height, in the order in which they are checked
        // after the close.
        plistWindow win{"Talvor", 100, 120, 700, 500};
        d.SetWindow("WinMain", win);
        // SetPopup takes a combo box, so a loose one carries the mode list into the settings. It
        // bears the object name of the window's own box, and so does the one that reads the list
        // back below.
        QComboBox modes;
        modes.setObjectName("PopupMode");
        modes.addItems({"CW", "SSB", "PSK31"});
        modes.setCurrentIndex(-1);
        d.SetPopup(&modes);
    });
    MainWindowKit::RunOpening(window());
    EXPECT_TRUE(control<QTimer>("TimerCheckFlDigiLog")->isActive());
    EXPECT_FALSE(control<FramedPanel>("RectLogSearch")->isHidden());
    EXPECT_TRUE(control<QToolButton>("BevelTRX2")->isChecked());
    EXPECT_EQ(control<QComboBox>("ComboPower")->currentIndex(), 2);
    EXPECT_EQ(control<QComboBox>("ComboPower")->currentText(), "100");
    // The close begins the program's quit through ProgramQuit, so what waits hears of it.
    int told = 0;
    // The watch lives until the end of the test and has to exist before the close. The count must
    // be exactly 1, so a quit announced twice fails as well.
    const ProgramQuit::Watch watch([&told] { ++told; });
    window().close();
    EXPECT_EQ(quitCode, 0);
    EXPECT_TRUE(theApp().appquitt);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(theApp().WinMainIsOpen);

    // Opened anew after the close, so the checks see what was written to disk and not the values
    // prepared above.
    plist p(prefsPath());
    plistDict& d = *p.root;
    EXPECT_EQ(d.GetInteger("Autodate"), 0);
    EXPECT_EQ(d.GetInteger("Logmode"), 3);
    EXPECT_TRUE(d.GetBoolean("WinMainAuto"));
    EXPECT_EQ(d.GetString("ListLogWiths"), widths);
    EXPECT_EQ(d.GetString("ListLogWithsExpanded"), "kept");
    for (const char* key :
         {"AutoShowQrzWebPage", "AutoQRZ2Log", "AutoGM", "AutoGE", "ShowSearchOptions", "AutoQrzCall",
          "AutoQTHCall", "AutoQrzQsl", "AutoCallGm", "AutoTrxToggle", "AutoFldigiLog", "CmSendData"})
        EXPECT_TRUE(d.GetBoolean(key)) << key;
    // These three are on when the settings are empty, so false here comes from the stored values
    // and not from a default.
    for (const char* key : {"ClearAfterQSY", "ShowPrevQSOs", "SpeakCallCheckResult"})
        EXPECT_FALSE(d.GetBoolean(key)) << key;
    EXPECT_EQ(d.GetInteger("LogSortedColumn"), 3);
    EXPECT_EQ(d.GetInteger("LogColumnSortDirection"), 1);
    EXPECT_EQ(d.GetInteger("ComboPower"), 2);
    EXPECT_EQ(d.GetString("ComboPowerText"), "100");
    EXPECT_EQ(d.GetString("PaperQSLdefault"), "-");
    EXPECT_EQ(d.GetInteger("ActiveTRX"), 2);
    EXPECT_EQ(d.GetInteger("UTCOffset"), 14);
    plistWindow win;
    d.GetWindow("WinMain", win, plistWindowRestore::BoundsOnly);
    EXPECT_EQ(win.left, 100);
    EXPECT_EQ(win.top, 120);
    EXPECT_EQ(win.width, 700);
    EXPECT_EQ(win.height, 500);
    QComboBox modes;
    modes.setObjectName("PopupMode");
    d.GetPopup(&modes, false);
    EXPECT_EQ(modes.count(), 3);
    EXPECT_EQ(modes.itemText(2), "PSK31");
    // The look-up services' session keys are secrets: the credential store holds them, never this file.
    EXPECT_FALSE(d.Exists("QRZSessionKey"));
    EXPECT_FALSE(d.Exists("QTHSessionKey"));
}

TEST_F(WinMainTest, CloseKeepsADefaultOnlyAndTheActiveTransceiverOnlyWithTwo) {
    struct Case {
        QString qsl;
        bool two;
        bool trx1Down;
        QString storedQsl;
        int activeTrx;
    };
    // The file starts with "W" and 7 each time. 7 is no transceiver's number, so finding it again
    // proves that the key was not written. In the second case the button of transceiver 1 is down,
    // yet 0 is stored because the other one is not in use.
    const std::vector<Case> cases{
        {"X", true, false, "W", 7}, // a loaded QSO's state, neither button down: both keys kept
        {"w", false, true, "w", 0}, // one transceiver: 0
        {"-", true, true, "-", 1},
    };
    for (const Case& c : cases) {
        writePrefs([](plistDict& d) {
            d.SetString("PaperQSLdefault", "W");
            d.SetInteger("ActiveTRX", 7);
        });
        const auto m = MainWindowKit::Open();
        // This window is not the one the test class set up, so it gets its own quit handler. An
        // empty one lets the close run to its end without further effect.
        MainWindowKit::SetQuit(*m, [](int) {});
        MainWindowKit::Control<QLineEdit>(*m, "EditQSL")->setText(c.qsl);
        QToolButton* trx1 = MainWindowKit::Control<QToolButton>(*m, "BevelTRX1");
        QToolButton* trx2 = MainWindowKit::Control<QToolButton>(*m, "BevelTRX2");
        // For a child of a window that is not on screen, setVisible changes isHidden() while
        // isVisible() stays false.
        trx1->setVisible(true);
        trx2->setVisible(c.two);
        trx1->setChecked(c.trx1Down);
        trx2->setChecked(false);
        winmain::EventClose(*m);
        plist p(prefsPath());
        EXPECT_EQ(p.root->GetString("PaperQSLdefault"), c.storedQsl) << c.qsl.toStdString();
        EXPECT_EQ(p.root->GetInteger("ActiveTRX"), c.activeTrx) << c.qsl.toStdString();
        // The quit state is shared by the whole program. Without the reset, the next case would
        // close its window with a quit already begun.
        ProgramQuit::reset();
    }
}

TEST_F(WinMainTest, ReopensFlaggedWindowsInOrderAndTerminalsOnlyWithALog) {
    // The packet-radio terminal reopens on its TNC.
    FakeTnc tnc;
    // The cluster nodes and the TNC port go into the program's own settings file. The flags of the
    // open windows go into a separate one, which is handed to ReopenWindows directly.
    writePrefs([&tnc](plistDict& r) {
        r.child("Cluster")->SetString("0", "One#one.example#7300");
        r.child("Cluster")->SetString("1", "Two#two.example#7300");
        r.SetString("TNCPort", tnc.slavePath());
    });
    plist p(xdg.path("r.plist"));
    plistDict& d = *p.root;
    d.SetBoolean("WinDrawerIsOpen", true);
    d.SetBoolean("WinTerminalIsOpen", true);
    d.SetInteger("ClusterIndex", 5); // beyond the three nodes: kept as the terminal chose
    // Number 2 is left out on purpose of the check below: a gap in the numbers must not stop the
    // third terminal from coming back.
    d.SetBoolean("WinTerminalIsOpen_3", true);
    d.SetInteger("ClusterIndex_3", 2);
    d.SetBoolean("WinTerminalIsOpen_12", true);
    d.SetBoolean("WinCWIsOpen", true);
    d.SetBoolean("WinBandMapIsOpen", true);
    d.SetBoolean("WinAddBandmapIsOpen_1", true);
    d.SetBoolean("WinAddBandmapIsOpen_2", true);
    d.SetInteger("WinAddBandMapBandIndex_2", 9);
    d.SetBoolean("WinSunIsOpen", true);
    d.SetBoolean("WinTNCIsOpen", true);
    control<QLineEdit>("EditMode")->setText("ssb");
    // First round, with no log open: the terminal flags and the TNC flag are set, but these
    // windows must stay closed.
    MainWindowKit::ReopenWindows(window(), d);
    EXPECT_TRUE(theApp().WinDrawerIsOpen);
    // The drawer opens through the window registry, as every window does.
    EXPECT_EQ(askedCalls(), (QStringList{"show:WinDrawer", "show:WinSunData", "show:WinBandMap", "show:WinCW"}));
    ASSERT_TRUE(WinCW::IfOpen());
    EXPECT_TRUE(WinCW::IfOpen()->isHidden()); // the form's mode is not CW
    EXPECT_TRUE(WinTerminal::Open().isEmpty());
    EXPECT_FALSE(theApp().WinTNCIsOpen);
    // The reopened windows are the program's own, as if opened from the menus: the next quit
    // writes their flags again.
    EXPECT_TRUE(theApp().WinSunIsOpen);
    EXPECT_TRUE(theApp().WinCWisOpen);
    EXPECT_TRUE(Windows::IsOpen("WinBandMap"));
    ASSERT_EQ(WinAddBandMap::all().size(), 2u);
    // No band was stored for the first added band map, so it comes up on index 4. The second one
    // has its stored 9.
    EXPECT_EQ(WinAddBandMap::all()[0]->PopBand->currentIndex(), 4);
    EXPECT_EQ(WinAddBandMap::all()[1]->PopBand->currentIndex(), 9);

    // Second round, from the same flags but with a log open and the mode set to CW. Now the
    // terminals, the TNC window and a visible CW window are expected.
    resetStandIns();
    QFile log(xdg.path("l.rsd"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    DBModul::SetDBase(xdg.path("l.rsd"));
    control<QLineEdit>("EditMode")->setText("cw");
    app->AdoptMainWindow(w.get()); // the TNC start-up finds its port through the main window
    MainWindowKit::ReopenWindows(window(), d);
    const QList<WinTerminal*> terminals = WinTerminal::Open();
    // The key without a suffix belongs to terminal 1, so numbers 1 and 3 come back. The size is
    // asserted because the lines below index the list.
    ASSERT_EQ(terminals.size(), 2); // 12 is beyond the numbers that come back
    EXPECT_EQ(terminals[0]->myindex, 1);
    EXPECT_EQ(terminals[0]->PopCluster->currentIndex(), 0);
    EXPECT_EQ(terminals[1]->myindex, 3);
    EXPECT_EQ(terminals[1]->PopCluster->currentIndex(), 2);
    EXPECT_TRUE(theApp().WinTNCIsOpen);
    ASSERT_TRUE(WinCW::IfOpen());
    EXPECT_TRUE(WinCW::IfOpen()->isVisible());
    EXPECT_TRUE(theApp().WinTerminalIsOpen);

    // The quit writes the same set again.
    theApp().RunQuitSequence({});
    // The quit writes to the program's settings file, not to the one the flags were read from. The
    // false and -1 passed below make a missing key fail.
    plist q(prefsPath());
    for (const char* key : {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinTNCIsOpen", "WinSunIsOpen",
                            "WinBandMapIsOpen", "WinCWIsOpen", "WinAddBandmapIsOpen_2"})
        EXPECT_TRUE(q.root->GetBoolean(key, false)) << key;
    EXPECT_EQ(q.root->GetInteger("WinAddBandMapBandIndex_2", -1), 9);
    // Closed while the fake TNC still exists, because tnc is a local object and its port goes away
    // with it at the end of the test.
    Windows::Close("WinTNC");
    // Takes back the adoption made for the second round, so the application does not keep a
    // pointer to a window that w owns.
    app->AdoptMainWindow(nullptr);
}

TEST_F(WinMainTest, ActiveTransceiverComesBackOnlyWhenBothAreInUse) {
    struct Case {
        int type1, type2;
        int active; // -1: not stored
        bool trx1Down, trx2Down;
    };
    // Type 0 means that the transceiver is not in use. The stored choice of 1 or 2 counts only
    // with both in use: 3/0 with 2 stored still selects transceiver 1, and 0/4 with 1 stored
    // selects transceiver 2. With nothing stored, transceiver 1 is selected.
    const std::vector<Case> cases{
        {3, 4, 1, true, false},  {3, 4, 2, false, true},
        {3, 4, 0, false, true}, // 0: transceiver 2's set-up ran last
        {3, 4, -1, true, false}, {3, 0, 2, true, false},
        {0, 4, 1, false, true},
    };
    FakeIcom radio1, radio2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type1) + "/" + std::to_string(c.type2) + " active " +
                     std::to_string(c.active));
        writePrefs([&](plistDict& d) {
            d.SetInteger("TRCVRType", c.type1);
            d.SetString("TRCVRPortName", radio1.slavePath());
            d.SetInteger("TRCVRType2", c.type2);
            d.SetString("TRCVRPortName2", radio2.slavePath());
            // The key is removed explicitly, so that the 0 stored by the case before cannot pass
            // for "not stored".
            if (c.active >= 0)
                d.SetInteger("ActiveTRX", c.active);
            else
                d.Remove("ActiveTRX");
        });
        plist p(prefsPath());
        const auto m = MainWindowKit::Open();
        winmain::ReadTransceiverSettings(*m, *p.root);
        const QToolButton* trx1 = MainWindowKit::Control<QToolButton>(*m, "BevelTRX1");
        EXPECT_EQ(trx1->isChecked(), c.trx1Down);
        EXPECT_EQ(MainWindowKit::Control<QToolButton>(*m, "BevelTRX2")->isChecked(), c.trx2Down);
        // The button of an unused transceiver is hidden. Both port names are set in every case, so
        // the type alone decides this.
        EXPECT_EQ(trx1->isHidden(), c.type1 == 0);
    }
}

TEST_F(WinMainTest, RouterAsCwInterfaceStartsTheRouterInsteadOfTheKeyer) {
    writePrefs([](plistDict& d) { d.SetInteger("CWInterface", 3); });
    // A keyer router program beside ours.
    QFile router(xdg.path("Pontaleur"));
    ASSERT_TRUE(router.open(QIODevice::WriteOnly));
    router.close();
    // The file is empty, but the execute permission makes it look like a program that can be
    // started.
    router.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The environment belongs to the whole process. The variable is set only around the call that
    // reads the settings, so that later tests do not find it.
    qputenv("TALVOR_PROGRAM_DIR", QFile::encodeName(xdg.root()));
    plist p(prefsPath());
    winmain::ReadMapLookupCWSettings(window(), *p.root);
    qunsetenv("TALVOR_PROGRAM_DIR");
    // The stored 3 must not remain as the interface: the router is launched and the keyer's own
    // setting falls back to 0.
    EXPECT_EQ(winmain::RigPorts(window()).CW_Interface, 0);
    // Exactly one launch is asserted before the first entry is read, since indexing an empty list
    // would not be valid.
    ASSERT_EQ(launches.launches.size(), 1);
    EXPECT_TRUE(launches.launches[0].action.contains("Pontaleur"))
        << launches.launches[0].action.toStdString();
}
