// SpotTuning: a picked spot into the main window's QSO form, and the active transceiver tuned to it.
#include "logbook/cluster/SpotTuning.h"

#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/cluster/SpotTextView.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR_Tune.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <functional>

namespace SpotTuning {

namespace {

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
