#pragma once

// What both cluster terminals do with the spot analysis of a line: the options they hand the pass
// (their properties of the same names), the sounds and speech it asked for, and the spot's line,
// rows, band-map entry and spot-database row.

#include "logbook/cluster/SpotAnalysis.h"

#include <QDateTime>
#include <QString>

namespace SpotOutput {

// The filters, alert switches, call list, volume and colours of a terminal window.
template <class Window> SpotOptions OptionsOf(const Window& w) {
    SpotOptions o;
    o.ShowDX = w.ShowDX;
    o.ShowBand = w.ShowBand;
    o.ShowMode = w.ShowMode;
    o.ShowCont = w.ShowCont;
    o.ShowDXCont = w.ShowDXCont;
    o.LoTWonly = w.LoTWonly;
    o.AnnCalls = w.AnnCalls;
    o.NeverWkd = w.NeverWkd;
    o.NeverCfd = w.NeverCfd;
    o.BandNotWkd = w.BandNotWkd;
    o.BandNotCfd = w.BandNotCfd;
    o.ModeNotWkd = w.ModeNotWkd;
    o.ModeNotCfd = w.ModeNotCfd;
    o.BandModeNotWkd = w.BandModeNotWkd;
    o.BandModeNotCfd = w.BandModeNotCfd;
    o.IotaNotWkd = w.IotaNotWkd;
    o.IotaNotCfd = w.IotaNotCfd;
    o.FromList = w.FromList;
    o.NewOnesOnly = w.NewOnesOnly;
    o.volume = w.volume;
    o.red = w.red;
    o.yellow = w.yellow;
    o.blue = w.blue;
    o.green = w.green;
    o.magenta = w.magenta;
    o.lightred = w.lightred;
    o.darkgreen = w.darkgreen;
    return o;
}

// The sounds and speech the pass asked for, in order.
void Say(const SpotAnalysis& a);
// The spot's line in the DX list window's text view.
void WriteLine(const SpotAnalysis& a);
// The spot's row in the DX list window's all-bands list and in its band's list (that page marked
// unread when another is shown); returns the row.
SpotRow EnterRows(const SpotAnalysis& a);
// The spot into the master band map, received at `when` with its line `text`.
void EnterBandMap(const SpotAnalysis& a, const QDateTime& when, const QString& text);
// The spot-database row of a spot that names a QSL manager or an IOTA reference.
void SaveRecord(const SpotAnalysis& a);

} // namespace SpotOutput
