#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The areas of the country data file (table `area`): parts of an entity that the distance and
// gray-line tables list in place of the entity, each with its own zones, continent and locator.
namespace DXCC {

struct AreaRow {
    QString dxcc;    // the entity's key prefix, as stored
    QString area;    // the area's name
    QString zone;    // CQ zone, as stored text
    QString itu;     // ITU zone, as stored text
    QString cnt;     // continent code
    QString locator; // the area's Maidenhead locator
};

// Every row of table `area` in the stored order, in one read of the file (default: the country
// data file "DXCC.rsd" of the data folder). An empty list when the file has no such table or the
// read fails; nothing when the file cannot be opened at all.
std::optional<QList<AreaRow>> ReadAreas(const QString& file = {});

} // namespace DXCC
