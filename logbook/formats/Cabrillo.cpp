#include "logbook/formats/Cabrillo.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ImportRules.h"

#include <QDate>
#include <QList>

namespace Cabrillo {

namespace {

// The line without its leading blanks: some programs indent their QSO lines.
QStringView unindented(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t'))
        ++i;
    return line.sliced(i);
}

} // namespace

bool IsQSOLine(QStringView line) {
    return unindented(line).startsWith(u"QSO:", Qt::CaseInsensitive);
}

qint64 CountQSOMarks(QStringView text) {
    qint64 count = 0;
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        if (IsQSOLine(text.sliced(from, end - from))) ++count;
        from = end + 1;
    }
    return count;
}

QString ContestOfHeader(QStringView line) {
    const QStringView rest = unindented(line);
    if (!rest.startsWith(u"CONTEST:", Qt::CaseInsensitive)) return {};
    return rest.sliced(8).trimmed().toString().toUpper();
}

Exchange ExchangeOfContest(QStringView contest) {
    // Contests whose exchange opens with a signal report, and those that have none.
    static const char* const withReport[] = {"CQ-WW",  "CQ-WPX",   "ARRL-DX",    "IARU-HF",  "CQ-160",
                                             "ARRL-10", "ARRL-160", "DARC-WAEDC", "ARRL-RTTY", "RDXC",
                                             "JIDX",    "OCEANIA",  "UBA",        "EU-HF",     "REF"};
    static const char* const withoutReport[] = {"ARRL-SS", "NAQP", "ARRL-FD", "WFD", "NA-SPRINT",
                                                "ARRL-VHF", "CQ-VHF", "STEW-PERRY", "CWOPS"};
    for (const char* name : withReport)
        if (contest.startsWith(QLatin1String(name), Qt::CaseInsensitive)) return Exchange::WithReport;
    for (const char* name : withoutReport)
        if (contest.startsWith(QLatin1String(name), Qt::CaseInsensitive)) return Exchange::WithoutReport;
    return Exchange::ByShape;
}

QString BandOfFrequency(const QString& field, QString* qrg) {
    struct Designator {
        const char* field;
        const char* band;
    };
    static const Designator designators[] = {
        {"50", "6m"},    {"70", "4m"},    {"144", "2m"},    {"222", "1.25m"},
        {"432", "70cm"}, {"902", "33cm"}, {"1.2G", "23cm"}, {"2.3G", "13cm"},
        {"3.4G", "9cm"}, {"5.7G", "6cm"}, {"10G", "3cm"},   {"24G", "1.2cm"},
    };
    for (const Designator& d : designators) {
        if (field.compare(QLatin1String(d.field), Qt::CaseInsensitive) == 0) {
            const QString band = QLatin1String(d.band);
            if (qrg) *qrg = DXCC::mBandToQRG(band);
            return band;
        }
    }
    if (qrg) *qrg = field;
    const double kHz = ImportRules::NumericValue(field);
    // Beyond every band of the log (and beyond what a whole number of kHz holds): no band.
    if (!(kHz > 0) || kHz > 1e9) return QStringLiteral("??");
    return DXCC::QRGtomBand(double(qint64(kHz)));
}

QString ModeOfCode(const QString& code) {
    if (code == QLatin1String("PH")) return QStringLiteral("SSB");
    if (code == QLatin1String("CW")) return QStringLiteral("CW");
    if (code == QLatin1String("RY")) return QStringLiteral("RTTY");
    if (code == QLatin1String("FM")) return QStringLiteral("FM");
    return {};
}

namespace {

// A field that reads as a signal report: two characters on phone (59), three otherwise (599, 5NN).
bool looksLikeReport(const QString& field, bool phone) {
    if (field.size() != (phone ? 2 : 3)) return false;
    if (field.at(0) < QLatin1Char('1') || field.at(0) > QLatin1Char('5')) return false;
    for (qsizetype i = 1; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('N') && (c < QLatin1Char('1') || c > QLatin1Char('9'))) return false;
    }
    return true;
}

// A field that reads as a call: letters, digits and "/", its longest part (the home call of a
// portable one) at least three characters long, with a letter, a digit after its first character
// and a letter at its end. Reports (599, 5NN), serials, zones, sections and grids are none.
bool looksLikeCall(const QString& field) {
    QStringView longest;
    for (const QStringView part : QStringView(field).split(u'/'))
        if (part.size() > longest.size()) longest = part;
    if (longest.size() < 3 || longest.size() > 12) return false;
    bool letter = false, laterDigit = false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (!(c == u'/' || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
    }
    for (qsizetype i = 0; i < longest.size(); ++i) {
        const QChar c = longest.at(i);
        if (c >= u'A' && c <= u'Z') letter = true;
        if (i > 0 && c >= u'0' && c <= u'9') laterDigit = true;
    }
    const QChar last = longest.back();
    return letter && laterDigit && last >= u'A' && last <= u'Z';
}

// A date of exactly "yyyy-MM-dd": QDate::fromString also takes a sign before the year.
QDate strictDate(const QString& text) {
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-') return {};
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text.at(i) < u'0' || text.at(i) > u'9') return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

bool twoDigits(QStringView text, int& value) {
    if (text.size() != 2 || !text.at(0).isDigit() || !text.at(1).isDigit()) return false;
    value = (text.at(0).unicode() - '0') * 10 + (text.at(1).unicode() - '0');
    return true;
}

struct Field {
    QString text;
    qsizetype column; // 1-based
};

QList<Field> fieldsOf(const QString& line) {
    QList<Field> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !line.at(i).isSpace())
            ++i;
        if (i > start) out.push_back({line.mid(start, i - start), start + 1});
    }
    return out;
}

// The columns of the aligned layout: sent call 31, its report 45, received call 56, its report 70.
bool aligned(const QList<Field>& f) {
    return f.size() >= 9 && f.at(5).column == 31 && f.at(6).column == 45 && f.at(8).column == 56 &&
           f.size() >= 10 && f.at(9).column == 70;
}

} // namespace

Line ReadQSOLine(QStringView text, Exchange exchange) {
    Line out;
    const QString upper = text.toString().toUpper();
    const QList<Field> fields = fieldsOf(upper);
    if (fields.size() < 7 || fields.at(0).text != QLatin1String("QSO:")) {
        out.error = QStringLiteral("Too few fields");
        return out;
    }
    QSO& q = out.qso;
    q.Band = BandOfFrequency(fields.at(1).text, &q.QRG);
    out.modeCode = fields.at(2).text;
    q.Mode = ModeOfCode(out.modeCode);

    const QDate date = strictDate(fields.at(3).text);
    if (!date.isValid()) {
        out.error = QStringLiteral("Bad date");
        return out;
    }
    const QString& time = fields.at(4).text;
    int hour = -1, minute = -1;
    if (time.size() != 4 || !twoDigits(QStringView(time).sliced(0, 2), hour) ||
        !twoDigits(QStringView(time).sliced(2, 2), minute) || hour > 23 || minute > 59) {
        out.error = QStringLiteral("Bad time");
        return out;
    }
    q.DateTime = ImportRules::SqlDateTime(date, hour, minute);

    const bool phone = out.modeCode == QLatin1String("PH") || out.modeCode == QLatin1String("FM");
    auto field = [&](qsizetype i) { return i < fields.size() ? fields.at(i).text : QString(); };
    // The sent and the received call with their exchanges have the same number of fields; an odd
    // field at the end is the transmitter number. The received call must read as a call: a line
    // with a part of an exchange missing would otherwise give a report or a zone as the call.
    const qsizetype half = (fields.size() - 5) / 2;
    const bool transmitter = (fields.size() - 5) % 2 == 1;
    const QString rxCall = field(5 + half);
    if (!looksLikeCall(rxCall) || (transmitter && !fields.back().text.at(0).isDigit())) {
        out.error = QStringLiteral("Sent and received exchanges do not match");
        return out;
    }
    QString sent, rcvd;
    if (aligned(fields)) {
        // The aligned layout: the reports are whatever their columns hold.
        sent = upper.mid(44, 3).trimmed();
        rcvd = upper.mid(69, 3).trimmed();
    } else {
        sent = half > 1 ? field(6) : QString();
        rcvd = half > 1 ? field(6 + half) : QString();
    }
    q.Callsign = rxCall;
    // A report only where the exchange has one: by the contest, or else by the line's shape (both
    // halves open with a report), so a serial number is never taken for one.
    // The aligned layout's columns are those of a report.
    bool reports = exchange == Exchange::WithReport || (exchange == Exchange::ByShape && aligned(fields));
    if (exchange == Exchange::ByShape && !aligned(fields))
        reports = looksLikeReport(sent, phone) && looksLikeReport(rcvd, phone);
    if (reports && !aligned(fields)) {
        q.rstTX = looksLikeReport(sent, phone) ? sent : QString();
        q.rstRX = looksLikeReport(rcvd, phone) ? rcvd : QString();
    } else if (reports) {
        q.rstTX = sent;
        q.rstRX = rcvd;
    }
    const QString report = phone ? QStringLiteral("59") : QStringLiteral("599");
    if (ImportRules::NumericValue(q.rstRX) == 0) q.rstRX = report;
    if (ImportRules::NumericValue(q.rstTX) == 0) q.rstTX = report;
    q.SetPrefix();
    out.ok = true;
    return out;
}

} // namespace Cabrillo
