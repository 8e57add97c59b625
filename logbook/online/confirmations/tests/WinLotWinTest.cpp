// The LoTW confirmation window, driven as the operator does, on a real log.
#include "logbook/online/confirmations/WinLotWin.h"
#include "common/ui/WindowPlacement.h"
#include "logbook/app/Windows.h"
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/online/confirmations/WinQSLIn.h"
#include "logbook/online/confirmations/WineQSLin.h"
#include "testing/FakeServices.h"
#include "testing/FifoFeeder.h"
#include "testing/LocalHttpServer.h"
#include "testing/TestCa.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

class WinLotWinTest : public dbtest::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        loadCountries();
        makeLog();
        exec("insert into logbook(datetime,callsign,band,mode,dxcc,qsl,lotwqsl) values"
             "('2014-03-01 12:34:00','DL1AB','20m','CW','DL','',''),"
             "('2014-03-01 12:40:00','DL2AB','20m','CW','DL','','')");
    }
    void TearDown() override {
        WinLotWin::CloseInstance();
        DbTest::TearDown();
    }
    QString writeFile(const QString& name, const QByteArray& text) {
        const QString p = xdg.path(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return p;
    }
    // Both import windows opened by name, as the Window menu opens them.
    static std::pair<WinLotWin*, WineQSLin*> showBoth() {
        Windows::Show(QStringLiteral("WinLotWin"));
        Windows::Show(QStringLiteral("WineQSLin"));
        return {WinLotWin::instance(), WineQSLin::instance()};
    }
    static QByteArray report(const char* call, const char* time) {
        return QByteArray("<PROGRAMID:4>LoTW<APP_LoTW_LASTQSL:19>2014-03-01 10:00:00<eoh>\n<CALL:5>") + call +
               "<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20140301<TIME_ON:4>" + time +
               "<QSL_RCVD:1>Y<eor>\n<APP_LoTW_EOF>\n";
    }
};

TEST_F(WinLotWinTest, OpenedByNameAndAFileIsImported) {
    Windows::Show(QStringLiteral("WinLotWin"));
    WinLotWin* w = WinLotWin::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Windows::IsOpen(QStringLiteral("WinLotWin")));
    WindowDriver d(w);
    w->ReadFile(writeFile("a.adi", report("DL1AB", "1234")));
    // A file given while the import runs waits for its end, then replaces the list.
    w->ReadFile(writeFile("b.adi", report("DL2AB", "1240")));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->importing() && scalar("select count(*) from logbook "
                                                                                "where lotwqsl='X'") == "2"; }));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->importing(); }));
    EXPECT_EQ(d.text("StaticText1"), "1 QSO(s) read, 0 QSO(s) not in log and 1 QSL(s) received");
    ASSERT_EQ(w->ListQSO->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListQSO->topLevelItem(0)->text(Lotw::ColCall), "DL2AB");
    EXPECT_TRUE(w->PushClose->isEnabled());
}

// A pipe or a device given as the file is refused at once in both import windows: nothing waits
// for the pipe's other end (a writer there waits for a reader) or reads the device.
TEST_F(WinLotWinTest, APipeOrADeviceGivenAsTheFileIsRefusedAtOnce) {
    const auto [lotw, eqsl] = showBoth();
    ASSERT_TRUE(lotw && eqsl);
    // One pipe for each window; each writer gives up when no reader has come within three seconds.
    FifoFeeder lotwPipe(xdg.path("lotw.adi"), report("DL1AB", "1234"), 3000),
        eqslPipe(xdg.path("eqsl.adi"), report("DL1AB", "1234"), 3000);
    ASSERT_TRUE(QFile::link("/dev/zero", xdg.path("zero.adi")));
    const QString zero = xdg.path("zero.adi");
    for (const auto& [lotwFile, eqslFile] :
         {std::pair{lotwPipe.path(), eqslPipe.path()}, std::pair{zero, zero}}) {
        SCOPED_TRACE(lotwFile.toStdString());
        lotw->ReadFile(lotwFile);
        eqsl->ReadFile(eqslFile);
        EXPECT_EQ(lotw->StaticText1->text().toStdString(), "The file could not be read: not a regular file");
        EXPECT_EQ(eqsl->StaticText1->text().toStdString(), "The file could not be read: not a regular file");
        EXPECT_FALSE(lotw->importing() || eqsl->importing());
    }
    for (FifoFeeder* pipe : {&lotwPipe, &eqslPipe}) {
        QString why;
        EXPECT_FALSE(pipe->finish(&why)) << pipe->path().toStdString() << " was read";
        EXPECT_EQ(why.toStdString(), "no reader opened the pipe");
    }
    EXPECT_EQ(scalar("select count(*) from logbook where lotwqsl='X'"), "0");
    WineQSLin::CloseInstance();
}

// A large file given to either import window is read off the window's thread: the call returns
// before the file's text is taken, the window's loop turns while it is read, and the import
// follows as for a small file.
TEST_F(WinLotWinTest, ALargeFileIsReadWhileTheWindowAnswers) {
    const auto [lotw, eqsl] = showBoth();
    ASSERT_TRUE(lotw && eqsl);
    const QByteArray inbox = "eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n<CALL:5>DL1AB"
                             "<QSO_DATE:8>20140301<TIME_ON:4>1234<BAND:3>20M<MODE:2>CW<EOR>\r\n";
    const struct {
        ConfirmationFrame* window;
        QByteArray text;
    } cases[] = {{lotw, report("DL1AB", "1234")}, {eqsl, inbox}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        // One confirmation, then room that makes the file large (zeros after its end).
        const QString path = writeFile(c.window->objectName() + ".adi", c.text);
        ASSERT_TRUE(QFile::resize(path, qint64(128) << 20));
        TickGapWatch watch(10);
        watch.start([&] { return c.window->reading(); });
        if (c.window == lotw)
            lotw->ReadFile(path);
        else
            eqsl->ReadFile(path);
        EXPECT_TRUE(c.window->reading()) << "the file was read inside the call";
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !c.window->importing(); }, 120000))
            << "still importing";
        watch.stop();
        EXPECT_GT(watch.ticks(), 0) << "the window's loop stood still while the file was read";
        EXPECT_EQ(c.window->findChild<QLabel*>(QStringLiteral("StaticText1"))->text().toStdString(),
                  "1 QSO(s) read, 0 QSO(s) not in log and 1 QSL(s) received");
    }
    EXPECT_EQ(scalar("select lotwqsl from logbook where callsign='DL1AB'"), "X");
    WineQSLin::CloseInstance();
}

// A large report's summary is shown whole at the windows' default size, in both confirmation
// windows, and their titles tell them apart.
TEST_F(WinLotWinTest, ALargeSummaryIsShownWholeAtTheDefaultSize) {
    const auto [lotw, eqsl] = showBoth();
    ASSERT_TRUE(lotw && eqsl);
    EXPECT_NE(lotw->windowTitle(), eqsl->windowTitle());
    const QString summary = QStringLiteral("2628 QSO(s) read, 28 QSO(s) not in log and 2600 QSL(s) received");
    for (QWidget* w : std::initializer_list<QWidget*>{lotw, eqsl}) {
        auto* label = w->findChild<QLabel*>(QStringLiteral("StaticText1"));
        ASSERT_NE(label, nullptr);
        label->setText(summary);
        const QRect room = label->contentsRect();
        const QRect needed =
            label->fontMetrics().boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, summary);
        EXPECT_TRUE(room.contains(needed)) << w->objectName().toStdString() << " needs " << needed.width() << "x"
                                           << needed.height() << " in " << room.width() << "x" << room.height();
    }
    WineQSLin::CloseInstance();
}

// Opened for the first time (no stored bounds), the confirmation windows open over the window
// they came from, each a step from the last, not stacked in the screen's corner.
TEST_F(WinLotWinTest, WindowsWithoutStoredBoundsOpenOverTheirWindowCascaded) {
    WindowPlacement::Reset();
    QWidget main;
    main.setGeometry(120, 120, 900, 640);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QList<QPoint> places;
    for (const char* name : {"WinLotWin", "WineQSLin", "WinQSLIn"}) {
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        Windows::Show(QLatin1String(name));
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(name) && t->isVisible()) w = t;
        ASSERT_NE(w, nullptr) << name;
        // Over the middle of its window (a wide one is kept on the screen).
        EXPECT_TRUE(w->frameGeometry().contains(main.frameGeometry().center())) << name;
        places << w->pos();
    }
    EXPECT_NE(places[0], places[1]);
    EXPECT_NE(places[1], places[2]);
    WineQSLin::CloseInstance();
    WinQSLIn::CloseInstance();
}

// A file dragged in is read: only the drag's first file, and only a local one.
TEST_F(WinLotWinTest, ADroppedFileIsImportedOnlyTheFirstLocalOne) {
    WinLotWin* w = WinLotWin::Show();
    ASSERT_NE(w, nullptr);
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &dropped);
    };
    drop({QUrl(QStringLiteral("https://127.0.0.1/a.adi"))});
    EXPECT_FALSE(w->importing());
    EXPECT_EQ(w->ListQSO->topLevelItemCount(), 0);
    drop({QUrl::fromLocalFile(writeFile("a.adi", report("DL1AB", "1234"))),
          QUrl::fromLocalFile(writeFile("b.adi", report("DL2AB", "1240")))});
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->importing() && w->ListQSO->topLevelItemCount() > 0; }));
    ASSERT_EQ(w->ListQSO->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListQSO->topLevelItem(0)->text(Lotw::ColCall), "DL1AB");
    EXPECT_EQ(scalar("select count(*) from logbook where lotwqsl='X'"), "1");
}

TEST_F(WinLotWinTest, RefusedDownloadShowsThePageAndWritesNothing) {
    LocalHttpServer server(LocalHttpServer::Scheme::Https);
    FakeServices services(server);
    TestCa::TrustedByDefault trust;
    WinLotWin* w = WinLotWin::Show();
    w->ReportEndpoint = server.url("/lotwuser/lotwreport.adi").replace("http://", "https://");
    WindowDriver d(w);
    w->PushReadARRL_Action();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return d.text("StaticText1") == "No LotW ADIF file"; }));
    EXPECT_TRUE(w->HTMLView->isVisible());
    EXPECT_TRUE(w->HTMLView->toPlainText().contains("Username/password incorrect"));
    EXPECT_EQ(scalar("select count(*) from logbook where lotwqsl='X'"), "0");
    EXPECT_EQ(DBModul::DBase() ? scalar("select count(*) from logbook") : "", "2");
}

} // namespace
