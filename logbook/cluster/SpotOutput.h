#pragma once

// What both cluster terminals do with the spot analysis of a line: the options they hand the pass
// (their properties of the same names), the sounds and speech it asked for, and the spot's line,
// rows, band-map entry and spot-database row.

#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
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

// The seven spot colours from the application's colour scheme.
template <class Window> void CopyColours(Window& w, const App& app) {
    w.red = app.DXnotWkdDXCC;
    w.yellow = app.DXnotCfdDXCC;
    w.blue = app.DXnotWkdSlot;
    w.green = app.DXnotCfdSlot;
    w.magenta = app.DXunknownDXCC;
    w.lightred = app.DXannouncedStation;
    w.darkgreen = app.DXwkdStation;
}

// What a terminal reads when it opens of the settings the settings window owns: the four kinds
// of line shown, the volume, the band, mode-class and continent filters (index 0 of the mode and
// continent filters always passes), the call list and the alert switches.
template <class Window> void ReadSettings(plistDict& r, Window& w) {
    w.ShowDX = r.GetBoolean(QStringLiteral("ShowDX"), true);
    w.ShowAnn = r.GetBoolean(QStringLiteral("ShowAnn"), true);
    w.ShowWWV = r.GetBoolean(QStringLiteral("ShowWWV"), true);
    w.ShowTalk = r.GetBoolean(QStringLiteral("ShowTalk"), true);
    w.volume = r.GetInteger(QStringLiteral("AlertVolume"), 127);
    for (int n = 0; n <= 12; ++n)
        w.ShowBand[size_t(n)] = r.GetBoolean(QStringLiteral("CheckBand_%1").arg(n), true);
    for (int n = 0; n <= 2; ++n)
        w.ShowMode[size_t(n + 1)] = r.GetBoolean(QStringLiteral("CheckMode_%1").arg(n), true);
    w.ShowMode[0] = true;
    for (int n = 0; n <= 6; ++n)
        w.ShowDXCont[size_t(n + 1)] = r.GetBoolean(QStringLiteral("CheckDXCont_%1").arg(n), true);
    w.ShowDXCont[0] = true;
    for (int n = 0; n <= 6; ++n)
        w.ShowCont[size_t(n + 1)] = r.GetBoolean(QStringLiteral("CheckCont_%1").arg(n), true);
    w.ShowCont[0] = true;
    // The number of keys as stored: reading a missing key adds it to the tree.
    w.AnnCalls.clear();
    const plistNode calls = r.child(QStringLiteral("AnnCalls"));
    const qint32 count = calls->count();
    for (qint32 n = 0; n < count; ++n)
        w.AnnCalls << calls->GetString(QString::number(n), QString());
    w.NeverCfd = r.GetBoolean(QStringLiteral("CheckneverCfd"), false);
    w.NeverWkd = r.GetBoolean(QStringLiteral("CheckNeverWkd"), false);
    w.ModeNotCfd = r.GetBoolean(QStringLiteral("CheckModeNotCfd"), false);
    w.ModeNotWkd = r.GetBoolean(QStringLiteral("CheckModeNotWkd"), false);
    w.BandNotCfd = r.GetBoolean(QStringLiteral("CheckBandNotCfd"), false);
    w.BandNotWkd = r.GetBoolean(QStringLiteral("CheckBandNotWkd"), false);
    w.FromList = r.GetBoolean(QStringLiteral("CheckCallsFromList"), false);
    w.BandModeNotWkd = r.GetBoolean(QStringLiteral("CheckModeBandNotWkd"), false);
    w.BandModeNotCfd = r.GetBoolean(QStringLiteral("CheckModeBandNotCfd"), false);
    w.IotaNotWkd = r.GetBoolean(QStringLiteral("CheckIotaNotWkd"), false);
    w.IotaNotCfd = r.GetBoolean(QStringLiteral("CheckIotaNotCfd"), false);
    w.NewOnesOnly = r.GetBoolean(QStringLiteral("CheckNewOnesOnly"), false);
    w.LoTWonly = r.GetBoolean(QStringLiteral("CheckLoTWonly"), false);
}

// The sounds and speech the pass asked for, in order.
void Say(const SpotAnalysis& a);
// The spot's line in the DX list window's text view.
void WriteLine(const SpotAnalysis& a);
// Which terminal's spot is entered: the telnet terminal's enters each list by its sort state and
// marks its band's page unread; the packet terminal's is appended to each list and marks no page.
enum class Entrant { Telnet, Packet };
// The spot's row in the DX list window's all-bands list and in its band's list (the telnet
// terminal's marking that page unread when another is shown); returns the row.
SpotRow EnterRows(const SpotAnalysis& a, Entrant from = Entrant::Telnet);
// The spot into the master band map, received at `when` with its line `text`.
void EnterBandMap(const SpotAnalysis& a, const QDateTime& when, const QString& text);
// The spot-database row of a spot that names a QSL manager or an IOTA reference.
void SaveRecord(const SpotAnalysis& a);

} // namespace SpotOutput
