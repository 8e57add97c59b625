// Writes a picture of the DXCC statistics window over the shipped country data and the fixture
// log to the file named on the command line. Run on a virtual display (`make screenshot`), in
// private settings folders.
#include "logbook/search/tests/DXCCListFixture.h"

#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/search/WinDXCCList.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication qapp(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath("WinDXCCList.png");
    ScopedRecordingNotifier notes;

    MenuBar1 bar;
    App app;
    bar.setApplicationTarget(&app);
    app.SetDefaultColours();
    AdifSettings::current().MyCall = QStringLiteral("DL1ABC");
    DXCC::DXCCInitFrom(QStringLiteral(TALVOR_SHARE_DIR_PATH "/DXCC.rsd"), QString());
    if (!dxcclist::saveFixtureLog(home.path() + QStringLiteral("/Log"))) {
        std::fprintf(stderr, "the fixture log could not be written\n");
        return 1;
    }
    WinDXCCList* w = WinDXCCList::Show();
    if (!QTest::qWaitForWindowExposed(w)) return 1;
    QTest::qWait(200);
    const bool saved = w->grab().save(out);
    std::printf("%s\n", qPrintable(out));
    WinDXCCList::CloseInstance();
    return saved ? 0 : 1;
}
