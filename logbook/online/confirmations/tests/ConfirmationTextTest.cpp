// A large LoTW report or eQSL inbox, given as a file or answered by the service on 127.0.0.1, is
// decoded and cut into its records while the confirmation window's event loop keeps turning; a
// window closed meanwhile takes nothing into the log.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/online/confirmations/WinLotWin.h"
#include "logbook/online/confirmations/WineQSLin.h"
#include "testing/OpenFiles.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace {

using Reply = LocalHttpServer::Reply;

// Enough records that their cut takes a while even on a fast machine, few enough for the
// sanitizers; the import itself is not waited for. Past the first, each record holds only its
// call: the cut, one string a record, outweighs the decoding of the bytes, which the file's read
// does off the window's thread anyway.
constexpr int kRecords = 200000;

QByteArray field(const char* name, const QByteArray& v) {
    return '<' + QByteArray(name) + ':' + QByteArray::number(v.size()) + '>' + v;
}

// Record 0 is the log's QSO (DL1AB, 2024-05-01 12:00 on 20m); the others are not in the log.
QByteArray call(int i) {
    return i == 0 ? QByteArray("DL1AB") : "K" + QByteArray::number(i % 9 + 1) + "X" + QByteArray::number(i);
}

QByteArray lotwReport() {
    QByteArray t = "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                   "<APP_LoTW_LASTQSL:19>2024-05-02 10:00:00\n<eoh>\n";
    t += field("CALL", call(0)) + field("BAND", "20M") + field("MODE", "CW") + field("QSO_DATE", "20240501") +
         field("TIME_ON", "1200") + field("QSL_RCVD", "Y") + "<eor>\n";
    for (int i = 1; i < kRecords; ++i)
        t += field("CALL", call(i)) + "<eor>\n";
    return t + "<APP_LoTW_EOF>\n";
}

QByteArray eqslInbox() {
    QByteArray t = "eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n";
    t += field("CALL", call(0)) + field("QSO_DATE", "20240501") + field("TIME_ON", "1200") +
         field("BAND", "20M") + field("MODE", "CW") + "<EOR>\r\n";
    for (int i = 1; i < kRecords; ++i)
        t += field("CALL", call(i)) + "<EOR>\r\n";
    return t;
}

class ConfirmationText : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        online->LotWUser = online->eQSLUser = "DL1AB";
        online->LotWPassWord = online->eQSLPassWord = "secret";
        online->LotWLastQSL = "2024-01-01 00:00:00";
        services.answer("/lotwuser/lotwreport.adi", Reply::text(200, lotwReport()));
        services.answer(
            "/qslcard/DownloadInBox.cfm",
            Reply::text(200,
                        "Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">file</a>"));
        services.answer("/qslcard/downloadedfiles/", Reply::text(200, eqslInbox()));
        openLog({{"DL1AB", "W", "S"}});
    }
    void TearDown() override {
        WinLotWin::CloseInstance();
        WineQSLin::CloseInstance();
        OnlineTest::TearDown();
    }
    QString writeFile(const char* name, const QByteArray& text) {
        const QString p = folder() + u'/' + QLatin1String(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return p;
    }
    QString folder() const { return s.xdg.path(QStringLiteral("texts")); }

    // The two windows, each with the hand-overs an operator gives it.
    enum class Given { LotwFile, LotwDownload, EqslFile, EqslDownload };
    ConfirmationFrame* open(Given g) {
        if (g == Given::LotwFile || g == Given::LotwDownload) {
            WinLotWin* w = WinLotWin::Show();
            w->ReportEndpoint = server.url("/lotwuser/lotwreport.adi");
            w->QsoDetails = [] { return false; };
            return w;
        }
        return WineQSLin::Show();
    }
    void handOver(Given g, ConfirmationFrame* w) {
        WindowDriver d(w);
        switch (g) {
        case Given::LotwFile:
            static_cast<WinLotWin*>(w)->ReadFile(writeFile("report.adi", lotwReport()));
            break;
        case Given::EqslFile:
            static_cast<WineQSLin*>(w)->ReadFile(writeFile("inbox.adi", eqslInbox()));
            break;
        case Given::LotwDownload:
            ASSERT_TRUE(d.click("PushReadARRL"));
            break;
        case Given::EqslDownload:
            ASSERT_TRUE(d.click("PushReadeQSL"));
            break;
        }
    }
    // Whether the window holds the text it was given or answered and has not yet listed it: the
    // download's answer has come (the request's status text is gone) or the file is read whole
    // (its descriptor closed), and no import runs.
    bool holdsTheText(Given g, ConfirmationFrame* w) {
        if (w->slicing()) return false;
        switch (g) {
        case Given::LotwFile:
        case Given::EqslFile:
            return w->reading() && OpenFilesIn(folder()) == 0;
        case Given::LotwDownload:
            return !static_cast<WinLotWin*>(w)->client().busy() && w->reading();
        case Given::EqslDownload:
            // Set when each answer comes, replaced once it is read.
            return static_cast<WineQSLin*>(w)->StaticText1->text() == "Calculating .....";
        }
        return false;
    }
    static QTreeWidget* list(ConfirmationFrame* w) {
        return w->findChild<QTreeWidget*>(QStringLiteral("ListQSO"));
    }
};

const char* const kNames[] = {"LoTW file", "LoTW download", "eQSL file", "eQSL download"};

// Between the text in the window's hands and its first rows, the text is decoded and cut into its
// records: the loop turns meanwhile, and the rows then come in the report's order.
TEST_F(ConfirmationText, ALargeReportOrInboxIsCutWhileTheWindowAnswers) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const Given g : {Given::LotwFile, Given::LotwDownload, Given::EqslFile, Given::EqslDownload}) {
        SCOPED_TRACE(kNames[int(g)]);
        ConfirmationFrame* w = open(g);
        ASSERT_NE(w, nullptr);
        TickGapWatch watch(5);
        watch.start([&] { return holdsTheText(g, w); });
        handOver(g, w);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return list(w)->topLevelItemCount() > 0; }, 120000))
            << "no rows were listed";
        watch.stop();
        EXPECT_GT(watch.ticks(), 0) << "the window's loop stood still while the text was cut";
        static_assert(int(Lotw::ColCall) == int(Eqsl::ColCall));
        EXPECT_EQ(list(w)->topLevelItem(0)->text(Lotw::ColCall), "DL1AB");
        // The import goes on in its slices; the window that holds it goes here.
        if (g == Given::LotwFile || g == Given::LotwDownload)
            WinLotWin::CloseInstance();
        else
            WineQSLin::CloseInstance();
    }
}

// Closing the window while it cuts the text: it closes, and nothing of the text reaches the log,
// the since-stamps or a window opened after it.
TEST_F(ConfirmationText, AWindowClosedWhileItCutsTheTextTakesNothing) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    int closedWhileCutting = 0;
    for (const Given g : {Given::LotwFile, Given::LotwDownload, Given::EqslFile, Given::EqslDownload}) {
        SCOPED_TRACE(kNames[int(g)]);
        ConfirmationFrame* w = open(g);
        ASSERT_NE(w, nullptr);
        handOver(g, w);
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return holdsTheText(g, w) || list(w)->topLevelItemCount() > 0; }, 120000));
        // A fast machine may have cut it already: then this round shows nothing.
        if (!holdsTheText(g, w)) {
            if (g == Given::LotwFile || g == Given::LotwDownload)
                WinLotWin::CloseInstance();
            else
                WineQSLin::CloseInstance();
            // What its import wrote before it went.
            ASSERT_TRUE(DBModul::UpdateField("lotwqsl", 1, "W"));
            ASSERT_TRUE(DBModul::UpdateField("eqsl", 1, "S"));
            online->LotWLastQSL = "2024-01-01 00:00:00";
            continue;
        }
        ++closedWhileCutting;
        QPointer<ConfirmationFrame> gone(w);
        ASSERT_TRUE(WindowDriver(w).click("PushClose"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !gone; })) << "the window did not close";
        // Whatever the window's thread had handed back arrives by now, or never.
        QTest::qWait(200);
        EXPECT_EQ(letters("lotwqsl"), "W");
        EXPECT_EQ(letters("eqsl"), "S");
        EXPECT_EQ(online->LotWLastQSL, "2024-01-01 00:00:00");
        ConfirmationFrame* again = open(g);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(list(again)->topLevelItemCount(), 0);
        EXPECT_FALSE(again->importing());
        if (g == Given::LotwFile || g == Given::LotwDownload)
            WinLotWin::CloseInstance();
        else
            WineQSLin::CloseInstance();
    }
    EXPECT_GT(closedWhileCutting, 0) << "no window was closed while it cut its text";
}

// A quit while the window cuts its text: the cut ends with the program's loop, though the window
// is not deleted at a quit (the program's quit ends the loop as exit() does, closing no window),
// and nothing of it reaches the window or the log after it.
TEST_F(ConfirmationText, AQuitWhileTheWindowCutsItsTextEndsTheCut) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const Given g : {Given::LotwFile, Given::LotwDownload, Given::EqslFile, Given::EqslDownload}) {
        SCOPED_TRACE(kNames[int(g)]);
        QPointer<ConfirmationFrame> w = open(g);
        ASSERT_TRUE(w);
        bool quitWhileCutting = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (holdsTheText(g, w)) {
                quitWhileCutting = true;
                QCoreApplication::exit(0);
            } else if (list(w)->topLevelItemCount() > 0) {
                QCoreApplication::exit(0);
            }
        });
        poll.start(1);
        QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(0); });
        handOver(g, w);
        QCoreApplication::exec();
        poll.stop();
        ASSERT_TRUE(w) << "the quit closed the window";
        EXPECT_TRUE(quitWhileCutting) << "the text was cut before the quit came";
        EXPECT_FALSE(w->importing()) << "the cut still runs after the quit";
        if (quitWhileCutting) {
            // Nothing the cut would have handed back arrives later.
            QTest::qWait(200);
            EXPECT_EQ(list(w)->topLevelItemCount(), 0);
            EXPECT_EQ(letters("lotwqsl"), "W");
            EXPECT_EQ(letters("eqsl"), "S");
        }
        if (g == Given::LotwFile || g == Given::LotwDownload)
            WinLotWin::CloseInstance();
        else
            WineQSLin::CloseInstance();
    }
}

// An inbox the service answers while the window imports a file waits for that import's end, then
// adds its cards below the file's, as a download after a file does: the file's import is not cut
// short by it.
TEST_F(ConfirmationText, AnInboxAnsweredDuringAFilesImportWaitsForItsEnd) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    constexpr int kCards = 300;
    QByteArray file = "eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n";
    for (int i = 0; i < kCards; ++i)
        file += field("CALL", call(i)) + field("QSO_DATE", "20240501") + field("TIME_ON", "1200") +
                field("BAND", "20M") + field("MODE", "CW") + "<EOR>\r\n";
    services.answer("/qslcard/downloadedfiles/",
                    Reply::text(200, "eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n" +
                                         field("CALL", "DL1AB") + field("QSO_DATE", "20240501") +
                                         field("TIME_ON", "1200") + field("BAND", "20M") +
                                         field("MODE", "CW") + "<EOR>\r\n"));
    WineQSLin* w = WineQSLin::Show();
    ASSERT_NE(w, nullptr);
    // One row a turn of the loop: the file's import outlasts the download's round trips.
    w->SliceRows = 1;
    w->SliceBudgetMs = 0;
    qsizetype askedWhenTheFileEnded = -1;
    QObject::connect(w, &ConfirmationFrame::importFinished, [&] {
        if (askedWhenTheFileEnded < 0) askedWhenTheFileEnded = server.requests().size();
    });
    ASSERT_TRUE(WindowDriver(w).click("PushReadeQSL"));
    w->ReadFile(writeFile("inbox.adi", file));
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] {
            return w->StaticText1->text().contains("QSL(s) received") && server.requests().size() == 2 &&
                   !w->importing();
        },
        240000));
    ASSERT_GT(askedWhenTheFileEnded, 0) << "the service was not asked before the file's import ended";
    EXPECT_EQ(w->ListQSO->topLevelItemCount(), kCards + 1);
    EXPECT_EQ(w->StaticText1->text().toStdString(),
              "1 QSO(s) read, " + std::to_string(kCards - 1) + " QSO(s) not in log and 2 QSL(s) received");
}

} // namespace
