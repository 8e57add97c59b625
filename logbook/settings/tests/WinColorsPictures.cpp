// Pictures for `make screenshot`: the colour-scheme editor at the default scheme, and the
// appearance window opened from the DX spot window (WinAppearance.png beside the first).
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/settings/WinAppearance.h"
#include "logbook/settings/WinColors.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QApplication qapp(argc, argv);
    if (argc < 2) return 2;
    const QFileInfo first(QString::fromLocal8Bit(argv[1]));
    ScopedRecordingNotifier notes;
    MenuBar1 bar;
    App app;
    bar.setApplicationTarget(&app);
    app.SetDefaultColours();

    bool ok = true;
    WinColors& c = WinColors::Show();
    if (!QTest::qWaitForWindowExposed(&c)) return 1;
    QApplication::processEvents();
    ok = c.grab().save(first.filePath()) && ok;
    c.close();

    WinAnnDx& dx = WinAnnDx::Get();
    dx.show();
    dx.menuAction(QStringLiteral("WindowProperties"), -1);
    WinAppearance::Window* d = WinAppearance::Dialog();
    if (!d || !QTest::qWaitForWindowExposed(d)) return 1;
    QApplication::processEvents();
    ok = d->grab().save(first.dir().filePath("WinAppearance.png")) && ok;
    d->close();
    WinAnnDx::reset();
    return ok ? 0 : 1;
}
