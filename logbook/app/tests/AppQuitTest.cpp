#include "logbook/app/tests/AppTest.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/tests/MigrationTestSupport.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/texts/Localisations.h"
#include "testing/FakeTnc.h"
#include "testing/LocalPeer.h"
#include "testing/RunLoop.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <type_traits>

// The quit's flag is ProgramQuit's: the logbook reads it under its own name, and only ProgramQuit's
// verbs (begin, decline, finish, reset) change it.
static_assert(std::is_same_v<decltype(ProgramQuit::begunFlag()), const bool&>);
static_assert(std::is_same_v<decltype(App::appquitt), const bool&>);

namespace {

// A program's application object as the operator starts it, its links in the fixture's folders;
// the main window is the caller's to open.
void startProgram(App& program, const AppFixture& f) {
    program.linkPaths = f.app.linkPaths;
    program.networkAvailable = [] { return true; };
    program.Event_Open();
}

// A log of an older version in the fixture's folder; its upgrade resolves the log's calls, so the
// program's country data is where it reads it.
QString olderLog(const AppFixture& f, int version) {
    QDir().mkpath(f.xdg.dataFolder());
    migtest::buildFromScript("countries.sql", f.xdg.dataFolder() + "/DXCC.rsd");
    const QString log = f.xdg.path("older.rsd");
    migtest::makeOldLog(version, log);
    return log;
}

} // namespace

TEST(AppQuit, RouterHearsQuitBeforeTheSettingsAreSavedAndTheFlagsAreStored) {
    AppFixture f;
    // A private path: the real programs that other tests of the suite start use the usual one.
    const QString routerPath = f.xdg.path("router");
    LocalPeer router(routerPath);
    ASSERT_TRUE(router.isListening()) << routerPath.toStdString();

    const auto w = MainWindowKit::Open();
    MainWindowKit::SetLinkPaths(*w, routerPath, f.xdg.path("mavrette"), f.xdg.path("cartelle"));
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    LocalLink* link = MainWindowKit::Control<LocalLink>(*w, "IPCRouter");
    link->connectToPeer();
    ASSERT_TRUE(router.waitForConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->isConnected(); }, 5000));

    Windows::Show(QStringLiteral("WinCW"));
    f.app.menuAction("WindowWWW", -1);
    WinBandMap::Get();
    WinBandMap::Get().hide(); // hidden by the operator
    for (int band : {4, 0, 10})
        f.app.menuAction("AdditionalBandMapsm", band);
    WinAddBandMap::all()[1]->setGeometry(300, 120, 210, 500);
    DBModul::SetDBase(f.xdg.path("Log.rsd")); // terminals open only with a log
    for (int n : {1, 3, 12})
        ASSERT_NE(WinTerminal::OpenNumbered(n), nullptr);
    {
        plist p(f.prefsPath());
        p.root->SetBoolean("WinAddBandmapIsOpen_5", true); // stale keys of an earlier run
        p.root->SetBoolean("WinTerminalIsOpen_2", true);
        p.Save();
    }
    const QByteArray before = [&] {
        QFile file(f.prefsPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    bool savedWhenReceived = false;
    QObject::connect(&router, &LocalPeer::bytesReceived, [&] {
        QFile file(f.prefsPath());
        file.open(QIODevice::ReadOnly);
        savedWhenReceived = file.readAll() != before;
    });
    EXPECT_TRUE(f.app.menuAction("FileQuit", -1));
    EXPECT_TRUE(f.app.appquitt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.quits == 1; }, 5000));
    EXPECT_EQ(router.received(), QByteArray("\x0bQuit,Talvor"));
    EXPECT_FALSE(savedWhenReceived);

    plist p(f.prefsPath());
    plistDict& d = *p.root;
    const std::pair<const char*, bool> flags[] = {
        {"WinTerminalIsOpen", true}, {"WinTNCIsOpen", false},      {"WinSunIsOpen", false},
        {"WinMapIsOpen", false},     {"WinGraylineIsOpen", false}, {"WinGraylineSlotIsOpen", false},
        {"WinDrawerIsOpen", false},  {"WinBandMapIsOpen", false},  {"WinCWIsOpen", true},
        {"WinK3IsOpen", false},      {"WinWebIsOpen", true},
    };
    for (const auto& [key, value] : flags) {
        EXPECT_EQ(d.GetType(key), "boolean") << key;
        EXPECT_EQ(d.GetBoolean(key, !value), value) << key;
    }
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(d.GetBoolean(QString("WinAddBandmapIsOpen_%1").arg(n), false), n <= 3) << n;
    EXPECT_EQ(d.GetInteger("WinAddBandMapBandIndex_1", -1), 4);
    EXPECT_EQ(d.GetInteger("WinAddBandMapBandIndex_2", -1), 0);
    EXPECT_EQ(d.GetInteger("WinAddBandMapBandIndex_3", -1), 10);
    EXPECT_FALSE(d.Exists("WinAddBandmap_4"));
    plistWindow bounds;
    d.GetWindow("WinAddBandmap_2", bounds);
    EXPECT_EQ(QRect(bounds.left, bounds.top, bounds.width, bounds.height), QRect(300, 120, 210, 500));
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(d.GetBoolean(QString("WinTerminalIsOpen_%1").arg(n), false), n == 3) << n;
    EXPECT_TRUE(d.GetBoolean("WinTerminalIsOpen_12", false));

    // The sequence runs once.
    f.app.menuAction("FileQuit", -1);
    QTest::qWait(150);
    EXPECT_EQ(f.quits, 1);
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppQuit, WithoutTheRouterNothingIsSentAndNothingWaits) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    ASSERT_FALSE(MainWindowKit::Control<LocalLink>(*w, "IPCRouter")->isConnected());
    f.app.RunQuitSequence([&f] { ++f.quits; });
    EXPECT_EQ(f.quits, 1); // at once: no wait without a router
    plist p(f.prefsPath());
    EXPECT_FALSE(p.root->GetBoolean("WinAddBandmapIsOpen_1", true));
    EXPECT_FALSE(p.root->GetBoolean("WinTerminalIsOpen_10", true));
    // No QSO was held for a log not yet open: the quit leaves no file of them.
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile(QStringLiteral("HeldQSOs.json"))));
    f.app.AdoptMainWindow(nullptr);
}

// The quit (Ctrl+Q, the main window's close, a quit signal) while QSOs saved for the log being
// checked are held: it keeps them in their file, for that log, before it goes on.
TEST(AppQuit, TheQuitKeepsTheQSOsHeldForALogNotOpenYet) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    WinMain* whole = MainWindowKit::Whole(w.get());
    f.app.AdoptMainWindow(whole);
    const QString log = f.xdg.path("checked.rsd");
    for (const char* call : {"K1ABC", "K2XYZ"}) {
        QSO q;
        q.Callsign = QString::fromLatin1(call);
        q.DateTime = QStringLiteral("2024-06-01 12:00:00");
        q.dxcc = std::make_shared<Country>();
        q.dxcc->DXCC = QStringLiteral("K");
        q.dxcc->Zone = 5;
        whole->HeldSaves << q;
    }
    whole->HeldSavesLog = log;
    f.app.RunQuitSequence([&f] { ++f.quits; });
    EXPECT_EQ(f.quits, 1);
    EXPECT_TRUE(whole->HeldSaves.isEmpty());
    QFile file(Paths::preferencesFile(QStringLiteral("HeldQSOs.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the held QSOs were lost at the quit";
    const QJsonArray kept = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(kept.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject o = kept[i].toObject();
        EXPECT_EQ(o["log"].toString(), log);
        EXPECT_EQ(o["callsign"].toString(), i ? "K2XYZ" : "K1ABC");
        EXPECT_EQ(o["dxcc"].toString(), "K");
        EXPECT_EQ(o["cq"].toInt(), 5);
    }
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppQuit, WindowsOpenedFromTheMenusAreStoredAsOpen) {
    AppFixture f;
    // The gray-line map opens only with its pictures.
    QDir().mkpath(f.xdg.dataFolder());
    for (const char* name : {"Weltkarte_Mit.jpg", "Weltkarte_Ohne.jpg", "sun.bmp", "Pin_Blue.bmp",
                             "Pin_Blue_Mirror.bmp", "Pin_Red.bmp", "Pin_Red_Mirror.bmp"})
        QFile::copy(QString::fromLocal8Bit(f.oldShare) + "/" + name, f.xdg.dataFolder() + "/" + name);
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    for (const char* item : {"CWShow_Controls", "WindowGraylineMap", "WindowsGrayline", "WindowGraylineSlots",
                             "WindowWWW", "WindowsPacketRadioDXCluster", "Transceiver_K3", "WindowBandmap",
                             "WindowSunData", "RTTYMenu_Show_Controls", "WindowsSearch"})
        f.app.menuAction(item, -1);
    EXPECT_TRUE(f.app.WinRTTYisOpen);
    EXPECT_FALSE(f.app.WinTerminalIsOpen);
    f.app.RunQuitSequence([&f] { ++f.quits; });
    ASSERT_EQ(f.quits, 1);
    plist p(f.prefsPath());
    for (const char* key :
         {"WinCWIsOpen", "WinMapIsOpen", "WinGraylineIsOpen", "WinGraylineSlotIsOpen", "WinWebIsOpen",
          "WinK3IsOpen", "WinBandMapIsOpen", "WinSunIsOpen"})
        EXPECT_TRUE(p.root->GetBoolean(key, false)) << key;
    // The packet-radio terminal refuses to open without a log (its own tests open it).
    for (const char* key : {"WinTerminalIsOpen", "WinDrawerIsOpen", "WinTNCIsOpen"})
        EXPECT_FALSE(p.root->GetBoolean(key, true)) << key;
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppQuit, ClosingTheMainWindowRunsTheQuitSequence) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    f.app.InterceptMainWindowClose();
    f.app.menuAction("WindowsGrayline", -1);
    w->show();
    w->close();
    EXPECT_TRUE(f.app.appquitt);
    EXPECT_EQ(f.quits, 1);
    plist p(f.prefsPath());
    EXPECT_TRUE(p.root->GetBoolean("WinGraylineIsOpen", false));
    f.app.AdoptMainWindow(nullptr);
}

// A quit that comes before start-up has reopened the windows of the last run (a signal during its
// messages or its keyring calls): no window is open yet, and the settings file keeps what it
// remembers of every window, the band maps and the further terminals included; the program ends.
TEST(AppQuit, AQuitBeforeStartUpReopenedTheWindowsLeavesWhatIsRememberedOfThem) {
    AppFixture f;
    App program; // the program's own ending, not the fixture's counter
    {
        plist p(f.prefsPath());
        p.root->SetBoolean("WinTerminalIsOpen", true);
        p.root->SetBoolean("WinTerminalIsOpen_3", true);
        p.root->SetBoolean("WinAddBandmapIsOpen_2", true);
        p.root->SetWindow("WinAddBandmap_2", plistWindow{"Band Map", 300, 120, 210, 500});
        p.root->SetInteger("WinAddBandMapBandIndex_2", 7);
        p.root->SetBoolean("WinCWIsOpen", true);
        p.Save();
    }
    const auto bytes = [&] {
        QFile file(f.prefsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    program.RunQuitSequence(program.quitProgram);
    EXPECT_TRUE(ProgramQuit::isFinished()) << "the program ends";
    // What the quit deferred is written when the program is done (its application object goes).
    plist::WriteDeferredSaves();
    EXPECT_EQ(bytes(), before);

    // Once the windows are there, the quit records them as they are (a quit of its own: the
    // flag that the first one set goes back).
    ProgramQuit::reset();
    const auto w = MainWindowKit::Open();
    program.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    program.RunQuitSequence([] {});
    plist p(f.prefsPath());
    EXPECT_FALSE(p.root->GetBoolean("WinTerminalIsOpen", true));
    EXPECT_FALSE(p.root->GetBoolean("WinTerminalIsOpen_3", true));
    EXPECT_FALSE(p.root->GetBoolean("WinAddBandmapIsOpen_2", true));
    program.AdoptMainWindow(nullptr);
}

// The remembered log is an older one: start-up takes its one upgrade step, says that the program
// must start again and quits from inside the log's opening, before it has read the operating state
// (the log list's view, the mode pop-up's list) or reopened the windows of the last run. That
// quit leaves the settings file as it was, the window's own settings included, and opens no
// window; the next start opens the upgraded log with the settings as the operator left them.
TEST(AppQuit, AnUpgradeAtStartUpQuitsWithTheSettingsFileAsItWas) {
    AppFixture f;
    const QString log = olderLog(f, 4);
    const QStringList modes{"FT8", "CW", "PSK31", "SSB"};
    {
        plist p(f.prefsPath());
        p.root->SetString("LogName", log);
        p.root->SetInteger("Logmode", 2);
        p.root->SetInteger("Autodate", 0);
        QComboBox popup;
        popup.setObjectName("PopupMode");
        popup.addItems(modes);
        p.root->SetPopup(&popup);
        p.root->SetBoolean("WinSunIsOpen", true);
        p.root->SetBoolean("WinMapIsOpen", true);
        p.Save();
    }
    const auto bytes = [&] {
        QFile file(f.prefsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // The keyer router runs: a start-up that went on would connect to it.
    LocalPeer router(f.app.linkPaths.router);
    ASSERT_TRUE(router.isListening());
    // The look-ups' keyring reads and writes: a program that ends before its first paint never
    // started them, so it has none of their session keys to store.
    QStringList keyring;
    const auto lookups = [&keyring](const QString& s) {
        if (s.startsWith("QRZ.QRZ") || s.startsWith("HamQTH.QTH")) keyring << s;
    };
    QRZ::asked.install(lookups);
    HamQTH::asked.install(lookups);

    {
        // The program's own application object, which ends the program at the quit's end.
        App program;
        startProgram(program, f);
        program.OpenMainWindow();
        // The upgrade runs off the window's thread; its restart request comes when it has ended.
        ASSERT_TRUE(RunLoop::until(
            [&] { return f.notifier->messages.contains(Localisations::Msg_PleaserestartTalvor()); }, 60000))
            << f.notifier->messages.join(" | ").toStdString();
        // The quit it starts ends at once, or, when the log's passwords went to the keyring during
        // the step, once the keyring has them; the closed main window may be gone meanwhile.
        ASSERT_TRUE(RunLoop::until([] { return ProgramQuit::isFinished(); }, 10000)) << "the quit's end";
        // Start-up went no further: no window of the last run, no link, no download.
        const std::string asked = askedCalls().join(' ').toStdString();
        EXPECT_FALSE(askedCalls().contains("show:WinSunData")) << asked;
        EXPECT_FALSE(askedCalls().contains("show:WinMap")) << asked;
        EXPECT_TRUE(askedCalls().filter(QRegularExpression("^UCSDB\\.Init")).isEmpty()) << asked;
        // A connection made is waiting at the router's socket: one turn of the events takes it.
        QCoreApplication::processEvents();
        EXPECT_EQ(router.connectionsTaken(), 0) << "the router was connected to";
        EXPECT_EQ(router.received().toStdString(), "");
        // As the program's run ends then: what start-up showed closes, and the closed windows go.
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(program.mainWindow(), nullptr) << "the main window is left over";
        DBModul::ClearDBase();
    }
    QRZ::asked.install({});
    HamQTH::asked.install({});
    EXPECT_EQ(keyring.join(' ').toStdString(), "");
    EXPECT_EQ(bytes().toStdString(), before.toStdString());

    // The next start, in a program as it starts (the quit of the last one ended it).
    Resets::all();
    Notifier::install(&f.notifier.notifier);
    f.notifier->clear();
    App next;
    startProgram(next, f);
    QMainWindow* w = MainWindowKit::Widget(next.OpenMainWindow());
    ASSERT_TRUE(w);
    // Its step from version 5 runs off the window's thread; the log is open once it has ended.
    ASSERT_TRUE(RunLoop::until([] { return DBModul::DBase() != nullptr; }, 60000)) << "the log never opened";
    EXPECT_EQ(DBModul::DBase()->file(), log);
    EXPECT_FALSE(f.notifier->messages.contains(Localisations::Msg_PleaserestartTalvor()));
    EXPECT_EQ(MainWindowKit::Control<QComboBox>(*w, "PopLog")->currentIndex(), 2);
    EXPECT_EQ(MainWindowKit::Control<QComboBox>(*w, "PopupDate")->currentIndex(), 0);
    QStringList shown;
    const auto* popup = MainWindowKit::Control<QComboBox>(*w, "PopupMode");
    for (int i = 0; i < popup->count(); ++i)
        shown << popup->itemText(i);
    EXPECT_EQ(shown.join(' ').toStdString(), modes.join(' ').toStdString());
    next.AdoptMainWindow(nullptr);
    w->removeEventFilter(&next);
    delete w;
    DBModul::ClearDBase();
}

// The remembered log is of a version whose step needs no restart: start-up runs the step off the
// window's thread and reopens the windows of the last run meanwhile, but not the terminals and the
// packet-radio window, which need the log. They wait for the log: once it has opened they are
// reopened (the terminals numbered as they were), and the quit records them as open. A quit that
// comes before the log has opened opens none and keeps what is remembered of them for the next
// start. Either way the other windows are recorded as they are.
TEST(AppQuit, TheTerminalsOfTheLastRunReopenWhenTheStartsLogOpensAfterItsUpgrade) {
    struct Case {
        const char* what;
        bool quitBeforeTheLogOpens;
    };
    for (const Case c : {Case{"the log opens", false}, Case{"a quit before the log opens", true}}) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        const QString log = olderLog(f, 6);
        const char* const logWindows[] = {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinTNCIsOpen"};
        FakeTnc tnc;
        ASSERT_TRUE(tnc.isOpen());
        {
            plist p(f.prefsPath());
            p.root->SetString("LogName", log);
            p.root->SetString("TNCPort", tnc.slavePath());
            for (const char* key : logWindows)
                p.root->SetBoolean(key, true);
            p.Save();
        }
        App program;
        startProgram(program, f);
        QMainWindow* w = MainWindowKit::Widget(program.OpenMainWindow());
        ASSERT_TRUE(w);
        WinMain& main = *program.mainWindow();
        ASSERT_TRUE(main.LogUpgrading) << "the log opened at once";
        EXPECT_TRUE(WinTerminal::Open().isEmpty());
        EXPECT_EQ(WinTNC::IfOpen(), nullptr);
        // A window the operator opens meanwhile is recorded as open.
        program.menuAction("WindowsGrayline", -1);
        if (c.quitBeforeTheLogOpens) program.RunQuitSequence([] {});
        ASSERT_TRUE(RunLoop::until([&] { return !main.LogUpgrading; }, 60000)) << "the upgrade never ended";
        EXPECT_EQ(migtest::scalar(log, "select value from prefs where entry='dbversion'"), "8");
        QList<int> numbers;
        for (const WinTerminal* t : WinTerminal::Open())
            numbers << t->myindex;
        std::sort(numbers.begin(), numbers.end());
        if (c.quitBeforeTheLogOpens) {
            EXPECT_TRUE(numbers.isEmpty());
            EXPECT_EQ(WinTNC::IfOpen(), nullptr);
        } else {
            EXPECT_NE(WinTNC::IfOpen(), nullptr) << "the packet-radio window";
            ASSERT_TRUE(DBModul::DBase()) << "the log never opened";
            EXPECT_EQ(DBModul::DBase()->file(), log);
            EXPECT_EQ(numbers, QList<int>({1, 3}));
            program.RunQuitSequence([] {});
        }
        plist::WriteDeferredSaves();
        plist p(f.prefsPath());
        for (const char* key : logWindows)
            EXPECT_TRUE(p.root->GetBoolean(key, false)) << key;
        EXPECT_TRUE(p.root->GetBoolean("WinGraylineIsOpen", false));
        for (WinTerminal* t : WinTerminal::Open())
            delete t;
        delete WinTNC::IfOpen();
        program.AdoptMainWindow(nullptr);
        w->removeEventFilter(&program);
        delete w;
        DBModul::ClearDBase();
    }
}

// The terminals reopened once the start's log has opened come up in sight while the operator types
// in the main window, and take none of the keys: on a desktop (the keyboard is the window
// manager's to give), the keys typed after they are on the screen still reach the call field.
TEST(AppQuit, TheTerminalsReopenedWhenTheLogOpensLeaveTheKeyboardInTheMainWindow) {
    if (XDisplay::RunTestThere()) return;
    AppFixture f;
    const QString log = olderLog(f, 6);
    {
        plist p(f.prefsPath());
        p.root->SetString("LogName", log);
        p.root->SetBoolean("WinTerminalIsOpen", true);
        p.Save();
    }
    App program;
    startProgram(program, f);
    QMainWindow* w = MainWindowKit::Widget(program.OpenMainWindow());
    ASSERT_TRUE(w);
    const auto gone = qScopeGuard([&] {
        for (WinTerminal* t : WinTerminal::Open())
            delete t;
        program.AdoptMainWindow(nullptr);
        w->removeEventFilter(&program);
        delete w;
        DBModul::ClearDBase();
    });
    // Asked before the loop turns: a small log's upgrade may end while the window manager
    // activates the main window, and the terminal then opens before the first key. A terminal
    // shown as the operator's own windows are would take the keyboard then as well.
    ASSERT_TRUE(program.mainWindow()->LogUpgrading) << "the log opened at once";
    auto* call = MainWindowKit::Control<QLineEdit>(*w, "EditCall");
    ASSERT_TRUE(call);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << "the main window active";
    call->setFocus();
    ASSERT_TRUE(WindowDriver::typeAtKeyboard(QStringLiteral("DL")));
    ASSERT_TRUE(RunLoop::until([] { return WinTerminal::Default() != nullptr; }, 60000)) << "the terminal reopened";
    WinTerminal* t = WinTerminal::Default();
    ASSERT_TRUE(WindowDriver::waitUntil([t] { return t->windowHandle() && t->windowHandle()->isExposed(); }))
        << "the terminal on the screen";
    XDisplay::Sync();
    ASSERT_TRUE(WindowDriver::typeAtKeyboard(QStringLiteral("7AB")));
    EXPECT_EQ(call->text(), "DL7AB");
    EXPECT_EQ(XDisplay::ActiveWindow(), w->winId());
    EXPECT_TRUE(t->isVisible());
}

// A quit signal while start-up reopens the windows of the last run (the first of them is opening):
// no further window opens, the program shows no main window, and its quit leaves every window of
// the last run remembered, those it never reopened included.
TEST(AppQuit, ASignalWhileTheWindowsOfTheLastRunReopenOpensNoFurtherOneAndForgetsNone) {
    AppFixture f;
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Station")).has_value());
    const QString log = DBModul::DBase()->file();
    DBModul::ClearDBase();
    const QStringList remembered{"WinSunIsOpen", "WinMapIsOpen", "WinGraylineIsOpen"};
    {
        plist p(f.prefsPath());
        p.root->SetString("LogName", log);
        for (const QString& key : remembered)
            p.root->SetBoolean(key, true);
        p.Save();
    }
    QStringList shown;
    Windows::InstallRecorder([&shown](const QString& what) {
        shown << what;
        // The desktop's SIGTERM, as the program takes it while the event loop does not run yet.
        if (what == "show:WinSunData") ProgramQuit::signalled();
    });

    App program;
    startProgram(program, f);
    EXPECT_EQ(program.OpenMainWindow(), nullptr) << "a main window shown for a program that is ending";
    EXPECT_EQ(shown.filter("show:").join(" ").toStdString(), "show:WinSunData");
    // The held quit, as the event loop's first turn runs it.
    program.menu_FileQuit_Action();
    ASSERT_TRUE(RunLoop::until([] { return ProgramQuit::isFinished(); }, 10000)) << "the quit's end";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program.mainWindow(), nullptr) << "the main window is left over";

    plist p(f.prefsPath());
    for (const QString& key : remembered)
        EXPECT_TRUE(p.root->GetBoolean(key, false)) << key.toStdString();
    Windows::InstallRecorder(nullptr);
    DBModul::ClearDBase();
}

// The operator takes a menu mark off, hides the main window (Window > Hide) and quits: the hidden
// window's close runs as a shown one's does, and the mark is stored.
TEST(AppQuit, AQuitWithTheMainWindowHiddenStoresItsSettings) {
    AppFixture f;
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Station")).has_value());
    const QString log = DBModul::DBase()->file();
    DBModul::ClearDBase();
    {
        plist p(f.prefsPath());
        p.root->SetString("LogName", log);
        p.Save();
    }
    App program;
    startProgram(program, f);
    QMainWindow* w = MainWindowKit::Widget(program.OpenMainWindow());
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QAction* previous = f.bar.action("LogShowprevQSOs");
    ASSERT_TRUE(previous && previous->isChecked());
    previous->trigger();
    ASSERT_FALSE(previous->isChecked());
    f.bar.action("WindowsHide")->trigger();
    ASSERT_FALSE(w->isVisible());

    f.bar.action("FileQuit")->trigger();
    ASSERT_TRUE(RunLoop::until([] { return ProgramQuit::isFinished(); }, 10000)) << "the quit's end";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program.mainWindow(), nullptr) << "the main window is left over";
    plist p(f.prefsPath());
    EXPECT_EQ(p.root->GetType("ShowPrevQSOs"), "boolean");
    EXPECT_FALSE(p.root->GetBoolean("ShowPrevQSOs", true));
    DBModul::ClearDBase();
}

