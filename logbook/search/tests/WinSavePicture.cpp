// The column chooser's picture for `make screenshot`: the search window with a result, Save on
// "Text File", the chooser as it opens the first time (WinSave.png).
#include "logbook/search/tests/PictureStart.h"

#include "logbook/search/WinSave.h"
#include "logbook/search/WinSearch.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2; // the picture file
    PictureStart start;
    if (!start.logMade) return 1;
    QSO q;
    q.Callsign = QStringLiteral("DL1ABC");
    q.Band = QStringLiteral("20m");
    q.Mode = QStringLiteral("CW");
    q.QRG = QStringLiteral("14025");
    q.DateTime = QStringLiteral("2024-03-04 10:12:00");
    q.dxcc = std::make_shared<Country>();
    q.dxcc->DXCC = QStringLiteral("DL");
    if (!DBModul::SaveAllQSOsToLog({q})) return 1;
    WinSearch* w = WinSearch::Open();
    if (!w) return 1;
    w->PushSearch2->click();
    w->PopOut->setCurrentIndex(1);
    w->PushSave->click();
    WinSave* d = WinSave::instance();
    if (!d) return 1;
    d->CheckSave[5]->setChecked(false);
    QApplication::processEvents();
    const bool ok = d->grab().save(QString::fromLocal8Bit(argv[1]));
    delete d;
    delete w;
    return ok ? 0 : 1;
}
