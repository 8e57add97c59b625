#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// The record of every spot seen (the DX announcement window's hidden spot list) and the filter that
// keeps repeated skimmer spots off the display: a spot whose spotter ends in "-#" is suppressed when
// the same call was shown within the last 15 minutes within 0.3 kHz.
namespace SkimmerFilter {

// One recorded spot, the columns of the hidden list in order.
struct Row {
    QString message;  // 0: the whole spot message
    QString spotter;  // 1
    QString call;     // 2
    QString qrg;      // 3: the frequency in kHz as the number's standard text
    QString mode;     // 4
    QString datetime; // 5: UTC, "YYYY-MM-DD HH:MM:SS"
    QString shown;    // 6: "x" when the spot was shown
    QString band;     // 7: the band name
    qint64 secs = 0;  // column 5 as seconds since the epoch, for the time comparisons
    QString key;      // column 2 in upper case, the call the record's index files the row under
};

// The record in the order the spots came, with an index by call: the history of the call under the
// pointer reads that call's rows only, however long the record. Rows enter by push_back and leave by
// RemoveIf (the pruning) or clear, which keep the index right; they are read, never changed, from
// outside, but for the shown mark.
class Rows {
public:
    Rows() = default;
    Rows(std::initializer_list<Row> rows);

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Row& operator[](size_t i) const { return rows_[i]; }
    const Row& front() const { return rows_.front(); }
    const Row& back() const { return rows_.back(); }
    std::vector<Row>::const_iterator begin() const { return rows_.cbegin(); }
    std::vector<Row>::const_iterator end() const { return rows_.cend(); }

    // Appends the row, filing it under its call in upper case (which becomes its `key`).
    void push_back(Row row);
    void clear();
    // Removes the rows `gone` answers true for; the others keep their order. The number removed.
    size_t RemoveIf(const std::function<bool(const Row&)>& gone);
    // Marks the row as shown on the display ("x").
    void MarkShown(size_t i);

    // The positions of the rows whose `key` is `key`, in record order; empty when none.
    const std::vector<size_t>& PositionsOf(const QString& key) const;
    // True when some row's call has a character beyond Latin-1 (since the last clear): its upper
    // case may then file it apart from a call it equals with letter case ignored.
    bool wideCalls() const { return wide_; }

private:
    std::vector<Row> rows_;
    QHash<QString, std::vector<size_t>> byKey_;
    bool wide_ = false;
};

// Records the spot in `rows` and tells whether to show it (marking the row "x" then). With `showDX`
// off nothing is recorded and the answer is false. Without a time the current UTC time is used.
bool ShowSkimmer(Rows& rows, bool showDX, const QString& message, const QString& spotter, const QString& call,
                 double frequency, const QString& mode, const std::optional<QDateTime>& time);

// UTC date-time as the log writes it, "YYYY-MM-DD HH:MM:SS".
QString SqlTime(const QDateTime& t);

// Drops rows more than `minutes` old (the DX announcement window's minute timer, 120 minutes).
void RemoveOlderThan(Rows& rows, const QDateTime& nowUtc, int minutes = 120);

} // namespace SkimmerFilter

// Whether a country or CQ zone, overall or on one band, is missing from the log in the current UTC
// calendar year, for the DX Marathon marking. Each answers false when the marking is off, the number
// is 0, no log is open or the query fails.
namespace DxMarathon {

bool DxNewThisYear(bool marking, int country);
bool ZoneNewThisYear(bool marking, int zone);
bool DxNewThisYearBand(bool marking, int country, const QString& band);
bool ZoneNewThisYearBand(bool marking, int zone, const QString& band);

// The first moment of the current UTC year as SQL date-time text.
QString YearStart();

} // namespace DxMarathon
