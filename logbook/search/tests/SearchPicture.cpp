// The search window's picture for `make screenshot`: a small log, a QSO search run, a DXCC search on
// the other page, at the design size (WinSearch.png beside the main window's picture).
#include "logbook/search/tests/PictureStart.h"

#include "logbook/search/WinSearch.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2; // the picture file
    PictureStart start;
    if (!start.logMade) return 1;
    const char* calls[][7] = {
        {"DL1ABC", "DL", "Eu", "20m", "CW", "2023-03-04 10:12:00", "14025.500"},
        {"K1XYZ", "K", "NA", "40m", "SSB", "2023-05-06 18:40:00", "7185.000"},
        {"JA1QRP", "JA", "As", "15m", "FT8", "2023-07-08 07:05:00", "21074.000"},
        {"VK2AB", "VK", "Oc", "30m", "FT8", "2023-09-10 09:30:00", "10136.500"},
        {"G3XYZ", "G", "Eu", "80m", "CW", "2024-01-02 21:15:00", "3525.000"},
        {"VE3ABC", "VE", "NA", "10m", "SSB", "2024-02-03 15:45:00", "28495.000"},
        {"F5ABC", "F", "Eu", "2m", "FM", "2024-03-04 12:00:00", "145500.000"},
        {"PY2AA", "PY", "SA", "17m", "RTTY", "2024-04-05 22:10:00", "18100.000"},
    };
    std::vector<QSO> qsos;
    int n = 0;
    for (const auto& c : calls) {
        QSO q;
        q.Callsign = c[0];
        q.Band = c[3];
        q.Mode = c[4];
        q.DateTime = c[5];
        q.QRG = QString::fromLatin1(c[6]);
        q.rstTX = q.rstRX = QStringLiteral("599");
        q.QSL = n % 3 ? QStringLiteral("W") : QStringLiteral("X");
        q.LotWQSL = n % 2 ? QStringLiteral("X") : QStringLiteral("W");
        q.eQSL = QStringLiteral("-");
        q.Power = QStringLiteral("High Power");
        q.dxcc = std::make_shared<Country>();
        q.dxcc->DXCC = c[1];
        q.dxcc->Cnt = c[2];
        q.dxcc->Zone = 14;
        q.dxcc->ITU = 28;
        qsos.push_back(q);
        ++n;
    }
    if (!DBModul::SaveAllQSOsToLog(qsos)) return 1;
    WinSearch* w = WinSearch::Open();
    if (!w) return 1;
    w->PushSearch2->click();
    w->TabPanel1->setCurrentPage(1);
    w->PopSearchfor->setCurrentIndex(4);
    w->PushSearch->click();
    w->TabPanel1->setCurrentPage(0);
    QApplication::processEvents();
    const bool ok = w->grab().save(QString::fromLocal8Bit(argv[1]));
    delete w;
    return ok ? 0 : 1;
}
