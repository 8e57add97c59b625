// Writes pictures of the cluster terminal (with node text in the status colours), the talk window,
// the macro editor and the saved-spots window's simple view, into the folder named on the command line. Run
// on a virtual display
// (`make screenshot`), in private settings folders.
#include "common/platform/Clock.h"
#include "common/platform/Paths.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/PictureSession.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinAnnCall.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinDxMacro.h"
#include "logbook/cluster/WinSpots.h"
#include "logbook/cluster/WinTalk.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include "common/ui/OutputArea.h"
#include <QTextEdit>

int main(int argc, char** argv) {
    PictureSession session(argc, argv);
    QApplication& qapp = *session.qapp;
    App& app = *session.app;
    QTemporaryDir& home = session.home;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    std::unique_ptr<QMainWindow> w = MainWindowKit::Open();
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    DBModul::CreateDBFile(home.filePath(QStringLiteral("Log")));

    WinTerminal* t = WinTerminal::OpenDefault();
    if (!t) return 1;
    t->AddText(QByteArray(
        "login: DL1ABC\rHello DL1ABC, this is DB0XYZ-7\rDL1ABC de DB0XYZ-7 19-Dec-2026 0712Z >\r"));
    t->AddText(QByteArray("DX de K1TTT-#:    14025.0  JA1XYZ       CW 22 dB 25 WPM CQ             0712Z\r"));
    t->AddText(
        QStringLiteral("DX de EA5XX:       7005.0  VP8ABC       up 2                           0713Z\r"),
        t->red);
    t->AddText(QByteArray("WWV de W0MU <06>:   SFI=150, A=8, K=2, No Storms -> No Storms\r"));
    t->AddText(
        QStringLiteral("  14080.0  5B4AHJ      19-Dec-2026 0700Z RTTY                       <G4ABC>\r"),
        t->green);
    // Two hundred lines more: the terminal shows the newest of them.
    for (int i = 1; i <= 200; ++i)
        t->AddText(QStringLiteral("DX de K1TTT-#:    %1  JA%2XYZ       CW 22 dB 25 WPM CQ  line %3 of 200  0714Z\r")
                       .arg(14000.0 + i, 0, 'f', 1)
                       .arg(i % 10)
                       .arg(i));
    t->setWindowTitle(QStringLiteral("Connected to  DB0XYZ"));
    t->PushConnect->setText(QStringLiteral("Disconnect"));
    WinTalk& talk = WinTalk::Get();
    talk.AddText("DL1ABC de G4ABC: hello, are you qrv on 20m?\r");
    talk.EditCmd->setText(QStringLiteral("talk G4ABC "));
    QPointer<WinDxMacro> editor = WinDxMacro::ShowSheet(nullptr);
    QPointer<WinTerminal> terminal = t;

    // The saved-spots window over a few stored spots, one call with two managers.
    {
        SQLite::Database iota(QFile::encodeName(Paths::dataFile(QStringLiteral("IOTA.rsd"))).toStdString(),
                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        iota.exec("CREATE TABLE IF NOT EXISTS islands(dxcc integer, reference varchar, name varchar);"
                  "INSERT INTO islands(dxcc, reference, name) VALUES(1, 'EU-005', 'Great Britain');"
                  "INSERT INTO islands(dxcc, reference, name) VALUES(2, 'OC-001', 'Australia');"
                  "INSERT INTO islands(dxcc, reference, name) VALUES(3, 'AN-016', 'South Shetland Islands')");
    }
    Clock::fix(QDateTime(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC));
    DXSpots::SaveSpots = true;
    const char* spots[][4] = {
        {"3B8XX", "G4ABC", "", "2026-12-19 07:12:00"},
        {"3B8XX", "EA5XX", "", "2026-12-18 22:01:00"},
        {"3B8XX", "G4ABC", "AF-049", "2026-12-17 10:30:00"},
        {"GB2IOW", "", "EU-005", "2026-12-19 09:00:00"},
        {"VK2ABC", "", "OC-001", "2026-12-16 03:00:00"},
        {"VP8ABC", "K1TTT", "AN-016", "2026-12-19 11:00:00"},
        {"VP8ABC", "", "AN-016", "2026-12-18 11:00:00"},
        {"ZS8Z", "ZS1A", "", "2026-12-15 18:00:00"},
    };
    for (const auto& sp : spots) {
        DXSpots::DxSpotRecord r{sp[0], sp[1], sp[2], sp[3],
                                QStringLiteral("DX de DL1ABC:     14025.0  %1 qsl via %2").arg(sp[0], sp[1])};
        DXSpots::SaveDX(r);
    }
    DXSpots::Flush();
    WinSpots& spotsWindow = WinSpots::Get();

    // A per-call window in each table style: the spot colours as text, then as cell backgrounds.
    QPointer<WinAnnCall> byText = &WinAnnCall::Create(), byFill = &WinAnnCall::Create();
    const char* calls[][6] = {
        {"K1TTT-#", "14025.0", "CW", "CQ 28 dB 25 WPM", "0712z", "20m"},
        {"EA5XX", "7005.0", "CW", "up 2", "0709z", "40m"},
        {"G4ABC", "21295.0", "Phone", "5/9 loud, QRZ?", "0650z", "15m"},
    };
    for (WinAnnCall* w : {byText.data(), byFill.data()}) {
        w->setWindowTitle(QStringLiteral("VP8ABC"));
        w->paint.TableStyle = w == byFill ? 1 : 0;
        w->paint.Style = 2;
        int n = 0;
        for (const auto& c : calls) {
            SpotRow r;
            r.cells[0] = QString::fromLatin1(c[0]);
            r.cells[1] = QString::fromLatin1(c[1]);
            r.cells[2] = QString::fromLatin1(c[2]);
            r.cells[3] = QStringLiteral("VP8ABC");
            r.cells[4] = QString::fromLatin1(c[3]);
            r.cells[6] = QString::fromLatin1(c[4]);
            r.cells[7] = n == 0 ? QStringLiteral("Now") : QStringLiteral("%1 min").arg(n * 12);
            r.cells[9] = QString::fromLatin1(c[5]);
            r.tags[1] = n == 1 ? QColor(0xFF0A0A) : QColor(0, 0, 0);
            r.tags[2] = n == 2 ? QColor(0x0A8A0A) : QColor(0, 0, 0);
            r.tags[3] = QColor(0xC000C0);
            w->ListAnn.rows.push_back(r);
            ++n;
        }
        w->SpotAdded();
        w->resize(460, 110);
    }
    QPointer<WinSpots> savedSpots = &spotsWindow;

    // The DX spot window: a few spots in the text view and in the lists.
    WinAnnDx& dx = WinAnnDx::Get();
    dx.Style = dx.paint.Style = 2;
    const char* dxRows[][11] = {
        {"K1TTT-#", "14025.0", "CW", "JA1XYZ.", "CQ 22 dB 25 WPM", "", "0712z", "5 min", "34", "20m", "JA"},
        {"EA5XX", "7005.0", "CW", "VP8ABC", "up 2", "AN-016", "0713z", "4 min", "221", "40m", "VP8/h"},
        {"G4ABC", "21295.0", "Phone", "3B8XX", "5/9 loud, QRZ?", "AF-049", "0715z", "Now", "123", "15m", "3B8"},
        {"DL9GTB-#", "14071.3", "Digi", "RY21NY", "PSK63 42 dB CQ", "", "0716z", "Now", "66", "20m", "UA"},
    };
    int dxn = 0;
    for (const auto& c : dxRows) {
        SpotRow r;
        for (int i = 0; i < 11; ++i)
            r.cells[size_t(i)] = QString::fromLatin1(c[i]);
        r.tags[1] = dxn == 1 ? QColor(0xFF0A0A) : QColor(0, 0, 0);
        r.tags[2] = dxn == 3 ? QColor(0x0A8A0A) : QColor(0, 0, 0);
        r.tags[3] = dxn == 2 ? QColor(0xC000C0) : QColor(0, 0, 0);
        r.tags[5] = dxn == 1 ? QColor(0xFF0A0A) : QColor(0, 0, 0);
        r.tags[10] = dxn == 2 ? QColor(0xFF0A0A) : QColor(0, 0, 0);
        dx.ListCollector.Append(r);
        dx.AddText(QStringLiteral("DX de %1:").arg(QString::fromLatin1(c[0])).leftJustified(15), QColor(0, 0, 0));
        dx.AddText(QString::fromLatin1(c[1]).rightJustified(10), r.tags[1]);
        dx.AddText(QString::fromLatin1(c[2]).leftJustified(5).rightJustified(7), r.tags[2]);
        dx.AddText(QString::fromLatin1(c[3]).leftJustified(13), r.tags[3]);
        dx.AddText(QStringLiteral("%1 %2Z %3\n")
                       .arg(QString::fromLatin1(c[4]).leftJustified(30), QString::fromLatin1(c[6]).left(4),
                            QString::fromLatin1(c[5])),
                   QColor(0, 0, 0));
        ++dxn;
    }
    dx.TabCaptions[6] += u'.';
    dx.Refresh();
    QPointer<WinAnnDx> dxWindow = &dx;

    int rc = 1;
    QTimer::singleShot(1500, t, [&] {
        rc = 0;
        if (!t->grab().save(folder + QStringLiteral("/WinTerminal.png"), "PNG")) rc = 1;
        if (!talk.grab().save(folder + QStringLiteral("/WinTalk.png"), "PNG")) rc = 1;
        if (!editor->grab().save(folder + QStringLiteral("/WinDxMacro.png"), "PNG")) rc = 1;
        if (!savedSpots->grab().save(folder + QStringLiteral("/WinSpots.png"), "PNG")) rc = 1;
        if (!byText->grab().save(folder + QStringLiteral("/WinAnnCall_Text.png"), "PNG")) rc = 1;
        if (!byFill->grab().save(folder + QStringLiteral("/WinAnnCall_Fill.png"), "PNG")) rc = 1;
        dxWindow->TabPanel1View->setCurrentPage(1);
        qapp.processEvents();
        if (!dxWindow->grab().save(folder + QStringLiteral("/WinAnnDx_All.png"), "PNG")) rc = 1;
        dxWindow->paint.TableStyle = 1;
        dxWindow->ListCollectorView->viewport()->update();
        qapp.processEvents();
        if (!dxWindow->grab().save(folder + QStringLiteral("/WinAnnDx_AllFill.png"), "PNG")) rc = 1;
        dxWindow->TabPanel1View->setCurrentPage(0);
        qapp.processEvents();
        if (!dxWindow->grab().save(folder + QStringLiteral("/WinAnnDx_TextView.png"), "PNG")) rc = 1;
        qapp.quit();
    });
    qapp.exec();
    delete editor.data();
    delete terminal.data();
    delete savedSpots.data();
    delete byText.data();
    delete byFill.data();
    delete dxWindow.data();
    app.AdoptMainWindow(nullptr);
    return rc;
}
