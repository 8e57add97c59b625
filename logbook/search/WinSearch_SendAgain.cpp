// The three send-again commands: new status letters for the QSOs of the result.
#include "logbook/search/WinSearch.h"

#include "common/platform/Notifier.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_QsoRow.h"
#include "logbook/search/SearchLists.h"
#include "logbook/texts/Localisations.h"

std::function<void()>& WinSearch::LogQueryHook() {
    static std::function<void()> hook = [] { DBModul::LogQuery(); };
    return hook;
}

bool WinSearch::SendAgain(DBModul::SendAgainKind kind) {
    const int selected = ListLog->SelCount();
    const int n = selected > 0 ? selected : ListLog->RowCount();
    if (n > 0) {
        const QString question = [kind] {
            switch (kind) {
            case DBModul::SendAgainKind::Paper: return Localisations::Msg_changePaperQSLStatus();
            case DBModul::SendAgainKind::eQSL: return Localisations::Msg_change_eQSL_Status();
            case DBModul::SendAgainKind::LotW: return Localisations::Msg_changeLotWQSLStatus();
            }
            return QString();
        }() + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ') + Localisations::Word_QSOs() +
                                 QLatin1Char('?');
        if (Notifier::current().question(question, {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) == 0) {
            const int column = DBModul::SendAgainListColumn(kind);
            std::vector<DBModul::SendAgainChange> changes;
            std::vector<int> rows;
            for (int r = 0; r < ListLog->RowCount(); ++r) {
                if (selected > 0 && !ListLog->Selected(r)) continue;
                const QString letter = DBModul::SendAgainLetter(kind, ListLog->Cell(r, column));
                if (letter.isEmpty()) continue;
                changes.push_back({ListLog->Cell(r, DBModul::LogColumn::id).toLongLong(), letter});
                rows.push_back(r);
            }
            // One transaction: the cells change only for the rows the log took.
            if (const auto written = DBModul::SendAgain(kind, changes)) {
                for (std::size_t k = 0; k < rows.size(); ++k)
                    if (written->contains(changes[k].id)) ListLog->SetCell(rows[k], column, changes[k].letter);
            }
        }
    }
    if (LogQueryHook()) LogQueryHook()();
    return true;
}
