#pragma once

// The alert stages of the DX spot analysis, in the order the pass runs them.

struct SpotAnalysis;
struct SpotOptions;

namespace SpotAlerts {

// With sounds chosen: the volume of Purr, Glass and Alert back to the terminal's.
void PrepareSounds(SpotAnalysis& a, const SpotOptions& o);
void WatchedCall(SpotAnalysis& a, const SpotOptions& o);
void Iota(SpotAnalysis& a, const SpotOptions& o);
// The band-and-mode-class cell (sets its two flags).
void BandMode(SpotAnalysis& a, const SpotOptions& o);
bool PassesNewOnesOnly(const SpotAnalysis& a, const SpotOptions& o);
// A country confirmed nowhere (chooses the call's colour too).
void Country(SpotAnalysis& a, const SpotOptions& o);
// A country confirmed somewhere: at most one band-or-mode alert, then at most one DX Marathon one.
void BandOrMode(SpotAnalysis& a, const SpotOptions& o);
// A call of no known country.
void Unresolved(SpotAnalysis& a);

} // namespace SpotAlerts
