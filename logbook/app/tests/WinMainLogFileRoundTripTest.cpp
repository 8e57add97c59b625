// The log-file commands end to end on the real window: the first run creates a log, a new log is made
// through the menu, a QSO is saved with the window's own Save button, the list is exported as ADIF,
// another log is opened and then the first one again.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "logbook/app/LogListModel.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

int qsos(const QString& log, const QString& call) {
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
    SQLite::Statement q(db, "select count(*) from logbook where callsign=?");
    q.bind(1, call.toStdString());
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class WinMainLogFileRoundTripTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        resetStandIns();
        app->quitProgram = [] {};
        app->quitWaitMs = 0;
        bar->setFrontWindowProvider([this] { return static_cast<QWidget*>(&window()); });
    }
    void TearDown() override {
        resetStandIns();
        WinMainEntryTest::TearDown();
    }

    QString logName() {
        plist p(prefsPath());
        return p.root->GetString(QStringLiteral("LogName"), QStringLiteral("<none>"));
    }
    // The log named, open, in the title and remembered.
    void expectOpen(const QString& log) {
        ASSERT_NE(DBModul::DBase(), nullptr);
        EXPECT_EQ(DBModul::DBase()->file(), log);
        EXPECT_EQ(window().windowTitle(), log);
        EXPECT_EQ(logName(), log);
    }
    void saveQSO(const QString& call) {
        control<QLineEdit>("EditQRG")->setText("14025");
        control<QLineEdit>("EditMode")->setText("CW");
        control<QLineEdit>("EditRSTTX")->setText("599");
        control<QLineEdit>("EditRSTRX")->setText("599");
        typeCall(call);
        QTest::keyClick(control<QLineEdit>("EditCall"), Qt::Key_Tab);
        QTest::mouseClick(control<QPushButton>("PushSaveQSO"), Qt::LeftButton);
    }
    QStringList listedCalls() const {
        QStringList calls;
        for (int r = 0; r < logList()->rowCountShown(); ++r)
            calls << logList()->cell(r, 3);
        return calls;
    }
};

TEST_F(WinMainLogFileRoundTripTest, FirstRunNewLogSaveExportOpenAnotherAndBack) {
    // First run: no settings file, so the start-up creates a log and opens it like any other.
    ASSERT_FALSE(QFile::exists(prefsPath()));
    notes->files.push_back(xdg.path("First"));
    MainWindowKit::RunOpening(window());
    const QString first = QFileInfo(xdg.path("First.rsd")).absoluteFilePath();
    EXPECT_EQ(notes->messages, QStringList{Localisations::Msg_Preferencesnotfound_()});
    expectOpen(first);
    EXPECT_EQ(AdifSettings::current().MyCall, "NoCall"); // the station values of the new log
    showActive();

    // New log through the menu.
    notes->clear();
    notes->files.push_back(xdg.path("Station"));
    ASSERT_TRUE(bar->choose("LogNewLog"));
    const QString station = QFileInfo(xdg.path("Station.rsd")).absoluteFilePath();
    expectOpen(station);
    EXPECT_EQ(logList()->rowCountShown(), 0);

    // A QSO saved with the window's own button lands in the new log only.
    saveQSO("DL1ABC");
    EXPECT_TRUE(winmain::LastSaveStored(window()));
    EXPECT_EQ(qsos(station, "DL1ABC"), 1);
    EXPECT_EQ(qsos(first, "DL1ABC"), 0);
    EXPECT_EQ(listedCalls(), QStringList{"DL1ABC"});

    // ADIF export of the list: header, its empty line, one record and its empty line, CR LF only.
    notes->clear();
    const QString adif = xdg.path("export.adif");
    notes->files.push_back(adif);
    ASSERT_TRUE(bar->choose("LogExportADIF"));
    // Written off the window's thread.
    ASSERT_TRUE(WindowDriver::waitUntil([this] { return !winmain::LogExportRunning(window()); }, 60000));
    const QByteArray file = contents(adif);
    EXPECT_TRUE(notes->messages.isEmpty());
    EXPECT_EQ(file.count("<eoh>\r\n\r\n"), 1);
    EXPECT_EQ(file.count("<eor>"), 1);
    EXPECT_TRUE(file.contains("<call:6>DL1ABC"));
    EXPECT_TRUE(file.contains("<band:3>20m"));
    EXPECT_TRUE(file.endsWith("<eor>\r\n\r\n"));
    EXPECT_EQ(QByteArray(file).replace("\r\n", "").count('\n'), 0);
    EXPECT_EQ(QByteArray(file).replace("\r\n", "").count('\r'), 0);
    EXPECT_EQ(qsos(station, "DL1ABC"), 1); // the export changes nothing in the log

    // Open the other log: its own (empty) list, and a QSO saved now goes there.
    notes->clear();
    notes->files.push_back(first);
    ASSERT_TRUE(bar->choose("LogOpenLog"));
    expectOpen(first);
    EXPECT_TRUE(listedCalls().isEmpty());
    saveQSO("F5XYZ");
    EXPECT_EQ(qsos(first, "F5XYZ"), 1);
    EXPECT_EQ(qsos(station, "F5XYZ"), 0);

    // And back: the first QSO is listed again, the other log keeps its own.
    notes->files.push_back(station);
    ASSERT_TRUE(bar->choose("LogOpenLog"));
    expectOpen(station);
    EXPECT_EQ(listedCalls(), QStringList{"DL1ABC"});
    EXPECT_EQ(qsos(first, "F5XYZ"), 1);
    EXPECT_EQ(qsos(station, "DL1ABC"), 1);
    EXPECT_TRUE(notes->messages.isEmpty());
}

// The two display options of an opening, read from the settings at every opening.
TEST_F(WinMainLogFileRoundTripTest, DisplayOptionsApplyAtTheOpening) {
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path("Options")).has_value());
    const QString log = QFileInfo(xdg.path("Options.rsd")).absoluteFilePath();
    DBModul::ClearDBase();
    MainWindowKit::OpenLog(window(), log);
    EXPECT_TRUE(control<QLabel>("StaticPontaleur")->isHidden());
    EXPECT_NE(control<QLineEdit>("EditCall")->font().family(), "Monaco");
    writePrefs([](plistDict& d) {
        d.SetBoolean("ShowLinkStatus", true);
        d.SetBoolean("FixedWidthFonts", true);
    });
    MainWindowKit::OpenLog(window(), log);
    EXPECT_FALSE(control<QLabel>("StaticCartelle")->isHidden());
    EXPECT_FALSE(control<QLabel>("StaticMavrette")->isHidden());
    EXPECT_FALSE(control<QLabel>("StaticPontaleur")->isHidden());
    EXPECT_EQ(control<QLineEdit>("EditCall")->font().family(), "Monaco");
    EXPECT_EQ(control<QLabel>("StaticStatistic")->font().family(), "Monaco");
}
