#pragma once

#include <QList>
#include <QString>

// The places of the distance and gray-line tables: one per entity of the country table, or one
// per area where the country data file lists areas for the entity (the areas then stand in its
// place), each with its locator. Entries keyed "##" are no places.
namespace GrayPlaces {

struct Place {
    QString dxcc;    // the entity's key prefix (an area row's own `dxcc` text)
    QString name;    // the entity's or the area's name
    QString cnt;     // continent code
    QString zone;    // CQ zone as text
    QString itu;     // ITU zone as text
    QString locator; // the place's locator as the country data holds it
    bool known = true; // false: the country data file could not be opened (its areas are not known;
                       // the entity's own fields stand)
};

// The places of the loaded country table, with the areas of `file` (default: the data folder's
// "DXCC.rsd") read once; an area belongs to the entity whose key its `dxcc` equals exactly.
QList<Place> Build(const QString& file = {});

} // namespace GrayPlaces
