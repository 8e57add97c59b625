#include "logbook/app/tests/AppTest.h"

#include "common/platform/LocalLink.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/tests/WinMainHooks.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "testing/RunLoop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QRgb rgb(const QColor& c) {
    return c.rgb() & 0xFFFFFF;
}

// The main window the application opened, closed again without the quit sequence.
void closeMainWindow(AppFixture& f, QMainWindow* w) {
    f.app.AdoptMainWindow(nullptr);
    w->removeEventFilter(&f.app);
    delete w;
}

// The log the settings name, in "Show all QSOs": `n` QSOs "DL0" to "DL<n-1>", a minute apart,
// the newest last.
bool makeStartupLog(AppFixture& f, int n) {
    if (!DBModul::CreateDBFile(f.xdg.path("Station"))) return false;
    const QString log = DBModul::DBase()->file();
    DBModul::ClearDBase();
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE, 30000);
    SQLite::Transaction t(db);
    SQLite::Statement insert(db, "insert into logbook (callsign, datetime, band, mode, qrg) "
                                 "values (?, ?, '20', 'CW', '14025')");
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < n; ++i) {
        insert.bind(1, QStringLiteral("DL%1").arg(i).toStdString());
        insert.bind(2, start.addSecs(qint64(i) * 60).toString("yyyy-MM-dd HH:mm:ss").toStdString());
        insert.exec();
        insert.reset();
    }
    t.commit();
    plist p(f.prefsPath());
    p.root->SetString("LogName", log);
    p.root->SetInteger("Logmode", 0);
    p.Save();
    return true;
}

} // namespace

TEST(AppStartup, FirstStartTakesEveryDefaultSaysOnlyTheCountryFileIsMissingAndWritesNothing) {
    AppFixture f;
    DXCC::Reset();
    f.app.Event_Open();
    // The country data loads while the window comes up; its message follows from the event loop.
    ASSERT_TRUE(RunLoop::until([&] { return !f.notifier->messages.isEmpty(); }, 5000));
    EXPECT_EQ(f.notifier->messages, QStringList{"Can't connect to database 'DXCC.rsd'!"});
    EXPECT_FALSE(QFileInfo::exists(f.prefsPath()));
    EXPECT_FALSE(DXCC::DXCCBaseValid());
    // The scheme's table: key, default.
    const std::pair<QColor App::*, QRgb> colours[] = {
        {&App::WinBGColour, 0xF3FFE7},      {&App::EditFieldBGColour, 0xCFD5FF},
        {&App::RectBGColour, 0xDAFBDD},     {&App::RectTopColour, 0xF0FFF0},
        {&App::RectBottomColour, 0x2F6F10}, {&App::InfoBoxBGColour, 0xCEDCB9},
        {&App::InfoBoxTopColour, 0xF0FFF0}, {&App::InfoBoxBottomColour, 0x455644},
        {&App::LBColour1, 0xCEDCB9},        {&App::LBColour2, 0xF0F0F0},
        {&App::ClusterColour, 0xCEDCB9},    {&App::HTMLBGColour, 0xCCCC99},
        {&App::WindowTextColour, 0},        {&App::EditTextColour, 0},
        {&App::ClusterTextColour, 0},       {&App::RectTextColor, 0},
        {&App::InfoBox1Colour, 0},          {&App::InfoBox2Colour, 0},
        {&App::InfoBox3Colour, 0},          {&App::InfoBox4Colour, 0},
        {&App::LoggingColour, 0x519926},    {&App::EditColour, 0x990F0F},
        {&App::PointerColour, 0x646464},    {&App::DXnotWkdDXCC, 0xFF0A0A},
        {&App::DXnotCfdDXCC, 0xDC8200},     {&App::DXnotWkdSlot, 0x0000FF},
        {&App::DXnotCfdSlot, 0x00A064},     {&App::DXunknownDXCC, 0xFF00FF},
        {&App::DXwkdStation, 0x147328},     {&App::DXannouncedStation, 0xFF6E6E},
    };
    for (const auto& [member, expected] : colours)
        EXPECT_EQ(rgb(f.app.*member), expected);
    EXPECT_EQ(f.app.InfoBoxBorderWidth, 2);
    EXPECT_EQ(f.app.RectBorderWidth, 2);
    EXPECT_EQ(App::colourScheme().size(), 32u);
    EXPECT_TRUE(f.app.LoTW_Users.isEmpty());
    EXPECT_TRUE(f.app.eQSL_Users.isEmpty());
    EXPECT_TRUE(f.app.AddressToPrint.isEmpty());
}

// The program's own opening of its main window reads the keyring for the look-up services only once
// the window is painted, each once.
TEST(AppStartup, TheLookUpServicesReadTheKeyringOnlyAfterTheFirstPaint) {
    AppFixture f;
    f.app.Event_Open();
    QMainWindow* w = nullptr;
    QList<bool> exposedAt;
    auto record = [&](const QString& s) {
        if (s.startsWith("QRZ.QRZInit") || s.startsWith("HamQTH.QTHInit"))
            exposedAt << (w && w->windowHandle() && w->windowHandle()->isExposed());
    };
    QRZ::asked.install(record);
    HamQTH::asked.install(record);
    w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    EXPECT_TRUE(exposedAt.isEmpty());
    EXPECT_TRUE(RunLoop::until([&] { return exposedAt.size() >= 2; }, 5000));
    bool later = false;
    QMetaObject::invokeMethod(w, [&] { later = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(RunLoop::until([&] { return later; }, 5000));
    EXPECT_EQ(exposedAt, (QList<bool>{true, true}));
    QRZ::asked.install({});
    HamQTH::asked.install({});
    closeMainWindow(f, w);
}

// The settings file that named the log is written again only after the first paint (a name stored
// unclean is stored clean then); the log itself is open before.
TEST(AppStartup, TheLogsNameIsWrittenBackOnlyAfterTheFirstPaint) {
    AppFixture f;
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Station")).has_value());
    const QString log = DBModul::DBase()->file();
    DBModul::ClearDBase();
    const QString unclean = QFileInfo(log).absolutePath() + "/./" + QFileInfo(log).fileName();
    auto stored = [&f] {
        plist p(f.prefsPath());
        return p.root->GetString("LogName", QString());
    };
    {
        plist p(f.prefsPath());
        p.root->SetString("LogName", unclean);
        p.Save();
    }
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->windowHandle() && w->windowHandle()->isExposed());
    ASSERT_TRUE(DBModul::DBase());
    EXPECT_EQ(DBModul::DBase()->file(), log);
    EXPECT_EQ(stored(), unclean);
    EXPECT_TRUE(RunLoop::until([&] { return stored() == log; }, 5000)) << stored().toStdString();
    EXPECT_TRUE(w->windowHandle()->isExposed());
    closeMainWindow(f, w);
    DBModul::ClearDBase();
}

// The start-up reads the list once, in the saved view mode: a log of more QSOs than a plain
// opening shows, in "Show all QSOs", opens with every one and the count line of the log. The
// frequency field takes the last QSO's frequency without making a band map for it.
TEST(AppStartup, TheListOpensInTheSavedViewModeWithTheLogsCount) {
    AppFixture f;
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Station")).has_value());
    const QString log = DBModul::DBase()->file();
    DBModul::ClearDBase();
    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE, 30000);
        for (int i = 1; i <= 7; ++i)
            db.exec(QStringLiteral("insert into logbook (callsign, datetime, band, mode, qrg) "
                                   "values ('DL%1ABC', '2024-05-0%1 10:00:00', '20', 'CW', '14025')")
                        .arg(i)
                        .toStdString());
        plist p(f.prefsPath());
        p.root->SetString("LogName", log);
        p.root->SetInteger("Logmode", 0);
        p.Save();
    }
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    EXPECT_EQ(MainWindowKit::LogList(*w)->rowCountShown(), 7);
    EXPECT_EQ(MainWindowKit::Control<QLabel>(*w, "StaticStatistic")->text(), "7 QSOs in log, 7 are shown");
    EXPECT_EQ(MainWindowKit::Control<QLineEdit>(*w, "EditQRG")->text(), "14025");
    EXPECT_FALSE(WinBandMap::Exists());
    closeMainWindow(f, w);
    DBModul::ClearDBase();
}

// A long log's list opens with a screenful of its rows in the view, the newest at the bottom, and
// the log's count; once the window is painted the view holds every row, still at the newest, and a
// selection made then is of the row asked for.
TEST(AppStartup, ALongLogsFirstPaintShowsItsNewestRowsAndCountAndTheViewTakesEveryRowAfter) {
    AppFixture f;
    constexpr int kQsos = LogListModel::kFirstRowsAbove + 500;
    ASSERT_TRUE(makeStartupLog(f, kQsos));
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    LogListView* list = MainWindowKit::LogList(*w);
    QAbstractItemModel* view = list->model();
    const QString newest = QStringLiteral("DL%1").arg(kQsos - 1);
    // The callsign in the view's bottom row.
    auto bottomCall = [&] {
        return view->index(view->rowCount() - 1, 3).data().toString();
    };
    // The window as its first paint shows it.
    struct Painted {
        int viewRows = -1;
        QString bottom, count;
    } painted;
    struct Watch : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Expose && seen) std::exchange(seen, nullptr)();
            return false;
        }
    } watch;
    watch.seen = [&] {
        painted = {view->rowCount(), bottomCall(),
                   MainWindowKit::Control<QLabel>(*w, "StaticStatistic")->text()};
    };
    ASSERT_TRUE(RunLoop::until([&] { return w->windowHandle(); }, 5000));
    w->windowHandle()->installEventFilter(&watch);
    ASSERT_TRUE(RunLoop::until([&] { return painted.viewRows >= 0; }, 5000)) << "the first exposure";
    const QString count = QStringLiteral("%1 QSOs in log, %1 are shown").arg(kQsos);
    EXPECT_GE(painted.viewRows, LogListModel::kFirstRowsMin);
    EXPECT_LT(painted.viewRows, kQsos);
    EXPECT_EQ(painted.bottom, newest);
    EXPECT_EQ(painted.count, count);
    EXPECT_EQ(list->rowCountShown(), kQsos);

    ASSERT_TRUE(RunLoop::until([&] { return !winmain::WaitsForFirstPaint(*w); }, 10000))
        << "the tasks after the paint";
    EXPECT_EQ(view->rowCount(), kQsos);
    EXPECT_EQ(bottomCall(), newest);
    EXPECT_EQ(list->scrollPosition(), list->verticalScrollBar()->maximum());
    EXPECT_EQ(MainWindowKit::Control<QLabel>(*w, "StaticStatistic")->text(), count);
    list->selectListRow(7);
    EXPECT_EQ(list->currentListRow(), 7);
    EXPECT_EQ(view->index(7, 3).data().toString(), QStringLiteral("DL%1").arg(7));
    closeMainWindow(f, w);
    DBModul::ClearDBase();
}

// Before the paint, whatever needs the list's rows by their places (a selection, a scroll beyond
// the screenful, a sort) gets the whole list in the view first.
TEST(AppStartup, ASelectionOrScrollBeforeTheFirstPaintTakesTheWholeList) {
    AppFixture f;
    constexpr int kQsos = LogListModel::kFirstRowsAbove + 10;
    ASSERT_TRUE(makeStartupLog(f, kQsos));
    const std::vector<std::function<void(LogListView*)>> steps{
        [](LogListView* l) { l->selectListRow(3); },
        [](LogListView* l) { l->setScrollPosition(0); },
        [](LogListView* l) { l->listModel()->SortRows(3, 1); },
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        f.app.Event_Open();
        QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
        ASSERT_TRUE(w);
        ASSERT_LT(MainWindowKit::LogList(*w)->model()->rowCount(), kQsos);
        steps[k](MainWindowKit::LogList(*w));
        EXPECT_EQ(MainWindowKit::LogList(*w)->model()->rowCount(), kQsos);
        EXPECT_EQ(MainWindowKit::LogList(*w)->rowCountShown(), kQsos);
        closeMainWindow(f, w);
        DBModul::ClearDBase();
    }
    // A selection lands on its row; a scroll to the top shows the oldest QSO.
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    MainWindowKit::LogList(*w)->selectListRow(3);
    EXPECT_EQ(MainWindowKit::LogList(*w)->currentListRow(), 3);
    MainWindowKit::LogList(*w)->setScrollPosition(0);
    EXPECT_EQ(MainWindowKit::LogList(*w)->scrollPosition(), 0);
    EXPECT_EQ(MainWindowKit::LogList(*w)->model()->index(0, 3).data().toString(), "DL0");
    closeMainWindow(f, w);
    DBModul::ClearDBase();
}

// With none of the other programs running, each link listens for its program instead: at start-up
// only once the window is painted (until then the link waits, closed).
TEST(AppStartup, TheLinksListenForTheirProgramsOnlyAfterTheFirstPaint) {
    AppFixture f;
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    const QList<LocalLink*> links{MainWindowKit::Control<LocalLink>(*w, "IPCRouter"),
                                  MainWindowKit::Control<LocalLink>(*w, "IPCMavrette"),
                                  MainWindowKit::Control<LocalLink>(*w, "IPCCartelle")};
    QList<LocalLink::State> atExposure;
    struct Watch : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Expose && seen) std::exchange(seen, nullptr)();
            return false;
        }
    } watch;
    watch.seen = [&] {
        for (LocalLink* l : links)
            atExposure << l->state();
    };
    ASSERT_TRUE(RunLoop::until([&] { return w->windowHandle(); }, 5000));
    w->windowHandle()->installEventFilter(&watch);
    ASSERT_TRUE(RunLoop::until([&] { return !atExposure.isEmpty(); }, 5000));
    EXPECT_EQ(atExposure, QList<LocalLink::State>(3, LocalLink::State::Closed));
    EXPECT_TRUE(RunLoop::until(
        [&] {
            return std::all_of(links.begin(), links.end(),
                               [](LocalLink* l) { return l->state() == LocalLink::State::Listening; });
        },
        5000));
    closeMainWindow(f, w);
}

// A window the system never exposes still gets what waits for its first paint, a moment later:
// the links listen.
TEST(AppStartup, AWindowNeverExposedStillGetsWhatWaitsForItsFirstPaint) {
    AppFixture f;
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    // Installed after the window's own filter, so it sees the exposure first and swallows it.
    struct NoExposure : QObject {
        QObject* window = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override { return o == window && e->type() == QEvent::Expose; }
    } noExposure;
    noExposure.window = w->windowHandle();
    qApp->installEventFilter(&noExposure);
    EXPECT_TRUE(winmain::WaitsForFirstPaint(*w));
    EXPECT_TRUE(RunLoop::until(
        [&] {
            return MainWindowKit::Control<LocalLink>(*w, "IPCRouter")->state() == LocalLink::State::Listening;
        },
        10000));
    EXPECT_FALSE(winmain::WaitsForFirstPaint(*w));
    qApp->removeEventFilter(&noExposure);
    closeMainWindow(f, w);
}

TEST(AppStartup, StoredColoursAreReadUnderTheirOwnKeysOnly) {
    AppFixture f;
    {
        plist p(f.prefsPath());
        p.root->SetColor("DXColour", QColor(0x12, 0x34, 0x56));
        p.root->SetColor("ClusterColour", QColor(0xAB, 0xCD, 0xEF)); // not a key of the scheme
        p.root->SetInteger("RectBorderWidth", 5);
        p.Save();
    }
    f.app.Event_Open();
    EXPECT_EQ(rgb(f.app.ClusterColour), 0x123456u);
    EXPECT_EQ(rgb(f.app.WinBGColour), 0xF3FFE7u);
    EXPECT_EQ(f.app.RectBorderWidth, 5);
    EXPECT_EQ(f.app.InfoBoxBorderWidth, 2);
}

TEST(AppStartup, UserListsAreReadLineByLineAsTheyStand) {
    AppFixture f;
    f.writeData("LoTW_Users.txt", "DL1ABC\r\n k1abc \n\nw1aw\n");
    f.writeData("eQSL_Users.txt", "");
    f.app.ReadLoTWUser();
    f.app.ReadLoTWUser(); // twice gives the same list, not a doubled one
    f.app.ReadEqslUser();
    EXPECT_EQ(f.app.LoTW_Users, (QStringList{"DL1ABC", " k1abc ", "", "w1aw"}));
    EXPECT_TRUE(f.app.eQSL_Users.isEmpty());
    QFile::remove(f.xdg.dataFolder() + "/LoTW_Users.txt");
    f.app.ReadLoTWUser();
    EXPECT_TRUE(f.app.LoTW_Users.isEmpty());
    EXPECT_TRUE(f.notifier->messages.isEmpty());
}

TEST(AppStartup, AUserListLineIsItsBytesWithoutTheLineEnd) {
    const std::pair<QByteArray, QStringList> cases[] = {
        {"", {}},           {"\n", {""}},        {"DL1ABC", {"DL1ABC"}},       {"DL1ABC\r", {"DL1ABC"}},
        {"\r\n", {""}},     {"a\n\n", {"a", ""}}, {"a\r\r\n", {"a\r"}},        {"\xC4\n", {"\u00C4"}},
    };
    AppFixture f;
    for (const auto& [bytes, lines] : cases) {
        f.writeData("LoTW_Users.txt", bytes);
        EXPECT_EQ(App::ReadUserList(f.xdg.dataFolder() + "/LoTW_Users.txt"), lines) << bytes.toStdString();
    }
}

// Both lists are read while the main window is built, and are in when it is shown.
TEST(AppStartup, TheUserListsAreInWhenTheMainWindowIsShown) {
    AppFixture f;
    f.writeData("LoTW_Users.txt", "DL1ABC\nK1ABC\n");
    f.writeData("eQSL_Users.txt", "G4ABC\r\n");
    f.app.Event_Open();
    QMainWindow* w = MainWindowKit::Widget(f.app.OpenMainWindow());
    ASSERT_TRUE(w);
    EXPECT_EQ(f.app.LoTW_Users, (QStringList{"DL1ABC", "K1ABC"}));
    EXPECT_EQ(f.app.eQSL_Users, QStringList{"G4ABC"});
    closeMainWindow(f, w);
}

// A user list whose reading does not come back (a file that never answers: here a named pipe that
// nobody writes): the program's end waits for the reading only its bound, and the reading, let go
// once the pipe answers, touches nothing of the program's.
TEST(AppStartup, TheEndWaitsForAUserListThatDoesNotComeBackOnlyItsBound) {
    QTemporaryDir elsewhere; // outlives the fixture's folders, which go with it
    const QByteArray fifo = QFile::encodeName(elsewhere.filePath("never"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    std::atomic<bool> ended{false}, released{false};
    // The pipe answers (its end of file) once the program has ended, or after 20 s.
    std::thread releaser([&] {
        const QDeadlineTimer until(20000);
        while (!ended && !until.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int fd = -1;
        while ((fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) < 0 && !QDeadlineTimer(until).hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        released = true;
        if (fd >= 0) ::close(fd);
    });
    {
        AppFixture f;
        ASSERT_TRUE(QDir().mkpath(f.xdg.dataFolder()));
        ASSERT_TRUE(QFile::link(elsewhere.filePath("never"), f.xdg.dataFolder() + "/LoTW_Users.txt"));
        f.app.ReadUserListsMeanwhile();
    }
    EXPECT_FALSE(released.load()) << "the program's end waited for the reading";
    ended = true;
    releaser.join();
    // Time for the reading let go to end while the test still runs, so that the sanitizer sees what
    // it touches (no assertion: it may take longer).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST(AppColours, WindowsTakeTheSchemeByControlKind) {
    AppFixture f;
    f.app.Event_Open();
    f.app.EditTextColour = QColor(1, 2, 3);
    f.app.InfoBox1Colour = QColor(4, 5, 6);
    f.app.WindowTextColour = QColor(7, 8, 9);
    struct Case {
        const char* window;
        QRgb fieldBase, fieldText, areaBase, labelText;
    } cases[] = {
        {"WinSearch", 0xCFD5FF, 0x010203, 0xCFD5FF, 0x070809},
        // The statistics window's labels keep the grid's design colours.
        {"WinDXCCList", 0xCEDCB9, 0x040506, 0xCFD5FF, 0xFF0000},
        {"WinQSLIn", 0xCFD5FF, 0x010203, 0xCEDCB9, 0x070809},
    };
    for (const Case& c : cases) {
        QWidget w;
        w.setObjectName(c.window);
        auto* field = new QLineEdit(&w);
        auto* area = new QTextEdit(&w);
        auto* label = new QLabel("x", &w);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red); // a colour of the design
        label->setPalette(p);
        const QColor areaText = area->palette().color(QPalette::Text);
        f.app.SetColours(&w);
        SCOPED_TRACE(c.window);
        EXPECT_EQ(rgb(w.palette().color(QPalette::Window)), 0xF3FFE7u);
        EXPECT_EQ(rgb(field->palette().color(QPalette::Base)), c.fieldBase);
        EXPECT_EQ(rgb(field->palette().color(QPalette::Text)), c.fieldText);
        EXPECT_EQ(rgb(area->palette().color(QPalette::Base)), c.areaBase);
        EXPECT_EQ(area->palette().color(QPalette::Text), areaText);
        EXPECT_EQ(rgb(label->palette().color(QPalette::WindowText)), c.labelText);
    }
}
