// The paper QSL window's picture for `make screenshot`: a call with two QSOs listed and one card
// already entered (WinQSLIn.png).
#include "logbook/online/confirmations/WinQSLIn.h"
#include "logbook/online/confirmations/tests/PictureLog.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    TempXdg xdg;
    if (!PictureLog::Create(xdg)) return 1;
    if (!PictureLog::Save({{"DL1ABC", "20m", "CW", "2024-03-04 10:12:00"},
                           {"DL1ABC", "40m", "SSB", "2024-03-05 18:30:00"},
                           {"DL1ABC", "15m", "RTTY", "2024-03-06 07:01:00"}},
                          [](QSO& q, const QString&) {
                              q.QSL = QStringLiteral("W");
                              q.Locator = QStringLiteral("JO31");
                              q.dxcc->DXCC = QStringLiteral("DL");
                              q.dxcc->Zone = 14;
                              q.dxcc->ITU = 28;
                          }))
        return 1;
    WinQSLIn* w = WinQSLIn::Show();
    w->EditCall->setText(QStringLiteral("DL1ABC"));
    w->EditCall_LostFocus();
    w->ListQSO->setCurrentItem(w->ListQSO->topLevelItem(1));
    w->Push_Action();
    QApplication::processEvents();
    const bool ok = w->grab().save(QString::fromLocal8Bit(argv[1]));
    WinQSLIn::CloseInstance();
    return ok ? 0 : 1;
}
