// The lists that show logged QSOs: the main log list with its count line, the earlier QSOs of a
// call, the search window's result list and the paper-QSL window's list.
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

#include "common/platform/Notifier.h"
#include "common/records/Stringfunktionen.h"

namespace DBModul {

using detail::isNulText;
using detail::RawStatement;

namespace {

constexpr int kDefaultLimit = 5;

// The sort term of a list column. Only the table's own column names go into the statement; the
// columns that hold numbers sort by value.
QString sortTerm(int column) {
    const QStringList& names = LogbookColumns();
    if (column < 0 || column >= names.size()) return {};
    const QString& name = names[column];
    switch (column) {
    case 0:
    case 4:
    case 5:
    case 13:
    case 14:
        return QStringLiteral("order by abs(") + name + QLatin1Char(')');
    default:
        return QStringLiteral("order by ") + name;
    }
}

void replaceFirst(QString& text, const QString& what, const QString& with) {
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0) text.replace(at, what.size(), with);
}

// Fills `list` from the rows of a running select, each new row at the top, cell 1 the display date.
void fillReversed(RawStatement& q, ListView& list) {
    const int n = q.columnCount();
    int dateTimeColumn = -1;
    for (int k = 0; k < n; ++k)
        if (q.columnName(k).compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0) dateTimeColumn = k;
    while (q.step() == SQLITE_ROW) {
        const int row = list.InsertRow(0);
        for (int k = 0; k < n; ++k) {
            const QString t = q.text(k);
            if (!isNulText(t)) list.SetCell(row, k, t);
        }
        if (dateTimeColumn >= 0) list.SetCell(row, 1, Stringfunktionen::LogDate(q.text(dateTimeColumn)));
    }
}

void setCountLine() {
    MainWindowLink* w = MainWindow();
    if (!w) return;
    const qint64 inLog = CountQSOs();
    ListView* list = w->ListLog();
    w->SetStaticStatistic(CountLine(inLog, list ? list->RowCount() : 0));
}

} // namespace

void LogQuery() {
    Statement& stored = LogQueryString();
    if (stored.isEmpty())
        stored.sql =
            QStringLiteral("select * from logbook order by datetime desc limit %1").arg(kDefaultLimit);
    Statement work = stored;
    MainWindowLink* w = MainWindow();
    ListView* list = w ? w->ListLog() : nullptr;

    if (OpenDB()) {
        LogDatabase& db = *DBase();
        const int c = list ? list->SortedColumn() : -1;
        QString term;
        if (c >= 0 && work.sql.contains(QLatin1String("order by datetime"), Qt::CaseInsensitive)) {
            term = sortTerm(c);
            if (!term.isEmpty()) {
                replaceFirst(work.sql, QStringLiteral("order by datetime"), term);
                if (list->ColumnSortDirection(c) == -1)
                    replaceFirst(work.sql, QStringLiteral("desc"), QString());
            }
        }
        const QByteArray sql = work.sql.toUtf8();
        RawStatement q(db, sql.constData());
        if (!q.ok()) {
            MsgBox(term + QLatin1Char('\n') + q.message());
            db.Close();
            return;
        }
        q.bind(work.values);
        if (list) {
            list->DeleteAllRows();
            fillReversed(q, *list);
        }
        db.Close();
        if (list) {
            if (c < 0) {
                list->SetScrollPosition(list->RowCount());
            } else {
                const int dir = list->ColumnSortDirection(c);
                if (dir == -1)
                    list->SetScrollPosition(0);
                else if (dir == 1)
                    list->SetScrollPosition(list->RowCount());
            }
        }
    }
    setCountLine();
}

int LogCallQuery(const QString& call) {
    MainWindowLink* w = MainWindow();
    int found = 0;
    if (OpenDB()) {
        LogDatabase& db = *DBase();
        const char* sql = call.contains(QLatin1Char('%'))
                              ? "select * from logbook where callsign like ? order by abs(band), mode"
                              : "select * from logbook where callsign = ? order by abs(band), mode";
        RawStatement q(db, sql);
        if (!q.ok()) {
            db.Close();
            return 0;
        }
        q.bind(1, call);
        // The rows are read whole before the window is touched.
        const int n = q.columnCount();
        QStringList names;
        for (int k = 0; k < n; ++k)
            names << q.columnName(k);
        std::vector<std::vector<QString>> rows;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            std::vector<QString> r;
            r.reserve(std::size_t(n));
            for (int k = 0; k < n; ++k)
                r.push_back(q.text(k));
            rows.push_back(std::move(r));
        }
        db.Close();
        if (rc != SQLITE_DONE) return 0;
        found = int(rows.size());
        if (!w) return found;

        using F = MainWindowLink::Field;
        ListView* list = w->ListLog();
        if (w->LogShowprevQSOs()) {
            if (list) list->DeleteAllRows();
            w->ShowPrevQSOsMarker(QStringLiteral("Prev. QSOs"));
            w->SetDoNotSearch(true);
            w->ResetLogFilters();
            w->SetDoNotSearch(false);
        }
        w->SetFormText(F::EditLocator, QString());
        w->SetFormText(F::EditIota, QString());
        w->SetFormText(F::EditState, QString());
        const std::pair<const char*, F> copies[] = {{"locator", F::EditLocator},
                                                    {"manager", F::EditManager},
                                                    {"state", F::EditState},
                                                    {"name", F::EditName},
                                                    {"qth", F::EditQTH}};
        for (const auto& r : rows) {
            if (w->LogShowprevQSOs() && list) {
                const int row = list->AddRow();
                for (int k = 0; k < n; ++k)
                    if (!isNulText(r[std::size_t(k)])) list->SetCell(row, k, r[std::size_t(k)]);
            }
            for (const auto& [column, field] : copies) {
                const qsizetype k = names.indexOf(QLatin1String(column));
                if (k < 0) continue;
                const QString& t = r[std::size_t(k)];
                if (!t.isEmpty() && !isNulText(t) && w->FormText(field).isEmpty()) w->SetFormText(field, t);
            }
        }
        if (w->LogShowprevQSOs() && list) list->SetScrollPosition(0);
    }
    setCountLine();
    return found;
}

void SearchLogQuery(const Statement& statement) {
    if (!OpenDB()) return;
    LogDatabase& db = *DBase();
    const QByteArray sql = statement.sql.toUtf8();
    RawStatement q(db, sql.constData());
    ListView* list = SearchList();
    if (q.ok() && list) {
        q.bind(statement.values);
        list->DeleteAllRows();
        fillReversed(q, *list);
        list->SetScrollPosition(0);
    }
    db.Close();
}

void SearchForQSLIn(const QString& call) {
    if (!OpenDB()) return;
    LogDatabase& db = *DBase();
    RawStatement q(db,
                   "select id, date, time, band, mode, qsl, dxcc, cq, itu, state, locator, iota from logbook "
                   "where callsign = ? order by qsl, datetime");
    ListView* list = QSLInList();
    if (q.ok() && list) {
        q.bind(1, call);
        list->DeleteAllRows();
        while (q.step() == SQLITE_ROW) {
            const int row = list->AddRow();
            list->SetCell(row, 0, q.text(0));
            list->SetCell(row, 1, q.text(1));
            list->SetCell(row, 2, q.text(2));
            list->SetCell(row, 3, call);
            for (int cell = 4; cell <= 12; ++cell) {
                const QString t = q.text(cell - 1);
                list->SetCell(row, cell, cell >= 7 && isNulText(t) ? QString() : t);
            }
        }
    }
    db.Close();
}

Statement ViewModeQuery(int viewMode, int utcYear) {
    const QString all = QStringLiteral("select * from logbook ");
    const QString order = QStringLiteral("order by datetime desc, id desc");
    switch (viewMode) {
    case 0:
        return {all + order, {}};
    case 1:
    case 2: {
        const QString yearStart =
            QStringLiteral("%1-01-01 00:00:00").arg(utcYear - (viewMode - 1), 4, 10, QLatin1Char('0'));
        return {QStringLiteral("select * from logbook  where datetime>=? ") + order, {yearStart}};
    }
    case 3:
        return {all + order + QStringLiteral(" limit 1000"), {}};
    case 4:
        return {all + order + QStringLiteral(" limit 5000"), {}};
    case 5:
        return {all + order + QStringLiteral(" limit 10000"), {}};
    default:
        return {};
    }
}

} // namespace DBModul
