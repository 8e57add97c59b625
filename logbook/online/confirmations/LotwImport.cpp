// LoTW confirmation reports: reading, listing, matching against the log and the new-one check.
#include "logbook/online/confirmations/LotwImport.h"

#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Scan.h"
#include "logbook/texts/Localisations.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace Lotw {

namespace {

// Reads a LoTW report, lists its records as rows, writes the confirmations to the log and notes
// what is new about them. ParseReport cuts the page and Begin takes the result; Step then moves
// through listing, matching and recounting, a slice at a time, until the state is Done. The rows
// are the link between the phases: matching builds its log records from the row columns, not from
// the report text. During matching, CheckNewOne compares a row with sets that grow as the import
// goes on and with a status text that stays as first read.
const QLatin1String kEoh("<eoh>");
const QLatin1String kEor("<eor>");
const QLatin1String kProgram("<PROGRAMID:4>LoTW");
const QLatin1String kLastQsl("<APP_LoTW_LASTQSL:19>");
const QLatin1String kEof("<APP_LoTW_EOF>");
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool Confirmed(QChar c) { return c == u'X' || c == u'L' || c == u'P'; }
bool LotwConfirmed(QChar c) { return c == u'X' || c == u'L'; }
// The status text holds four characters a band, with bands and modes counted from 1: band 2, mode
// 3 is at (2 - 1) * 4 + 3 - 1 = 6. A place outside the text gives a null character, which counts
// as unconfirmed, so a short or empty text needs no check by the caller.
QChar Cell(const QString& s, int band, int mode) {
    const int at = (band - 1) * 4 + mode - 1;
    return at >= 0 && at < s.size() ? s[at] : QChar();
}

} // namespace

QString NextSince(const QString& lastQsl) {
    // Read as UTC from its fields: QDateTime::fromString reads the local clock's time, which has
    // no 02:30 on the night the clocks go forward.
    if (lastQsl.size() != 19 || lastQsl.at(10) != u' ' || !lastQsl.at(0).isDigit()) return {};
    const QDate date = QDate::fromString(lastQsl.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(lastQsl.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid()) return {};
    // The step is made on a full date-time so that it carries over: "2024-12-31 23:59:59" gives
    // "2025-01-01 00:00:00".
    return QDateTime(date, time, QTimeZone::utc()).addSecs(1).toString(kDateTime);
}

Report ParseReport(const QString& page, const std::atomic<bool>* stop) {
    Report r;
    const qsizetype eoh = page.indexOf(kEoh, 0, Qt::CaseInsensitive);
    if (eoh < 0) return r;
    const QStringView header = QStringView(page).left(eoh);
    // The id is looked for before "<eoh>" alone; the same text further down does not make a page a
    // report.
    if (!header.contains(kProgram, Qt::CaseInsensitive)) return r;
    r.accepted = true;
    if (const qsizetype at = header.indexOf(kLastQsl, 0, Qt::CaseInsensitive); at >= 0)
        r.nextSince = NextSince(header.mid(at + kLastQsl.size(), 19).toString());
    const QStringView body = QStringView(page).mid(eoh + kEoh.size());
    qsizetype from = 0;
    for (;;) {
        // A stopped cut returns with `complete` still false, though `accepted` is already true.
        // SinceToKeep then yields nothing for such a report.
        if (stop && r.records.size() % 1024 == 0 && stop->load()) return r;
        const qsizetype end = body.indexOf(kEor, from, Qt::CaseInsensitive);
        if (end < 0) break;
        r.records.push_back(body.mid(from, end - from).toString());
        from = end + kEor.size();
    }
    // The end marker is looked for behind the last whole record. A page broken off inside a record
    // has no marker there and stays incomplete, while the records before the break are kept.
    r.complete = body.mid(from).contains(kEof, Qt::CaseInsensitive);
    return r;
}

QStringList MakeRow(QStringView text, bool details) {
    // Read as ADIF::GetADIFQSO reads it, keeping what the record gave itself.
    const ADIF::detail::ScannedRecord fields = ADIF::detail::scanText(text, 0).fields;
    QSO record;
    ADIF::RecordZones given;
    ADIF::detail::convertRecord(fields, record, nullptr, &given);
    QStringList row(ColumnCount);
    row[ColDate] = Stringfunktionen::LogDate(record.DateTime);
    row[ColTime] = Stringfunktionen::LogTime(record.DateTime);
    row[ColCall] = record.Callsign;
    row[ColBand] = record.Band;
    row[ColMode] = record.Mode;
    // Any other QSL value becomes an empty cell, and matchSome takes "R" alone as a confirmation.
    row[ColQsl] = record.QSL == QLatin1String("R") ? QStringLiteral("R") : QString();
    row[ColDateTime] = record.DateTime;
    // Without an entity the detail columns stay empty even when the record has a locator or an
    // IOTA reference, so these are neither handed to the log nor checked as new.
    if (details && record.dxcc) {
        const Country& c = *record.dxcc;
        row[ColCq] = QString::number(given.cq ? c.Zone : 0);
        row[ColItu] = QString::number(given.itu ? c.ITU : 0);
        if (c.ADIF >= 0) row[ColDxcc] = DXCC::ADIFtoCountry(c.ADIF).DXCC;
        row[ColIota] = record.Iota;
        if (fields[ADIF::detail::Field::cont].present) row[ColCnt] = c.Cnt;
        row[ColState] = record.State;
        row[ColCounty] = record.County;
        row[ColLocator] = record.Locator;
        row[ColSatName] = record.SatName;
    }
    return row;
}

// A plain item means no confirmation yet, an item with a dot that one exists but none through
// LoTW. Wider items silence narrower ones. With the status "P", a QSO on band 2 in mode 1 gives
// "DXCC., Band": the one confirmation is no LoTW one, and band 2 has none at all, which also keeps
// "Slot" away.
QString CheckNewOne(const QSO& qso, const QString& s, const DBModul::ConfirmedSets& sets) {
    QStringList items;
    const QString key = qso.dxcc ? qso.dxcc->DXCC : QString();
    if (!key.isEmpty() && key != QLatin1String("??")) {
        int b = DXCC::mBandtox(qso.Band);
        // Band 0 stands for a band without a place in the status text: the band and slot checks
        // are skipped, the mode check still runs.
        if (b < 0 || b > 12) b = 0;
        const int m = DXCC::ModeToxMode(qso.Mode);
        const bool any = std::any_of(s.begin(), s.end(), Confirmed);
        const bool anyLotw = std::any_of(s.begin(), s.end(), LotwConfirmed);
        bool dxcc = false, dxccDot = false, band = false, bandDot = false, mode = false, modeDot = false;
        if (!any) {
            items << QStringLiteral("DXCC");
            dxcc = true;
        } else if (!anyLotw) {
            items << QStringLiteral("DXCC.");
            dxccDot = true;
        }
        if (!dxcc && b >= 1) {
            bool c = false, l = false;
            for (int k = 1; k <= 3; ++k) {
                c |= Confirmed(Cell(s, b, k));
                l |= LotwConfirmed(Cell(s, b, k));
            }
            if (!c) {
                items << QStringLiteral("Band");
                // Remembered because a new band makes its slot new as well, and the slot check
                // must not say so twice.
                band = true;
            } else if (!dxccDot && !l) {
                items << QStringLiteral("Band.");
                bandDot = true;
            }
        }
        if (!dxcc) {
            bool c = false, l = false;
            // The same mode across the twelve bands, where the band check above took three modes
            // of one band.
            for (int k = 1; k <= 12; ++k) {
                c |= Confirmed(Cell(s, k, m));
                l |= LotwConfirmed(Cell(s, k, m));
            }
            if (!c) {
                items << QStringLiteral("Mode");
                mode = true;
            } else if (!dxccDot && !l) {
                items << QStringLiteral("Mode.");
                modeDot = true;
            }
        }
        if (b >= 1) {
            // A slot is named when entity, band and mode were each confirmed before, but not
            // together, for instance the band in another mode and the mode on another band.
            const QChar cell = Cell(s, b, m);
            if (!dxcc && !band && !mode && !Confirmed(cell))
                items << QStringLiteral("Slot");
            else if (!dxccDot && !bandDot && !modeDot && Confirmed(cell) && cell == u'P')
                items << QStringLiteral("Slot.");
        }
    }
    // A reference counts in its six-character form, such as "EU-005"; an empty or partial one is
    // passed over.
    if (qso.Iota.size() == 6) {
        if (!sets.iota.count(qso.Iota))
            items << QStringLiteral("Iota");
        else if (!sets.iotaLotw.count(qso.Iota))
            items << QStringLiteral("Iota.");
    }
    if (qso.Locator.size() >= 4) {
        static const QStringList kSquareBands = {QStringLiteral("10m"), QStringLiteral("6m"), QStringLiteral("2m"),
                                                 QStringLiteral("70cm")};
        // A satellite QSO is looked up by its square with an empty band, another QSO by square and
        // lower-case band on the four listed bands. On other bands no key is made and nothing is
        // reported: "JO62qm" on 2m asks for ("JO62", "2m"), on 20m for nothing.
        std::optional<std::pair<QString, QString>> k;
        const QString sq = qso.Locator.left(4).toUpper();
        if (qso.SatName.isEmpty() && kSquareBands.contains(qso.Band, Qt::CaseInsensitive))
            k.emplace(sq, qso.Band.toLower());
        else if (!qso.SatName.isEmpty())
            k.emplace(sq, QString());
        if (k) {
            if (!sets.square.count(*k))
                items << QStringLiteral("Square");
            else if (!sets.squareLotw.count(*k))
                items << QStringLiteral("Square.");
        }
    }
    return items.join(QStringLiteral(", "));
}

QString RefusedPageHtml(const QString& page, const QString& colour) {
    return QStringLiteral("<body bgcolor=\"") + colour + QStringLiteral("\"> \n") + page +
           QStringLiteral("\n</body>");
}

Import::Import(std::function<bool()> details) : details_(std::move(details)) {}

bool Import::Begin(const QString& page) {
    return Begin(ParseReport(page));
}

bool Import::Begin(Report r) {
    if (!r.accepted) return false;
    report_ = std::move(r);
    // Rows of earlier reports stay in the list; this report's rows start behind them, and matching
    // begins there too.
    first_ = next_ = rows_.size();
    notInLog_ = received_ = 0;
    recount_.clear();
    entityNotes_.clear();
    status_.reset();
    // Dropping both forces the next import to read the log afresh, as the sets have been added to
    // and the statuses may have been recounted since.
    sets_.reset();
    failed_ = false;
    // A report without records is Done at once, so a complete one can still yield its since-date.
    state_ = report_.records.empty() ? State::Done : State::Listing;
    return true;
}

bool Import::Step(int rows) {
    if (state_ == State::Listing)
        listSome(rows);
    else if (state_ == State::Matching)
        matchSome(rows);
    else if (state_ == State::Recounting) {
        // The countries touched, recounted in a step of their own after the last row.
        if (!DBModul::RecountStatuses(recount_)) failed_ = true;
        state_ = State::Done;
    }
    return state_ != State::Done;
}

void Import::listSome(int count) {
    // The cursor counts rows, the report counts records, and first_ is the distance between them.
    // With 10 earlier rows, 3 records and a count of 2, the first step lists records 0 and 1 as
    // rows 10 and 11, the second record 2 as row 12; matching then starts at row 10.
    const std::size_t end = std::min(report_.records.size(), next_ - first_ + std::size_t(count));
    for (std::size_t k = next_ - first_; k < end; ++k)
        rows_.push_back(MakeRow(report_.records[k], details_()));
    next_ = first_ + end;
    if (end == report_.records.size()) {
        state_ = State::Matching;
        next_ = first_;
    }
}

void Import::matchSome(int count) {
    if (!sets_) {
        // The log is read once, in a step of its own, so no step grows long.
        sets_ = DBModul::ReadConfirmedSets();
        status_ = DBModul::ReadStatusCache();
        if (!sets_ || !status_) {
            failed_ = true;
            state_ = State::Done;
        }
        // This step matches no row; the state stays Matching and the next step starts with the
        // first slice.
        return;
    }
    const std::size_t end = std::min(rows_.size(), next_ + std::size_t(count));
    std::vector<DBModul::LotwRecord> batch;
    for (std::size_t r = next_; r < end; ++r) {
        const QStringList& row = rows_[r];
        DBModul::LotwRecord rec;
        // Read as UTC straight away: a local date-time asks the system's zone data on every row.
        const QString& dt = row[ColDateTime];
        // The key below is cut to the minute: "2024-05-01 12:34:56" becomes "2024-05-01 12:34".
        const QDateTime t(QDate::fromString(dt.left(10), QStringLiteral("yyyy-MM-dd")),
                          QTime::fromString(dt.mid(11), QStringLiteral("HH:mm:ss")), QTimeZone::utc());
        // A record without a valid date-time matches nothing rather than every QSO of the call.
        rec.timeKey = t.isValid() ? t.toString(kDateTime).left(16) : QStringLiteral("\x01");
        rec.callsign = row[ColCall];
        rec.band = row[ColBand];
        rec.confirmed = row[ColQsl] == QLatin1String("R");
        rec.details = details_();
        if (rec.details) {
            // An empty cell reads as 0, the same number MakeRow writes for a zone the record did
            // not give.
            rec.cq = row[ColCq].toLongLong();
            rec.itu = row[ColItu].toLongLong();
            rec.dxcc = row[ColDxcc];
            rec.dxccAdif = DXCC::GetAdifNumber(rec.dxcc);
            rec.iota = row[ColIota];
            rec.cnt = row[ColCnt];
            rec.state = row[ColState];
            rec.county = row[ColCounty];
            rec.locator = row[ColLocator];
        }
        batch.push_back(std::move(rec));
    }
    // Handed to WriteLotwRecords, which calls it with a record's place in the batch. It relies on
    // next_ still pointing at the start of the slice, so the cursor must not move before the write
    // is over.
    const auto checkNew = [&](std::size_t k, const DBModul::LotwMatch& m) {
        QStringList& row = rows_[next_ + k];
        QSO q;
        q.Band = row[ColBand];
        q.Mode = row[ColMode];
        q.Iota = row[ColIota];
        q.Locator = row[ColLocator];
        q.SatName = row[ColSatName];
        q.dxcc = std::make_shared<Country>();
        // A corrected QSO is checked under the entity from the QSL, others under the logged one.
        // Without details the key is emptied next, which turns off the entity, band, mode and slot
        // checks.
        q.dxcc->DXCC = m.result == DBModul::LotwMatch::Result::Corrected ? row[ColDxcc] : m.loggedDxcc;
        if (!batch[k].details) q.dxcc->DXCC.clear();
        // The status is not updated here, so two QSOs with the same new country in one import are
        // both marked "DXCC".
        const auto it = status_->find(q.dxcc->DXCC);
        row[ColNewOne] = CheckNewOne(q, it == status_->end() ? QString() : it->second, *sets_);
        // Later rows of this import see this confirmation, as the log will hold it.
        if (q.Iota.size() == 6) {
            sets_->iota.insert(q.Iota);
            sets_->iotaLotw.insert(q.Iota);
        }
        if (q.Locator.size() >= 4) {
            const QString sq = q.Locator.left(4).toUpper();
            // The band key goes in even for a satellite QSO, which adds a second key with an empty
            // band, the one CheckNewOne asks for.
            std::vector<std::pair<QString, QString>> keys{{sq, q.Band.toLower()}};
            if (!q.SatName.isEmpty()) keys.emplace_back(sq, QString());
            for (const auto& key : keys) {
                sets_->square.insert(key);
                sets_->squareLotw.insert(key);
            }
        }
    };
    const auto matches = DBModul::WriteLotwRecords(batch, checkNew);
    if (!matches) {
        // The callback may have filled this column before the write failed; clearing it keeps the
        // list from showing news the log did not take. The counts need no such step, as they are
        // raised after a successful write.
        for (std::size_t r = next_; r < end; ++r)
            rows_[r][ColNewOne].clear();
        failed_ = true;
        state_ = State::Done;
        return;
    }
    for (std::size_t k = 0; k < matches->size(); ++k) {
        const DBModul::LotwMatch& m = (*matches)[k];
        QStringList& row = rows_[next_ + k];
        const QString logged = m.loggedDxcc;
        using R = DBModul::LotwMatch::Result;
        switch (m.result) {
        case R::NotInLog:
            row[ColFlag] = QStringLiteral("X");
            row[ColQsl] = QStringLiteral("?");
            ++notInLog_;
            break;
        // The row was found but carries no confirmation: it gets no flag and enters neither count.
        case R::NotConfirmed:
            break;
        case R::Confirmed:
        case R::Corrected:
        case R::UnknownEntity: {
            ++received_;
            if (m.result == R::Confirmed) {
                row[ColFlag] = QStringLiteral("Z");
                addRecount(logged);
            } else if (m.result == R::Corrected) {
                row[ColFlag] = QStringLiteral("Y");
                addRecount(logged);
                // A correction touches two countries, the logged one and the one on the QSL, so
                // both go on the recount list.
                addRecount(row[ColDxcc]);
                entityNotes_ << Localisations::Msg_DXCCdoesnotmatchforcall() + u' ' + row[ColCall] + u' ' +
                                    Localisations::Msg_InLog() + u' ' + logged + u' ' +
                                    Localisations::Msg_OnQSL() + u' ' + row[ColDxcc];
            } else {
                // An unknown entity still counts as received, but only the logged country is
                // recounted.
                row[ColFlag] = QStringLiteral("U");
                addRecount(logged);
                entityNotes_ << Localisations::Msg_DXCCdoesnotmatchforcall() + u' ' + row[ColCall] + u' ' +
                                    Localisations::Msg_InLog() + u' ' + logged + u' ' +
                                    Localisations::Msg_OnQSL() + u' ' + row[ColDxcc];
            }
            break;
        }
        }
    }
    next_ = end;
    // With the last row matched, one more step is due for the recount, so Step still returns true.
    if (next_ == rows_.size()) state_ = State::Recounting;
}

void Import::addRecount(const QString& key) {
    if (key.isEmpty()) return;
    // Upper and lower case count as the same key, so a country met on many rows is recounted once.
    for (const QString& k : recount_)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return;
    recount_ << key;
}

QString Import::Summary() const {
    return QString::number(records()) + QStringLiteral(" QSO(s) read, ") + QString::number(notInLog_) +
           QStringLiteral(" QSO(s) not in log and ") + QString::number(received_) +
           QStringLiteral(" QSL(s) received");
}

QString Import::SinceToKeep() const {
    // Keeping the date after a failed or cut-off import would make the next request skip
    // confirmations that never reached the log.
    if (state_ != State::Done || failed_ || !report_.complete) return {};
    return report_.nextSince;
}

void Import::SortByFlag() {
    // Unflagged rows come first, then U, X, Y and Z, with the list order kept inside a flag. Sort
    // after the import has ended, since matching finds its rows by position.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const QStringList& a, const QStringList& b) { return a[ColFlag] < b[ColFlag]; });
}

} // namespace Lotw
