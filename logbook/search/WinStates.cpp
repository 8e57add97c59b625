#include "logbook/search/WinStates.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

const bool registered = AwardWindow::Register<WinStates>();

struct Area {
    const char* prefix;
    QStringList states;
};
const Area kAreas[] = {
    {"W1", {"Connecticut, CT", "Maine, ME", "Massachusetts, MA", "New Hampshire, NH", "Rhode Island, RI", "Vermont, VT"}},
    {"W2", {"New Jersey, NJ", "New York, NY"}},
    {"W3", {"Delaware, DE", "Maryland, MD", "Pennsylvania, PA"}},
    {"W4", {"Alabama, AL", "Florida, FL", "Georgia, GA", "Kentucky, KY", "North Carolina, NC", "South Carolina, SC",
            "Tenessee, TN", "Virginia, VA"}},
    {"W5", {"Arkansas, AR", "Louisiana, LA", "Mississippi, MS", "New Mexico, NM", "Oklahoma, OK", "Texas, TX"}},
    {"W6", {"California, CA"}},
    {"W7", {"Arizona, AZ", "Idaho, ID", "Montana, MT", "Nevada, NV", "Oregon, OR", "Utah, UT", "Washington, WA",
            "Wyoming, WY"}},
    {"W8", {"Michigan, MI", "Ohio, OH", "West Virginia, WV"}},
    {"W9", {"Illinois, IL", "Indiana, IN", "Wisconsin, WI"}},
    {"W0", {"Colorado, CO", "Iowa, IA", "Kansas, KS", "Minnesota, MN", "Missouri, MO", "Nebraska, NE",
            "North Dakota, ND", "South Dakota, SD"}},
    {"KH6", {"Hawaii, HI"}},
    {"KL7", {"Alaska, AK"}},
};

} // namespace

const AwardWindow::Descriptor WinStates::kDescriptor = {
    .name = "WinStates",
    .prefsKey = "WinStates",
    .title = [] { return Localisations::Title_USStates(); },
    .size = {600, 400},
    .form = awardform::kFrame,
    .headings = {"Pfx", "State", "Any", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"},
    .widths = "40,*,40,40,40,40,40,40,40,40,40,40,40",
    .centred = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
};

WinStates::WinStates()
    : AwardWindow(kDescriptor) {
    // The name column is narrow at the design width: the code at its end stays readable.
    ListCQ->setTextElideMode(Qt::ElideMiddle);
    for (const Area& a : kAreas)
        for (const QString& s : a.states)
            ListCQ->addRow({QLatin1String(a.prefix), s});
}

WinStates::~WinStates() = default;

WinStates& WinStates::instance() {
    if (!Instance<WinStates>()) Show<WinStates>();
    return *Instance<WinStates>();
}

QString WinStates::StateCode(const QString& nameCell) {
    return nameCell.section(QLatin1Char(','), 1, 1).trimmed();
}

AwardWindow::Read WinStates::Fill() {
    return [this, f = filter()]() -> Write {
        auto marks = StateMarks(f);
        if (!marks) return nullptr;
        return [this, marks = std::move(*marks)] {
            for (QTreeWidgetItem* row : Rows())
                WriteBandMarks(row, marks.value(StateCode(row->text(1)).toUpper()), 2, 10);
            return true;
        };
    };
}

std::optional<DBModul::Statement> WinStates::Search(int row) const {
    return StateSearch(StateCode(ListCQ->cell(row, 1)), filter());
}
