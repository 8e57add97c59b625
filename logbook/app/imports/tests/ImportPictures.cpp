// Writes pictures of the import windows after a run, into the folder named on the command line:
// WinADIFImport.png, WinCabrillo.png, WinPindralImport.png, WinRecount.png.
// Run on a virtual display (`make screenshot`), in private settings folders.
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/imports/WinADIFImport.h"
#include "logbook/app/imports/WinCabrillo.h"
#include "logbook/app/imports/WinPindralImport.h"
#include "logbook/app/imports/WinRecount.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/tests/ImportTestCountries.h"
#include "logbook/formats/tests/SiblingLogFixture.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

void picture(QWidget* w, const QString& folder, const char* name) {
    w->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication qapp(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    ScopedRecordingNotifier notes;
    App app;
    for (const App::ColourKey& k : App::colourScheme()) {
        if (k.colour)
            app.*k.colour = QColor::fromRgb(QRgb(k.defaultRgb));
        else if (k.width)
            app.*k.width = int(k.defaultRgb);
    }
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    ImportCountryList countries;
    DBModul::CreateDBFile(home.filePath(QStringLiteral("Log")));

    notes->files.push_back(
        write(home, "in.adi",
              "<eoh>\n<CALL:6>DL1ABC <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n"
              "<CALL:5>F5ABC <QSO_DATE:8>20200101 <TIME_ON:4>1001 <BAND:3>40m <MODE:3>SSB <eor>\n"
              "<CALL:6>DL2XYZ <TIME_ON:4>1002 <BAND:3>20m <MODE:2>CW <eor>\n"
              "<CALL:5>G4XYZ <QSO_DATE:8>20200101 <TIME_ON:4>1003 <BAND:3>15m <MODE:3>FT8 <eor>\n"));
    auto* adif = WinADIFImport::showModal();
    settle(300);
    adif->PushOkay->click();
    settle(800);
    picture(adif, folder, "WinADIFImport.png");
    adif->close();

    notes->files.push_back(
        write(home, "log.cbr",
              "START-OF-LOG: 3.0\n"
              "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     JA1XYZ        599 25\n"
              "QSO: 14025 CW 2011-11-26 0002 DL1ABC        599 14     ZZ9ZZ         599 14\n"
              "QSO:  7012 CW 2011-11-26 0003 DL1ABC        599 14     VK2ABC        599 30\n"
              "END-OF-LOG:\n"));
    auto* cabrillo = WinCabrillo::showModal();
    settle(300);
    cabrillo->PushOkay->click();
    settle(800);
    picture(cabrillo, folder, "WinCabrillo.png");
    cabrillo->close();

    const QString sibling = home.filePath(QStringLiteral("sibling.db"));
    WriteSiblingLog(sibling, "Pindral2011",
                    "('EA8TL','2011-03-05 14:25:37','20m','CW','14025.5','','579','599'),"
                    "('K1ABC','2011-03-05 14:30:00','40m','SSB','7150','','59','59')");
    notes->files.push_back(sibling);
    auto* pindral = WinPindralImport::showModal();
    settle(500);
    picture(pindral, folder, "WinPindralImport.png");
    pindral->close();

    auto* recount = WinRecount::showWindow();
    settle(200);
    recount->PushClose->click();
    settle(300);
    picture(recount, folder, "WinRecount.png");
    recount->close();
    settle(100);
    DBModul::Reset();
    return 0;
}
