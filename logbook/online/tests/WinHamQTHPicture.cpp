// The fill-log window's picture for `make screenshot`: two HamQTH results, the first selected
// (WinHamQTH.png).
#include "logbook/online/WinHamQTH.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2; // the picture file
    TempXdg xdg;
    WinHamQTH w;
    QRZInfo a;
    a.callsign = QStringLiteral("T2AB");
    a.nick = QStringLiteral("Jörg");
    a.QTH = QStringLiteral("12345 Funafuti");
    a.cqzone = 31;
    a.ituzone = 65;
    a.iota = QStringLiteral("OC-015");
    a.grid = QStringLiteral("RH87AR");
    a.qslmgr = QStringLiteral("W3HNK");
    QRZInfo b;
    b.callsign = QStringLiteral("K1ABC");
    b.nick = QStringLiteral("Al");
    b.QTH = QStringLiteral("Boston");
    b.state = QStringLiteral("ma");
    b.County = QStringLiteral("Suffolk");
    w.FillQSO(a);
    w.FillQSO(b);
    w.ListData->selectRow(0);
    w.show();
    QApplication::processEvents();
    return w.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
