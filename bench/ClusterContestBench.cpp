// The DX cluster end to end at contest rates: the spot lists already hold 10,000 different
// stations and the text views are full; then a stream of 10,000 more different stations is offered
// at 2,000 and at 5,000 spots a second from a node on 127.0.0.1, through the reader, the analysis
// with the country data and a log, the lists, the text views and the band map.
// Printed: the spots analysed per second and the window's longest wait, each beside its goal as a
// ratio (analysed_ratio: analysed per second over the lesser of the offered rate and 2,000, goal
// >= 1; wait_ratio: the longest wait over 100 ms, goal <= 1).
// Beside it, one spot line in five coloured pieces into the DX window's full text view against a
// bare QPlainTextEdit of the same cap, size, font and wrapping in the same run (ratio, goal <= 1.5).
#include "bench/BenchMain.h"
#include "bench/ClusterBenchSession.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "common/ui/OutputArea.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "testing/TelnetNode.h"
#include "testing/RunLoop.h"
#include "testing/TickGapWatch.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

constexpr int kListed = 10000, kOffered = 10000;

QByteArray station(int i) {
    static const char* prefixes[] = {"JA1", "DL", "K1", "VK2", "ZS6", "PY2", "EA5", "UA3", "VE3", "LU1"};
    return prefixes[i % 10] + QByteArray(1, char('A' + (i / 10) % 26)) + QByteArray(1, char('A' + (i / 260) % 26)) +
           QByteArray(1, char('A' + (i / 6760) % 26));
}

void fillViews(WinTerminal* t) {
    WinAnnDx& dx = WinAnnDx::Get();
    for (int i = 0; i < kListed; ++i) {
        SpotRow r;
        r.cells[0] = QStringLiteral("K1TTT-#");
        r.cells[1] = QString::number(14000.0 + (i % 350), 'f', 1);
        r.cells[2] = QStringLiteral("CW");
        r.cells[3] = QString::fromLatin1(station(i));
        r.cells[9] = QStringLiteral("20m");
        dx.ListCollector.Append(r);
        dx.ListBandCollector[5].Append(r);
    }
    const QString line = QStringLiteral("DX de K1TTT-#:   14025.0  JA1XYZ       CW 22 dB 25 WPM CQ         1231Z\n");
    for (int i = 0; i < WinAnnDx::kLines; ++i) {
        dx.AddText(line, QColor(0, 0, 0));
        t->AddText(line);
    }
    dx.Refresh();
}

void BM_TenThousandStationsAfterTheViewsAreFull(benchmark::State& state) {
    const int rate = int(state.range(0));
    for (auto _ : state) {
        ClusterBenchSession session(QStringLiteral(CONTEST_BENCH_SHARE_DIR "/DXCC.rsd"));
        TelnetNode& node = session.node;
        WinTerminal* t = session.open();
        if (!t) {
            state.SkipWithError("the terminal did not log in");
            return;
        }
        fillViews(t);
        WinAnnDx::Get().show();
        // Each line the terminal shows is counted as it is given (the area keeps only its last).
        int analysed = 0;
        bool ended = false;
        QObject::connect(t->EditIn->document(), &QTextDocument::contentsChange, t,
                         [&, doc = t->EditIn->document()](int pos, int, int added) {
                             if (added <= 0) return;
                             QTextCursor c(doc);
                             c.setPosition(pos);
                             c.setPosition(qMin(pos + added, doc->characterCount() - 1), QTextCursor::KeepAnchor);
                             const QString text = c.selectedText();
                             analysed += int(text.count(QStringLiteral(" contest #")));
                             ended = ended || text.contains(QStringLiteral("end of the spots"));
                         });
        TickGapWatch watch(10);
        QElapsedTimer clock;
        node.setRate(rate);
        watch.start();
        clock.start();
        for (int i = 0; i < kOffered; ++i)
            node.push(TelnetNode::spotLine("K1TTT-#", 7000.0 + double((i * 37) % 7000), station(kListed + i),
                                           "CW 22 dB contest #" + QByteArray::number(i), "1231Z"));
        // The stream's end: everything offered has been sent and worked off (shown or skipped);
        // then a line sent after the flood must show.
        const bool drained = RunLoop::until(
            [&] { return node.pendingLines() == 0 && t->backlogSize() == 0 && t->TCP->bytesAvailable() == 0; }, 120000);
        const double seconds = double(clock.elapsed()) / 1000.0;
        node.push("end of the spots");
        const bool done = drained && RunLoop::until([&] { return ended; }, 10000);
        watch.stop();
        const double perSecond = seconds > 0 ? analysed / seconds : 0;
        const double longest = double(watch.worstLatenessMs() + 10);
        state.counters["offered_per_s"] = rate;
        state.counters["analysed_per_s"] = perSecond;
        state.counters["analysed_ratio"] = perSecond / double(std::min(rate, 2000));
        state.counters["dropped"] = double(kOffered - analysed);
        state.counters["longest_wait_ms"] = longest;
        state.counters["wait_ratio"] = longest / 100.0;
        state.counters["done"] = done ? 1 : 0;
    }
}
BENCHMARK(BM_TenThousandStationsAfterTheViewsAreFull)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pieces of one spot line as the analysis gives them to the DX window: spotter, frequency, mode,
// call and the rest, each in its colour.
std::vector<Piece> linePieces(qint64 i) {
    return {{QStringLiteral("DX de K1TTT-#:  "), QColor(0, 0, 0)},
            {QString::number(14000.0 + double(i % 300), 'f', 1).rightJustified(10), QColor(255, 10, 10)},
            {QStringLiteral("  CW   "), QColor(0, 138, 10)},
            {QStringLiteral("JA1XYZ       "), QColor(255, 10, 10)},
            {QStringLiteral("CQ 22 dB 25 WPM                 0712Z\n"), QColor(0, 0, 0)}};
}

void BM_DxTextViewLineAgainstBarePlainTextEdit(benchmark::State& state) {
    constexpr int kRound = 2000, kTurn = 16;
    WinAnnDx& dx = WinAnnDx::Get();
    OutputArea* view = dx.EditOutView;
    dx.show();
    // The peer: the same cap, size, font and wrapping, the line put in by one cursor in one edit,
    // following the end as the view does.
    QPlainTextEdit bare;
    bare.setReadOnly(true);
    bare.setUndoRedoEnabled(false);
    bare.setFont(view->font());
    bare.setLineWrapMode(view->lineWrapMode());
    bare.setWordWrapMode(view->wordWrapMode());
    bare.document()->setMaximumBlockCount(view->lineCap());
    bare.resize(view->size());
    bare.show();
    std::vector<std::vector<Piece>> lines;
    std::vector<std::vector<QTextCharFormat>> formats;
    for (qint64 i = 0; i < kRound; ++i) {
        lines.push_back(linePieces(i));
        std::vector<QTextCharFormat> f;
        for (const Piece& p : lines.back()) {
            QTextCharFormat one;
            one.setForeground(p.colour);
            f.push_back(one);
        }
        formats.push_back(f);
    }
    auto toBare = [&](size_t k) {
        QScrollBar* bar = bare.verticalScrollBar();
        const bool atEnd = bar->value() >= bar->maximum();
        QTextCursor c(bare.document());
        c.beginEditBlock();
        c.setPosition(bare.document()->characterCount() - 1);
        for (size_t p = 0; p < lines[k].size(); ++p)
            c.insertText(lines[k][p].text, formats[k][p]);
        c.endEditBlock();
        if (atEnd) bar->setValue(bar->maximum());
    };
    // Both full before the clocks run.
    for (int i = 0; i < view->lineCap(); ++i) {
        dx.AddPieces(lines[size_t(i % kRound)]);
        toBare(size_t(i % kRound));
    }
    QCoreApplication::processEvents();
    double subjectNs = 0, peerNs = 0;
    qint64 n = 0;
    for (auto _ : state) {
        // Rounds alternate, so a change of the machine's load falls on both.
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kRound; ++i) {
            dx.AddPieces(lines[size_t(i)]);
            if (i % kTurn == kTurn - 1) QCoreApplication::processEvents();
        }
        subjectNs += double(clock.nsecsElapsed());
        clock.restart();
        for (int i = 0; i < kRound; ++i) {
            toBare(size_t(i));
            if (i % kTurn == kTurn - 1) QCoreApplication::processEvents();
        }
        peerNs += double(clock.nsecsElapsed());
        n += kRound;
    }
    state.counters["view_us_per_line"] = subjectNs / double(n) / 1000.0;
    state.counters["bare_us_per_line"] = peerNs / double(n) / 1000.0;
    state.counters["ratio"] = peerNs > 0 ? subjectNs / peerNs : 0;
    state.counters["goal_ratio"] = 1.5;
    dx.hide();
}
BENCHMARK(BM_DxTextViewLineAgainstBarePlainTextEdit)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
