/*
 * Passes a finished spot analysis on to its outlets: sounds and speech, the DX window's text and
 * lists, the band map and the spot database. Each function only reads the analysis, and the
 * windows are fetched through Get at each call.
 */
#include "logbook/cluster/SpotOutput.h"

#include "logbook/cluster/AlertSounds.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/SpotBandMap.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/Talk.h"
#include "logbook/cluster/WinBandMap.h"

namespace SpotOutput {

void Say(const SpotAnalysis& a) {
    AlertSounds::Perform(a.sounds);
    for (const Spoken& s : a.speech)
        Talk::Announce(s.call, s.text);
}

void WriteLine(const SpotAnalysis& a) {
    WinAnnDx::Get().AddPieces(a.dxWindow);
}

SpotRow EnterRows(const SpotAnalysis& a, Entrant from) {
    WinAnnDx& dx = WinAnnDx::Get();
    // The spot's row is made once and copied into every list, so no re-sorting can mix rows.
    const SpotRow row = SpotPipeline::ListRow(a, false);
    const SpotRows::Place place = from == Entrant::Packet ? SpotRows::Place::AtEnd : SpotRows::Place::BySort;
    SpotRows::EnterLive(dx.ListCollector, row, dx.MouseInList, place);
    // Bands outside 1 to 10 have no list page here, so their spots appear in the all-bands list
    // alone.
    if (a.band >= 1 && a.band <= 10) {
        SpotRows::EnterLive(dx.ListBandCollector[size_t(a.band)], SpotPipeline::BandRow(a, row),
                            dx.MouseInList, place);
        QString& caption = dx.TabCaptions[size_t(a.band + 1)];
        // The dot is the unread mark; the check for an existing one keeps "20m." from growing with
        // every further spot.
        if (from == Entrant::Telnet && dx.TabPanel1 != a.band + 1 && !caption.contains(u'.')) caption += u'.';
    }
    dx.Refresh();
    return row;
}

void EnterBandMap(const SpotAnalysis& a, const QDateTime& when, const QString& text) {
    WinBandMap& map = WinBandMap::Get();
    SpotBandMap::Enter(map.dx, map.SortArray, a, when, text);
    // Called after both lists are updated, even when the spot only changed an existing entry.
    map.SpotsChanged();
}

void SaveRecord(const SpotAnalysis& a) {
    if (!a.spotRecordWanted) return;
    DXSpots::DxSpotRecord r;
    r.iota = a.spotRecord.iota;
    r.manager = a.spotRecord.manager;
    r.dxcall = a.dxCall;
    r.datetime = SkimmerFilter::SqlTime(a.utcNow);
    r.spot = a.lineText;
    DXSpots::SaveDX(r);
}

} // namespace SpotOutput
