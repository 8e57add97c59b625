// Draws the K3 panel with a radio's state in it, its KX3 layout and the macro editor, as the
// operator sees them.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/operating/WinK3.h"
#include "logbook/operating/WinK3Config.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TRCVR.h"
#include "testing/TempXdg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("WinK3.png");
    const QDir dir = QFileInfo(out).dir();
    TempXdg xdg;
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString("K3CmdMcr_1", "KY CQ CQ TEST;");
        p.root->SetString("K3CmdMcrTxt_1", "CQ");
        p.root->SetInteger("K3CmdSC_1", 1109);
        p.root->SetString("K3CmdMcrTxt_2", "Tune");
        p.root->SetString("K3xModeMcr_1", "MD3;");
        p.Save();
    }
    App app;
    app.SetDefaultColours();
    MenuBar1 bar;
    const std::unique_ptr<QMainWindow> main = MainWindowKit::Open();
    app.AdoptMainWindow(MainWindowKit::Whole(main.get()));
    K3PanelModel& m = TRCVR::K3Panel();
    WinK3& k3 = WinK3::Open();
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"StaticVFOA", "14025.000"}, {"StaticVFOB", "14030.500"}, {"StaticModeA", "CW"}, {"StaticModeB", "CW"},
             {"StaticSubDataA", ""}, {"StaticFilterwidthA", "500 Hz"}, {"StaticFilterCenterA", "600 Hz"},
             {"StaticFilterwidthB", "2,700 Hz"}, {"StaticPower", "100 W"}, {"StaticMicGain", "30"},
             {"StaticComp", "5"}, {"StaticSpeed", "28 wpm"}, {"StaticMonitor", "12"}, {"StaticLineOut", "10"},
             {"StaticTuningPwr", "5.5 W"}, {"StaticFSKPolarity", "Normal"}, {"StaticSubMode", "Diversity"},
             {"StaticBandLock", "Locked to same Band"}, {"StaticNB", "On"}, {"StaticRXAnt", "Main"},
             {"StaticAux", "Not used"}, {"StaticNR", "Off"}, {"StaticCW", "VOX Off, Full QSK"},
             {"StaticQSK2", "VOX Off"},
             {"StaticOptions", "ATU is installed\n100W PA is installed\nXVTR I/O not installed\nSub Receiver is installed\n"
                               "DVR is installed\nMain BPF is installed\nSub BPF not installed"}})
        m.setText(QLatin1String(name), QLatin1String(text));
    m.setPressed("BevelSplit", true);
    m.setPressed("BevelSub", true);
    m.setPressed("BevelPre", true);
    m.setPressed("BevelLockA", true);
    m.setPressed("BevelUnlockB", true);
    m.setPressed("BevelBank1", true);
    m.setVisible("GroupSubRX", true);
    m.setVisible("BevelPreB", true);
    m.setVisible("BevelAttB", true);
    m.SplitOffset();
    m.VFOAChanged();
    k3.PushAdd_Action();
    m.setText("StaticVFOA", "7005.000");
    k3.PushAdd_Action();
    k3.move(20, 20);
    QTest::qWait(300);
    k3.grab().save(out);

    WinK3Config* editor = WinK3Config::Open(k3);
    QTest::qWait(300);
    editor->grab().save(dir.filePath(QStringLiteral("WinK3Config.png")));
    editor->reject();
    k3.close();

    TRCVR::KX3isConnected = true;
    WinK3& kx3 = WinK3::Open();
    QTest::qWait(300);
    kx3.grab().save(dir.filePath(QStringLiteral("WinKX3.png")));
    kx3.close();
    WinK3::reset();
    app.AdoptMainWindow(nullptr);
    return 0;
}
