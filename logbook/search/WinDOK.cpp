#include "logbook/search/WinDOK.h"

#include "logbook/search/AwardForms.h"
#include "logbook/texts/Localisations.h"

using namespace DBModul::Awards;

namespace {

// clang-format off
const FormDesign kForm[] = {
    awardform::pushShow(0),
    awardform::popQSL(1),
    awardform::list("ListCQ", {20, 14, 730, 334}, 2),
    awardform::popMode(3),
    awardform::status("StaticStatus", {576, 360, 168, 20}, "R B", 4, "entries in the list"),
};
// clang-format on

} // namespace

const AwardWindow::Descriptor WinDOK::kDescriptor = {
    .name = "WinDOK",
    .prefsKey = "WinDOK",
    .title = [] { return Localisations::Title_GermanDOKs(); },
    .size = {770, 400},
    .form = kForm,
    .headings = {"DOK", "District", "Name", "Any", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m",
                 "6m", "2m", "70cm"},
    .widths = "50,1*,1*,40,40,40,40,40,40,40,40,40,40,40,40,40",
    .centred = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
    .resizableColumns = true,
    .closeWithoutLog = true,
    .progressSheet = true,
    .statusText = " entries in the list",
    .fillsEmptyList = true,
};

WinDOK::WinDOK()
    : AwardWindow(kDescriptor) {}


AwardWindow::Read WinDOK::Fill() {
    // The rows come with the first fill: the log's DOKs are read off the window's thread too.
    const bool needRows = ListCQ->rowCount() == 0;
    QStringList doks;
    for (const QTreeWidgetItem* row : Rows())
        doks << row->text(0);
    const std::shared_ptr<FillRows> count = fillRows();
    if (!needRows) count->setCount(int(doks.size()));
    return [this, needRows, doks = std::move(doks), count, f = filter()]() mutable -> Write {
        std::optional<QHash<QString, DokName>> names;
        if (needRows) {
            const auto read = DokRows();
            if (!read) return nullptr;
            doks = *read;
            count->setCount(int(doks.size()));
            names = Doks();
        }
        const auto marks = DokMarks(f, [count](int done, int total) { count->through(done, total); });
        if (!marks) return nullptr;
        // Each DOK's cells from its "Any" column on, and on the first fill its whole row.
        QHash<QString, QStringList> texts;
        QList<QStringList> cells;
        for (int i = 0; i < doks.size(); ++i) {
            const QString& dok = doks.at(i);
            const QStringList marked = BandMarkTexts(marks->value(dok), 12);
            texts.insert(dok, marked);
            if (!needRows) continue;
            QStringList row{dok};
            if (names) {
                const auto it = names->constFind(dok);
                if (it == names->constEnd())
                    row << QString() << QStringLiteral("Special DOK");
                else
                    row << it->district << it->name;
            } else {
                row << QString() << QString();
            }
            cells << row + marked;
        }
        return [this, cells = std::move(cells), texts = std::move(texts)] {
            if (!cells.isEmpty() && ListCQ->rowCount() == 0) ListCQ->addRows(cells);
            const QList<QTreeWidgetItem*> rows = Rows();
            for (QTreeWidgetItem* row : rows)
                WriteTexts(row, 3, texts.value(row->text(0), BandMarkTexts(0, 12)));
            SetStatus(int(rows.size()));
            return true;
        };
    };
}

std::optional<DBModul::Statement> WinDOK::Search(int row) const {
    return DokSearch(ListCQ->cell(row, 0), filter());
}
