// Writes a picture of the main window with a few logged QSOs to the file named on the command line
// (and beside it the wide main window, a longer log scrolled to its newest QSO and the About window).
// Run on a virtual display (`make screenshot`), in private settings folders.
#include "logbook/app/App.h"
#include "logbook/app/tests/PictureSession.h"
#include "logbook/app/WinAbout.h"
#include "logbook/app/WinMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cstdio>

namespace {

// A small log: id, date, time, call, band, frequency, mode, reports, QSL, LoTW, eQSL, prefix,
// zones, continent, state, note, locator, manager; the power column is filled below.
const char* const kFixtureLog[][20] = {
    {"1", "12-03-2024", "0812", "JA1NUT", "20", "14025", "CW", "599", "579",  "S",
     "X", "W",          "JA",   "25",     "45", "AS",    "",   "",    "PM95", ""},
    {"2", "12-03-2024", "0840", "VK2IO", "20", "14195", "SSB", "59", "57",   "R",
     "W", "W",          "VK",   "30",    "59", "OC",    "NSW", "",   "QF56", ""},
    {"3", "13-03-2024", "1922", "K1JT", "17", "18100", "FT8", "-10", "-14",  "W",
     "X", "X",          "K",    "5",    "8",  "NA",    "NJ",  "",    "FN20", ""},
    {"4", "14-03-2024", "2105", "EA8TL", "15", "21074", "FT8", "-05", "-09",  "X",
     "L", "W",          "EA8",  "33",    "36", "AF",    "",    "",    "IL18", ""},
    {"5", "15-03-2024", "0630", "ZL1BQD", "40", "7010", "CW", "579", "559",  "W",
     "W", "W",          "ZL",   "32",     "60", "OC",   "",   "",    "RF72", ""},
    {"6", "16-03-2024", "1410", "PY2XB", "10", "28495", "SSB", "59", "59",   "S",
     "W", "W",          "PY",   "11",    "15", "SA",    "SP",  "",   "GG66", ""},
    {"7", "16-03-2024", "1555", "5B4AHJ", "20", "14080", "RTTY", "599",         "599",  "W",
     "W", "W",          "5B",   "20",     "39", "AS",    "",     "IOTA AS-004", "KM64", "G3SWH"},
};

} // namespace

int main(int argc, char** argv) {
    PictureSession session(argc, argv);
    QApplication& qapp = *session.qapp;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath("WinMain.png");
    WinMain w;
    w.SetColours();
    for (const auto& row : kFixtureLog) {
        QStringList cells;
        for (const char* cell : row)
            cells << QString::fromUtf8(cell);
        while (cells.size() < 33)
            cells << QString();
        cells[23] = QStringLiteral("AS-004").left(row[17][0] ? 6 : 0);
        cells[27] = QStringLiteral("High Power");
        cells[22] = QStringLiteral("2024-03-1%1 00:00:00").arg(row[0]);
        LogListModel* m = w.ListLog->listModel();
        const int r = m->AddRow();
        for (int c = 0; c < cells.size(); ++c)
            m->SetCell(r, c, cells[c]);
    }
    w.StaticStatistic->setText(QStringLiteral("7 QSOs in log, 7 are shown"));
    w.StaticCall->setText(QStringLiteral("5B4AHJ"));
    w.StaticDXCCInfo1->setText(QStringLiteral("5B    Cyprus    AS"));
    w.StaticStatCall->setText(QStringLiteral("... ... ... ... W.. ... ... ... ... ... ... ..."));
    w.show();

    int rc = 1;
    // The window's picture beside the first one, its name marked by `suffix`.
    const auto saveBeside = [&](const char* suffix) {
        QString name = out;
        name.insert(name.endsWith(QLatin1String(".png")) ? name.size() - 4 : name.size(), QLatin1String(suffix));
        if (rc == 0 && !w.grab().save(name, "PNG")) rc = 1;
        if (rc == 0) std::printf("%s\n", qPrintable(name));
    };
    QTimer::singleShot(1500, &w, [&] {
        const QPixmap picture = w.grab();
        // The window opens at its design size: the content below the menu bar is 1024 by 568.
        if (w.centralWidget()->size() != QSize(1024, 568)) {
            std::fprintf(stderr, "main window content is %dx%d, not 1024x568\n", w.centralWidget()->width(),
                         w.centralWidget()->height());
        } else if (picture.save(out, "PNG")) {
            std::printf("%s: %dx%d (content %dx%d)\n", qPrintable(out), picture.width(), picture.height(),
                        w.centralWidget()->width(), w.centralWidget()->height());
            rc = 0;
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        }
        // A second picture: wide enough for the cluster text, with the search bar shown.
        MenuBar1::instance()->setChecked(QStringLiteral("LogShowSearchoptions"), true);
        w.ApplySearchBarVisibility();
        w.TextDX->setPlainText(QStringLiteral("DX de EA8TL: 21074.0 5B4AHJ FT8 -12 dB"));
        w.resize(w.width() + 176, w.height());
        QTimer::singleShot(500, &w, [&] {
            saveBeside("-wide");
            // A third picture: a log longer than the list, scrolled to its newest QSO as after a
            // save, at the design size.
            MenuBar1::instance()->setChecked(QStringLiteral("LogShowSearchoptions"), false);
            w.ApplySearchBarVisibility();
            w.resize(w.width() - 176, w.height());
            LogListModel* m = w.ListLog->listModel();
            for (int n = 8; n <= 40; ++n) {
                const int r = m->AddRow();
                for (int c = 0; c < LogListModel::kColumns; ++c)
                    m->SetCell(r, c, m->Cell(r % 7, c));
                m->SetCell(r, 0, QString::number(n));
                m->SetCell(r, 3, QStringLiteral("DL%1NEW").arg(n));
                m->SetCell(r, 27, QStringLiteral("Mid Power"));
            }
            w.StaticStatistic->setText(QStringLiteral("40 QSOs in log, 40 are shown"));
            w.ListLog->setScrollPosition(w.ListLog->rowCountShown());
            QTimer::singleShot(300, &w, [&] {
                saveBeside("-scrolled");
            // A fourth picture: the About window beside the main window's pictures.
            WinAbout* about = WinAbout::showModal();
            QTimer::singleShot(300, &w, [&, about] {
                QString name = QFileInfo(out).dir().filePath(QStringLiteral("WinAbout.png"));
                if (rc == 0 && !about->grab().save(name, "PNG")) rc = 1;
                if (rc == 0) std::printf("%s\n", qPrintable(name));
                about->close();
                qapp.quit();
            });
            });
        });
    });
    qapp.exec();
    return rc;
}
