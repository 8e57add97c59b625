// The full and the selected country lists, "None" and "Show QSOs".
#include "logbook/search/WinSearch.h"

#include "common/records/DXCC.h"
#include "common/platform/Notifier.h"
#include "logbook/db/DBModul_QsoRow.h"
#include "logbook/search/SearchLists.h"

void WinSearch::ListAllDXCC_Open() {
    ListAllDXCC->AddRow(QStringLiteral("??"), QStringLiteral("#Unknown DXCC"));
    int real = 0;
    for (int i = 1; i <= DXCC::dxcount(); ++i) {
        const Country& c = DXCC::DXEntry(i);
        ListAllDXCC->AddRow(c.DXCC, c.Cntry);
        if (DBModul::IsRealCountry(i)) ++real;
    }
    Static1->setText(QString::number(real) + QStringLiteral(" valid DXCCs in the List"));
}

bool WinSearch::CountryList_KeyDown(CountryList* list, const QString& key) {
    // Only a typed character searches; arrows and other keys move the selection as usual.
    if (key.size() != 1 || !key[0].isPrint()) return false;
    const int column = list->SearchColumn();
    for (int r = 0; r < list->RowCount(); ++r) {
        if (list->Cell(r, column).left(1).compare(key, Qt::CaseInsensitive) >= 0) {
            list->ScrollToTop(r);
            break;
        }
    }
    return false;
}

void WinSearch::ListAllDXCC_DoubleClick() {
    for (int r = 0; r < ListAllDXCC->RowCount(); ++r) {
        if (!ListAllDXCC->Selected(r)) continue;
        const QString prefix = ListAllDXCC->Cell(r, 0);
        bool there = false;
        for (int s = 0; s < ListSelDXCC->RowCount() && !there; ++s)
            there = ListSelDXCC->Cell(s, 0).compare(prefix, Qt::CaseInsensitive) == 0;
        if (there)
            Beep();
        else
            ListSelDXCC->AddRow(prefix, ListAllDXCC->Cell(r, 1));
        ListAllDXCC->SetSelected(r, false);
    }
    Static2->setText(QString::number(ListSelDXCC->RowCount()) + QStringLiteral(" DXCCs in the list"));
}

void WinSearch::ListSelDXCC_DoubleClick() {
    for (int r = 0; r < ListSelDXCC->RowCount();) {
        if (ListSelDXCC->Selected(r))
            ListSelDXCC->RemoveRow(r);
        else
            ++r;
    }
    Static2->setText(ListSelDXCC->RowCount() == 0
                         ? QString()
                         : QString::number(ListSelDXCC->RowCount()) + QStringLiteral(" DXCCs in the list"));
}

void WinSearch::PushDeselectall_Action() {
    ListSelDXCC->DeleteAllRows();
    Static2->setText(QString());
}

QStringList WinSearch::SelectedCountries() const {
    QStringList keys;
    for (int r = 0; r < ListSelDXCC->RowCount(); ++r)
        keys << ListSelDXCC->Cell(r, 0);
    return keys;
}

void WinSearch::PushShowQSO_Action() {
    const auto kind = DBModul::DXCCKind(std::max(0, PopSearchfor->currentIndex()));
    const QStringList countries = SelectedCountries();
    const auto statement = DBModul::ShowQSOsStatement({DXCCQueryString, DXCCQueryValues}, kind, countries);
    if (!statement) {
        // No country to show the QSOs of.
        ListLog->model()->setRows({});
    } else if (auto result = DBModul::StartSearch(*statement, FirstRowsMs())) {
        ListLog->model()->setResult(std::move(*result));
        ListLog->scrollToTop();
    }
    const int qsl = PopQSL->currentIndex();
    if (qsl == 4 || qsl == 5) {
        QSet<QString> keys;
        for (const QString& k : countries)
            keys.insert(k.toUpper());
        namespace LogColumn = DBModul::LogColumn;
        ListLog->model()->keepRows([&](const DBModul::ResultRow& r) {
            if (!keys.contains(r.cell(LogColumn::dxcc).toUpper())) return false;
            if (qsl == 4) return r.cell(LogColumn::lotwqsl).toUpper() != QLatin1String("X");
            const QString paper = r.cell(LogColumn::qsl).toUpper();
            return paper != QLatin1String("X") && paper != QLatin1String("R");
        });
    }
    ShowCountOfWhole();
}
