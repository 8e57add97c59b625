#pragma once

#include "common/records/QSO.h"
#include "logbook/db/DBModul_Confirmations.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// A LoTW confirmation report, downloaded or read from a file, and its import into the log. The
// import works in slices that the window runs one after the other from its event loop, each slice
// one transaction, so no nested event loop runs while the log is written.
namespace Lotw {

// Columns of the result list.
enum Column {
    ColDate, ColTime, ColCall, ColBand, ColMode, ColQsl, ColFlag, ColDxccHidden, ColDateTime, ColCq, ColItu,
    ColDxcc, ColIota, ColCnt, ColState, ColCounty, ColLocator, ColSatName, ColNewOne, ColumnCount
};

// A page as the service sends it.
struct Report {
    bool accepted = false;  // holds "<eoh>" and a header naming "<PROGRAMID:4>LoTW"
    bool complete = false;  // ends with the service's end marker: nothing was cut off
    QString nextSince;      // the header's last confirmation plus one second; empty when none
    std::vector<QString> records;
};
// The cut of a large page takes its time: a raised `stop` ends it early, with what it has so far
// (no page to take).
Report ParseReport(const QString& page, const std::atomic<bool>* stop = nullptr);

// The since-date for the next request: `lastQsl` ("YYYY-MM-DD hh:mm:ss") plus one second.
QString NextSince(const QString& lastQsl);

// One list row of a record's text; the detail columns only with `details`. The zones ("0" for
// none) and the continent are those the record itself gives: the entity's defaults that the reader
// fills in for a record naming its entity are no news about the QSO, and the zones and continent
// the log took from the call (a W9 call's zone 4, a TA1 call's Europe) must stay.
QStringList MakeRow(QStringView record, bool details);

// The new-ones text of a confirmation. `status` is the country's cached worked/confirmed text (as
// it stood before the import); `sets` the log's confirmed IOTA references and squares.
QString CheckNewOne(const QSO& qso, const QString& status, const DBModul::ConfirmedSets& sets);

// The six-letter page colour's HTML form of a refused page.
QString RefusedPageHtml(const QString& page, const QString& colour);

class Import {
public:
    enum class State { Idle, Listing, Matching, Recounting, Done };

    // `details` is read anew for each row.
    explicit Import(std::function<bool()> details);

    // Begins with a received page or a file's text, or with the report already read from it. False
    // for a refused page (nothing changes).
    bool Begin(const QString& page);
    bool Begin(Report report);
    // Runs up to `rows` rows; true when more remain. A failed write ends the import (failed()); the
    // last slice recounts the countries touched.
    bool Step(int rows);

    State state() const { return state_; }
    bool failed() const { return failed_; }
    const Report& report() const { return report_; }
    const std::vector<QStringList>& rows() const { return rows_; }
    int progress() const { return int(next_); }
    int records() const { return int(report_.records.size()); }
    int notInLog() const { return notInLog_; }
    int received() const { return received_; }
    const QStringList& recount() const { return recount_; }
    // Entity corrections and unknown entities, one line each, for one message at the end.
    const QStringList& entityNotes() const { return entityNotes_; }
    QString Summary() const;
    // The since-date to keep after a finished import: empty for a cut-off or failed one.
    QString SinceToKeep() const;
    // Sorts the rows by their flag letter, as the list does at the end.
    void SortByFlag();

private:
    void addRecount(const QString& key);
    void listSome(int rows);
    void matchSome(int rows);

    std::function<bool()> details_;
    Report report_;
    std::vector<QStringList> rows_;
    std::size_t first_ = 0; // the first row of this report
    std::size_t next_ = 0;
    State state_ = State::Idle;
    bool failed_ = false;
    int notInLog_ = 0, received_ = 0;
    QStringList recount_;
    QStringList entityNotes_;
    std::optional<DBModul::ConfirmedSets> sets_;
    std::optional<std::map<QString, QString>> status_; // as it stood before the import
};

} // namespace Lotw
