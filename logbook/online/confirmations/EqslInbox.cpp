// The eQSL inbox: requests, replies and the import.
#include "logbook/online/confirmations/EqslInbox.h"

#include "common/records/Stringfunktionen.h"
#include "logbook/formats/ADIF.h"

#include <algorithm>

namespace Eqsl {

namespace {
// Builds the inbox request, sorts the service's answer into a link to a built file, an inbox text
// or a page message, and takes an inbox text into the log. ParseInbox cuts the text at its record
// ends and MakeRow turns a record into a list row. Import carries them through its steps: Begin
// stores the cut records, then Step lists them and afterwards matches the rows against the log.
// One cursor serves both phases and restarts at zero between them.
const QLatin1String kEoh("<eoh>"), kEor("<eor>");
const QLatin1String kBuilt("Your ADIF log file has been built"), kCentre("Now start the main center section"),
    kNoEntries("You have no log entries");

// The service's page message of a text that is no inbox file.
QString pageMessage(const QString& text, bool behindHeader) {
    const qsizetype centre = text.indexOf(kCentre, 0, Qt::CaseInsensitive);
    const bool none = text.contains(kNoEntries, Qt::CaseInsensitive);
    if (centre < 0) {
        if (behindHeader) return QStringLiteral("No eQSL ADIF file");
        return none ? QStringLiteral("You don't have new log entries") : QStringLiteral("No eQSL ADIF file");
    }
    // The search starts at the centre marker, so the word "error" further up the page is not taken
    // for the message. "Error: no such user<BR>" gives "Error: no such user"; with no tag behind
    // it, the rest of the page is the message.
    const qsizetype error = text.indexOf(QLatin1String("Error"), centre, Qt::CaseInsensitive);
    if (error >= 0) {
        const qsizetype end = text.indexOf(u'<', error);
        return (end < 0 ? text.mid(error) : text.mid(error, end - error)).trimmed();
    }
    return none ? QStringLiteral("You don't have new log entries") : QStringLiteral("Processing .....");
}
} // namespace

Inbox ParseInbox(const QString& text, const std::atomic<bool>* stop) {
    Inbox in;
    const qsizetype eoh = text.indexOf(kEoh, 0, Qt::CaseInsensitive);
    if (eoh < 0 || !QStringView(text).left(eoh).contains(kProgramId, Qt::CaseInsensitive)) return in;
    in.accepted = true;
    const QStringView body = QStringView(text).mid(eoh + kEoh.size());
    qsizetype from = 0;
    for (;;) {
        // The flag is read when the count is a multiple of 1024, first before any record is cut.
        // Text behind the last "<eor>" is dropped, so a half-received record makes no row.
        if (stop && in.records.size() % 1024 == 0 && stop->load()) return in;
        const qsizetype end = body.indexOf(kEor, from, Qt::CaseInsensitive);
        if (end < 0) break;
        in.records.push_back(body.mid(from, end - from).toString());
        from = end + kEor.size();
    }
    return in;
}

QUrl InboxRequest(const QString& host, const QString& user, const QString& password, bool nicknames,
                  const QString& nickname, const QString& lastQsl) {
    // Without the encoding an "&" inside a password would end the value early: "a&b" must travel
    // as "a%26b".
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString q = QStringLiteral("UserName=") + enc(user) + QStringLiteral("&Password=") + enc(password);
    if (nicknames) q += QStringLiteral("&QTHNickname=") + enc(nickname);
    QString since = lastQsl;
    // "2024-05-01 12:34:56" becomes "20240501123456" and is cut to "202405011234", a stamp to the
    // minute. An empty stamp leaves RcvdSince out.
    since.remove(u'-').remove(u' ').remove(u':');
    since = since.left(12);
    if (!since.isEmpty()) q += QStringLiteral("&RcvdSince=") + enc(since);
    QUrl url(host + QStringLiteral("/qslcard/DownloadInBox.cfm"));
    url.setQuery(q, QUrl::StrictMode);
    return url;
}

Reading ReadReply(const QString& host, const QString& reply) {
    Reading r;
    const qsizetype built = reply.indexOf(kBuilt, 0, Qt::CaseInsensitive);
    if (built >= 0) {
        const QString rest = reply.mid(built);
        // The link is the text between the first two quotes behind the marker; a missing quote
        // leaves it empty, which is refused below.
        const qsizetype a = rest.indexOf(u'"');
        const qsizetype b = a < 0 ? -1 : rest.indexOf(u'"', a + 1);
        const QString link = b < 0 ? QString() : rest.mid(a + 1, b - a - 1).trimmed();
        // Only a file inside the service's own card folder is fetched: no other host, no way up.
        const QUrl relative(link);
        const bool safe = !link.isEmpty() && relative.isRelative() && relative.host().isEmpty() &&
                          !link.startsWith(u'/') && !link.startsWith(u'\\') && !link.contains(QLatin1String("..")) &&
                          !link.contains(u'\\') && !link.contains(QLatin1String("//"));
        if (!safe) {
            // The kind keeps its default, Page, so a refused link reaches the caller as a message
            // without a file.
            r.message = QStringLiteral("The eQSL service named no file of its own to download");
            return r;
        }
        r.kind = Reading::Kind::Built;
        r.file = QUrl(host + QStringLiteral("/qslcard/") + link);
        return r;
    }
    const qsizetype eoh = reply.indexOf(kEoh, 0, Qt::CaseInsensitive);
    // The same test as in ParseInbox, so a reply read as an inbox here is accepted there.
    if (eoh >= 0 && QStringView(reply).left(eoh).contains(kProgramId, Qt::CaseInsensitive)) {
        r.kind = Reading::Kind::Inbox;
        return r;
    }
    r.message = eoh < 0 ? pageMessage(reply, false) : pageMessage(reply.mid(eoh + kEoh.size()), true);
    return r;
}

QStringList MakeRow(const QString& record) {
    const QSO q = ADIF::GetADIFQSO(record);
    QStringList row(ColumnCount);
    row[ColDate] = Stringfunktionen::LogDate(q.DateTime);
    row[ColTime] = Stringfunktionen::LogTime(q.DateTime);
    row[ColCall] = q.Callsign.trimmed();
    row[ColBand] = q.Band;
    row[ColMode] = q.Mode;
    // Kept unformatted beside the two display columns, because Step hands this value to the log
    // for matching. The QSL and flag columns stay empty until then.
    row[ColDateTime] = q.DateTime;
    return row;
}

bool Import::Begin(const QString& text, bool fresh) {
    return Begin(ParseInbox(text), fresh);
}

bool Import::Begin(Inbox in, bool fresh) {
    // Returns before anything is touched, so a refused text leaves the earlier rows and counts
    // standing.
    if (!in.accepted) return false;
    if (fresh) rows_.clear();
    pending_ = std::move(in.records);
    records_ = int(pending_.size());
    next_ = 0;
    notInLog_ = received_ = 0;
    failed_ = false;
    listing_ = true;
    // An inbox without records is finished at once; earlier rows are then not matched again.
    done_ = pending_.empty();
    return true;
}

// `count` must be above zero, or the cursor stands still. With 5 records, no earlier rows and a
// count of 2, three steps list, three match, and the sixth returns false.
bool Import::Step(int count) {
    if (done_) return false;
    if (listing_) {
        const std::size_t end = std::min(pending_.size(), next_ + std::size_t(count));
        for (std::size_t k = next_; k < end; ++k)
            rows_.push_back(MakeRow(pending_[k]));
        next_ = end;
        // The cursor goes back to row 0, not to the first new row, so rows kept from earlier
        // imports are matched again. The step still returns true, as matching is yet to come.
        if (next_ == pending_.size()) {
            listing_ = false;
            next_ = 0;
            pending_.clear();
        }
        return true;
    }
    const std::size_t end = std::min(rows_.size(), next_ + std::size_t(count));
    std::vector<DBModul::EqslCard> cards;
    for (std::size_t r = next_; r < end; ++r)
        cards.push_back({rows_[r][ColDateTime], rows_[r][ColCall], rows_[r][ColBand]});
    const auto matches = DBModul::WriteEqslCards(cards);
    if (!matches) {
        failed_ = true;
        done_ = true;
        return false;
    }
    for (std::size_t k = 0; k < matches->size(); ++k) {
        // Relies on the matches coming in the order of the cards: match k belongs to row next_ +
        // k.
        QStringList& row = rows_[next_ + k];
        const DBModul::EqslMatch& m = (*matches)[k];
        if (m.found) {
            row[ColFlag] = QStringLiteral("Z");
            row[ColQsl] = m.qsl;
            ++received_;
        } else {
            row[ColFlag] = QStringLiteral("X");
            row[ColQsl] = QStringLiteral("?");
            ++notInLog_;
        }
    }
    next_ = end;
    if (next_ >= rows_.size()) done_ = true;
    return !done_;
}

QString Import::Summary() const {
    // The first number counts this inbox, the other two the matched rows, earlier ones included,
    // so they can add up to more.
    return QString::number(records_) + QStringLiteral(" QSO(s) read, ") + QString::number(notInLog_) +
           QStringLiteral(" QSO(s) not in log and ") + QString::number(received_) + QStringLiteral(" QSL(s) received");
}

void Import::SortByFlag() {
    // A stable sort keeps the list order within a flag. Run it after the last step: the cursor
    // counts positions, and moved rows would be matched twice or missed.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const QStringList& a, const QStringList& b) { return a[ColFlag] < b[ColFlag]; });
}

} // namespace Eqsl
