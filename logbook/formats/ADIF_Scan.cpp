#include "logbook/formats/ADIF_Scan.h"

#include "logbook/formats/ADIF.h"

#include <cstring>

namespace ADIF::detail {

namespace {

struct Name {
    const char* text;
    Field field;
};

// Field names bucketed by length, so a tag is matched with two or three comparisons.
constexpr Name kNames[] = {
    {"qso_date", Field::qso_date},
    {"time_on", Field::time_on},
    {"time_off", Field::time_off},
    {"call", Field::call},
    {"submode", Field::submode},
    {"mode", Field::mode},
    {"band", Field::band},
    {"band_rx", Field::band_rx},
    {"freq", Field::freq},
    {"dxcc", Field::dxcc},
    {"cqz", Field::cqz},
    {"ituz", Field::ituz},
    {"cont", Field::cont},
    {"iota", Field::iota},
    {"gridsquare", Field::gridsquare},
    {"rst_rcvd", Field::rst_rcvd},
    {"rst_sent", Field::rst_sent},
    {"comment", Field::comment},
    {"notes", Field::notes},
    {"name", Field::name},
    {"qth", Field::qth},
    {"app_talvor_qsl", Field::app_talvor_qsl},
    {"qsl_rcvd", Field::qsl_rcvd},
    {"qslrdate", Field::qslrdate},
    {"qsl_sent", Field::qsl_sent},
    {"qslsdate", Field::qslsdate},
    {"app_talvor_lotwqsl", Field::app_talvor_lotwqsl},
    {"lotw_qsl_sent", Field::lotw_qsl_sent},
    {"lotw_qsl_rcvd", Field::lotw_qsl_rcvd},
    {"eqsl_qsl_rcvd", Field::eqsl_qsl_rcvd},
    {"eqsl_qsl_sent", Field::eqsl_qsl_sent},
    {"qsl_via", Field::qsl_via},
    {"state", Field::state},
    {"cnty", Field::cnty},
    {"ve_prov", Field::ve_prov},
    {"sat_name", Field::sat_name},
    {"sat_mode", Field::sat_mode},
    {"prop_mode", Field::prop_mode},
    {"app_talvor_power", Field::app_talvor_power},
    {"tx_pwr", Field::tx_pwr},
};

constexpr int kMaxName = 24;

struct Buckets {
    // For each name length, the indices into kNames (at most 16 names share a length).
    std::array<std::array<std::int8_t, 16>, kMaxName + 1> index{};
    std::array<std::uint8_t, kMaxName + 1> count{};
    Buckets() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            const std::size_t n = std::strlen(kNames[i].text);
            index[n][count[n]++] = static_cast<std::int8_t>(i);
        }
    }
};

const Buckets& buckets() {
    static const Buckets b;
    return b;
}

enum class TagKind { Unknown, Known, Eor, Eoh };

// Lower-cases an ASCII tag name into `out`; false for names that are too long or not ASCII.
bool lowered(QStringView name, char* out) {
    if (name.size() > kMaxName) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) return false;
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
    }
    return true;
}

TagKind classify(QStringView name, bool hasLength, Field* field) {
    char low[kMaxName];
    if (!lowered(name, low)) return TagKind::Unknown;
    const auto n = static_cast<std::size_t>(name.size());
    if (!hasLength) {
        if (n == 3 && std::memcmp(low, "eor", 3) == 0) return TagKind::Eor;
        if (n == 3 && std::memcmp(low, "eoh", 3) == 0) return TagKind::Eoh;
        return TagKind::Unknown;
    }
    const Buckets& b = buckets();
    for (int k = 0; k < b.count[n]; ++k) {
        const Name& candidate = kNames[b.index[n][k]];
        if (std::memcmp(low, candidate.text, n) == 0) {
            *field = candidate.field;
            return TagKind::Known;
        }
    }
    return TagKind::Unknown;
}

// Moves `count` characters (code points) on from `i`, not past `n`; `*missing` is how many
// characters the text lacked.
qsizetype advanceCharacters(const QChar* p, qsizetype i, qsizetype n, qint64 count, qint64* missing) {
    // Most values hold no surrogate pair: jump when the stretch holds none.
    const qsizetype end = count >= n - i ? n : i + static_cast<qsizetype>(count);
    bool pairs = false;
    for (qsizetype k = i; k < end; ++k)
        if (p[k].isSurrogate()) {
            pairs = true;
            break;
        }
    if (!pairs) {
        *missing = count - (end - i);
        return end;
    }
    qsizetype j = i;
    while (count > 0 && j < n) {
        j += (p[j].isHighSurrogate() && j + 1 < n && p[j + 1].isLowSurrogate()) ? 2 : 1;
        --count;
    }
    *missing = count;
    return j;
}

// Position of the next "<eor>" tag (letter case ignored) at or after `from`; -1 when none.
qsizetype nextEor(QStringView text, qsizetype from) {
    return text.indexOf(QLatin1StringView("<eor>"), from, Qt::CaseInsensitive);
}

} // namespace

ScanResult scanRecord(QStringView text, qsizetype from, ScannedRecord* record, Overrun overrun) {
    ScanResult result;
    const QChar* p = text.data();
    const qsizetype n = text.size();
    qsizetype pos = text.indexOf(QLatin1Char('<'), from);
    while (pos >= 0 && pos < n) {
        // The tag's name runs to ":" (a field with a length) or ">" (eor, eoh).
        qsizetype i = pos + 1;
        while (i < n && p[i] != QLatin1Char(':') && p[i] != QLatin1Char('>') && p[i] != QLatin1Char('<'))
            ++i;
        if (i >= n) {
            result.cutShort = true;
            result.end = n;
            return result;
        }
        if (p[i] == QLatin1Char('<')) { // a stray "<" in free text
            pos = i;
            continue;
        }
        const QStringView name(p + pos + 1, i - pos - 1);
        if (p[i] == QLatin1Char('>')) {
            Field unused;
            const TagKind kind = classify(name, false, &unused);
            if (kind == TagKind::Eor) {
                result.sawEor = true;
                result.end = i + 1;
                return result;
            }
            if (kind == TagKind::Eoh) {
                result.afterEoh = i + 1;
                if (record) record->clear();
            }
            pos = text.indexOf(QLatin1Char('<'), i + 1);
            continue;
        }
        // Length: its leading digits; none give 0. A type indicator after a second ":" is skipped.
        ++i;
        qint64 length = 0;
        while (i < n && p[i] >= QLatin1Char('0') && p[i] <= QLatin1Char('9')) {
            if (length < (qint64(1) << 40)) length = length * 10 + (p[i].unicode() - '0');
            ++i;
        }
        while (i < n && p[i] != QLatin1Char('>') && p[i] != QLatin1Char('<'))
            ++i;
        if (i >= n) {
            result.cutShort = true;
            result.end = n;
            return result;
        }
        if (p[i] == QLatin1Char('<')) { // a tag without its ">": not a field
            pos = i;
            continue;
        }
        const qsizetype valueStart = i + 1;
        qint64 missing = 0;
        qsizetype valueEnd = advanceCharacters(p, valueStart, n, length, &missing);
        if (missing > 0) {
            result.overran = true;
            if (overrun == Overrun::ToNextEor) {
                const qsizetype eor = nextEor(text, valueStart);
                if (eor >= 0) valueEnd = eor;
            }
        }
        Field field;
        if (record) {
            const TagKind kind = classify(name, true, &field);
            if (kind == TagKind::Known) {
                FieldValue& slot = (*record)[field];
                if (!slot.present) { // the first occurrence wins
                    slot.present = true;
                    slot.value = QStringView(p + valueStart, valueEnd - valueStart);
                }
            }
            record->anyField = true;
        }
        pos = text.indexOf(QLatin1Char('<'), valueEnd);
    }
    result.end = n;
    return result;
}

} // namespace ADIF::detail

namespace ADIF {

qsizetype FindRecordEnd(QStringView text, qsizetype from) {
    const detail::ScanResult r = detail::scanRecord(text, from, nullptr, detail::Overrun::ToNextEor);
    return r.sawEor ? r.end : -1;
}

QList<QStringView> SplitRecords(QStringView text) {
    QList<QStringView> records;
    qsizetype pos = 0;
    while (pos < text.size()) {
        detail::ScannedRecord scanned;
        const detail::ScanResult r = detail::scanRecord(text, pos, &scanned, detail::Overrun::ToNextEor);
        // A record starts after the header's "<eoh>" when it holds one.
        qsizetype start = r.afterEoh >= 0 ? r.afterEoh : pos;
        while (start < r.end && text[start].isSpace())
            ++start;
        if (r.sawEor || scanned.anyField) records.append(text.sliced(start, r.end - start));
        pos = r.end;
        if (!r.sawEor) break;
    }
    return records;
}

} // namespace ADIF
