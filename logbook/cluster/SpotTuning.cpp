// SpotTuning: a picked spot into the main window's QSO form, and the active transceiver tuned to it.
#include "logbook/cluster/SpotTuning.h"

#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/cluster/SpotTextView.h"
#include "logbook/rig/TRCVR_Tune.h"

#include <functional>

namespace SpotTuning {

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
    if (WinMain_Entry* entry = MainWindow::Get<WinMain_Entry>()) entry->TakeSpot(call, qrgText, modeWord, iota);
}

void TuneToSpot(double kHz, const QString& modeWord) {
    TuneToSpot(kHz, modeWord, {});
}

void TuneToSpot(double kHz, const QString& modeWord, std::function<void()> then) {
    if (kHz <= 100) {
        if (then) then();
        return;
    }
    TRCVR::Tune(kHz, RigMode(kHz, modeWord), TRCVR::TuneFrom::Spot, std::move(then));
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

bool PickTextLine(const QString& line, const QString& selected, qsizetype from) {
    const MainWindowFace* w = MainWindow::Face();
    if (selected.isEmpty() || (w && w->QSOedit)) return false;
    // The line is a copy: lines appended during the pauses do not change it. The grid flag and the
    // main window's state count as they are after the pauses.
    const SpotTextView::Picked spot = SpotTextView::ReadLine(line, false);
    // A double click or a drag may take only "14025" of "14025.7": the spot's own frequency is
    // tuned, the one the form gets; another number of the line (a QSX) is tuned as selected.
    const bool inFrequency = from >= spot.qrgFrom && from < spot.qrgTo;
    const double kHz = inFrequency ? spot.kHz : SpotTextView::LeadingNumber(QStringView(selected).trimmed());
    const QString mode = spot.modeWord;
    TuneToSpot(kHz, mode, [line] {
        App* app = App::instance();
        if (!app || app->WinMainIsHidden) return;
        const SpotTextView::Picked p = SpotTextView::ReadLine(line, app->DXGrid);
        FillFormFromSpot(p.call, p.qrgText, p.modeWord, p.iota);
    });
    return true;
}

} // namespace SpotTuning
