// The modem scripts as fldigi calls: which calls each script makes, what each answers, and that
// calls reach the server one at a time in the order asked.
#include "logbook/operating/tests/WinRTTYTest.h"

#include "testing/LocalHttpServerThread.h"
#include "testing/LogCatcher.h"
#include "testing/ProcessReads.h"

using Call = ModemBridge::Call;

TEST_F(WinRTTYTest, ModemBridgeMapsEachScriptToItsCalls) {
    ModemBridge& b = ModemBridge::instance();
    struct Row {
        const char* script;
        QVariantList params;
        QList<Call> calls;
    };
    const Call unlock{"main.set_lock", "boolean", "0"}, lock{"main.set_lock", "boolean", "1"};
    auto carrier = [](int f) { return Call{"modem.set_carrier", "i4", QString::number(f)}; };
    const Row rows[] = {
        {"InitCocoaModem", {"WIDERTTY"}, {{"modem.set_by_name", "string", "RTTY"}}},
        {"InitCocoaModem", {"BPSK"}, {{"modem.set_by_name", "string", "BPSK31"}}},
        {"SetPSKMode", {"QPSK63"}, {{"modem.set_by_name", "string", "QPSK63"}}},
        {"SetTxTones", {1275.0, 1445.0}, {unlock, carrier(1360)}},
        {"SetRxTones", {1275.0, 1445.0}, {unlock, carrier(1360)}},
        // The receive tones move; the transmit tones stay where they are.
        {"SetRxTones", {1500.0, 1670.0}, {unlock, carrier(1360), lock, carrier(1585)}},
        {"SetTxTones", {1500.0, 1670.0}, {unlock, carrier(1585)}},
        {"SetBPSKRxTones", {1000}, {unlock, carrier(1585), lock, carrier(1000)}},
        {"SetReversCocoa", {"WIDERTTY", "True", "True"}, {{"main.set_reverse", "boolean", "1"}}},
        {"SendTextCocoaWithoutTX", {"WIDERTTY", "CQ"}, {{"text.add_tx", "string", "CQ"}}},
        {"SendTextCocoaWithoutTX", {"WIDERTTY", ""}, {}},
        {"TXCocoa", {"WIDERTTY"}, {{"main.tx", "", ""}}},
        {"RXCocoa", {"BPSK"}, {{"text.add_tx", "string", "^r"}}},
        {"FlushCocoa", {"BPSK"}, {{"text.clear_tx", "", ""}, {"main.abort", "", ""}}},
        {"FlushRxBuffer", {"WIDERTTY"}, {{"text.clear_rx", "", ""}}},
        {"PollTextCocoa", {"WIDERTTY"}, {{"rx.get_data", "", ""}}},
        {"ReadEcho", {"WIDERTTY"}, {{"tx.get_data", "", ""}}},
        {"GetPTT", {"WIDERTTY"}, {{"main.get_trx_state", "", ""}}},
        {"GetSpectrum", {"WIDERTTY"}, {}},
        {"GetNextSpectrum", {"WIDERTTY"}, {}},
        {"ShowMainWindow", {"On"}, {}},
        {"SetReplayTime", {"WIDERTTY", 10.0}, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(b.callsFor(r.script, r.params), r.calls) << r.script;
    bool known = true;
    b.callsFor("NoSuchScript", {}, &known);
    EXPECT_FALSE(known);

    EXPECT_EQ(ModemBridge::answerOf("PollTextCocoa", "Q1EgQ1E="), "CQ CQ");
    EXPECT_EQ(ModemBridge::answerOf("GetPTT", "RX"), "False");
    EXPECT_EQ(ModemBridge::answerOf("GetPTT", "TX"), "True");
    EXPECT_EQ(ModemBridge::answerOf("GetPTT", ""), "");
    EXPECT_EQ(ModemBridge::answerOf("GetNextSpectrum", ""), "301");
    EXPECT_EQ(ModemBridge::answerOf("GetSpectrum", ""), "");
    EXPECT_EQ(ModemBridge::answerOf("GetScriptVersion", "4.1.23"), "3");
}

TEST_F(WinRTTYTest, ModemBridgeCallsInOrderAndAnswersEmptyWhenNobodyListens) {
    ModemBridge& b = ModemBridge::instance();
    answers["tx.get_data"] = "<base64>REU=</base64>";
    QStringList got;
    b.run("TXCocoa", {"WIDERTTY"});
    b.run("SendTextCocoaWithoutTX", {"WIDERTTY", "CQ"});
    b.run("RXCocoa", {"WIDERTTY"});
    b.run("ReadEcho", {"WIDERTTY"}, [&](const QString& a) { got << a; });
    b.run("GetNextSpectrum", {"WIDERTTY"}, [&](const QString& a) { got << a; });
    EXPECT_TRUE(got.isEmpty()); // never inside the call
    ASSERT_TRUE(modemIdle());
    EXPECT_EQ(calls, (QStringList{"main.tx", "text.add_tx CQ", "text.add_tx ^r", "tx.get_data"}));
    EXPECT_EQ(got, (QStringList{"DE", "301"}));

    FLdigi::Port = 1; // nobody there
    got.clear();
    b.run("GetPTT", {"WIDERTTY"}, [&](const QString& a) { got << (a.isEmpty() ? "empty" : a); });
    ASSERT_TRUE(modemIdle(8000));
    EXPECT_EQ(got, QStringList{"empty"});
}

// A script's call whose answer never ends is given up past its size with a warning, and the script
// answers empty as for a modem that is not there; the next call is answered as ever. However fast
// the answer comes, it is read no further than a little past its size.
TEST_F(WinRTTYTest, ModemBridgeGivesUpAnEndlessAnswer) {
    ModemBridge& b = ModemBridge::instance();
    LocalHttpServerThread endless([](LocalHttpServer& s) { s.route("POST", "/RPC2", LocalHttpServer::Reply::streamed(-1)); });
    ASSERT_TRUE(endless.isListening());
    const int port = FLdigi::Port;
    FLdigi::Port = QUrl(endless.url()).port();
    LogCatcher log;
    QStringList got;
    const qint64 readBefore = ProcessReadBytes();
    b.run("GetPTT", {"WIDERTTY"}, [&](const QString& a) { got << (a.isEmpty() ? "empty" : a); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, FLdigi::kReplyDeadlineMs + 20000))
        << "the script did not answer";
    if (readBefore >= 0) {
        // The read-ahead, the framing and the process's other reads.
        const qint64 read = ProcessReadBytes() - readBefore;
        EXPECT_LE(read, 2 * FLdigi::kReplyMaxBytes) << read << " bytes read";
        EXPECT_GT(endless.streamedBytes(), FLdigi::kReplyMaxBytes) << "the server sent past the limit";
    }
    EXPECT_EQ(got, QStringList{"empty"});
    EXPECT_TRUE(log.contains("fldigi's answer to main.get_trx_state was given up: it is larger than 1024 KiB"))
        << log.warnings().join('|').toStdString();

    FLdigi::Port = port;
    answers["main.get_trx_state"] = "RX";
    b.run("GetPTT", {"WIDERTTY"}, [&](const QString& a) { got << a; });
    ASSERT_TRUE(modemIdle());
    EXPECT_EQ(got, (QStringList{"empty", "False"}));
}
