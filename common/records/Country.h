#pragma once

#include <QString>
#include <QtGlobal>

// One DXCC entity: a row of the country table, or what call-sign resolution answers for a call at
// a date. A plain record; every field starts empty or 0.
struct Country {
    QString DXCC;    // the entity's key prefix (key of table `dxcc`); "??" for the unknown entity
    QString Cnt;     // continent code: "Eu", "NA", "SA", "Af", "As", "Oc", "An" ("??" when unknown)
    qint32 Zone = 0; // CQ zone
    QString Cntry;   // entity name ("Unknown DXCC" for the unknown entity)
    qint32 ITU = 0;  // ITU zone
    qint32 ADIF = 0; // ADIF entity number; 0 when unknown
    QString Locator; // a locator for the entity: from the country data, or the call area's
    QString Iota;    // the entity's first IOTA reference; empty when none

    friend bool operator==(const Country&, const Country&) = default;
};
