// The packet-radio terminal's spot analysis: the telnet terminal's pass (SpotPipeline) with the
// packet profile, after the window's own repeat history; its sounds and speech are given, its line
// written to the DX announcement window, and the spot entered into the lists, the band map and the
// spot database. The packet terminal sends no mail, posts no notification and feeds neither the
// per-call windows nor the main window.
#include "logbook/cluster/WinTNC.h"

#include "common/platform/Clock.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/AlertSounds.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotBandMap.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/Talk.h"
#include "logbook/cluster/WinBandMap.h"

SpotOptions WinTNC::spotOptions() const {
    SpotOptions o;
    o.packet = true;
    o.ShowDX = ShowDX;
    o.ShowBand = ShowBand;
    o.ShowMode = ShowMode;
    o.ShowCont = ShowCont;
    o.ShowDXCont = ShowDXCont;
    o.LoTWonly = LoTWonly;
    o.AnnCalls = AnnCalls;
    o.NeverWkd = NeverWkd;
    o.NeverCfd = NeverCfd;
    o.BandNotWkd = BandNotWkd;
    o.BandNotCfd = BandNotCfd;
    o.ModeNotWkd = ModeNotWkd;
    o.ModeNotCfd = ModeNotCfd;
    o.BandModeNotWkd = BandModeNotWkd;
    o.BandModeNotCfd = BandModeNotCfd;
    o.IotaNotWkd = IotaNotWkd;
    o.IotaNotCfd = IotaNotCfd;
    o.FromList = FromList;
    o.NewOnesOnly = NewOnesOnly;
    o.volume = volume;
    o.red = red;
    o.yellow = yellow;
    o.blue = blue;
    o.green = green;
    o.magenta = magenta;
    o.lightred = lightred;
    o.darkgreen = darkgreen;
    return o;
}

SpotEnvironment WinTNC::spotEnvironment() const {
    SpotEnvironment env;
    env.localNow = Clock::now();
    App* app = App::instance();
    if (WinMain* w = app ? app->mainWindow() : nullptr) {
        env.UTCOffset = w->UTCOffset;
        env.SoundMode = w->SoundMode;
        env.MyLocator = w->MyLocator;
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
    AlertSounds::Perform(a.sounds);
    for (const Spoken& s : a.speech)
        Talk::Announce(s.call, s.text);
    if (!a.shown()) return;
    WinAnnDx& dx = WinAnnDx::Get();
    for (const Piece& p : a.dxWindow)
        dx.AddText(p.text, p.colour);
    const SpotRow row = SpotPipeline::ListRow(a, false);
    SpotRows::EnterLive(dx.ListCollector, row, dx.MouseInList);
    if (a.band >= 1 && a.band <= 10) {
        SpotRows::EnterLive(dx.ListBandCollector[size_t(a.band)], SpotPipeline::BandRow(a, row), dx.MouseInList);
        QString& caption = dx.TabCaptions[size_t(a.band + 1)];
        if (dx.TabPanel1 != a.band + 1 && !caption.contains(u'.')) caption += u'.';
    }
    dx.Refresh();
    WinBandMap& map = WinBandMap::Get();
    SpotBandMap::Enter(map.dx, map.SortArray, a, a.utcNow, a.lineText);
    map.SpotsChanged();
    if (a.spotRecordWanted) {
        DXSpots::DxSpotRecord r;
        r.iota = a.spotRecord.iota;
        r.manager = a.spotRecord.manager;
        r.dxcall = a.dxCall;
        r.datetime = SkimmerFilter::SqlTime(a.utcNow);
        r.spot = a.lineText;
        DXSpots::SaveDX(r);
    }
}
