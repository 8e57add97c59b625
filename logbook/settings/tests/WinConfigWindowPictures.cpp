// Pictures for `make screenshot`: the settings window with its handlers as it opens on a fresh
// installation (the TRX 1, CW and Digi pages, where the handlers decide what is shown), and the
// start-up command dialog over it. Private settings folders; file names beside the one given.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinTextInput.h"
#include "testing/RecordingNotifier.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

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
    WinConfig::serialPorts() = [] { return QStringList{"/dev/ttyS0", "/dev/ttyUSB0"}; };

    bool ok = true;
    // A node on a five-digit port without a password, and a transceiver named at some length.
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->AddArray(QStringLiteral("Cluster"));
        prefs.root->child(QStringLiteral("Cluster"))->AppendString(QStringLiteral("Home#dx.example.org#42000#N0CALL"));
        prefs.Save();
    }
    WinConfig* w = WinConfig::Open(Page::Trx1);
    if (!QTest::qWaitForWindowExposed(w)) return 1;
    WinConfigControls::setIndex(w->findControl("PopTRCVR"), 8); // an Icom with its mode mapping
    WinConfigControls::setText(w->findControl("TextTxName1"), QStringLiteral("IC706 main"));
    const struct {
        Page page;
        const char* name;
    } pages[] = {{Page::Trx1, "WinConfigReal-TRX1.png"},
                 {Page::DxCluster, "WinConfigReal-Cluster.png"},
                 {Page::CW, "WinConfigReal-CW.png"},
                 {Page::Digi, "WinConfigReal-Digi.png"}};
    for (const auto& p : pages) {
        w->ShowPage(p.page);
        QApplication::processEvents();
        ok = w->grab().save(p.page == Page::Trx1 ? first.filePath() : first.dir().filePath(p.name)) && ok;
    }
    w->ClusterInitCmd = QStringLiteral("set/name Op\nsh/dx/50");
    auto* d = WinTextInput::Show(*w);
    if (!QTest::qWaitForWindowExposed(d)) return 1;
    QApplication::processEvents();
    ok = d->grab().save(first.dir().filePath("WinTextInput.png")) && ok;
    d->close();
    delete w;
    return ok ? 0 : 1;
}
