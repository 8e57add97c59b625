#pragma once

#include <QColor>
#include <QString>
#include <QTypeInfo>

// One spot as the band maps keep and draw it. The band maps own the spots they hold; a per-band map
// holds copies of the master's. `datetime` is always "YYYY-MM-DD HH:MM:SS" in UTC, so the maps can
// expire spots by comparing texts.
struct DxSpot {
    QString callsign;
    // Beside the call: the search for a call's entry reads the two of every entry.
    int xband = 0; // 1 to 12 for 160 m to 70 cm; 0 for a cluster spot outside them
    double qrg = 0; // kHz
    QString datetime;
    QColor spotcolor = QColor(0, 0, 0);
    int x = 0;        // where the label was last drawn (canvas pixels): left edge
    int y = 0;        // and text baseline
    QString fullspot; // the received cluster line; empty for spots added by hand
};

// Texts, numbers and a colour, each of which Qt's containers move as bytes: so may the spot.
Q_DECLARE_TYPEINFO(DxSpot, Q_RELOCATABLE_TYPE);
