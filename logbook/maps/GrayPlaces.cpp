/*
 * Builds the place list by walking the country table in order and putting an entity's areas, where
 * the file has some, in its place. Areas whose key matches no entity are dropped.
 */
#include "logbook/maps/GrayPlaces.h"

#include "common/records/DXCC.h"
#include "common/records/DXCC_AreaTable.h"

#include <QHash>

namespace GrayPlaces {

QList<Place> Build(const QString& file) {
    const std::optional<QList<DXCC::AreaRow>> areas = DXCC::ReadAreas(file);
    // The areas of each key, in the file's order.
    QHash<QString, QList<const DXCC::AreaRow*>> byKey;
    // The hash points into `areas`, which must stay alive and unchanged until the list is built.
    if (areas)
        for (const DXCC::AreaRow& a : *areas)
            byKey[a.dxcc].append(&a);

    QList<Place> places;
    places.reserve(DXCC::dxcount() + (areas ? areas->size() : 0));
    for (qint32 i = 1; i <= DXCC::dxcount(); ++i) {
        const Country& c = DXCC::DXEntry(i);
        if (c.DXCC == QLatin1String("##")) continue;
        const auto it = areas ? byKey.constFind(c.DXCC) : byKey.constEnd();
        if (it == byKey.constEnd()) {
            // Reached with `known` true when the file was read but lists no area for this key.
            places.append({c.DXCC, c.Cntry, c.Cnt, QString::number(c.Zone), QString::number(c.ITU), c.Locator,
                           areas.has_value()});
            continue;
        }
        for (const DXCC::AreaRow* a : *it)
            places.append({a->dxcc, a->area, a->cnt, a->zone, a->itu, a->locator});
    }
    return places;
}

} // namespace GrayPlaces
