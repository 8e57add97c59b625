#include "logbook/search/WinZones.h"

#include "common/platform/Notifier.h"
#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

const QStringList kBands = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};

AwardWindow::Descriptor zoneDescriptor(const char* name, QString (*title)(), const char* heading) {
    return {.name = name,
            .prefsKey = name,
            .title = title,
            .size = {600, 400},
            .form = awardform::kFrame,
            .headings = QStringList{QLatin1String(heading), QStringLiteral("Any")} + kBands + QStringList{"DXCC"},
            .widths = "40,40,40,40,40,40,40,40,40,40,40,40,*",
            .centred = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
            .rightColumn = 0,
            .numericColumn = 0};
}

// The zones' fixed lists, before the entities the country data puts there.
QString fixedList(Zone zone, int z) {
    if (zone == Zone::CQ) {
        if (z == 1 || z == 2) return QStringLiteral("VE");
        if (z >= 3 && z <= 5) return QStringLiteral("VE, W");
        if (z == 16 || z == 17 || z == 18 || z == 19 || z == 23) return QStringLiteral("UA9");
        if (z == 29 || z == 30) return QStringLiteral("VK");
        return {};
    }
    switch (z) {
    case 2: return QStringLiteral("VE6, VE8");
    case 3: return QStringLiteral("VE5, VE3, VE4, VE8");
    case 4: return QStringLiteral("VE2, VE3, VE4, VE8");
    case 6: return QStringLiteral("W6, W7");
    case 7: return QStringLiteral("W5, W7");
    case 16: return QStringLiteral("CE, LU");
    case 19: return QStringLiteral("UA1, UA9");
    case 20: return QStringLiteral("R1FJ, UA9");
    case 21: return QStringLiteral("UA9, UA0");
    case 22: case 23: case 24: case 25: case 26: case 34: case 35: return QStringLiteral("UA0");
    case 31: return QStringLiteral("EX, UA9, UA0, UN");
    case 33: return QStringLiteral("BY, UA0");
    case 43: return QStringLiteral("BY");
    case 58: return QStringLiteral("VK6");
    case 59: return QStringLiteral("VK1, VK2, VK3, VK5, VK7");
    case 69: case 70: case 71: return QStringLiteral("KC4");
    default: return {};
    }
}

} // namespace

const AwardWindow::Descriptor WinCQ::kDescriptor = zoneDescriptor("WinCQ", [] { return Localisations::Title_CQZones(); }, "CQ");
const AwardWindow::Descriptor WinITU::kDescriptor =
    zoneDescriptor("WinITU", [] { return Localisations::Title_ITUZones(); }, "ITU");

ZoneWindow::ZoneWindow(const Descriptor& d, Zone zone, int zones)
    : AwardWindow(d)
    , zone_(zone)
    , zones_(zones) {}

WinCQ::WinCQ()
    : ZoneWindow(kDescriptor, Zone::CQ, 40) {}

WinITU::WinITU()
    : ZoneWindow(kDescriptor, Zone::ITU, 75) {}

void ZoneWindow::LoadRows() {
    const auto entities = ZoneEntities(zone_);
    if (!entities) {
        MsgBox(Localisations::Msg_CannotconnecttodatabaseDXCC());
        return;
    }
    for (int z = 1; z <= zones_; ++z) {
        QStringList keys;
        if (const QString fixed = fixedList(zone_, z); !fixed.isEmpty()) keys << fixed;
        keys << entities->value(z);
        QStringList cells(13);
        cells[0] = QString::number(z);
        cells[12] = keys.join(QStringLiteral(", "));
        ListCQ->addRow(cells);
    }
}

AwardWindow::Read ZoneWindow::Fill() {
    return [this, zone = zone_, f = filter()]() -> Write {
        auto marks = ZoneMarks(zone, f);
        if (!marks) return nullptr;
        return [this, marks = std::move(*marks)] {
            for (QTreeWidgetItem* row : Rows())
                WriteBandMarks(row, marks.value(row->text(0)), 1, 10);
            return true;
        };
    };
}

std::optional<DBModul::Statement> ZoneWindow::Search(int row) const {
    return ZoneSearch(zone_, ListCQ->cell(row, 0), filter());
}
