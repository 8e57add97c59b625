// The LoTW confirmation window's picture for `make screenshot`: a report of 2,628 records imported
// into a fixture log, with confirmations, a corrected entity and QSOs not in the log, so the
// summary line shows at its longest (WinLotWin.png).
#include "logbook/online/confirmations/WinLotWin.h"
#include "logbook/online/confirmations/tests/PictureLog.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    TempXdg xdg;
    if (!PictureLog::Create(xdg)) return 1;
    if (!PictureLog::Save({{"DL1ABC", "20m", "CW", "2024-03-04 10:12:00", "DL"},
                           {"F5XYZ", "40m", "SSB", "2024-03-05 18:30:00", "DL"},
                           {"JA1XX", "15m", "FT8", "2024-03-06 07:01:00", "JA"}},
                          [](QSO& q, const QString& key) { q.dxcc->DXCC = key; }))
        return 1;
    QByteArray more;
    for (int n = 0; n < 2624; ++n)
        more += QStringLiteral("<CALL:4>W1A%1<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20240301<TIME_ON:4>%2"
                               "<QSL_RCVD:1>Y<DXCC:3>291<eor>\n")
                    .arg(QChar(u'A' + n % 26))
                    .arg(n % 1440 / 60 * 100 + n % 60, 4, 10, QLatin1Char('0'))
                    .toLatin1();
    const QByteArray page =
        "<PROGRAMID:4>LoTW<APP_LoTW_LASTQSL:19>2024-03-07 10:00:00<eoh>\n"
        "<CALL:6>DL1ABC<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20240304<TIME_ON:6>101200<QSL_RCVD:1>Y<DXCC:3>230<eor>\n"
        "<CALL:5>F5XYZ<BAND:3>40M<MODE:3>SSB<QSO_DATE:8>20240305<TIME_ON:4>1830<QSL_RCVD:1>Y<DXCC:3>227<eor>\n"
        "<CALL:5>JA1XX<BAND:3>15M<MODE:3>FT8<QSO_DATE:8>20240306<TIME_ON:4>0701<QSL_RCVD:1>Y<DXCC:3>339<eor>\n"
        "<CALL:5>K1ABC<BAND:3>20M<MODE:3>SSB<QSO_DATE:8>20240306<TIME_ON:4>2200<QSL_RCVD:1>Y<DXCC:3>291<eor>\n" +
        more + "<APP_LoTW_EOF>\n";
    WinLotWin* w = WinLotWin::Show();
    w->TakePage(QString::fromLatin1(page), true);
    PictureLog::WaitForImport(w);
    const bool ok = w->grab().save(QString::fromLocal8Bit(argv[1]));
    WinLotWin::CloseInstance();
    return ok ? 0 : 1;
}
