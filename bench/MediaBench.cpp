// Net control and media attachments in a private session: one check-in (store the name, look the
// station up) into a net of 10,000 stations (budget 5 ms), "Show" of those 10,000 in the window
// (budget 0.5 s), storing and loading a 20 MB attachment (0.5 s each), listing 10,000 attachments
// (300 ms), listing 20 attachments of 100 MB (250 ms) and deleting 20 attachments from a log
// holding 200 MB of them (5 s).
#include "bench/BenchMain.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/NetFile.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/operating/WinNetControl.h"
#include "testing/RecordingNotifier.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString callOf(int i) {
    return QStringLiteral("K%1X").arg(i);
}

void fillNet(const QString& net, int stations) {
    QFile::remove(NetFile::Path());
    QDir().mkpath(QFileInfo(NetFile::Path()).absolutePath());
    NetFile::AddNet(net);
    SQLite::Database db(QFile::encodeName(NetFile::Path()).toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction t(db);
    SQLite::Statement q(db, "insert into \"" + net.toStdString() + "\" values(?, ?, ?, ?, ?)");
    for (int i = 0; i < stations; ++i) {
        q.bind(1, callOf(i).toStdString());
        q.bind(2, "Name");
        q.bind(3, "QTH");
        q.bind(4, "2026-12-19");
        q.bind(5, "note");
        q.exec();
        q.reset();
    }
    t.commit();
}

void BM_CheckIn(benchmark::State& state) {
    fillNet(QStringLiteral("Bench"), 10000);
    int i = 0;
    for (auto _ : state) {
        const QString call = callOf(i++ * 7 % 20000);
        NetFile::Store(QStringLiteral("Bench"), call, NetFile::Column::Name, QStringLiteral("Hans"));
        benchmark::DoNotOptimize(NetFile::Find(QStringLiteral("Bench"), call));
    }
}
BENCHMARK(BM_CheckIn)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_ShowNet(benchmark::State& state) {
    fillNet(QStringLiteral("Bench"), 10000);
    WinNetControl* w = WinNetControl::Show();
    for (auto _ : state) {
        w->PushShowDB_Action();
        state.PauseTiming();
        w->ListCalls->removeAllRows();
        state.ResumeTiming();
    }
    WinNetControl::CloseInstance();
}
BENCHMARK(BM_ShowNet)->Iterations(5)->Unit(benchmark::kMillisecond);

QTemporaryDir* logs() {
    static QTemporaryDir d;
    return &d;
}

// A new log file of its own for each use, made the program's log.
void freshLog(const QString& name) {
    static int n = 0;
    DBModul::Reset();
    if (!DBModul::CreateDBFile(logs()->filePath(name + QString::number(++n)))) std::abort();
}

void BM_StoreAndLoad20MB(benchmark::State& state) {
    freshLog(QStringLiteral("store"));
    const QString file = logs()->filePath(QStringLiteral("movie.mov"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(20 * 1024 * 1024, 'm'));
    }
    const bool load = state.range(0) == 1;
    if (load) DBModul::SaveMedia(QStringLiteral("DL1ABC"), QStringLiteral("Movie"), file, QString());
    for (auto _ : state) {
        if (load)
            benchmark::DoNotOptimize(DBModul::MediaContent(1));
        else
            DBModul::SaveMedia(QStringLiteral("DL1ABC"), QStringLiteral("Movie"), file, QString());
    }
}
BENCHMARK(BM_StoreAndLoad20MB)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The list asked for and its rows taken in: they are read off the window's thread and come by the
// event loop.
void fillAndWait(FormList& list) {
    DBModul::FillMediaBox(list, QString());
    while (DBModul::FillingMediaBox(list))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void BM_FillMediaBox(benchmark::State& state) {
    freshLog(QStringLiteral("list"));
    {
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values(?, ?, 'Text', "
                                "'2026-12-19 10:00:00', 'clip')");
        for (int i = 0; i < 10000; ++i) {
            q.bind(1, callOf(i % 3000).toStdString());
            q.bind(2, "TextClip");
            q.exec();
            q.reset();
        }
        t.commit();
    }
    FormList list;
    list.setDesign({.columns = 5});
    list.show();
    for (auto _ : state)
        fillAndWait(list);
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_FillMediaBox)->Iterations(10)->Unit(benchmark::kMillisecond);

// The list over 20 stored sounds of 100 MB each (2 GB): read from the index of its columns, it
// reads none of their content (budget 250 ms, the first listing after the log was opened included).
void BM_FillMediaBoxOver2GB(benchmark::State& state) {
    freshLog(QStringLiteral("large"));
    {
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values(?, 'tone.wav', "
                                "'Sound', '2026-12-19 10:00:00', ?)");
        const QByteArray blob(100 * 1024 * 1024, 's');
        for (int i = 0; i < 20; ++i) {
            q.bind(1, callOf(i).toStdString());
            q.bind(2, blob.constData(), int(blob.size()));
            q.exec();
            q.reset();
        }
    }
    FormList list;
    list.setDesign({.columns = 5});
    list.show();
    for (auto _ : state)
        fillAndWait(list);
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_FillMediaBoxOver2GB)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Delete20Of200MB(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        freshLog(QStringLiteral("delete"));
        {
            SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Transaction t(db);
            SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values('DL1ABC', "
                                    "'a.png', 'Picture', '2026-12-19 10:00:00', ?)");
            const QByteArray blob(2 * 1024 * 1024, 'p');
            for (int i = 0; i < 100; ++i) {
                q.bind(1, blob.constData(), int(blob.size()));
                q.exec();
                q.reset();
            }
            t.commit();
        }
        std::vector<qint64> ids;
        for (qint64 id = 1; id <= 20; ++id)
            ids.push_back(id * 5);
        state.ResumeTiming();
        // Until the rows are gone from the log and its pages given back (off the calling thread).
        bool deleted = false;
        DBModul::DeleteMediaRecords(ids, [&](bool) { deleted = true; });
        QDeadlineTimer deadline(120000);
        while (!deleted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
BENCHMARK(BM_Delete20Of200MB)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<ScopedRecordingNotifier> notes;
    std::unique_ptr<App> app;
    return runWidgetBenchmarks(
        argc, argv,
        [&] {
            notes = std::make_unique<ScopedRecordingNotifier>();
            app = std::make_unique<App>();
            app->SetDefaultColours();
        },
        [&] {
            app.reset();
            notes.reset();
        });
}
