// What the confirmation windows do with a large text before the first rows are listed: a LoTW
// report of 100,000 confirmations in the service's detailed form (about 60 MB) and an eQSL inbox
// of 300,000 cards (about 55 MB).
// The pieces are timed one by one (the decoding of the bytes, the cut into records, the reading of
// a reply); the window cases time a report or an inbox from the call that hands it over (a file
// given, a download's answer) to the first rows in the list, while a 5 ms timer ticks: its worst
// lateness (less the time the thread waited for a CPU) is how long the window did not answer.
#include "bench/BenchMain.h"
#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/online/confirmations/EqslInbox.h"
#include "logbook/online/confirmations/LotwImport.h"
#include "logbook/online/confirmations/WinLotWin.h"
#include "logbook/online/confirmations/WineQSLin.h"
#include "testing/LocalHttpServer.h"
#include "testing/TickGapWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

constexpr int kReports = 100000, kCards = 300000;

QByteArray field(const char* name, const QByteArray& v) {
    return '<' + QByteArray(name) + ':' + QByteArray::number(v.size()) + '>' + v;
}

QByteArray call(int i) {
    static const char* const prefixes[] = {"K", "W", "DL", "G", "JA", "VK", "PY", "F", "I", "EA"};
    return QByteArray(prefixes[i % 10]) + QByteArray::number(i % 9 + 1) + char('A' + i / 10 % 26) +
           char('A' + i / 260 % 26) + char('A' + i / 6760 % 26);
}

QByteArray date(int i) {
    return QDate(2005, 1, 1).addDays(i / 200).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

QByteArray time(int i) {
    return QTime(0, 0).addSecs(i % 200 * 420).toString(QStringLiteral("HHmmss")).toLatin1();
}

// The report as the service sends it with the QSO details: a field a line, some with a comment.
QByteArray lotwReport() {
    QByteArray t = "ARRL Logbook of the World Status Report\nGenerated at 2024-05-01 10:00:00\n"
                   "<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2024-05-01 09:59:58\n" +
                   field("APP_LoTW_NUMREC", QByteArray::number(kReports)) + "\n\n<eoh>\n";
    t.reserve(qsizetype(kReports) * 700);
    for (int i = 0; i < kReports; ++i) {
        const QByteArray d = date(i);
        t += "\n" + field("APP_LoTW_OWNCALL", "DL1ABC") + "\n" + field("STATION_CALLSIGN", "DL1ABC") + "\n" +
             field("MY_DXCC", "230") + "\n" + field("MY_COUNTRY", "FEDERAL REPUBLIC OF GERMANY") + "\n" +
             field("APP_LoTW_MY_DXCC_ENTITY_STATUS", "Current") + "\n" + field("MY_GRIDSQUARE", "JO31") +
             "\n" + field("MY_CQ_ZONE", "14") + "\n" + field("MY_ITU_ZONE", "28") + "\n" +
             field("CALL", call(i)) + "\n" + field("BAND", "20M") + "\n" + field("FREQ", "14.07400") + "\n" +
             field("MODE", "FT8") + "\n" + field("APP_LoTW_MODEGROUP", "DATA") + "\n" + field("QSO_DATE", d) +
             "\n" + field("APP_LoTW_RXQSO", "2024-03-02 10:11:12") +
             " // QSO record inserted/modified at LoTW\n" + field("TIME_ON", time(i)) + "\n" +
             field("APP_LoTW_QSO_TIMESTAMP", "2014-03-01T12:34:00Z") + " // QSO Date & Time; ISO-8601\n" +
             field("QSL_RCVD", "Y") + "\n" + field("QSLRDATE", "20240305") + "\n" +
             field("APP_LoTW_RXQSL", "2024-03-05 01:02:03") + " // QSL record matched/modified at LoTW\n" +
             field("DXCC", "291") + "\n" + field("COUNTRY", "UNITED STATES OF AMERICA") + "\n" +
             field("APP_LoTW_DXCC_ENTITY_STATUS", "Current") + "\n" + field("PFX", "K1") + "\n" +
             field("CONT", "NA") + "\n" + field("CQZ", "05") + "\n" + field("ITUZ", "08") + "\n" +
             field("GRIDSQUARE", "FN42AB") + "\n<eor>\n";
    }
    return t + "\n<APP_LoTW_EOF>\n";
}

// The inbox as the service writes it: a record a line.
QByteArray eqslInbox() {
    QByteArray t = "ADIF 3 Export from eQSL.cc\r\nReceived eQSLs for DL1ABC\r\n"
                   "<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<ADIF_Ver:5>3.1.0\r\n<EOH>\r\n";
    t.reserve(qsizetype(kCards) * 200);
    for (int i = 0; i < kCards; ++i)
        t += field("CALL", call(i)) + field("QSO_DATE", date(i)) + field("TIME_ON", time(i).left(4)) +
             field("BAND", "20M") + field("MODE", "FT8") + field("RST_SENT", "-10") + field("PROP_MODE", "") +
             field("QSL_SENT", "Y") + field("QSL_SENT_VIA", "E") + field("QSLMSG", "TNX FOR QSO 73 GL") +
             field("GRIDSQUARE", "FN42AB") + field("APP_EQSL_AG", "Y") + "<EOR>\r\n";
    return t;
}

const QByteArray& report() {
    static const QByteArray r = lotwReport();
    return r;
}
const QByteArray& inbox() {
    static const QByteArray r = eqslInbox();
    return r;
}

// The texts are made before the timing: a first iteration does not time their making.
void BM_LotwReportDecode(benchmark::State& state) {
    const QByteArray& bytes = report();
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LotwReportDecode)->Unit(benchmark::kMillisecond);

void BM_LotwReportCut(benchmark::State& state) {
    const QString text = QString::fromUtf8(report());
    for (auto _ : state)
        benchmark::DoNotOptimize(Lotw::ParseReport(text));
    state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_LotwReportCut)->Unit(benchmark::kMillisecond);

void BM_EqslInboxDecode(benchmark::State& state) {
    const QByteArray& bytes = inbox();
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_EqslInboxDecode)->Unit(benchmark::kMillisecond);

// What the download's answer is (a page built, an inbox, a message): the search over the text.
void BM_EqslReplyRead(benchmark::State& state) {
    const QString text = QString::fromUtf8(inbox());
    for (auto _ : state)
        benchmark::DoNotOptimize(Eqsl::ReadReply(QStringLiteral("https://www.eqsl.cc"), text));
}
BENCHMARK(BM_EqslReplyRead)->Unit(benchmark::kMillisecond);

void BM_EqslInboxCut(benchmark::State& state) {
    const QString text = QString::fromUtf8(inbox());
    for (auto _ : state)
        benchmark::DoNotOptimize(Eqsl::ParseInbox(text));
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_EqslInboxCut)->Unit(benchmark::kMillisecond);

// The result list's end steps for 300,000 rows: the sort by flag, then the clear of the next import.
void BM_ResultListSortAndClear(benchmark::State& state) {
    qint64 sortMs = 0, clearMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTreeWidget list;
        list.setColumnCount(Eqsl::ColumnCount);
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < kCards; ++i) {
            QStringList row(Eqsl::ColumnCount);
            row[Eqsl::ColCall] = QString::fromLatin1(call(i));
            row[Eqsl::ColFlag] = i % 7 ? QStringLiteral("Z") : QStringLiteral("X");
            items << new QTreeWidgetItem(row);
        }
        list.addTopLevelItems(items);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        ConfirmationFrame::SortList(&list, Eqsl::ColFlag);
        sortMs = std::max(sortMs, t.restart());
        list.clear();
        clearMs = std::max(clearMs, t.elapsed());
    }
    state.counters["sort_ms"] = double(sortMs);
    state.counters["clear_ms"] = double(clearMs);
}
BENCHMARK(BM_ResultListSortAndClear)->Unit(benchmark::kMillisecond)->Iterations(2);

struct Log {
    QTemporaryDir dir;
    Log() {
        DXCC::DXCCInitFrom(QStringLiteral(CONFIRMATION_TEXTS_SHARE_DIR "/DXCC.rsd"), QString());
        if (const auto made = DBModul::CreateDBFile(dir.filePath(QStringLiteral("Log"))))
            DBModul::SetDBase(*made);
    }
    ~Log() { DBModul::ClearDBase(); }
};

// Times `start` until the window lists its first rows (or ends without: neither importing nor
// `waiting`, a download still under way), with the timer's worst lateness meanwhile; the import
// then runs to its end untimed.
template <class W>
void timeToFirstRows(benchmark::State& state, const std::function<void(W*)>& start,
                     const std::function<bool(W*)>& waiting = {}) {
    std::optional<Log> log;
    if (!DBModul::DBase()) log.emplace();
    qint64 worstLate = 0, firstRowsMs = 0;
    std::string unlisted;
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new W;
        w->show();
        TickGapWatch watch(5);
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (w->ListQSO->topLevelItemCount() > 0 || !(w->importing() || (waiting && waiting(w))))
                loop.quit();
        });
        QElapsedTimer clock;
        state.ResumeTiming();

        clock.start();
        watch.start();
        poll.start();
        start(w);
        loop.exec();
        watch.stop();
        poll.stop();

        state.PauseTiming();
        firstRowsMs = std::max(firstRowsMs, clock.elapsed());
        worstLate = std::max(worstLate, watch.worstLatenessMs());
        if (w->ListQSO->topLevelItemCount() == 0) unlisted = w->StaticText1->text().toStdString();
        QEventLoop end;
        QObject::connect(w, &ConfirmationFrame::importFinished, &end, &QEventLoop::quit);
        if (w->importing()) end.exec();
        delete w;
        state.ResumeTiming();
    }
    if (!unlisted.empty()) state.SkipWithError(("no rows were listed: " + unlisted).c_str());
    state.counters["first_rows_ms"] = double(firstRowsMs);
    state.counters["worst_late_ms"] = double(worstLate);
}

QString writeFile(const char* name, const QByteArray& bytes) {
    const QString path = QDir(Paths::dataFolder()).filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

void BM_LotwFileToFirstRows(benchmark::State& state) {
    static const QString path = writeFile("report.adi", report());
    timeToFirstRows<WinLotWin>(state, [](WinLotWin* w) {
        w->QsoDetails = [] { return true; };
        w->ReadFile(path);
    });
}
BENCHMARK(BM_LotwFileToFirstRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LotwDownloadToFirstRows(benchmark::State& state) {
    LocalHttpServer server;
    server.route("GET", "/lotwreport.adi",
                 [](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::text(200, report()); });
    timeToFirstRows<WinLotWin>(
        state,
        [&](WinLotWin* w) {
            w->QsoDetails = [] { return true; };
            w->ReportEndpoint = server.url("/lotwreport.adi");
            w->PushReadARRL_Action();
        },
        [](WinLotWin* w) { return w->client().busy(); });
}
BENCHMARK(BM_LotwDownloadToFirstRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EqslFileToFirstRows(benchmark::State& state) {
    static const QString path = writeFile("inbox.adi", inbox());
    timeToFirstRows<WineQSLin>(state, [](WineQSLin* w) { w->ReadFile(path); });
}
BENCHMARK(BM_EqslFileToFirstRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// The download asks the main window for the account and the open log: one is made for it.
void BM_EqslDownloadToFirstRows(benchmark::State& state) {
    LocalHttpServer server;
    server.route("GET", "/qslcard/DownloadInBox.cfm", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply::text(
            200, "Your ADIF log file has been built. <a href=\"downloadedfiles/inbox.adi\">file</a>");
    });
    server.route("GET", "/qslcard/downloadedfiles/inbox.adi",
                 [](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::text(200, inbox()); });
    Log log;
    App app;
    MenuBar1 bar;
    WinMain main;
    // Its links to the other programs in a folder of its own: none of the user's programs is met.
    main.SetLinkPaths(log.dir.filePath(QStringLiteral("router")),
                      log.dir.filePath(QStringLiteral("mavrette")),
                      log.dir.filePath(QStringLiteral("cartelle")));
    app.AdoptMainWindow(&main);
    auto* online = MainWindow::Get<WinMain_Online>();
    online->eQSLUser = QStringLiteral("DL1ABC");
    online->eQSLPassWord = QStringLiteral("secret");
    timeToFirstRows<WineQSLin>(
        state,
        [&](WineQSLin* w) {
            w->Host = server.url(QString());
            w->PushReadeQSL_Action();
        },
        [](WineQSLin* w) { return w->socket().busy(); });
    app.AdoptMainWindow(nullptr);
}
BENCHMARK(BM_EqslDownloadToFirstRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
