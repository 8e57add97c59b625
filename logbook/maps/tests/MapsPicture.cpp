// Writes pictures of the distance and sun-time window (all places, and the gray-line view) and of
// the two-station calculator with two stations, over the shipped country data, into the folder of
// the picture named on the command line. Run on a virtual display (`make screenshot`), in private
// settings folders, with the clock fixed.
#include "common/platform/Clock.h"
#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/tests/PictureSession.h"
#include "logbook/maps/WinDirection.h"
#include "logbook/maps/WinGrayLineSlot.h"
#include "logbook/maps/WinGrayline.h"
#include "logbook/maps/WinLocator.h"
#include "logbook/maps/WinDXCCMap.h"
#include "logbook/maps/WinMap.h"
#include "common/records/QSO.h"
#include "logbook/db/DBModul.h"
#include "logbook/maps/WinSunData.h"
#include "logbook/widgets/HTMLViewer.h"
#include "testing/LocalHttpServer.h"
#include "testing/WindowDriver.h"

#include <QBuffer>
#include <QPainter>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

#include <cstdio>

namespace {

// A banner as the image service draws one: the solar indices on an orange strip.
QByteArray banner() {
    // RGB32 has no alpha channel, so the fill gives each pixel a defined, opaque colour before the
    // text is drawn.
    QImage image(460, 130, QImage::Format_RGB32);
    image.fill(QColor(255, 165, 0));
    QPainter p(&image);
    p.setPen(Qt::black);
    QFont f;
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRect(0, 8, 460, 20), Qt::AlignCenter, QStringLiteral("Solar-Terrestrial Data"));
    p.drawText(QRect(10, 40, 440, 80), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("SFI: 152   SN: 128   A-Index: 6   K-Index: 2\nX-Ray: C1.4   Aurora: 3\n"
                              "80m-40m: Good   30m-20m: Good   17m-15m: Fair   12m-10m: Poor"));
    // Painting has to be finished before the image is encoded below. The painter would otherwise
    // still be active on it, as it lives until the function returns.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer, unlike a file name, has no ending to derive it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// Grabs the window into a picture file. The wait for exposure comes first because a grab before it
// could catch a window that is not laid out yet; the further 100 ms keep the event loop running
// for late paints. The result is false when the window is not exposed in time or the file cannot
// be written.
bool save(QWidget* w, const QString& path) {
    if (!QTest::qWaitForWindowExposed(w)) return false;
    QTest::qWait(100);
    const bool saved = w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    PictureSession session(argc, argv);
    // Without an argument the first picture goes to the current folder. The other pictures have
    // fixed names and go beside the first: "out/a.png" gives the folder "out", and a bare "a.png"
    // gives ".".
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath("WinDirection.png");
    const QString folder = QFileInfo(first).path();
    // The clock stands still before any window is made, so the sun times in the pictures do not
    // change with the day of the run.
    Clock::fix(QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc()));
    // QFile::copy does not create folders, so the data folder is made first. The country file must
    // then be in place before DXCCInit loads it.
    QDir().mkpath(Paths::dataFolder());
    QFile::copy(QStringLiteral(TALVOR_SHARE_DIR_PATH "/DXCC.rsd"), Paths::dataFile(QStringLiteral("DXCC.rsd")));
    DXCC::DXCCInit();
    WinMain main;
    main.MyCall = QStringLiteral("DL1ABC");
    main.MyLocator = QStringLiteral("JO62QM");
    main.UTCOffset = 0;
    session.app->AdoptMainWindow(&main);

    bool ok = true;
    WinDirection* direction = WinDirection::Show();
    // The call to save stands left of && so that it runs even after an earlier failure. One bad
    // picture therefore does not stop the later ones, and ok stays false once it has become false.
    ok = save(direction, first) && ok;
    WindowDriver d(direction);
    // The hour and minute are chosen before the gray-line view is switched on, so that view is
    // pictured for 18:15 and not for the noon of the fixed clock.
    d.select(QStringLiteral("PopHour"), QStringLiteral("18"));
    d.select(QStringLiteral("PopMinute"), QStringLiteral("15"));
    d.click(QStringLiteral("BevelGrayLine"));
    ok = save(direction, folder + QStringLiteral("/WinDirection_GrayLine.png")) && ok;
    WinDirection::CloseInstance();

    WinLocator* locator = WinLocator::Show();
    WindowDriver l(locator);
    l.type(QStringLiteral("EditCall2"), QStringLiteral("VK2ABC"));
    ok = save(locator, folder + QStringLiteral("/WinLocator.png")) && ok;
    WinLocator::CloseInstance();

    // The two gray-line windows open with the clock already at 18:15. Close to the equinox the sun
    // sets at about 18:00 UTC on the zero meridian.
    Clock::fix(QDateTime(QDate(2024, 3, 20), QTime(18, 15), QTimeZone::utc()));
    WinGrayline* grayline = WinGrayline::Show();
    ok = save(grayline, folder + QStringLiteral("/WinGrayline.png")) && ok;
    WinGrayline::CloseInstance();
    WinGrayLineSlot* slot = WinGrayLineSlot::Show();
    ok = save(slot, folder + QStringLiteral("/WinGrayLineSlot.png")) && ok;
    WinGrayLineSlot::CloseInstance();

    // The HF banner from a local server standing in for the image service.
    LocalHttpServer server;
    LocalHttpServer::Reply picture;
    picture.body = banner();
    picture.contentType = "image/png";
    // Any path gets the banner, so the page's image request is answered whatever its query. The
    // reply is captured by value and does not depend on the local variable.
    server.setFallback([picture](const LocalHttpServer::Request&) { return picture; });
    session.app->SolarBannerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
    WinSunData* sun = WinSunData::Show();
    // The banner is 130 pixels high, so a document higher than 120 shows that the image has
    // arrived and been laid out, not just the page text.
    WindowDriver::waitUntil([&] { return sun->HTMLView->document()->size().height() > 120; }, 5000);
    ok = save(sun, folder + QStringLiteral("/WinSunData.png")) && ok;
    WinSunData::CloseInstance();

    // The map at the March equinox, noon UTC, with the paths from JO62QM to PF95.
    Clock::fix(QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc()));
    // The map pictures are put into the data folder before the map window opens.
    for (const char* name : {"Weltkarte_Mit.jpg", "Weltkarte_Ohne.jpg", "sun.bmp", "Pin_Blue.bmp",
                             "Pin_Blue_Mirror.bmp", "Pin_Red.bmp", "Pin_Red_Mirror.bmp"})
        QFile::copy(QStringLiteral(TALVOR_SHARE_DIR_PATH "/") + QLatin1String(name), Paths::dataFile(QLatin1String(name)));
    if (WinMap* map = WinMap::Show()) {
        map->resize(1000, 700);
        // The resize takes effect through the event loop, so the new width of p is awaited before
        // anything is drawn on the map.
        WindowDriver::waitUntil([&] { return map->p.width() == 1000; }, 5000);
        // The station and the path are drawn only once the timer has its five-minute interval and
        // no computation is running.
        WindowDriver::waitUntil([&] { return map->TimerMap->interval() == 300000 && !map->computing(); }, 30000);
        map->drawStation(QStringLiteral("PF95MA"));
        map->drawPath(QStringLiteral("JO62QM"), QStringLiteral("PF95MA"));
        ok = save(map, folder + QStringLiteral("/WinMap.png")) && ok;
        WinMap::CloseInstance();
    } else {
        ok = false;
    }

    // The DXCC map of a small log: the entities worked.
    if (const auto log = DBModul::CreateDBFile(session.home.path() + QStringLiteral("/Log"))) {
        // The log is made current first, because SaveAllQSOsToLog takes only the list and no
        // target.
        DBModul::SetDBase(*log);
        std::vector<QSO> list;
        int minute = 0;
        for (const char* call : {"DL1AB", "SM5AB", "JA1AB", "VK2AB", "ZL1AB", "K1AB", "PY1AB", "ZS6AB", "UA9AB",
                                 "VU2AB", "LU1AB", "EA8AB", "JY1AB", "4X1AB", "OH1AB", "W6AB", "VE3AB", "XE1AB"}) {
            QSO q;
            q.Callsign = QLatin1String(call);
            // The counter gives each contact its own minute: the 18 calls run from 10:00 to 10:17,
            // padded to two digits.
            q.DateTime = QStringLiteral("2023-05-01 10:%1:00").arg(minute++, 2, 10, QLatin1Char('0'));
            q.Band = QStringLiteral("20m");
            q.Mode = QStringLiteral("CW");
            q.rstRX = q.rstTX = QStringLiteral("599");
            q.QRG = DXCC::mBandToQRG(q.Band);
            // The country is looked up for the date of the contact, and is set before SetPrefix is
            // called on the record.
            q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2023, 5, 1)));
            q.SetPrefix();
            list.push_back(q);
        }
        DBModul::SaveAllQSOsToLog(list);
    }
    if (WinDXCCMap* dxcc = WinDXCCMap::Show()) {
        dxcc->resize(900, 650);
        WindowDriver::waitUntil([&] { return dxcc->p.width() > 600; }, 5000);
        ok = save(dxcc, folder + QStringLiteral("/WinDXCCMap.png")) && ok;
        WinDXCCMap::CloseInstance();
    } else {
        ok = false;
    }
    // main is a local declared after session and is destroyed before it, so the application has to
    // let go of the window here.
    session.app->AdoptMainWindow(nullptr);
    // The exit code tells the calling make rule whether a picture failed.
    return ok ? 0 : 1;
}
