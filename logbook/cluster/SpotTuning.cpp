// SpotTuning: a picked spot into the main window's QSO form, and the active transceiver tuned to it.
#include "logbook/cluster/SpotTuning.h"

#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/cluster/SpotTextView.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace SpotTuning {

namespace {

// When the last rig command of a tuning went out: the next one waits at least 60 ms after it.
constexpr int kAfterMs = 60;
QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
qint64 gLastSent = -kAfterMs;

// Runs `step` after `ms` while tuning `seq` is the newest one of the window it was taken on.
void later(QMainWindow* w, int ms, int seq, std::function<void()> step) {
    QPointer<QMainWindow> guard(w);
    QTimer::singleShot(ms, w, [guard, seq, step = std::move(step)] {
        if (guard && guard == MainWindow::Widget() && seq == MainWindow::TuneSequence()) step();
    });
}

// A command just handed to the transceiver module: out to the line now, so the radio sees the whole
// pause that follows. Left to the event loop, a command could wait behind repaints and call
// analysis and reach the radio closer to the next one than the pause.
void sent(int trx) {
    TRCVR::FlushPort(trx);
    gLastSent = monotonic().elapsed();
}

void setText(QLineEdit* field, const QString& text) {
    if (field) field->setText(text);
}

} // namespace

QString RigMode(double kHz, const QString& modeWord) {
    if (modeWord.compare(QLatin1String("SSB"), Qt::CaseInsensitive) != 0) return modeWord;
    return kHz < 10000 ? QStringLiteral("LSB") : QStringLiteral("USB");
}

double LeadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        if (t[end] == u'.') point = true;
        ++end;
    }
    return t.left(end).toDouble();
}

QString FormCall(const QString& cell) {
    const QString call = cell.trimmed();
    return call.endsWith(u'.') ? call.chopped(1) : call;
}

void FillFormFromSpot(const QString& call, const QString& qrgText, const QString& modeWord,
                      const QString& iota) {
    MainWindowFace* w = MainWindow::Face();
    if (!w) return;
    for (QLineEdit* f : {w->EditNote, w->EditName, w->EditQTH, w->EditIota, w->EditManager, w->EditState})
        if (f) f->clear();
    setText(w->EditIota, iota);
    setText(w->EditQRG, qrgText);
    if (w->StaticCounty1) w->StaticCounty1->setVisible(false);
    if (w->StaticCounty2) w->StaticCounty2->setText(QString());
    // A mode the form already holds (in any case) is not written again.
    if (w->EditMode && w->EditMode->text() != modeWord) w->EditMode->setText(modeWord);
    setText(w->EditCall, call);
    FLdigi::FldigiCommand << QStringLiteral("SendCallsign");
    MainWindow::CallFieldLeft();
    if (MainWindow::Mark(QStringLiteral("LogSpeakcallcheckresults"))) MainWindow::CheckIfNew();
    if (w->EditMode && w->EditMode->text() == QLatin1String("PSK"))
        w->EditMode->setText(QStringLiteral("PSK31"));
    QMainWindow* window = MainWindow::Widget();
    window->show();
    window->raise();
    window->activateWindow();
    if (w->EditNote) {
        w->EditNote->setFocus();
        w->EditNote->setCursorPosition(qMin(99, int(w->EditNote->text().size())));
    }
}

void TuneToSpot(double kHz, const QString& modeWord) {
    TuneToSpot(kHz, modeWord, {});
}

void TuneToSpot(double kHz, const QString& modeWord, std::function<void()> then) {
    MainWindowFace* face = MainWindow::Face();
    QMainWindow* w = MainWindow::Widget();
    if (kHz <= 100 || !w) {
        if (then) then();
        return;
    }
    const QString mode = RigMode(kHz, modeWord);
    // The transceiver is chosen once: both commands go to the one whose type decided their order,
    // even when the operator switches transceivers during the pause.
    int trx = 0, type = -1;
    if (face->BevelTRX1 && face->BevelTRX1->isChecked()) {
        trx = 1;
        type = TRCVR::TRXType;
    } else if (face->BevelTRX2 && face->BevelTRX2->isChecked()) {
        trx = 2;
        type = TRCVR::TRXType2;
    }
    // Each pick counts; the steps of an earlier one still waiting give way, so the commands of two
    // picks never interleave, and a pick's first command keeps 60 ms after the last one sent.
    const int seq = MainWindow::NextTuneSequence();
    if (type < 0) {
        later(w, kAfterMs, seq, [then] {
            if (then) then();
        });
        return;
    }
    const bool k3 = type == 14;
    const int gap = k3 ? 750 : 100;
    auto first = [trx, kHz, mode, k3] {
        if (k3)
            TRCVR::SetVFOAOn(trx, kHz);
        else
            TRCVR::SetModeOn(trx, mode);
        sent(trx);
    };
    auto second = [w, seq, trx, kHz, mode, k3, then] {
        if (k3)
            TRCVR::SetModeOn(trx, mode);
        else
            TRCVR::SetVFOAOn(trx, kHz);
        sent(trx);
        if (then) later(w, kAfterMs, seq, then);
    };
    const qint64 wait = gLastSent + kAfterMs - monotonic().elapsed();
    if (wait <= 0) {
        first();
        later(w, gap, seq, second);
    } else {
        later(w, int(wait), seq, [w, gap, seq, first, second] {
            first();
            later(w, gap, seq, second);
        });
    }
}

void PickSpot(const SpotRow& row) {
    const QString qrg = row.cells[SpotRow::Qrg], modeCell = row.cells[SpotRow::Mode],
                  callCell = row.cells[SpotRow::DxCall], iota = row.cells[SpotRow::Iota];
    const QString mode = MapModeWord(modeCell);
    App* app = App::instance();
    if (app && !app->WinMainIsHidden)
        FillFormFromSpot(FormCall(callCell), qrg.trimmed(), mode, iota.trimmed());
    TuneToSpot(LeadingNumber(qrg), mode);
}

bool PickTextLine(const QString& line, const QString& selected) {
    const MainWindowFace* w = MainWindow::Face();
    if (selected.isEmpty() || (w && w->QSOedit)) return false;
    // The line is a copy: lines appended during the pauses do not change it. The grid flag and the
    // main window's state count as they are after the pauses.
    const QString mode = SpotTextView::ReadLine(line, false).modeWord;
    TuneToSpot(SpotTextView::LeadingNumber(QStringView(selected).trimmed()), mode, [line] {
        App* app = App::instance();
        if (!app || app->WinMainIsHidden) return;
        const SpotTextView::Picked p = SpotTextView::ReadLine(line, app->DXGrid);
        FillFormFromSpot(p.call, p.qrgText, p.modeWord, p.iota);
    });
    return true;
}

} // namespace SpotTuning
