#include "logbook/formats/ImportRules.h"

#include "common/records/DXCC.h"

#include <QDate>

namespace ImportRules {

const QStringList& PaperRuleEntries() {
    static const QStringList entries{QStringLiteral("Never"), QStringLiteral("Always"),
                                     QStringLiteral("When DXCC not Paper cfm"),
                                     QStringLiteral("When DXCC not confirmed")};
    return entries;
}

namespace {

bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Whether a key skips the status look-up and simply gets "W".
bool skipsLookup(PaperRule rule, Source source, const QString& key) {
    if (same(key, "??")) return true;
    return source == Source::Pindral && rule == PaperRule::NotPaperConfirmed &&
           (key.isEmpty() || key == QLatin1String("##"));
}

} // namespace

PaperDecision PaperQSL(PaperRule rule, Source source, const QString& key, const QString& band,
                       const QString& mode, const StatusLookup& status) {
    const int b = DXCC::mBandtox(band);
    // A Cabrillo line on a band above 70 cm gets no letter, whatever the rule.
    if (source == Source::Cabrillo && b >= 13) return {};
    switch (rule) {
    case PaperRule::Never:
        return {QStringLiteral("-"), {}};
    case PaperRule::Always:
        return {QStringLiteral("W"), {}};
    case PaperRule::NotPaperConfirmed:
    case PaperRule::NotConfirmed:
        break;
    }
    if (skipsLookup(rule, source, key) || b < 1 || b > 12) return {QStringLiteral("W"), {}};
    const int c = DXCC::ModeToxMode(mode);
    const QString info = status ? status(key) : QString();
    const qsizetype at = qsizetype(b - 1) * 4 + c - 1;
    const QChar letter = at < info.size() ? info.at(at).toUpper() : QChar();
    const bool paper = letter == QLatin1Char('X') || letter == QLatin1Char('P');
    const bool confirmed = paper || (rule == PaperRule::NotConfirmed && letter == QLatin1Char('L'));
    if (confirmed) return {QStringLiteral("-"), {}};
    const QString words = rule == PaperRule::NotConfirmed ? QStringLiteral(" not confirmed on ")
                                                          : QStringLiteral(" not paper confirmed on ");
    return {QStringLiteral("W"), key + words + band + QStringLiteral(" in ") + mode};
}

double NumericValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isDigit() && ch.unicode() < 128) {
            digits = true;
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    return text.mid(start, i - start).toDouble();
}

const QStringList& PowerEntries() {
    static const QStringList entries{QStringLiteral("High Power"), QStringLiteral("Mid Power"),
                                     QStringLiteral("QRP"),        QStringLiteral("2xQRP"),
                                     QStringLiteral("QRPP"),       QStringLiteral("-"),
                                     QStringLiteral("Unknown")};
    return entries;
}

bool CheckPower(const QString& text) {
    if (PowerEntries().contains(text, Qt::CaseInsensitive)) return true;
    return NumericValue(text) != 0;
}

void FillNoteAndPower(QSO& qso, const Defaults& defaults) {
    const QString note = defaults.note.trimmed();
    if (qso.note.trimmed().isEmpty() && !note.isEmpty()) qso.note = note;
    if (qso.Power.trimmed().isEmpty()) qso.Power = defaults.power;
}

void CompleteAdifCountry(QSO& qso, ADIF::RecordZones given) {
    if (!qso.dxcc) {
        qso.dxcc = std::make_shared<Country>();
        qso.dxcc->ADIF = -1;
    }
    Country& c = *qso.dxcc;
    // A record that names its entity (a known one) holds the entity's default zones where it gave
    // none.
    const bool named = c.ADIF > 0 && !c.DXCC.isEmpty();
    if (c.DXCC.isEmpty() || c.Zone < 1 || c.ITU < 1 || (named && !(given.cq && given.itu))) {
        const Country r = DXCC::GetDXCC(qso.Callsign, SqlDate(qso.DateTime));
        if (c.DXCC.isEmpty()) {
            c.Cnt = r.Cnt;
            c.DXCC = r.DXCC;
            c.ADIF = r.ADIF;
            c.Cntry = r.Cntry;
        }
        const bool callsEntity = named && r.ADIF == c.ADIF;
        if (c.Zone < 1 || (callsEntity && !given.cq)) c.Zone = r.Zone;
        if (c.ITU < 1 || (callsEntity && !given.itu)) c.ITU = r.ITU;
    }
}

QString CompleteAdifQSO(QSO& qso, const Defaults& defaults, const StatusLookup& status,
                        ADIF::RecordZones given) {
    CompleteAdifCountry(qso, given);
    if (qso.LotWQSL.isEmpty()) qso.LotWQSL = QStringLiteral("W");
    QString note;
    if (qso.QSL.isEmpty()) {
        const PaperDecision d = PaperQSL(defaults.rule, Source::Adif, qso.dxcc->DXCC, qso.Band, qso.Mode, status);
        qso.QSL = d.qsl;
        note = d.note;
    }
    FillNoteAndPower(qso, defaults);
    return note;
}

namespace {

// Built in one allocation: the duplicate test builds a key for every logged and every imported QSO.
QString keyOf(const QString& call, const QString& band, const QString& mode, QStringView dateTime) {
    // A unit separator cannot occur in the log's texts as the import writes them.
    const QChar sep(0x1F);
    QString key;
    key.reserve(call.size() + band.size() + mode.size() + dateTime.size() + 3);
    key.append(call).append(sep).append(band).append(sep).append(mode).append(sep).append(dateTime);
    return key;
}

} // namespace

QString MinuteKey(const QString& call, const QString& band, const QString& mode, const QString& dateTime) {
    return keyOf(call, band, mode, QStringView(dateTime).left(16));
}

QString ExactKey(const QString& call, const QString& band, const QString& mode, const QString& dateTime) {
    return keyOf(call, band, mode, dateTime);
}

QDate SqlDate(const QString& dateTime) {
    if (dateTime.size() < 10 || dateTime.at(4) != QLatin1Char('-') || dateTime.at(7) != QLatin1Char('-'))
        return {};
    // Digits only: toInt also takes a sign ("-011" would be the year -11).
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (dateTime.at(i) < QLatin1Char('0') || dateTime.at(i) > QLatin1Char('9')) return {};
    bool y = false, m = false, d = false;
    const QDate date(QStringView(dateTime).sliced(0, 4).toInt(&y),
                     QStringView(dateTime).sliced(5, 2).toInt(&m),
                     QStringView(dateTime).sliced(8, 2).toInt(&d));
    return y && m && d ? date : QDate();
}

QString SqlDateTime(const QDate& date, int hour, int minute, int second) {
    return QStringLiteral("%1 %2:%3:%4")
        .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

} // namespace ImportRules
