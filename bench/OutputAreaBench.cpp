// One spot line into a full 5,000-line output area, as the terminal (one piece per line) and the DX
// window's text view (a line in five coloured pieces) take it, painted as the event loop would: once
// a turn, and a turn of a busy node brings some sixteen lines. The budget is 0.3 ms a line. A capped
// rich-text view is measured beside it for comparison.
#include "bench/BenchMain.h"
#include "common/ui/OutputArea.h"

#include <QTextEdit>
#include <QTextCursor>

namespace {

QString spotLine(qint64 i) {
    return QStringLiteral("DX de K1TTT-#:    %1  JA1XYZ       CW 22 dB 25 WPM CQ  #%2        0712Z\n")
        .arg(14000.0 + double(i % 300), 0, 'f', 1)
        .arg(i);
}

void fill(OutputArea& a) {
    for (int i = 0; i < 5000; ++i)
        a.append(spotLine(i));
}

void BM_TerminalLineIntoFullArea(benchmark::State& state) {
    OutputArea a;
    a.setLineWrapMode(QPlainTextEdit::NoWrap);
    a.setLineCap(5000);
    a.resize(667, 110);
    a.show();
    fill(a);
    QTextCharFormat red;
    red.setForeground(QColor(255, 10, 10));
    qint64 i = 5000;
    for (auto _ : state) {
        a.append(spotLine(i), (i % 3) ? QTextCharFormat() : red);
        if (++i % 16 == 0) QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerminalLineIntoFullArea)->Unit(benchmark::kMicrosecond);

void BM_DxViewLineInPiecesIntoFullArea(benchmark::State& state) {
    OutputArea a;
    a.setLineWrapMode(QPlainTextEdit::NoWrap);
    a.setLineCap(5000);
    a.resize(684, 188);
    a.show();
    fill(a);
    QTextCharFormat plain, red, bold;
    red.setForeground(QColor(255, 10, 10));
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(0, 138, 10));
    qint64 i = 5000;
    for (auto _ : state) {
        a.append(QStringLiteral("DX de K1TTT-#:  "), plain);
        a.append(QString::number(14000.0 + double(i % 300), 'f', 1).rightJustified(10), red);
        a.append(QStringLiteral("  CW   "), bold);
        a.append(QStringLiteral("JA1XYZ       "), red);
        a.append(QStringLiteral("CQ 22 dB 25 WPM                 0712Z\n"), plain);
        if (++i % 16 == 0) QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DxViewLineInPiecesIntoFullArea)->Unit(benchmark::kMicrosecond);

// The way it was: a rich-text view with the same cap.
void BM_RichTextLineIntoFullArea(benchmark::State& state) {
    QTextEdit a;
    a.setLineWrapMode(QTextEdit::NoWrap);
    a.document()->setMaximumBlockCount(5000);
    a.resize(667, 110);
    a.show();
    {
        QTextCursor c(a.document());
        for (int i = 0; i < 5000; ++i)
            c.insertText(spotLine(i));
    }
    qint64 i = 5000;
    for (auto _ : state) {
        QTextCursor c(a.document());
        c.movePosition(QTextCursor::End);
        c.insertText(spotLine(i));
        if (++i % 16 == 0) QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RichTextLineIntoFullArea)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
