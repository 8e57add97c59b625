// The link against the real fldigi: what reaches fldigi, what comes back from it, and the QSOs it
// logs itself. fldigi's side is checked by XML-RPC.
#include "logbook/operating/tests/FLdigiTestSupport.h"

#include "common/records/Country.h"
#include "common/ui/FormControls.h"
#include "common/ui/MenuTarget.h"
#include "testing/FldigiSuite.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTimer>

class FLdigiPeerTest : public WithFldigi<FLdigiTest> {
protected:
    void link(bool sendTrx, bool readTrx, const QString& logPath = QStringLiteral("Nil")) {
        writePrefs([&](plistDict& d) {
            d.SetString("FldHost", "127.0.0.1");
            d.SetString("FldPort", QString::number(fldigi->port()));
            d.SetBoolean("FldSendTRX", sendTrx);
            d.SetBoolean("FldReadTRX", readTrx);
            d.SetString("FldLogPath", logPath);
        });
        FLdigi::FldInit(face());
    }
    // fldigi's answer to `method` reaches `expected` (the link's own events run in between), within
    // what a loaded machine needs.
    static bool fldigiSays(const QString& method, const QString& expected) {
        return QTest::qWaitFor([&] { return fldigi->call(method).value_or(QString()) == expected; },
                               FldigiPeer::kReadyMs);
    }
};

TEST_F(FLdigiPeerTest, TheTransceiverAndTheCallReachFldigi) {
    link(true, false);
    ASSERT_TRUE(fldigi->call("main.set_frequency", {7000000.0}));
    ASSERT_TRUE(fldigiSays("main.get_frequency", "7000000.000000"));
    // The K3's "FA" reply gives eleven digits with leading zeros.
    FLdigi::QueueSetQRG("00014070000");
    EXPECT_TRUE(fldigiSays("main.get_frequency", "14070000.000000"));
    FLdigi::QueueSetMode("USB", true);
    EXPECT_TRUE(fldigiSays("rig.get_mode", "USB"));
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    EXPECT_TRUE(dynamic_cast<MenuTarget&>(*w).menuAction("FldigiSendData", -1));
    EXPECT_TRUE(fldigiSays("log.get_call", "DL1ABC"));
}

TEST_F(FLdigiPeerTest, FldigisModemFrequencyAndCallComeIntoTheForm) {
    QLineEdit* mode = control<QLineEdit>("EditMode");
    QLineEdit* qrg = control<QLineEdit>("EditQRG");
    link(false, true);
    ASSERT_TRUE(fldigi->call("modem.set_by_name", {QStringLiteral("BPSK63")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mode->text() == "PSK63"; }, FldigiPeer::kReadyMs))
        << mode->text().toStdString();
    ASSERT_TRUE(fldigi->call("main.set_frequency", {7035000.0}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qrg->text() == "7035.0"; }, FldigiPeer::kReadyMs))
        << qrg->text().toStdString();

    ASSERT_TRUE(fldigi->call("log.set_call", {QStringLiteral("dl1abc")}));
    control<QTimer>("TimerFldigiReadQRG")->stop();
    EXPECT_TRUE(app->menu_Menu_DigiFldigi_Action());
    EXPECT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("EditCall")->text() == "DL1ABC"; },
                                FldigiPeer::kReadyMs));
    EXPECT_EQ(control<FormLabel>("StaticCall")->text(), "DL1ABC");
    EXPECT_EQ(MainWindowKit::CallCountry(*w).DXCC, "DL");
}

TEST_F(FLdigiPeerTest, AQsoFldigiLogsIsImportedOnce) {
    const QString log = makeLog();
    link(false, false, fldigi->logPath());
    ASSERT_TRUE(fldigi->call("modem.set_by_name", {QStringLiteral("BPSK31")}));
    ASSERT_TRUE(fldigi->call("main.set_frequency", {14070000.0}));
    ASSERT_TRUE(fldigi->call("log.set_call", {QStringLiteral("DL2XYZ")}));
    const int macro = fldigi->macroIndex("Log QSO");
    ASSERT_GE(macro, 0);
    ASSERT_TRUE(fldigi->call("main.run_macro", {macro}));
    auto fldigiLog = [&] {
        QFile f(fldigi->logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    // fldigi writes its log on its own time; a loaded machine slows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fldigiLog().contains("DL2XYZ"); }, FldigiPeer::kReadyMs));
    // What fldigi wrote for the QSO: its frequency in MHz and its mode.
    const QRegularExpressionMatch written =
        QRegularExpression("<CALL:6>DL2XYZ.*?<FREQ:\\d+>([0-9.]+)|<FREQ:\\d+>([0-9.]+)[^\\n]*<CALL:6>DL2XYZ")
            .match(fldigiLog());
    ASSERT_TRUE(written.hasMatch());
    const double mhz = (written.captured(1).isEmpty() ? written.captured(2) : written.captured(1)).toDouble();
    const QRegularExpressionMatch mode = QRegularExpression("<MODE:\\d+>([A-Z0-9]+)").match(fldigiLog());
    ASSERT_TRUE(mode.hasMatch());

    auto qsos = [&] {
        QStringList out;
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "select callsign, qrg, mode from logbook");
        while (q.executeStep())
            out << QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(q.getColumn(0).getText()))
                       .arg(QString::fromUtf8(q.getColumn(1).getText()).toDouble() / 1000.0, 0, 'f', 6)
                       .arg(QString::fromUtf8(q.getColumn(2).getText()));
        return out;
    };
    const QString expected = QStringLiteral("DL2XYZ %1 %2").arg(mhz, 0, 'f', 6).arg(mode.captured(1));
    // The import runs off the window's thread: each check is waited for to its end.
    const auto imported = [] { return WindowDriver::waitUntil([] { return !FLdigi::ImportRunning(); }, 60000); };
    EXPECT_TRUE(app->menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action());
    ASSERT_TRUE(imported()) << "the import's end";
    EXPECT_EQ(qsos(), QStringList{expected});
    // A second check, and a check after the settings were read again as at a start, add nothing.
    EXPECT_TRUE(app->menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action());
    ASSERT_TRUE(imported()) << "the import's end";
    FLdigi::FldInit(face());
    EXPECT_TRUE(app->menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action());
    ASSERT_TRUE(imported()) << "the import's end";
    EXPECT_EQ(qsos(), QStringList{expected});
    EXPECT_TRUE(session->notifier.messages.isEmpty()) << session->notifier.messages.join('\n').toStdString();
}
