// Draws the QSL label print window as the operator meets it, on a log of 30 QSOs whose cards are
// due and with label 7 chosen, and page 1 of the sheet it prints (the PDF rendered by pdftoppm) in
// the default sheet layout.
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/WinPrintQSLNew.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QProcess>
#include <QTest>

namespace {

// Expands the table into single QSOs, repeating a station by its last column; the repeats add up
// to 30. Needs the country data loaded beforehand, since it looks up a country for each QSO.
std::vector<QSO> queuedQsos() {
    struct Worked {
        const char* call;
        const char* band;
        const char* mode;
        const char* rst;
        const char* manager;
        const char* satellite;
        int times;
    };
    const Worked worked[] = {
        {"DL1ABC", "20m", "CW", "599", "", "", 3},     {"K4XYZ", "40m", "SSB", "59", "", "", 2},
        {"JA1AA", "15m", "FT8", "-12", "", "", 1},     {"VK2ABC", "20m", "SSB", "57", "VK2XX", "", 2},
        {"F/G3ABC", "10m", "CW", "579", "", "", 1},    {"OH2BH", "6m", "CW", "599", "", "", 1},
        {"EA8ZZ", "80m", "SSB", "59", "", "", 2},      {"ZS6AA", "17m", "RTTY", "599", "", "", 1},
        {"W1AW", "160m", "CW", "559", "", "", 1},      {"SP9XX", "2m", "FM", "59", "", "AO-91", 1},
        {"PY2AB", "12m", "CW", "599", "", "", 2},      {"I2ABC", "30m", "CW", "599", "", "", 4},
        {"UA3AA", "20m", "SSB", "59", "", "", 1},      {"HB9ZZ", "60m", "CW", "599", "", "", 1},
        {"OE1XYZ", "23cm", "SSB", "59", "", "", 1},    {"G4ABC", "20m", "JT65", "-18", "", "", 1},
        {"LU1AA", "15m", "CW", "599", "", "", 1},      {"A71AB", "20m", "SSB", "59", "A71XX", "", 1},
        {"KP4AA", "40m", "CW", "599", "W3HNK", "", 1}, {"ON4UN", "80m", "CW", "599", "", "", 2},
    };
    std::vector<QSO> qsos;
    // Runs on across stations instead of restarting, so repeated QSOs with one station differ in
    // date and time.
    int n = 0;
    for (const Worked& w : worked)
        for (int k = 0; k < w.times; ++k, ++n) {
            QSO q;
            q.Callsign = QLatin1String(w.call);
            // Every part is derived from n and stays valid: days end at 28, which any month has.
            // For n = 13 the result is 2024-02-14 13:31:00, the minutes being 91 % 60. The dates
            // do not rise with n, as the month moves on with every QSO.
            q.DateTime = QStringLiteral("2024-%1-%2 %3:%4:00")
                             .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                             .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                             .arg(n % 24, 2, 10, QLatin1Char('0'))
                             .arg((n * 7) % 60, 2, 10, QLatin1Char('0'));
            q.Band = QLatin1String(w.band);
            q.Mode = QLatin1String(w.mode);
            q.rstTX = q.rstRX = QLatin1String(w.rst);
            q.QRG = QStringLiteral("14025");
            // Every third QSO is marked R and the others W, so the queue holds ten of the first
            // and twenty of the second.
            q.QSL = n % 3 == 0 ? QStringLiteral("R") : QStringLiteral("W");
            q.Manager = QLatin1String(w.manager);
            q.SatName = QLatin1String(w.satellite);
            if (!q.SatName.isEmpty()) {
                q.SatMode = QStringLiteral("U/V");
                q.SatRxBand = QStringLiteral("70cm");
            }
            // The country is looked up for one fixed day, not for the QSO's own date.
            q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2024, 6, 1)));
            qsos.push_back(q);
        }
    return qsos;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinPrintQSLNew.png");
    // The rendered sheet goes into the same folder as the window's picture.
    const QDir dir = QFileInfo(out).dir();
    // Declared before the App so that it is destroyed after it: locals go in reverse order, and
    // the temporary folders outlast the program object.
    TempXdg xdg;
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    App app;
    app.SetDefaultColours();
    // The path macro has to be a string literal, because it is joined to the file name at compile
    // time.
    DXCC::DXCCInitFrom(QStringLiteral(TALVOR_SHARE_DIR_PATH "/DXCC.rsd"), QString());
    AdifSettings::current().MyCall = QStringLiteral("DL9XYZ");
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    {
        // The rig texts are saved and the plist object is gone before the window opens.
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->SetString(QStringLiteral("Rig_0"), QStringLiteral("TS-590, 100 W, dipole"));
        prefs.root->SetString(QStringLiteral("Rig_5"), QStringLiteral("IC-7300, 100 W, 3-el. Yagi"));
        prefs.root->SetString(QStringLiteral("Rig_13"), QStringLiteral("IC-9700, 2 x 10-el. crossed Yagi"));
        prefs.Save();
    }
    // The default sheet with the lines where the designer puts them for their fonts: each line's
    // tallest letters below the one above it.
    LabelLayout::Layout layout;
    // The tops grow from 16 to 97 px down the label and have to stay in that order, or lines would
    // overlap. Fields not set here keep the defaults of Layout.
    layout.toRadio.top = QStringLiteral("16 px");
    layout.isGlad.top = QStringLiteral("25 px");
    layout.header.top = QStringLiteral("34 px");
    layout.qso1Top = QStringLiteral("44 px");
    layout.qso2Top = QStringLiteral("77 px");
    layout.tnxQSO.top = QStringLiteral("89 px");
    layout.rig.top = QStringLiteral("97 px");
    // Qt does not create missing folders when it opens a file for writing, so the folder in the
    // fresh temporary tree is made first.
    QDir().mkpath(QFileInfo(LabelLayout::CurrentFile()).path());
    LabelLayout::WriteFile(LabelLayout::CurrentFile(), layout, LabelLayout::Keys::Full);
    // The log file has to exist before QSOs go into it; if creating it fails, the second call is
    // skipped.
    if (!DBModul::CreateDBFile(xdg.path(QStringLiteral("log"))) || !DBModul::SaveAllQSOsToLog(queuedQsos())) {
        qWarning("the log could not be made");
        return 1;
    }

    WinPrintQSLNew* w = WinPrintQSLNew::Show();
    if (!w) return 1;
    w->move(10, 10);
    QTest::mouseClick(w->Bevel(7), Qt::LeftButton);
    // Lets the event loop handle the click and repaint before the window is grabbed.
    QTest::qWait(300);
    w->grab().save(out);

    // Page 1 of the sheet, from label 7 on.
    const QString pdf = xdg.path(QStringLiteral("labels.pdf"));
    // Page layout, output file and answer are queued before the click. mouseClick delivers its
    // events directly, so the button's handler runs before the call returns and nothing could be
    // supplied afterwards.
    notifier.pageLayouts.push_back(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    notifier.printFiles.push_back(pdf);
    notifier.answers = {1};
    QTest::mouseClick(w->PrintButton, Qt::LeftButton);
    QProcess render;
    // With -singlefile, pdftoppm adds no page number, so the picture is named
    // WinPrintQSLNew_Sheet.png. At 100 dpi an A4 page comes out at about 827 x 1169 pixels.
    render.start(QStringLiteral("pdftoppm"),
                 {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf,
                  dir.filePath(QStringLiteral("WinPrintQSLNew_Sheet"))});
    // start() returns at once. The wait, up to 60 seconds, keeps the PDF in place while it is
    // read, since it lies in the temporary folder.
    render.waitForFinished(60000);
    WinPrintQSLNew::CloseInstance();
    // Takes the pointer to the local notifier back while that object still exists.
    Notifier::install(nullptr);
    return 0;
}
