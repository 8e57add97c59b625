// The media window's longest stand-still (the window's loop not turning, in ms) when a picture of
// many pixels in few bytes is selected, when a 24 MP photo of 16 bits a channel is dropped and
// shown, when a movie is selected and left for another one, and when a log written before the
// attachment list had its index is opened. Budget: 250 ms each.
// Each benchmark's counter `longest_ms` is the worst of its iterations, `first_ms` its first.
#include "bench/BenchMain.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MediaStore.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaDrop.h"
#include "logbook/media/MediaListIndex.h"
#include "logbook/media/MediaPlayerView.h"
#include "logbook/media/WinMedia.h"
#include "common/platform/MultimediaModule.h"
#include "testing/CraftedPictures.h"
#include "testing/GstMake.h"
#include "testing/RecordingNotifier.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <random>

namespace {

RecordingNotifier* told = nullptr;

QTemporaryDir* folder() {
    static QTemporaryDir d;
    return &d;
}

void freshLog(const QString& name) {
    static int n = 0;
    DBModul::Reset();
    if (!DBModul::CreateDBFile(folder()->filePath(name + QString::number(++n)))) std::abort();
}

// Runs `act` from the window's loop and turns the loop until `done` holds and `tailMs` more have
// passed (what follows from the event loop counts too); the longest the loop stood still meanwhile.
qint64 standStill(const std::function<void()>& act, const std::function<bool()>& done, int tailMs = 400) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0, doneAt = -1;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    QTimer::singleShot(0, [&] {
        last = clock.elapsed();
        act();
    });
    while (clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (doneAt < 0 && done()) doneAt = clock.elapsed();
        if (doneAt >= 0 && clock.elapsed() - doneAt >= tailMs) break;
    }
    return std::max(longest, clock.elapsed() - last);
}

void report(benchmark::State& state, const std::vector<qint64>& gaps) {
    state.counters["first_ms"] = double(gaps.empty() ? 0 : gaps.front());
    state.counters["longest_ms"] = double(gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()));
}

QByteArray png(int width, int height, QImage::Format format) {
    QImage img(width, height, format);
    img.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

void storeBlob(const QString& type, const QString& name, const QByteArray& bytes) {
    SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values('DL1ABC', ?, ?, "
                            "'2026-12-19 10:00:00', ?)");
    q.bind(1, name.toStdString());
    q.bind(2, type.toStdString());
    q.bind(3, bytes.constData(), int(bytes.size()));
    q.exec();
}

void select(WinMedia* m, int row) {
    m->ListTable->clearSelection();
    m->ListTable->topLevelItem(row)->setSelected(true);
}

// Arg: 0 a 6000 x 6000 PNG, 1 a 5000 x 5000 PNG, 2 a 6000 x 4000 PNG of 16 bits a channel, each
// of one colour (some hundred KB); 3 an icon whose entry says 256 x 256 holding a PNG of 15,000 x
// 15,000 of one colour (680 KB), 4 a GIF whose screen is 100 x 100 and whose one frame is 65,535 x
// 65,535 (1.6 MB); selected after a small picture, again and again.
void BM_SelectManyPixelPicture(benchmark::State& state) {
    freshLog(QStringLiteral("pictures"));
    static const struct {
        int w, h;
        QImage::Format format;
    } kinds[] = {{6000, 6000, QImage::Format_RGB32}, {5000, 5000, QImage::Format_RGB32}, {6000, 4000, QImage::Format_RGBX64}};
    storeBlob(QStringLiteral("Picture"), QStringLiteral("small.png"), png(40, 30, QImage::Format_RGB32));
    const int kind = int(state.range(0));
    const QByteArray big = kind == 3   ? CraftedPictures::IconHolding(CraftedPictures::FlatPng(15000, 15000))
                           : kind == 4 ? CraftedPictures::GifWithFrame(100, 100, 65535, 65535)
                                       : png(kinds[kind].w, kinds[kind].h, kinds[kind].format);
    storeBlob(QStringLiteral("Picture"), QStringLiteral("big.png"), big);
    state.counters["bytes"] = double(big.size());
    WinMedia* m = WinMedia::Show();
    std::vector<qint64> gaps;
    for (auto _ : state) {
        select(m, 0);
        gaps.push_back(standStill([m] { select(m, 1); }, [m] { return (!m->pic.isNull() && m->pic.width() > 40) || !m->ImagePicture->text().isEmpty(); },
                                  100));
        if (m->pic.isNull()) state.counters["refused"] = 1;
    }
    WinMedia::CloseInstance();
    report(state, gaps);
}
BENCHMARK(BM_SelectManyPixelPicture)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond);

// A photo of 6000 x 4000 pixels at 16 bits a channel (noise: about 140 MB of PNG, 192 MB decoded,
// over the toolkit's own limit) dropped on the call panel, stored, then selected in the window:
// `stored_ms` from the drop to "File was added", `shown_ms` from the selection to the picture.
void BM_DropAndShowDeepPhoto(benchmark::State& state) {
    freshLog(QStringLiteral("deep"));
    const QString path = folder()->filePath(QStringLiteral("deep.png"));
    if (!QFile::exists(path)) {
        QImage img(6000, 4000, QImage::Format_RGBX64);
        std::mt19937_64 random(7);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<quint64*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = random() | (quint64(0xffff) << 48);
        }
        img.save(path, "PNG", 0);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    QObject window;
    std::vector<qint64> gaps;
    for (auto _ : state) {
        told->messages.clear();
        QElapsedTimer t;
        t.start();
        gaps.push_back(standStill([&] { MediaDrop::of(&window).dropFile(QStringLiteral("DL1ABC"), path); },
                                  [] { return !told->messages.isEmpty(); }, 0));
        state.counters["stored_ms"] = double(t.elapsed());
        state.counters["stored"] = told->messages.value(0) == QLatin1String("File was added: deep.png") ? 1 : 0;
        WinMedia* m = WinMedia::Show();
        if (m->ListTable->rowCount() == 0) {
            state.SkipWithError("the photo was not stored");
            break;
        }
        t.restart();
        gaps.push_back(standStill([m] { select(m, m->ListTable->rowCount() - 1); },
                                  [m] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }, 100));
        state.counters["shown_ms"] = double(t.elapsed());
        state.counters["shown"] = m->pic.isNull() ? 0 : 1;
        WinMedia::CloseInstance();
    }
    report(state, gaps);
}
BENCHMARK(BM_DropAndShowDeepPhoto)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two stored movies (10 s of 640 x 480 each): the first selection in a new window, then each
// selection of the other one while one plays, a picture selected while one plays (picture_after_ms)
// and the window closed while one plays (close_ms); open_ms is the window's opening, its player's
// making with it (the first in the program when run alone).
void BM_SelectAndLeaveMovie(benchmark::State& state) {
    freshLog(QStringLiteral("movies"));
    for (const char* name : {"one.webm", "two.webm"}) {
        const QString path = folder()->filePath(QString::fromLatin1(name));
        if (!QFile::exists(path) &&
            !gstMake(path, QStringLiteral("videotestsrc num-buffers=300 ! video/x-raw,width=640,height=480,framerate=30/1 "
                                          "! vp8enc deadline=1 ! webmmux"))) {
            state.SkipWithError("gst-launch-1.0 made no movie");
            return;
        }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        storeBlob(QStringLiteral("Movie"), QString::fromLatin1(name), f.readAll());
    }
    storeBlob(QStringLiteral("Picture"), QStringLiteral("small.png"), png(40, 30, QImage::Format_RGB32));
    QElapsedTimer opening;
    opening.start();
    WinMedia* m = WinMedia::Show();
    state.counters["open_ms"] = double(opening.elapsed());
    const auto plays = [m] {
        const Multimedia::Player* p = m->MoviePlayer1->player();
        return p && p->playing() && p->position() > 200;
    };
    std::vector<qint64> gaps;
    int row = 0;
    for (auto _ : state) {
        gaps.push_back(standStill([m, row] { select(m, row); }, plays));
        row = 1 - row;
    }
    state.counters["picture_after_ms"] =
        double(standStill([m] { select(m, 2); }, [m] { return !m->pic.isNull(); }, 500));
    // The window closed while a movie plays.
    standStill([m] { select(m, 0); }, plays, 0);
    state.counters["close_ms"] = double(standStill([m] { m->close(); }, [] { return !WinMedia::instance(); }));
    report(state, gaps);
}
BENCHMARK(BM_SelectAndLeaveMovie)->Iterations(8)->Unit(benchmark::kMillisecond);

// A log of `Arg` MB of attachments (5 MB each, 2,000 small ones beside) whose list index was
// dropped: the opening's migration step and the index built off the window's thread, while the
// loop turns. `build_ms` is how long the build took.
void BM_OpenLogWithoutListIndex(benchmark::State& state) {
    freshLog(QStringLiteral("old"));
    const QString log = DBModul::DBase()->file();
    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values(?, ?, ?, "
                                "'2026-12-19 10:00:00', ?)");
        const QByteArray blob(5 << 20, 's'), clip("clip");
        const int large = int(state.range(0) / 5), total = large + 2000, step = std::max(1, total / std::max(1, large));
        int bigLeft = large;
        for (int i = 0; i < total; ++i) {
            const bool big = bigLeft > 0 && i % step == 0;
            if (big) --bigLeft;
            q.bind(1, QStringLiteral("K%1X").arg(i).toStdString());
            q.bind(2, big ? "tone.wav" : "TextClip");
            q.bind(3, big ? "Sound" : "Text");
            const QByteArray& b = big ? blob : clip;
            q.bind(4, b.constData(), int(b.size()));
            q.exec();
            q.reset();
        }
        t.commit();
    }
    QObject owner;
    std::vector<qint64> gaps;
    qint64 buildMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SQLite::Database(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE).exec("DROP INDEX DataListIdx");
        // The file's pages out of the cache, as at a first opening after a start, where it can.
        if (FILE* drop = std::fopen("/proc/sys/vm/drop_caches", "w")) {
            std::fputs("1", drop);
            std::fclose(drop);
        }
        state.ResumeTiming();
        QElapsedTimer built;
        built.start();
        gaps.push_back(standStill(
            [&] {
                DBModul::MigrateOneStep(log);
                MediaListIndex::of(&owner).build(log);
            },
            [&] { return !MediaListIndex::of(&owner).building(); }, 0));
        buildMs = std::max(buildMs, built.elapsed());
    }
    state.counters["build_ms"] = double(buildMs);
    report(state, gaps);
}
BENCHMARK(BM_OpenLogWithoutListIndex)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<ScopedRecordingNotifier> notes;
    std::unique_ptr<App> app;
    return runWidgetBenchmarks(
        argc, argv,
        [&] {
            notes = std::make_unique<ScopedRecordingNotifier>();
            told = &notes->notifier;
            app = std::make_unique<App>();
            app->SetDefaultColours();
        },
        [&] {
            app.reset();
            notes.reset();
        });
}
