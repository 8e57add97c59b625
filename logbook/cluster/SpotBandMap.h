#pragma once

// A spot into the master band map's two lists, by the band map's one entry rule (BandMapEntry):
// the entry of the same call on the same band is updated in place, a new one appended and the lists
// put in frequency order again. The order comes back by moving the new entry to its place when the
// rest is in order already (the same result as sorting the whole list, without copying it).

#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/DxSpot.h"
#include "logbook/cluster/SkimmerFilter.h"
#include "logbook/cluster/SpotAnalysis.h"

#include <algorithm>
#include <vector>

namespace SpotBandMap {

template <class List>
void Enter(List& dx, std::vector<double>& sortArray, const SpotAnalysis& a, const QDateTime& when,
           const QString& text) {
    DxSpot s;
    s.callsign = a.dxCall;
    s.qrg = a.qrg;
    s.xband = a.band;
    s.datetime = SkimmerFilter::SqlTime(when);
    s.spotcolor = a.spotColor;
    s.fullspot = text;
    if (!BandMapEntry::Enter(dx, sortArray, s, BandMapEntry::Fullspot::Replace)) return;
    // A list that knows its order answers without reading every frequency.
    bool inOrder = false;
    if constexpr (requires { dx.inOrderButLast(); }) inOrder = dx.inOrderButLast();
    if (!inOrder && !std::is_sorted(sortArray.begin(), sortArray.end() - 1)) {
        BandMapEntry::SortByFrequency(dx, sortArray);
        return;
    }
    // After the entries of equal frequency, as a stable sort puts it.
    const auto at = std::upper_bound(sortArray.begin(), sortArray.end() - 1, s.qrg);
    const auto i = at - sortArray.begin();
    std::rotate(at, sortArray.end() - 1, sortArray.end());
    if constexpr (requires { dx.moveLastTo(std::size_t(i)); })
        dx.moveLastTo(std::size_t(i));
    else
        std::rotate(dx.begin() + i, dx.end() - 1, dx.end());
}

} // namespace SpotBandMap
