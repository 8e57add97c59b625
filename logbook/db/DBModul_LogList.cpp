// The lists that show logged QSOs: the main log list with its count line, the earlier QSOs of a
// call, the search window's result list and the paper-QSL window's list.
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_Sql.h"

#include "common/platform/Notifier.h"
#include "common/records/Stringfunktionen.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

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

// The cell texts of the current row of a select, as the lists show them: the single NUL
// character as no text, cell 1 the display date of the `datetime` column.
std::vector<QString> listCells(RawStatement& q, int dateTimeColumn) {
    const int n = q.columnCount();
    std::vector<QString> cells(std::size_t(std::max(n, 2)));
    for (int k = 0; k < n; ++k) {
        QString t = q.text(k);
        if (!isNulText(t)) cells[std::size_t(k)] = std::move(t);
    }
    if (dateTimeColumn >= 0) cells[1] = Stringfunktionen::LogDate(q.text(dateTimeColumn));
    return cells;
}

int dateTimeColumnOf(RawStatement& q) {
    for (int k = 0; k < q.columnCount(); ++k)
        if (q.columnName(k).compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0) return k;
    return -1;
}

// The main list's rows of a select of whole logbook rows, read when the list shows them. The list
// shows the select's rows in reverse (its first row at the bottom, as a refill that puts each row
// at the top leaves them). Rows near the select's start are read by their position; further ones
// through the select's ids in its order, read once when first needed.
class LogRows final : public LazyRows {
public:
    LogRows(Statement statement, int count)
        : st_(std::move(statement))
        , count_(count) {}

    int RowCount() const override { return count_; }

    std::vector<std::vector<QString>> Rows(int first, int count) override {
        std::vector<std::vector<QString>> out;
        first = std::max(first, 0);
        const int last = std::min(first + count, count_) - 1;
        if (last < first) return out;
        // Positions in the select, ascending.
        const int from = count_ - 1 - last, to = count_ - 1 - first;
        withLog([&](LogDatabase& db) {
            if (ids_.empty() && to < detail::LazyPositionLimit()) return readByPosition(db, from, to, out);
            return makeIds(db) && readByIds(db, from, to, out);
        });
        out.resize(std::size_t(last - first + 1), std::vector<QString>(std::size_t(kColumns)));
        std::reverse(out.begin(), out.end());
        return out;
    }

    const Statement* Select() const override { return &st_; }

    int RowOfId(qint64 id) override {
        int row = -1;
        withLog([&](LogDatabase& db) {
            if (!makeIds(db)) return false;
            const auto it = std::find(ids_.begin(), ids_.end(), id);
            if (it != ids_.end()) row = count_ - 1 - int(it - ids_.begin());
            return true;
        });
        return row;
    }

private:
    static constexpr int kColumns = 33;

    // Runs `read` on the log; a log that was not connected is disconnected again afterwards, one
    // that was (inside another operation) is left as it was.
    template <class Read> void withLog(Read&& read) {
        LogDatabase* db = DBase();
        if (!db) return;
        const bool wasConnected = db->IsConnected();
        if (!wasConnected && !db->Connect()) return;
        read(*db);
        if (!wasConnected) db->Close();
    }

    bool readByPosition(LogDatabase& db, int from, int to, std::vector<std::vector<QString>>& out) {
        const QByteArray sql = (QStringLiteral("select * from (") + st_.sql + QStringLiteral(") limit ? offset ?")).toUtf8();
        RawStatement q(db, sql.constData());
        if (!q.ok()) return false;
        q.bind(st_.values);
        q.bind(int(st_.values.size()) + 1, qint64(to - from + 1));
        q.bind(int(st_.values.size()) + 2, qint64(from));
        const int dateTime = dateTimeColumnOf(q);
        while (q.step() == SQLITE_ROW)
            out.push_back(listCells(q, dateTime));
        return true;
    }

    bool makeIds(LogDatabase& db) {
        if (!ids_.empty() || count_ == 0) return true;
        const QByteArray sql = (QStringLiteral("select id from (") + st_.sql + QLatin1Char(')')).toUtf8();
        RawStatement q(db, sql.constData());
        if (!q.ok()) return false;
        q.bind(st_.values);
        ids_.reserve(std::size_t(count_));
        while (q.step() == SQLITE_ROW)
            ids_.push_back(q.integer(0));
        return true;
    }

    bool readByIds(LogDatabase& db, int from, int to, std::vector<std::vector<QString>>& out) {
        to = std::min(to, int(ids_.size()) - 1);
        if (to < from) return true;
        QString sql = QStringLiteral("select * from logbook where id in (");
        for (int p = from; p <= to; ++p)
            sql += p == from ? QStringLiteral("?") : QStringLiteral(",?");
        sql += QLatin1Char(')');
        const QByteArray utf8 = sql.toUtf8();
        RawStatement q(db, utf8.constData());
        if (!q.ok()) return false;
        for (int p = from; p <= to; ++p)
            q.bind(p - from + 1, ids_[std::size_t(p)]);
        const int dateTime = dateTimeColumnOf(q);
        std::unordered_map<qint64, std::vector<QString>> byId;
        while (q.step() == SQLITE_ROW)
            byId.emplace(q.integer(0), listCells(q, dateTime));
        // A QSO deleted since the list was read stays an empty row until the next refill.
        for (int p = from; p <= to; ++p) {
            auto it = byId.find(ids_[std::size_t(p)]);
            out.push_back(it == byId.end() ? std::vector<QString>(std::size_t(kColumns)) : std::move(it->second));
        }
        return true;
    }

    Statement st_;
    int count_;
    std::vector<qint64> ids_;
};

// Whether a list select reads whole rows of `logbook` only, so its rows can be read again by id.
bool readsWholeLogRows(const QString& sql) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+logbook(\\s+(where|order|limit)\\b.*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return form.match(sql).hasMatch();
}

// The number of rows of a select of whole log rows; -1 when it cannot be counted. Without a limit
// the condition is counted straight, without the order; with one, the ids of the ordered select
// (an index holds them) are.
int countOf(LogDatabase& db, const QString& sql, const Values& values) {
    static const QRegularExpression star(QStringLiteral("^\\s*select\\s+\\*"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression order(QStringLiteral("\\sorder\\s+by\\s[^'\"]*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString count = sql;
    if (limit.match(count).hasMatch()) {
        count = QStringLiteral("select count(*) from (") + count.replace(star, QStringLiteral("select id")) +
                QLatin1Char(')');
    } else {
        // Without a limit the rows are all the condition's, in whatever order: counted straight.
        count.replace(star, QStringLiteral("select count(*)"));
        count.remove(order);
    }
    RawStatement q(db, count.toUtf8().constData());
    if (!q.ok()) return -1;
    q.bind(values);
    return q.step() == SQLITE_ROW ? int(q.integer(0)) : -1;
}

// Whether a list select reads every row of the log (no condition, no limit): its count is the
// log's own, so the count line needs no second count of a large log.
bool readsEveryLogRow(const QString& sql) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+logbook(\\s+order\\s+by\\s[^'\"()]*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    return form.match(sql).hasMatch() && !limit.match(sql).hasMatch();
}

// `inLog`: the log's number of QSOs when the list's count gave it already, else -1.
void setCountLine(qint64 inLog = -1) {
    MainWindowLink* w = MainWindow();
    if (!w) return;
    if (inLog < 0) inLog = CountQSOs();
    ListView* list = w->ListLog();
    w->SetStaticStatistic(CountLine(inLog, list ? list->RowCount() : 0));
}

} // namespace

void LogQuery() {
    if (LogListQuery().isEmpty())
        SetLogListQuery(
            {QStringLiteral("select * from logbook order by datetime desc limit %1").arg(kDefaultLimit),
             LogListQuery().values});
    Statement work = LogListQuery();
    MainWindowLink* w = MainWindow();
    ListView* list = w ? w->ListLog() : nullptr;
    qint64 logCount = -1;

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
            // A count of every QSO is the log's: known while the file is as it was last counted.
            const bool whole = readsWholeLogRows(work.sql);
            const bool everyRow = whole && work.values.empty() && readsEveryLogRow(work.sql);
            auto counted = [&] { return countOf(db, work.sql, work.values); };
            const qint64 n = everyRow ? QSOCount(db.file(), counted) : whole ? counted() : -1;
            const int count = n >= 0 && n <= std::numeric_limits<int>::max() ? int(n) : -1;
            if (everyRow) logCount = count;
            std::unique_ptr<LazyRows> lazy;
            if (count >= 0) lazy = std::make_unique<LogRows>(work, count);
            if (!lazy || !list->ShowLazyRows(lazy)) {
                list->DeleteAllRows();
                fillReversed(q, *list);
            }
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
    setCountLine(logCount);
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
