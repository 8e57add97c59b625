// The fldigi pacing against an XML-RPC server on 127.0.0.1, the clock, the own sun times, colours.
#include "logbook/app/tests/WinMainTestSupport.h"

#include "common/ui/FormControls.h"
#include "logbook/operating/FLdigi.h"
#include "testing/LocalHttpServer.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimeZone>

namespace {

// fldigi's XML-RPC interface: every call gets the status it is given and a frequency; the method
// names are recorded.
class RpcServer {
public:
    // Read again at each request, so a test can change it between two calls. The body of the reply
    // stays the same, which leaves the status as the only difference.
    int status = 200;
    QStringList methods;
    LocalHttpServer server;

    RpcServer() {
        // The handler holds `this`, so the object must stay where it was built. The server is
        // declared last and so is destroyed first, before the fields its handler uses.
        server.route("POST", "/RPC2", [this](const LocalHttpServer::Request& r) {
            // 12 is the length of "<methodName>". With that tag at position 0 and
            // main.get_frequency after it, a is 12 and b is 30, so mid() takes the 18 characters
            // of the name. Both tags are expected to be there.
            const qsizetype a = r.body.indexOf("<methodName>") + 12, b = r.body.indexOf("</methodName>");
            methods << QString::fromLatin1(r.body.mid(a, b - a));
            LocalHttpServer::Reply reply = LocalHttpServer::Reply::text(
                status, "<?xml version=\"1.0\"?><methodResponse><params><param><value><double>"
                        "14070000</double></value></param></params></methodResponse>");
            reply.contentType = "text/xml";
            return reply;
        });
    }
};

} // namespace

TEST_F(WinMainTest, FldigiPollingAlternatesAndNeverQueuesMoreThanTwo) {
    RpcServer rpc;
    // The port is known only once the server exists, and SetUp() has already built the window, so
    // the settings are written here and FldInit() is run after them.
    writePrefs([&](plistDict& d) {
        d.SetString("FldHost", "127.0.0.1");
        d.SetInteger("FldPort", rpc.server.port());
        d.SetBoolean("FldReadTRX", true);
    });
    FLdigi::FldInit(MainWindowKit::Face(window()));
    ASSERT_TRUE(control<QTimer>("TimerFldigiReadQRG")->isActive());
    ASSERT_TRUE(control<QTimer>("TimerFldigi")->isActive());
    int most = 0;
    QTimer probe;
    // Samples the queue every 5 ms while the wait below turns the event loop. It shows the longest
    // queue seen at a sample; a peak between two samples would go unnoticed.
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { most = std::max(most, int(FLdigi::FldigiCommand.size())); });
    probe.start(5);
    // Eight requests make four full rounds of frequency and mode, enough to show that the turns
    // are kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.methods.size() >= 8; }, 10000));
    EXPECT_LE(most, 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rpc.methods[i], i % 2 == 0 ? "main.get_frequency" : "modem.get_name") << i;
    // Shows that replies with status 200 do reach the parser, without which the -1 expected at the
    // end would prove nothing.
    EXPECT_GE(at("FLdigi.ParseData"), 0);

    // A reply with another status is dropped.
    control<QTimer>("TimerFldigiReadQRG")->stop();
    // The sending timer still runs, so questions already queued go out and their replies come in
    // before the status changes and the record is cleared.
    QTest::qWait(600);
    rpc.status = 500;
    askedCalls().clear();
    control<QLineEdit>("EditCall")->setText("");
    winmain::Run(window(), winmain::Handler::FldigiSendData);
    control<QLineEdit>("EditCall")->setText("EA8XYZ"); // the call as it stands when the request leaves
    const int before = int(rpc.methods.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rpc.methods.size() > before; }, 5000));
    EXPECT_EQ(rpc.methods.last(), "log.set_call");
    // The server notes the method before its reply is back at the client. Without this pause the
    // check below could pass simply because the reply had not arrived yet.
    QTest::qWait(100);
    EXPECT_EQ(at("FLdigi.ParseData"), -1);
}

// The read-back's questions go in as a pair or not at all: one still waiting (the sender behind on
// a busy machine) holds the next pair back, so the questions keep their turns.
TEST_F(WinMainTest, FldigiReadBackQueuesItsQuestionsAsAPair) {
    control<QTimer>("TimerFldigi")->stop(); // nothing is sent meanwhile
    QTimer* read = control<QTimer>("TimerFldigiReadQRG");
    // In the second and third rows one question of the pair still waits, and the queue stays at
    // one entry. In the last row the waiting command is not one of the two questions, so it holds
    // nothing back and the queue grows from one entry to three.
    const struct {
        QStringList before, after;
    } cases[] = {
        {{}, {"AskForQRG", "AskForMode"}},
        {{"AskForMode"}, {"AskForMode"}},
        {{"AskForQRG"}, {"AskForQRG"}},
        {{"SendCallsign"}, {"SendCallsign", "AskForQRG", "AskForMode"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.join(", ").toStdString());
        FLdigi::FldigiCommand = c.before;
        // The wait returns once the timeout has been delivered, so the window's own slot has run
        // by then. A second tick before stop() would change nothing, as a question is then already
        // waiting.
        QSignalSpy ticks(read, &QTimer::timeout);
        read->start(1);
        ASSERT_TRUE(ticks.wait(60000)) << "the read-back timer never ticked";
        read->stop();
        EXPECT_EQ(FLdigi::FldigiCommand.join(", ").toStdString(), c.after.join(", ").toStdString());
    }
}

TEST_F(WinMainTest, CocoaModemItemRunsTheScriptOnlyWhenItGetsItsMark) {
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    control<QLineEdit>("EditName")->setText("Hans");
    // Starts from a known mark, because each run flips it: the first sets it and launches once,
    // the second clears it and the count stays at 1.
    MainWindowKit::SetMark(window(), "cMSendData", false);
    EXPECT_TRUE(winmain::Run(window(), winmain::Handler::cMSendData));
    EXPECT_TRUE(winmain::Mark(window(), "cMSendData"));
    ASSERT_EQ(launches.launches.size(), 1);
    EXPECT_TRUE(winmain::Run(window(), winmain::Handler::cMSendData));
    EXPECT_FALSE(winmain::Mark(window(), "cMSendData"));
    EXPECT_EQ(launches.launches.size(), 1);
}

TEST_F(WinMainTest, ClockKeepsTheFieldsAtUtcInTheChosenMode) {
    // `mode` is the index chosen in PopupDate, offsetSeconds the local zone's distance east of UTC
    // and utcOffset the same in minutes. "old" in date or time means that the tick must leave that
    // field alone.
    struct Case {
        int mode;
        QString format;
        QString call;
        bool edit;
        int offsetSeconds;
        QDateTime local;
        QString date, time;
        int utcOffset;
    };
    const QDate d(2012, 3, 5);
    // 09:07 at 19800 s (5 h 30 min) east is 03:37 UTC; 00:10 there is 18:40 of the day before;
    // 22:00 at 3 h 30 min west is 01:30 of the next day. The fields stay as they are in mode 2
    // with a call entered, while a QSO is edited, and in mode 0. An unknown format holds back the
    // date but not the time. The offset is brought up to date in every row.
    const std::vector<Case> cases{
        {1, "DMY", "", false, 19800, QDateTime(d, QTime(9, 7)), "05-03-2012", "0337", 330},
        {1, "ymd", "", false, 19800, QDateTime(d, QTime(0, 10)), "2012-03-04", "1840", 330},
        {3, "MDY", "", false, -12600, QDateTime(d, QTime(22, 0)), "03-06-2012", "0130", -210},
        {2, "DMY", "DL1ABC", false, 0, QDateTime(d, QTime(9, 7)), "old", "old", 0},
        {1, "DMY", "", true, 3600, QDateTime(d, QTime(9, 7)), "old", "old", 60},
        {1, "XYZ", "", false, 0, QDateTime(d, QTime(9, 7)), "old", "0907", 0},
        {0, "DMY", "", false, 0, QDateTime(d, QTime(9, 7)), "old", "old", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " mode " + std::to_string(c.mode));
        // Carries its own fixed offset, so the results do not depend on the time zone of the
        // machine.
        const QDateTime local(c.local.date(), c.local.time(), QTimeZone(c.offsetSeconds));
        Clock::fix(local);
        winmain::SetAutoUTC(window(), true);
        RecordsSettings::current().DateFormat = c.format;
        MainWindowKit::SetQSOedit(window(), c.edit);
        control<QLineEdit>("EditCall")->setText(c.call);
        // Keeps the change of mode from running the slots connected to the popup, so that what the
        // fields show afterwards comes from the tick alone.
        control<QComboBox>("PopupDate")->blockSignals(true);
        control<QComboBox>("PopupDate")->setCurrentIndex(c.mode);
        control<QComboBox>("PopupDate")->blockSignals(false);
        control<QLineEdit>("EditDate")->setText("old");
        control<QLineEdit>("EditTime")->setText("old");
        // Set to a value other than 10000, so that a tick that changes the interval can be told
        // from one that leaves it. Only the row with a QSO being edited keeps 1000.
        control<QTimer>("TimerClock")->setInterval(1000);
        winmain::ClockTick(window());
        EXPECT_EQ(MainWindowKit::UTCOffset(window()), c.utcOffset);
        EXPECT_EQ(control<QLineEdit>("EditDate")->text(), c.date);
        EXPECT_EQ(control<QLineEdit>("EditTime")->text(), c.time);
        EXPECT_EQ(control<QTimer>("TimerClock")->interval(), c.edit ? 1000 : 10000);
    }
}

TEST_F(WinMainTest, OwnSunLineAndItsTwilightColour) {
    MainWindowKit::SetOwnLocator(window(), "JO62QM");
    MainWindowKit::SetUTCOffset(window(), 0);
    // The sun 12 degrees below the horizon is the limit of nautical twilight, which the end of the
    // line must name.
    winmain::SetTwilightHoehe(window(), -12);
    Clock::fix(QDateTime(QDate(2024, 6, 21), QTime(12, 0), QTimeZone(0)));
    winmain::CalcMySun(window());
    const QString line = control<QLabel>("StaticMySun")->text();
    EXPECT_TRUE(line.startsWith("My SR: ")) << line.toStdString();
    EXPECT_TRUE(line.contains("   My SS: "));
    EXPECT_TRUE(line.endsWith(" (nautical)"));

    struct Case {
        QString text;
        QTime at;
        bool twilight;
    };
    // 04:30 lies within 0412-0455 and 04:56 just past it. 00:05 lies within 2330-0015 although it
    // is smaller than the start, so a plain comparison of both ends would miss it. A range with
    // one end missing never counts as twilight, not even at 21:30 after a start at 2031, and
    // neither does a text without times.
    const std::vector<Case> cases{
        {"My SR: 0412z-0455z   My SS: 2031z-2114z (civil)", QTime(4, 30), true},
        {"My SR: 0412z-0455z   My SS: 2031z-2114z (civil)", QTime(4, 56), false},
        {"My SR: 0412z-0455z   My SS: 2031z-2114z (civil)", QTime(21, 0), true},
        {"My SR: 0412z-0455z   My SS: 2330z-0015z (civil)", QTime(0, 5), true}, // over midnight
        {"My SR: ----z-0455z   My SS: 2031z-++++ (civil)", QTime(4, 30), false},
        {"My SR: ----z-0455z   My SS: 2031z-++++ (civil)", QTime(21, 30), false},
        {"My Sunrise", QTime(4, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QDateTime t(QDate(2024, 6, 21), c.at, QTimeZone(0));
        Clock::fix(t);
        // The label's text is the input here: the times are taken from it and not calculated
        // again, so a test can set any range.
        control<QLabel>("StaticMySun")->setText(c.text);
        winmain::CheckMySun(window());
        EXPECT_EQ(textColour(control<QLabel>("StaticMySun")),
                  c.twilight ? theApp().EditColour : theApp().WindowTextColour);
    }
}

TEST_F(WinMainTest, StartUpDownloadsOpenOnlyWhenOnline) {
    writePrefs([](plistDict& d) {
        d.SetBoolean("AutoLoTWDL", true);
        d.SetBoolean("AutoeQSLDL", true);
    });
    MainWindowKit::SetNetworkAvailable(window(), [] { return false; });
    // Run twice on the same window: the attempt made offline opens nothing and does not use up the
    // one made online.
    winmain::TimerInit(window());
    EXPECT_TRUE(askedCalls().isEmpty());
    MainWindowKit::SetNetworkAvailable(window(), [] { return true; });
    winmain::TimerInit(window());
    // Compares the whole list, so both windows must open once each, in this order, and nothing
    // else may be recorded.
    EXPECT_EQ(askedCalls(), (QStringList{"show:WinLotWin", "show:WineQSLin"}));
}

TEST_F(WinMainTest, ColoursOfTheScheme) {
    // Each colour is different, so a label that takes the wrong one of them is noticed.
    theApp().RectTextColor = QColor(1, 2, 3);
    theApp().InfoBox4Colour = QColor(4, 5, 6);
    theApp().LoggingColour = QColor(7, 8, 9);
    theApp().EditColour = QColor(10, 11, 12);
    theApp().InfoBoxBorderWidth = 3;
    control<QLabel>("StaticEdit")->setText("Logging mode");
    winmain::SetColours(window());
    EXPECT_EQ(textColour(control<QLabel>("StaticDateFormat")), QColor(1, 2, 3));
    EXPECT_EQ(textColour(control<QLabel>("StaticStatCall")), QColor(4, 5, 6));
    EXPECT_EQ(textColour(control<QLabel>("StaticEdit")), QColor(7, 8, 9));
    EXPECT_EQ(control<FramedPanel>("Rect", 0)->borderWidth(), 3);
    EXPECT_EQ(control<QTextEdit>("TextRTTY")->palette().color(QPalette::Base), QColor(0x1A, 0x23, 0x4C));
    // The label's text decides its colour: "Logging mode" takes LoggingColour and "Edit mode"
    // takes EditColour, so the colours must be set again after the text changes.
    control<QLabel>("StaticEdit")->setText("Edit mode");
    winmain::SetColours(window());
    EXPECT_EQ(textColour(control<QLabel>("StaticEdit")), QColor(10, 11, 12));

    // A scheme saved while a link waits for its peer leaves its label red; an untouched link's
    // label takes the scheme's colour.
    control<LocalLink>("IPCCartelle")->recoverByListening();
    winmain::SetColours(window());
    EXPECT_EQ(textColour(control<QLabel>("StaticCartelle")), QColor(255, 0, 0));
    EXPECT_EQ(textColour(control<QLabel>("StaticMavrette")), QColor(1, 2, 3));
}

TEST_F(WinMainTest, HeadingArrowPointsWhereTheHeadingSays) {
    theApp().PointerColour = QColor(100, 100, 100);
    theApp().WinBGColour = QColor(0xF3, 0xFF, 0xE7);
    auto arrowAt = [this](int hdg) {
        winmain::SetHeading(window(), hdg);
        QImage img(40, 39, QImage::Format_ARGB32);
        // White differs from the pointer colour, so only pixels the arrow has painted are counted.
        img.fill(Qt::white);
        QPainter g(&img);
        winmain::PaintHeading(window(), g);
        // The painter must be finished with the image before the image is returned.
        g.end();
        return img;
    };
    // The arrow head is wide at its base and narrow at its tip: count its pixels on each side.
    auto count = [](const QImage& img, QRect area) {
        // Counts exact matches only; a pixel blended with the background at an edge is left out.
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixel(x, y) == QColor(100, 100, 100).rgb();
        return n;
    };
    // QRect takes a width and a height, so top covers rows 0 to 11 and bottom rows 13 to 38, left
    // columns 0 to 9 and right columns 11 to 39. Row 12 and column 10 between them belong to
    // neither side.
    const QRect top(0, 0, 40, 12), bottom(0, 13, 40, 26), left(0, 0, 10, 39), right(11, 0, 29, 39);
    const QImage up = arrowAt(0), down = arrowAt(180), west = arrowAt(270);
    EXPECT_GT(count(up, top), 0);
    EXPECT_GT(count(up, bottom), count(up, top)); // tip up, base below the centre
    // At 180 the tip points down and the wide base lies above; at 270 the tip points left, so the
    // larger count is on the right.
    EXPECT_GT(count(down, top), count(down, bottom));
    EXPECT_GT(count(west, right), count(west, left));
}
