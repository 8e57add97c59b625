// Pictures for `make screenshot`: the colour-scheme editor at the default scheme, and the
// editor after loading a scheme file (WinColors-Loaded.png), and the appearance window opened from
// the DX spot window (WinAppearance.png), beside the first.
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/settings/WinAppearance.h"
#include "logbook/settings/WinColors.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Takes the path of the first picture as its argument and puts the other two into the same folder.
// Returns 2 without a path, 1 when a window does not appear or a picture cannot be saved,
// otherwise 0.
int main(int argc, char** argv) {
    QTemporaryDir home;
    // Both variables are set before the application objects exist, so that settings are looked up
    // in the temporary folder. As home is declared first it is destroyed last, after everything
    // that may still write there.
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
    // The save stands left of && so that it runs even after an earlier picture failed; ok keeps
    // the failure.
    ok = c.grab().save(first.filePath()) && ok;
    c.close();

    // A dark scheme from the Colours folder, loaded into a fresh editor.
    QDir().mkpath(WinColors::coloursFolder());
    {
        plist p(QDir(WinColors::coloursFolder()).filePath(QStringLiteral("Night")));
        // Without this mark the editor does not offer the file in its list.
        p.root->SetString(QStringLiteral("Talvor"), QStringLiteral("2009"));
        // Indexed by swatch number, 0 to 22.
        const unsigned dark[] = {0x202830, 0x303840, 0x283848, 0x506070, 0x101418, 0x2A3038, 0x505860, 0x101010,
                                 0x303030, 0x404850, 0x1C2024, 0x40404A, 0xF0F0F0, 0xE0E8F0, 0xFFFFA0, 0xE0E0E0,
                                 0xC0FFC0, 0xFFC0C0, 0xE8E8E8, 0xF0F0F0, 0x80FF60, 0xFF8080, 0xC0C0C0};
        // Rows without a colour are skipped, and the limit of 23 keeps the index inside the table.
        // The spot colours from swatch 23 on are left out of the file and load as their defaults.
        for (const App::ColourKey& k : App::colourScheme())
            if (k.colour && k.swatch < 23)
                p.root->SetColor(QString::fromLatin1(k.key), QColor::fromRgb(QRgb(dark[k.swatch])));
        p.root->SetInteger(QStringLiteral("RectBorderWidth"), 4);
        p.root->SetInteger(QStringLiteral("InfoBoxBorderWidth"), 1);
        p.Save();
    }
    // The list of schemes is built when the editor opens, so the file had to be saved before this.
    WinColors& loaded = WinColors::Show();
    if (!QTest::qWaitForWindowExposed(&loaded)) return 1;
    // Row 0 is the title, so the only scheme in the folder is row 1.
    loaded.PopLoad->setCurrentIndex(1);
    loaded.PopLoad_Change();
    QApplication::processEvents();
    ok = loaded.grab().save(first.dir().filePath("WinColors-Loaded.png")) && ok;
    loaded.close();

    WinAnnDx& dx = WinAnnDx::Get();
    dx.show();
    dx.menuAction(QStringLiteral("WindowProperties"), -1);
    WinAppearance::Window* d = WinAppearance::Dialog();
    if (!d || !QTest::qWaitForWindowExposed(d)) return 1;
    QApplication::processEvents();
    ok = d->grab().save(first.dir().filePath("WinAppearance.png")) && ok;
    d->close();
    // Done while app and qapp still exist, since both are destroyed when main returns.
    WinAnnDx::reset();
    return ok ? 0 : 1;
}
