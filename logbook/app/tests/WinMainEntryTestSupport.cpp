#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include <QComboBox>

void WinMainEntryTest::SetUp() {
    WinMainTest::SetUp();
    resetStandIns();
    EntrySpeech::install(&speech);
    DXCC::DXCCInitFrom(qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd"), QString());
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    RecordsSettings::current().DistancesIn = 0;
    MainWindowKit::SetOwnLocator(window(), QStringLiteral("JO62QM"));
    MainWindowKit::SetUTCOffset(window(), 0);
    Clock::fix(QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc()));
    MainWindowKit::SetNetworkAvailable(window(), [] { return false; });
    MainWindowKit::SetMark(window(), QStringLiteral("LogShowprevQSOs"), true);
    MainWindowKit::SetMark(window(), QStringLiteral("LogSpeakcallcheckresults"), false);
    MainWindowKit::SetMark(window(), QStringLiteral("cMSendData"), false);
}

void WinMainEntryTest::TearDown() {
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
    QTest::keyClicks(field, call);
}
