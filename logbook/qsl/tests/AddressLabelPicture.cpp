// Draws the address label window with queued addresses of both look-up services and label 7
// chosen, and page 1 of the sheet it prints (through pdftoppm).
#include "common/platform/Notifier.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/qsl/WinPrintAddressLabel.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// The two services fill the fields differently: with hamqth true the whole name goes into name and
// first stays empty, with false the name is split over both. The label lines depend on that flag,
// so the sample needs both kinds.
AddressInfo address(const char* call, const char* first, const char* name, const char* addr1, const char* addr2,
                    const char* state, const char* zip, const char* city, const char* country, bool hamqth) {
    AddressInfo a;
    a.callsign = call;
    a.fname = first;
    a.name = name;
    a.addr1 = addr1;
    a.addr2 = addr2;
    a.state = state;
    a.zip = zip;
    a.city = city;
    a.country = country;
    a.HamQTH = hamqth;
    return a;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The first argument names the window picture; the sheet picture goes into the same folder
    // under its own name.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinPrintAddressLabel.png");
    const QDir dir = QFileInfo(out).dir();
    TempXdg xdg;
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    MenuBar1 bar;
    App app;
    app.SetDefaultColours();
    app.AddressToPrint = {
        address("K1ABC", "John", "Smith", "1 Elm Street", "Boston", "MA", "02101", "", "USA", false),
        address("DL1ABC", "", "Max Mustermann", "Hauptstrasse 12", "", "", "10115", "Berlin", "GERMANY", true),
        address("G4XYZ", "", "Peter Brown", "12 High Street", "Little Hampton", "", "BN17 5AA", "Arundel",
                "ENGLAND", true),
        address("W6QQ", "Mary", "Jones", "PO Box 77", "San Diego", "CA", "92101", "", "USA", false),
        address("VK2AB", "", "Bruce Wilson", "4 Harbour Rd", "", "NSW", "2000", "Sydney", "AUSTRALIA", true),
    };
    Windows::Show(QStringLiteral("WinPrintAddressLabel"));
    WinPrintAddressLabel* w = WinPrintAddressLabel::instance();
    w->move(10, 10);
    // Label 7 has to be chosen before the print button is clicked, because the sheet is printed
    // with the label chosen at that moment.
    QTest::mouseClick(w->Bevel(7), Qt::LeftButton);
    w->ListAddress->setListIndex(1);
    // Runs the event loop so that pending repaints are done before the window is grabbed.
    QTest::qWait(300);
    w->grab().save(out);

    // Page 1 of the sheet from label 7.
    const QString pdf = xdg.path(QStringLiteral("addresses.pdf"));
    // The click below prints at once, so the page layout, the target file and the answer must
    // already be queued.
    notifier.pageLayouts.push_back(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    notifier.printFiles.push_back(pdf);
    notifier.answers.push_back(1);
    w->PrintButton->click();
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                           QStringLiteral("-singlefile"), pdf,
                                           dir.filePath(QStringLiteral("WinPrintAddressLabel_Sheet"))});
    // Leaving main with the process still running would destroy the QProcess and kill the
    // conversion.
    ppm.waitForFinished(20000);
    w->close();
    QTest::qWait(100);
    // The notifier is a local object, so its pointer is withdrawn before it is destroyed.
    Notifier::install(nullptr);
    return 0;
}
