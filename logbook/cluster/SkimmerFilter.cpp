#include "logbook/cluster/SkimmerFilter.h"

#include "common/platform/Clock.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul_SpotQueries.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

QString sqlText(const QDateTime& t) {
    return SkimmerFilter::SqlTime(t);
}

} // namespace

namespace SkimmerFilter {

Rows::Rows(std::initializer_list<Row> rows) {
    rows_.reserve(rows.size());
    for (const Row& r : rows)
        push_back(r);
}

void Rows::push_back(Row row) {
    if (!wide_)
        wide_ = std::any_of(row.call.cbegin(), row.call.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    row.key = row.call.toUpper();
    byKey_[row.key].push_back(rows_.size());
    rows_.push_back(std::move(row));
}

void Rows::clear() {
    rows_.clear();
    byKey_.clear();
    wide_ = false;
}

size_t Rows::RemoveIf(const std::function<bool(const Row&)>& gone) {
    // Where each row stands afterwards (kGone: removed); made at the first row that goes.
    constexpr size_t kGone = size_t(-1);
    std::vector<size_t> place;
    size_t kept = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (gone(rows_[i])) {
            if (place.empty()) {
                place.resize(rows_.size());
                for (size_t j = 0; j < i; ++j)
                    place[j] = j;
            }
            place[i] = kGone;
            continue;
        }
        if (!place.empty()) {
            place[i] = kept;
            rows_[kept] = std::move(rows_[i]);
        }
        ++kept;
    }
    if (place.empty()) return 0;
    const size_t removed = rows_.size() - kept;
    rows_.resize(kept);
    // The positions stay ascending: the rows kept keep their order.
    for (auto it = byKey_.begin(); it != byKey_.end();) {
        std::vector<size_t>& positions = it.value();
        size_t w = 0;
        for (size_t p : positions)
            if (place[p] != kGone) positions[w++] = place[p];
        positions.resize(w);
        it = w == 0 ? byKey_.erase(it) : std::next(it);
    }
    return removed;
}

void Rows::MarkShown(size_t i) {
    rows_[i].shown = QStringLiteral("x");
}

const std::vector<size_t>& Rows::PositionsOf(const QString& key) const {
    static const std::vector<size_t> kNone;
    const auto it = byKey_.constFind(key);
    return it == byKey_.cend() ? kNone : it.value();
}

QString SqlTime(const QDateTime& time) {
    // Written by hand: the locale's date formatting is slow for a text read on every spot.
    const QDateTime t = time.timeSpec() == Qt::UTC ? time : time.toUTC();
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), h.hour(),
                             h.minute(), h.second());
}

bool ShowSkimmer(Rows& rows, bool showDX, const QString& message, const QString& spotter, const QString& call,
                 double frequency, const QString& mode, const std::optional<QDateTime>& time) {
    const QDateTime t = time && time->isValid() ? time->toUTC() : Clock::nowUtc();
    if (!showDX) return false;
    rows.push_back(Row{message, spotter, call, QString::number(frequency), mode, sqlText(t), QString(),
                       DXCC::QRGtomBand(frequency), t.toSecsSinceEpoch(), QString()});
    const size_t r = rows.size() - 1;
    bool show = true;
    if (spotter.endsWith(QStringLiteral("-#"))) {
        const qint64 limit = t.toSecsSinceEpoch() - 15 * 60;
        // Walking back from the newest row, the first shown row of the call decides, unless a row
        // older than the window comes first.
        const auto decide = [&](size_t at) {
            for (size_t i = rows.size(); i-- > at;)
                if (rows[i].secs <= limit) return;
            show = std::fabs(rows[at].qrg.toDouble() - frequency) > 0.3;
        };
        const bool ascii = std::all_of(call.cbegin(), call.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii && !rows.wideCalls()) {
            // An ASCII call equals, letter case ignored, only calls of the same upper case among
            // calls of Latin-1 characters: the record's index holds all it can equal.
            const std::vector<size_t>& at = rows.PositionsOf(call.toUpper());
            for (size_t k = at.size(); k-- > 0;) {
                const Row& row = rows[at[k]];
                if (row.shown == QStringLiteral("x") && row.call.compare(call, Qt::CaseInsensitive) == 0) {
                    decide(at[k]);
                    break;
                }
            }
        } else {
            for (size_t i = rows.size(); i-- > 0;) {
                const Row& row = rows[i];
                if (row.secs <= limit) break;
                if (row.shown == QStringLiteral("x") && row.call.compare(call, Qt::CaseInsensitive) == 0) {
                    show = std::fabs(row.qrg.toDouble() - frequency) > 0.3;
                    break;
                }
            }
        }
    }
    if (show) rows.MarkShown(r);
    return show;
}

void RemoveOlderThan(Rows& rows, const QDateTime& nowUtc, int minutes) {
    const QString limit = sqlText(nowUtc.addSecs(-qint64(minutes) * 60));
    rows.RemoveIf([&limit](const Row& row) { return row.datetime < limit; });
}

} // namespace SkimmerFilter

namespace DxMarathon {

QString YearStart() {
    const QDate today = Clock::nowUtc().date();
    return QStringLiteral("%1-01-01 00:00:00").arg(today.year(), 4, 10, QLatin1Char('0'));
}

bool DxNewThisYear(bool marking, int country) {
    if (!marking || country == 0) return false;
    return DBModul::NoCountryQSOSince(country, YearStart());
}

bool ZoneNewThisYear(bool marking, int zone) {
    if (!marking || zone == 0) return false;
    return DBModul::NoZoneQSOSince(zone, YearStart());
}

bool DxNewThisYearBand(bool marking, int country, const QString& band) {
    if (!marking || country == 0) return false;
    return DBModul::NoCountryQSOOnBandSince(country, band, YearStart());
}

bool ZoneNewThisYearBand(bool marking, int zone, const QString& band) {
    if (!marking || zone == 0) return false;
    return DBModul::NoZoneQSOOnBandSince(zone, band, YearStart());
}

} // namespace DxMarathon
