#include "logbook/formats/Cabrillo.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ImportRules.h"

#include <QDate>
#include <QList>

namespace Cabrillo {

bool IsQSOLine(QStringView line) {
    return line.startsWith(u"QSO:", Qt::CaseInsensitive);
}

qint64 CountQSOMarks(QStringView text) {
    qint64 count = 0;
    for (qsizetype at = text.indexOf(u"qso:", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"qso:", at + 4, Qt::CaseInsensitive))
        ++count;
    return count;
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
    if (kHz <= 0) return QStringLiteral("??");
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

Line ReadQSOLine(QStringView text) {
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

    const QDate date = QDate::fromString(fields.at(3).text, QStringLiteral("yyyy-MM-dd"));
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
    if (aligned(fields)) {
        // The aligned layout: the reports are whatever their columns hold.
        q.Callsign = fields.at(8).text;
        q.rstTX = upper.mid(44, 3).trimmed();
        q.rstRX = upper.mid(69, 3).trimmed();
    } else {
        // The sent and the received call with their exchanges have the same number of fields; an
        // odd field at the end is the transmitter number.
        const qsizetype half = (fields.size() - 5) / 2;
        auto field = [&](qsizetype i) { return i < fields.size() ? fields.at(i).text : QString(); };
        q.Callsign = field(5 + half);
        const QString sent = half > 1 ? field(6) : QString();
        const QString rcvd = half > 1 ? field(6 + half) : QString();
        q.rstTX = looksLikeReport(sent, phone) ? sent : QString();
        q.rstRX = looksLikeReport(rcvd, phone) ? rcvd : QString();
    }
    const QString report = phone ? QStringLiteral("59") : QStringLiteral("599");
    if (ImportRules::NumericValue(q.rstRX) == 0) q.rstRX = report;
    if (ImportRules::NumericValue(q.rstTX) == 0) q.rstTX = report;
    out.ok = true;
    return out;
}

} // namespace Cabrillo
