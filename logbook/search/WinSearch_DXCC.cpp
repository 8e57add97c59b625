// The page "DXCCs": the filters, the date fields' colour and the DXCC search.
#include "logbook/search/WinSearch.h"

#include "logbook/app/App.h"
#include "common/records/DXCC.h"
#include "logbook/search/SearchLists.h"

namespace {

QString chosen(const QComboBox* pop) {
    return pop->currentIndex() > 0 ? pop->currentText() : QString();
}

} // namespace

DBModul::SearchFilter WinSearch::DXCCFilter() const {
    return {.from = dateTime(EditFromDate, "00:00:00"),
            .to = dateTime(EditToDate, "23:59:59"),
            .band = chosen(PopBand),
            .power = chosen(PopPower),
            .mode = chosen(PopMode),
            .continent = chosen(PopContinent)};
}

void WinSearch::PushSearch_Action() {
    ListSelDXCC->DeleteAllRows();
    const auto kind = DBModul::DXCCKind(std::max(0, PopSearchfor->currentIndex()));
    const auto qsl = DBModul::QSLKind(std::max(0, PopQSL->currentIndex()));
    const DBModul::DXCCSearchResult found = DBModul::RunDXCCSearch(kind, qsl, DXCCFilter());
    qCDebug(lcSearch) << "DXCC search" << int(kind) << int(qsl) << found.stored.sql << found.keys.size();
    DXCCQueryString = found.stored.sql;
    DXCCQueryValues = found.stored.values;
    for (const QString& key : found.keys)
        ListSelDXCC->AddRow(key, DXCC::SearchForDXCC(key).Cntry);
    Static2->setText(QString::number(ListSelDXCC->RowCount()) + QStringLiteral(" DXCCs found"));
    const bool notKind = kind == DBModul::DXCCKind::NotWorked || kind == DBModul::DXCCKind::NotConfirmed;
    PushShowQSO->setEnabled(!(notKind && ListSelDXCC->RowCount() > 0));
}

void WinSearch::DisableShowQSO() {
    PushShowQSO->setEnabled(false);
}

void WinSearch::PopSearchfor_Change() {
    DisableShowQSO();
    const int kind = PopSearchfor->currentIndex();
    if (kind == 0 || kind == 2) {
        PopQSL->setEnabled(false);
        PopQSL->setCurrentIndex(0);
    } else {
        PopQSL->setEnabled(true);
    }
    if (kind == 1) {
        if (PopQSL->count() <= 4) PopQSL->addItems({QStringLiteral("Paper only"), QStringLiteral("LotW only")});
    } else if (PopQSL->count() > 4) {
        PopQSL->removeItem(4);
        PopQSL->removeItem(4);
        PopQSL->setCurrentIndex(0);
    }
}

void WinSearch::DateField_TextChange(QLineEdit* field) {
    const App* app = App::instance();
    const QColor ok = app && app->EditFieldBGColour.isValid() ? app->EditFieldBGColour : QColor(207, 213, 255);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, isValidDate(field->text()) ? ok : QColor(255, 102, 102));
    field->setPalette(p);
}
