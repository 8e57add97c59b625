/*
 * Builds the program state around each media test and takes it down again. SetUp creates the app,
 * menu bar and main window in that order, then sets fixed values; TearDown destroys the three in
 * reverse. A test that needs a log calls makeLog itself.
 */
#include "logbook/media/tests/MediaTestSupport.h"

#include "common/platform/Clock.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"

#include <QMainWindow>
#include <QTimeZone>

// Defined here because the header only forward-declares the types held by unique_ptr, whose
// deletion needs them complete.
MediaWindowTest::MediaWindowTest() = default;
MediaWindowTest::~MediaWindowTest() = default;

void MediaWindowTest::SetUp() {
    ExternalActions::installRecorder(&launches);
    askedCalls().clear();
    resetStandIns();
    DBModul::Reset();
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    w = MainWindowKit::Open();
    MainWindowKit::SetQuit(*w, [this](int code) { quitCode = code; });
    MainWindowKit::SetLinkPaths(*w, xdg.path("router"), xdg.path("mavrette"), xdg.path("cartelle"));
    resetStandIns();
    EntrySpeech::install(&speech);
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    // A failure leaves SetUp here: the settings below are skipped and the test body does not run,
    // but TearDown still does.
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    RecordsSettings::current().DistancesIn = 0;
    MainWindowKit::SetOwnLocator(*w, QStringLiteral("JO62QM"));
    MainWindowKit::SetUTCOffset(*w, 0);
    Clock::fix(QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc()));
    MainWindowKit::SetNetworkAvailable(*w, [] { return false; });
    MenuBar1::instance()->setChecked(QStringLiteral("LogShowprevQSOs"), true);
    MenuBar1::instance()->setChecked(QStringLiteral("LogSpeakcallcheckresults"), false);
    MenuBar1::instance()->setChecked(QStringLiteral("cMSendData"), false);
}

void MediaWindowTest::TearDown() {
    // The installed pointer is to a fixture member, so it must not outlast the fixture.
    EntrySpeech::install(nullptr);
    resetStandIns();
    RecordsSettings::reset();
    DXCC::Reset();
    Clock::release();
    w.reset();
    bar.reset();
    app.reset();
    resetStandIns();
    DBModul::Reset();
    ExternalActions::installRecorder(nullptr);
}

void MediaWindowTest::makeLog() {
    // A failure returns only from makeLog; the calling test continues unless it checks
    // HasFatalFailure().
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path(QStringLiteral("Fixture"))).has_value());
}
