// The queue, the requests on the wire and the replies, against an XML-RPC server on 127.0.0.1.
#include "logbook/operating/tests/FLdigiTestSupport.h"

#include "common/records/Country.h"
#include "common/ui/FormControls.h"
#include "testing/LocalHttpServer.h"
#include "testing/LocalHttpServerThread.h"
#include "testing/ProcessReads.h"
#include "testing/LogCatcher.h"

#include <QLineEdit>
#include <QTimer>

namespace {

QString methodOf(const LocalHttpServer::Request& r) {
    const qsizetype a = r.body.indexOf("<methodName>") + 12, b = r.body.indexOf("</methodName>");
    return QString::fromUtf8(r.body.mid(a, b - a));
}

// fldigi's XML-RPC interface: each method answers what `replies` holds for it (an empty value
// otherwise), after the delay given for it.
class RpcServer {
public:
    LocalHttpServer server;
    QHash<QString, LocalHttpServer::Reply> replies;

    RpcServer() {
        server.route("POST", "/RPC2", [this](const LocalHttpServer::Request& r) {
            LocalHttpServer::Reply reply = replies.value(methodOf(r), LocalHttpServer::Reply::text(200, rpcReply("")));
            reply.contentType = "text/xml";
            return reply;
        });
    }
    void answer(const QString& method, const QByteArray& value, int delayMs = 0, int status = 200) {
        LocalHttpServer::Reply r = LocalHttpServer::Reply::text(status, rpcReply(value));
        r.delayMs = delayMs;
        replies[method] = r;
    }
    QStringList methods() const {
        QStringList m;
        for (const LocalHttpServer::Request& r : server.requests())
            m << methodOf(r);
        return m;
    }
};

} // namespace

class FLdigiLinkTest : public FLdigiTest {
protected:
    RpcServer rpc;
    void SetUp() override {
        FLdigiTest::SetUp();
        ASSERT_TRUE(rpc.server.isListening());
    }
    // Queues the entries and then a marker question, and returns the methods that reached the
    // server up to the marker's.
    QStringList sendThrough(const QStringList& entries) {
        rpc.server.clearRequests();
        FLdigi::FldigiCommand << entries << QStringLiteral("AskForCall");
        if (!QTest::qWaitFor([&] { return rpc.methods().contains("log.get_call"); }, 5000)) return {"<timeout>"};
        QStringList m = rpc.methods();
        m.removeLast();
        return m;
    }
};

TEST_F(FLdigiLinkTest, SettingsLoadWithTheirDefaultsAndLeaveTheQueue) {
    FLdigi::FldigiCommand = {"AskForQRG"};
    FLdigi::LastCmd = "AskForMode";
    control<QTimer>("TimerFldigi")->stop();
    FLdigi::FldInit(face());
    EXPECT_EQ(FLdigi::Host, "localhost");
    EXPECT_EQ(FLdigi::Port, 7362);
    EXPECT_FALSE(FLdigi::SendTrxData);
    EXPECT_FALSE(FLdigi::ReadTRXData);
    EXPECT_EQ(FLdigi::FlDigiPath, "Nil");
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(1978, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(FLdigi::LastChange, FLdigi::LastQSO);
    EXPECT_TRUE(FLdigi::LastCmd.isEmpty());
    EXPECT_EQ(FLdigi::FldigiCommand, QStringList{"AskForQRG"});
    EXPECT_FALSE(control<QTimer>("TimerFldigiReadQRG")->isActive());

    const std::pair<QVariant, int> ports[] = {{7401, 7401}, {QString("7400"), 7400}, {QString("abc"), 0}};
    for (const auto& [stored, port] : ports) {
        QFile::remove(prefsPath());
        writePrefs([&, &stored = stored](plistDict& d) {
            if (stored.typeId() == QMetaType::Int)
                d.SetInteger("FldPort", stored.toInt());
            else
                d.SetString("FldPort", stored.toString());
            d.SetBoolean("FldReadTRX", true);
            d.SetString("FldLastQSO", "2024-05-01 10:11:12");
        });
        FLdigi::FldInit(face());
        EXPECT_EQ(FLdigi::Port, port) << stored.toString().toStdString();
    }
    EXPECT_EQ(FLdigi::LastQSO, QDateTime(QDate(2024, 5, 1), QTime(10, 11, 12), QTimeZone::utc()));
    EXPECT_TRUE(control<QTimer>("TimerFldigiReadQRG")->isActive());
    EXPECT_EQ(control<QTimer>("TimerFldigiReadQRG")->interval(), 750);
}

TEST_F(FLdigiLinkTest, RequestsLeaveAsTheyAreOnTheWire) {
    useServer(rpc.server.port());
    control<QLineEdit>("EditCall")->setText("A&B<C");
    FLdigi::FldigiCommand << "SendCallsign";
    ASSERT_TRUE(rpc.server.waitForRequests(1));
    const LocalHttpServer::Request r = rpc.server.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/RPC2");
    EXPECT_EQ(r.header("content-type"), "text/xml");
    EXPECT_EQ(r.header("user-agent"), "Talvor");
    EXPECT_EQ(r.header("host"), "127.0.0.1");
    EXPECT_EQ(r.header("content-length"), QByteArray::number(r.body.size()));
    EXPECT_EQ(r.body, FLdigi::RequestBody("log.set_call", "string", "A&B<C"));
    EXPECT_TRUE(r.body.contains("<string>A&amp;B&lt;C</string>"));
    EXPECT_TRUE(QTest::qWaitFor([] { return FLdigi::LastCmd.isEmpty(); }, 2000));

    // A port in the host wins over the port setting, and goes into the "Host" header.
    writePrefs([&](plistDict& d) {
        d.SetString("FldHost", QStringLiteral("127.0.0.1:%1").arg(rpc.server.port()));
        d.SetString("FldPort", "1");
    });
    FLdigi::FldInit(face());
    rpc.server.clearRequests();
    FLdigi::FldigiCommand << "AskForQRG";
    ASSERT_TRUE(rpc.server.waitForRequests(1));
    EXPECT_EQ(rpc.server.requests().first().header("host"), QStringLiteral("127.0.0.1:%1").arg(rpc.server.port()).toUtf8());
    EXPECT_EQ(rpc.server.requests().first().body, FLdigi::RequestBody("main.get_frequency"));
}

TEST_F(FLdigiLinkTest, EachEntryIsUsedOnceAndOnlyGuardedOnesSend) {
    useServer(rpc.server.port(), true);
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    struct Case {
        const char* entry;
        QStringList methods;
        const char* argument; // the typed element that went out
    };
    const Case cases[] = {
        {"askformode", {"modem.get_name"}, nullptr},
        {"ASKFORQRG", {"main.get_frequency"}, nullptr},
        {"SetQRG,00014070000", {"main.set_frequency"}, "<double>00014070000</double>"},
        {"SetMode,USB,ignored", {"main.set_rig_mode"}, "<string>USB</string>"},
        {"sendcallsign", {"log.set_call"}, "<string>DL1ABC</string>"},
        {"SetQRG", {}, nullptr},
        {"SetQRG,", {}, nullptr},
        {"SetMode,", {}, nullptr},
        {"Tune,14070000", {}, nullptr},
        {"", {}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendThrough({c.entry}), c.methods) << c.entry;
        if (c.argument) {
            EXPECT_TRUE(rpc.server.requests().first().body.contains(c.argument)) << c.entry;
        }
        EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
    }
    // Without "FldSendTRX" the transceiver's values are consumed unsent; the call still goes.
    useServer(rpc.server.port(), false);
    EXPECT_EQ(sendThrough({"SetQRG,7035000", "SetMode,CW", "SendCallsign"}), QStringList{"log.set_call"});
    // The call as it stands when the entry is sent; an empty call sends nothing.
    control<QTimer>("TimerFldigi")->stop();
    FLdigi::FldigiCommand << "SendCallsign";
    control<QLineEdit>("EditCall")->setText("EA8XYZ");
    control<QTimer>("TimerFldigi")->start();
    EXPECT_EQ(sendThrough({}), QStringList{"log.set_call"});
    EXPECT_TRUE(rpc.server.requests().first().body.contains("<string>EA8XYZ</string>"));
    control<QLineEdit>("EditCall")->clear();
    EXPECT_EQ(sendThrough({"SendCallsign"}), QStringList{});
}

TEST_F(FLdigiLinkTest, AGuardedRequestLeavesTheAwaitedOne) {
    useServer(rpc.server.port(), false);
    control<QTimer>("TimerFldigi")->stop();
    rpc.answer("modem.get_name", "BPSK31", 1500);
    FLdigi::FldigiCommand = {"AskForMode", "SetQRG,7035000"};
    FLdigi::SendTimedCommand(face());
    EXPECT_EQ(FLdigi::LastCmd, "AskForMode");
    FLdigi::SendTimedCommand(face());
    EXPECT_EQ(FLdigi::LastCmd, "AskForMode");
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("EditMode")->text() == "PSK31"; }, 5000));
    EXPECT_TRUE(FLdigi::LastCmd.isEmpty());
}

TEST_F(FLdigiLinkTest, ASlowReplyOvertakenByTheNextRequestIsDropped) {
    useServer(rpc.server.port());
    control<QLineEdit>("EditMode")->setText("CW");
    control<QLineEdit>("EditCall")->clear();
    // Read as the answer of the next request, the slow call reply would put "RTTY" into the mode.
    rpc.answer("log.get_call", "RTTY", 800);
    rpc.answer("modem.get_name", "BPSK31");
    FLdigi::FldigiCommand << "AskForCall" << "AskForMode";
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("EditMode")->text() == "PSK31"; }, 5000));
    QTest::qWait(1200);
    EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "PSK31");
    EXPECT_TRUE(control<QLineEdit>("EditCall")->text().isEmpty());
    EXPECT_EQ(rpc.methods(), (QStringList{"log.get_call", "modem.get_name"}));
    EXPECT_TRUE(FLdigi::LastCmd.isEmpty());
}

TEST_F(FLdigiLinkTest, FaultsAndOtherStatusesChangeNothing) {
    useServer(rpc.server.port());
    control<QLineEdit>("EditMode")->setText("CW");
    LocalHttpServer::Reply fault = LocalHttpServer::Reply::text(
        200, "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name>"
             "<value><int>-1</int></value></member></struct></value></fault></methodResponse>");
    fault.contentType = "text/xml";
    rpc.replies["modem.get_name"] = fault;
    FLdigi::FldigiCommand << "AskForMode";
    ASSERT_TRUE(rpc.server.waitForRequests(1));
    ASSERT_TRUE(QTest::qWaitFor([] { return FLdigi::LastCmd.isEmpty(); }, 2000));
    EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "CW");

    // A reply with another status is not read at all: the request stays awaited.
    rpc.answer("modem.get_name", "BPSK31", 0, 500);
    FLdigi::FldigiCommand << "AskForMode";
    ASSERT_TRUE(rpc.server.waitForRequests(2));
    QTest::qWait(300);
    EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "CW");
    EXPECT_EQ(FLdigi::LastCmd, "AskForMode");
}

// An answer that never ends, fast or slow, is given up past its size or its time with a warning
// saying which; nothing of it reaches the form and the next answer is taken as ever. However fast it
// comes, it is read no further than a little past its size.
TEST_F(FLdigiLinkTest, AnAnswerPastItsSizeOrTimeIsGivenUpAndSaysWhy) {
    LocalHttpServerThread fast([](LocalHttpServer& s) { s.route("POST", "/RPC2", LocalHttpServer::Reply::streamed(-1)); });
    ASSERT_TRUE(fast.isListening());
    const struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        QString warning;
        bool fromTheFastServer = false;
    } cases[] = {
        {"endless", LocalHttpServer::Reply::streamed(-1),
         "fldigi's answer to AskForMode was given up: it is larger than 1024 KiB"},
        {"endless from a fast server", {}, "fldigi's answer to AskForMode was given up: it is larger than 1024 KiB", true},
        {"endless and slow", LocalHttpServer::Reply::streamed(-1, 64, 100, false),
         "fldigi's answer to AskForMode was given up: it did not end within 10 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useServer(c.fromTheFastServer ? quint16(QUrl(fast.url()).port()) : rpc.server.port());
        LogCatcher log;
        control<QLineEdit>("EditMode")->setText("CW");
        rpc.replies["modem.get_name"] = c.reply;
        const qint64 readBefore = ProcessReadBytes();
        FLdigi::FldigiCommand << "AskForMode";
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(c.warning); }, FLdigi::kReplyDeadlineMs + 20000))
            << "no warning that the answer was given up; warnings: " << log.warnings().join('|').toStdString();
        if (c.fromTheFastServer && readBefore >= 0) {
            // The read-ahead, the framing and the process's other reads; without the socket's bound a
            // late thread takes in whatever the system's buffers hold at once.
            const qint64 read = ProcessReadBytes() - readBefore;
            EXPECT_LE(read, 2 * FLdigi::kReplyMaxBytes) << read << " bytes read";
            EXPECT_GT(fast.streamedBytes(), FLdigi::kReplyMaxBytes) << "the server sent past the limit";
        }
        EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "CW");
        EXPECT_EQ(FLdigi::LastCmd, "AskForMode");

        useServer(rpc.server.port());
        rpc.answer("modem.get_name", "BPSK31");
        FLdigi::FldigiCommand << "AskForMode";
        ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("EditMode")->text() == "PSK31"; }, 5000))
            << "the next answer was not taken";
    }
}

TEST_F(FLdigiLinkTest, ReadBackAlternatesAndASentFrequencyPushesItBack) {
    writePrefs([&](plistDict& d) {
        d.SetString("FldHost", "127.0.0.1");
        d.SetInteger("FldPort", rpc.server.port());
        d.SetBoolean("FldReadTRX", true);
        d.SetBoolean("FldSendTRX", true);
    });
    FLdigi::FldInit(face());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.methods().size() >= 4; }, 5000));
    const QStringList m = rpc.methods().mid(0, 4);
    EXPECT_EQ(m, (QStringList{"main.get_frequency", "modem.get_name", "main.get_frequency", "modem.get_name"}));
    // Sent just after a tick of the read-back timer, a frequency restarts its full period.
    QTimer* readBack = control<QTimer>("TimerFldigiReadQRG");
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBack->remainingTime() > 700; }, 2000));
    control<QTimer>("TimerFldigi")->stop();
    FLdigi::FldigiCommand = {"SetQRG,7035000"};
    QTest::qWait(300);
    FLdigi::SendTimedCommand(face());
    EXPECT_GT(readBack->remainingTime(), 700);
}

TEST_F(FLdigiLinkTest, RepliesCarryCallModeAndFrequencyIntoTheForm) {
    // The call: trimmed, upper case, on a cleared form, analysed.
    control<QLineEdit>("EditName")->setText("Hans");
    FLdigi::ParseData(face(), "AskForCall", rpcReply("<string> dl1abc </string>"));
    EXPECT_EQ(control<QLineEdit>("EditCall")->text(), "DL1ABC");
    EXPECT_TRUE(control<QLineEdit>("EditName")->text().isEmpty());
    EXPECT_EQ(control<FormLabel>("StaticCall")->text(), "DL1ABC");
    EXPECT_EQ(MainWindowKit::CallCountry(*w).DXCC, "DL");
    FLdigi::ParseData(face(), "AskForCall", rpcReply(""));
    EXPECT_EQ(control<QLineEdit>("EditCall")->text(), "DL1ABC");

    // The mode, empty for a name outside the table; never in edit mode.
    FLdigi::ParseData(face(), "askformode", rpcReply("bpsk63"));
    EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "PSK63");
    FLdigi::ParseData(face(), "AskForMode", rpcReply("MFSK8"));
    EXPECT_TRUE(control<QLineEdit>("EditMode")->text().isEmpty());
    control<FormLabel>("StaticEdit")->setText("Edit mode");
    FLdigi::ParseData(face(), "AskForMode", rpcReply("RTTY"));
    EXPECT_TRUE(control<QLineEdit>("EditMode")->text().isEmpty());
    control<FormLabel>("StaticEdit")->setText("Logging Mode");

    // The frequency, once per reply text, with a point; not in edit mode, never a non-frequency.
    struct Step {
        QByteArray value;
        bool editMode;
        const char* field;
        const char* lastQrg;
    };
    const Step steps[] = {
        {"<double>7035000</double>", false, "7035.0", "7035000"},
        {"7035000", false, "x", "7035000"},
        {"7035000.0", false, "7035.0", "7035000.0"},
        {"abc", false, "x", "7035000.0"},
        {"0", false, "x", "7035000.0"},
        {"14070000", true, "x", "14070000"},
        {"14070000", false, "x", "14070000"},
    };
    for (const Step& s : steps) {
        control<QLineEdit>("EditQRG")->setText("x");
        control<FormLabel>("StaticEdit")->setText(s.editMode ? "Edit mode" : "Logging Mode");
        FLdigi::ParseData(face(), "AskForQRG", rpcReply(s.value));
        EXPECT_EQ(control<QLineEdit>("EditQRG")->text(), s.field) << s.value.constData();
        EXPECT_EQ(FLdigi::LastQRG, s.lastQrg) << s.value.constData();
    }

    // With a transceiver the frequency goes to the transceiver, not into the field.
    TRCVR::TRXType = 1;
    control<QLineEdit>("EditQRG")->setText("x");
    FLdigi::ParseData(face(), "AskForQRG", rpcReply("3573000"));
    EXPECT_EQ(control<QLineEdit>("EditQRG")->text(), "x");
    EXPECT_EQ(FLdigi::LastQRG, "3573000");

    // Replies to set-requests carry nothing; each empties the request awaited.
    FLdigi::LastCmd = "SetQRG";
    control<QLineEdit>("EditMode")->setText("CW");
    FLdigi::ParseData(face(), "SetQRG", rpcReply("BPSK31"));
    EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "CW");
    EXPECT_TRUE(FLdigi::LastCmd.isEmpty());
}
