#pragma once

#include "logbook/db/DBModul_Eqsl.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <optional>
#include <vector>

// The eQSL inbox: the two requests of a download, the reading of the service's replies, and the
// import of an inbox file into the log in slices (one transaction each), apart from any widget.
namespace Eqsl {

// The field the service writes at the head of its inbox files.
inline constexpr QLatin1StringView kProgramId{"<PROGRAMID:21>eQSL.cc DownloadInBox"};

// Columns of the result list.
enum Column { ColDate, ColTime, ColCall, ColBand, ColMode, ColQsl, ColFlag, ColDxcc, ColDateTime, ColumnCount = 16 };

struct Inbox {
    bool accepted = false; // "<eoh>" and the program-id field in the header before it
    std::vector<QString> records;
};
// A raised `stop` ends the cut of a large text early, with what it has so far.
Inbox ParseInbox(const QString& text, const std::atomic<bool>* stop = nullptr);

// The inbox request: "/qslcard/DownloadInBox.cfm" with UserName, Password, QTHNickname (when
// `nicknames`) and RcvdSince (the stamp's first twelve digits, when there is one), each value
// percent-encoded.
QUrl InboxRequest(const QString& host, const QString& user, const QString& password, bool nicknames,
                  const QString& nickname, const QString& lastQsl);

// What a reply is.
struct Reading {
    enum class Kind { Built, Inbox, Page } kind = Kind::Page;
    QUrl file;       // Built: the file to fetch
    QString message; // Page (and a Built page whose link is refused): the status line's text
};
Reading ReadReply(const QString& host, const QString& reply);

// One list row of a record.
QStringList MakeRow(const QString& record);

class Import {
public:
    // Begins with an accepted inbox text (false: not an inbox file); the rows of earlier imports stay
    // unless `fresh`.
    bool Begin(const QString& text, bool fresh);
    bool Begin(Inbox inbox, bool fresh);
    // Up to `rows` rows: listing, then matching all rows (earlier ones too); true while more remain.
    bool Step(int rows);
    bool failed() const { return failed_; }
    bool listing() const { return listing_; }
    const std::vector<QStringList>& rows() const { return rows_; }
    int records() const { return records_; }
    int progress() const { return int(next_); }
    QString Summary() const;
    void SortByFlag();

private:
    std::vector<QString> pending_;
    std::vector<QStringList> rows_;
    std::size_t next_ = 0;
    bool listing_ = false, done_ = true, failed_ = false;
    int records_ = 0, notInLog_ = 0, received_ = 0;
};

} // namespace Eqsl
