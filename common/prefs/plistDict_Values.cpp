// Typed values: each type's text form, reads with defaults that fill a missing key, and the error
// reports that go to the owning file.
#include "common/prefs/plistDict.h"

#include "common/platform/Notifier.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistTypeNames.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

using namespace plistTypeNames;

bool sameType(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The number at the start of a text, as settings texts are read: leading blanks skipped, the
// longest prefix that forms a number taken, anything else gives 0. Independent of the locale.
double plistTextToNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    char buf[80];
    int n = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    for (; i < text.size() && n < int(sizeof buf) - 1; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 127 || c <= ' ') break;
        buf[n++] = char(c);
    }
    double v = 0.0;
    const auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves `v` alone here: a negative exponent underflowed, anything else overflowed.
        const std::string_view t(buf, r.ptr - buf);
        const bool tiny = t.find("e-") != std::string_view::npos || t.find("E-") != std::string_view::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        v = 0.0;
    }
    return negative ? -v : v;
}

// A double as a 32-bit whole number: the fraction dropped, out-of-range values held at the limits,
// NaN as 0.
qint32 plistNumberToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<qint32>::max();
    if (v <= -2147483648.0) return std::numeric_limits<qint32>::min();
    return qint32(v);
}

// The "-#" form of a whole number: a minus sign when negative and the digits, nothing else.
// Fractions are rounded to the nearest whole number (halves away from zero).
QString plistIntegerText(double number) {
    if (std::isnan(number)) return QStringLiteral("0");
    const double r = std::round(number);
    if (std::abs(r) < 9.0e18) return QString::number(qint64(r));
    return QString::number(r, 'f', 0);
}

// The plain text of a double: the shortest form that reads back as the same number.
QString plistRealText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The date text of the settings file: the date-time's own calendar fields, nothing converted.
QString plistDateText(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    return QString::number(d.year()) + QLatin1Char('-') + plistDict::MakeTwo(d.month()) + QLatin1Char('-') +
           plistDict::MakeTwo(d.day()) + QLatin1Char('T') + plistDict::MakeTwo(t.hour()) + QLatin1Char(':') +
           plistDict::MakeTwo(t.minute()) + QLatin1Char(':') + plistDict::MakeTwo(t.second()) +
           QLatin1Char('Z');
}

// Reads a date text back into calendar fields, held as UTC so that no time zone can shift or
// refuse them. False when the date part is no date; `result` is then left as it was.
bool plistParseDate(const QString& text, QDateTime& result) {
    QString datePart = text;
    QString timePart;
    const qsizetype t = text.indexOf(QLatin1Char('T'), 0, Qt::CaseInsensitive);
    if (t >= 0) {
        datePart = text.left(t);
        timePart = text.mid(t + 1);
        if (timePart.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)) timePart.chop(1);
    }
    const QStringList f = datePart.split(QLatin1Char('-'));
    auto field = [](const QStringList& l, int i) { return i < l.size() ? l.at(i).trimmed() : QString(); };
    auto wholeNumber = [](const QString& s, int& out) {
        if (s.isEmpty() || s.size() > 9) return false;
        for (const QChar c : s)
            if (!c.isDigit()) return false;
        out = s.toInt();
        return true;
    };
    int year = 0, month = 0, day = 0;
    if (!wholeNumber(field(f, 0), year) || !wholeNumber(field(f, 1), month) || !wholeNumber(field(f, 2), day))
        return false;
    const QDate date(year, month, day);
    if (!date.isValid()) return false;
    QDateTime dt(date, QTime(0, 0), Qt::UTC);
    if (!timePart.isEmpty()) {
        const QStringList tf = timePart.split(QLatin1Char(':'));
        const qint64 h = plistNumberToInt(plistTextToNumber(field(tf, 0)));
        const qint64 m = plistNumberToInt(plistTextToNumber(field(tf, 1)));
        const qint64 s = plistNumberToInt(plistTextToNumber(field(tf, 2)));
        dt = dt.addSecs(h * 3600 + m * 60 + s); // out-of-range fields carry over, as a calendar does
    }
    result = dt;
    return true;
}

void plistDict::SetError(bool flag, const QString& message) {
    plist* file = owner();
    if (!file) return;
    file->error = flag;
    file->errorMessage = message;
    if (flag && file->debug) MsgBox(message);
}

QString plistDict::GetType(const QString& key) const {
    return types.value(key);
}

bool plistDict::TypeOK(const QString& key) {
    const QString type = types.value(key);
    if (sameType(type, kDict) || sameType(type, kArray)) {
        if (owner()) SetError(true, QStringLiteral("Illegal Type: ") + key + QStringLiteral(" is a ") + type);
        return false;
    }
    return true;
}

qint32 plistDict::CheckType(const QString& key, const QString& typeName) {
    SetError(false, QString());
    const int p = types.find(key);
    if (p < 0) return 2;
    if (sameType(types.valueAt(p), typeName)) return 1;
    if (emptyForStore(key)) return 2;
    SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + types.valueAt(p));
    return 0;
}

// ---- Stores ----

void plistDict::SetString(const QString& key, const QString& value) {
    if (CheckType(key, kString) == 0) return;
    values.insert(key, value);
    types.insert(key, kString);
    searched.insert(key, false);
}

void plistDict::SetInteger(const QString& key, double number) {
    if (CheckType(key, kInteger) == 0) return;
    values.insert(key, plistIntegerText(number));
    types.insert(key, kInteger);
    searched.insert(key, false);
}

void plistDict::SetDouble(const QString& key, double value) {
    if (CheckType(key, kReal) == 0) return;
    values.insert(key, plistRealText(value));
    types.insert(key, kReal);
    searched.insert(key, false);
}

void plistDict::SetReal(const QString& key, double value) {
    SetDouble(key, value);
}

void plistDict::SetBoolean(const QString& key, bool value) {
    if (CheckType(key, kBoolean) == 0) return;
    values.insert(key, value ? kTrue : kFalse);
    types.insert(key, kBoolean);
    searched.insert(key, false);
}

void plistDict::SetDate(const QString& key, const QDateTime& value) {
    if (CheckType(key, kDate) == 0) return;
    values.insert(key, plistDateText(value));
    types.insert(key, kDate);
    searched.insert(key, false);
}

void plistDict::SetData(const QString& key, const QString& value) {
    values.insert(key, value);
    types.insert(key, kData);
    searched.insert(key, false);
}

void plistDict::AppendDouble(double value) {
    appendScalar(kReal, plistRealText(value));
}

void plistDict::AppendDate(const QDateTime& value) {
    appendScalar(kDate, plistDateText(value));
}

// ---- Reads ----

QString plistDict::GetValue(const QString& key, const QString& defaultValue) {
    if (!Exists(key)) SetString(key, defaultValue);
    SetError(false, QString());
    const int v = values.find(key);
    if (v < 0) {
        SetError(true, QStringLiteral("Key ") + key + QStringLiteral(" does not exist"));
        return QString();
    }
    if (!TypeOK(key)) return QString();
    return values.valueAt(v);
}

QString plistDict::GetValue(const QString& key) {
    return GetValue(key, QString());
}
QString plistDict::GetString(const QString& key, const QString& defaultValue) {
    return GetValue(key, defaultValue);
}
QString plistDict::GetString(const QString& key) {
    return GetValue(key, QString());
}
QString plistDict::GetData(const QString& key, const QString& defaultValue) {
    return GetValue(key, defaultValue);
}
QString plistDict::GetData(const QString& key) {
    return GetValue(key, QString());
}

qint32 plistDict::GetInteger(const QString& key, qint32 defaultValue) {
    if (!Exists(key)) SetInteger(key, double(defaultValue));
    if (!TypeOK(key)) return 0;
    if (sameType(types.value(key), kDate)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
        return -1;
    }
    return plistNumberToInt(plistTextToNumber(GetValue(key)));
}

qint32 plistDict::GetInteger(const QString& key) {
    return GetInteger(key, 0);
}

double plistDict::GetDouble(const QString& key, double defaultValue) {
    if (!Exists(key)) SetDouble(key, defaultValue);
    if (!TypeOK(key)) return 0.0;
    if (sameType(types.value(key), kDate)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
        return -1.0;
    }
    return plistTextToNumber(GetValue(key));
}

double plistDict::GetDouble(const QString& key) {
    return GetDouble(key, 0.0);
}
double plistDict::GetReal(const QString& key, double defaultValue) {
    return GetDouble(key, defaultValue);
}
double plistDict::GetReal(const QString& key) {
    return GetDouble(key, 0.0);
}

bool plistDict::GetBoolean(const QString& key, bool defaultValue) {
    if (!Exists(key)) SetBoolean(key, defaultValue);
    const QString type = types.value(key);
    if (!sameType(type, kBoolean)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
        return false;
    }
    return values.value(key).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool plistDict::GetBoolean(const QString& key) {
    return GetBoolean(key, true);
}

QDateTime plistDict::GetDate(const QString& key, const QDateTime& defaultValue) {
    if (!Exists(key)) SetDate(key, defaultValue);
    if (!TypeOK(key)) return QDateTime();
    QDateTime result = QDateTime::currentDateTimeUtc();
    const QString text = GetValue(key);
    if (!plistParseDate(text, result))
        SetError(true, QStringLiteral("Could not create date object from ") + key + QLatin1Char('(') + text +
                           QLatin1Char(')'));
    return result;
}

QDateTime plistDict::GetDate(const QString& key) {
    return GetDate(key, QDateTime::currentDateTimeUtc());
}
