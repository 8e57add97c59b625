// Pictures of the award windows over the fixture log and the fixture IOTA.rsd: the file named on
// the command line (WinCQ.png) and the other windows' pictures beside it. Run on a virtual display
// (`make screenshot`), in private settings folders.
#include "logbook/db/tests/AwardsFixture.h"

#include "common/platform/Paths.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/search/WinDOK.h"
#include "logbook/search/WinGrid.h"
#include "logbook/search/WinIota.h"
#include "logbook/search/WinPrefixes.h"
#include "logbook/search/WinRegions.h"
#include "logbook/search/WinStates.h"
#include "logbook/search/WinZones.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

template <class W> bool picture(const QString& folder, const char* file) {
    W* w = AwardWindow::Show<W>();
    if (!w || !QTest::qWaitForWindowExposed(w)) return false;
    if (!QTest::qWaitFor([w] { return w->fillsDone() > 0; }, 3000)) return false;
    QTest::qWait(100);
    const QString out = folder + QLatin1Char('/') + QLatin1String(file);
    const bool saved = w->grab().save(out);
    std::printf("%s\n", qPrintable(out));
    AwardWindow::CloseInstance<W>();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication qapp(argc, argv);
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath("WinCQ.png");
    const QString folder = QFileInfo(first).absolutePath();
    ScopedRecordingNotifier notes;

    MenuBar1 bar;
    App app;
    bar.setApplicationTarget(&app);
    app.SetDefaultColours();
    QDir().mkpath(Paths::dataFolder());
    QFile::copy(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), Paths::dataFile("DXCC.rsd"));
    QFile::remove(Paths::dataFile("IOTA.rsd"));
    awards::writeIotaFile(Paths::dataFile("IOTA.rsd"));
    DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
    if (!awards::saveFixtureLog(home.path() + QStringLiteral("/Log"))) {
        std::fprintf(stderr, "the fixture log could not be written\n");
        return 1;
    }
    bool ok = picture<WinCQ>(folder, "WinCQ.png");
    ok = picture<WinITU>(folder, "WinITU.png") && ok;
    ok = picture<WinIota>(folder, "WinIota.png") && ok;
    ok = picture<WinPrefixes>(folder, "WinPrefixes.png") && ok;
    ok = picture<WinCounties>(folder, "WinCounties.png") && ok;
    ok = picture<WinStates>(folder, "WinStates.png") && ok;
    ok = picture<WinDOK>(folder, "WinDOK.png") && ok;
    ok = picture<WinF_Depts>(folder, "WinF_Depts.png") && ok;
    ok = picture<WinI_Provs>(folder, "WinI_Provs.png") && ok;
    ok = picture<WinUA_Depts>(folder, "WinUA_Depts.png") && ok;
    ok = picture<WinSPPA>(folder, "WinSPPA.png") && ok;
    ok = picture<WinGrid>(folder, "WinGrid.png") && ok;
    return ok ? 0 : 1;
}
