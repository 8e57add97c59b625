// The band-map tests' master map, built here so that their header names the window only.
#include "logbook/cluster/tests/BandMapTest.h"

#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/WinBandMap.h"

#include <QLineEdit>

WinBandMap& BandMapTest::master(const std::vector<DxSpot>& spots) {
    field("EditQRG")->setText(QStringLiteral("14000"));
    WinBandMap& m = WinBandMap::Get();
    m.show();
    for (const DxSpot& s : spots)
        if (BandMapEntry::Enter(m.dx, m.SortArray, s, BandMapEntry::Fullspot::Replace))
            BandMapEntry::SortByFrequency(m.dx, m.SortArray);
    m.SpotsChanged();
    return m;
}
