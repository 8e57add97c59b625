#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "testing/WindowDriver.h"

#include <QComboBox>

void WinMainEntryTest::SetUp() {
    WinMainTest::SetUp();
    resetStandIns();
    EntrySpeech::install(&speech);
    // Without TALVOR_SHARE_DIR the path becomes /DXCC.rsd. If the data is not valid, the assertion
    // below ends SetUp, and GoogleTest skips the test body but still runs TearDown.
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    RecordsSettings::current().DistancesIn = 0;
    MainWindowKit::SetOwnLocator(window(), QStringLiteral("JO62QM"));
    MainWindowKit::SetUTCOffset(window(), 0);
    // The same moment as the 01-06-2024 and 1200 that fillFormButCall enters, given the DMY order
    // and zero UTC offset set above.
    Clock::fix(QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc()));
    MainWindowKit::SetNetworkAvailable(window(), [] { return false; });
    MainWindowKit::SetMark(window(), QStringLiteral("LogShowprevQSOs"), true);
    MainWindowKit::SetMark(window(), QStringLiteral("LogSpeakcallcheckresults"), false);
    MainWindowKit::SetMark(window(), QStringLiteral("cMSendData"), false);
}

void WinMainEntryTest::TearDown() {
    // The speech member dies with the fixture, so the installed pointer to it has to go first.
    EntrySpeech::install(nullptr);
    resetStandIns();
    RecordsSettings::reset();
    DXCC::Reset();
    WinMainTest::TearDown();
}

void WinMainEntryTest::fillFormButCall() {
    const std::pair<const char*, const char*> fields[] = {
        {"EditDate", "01-06-2024"}, {"EditTime", "1200"}, {"EditQRG", "14025"},
        {"EditMode", "CW"},         {"EditRSTTX", "599"}, {"EditRSTRX", "599"},
        {"EditQSL", "W"},           {"EditLW", "W"},      {"EditeQSL", "W"}};
    for (const auto& [name, text] : fields)
        control<QLineEdit>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    control<QComboBox>(QStringLiteral("ComboPower"))->setEditText(QStringLiteral("100"));
}

void WinMainEntryTest::showForTyping() {
    control<QComboBox>(QStringLiteral("PopupDate"))->setCurrentIndex(0); // date and time typed
    MainWindowKit::SetMark(window(), QStringLiteral("LogShowprevQSOs"), false);
    showActive();
}

void WinMainEntryTest::showActive() {
    window().show();
    window().activateWindow();
    // A failed ASSERT returns from this function alone; the caller runs on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
}

bool WinMainEntryTest::readyForACall() {
    window().activateWindow();
    if (!QTest::qWaitForWindowActive(&window())) return false;
    fillFormButCall();
    control<QLineEdit>(QStringLiteral("EditLocator"))->clear();
    QLineEdit* call = control<QLineEdit>(QStringLiteral("EditCall"));
    call->clear();
    call->setFocus();
    return true;
}

void WinMainEntryTest::typeCall(const QString& call) {
    QLineEdit* field = control<QLineEdit>(QStringLiteral("EditCall"));
    field->setFocus();
    // The keys add to what the field already holds, so it must be empty beforehand, as
    // readyForACall leaves it.
    QTest::keyClicks(field, call);
}

void WinMainEntryTest::expectStoredAsTyped(const QString& call, const std::string& stored, int beeps) {
    const auto field = [this](const char* name) {
        return control<QLineEdit>(QString::fromLatin1(name))->text().toStdString();
    };
    const auto count = [&] { return text("select count(*) from logbook where callsign=?", {call}); };
    // Polls for up to five seconds until the count is exactly 1, so a duplicate row fails just as
    // a missing one does. The checks below still run after a failure.
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return count() == QLatin1String("1"); }, 5000))
        << "nothing stored; the form holds time " << field("EditTime") << ", frequency " << field("EditQRG")
        << ", reports " << field("EditRSTTX") << '/' << field("EditRSTRX") << ", power "
        << control<QComboBox>(QStringLiteral("ComboPower"))->currentText().toStdString() << ", CQ zone "
        << field("EditCQ");
    // In SQL one NULL column makes the whole joined text NULL, so each of the six must be filled
    // for a match.
    EXPECT_EQ(text("select time || '/' || qrg || '/' || rsttx || '/' || rstrx || '/' || power || '/' || cq "
                   "from logbook where callsign=?",
                   {call})
                  .toStdString(),
              stored);
    EXPECT_EQ(notes->beeps, beeps);
}
