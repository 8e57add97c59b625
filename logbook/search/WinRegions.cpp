#include "logbook/search/WinRegions.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

// clang-format off
const FormDesign kBandForm[] = {
    awardform::popQSL(2),
    awardform::list("ListCQ", {20, 14, 630, 334}, 3),
    awardform::popMode(4),
};
const FormDesign kDistrictForm[] = {
    awardform::popQSL(2),
    awardform::list("ListCQ", {20, 14, 370, 334}, 3),
    awardform::timer(500),
    awardform::popMode(4),
};
// clang-format on

const QStringList kBands = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};

QString titleSPPA() {
    return QStringLiteral("SP-PA");
}

} // namespace

const AwardWindow::Descriptor WinF_Depts::kDescriptor = {
    .name = "WinF_Depts",
    .prefsKey = "WinF_Dept",
    .title = [] { return Localisations::Title_F_Depts(); },
    .size = {670, 400},
    .form = kBandForm,
    .headings = QStringList{"Short", "Department", "Any"} + kBands,
    .widths = "40,*,40,40,40,40,40,40,40,40,40,40,40",
    .centred = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    .numericColumn = 0,
    .progressSheet = true,
};
const AwardWindow::Descriptor WinI_Provs::kDescriptor = {
    .name = "WinI_Provs",
    .prefsKey = "WinI-Provs",
    .title = [] { return Localisations::Title_I_Provs(); },
    .size = {670, 400},
    .form = kBandForm,
    .headings = QStringList{"Short", "Province", "Any"} + kBands,
    .widths = "40,*,40,40,40,40,40,40,40,40,40,40,40",
    .centred = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    .progressSheet = true,
};
const AwardWindow::Descriptor WinUA_Depts::kDescriptor = {
    .name = "WinUA_Depts",
    .prefsKey = "WinUA_Dept",
    .title = [] { return Localisations::Title_Russian_Districts(); },
    .size = {410, 400},
    .form = kDistrictForm,
    .headings = {"Area", "RDA", "District", "Any"},
    .widths = "60,60,*,60",
    .centred = {3},
    .progressSheet = true,
    .progressWidth = -40,
    .firstFillDelay = 500,
};
const AwardWindow::Descriptor WinSPPA::kDescriptor = {
    .name = "WinSPPA",
    .prefsKey = "WinSPPA",
    .title = &titleSPPA,
    .size = {410, 400},
    .form = kDistrictForm,
    .headings = {"Voivodeship", "SPPA", "Name", "Any"},
    .widths = "80,40,*,60",
    .centred = {3},
    .progressSheet = true,
    .progressWidth = -40,
    .firstFillDelay = 500,
};

RegionWindow::RegionWindow(const Descriptor& d, Region region)
    : AwardWindow(d)
    , region_(region) {
    // The list's own opening centres the Polish table's first two columns.
    if (region == Region::PolishDistricts) {
        ListCQ->setColumnAlignment(0, Qt::AlignCenter);
        ListCQ->setColumnAlignment(1, Qt::AlignCenter);
    }
}

WinF_Depts::WinF_Depts()
    : RegionWindow(kDescriptor, Region::FrenchDepartments) {}
WinI_Provs::WinI_Provs()
    : RegionWindow(kDescriptor, Region::ItalianProvinces) {}
WinUA_Depts::WinUA_Depts()
    : RegionWindow(kDescriptor, Region::RussianDistricts) {}
WinSPPA::WinSPPA()
    : RegionWindow(kDescriptor, Region::PolishDistricts) {}

bool RegionWindow::byBand() const {
    return region_ == Region::FrenchDepartments || region_ == Region::ItalianProvinces;
}

void RegionWindow::LoadRows() {
    for (const RegionRow& r : RegionRows(region_))
        ListCQ->addRow(byBand() ? QStringList{r.code, r.name} : QStringList{r.group, r.code, r.name});
}

AwardWindow::Read RegionWindow::Fill() {
    QStringList codes;
    for (const QTreeWidgetItem* row : Rows())
        codes << row->text(codeColumn());
    const std::shared_ptr<FillRows> count = fillRows();
    count->setCount(int(codes.size()));
    return [this, region = region_, banded = byBand(), codes = std::move(codes), count, f = filter()]() -> Write {
        const auto marks =
            RegionMarksOf(region, f, [count](int done, int total) { count->through(done, total); });
        if (!marks) return nullptr;
        // Each code's cells from its first mark column on.
        QHash<QString, QStringList> texts;
        for (int i = 0; i < codes.size(); ++i) {
            const BandMask m = RegionMark(*marks, region, codes.at(i));
            texts.insert(codes.at(i), banded ? BandMarkTexts(m, 10) : QStringList{m ? QStringLiteral("X") : QString()});
        }
        return [this, texts = std::move(texts)] {
            for (QTreeWidgetItem* row : Rows()) {
                const QString code = row->text(codeColumn());
                WriteTexts(row, byBand() ? 2 : 3,
                           texts.value(code, byBand() ? BandMarkTexts(0, 10) : QStringList{QString()}));
            }
            return true;
        };
    };
}

std::optional<DBModul::Statement> RegionWindow::Search(int row) const {
    return RegionSearch(region_, ListCQ->cell(row, codeColumn()), filter());
}
