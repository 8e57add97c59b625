// The page "QSOs": the QSO search and the two former-call pop-ups.
#include "logbook/search/WinSearch.h"

#include "common/platform/Clock.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/search/SearchLists.h"

namespace {

QString chosen(const QComboBox* pop) {
    return pop->currentIndex() > 0 ? pop->currentText() : QString();
}

} // namespace

DBModul::QSOSearch WinSearch::QSOFilter() const {
    return {.filter = {.from = dateTime(EditFromDate2, "00:00:00"),
                       .to = dateTime(EditToDate2, "23:59:59"),
                       .band = chosen(PopBand2),
                       .power = chosen(PopPower2),
                       .mode = chosen(PopMode2),
                       .continent = chosen(PopContinent2)},
            .countries = SelectedCountries(),
            .qslState = std::max(0, PopSearchQSO->currentIndex()),
            .criterion = std::max(0, PopCall->currentIndex()),
            .text = EditCall->text()};
}

void WinSearch::PushSearch2_Action() {
    const DBModul::Statement statement = DBModul::QSOSearchStatement(QSOFilter());
    auto result = DBModul::StartSearch(statement, FirstRowsMs());
    qCDebug(lcSearch) << "QSO search" << statement.sql
                      << (result ? qsizetype(result->byId ? result->ids.size() : result->rows.size()) : -1)
                      << (result && result->idsToFollow ? "and more to follow" : "");
    if (result) ListLog->model()->setResult(std::move(*result));
    ListLog->scrollToTop();
    ShowCountOfWhole();
}

void WinSearch::PopExCalls_Open(QComboBox* pop) {
    ExCalls = DBModul::GetExCalls();
    pop->setCurrentIndex(0);
    pop->addItem(MainWindow::MyCall());
    for (const ExCall& c : ExCalls)
        pop->addItem(c.callsign);
}

void WinSearch::PopExCalls_Change(QComboBox* pop, QLineEdit* from, QLineEdit* to) {
    const int row = pop->currentIndex();
    const auto show = [](QLineEdit* field, QDate d) { field->setText(displayDate(d.toString(Qt::ISODate))); };
    if (row == 0) {
        show(from, {1960, 1, 1});
        show(to, {2030, 12, 31});
    } else if (row == 1) {
        // The own call is in use since the day after the last former call ended; today in 1900
        // stands for "no former call" (28 February on a 29th, which 1900 lacks).
        const QDate today = Clock::nowUtc().date();
        QDate held(1900, today.month(), today.month() == 2 && today.day() == 29 ? 28 : today.day());
        for (const ExCall& c : ExCalls)
            if (c.todate.isValid() && c.todate.date() > held) held = c.todate.date();
        show(from, held.addDays(1));
        show(to, {2030, 12, 31});
    } else if (row > 1) {
        const QString call = pop->currentText();
        for (const ExCall& c : ExCalls) {
            if (c.callsign.compare(call, Qt::CaseInsensitive) != 0) continue;
            if (c.fromdate.isValid()) show(from, c.fromdate.date());
            if (c.todate.isValid()) show(to, c.todate.date());
            break;
        }
    }
}
