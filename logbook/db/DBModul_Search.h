#pragma once

// The log search window's statements and its reads and writes of the log: a filter in, a
// Statement out, every compared value a bound parameter; a small result's rows read whole, a large
// one's read by id as the window shows them.
#include "logbook/db/LogDatabase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

namespace DBModul {

// The filters both search pages share. The date-times are `datetime` texts, both ends included; an
// empty band, power, mode or continent does not filter. The mode "Phone", "Digi" and "PSK*" (letter
// case ignored) name classes of modes.
struct SearchFilter {
    QString from = QStringLiteral("1960-01-01 00:00:00");
    QString to = QStringLiteral("2030-12-31 23:59:59");
    QString band{}, power{}, mode{}, continent{};
};

// The DXCC search's kinds and kinds of confirmation, in the order of their pop-up menus.
enum class DXCCKind { Worked, Confirmed, NotWorked, NotConfirmed, WorkedNotConfirmed };
enum class QSLKind { Either, Paper, LotW, eQSL, PaperOnly, LotWOnly };

// The distinct country keys of the QSOs that the filter lets through, ordered by key.
Statement DXCCWorkedQuery(const SearchFilter& filter);
// The same with the confirmation condition last before the ordering ("Paper only" and "LotW only"
// confirm as "Paper" and "LotW").
Statement DXCCConfirmedQuery(const SearchFilter& filter, QSLKind qsl);
// For "Paper only" and "LotW only": the keys confirmed the other way, which the search leaves out.
Statement DXCCExclusionQuery(const SearchFilter& filter, QSLKind qsl);

struct DXCCSearchResult {
    // The keys found, in the order the kind gives them: log keys (never "", "??" or "##") for the
    // worked and confirmed kinds, country table keys for the "not" kinds.
    QStringList keys;
    // The query the kind stores for "Show QSOs": the confirmed one for the last kind.
    Statement stored;
};
// Runs one DXCC search on the log. A query that fails lists nothing.
DXCCSearchResult RunDXCCSearch(DXCCKind kind, QSLKind qsl, const SearchFilter& filter);
// Whether a country table entry is a real country (the table may hold entries without a key or
// entity number, such as a test key).
bool IsRealCountry(int entry);

// The QSO search: a QSL state row (0 "All QSOs" to 14), a criterion row (0 "Call is" to 10
// "Locator begins") with its text, and the selected countries.
struct QSOSearch {
    SearchFilter filter{};
    QStringList countries{};
    int qslState = 0;
    int criterion = 0;
    QString text{};
};
// "Select * from logbook where ..." newest first.
Statement QSOSearchStatement(const QSOSearch& search);
// The QSOs behind a stored DXCC query: its countries' QSOs for the last kind (nothing when no country
// is selected), the query's own QSOs otherwise; newest first.
std::optional<Statement> ShowQSOsStatement(const Statement& dxccQuery, DXCCKind kind,
                                           const QStringList& countries);

// --- Result rows ----------------------------------------------------------------------------------

constexpr int kResultColumns = 33;

// One row of the result list: the 33 texts of a `logbook` row kept in one UTF-8 buffer, so a list
// of a million rows stays small. Rows read from the log together share one buffer.
class ResultRow {
public:
    using Ends = std::array<quint32, kResultColumns>;

    ResultRow() = default;
    explicit ResultRow(const QStringList& cells);
    QString cell(int column) const { return QString::fromUtf8(utf8(column)); }
    QByteArrayView utf8(int column) const {
        if (column < 0 || column >= kResultColumns) return {};
        const quint32 begin = column == 0 ? 0 : ends_[std::size_t(column) - 1];
        return QByteArrayView(data_.constData() + base_ + begin, qsizetype(ends_[std::size_t(column)] - begin));
    }
    void setCell(int column, const QString& text);
    qint64 id() const { return cell(0).toLongLong(); }

    // The whole row as the bytes of a block from `base` on, cut at `ends` (counted from `base`),
    // the block given by attach() before the row is read: the block is shared, not copied, so rows
    // read together cost no allocation each. Nothing changes those bytes afterwards.
    void share(quint32 base, const Ends& ends);
    void attach(const QByteArray& block) { data_ = block; }
    // Building a row cell by cell, in column order.
    void append(QByteArrayView text);
    void finish(); // fills the cells not appended with empty texts

private:
    QByteArray data_; // the row's texts from base_ on (a shared block's, or the row's own)
    quint32 base_ = 0;
    Ends ends_{};
    int filled_ = 0;
};
using ResultRows = std::vector<ResultRow>;

// The rows of a search select on the log in the list's order: the reverse of the select's (each row
// goes to the top), a cell holding the single NUL character empty, cell 1 the display date made from
// `datetime`. Nothing when no log can be connected or the select fails (then nothing is shown).
std::optional<ResultRows> SearchRows(const Statement& statement);

// A search's result in the list's order, as the search window keeps it: a small result whole (a
// snapshot, as SearchRows reads it); a larger one as the ids of its QSOs alone, whose rows
// ResultRowsOf reads when they are shown or exported, so a million rows cost 8 bytes each.
struct SearchResult {
    ResultRows rows;         // the whole result when `byId` is false
    std::vector<qint64> ids; // every row's QSO id when `byId` is true
    bool byId = false;
    QString logFile;         // the log the ids belong to
    // With `byId`, from StartSearch: `ids` holds only the first ids the select gave (in the list's
    // order), and every id is still to be read from `statement` with ReadResultIds.
    bool idsToFollow = false;
    Statement statement{};
};
// Results up to this many rows are kept whole (2,000; tests change it).
size_t& WholeResultRows();
// Runs a search select of whole `logbook` rows (a select of anything else is read whole). Nothing
// when no log can be connected or the select fails.
std::optional<SearchResult> RunSearch(const Statement& statement);
// The same, but the pass over a large result's ids ends once it has taken `budgetMs` (the clock is
// read every kIdsPerLook ids, so a result of fewer ids is always read whole here): then the result
// holds the ids read so far, and the rest is read off the window's thread.
constexpr size_t kIdsPerLook = 4096;
std::optional<SearchResult> StartSearch(const Statement& statement, int budgetMs);
// Every id of a search select in the list's order (the reverse of the select's), read on a
// read-only connection of its own, so on any thread; stops soon after `cancel` turns true. Nothing
// when the file cannot be read, the select fails or it was cancelled.
std::optional<std::vector<qint64>> ReadResultIds(const QString& logFile, const Statement& statement,
                                                 const std::atomic<bool>* cancel = nullptr);
// The rows of the QSOs `ids`, in that order, as a search lists them; a QSO deleted since, or ids
// of another log than the one open, give a row with no text but its id, and false in `found`
// (when given). Nothing when the log cannot be read now.
std::optional<ResultRows> ResultRowsOf(const QString& logFile, const qint64* ids, size_t n,
                                       std::vector<bool>* found = nullptr);
// The same on a connection the caller holds (one of its own, as OpenToRead gives: on any thread).
std::optional<ResultRows> ResultRowsIn(LogDatabase& db, const qint64* ids, size_t n,
                                       std::vector<bool>* found = nullptr);
// One column of those rows, as its cells would hold the texts (column 1 the display date); nothing
// for ids of another log or when the log cannot be read now.
struct ColumnTexts {
    QByteArray data;
    std::vector<quint32> ends;
    QByteArrayView at(size_t i) const {
        const quint32 begin = i == 0 ? 0 : ends[i - 1];
        return QByteArrayView(data.constData() + begin, qsizetype(ends[i] - begin));
    }
};
std::optional<ColumnTexts> ResultColumnOf(const QString& logFile, const std::vector<qint64>& ids, int column);
// How many of the QSOs `ids` (each once) the log still holds; nothing for ids of another log or when
// the log cannot be read now.
std::optional<size_t> HeldResultIds(const QString& logFile, const std::vector<qint64>& ids);

// The custom search: "select * from logbook where " and the typed condition, on a read-only
// connection, one statement that only reads; the rows in the select's order with the stored texts.
struct CustomSearchResult {
    std::optional<ResultRows> rows;
    QString error;          // the database's message (or why the statement was refused) when rows is
                            // empty; with rows, why they are not all (the cap)
    bool capped = false;    // the rows stop at the cap
    bool cancelled = false; // stopped by `cancel`
};
// Rows a custom search keeps; a larger result stops there with a message.
constexpr size_t kCustomSearchRows = 100000;
CustomSearchResult CustomSearch(const QString& condition);
// The same in two steps, so the search can run off the window's thread: the open log's file (on
// the window's thread; empty with `error` set when there is none), then the search on that file on
// a connection of its own, which stops soon after `cancel` turns true.
QString CustomSearchFile(QString* error);
CustomSearchResult CustomSearchIn(const QString& file, const QString& condition,
                                  const std::atomic<bool>* cancel = nullptr,
                                  size_t maxRows = kCustomSearchRows);
// The column names of `logbook`, for the custom search's field pop-up; empty without a log.
QStringList SearchColumnNames();

// --- Send again -----------------------------------------------------------------------------------

enum class SendAgainKind { Paper, eQSL, LotW };
// The log column and the list column of a kind.
QString SendAgainColumn(SendAgainKind kind);
int SendAgainListColumn(SendAgainKind kind);
// The new letter for an old one ("" when the row stays as it is); the old letter in any case.
QString SendAgainLetter(SendAgainKind kind, const QString& old);

struct SendAgainChange {
    qint64 id;
    QString letter;
};
// Writes the new letters in one transaction (all or none) and refreshes the countries' cached status
// in it. Returns the ids of the rows that were written (a QSO deleted meanwhile is not), or nothing
// after telling the user once why nothing was written.
std::optional<QSet<qint64>> SendAgain(SendAgainKind kind, const std::vector<SendAgainChange>& changes);

} // namespace DBModul
