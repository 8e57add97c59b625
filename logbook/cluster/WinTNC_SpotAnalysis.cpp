// The packet-radio terminal's spot analysis: the telnet terminal's pass (SpotPipeline) with the
// packet profile, after the window's own repeat history; its sounds and speech are given, its line
// written to the DX announcement window, and the spot entered into the lists, the band map and the
// spot database. The packet terminal sends no mail, posts no notification and feeds neither the
// per-call windows nor the main window, and marks no page of the DX spot window unread.
#include "logbook/cluster/WinTNC.h"

#include "common/platform/Clock.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/SpotOutput.h"

SpotOptions WinTNC::spotOptions() const {
    SpotOptions o = SpotOutput::OptionsOf(*this);
    o.packet = true;
    return o;
}

SpotEnvironment WinTNC::spotEnvironment() const {
    SpotEnvironment env;
    env.localNow = Clock::now();
    App* app = App::instance();
    if (MainWindow::State()) {
        env.UTCOffset = MainWindow::UTCOffset();
        env.SoundMode = MainWindow::SoundMode();
        env.MyLocator = MainWindow::MyLocator();
    }
    // The packet terminal takes no grid field from its lines: the long-line flag stays as it is.
    if (app) env.lotw = &LoTWUsers::of(app->LoTW_Users);
    env.hiddenList = &WinAnnDx::Get().ListDx;
    return env;
}

void WinTNC::CheckForDX(const QByteArray& line) {
    if (!ShowDX || !ClusterText::IsSpot(line)) return;
    const QString text = ClusterText::Decode(line);
    // Repeats are dropped before anything is parsed, so a spot a filter drops is remembered too.
    if (DxMsgHistory.Seen(text)) return;
    const SpotOptions o = spotOptions();
    SpotAnalysis a = SpotPipeline::AnalyseDX(text, o, spotEnvironment());
    // Sounds and speech already given stay given, also for a spot a later stage drops.
    SpotOutput::Say(a);
    if (!a.shown()) return;
    SpotOutput::WriteLine(a);
    SpotOutput::EnterRows(a, SpotOutput::Entrant::Packet);
    windows_.enterBandMap(a, a.utcNow, a.lineText);
    SpotOutput::SaveRecord(a);
}
