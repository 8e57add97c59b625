#include "cartelle/ADIF.h"

#include "common/platform/Clock.h"
#include "common/records/DXCC.h"
#include "cartelle/ListModel.h"

#include <memory>

namespace cartelle::ADIF {

namespace {

// Position of the tag "<name:" in the record, -1 when it is not there.
qsizetype tagAt(const QString& record, const QString& name) {
    return record.indexOf(QLatin1Char('<') + name + QLatin1Char(':'), 0, Qt::CaseInsensitive);
}

qint32 number(const QString& text) {
    return qint32(leadingNumber(text));
}

} // namespace

QString FieldValue(const QString& record, const QString& name, bool* found) {
    const qsizetype tag = tagAt(record, name);
    if (found) *found = tag >= 0;
    if (tag < 0) return {};
    const qsizetype afterColon = tag + name.size() + 2;
    qsizetype i = afterColon;
    qint64 length = 0;
    while (i < record.size() && record[i].isDigit() && length < record.size()) {
        length = length * 10 + record[i].digitValue();
        ++i;
    }
    const qsizetype close = record.indexOf(QLatin1Char('>'), afterColon);
    if (close < 0) return {};
    return record.mid(close + 1, qsizetype(std::min<qint64>(length, record.size())));
}

QDate DateOfDigits(const QString& eight) {
    const int year = std::max(1, number(eight.mid(0, 4)));
    const int month = number(eight.mid(4, 2));
    const int day = number(eight.mid(6, 2));
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QSO GetADIFQSO(const QString& record) {
    QSO q;
    q.id = 0;
    q.dxcc = std::make_shared<Country>();
    const qsizetype dateTag = tagAt(record, QStringLiteral("qso_date"));
    if (dateTag < 0) {
        q.id = -1;
        return q;
    }
    // The date is the eight characters after the tag's ">", whatever length the tag declares.
    const qsizetype close = record.indexOf(QLatin1Char('>'), dateTag);
    const QString digits = close < 0 ? QString() : record.mid(close + 1, 8);
    const QDate day = DateOfDigits(digits);
    q.DateTime = day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                 Clock::now().time().toString(QStringLiteral("HH:mm:ss"));

    bool has = false;
    const QString call = FieldValue(record, QStringLiteral("call"), &has);
    if (!has) {
        q.id = -1;
        return q;
    }
    q.Callsign = call.toUpper();

    const QString entity = FieldValue(record, QStringLiteral("dxcc"), &has);
    if (has) q.dxcc = std::make_shared<Country>(DXCC::ADIFtoCountry(number(entity)));
    const QString cqz = FieldValue(record, QStringLiteral("cqz"), &has);
    if (has) q.dxcc->Zone = number(cqz);
    const QString ituz = FieldValue(record, QStringLiteral("ituz"), &has);
    if (has) q.dxcc->ITU = number(ituz);
    const QString cont = FieldValue(record, QStringLiteral("cont"), &has);
    if (has) q.dxcc->Cnt = cont;
    return q;
}

} // namespace cartelle::ADIF
