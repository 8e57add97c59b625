// The paper QSL printing on a generated log of 100,000 QSOs, 20,000 of them due: the queue read
// and grouped into labels, the print window opened on them, 2,000 twelve-line labels printed to
// PDF, and 20,000 QSOs marked sent.
#include "bench/BenchMain.h"
#include "bench/BigLog.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QslMarks.h"
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/QslLabels.h"
#include "logbook/qsl/WinPrintQSLNew.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

constexpr int kQsos = 100000;

struct Fixture {
    QTemporaryDir dir;
    QString log;
    Fixture() {
        DXCC::DXCCInitFrom(QStringLiteral(QSLPRINT_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        log = dir.filePath(QStringLiteral("Log.rsd"));
        QFile::copy(bench::generatedLog(kQsos), log);
        due();
        DBModul::SetDBase(log);
    }
    // Every fifth QSO waits for a card.
    void due() {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("update logbook set qsl = case when id % 5 = 0 then 'W' else 'S' end, qsloutdate = ''");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_QueueToLabels(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        const auto queue = DBModul::PaperQslQueue();
        std::vector<QslLabels::QueueRow> rows;
        rows.reserve(queue->size());
        for (const DBModul::PaperQslRow& q : *queue)
            rows.push_back(QslLabels::FromLog(q, true, {}, QStringLiteral("DL9XYZ")));
        QslLabels::BureauKeys(rows, rows.back().at);
        const auto labels = QslLabels::Group(rows, 4);
        if (rows.size() != 20000 || labels.empty()) state.SkipWithError("queue");
    }
}
BENCHMARK(BM_QueueToLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's opening over the same queue: labels, the list of 20,000 rows and the picker.
void BM_PrintWindowOpens(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        WinPrintQSLNew* w = WinPrintQSLNew::Show();
        if (!w || w->ListQSO->rowCount() != 20000) state.SkipWithError("window");
        WinPrintQSLNew::CloseInstance();
    }
}
BENCHMARK(BM_PrintWindowOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Print2000Labels(benchmark::State& state) {
    LabelLayout::Layout layout;
    layout.qsoLines = 8;
    const LabelPrinter::Geometry g = LabelPrinter::ReadGeometry(layout);
    const LabelPrinter::QslStyle s = LabelPrinter::ReadStyle(layout);
    QslLabels::Label label{"K4", {}, QStringLiteral("K4ABC"), QStringLiteral("DL9XYZ"), {}, {}};
    for (int i = 0; i < 6; ++i)
        label.rows.push_back({QStringLiteral("12-Dec-2010"), QStringLiteral("1013"), QStringLiteral("160m"),
                              QStringLiteral("RTTY"), QStringLiteral("599")});
    const std::array<QString, 14> rig{QStringLiteral("Elecraft K3, 100 W, dipole")};
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fixture().dir.filePath(QStringLiteral("labels.pdf")));
        LabelPrinter::PreparePrinter(printer);
        QPainter p(&printer);
        LabelPrinter::WalkSheets(g, 1, 2000, [&](int, QPoint at) { LabelPrinter::DrawQslLabel(p, at, g, s, label, rig); },
                                 [&] { printer.newPage(); });
    }
}
BENCHMARK(BM_Print2000Labels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Mark20000(benchmark::State& state) {
    Fixture& f = fixture();
    QList<qint64> ids;
    for (qint64 id = 5; id <= kQsos; id += 5)
        ids << id;
    for (auto _ : state) {
        state.PauseTiming();
        DBModul::ClearDBase();
        f.due();
        DBModul::SetDBase(f.log);
        state.ResumeTiming();
        if (DBModul::MarkPaperQSLsSent(ids, QDate(2024, 6, 1)) != 20000) state.SkipWithError("marks");
    }
}
BENCHMARK(BM_Mark20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
