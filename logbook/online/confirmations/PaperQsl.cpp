// The paper QSL window's rules.
#include "logbook/online/confirmations/PaperQsl.h"

#include "common/records/Calculations.h"
#include "common/records/Stringfunktionen.h"

namespace PaperQsl {

QString GotQslStatus(const QString& before) {
    const QString s = before.toUpper();
    if (s == u"X" || s == u"S" || s == u"B" || s == u"N") return QStringLiteral("X");
    return QStringLiteral("R");
}

QString StatusKey(const QString& key) {
    const QString k = key.toUpper();
    static const QStringList kKeys = {"W", "S", "R", "X", "-", "B", "N"};
    return kKeys.contains(k) ? k : QString();
}

QString UtcDate(const QDateTime& localNow, int utcOffsetMinutes) {
    return localNow.addSecs(-qint64(utcOffsetMinutes) * 60).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString HistoryLine(const QStringList& c) {
    const auto cell = [&](int i) { return i < c.size() ? c[i] : QString(); };
    return cell(ColDate) + u' ' + cell(ColTime) + u' ' + Stringfunktionen::FillRight(cell(ColCall), 12) +
           Stringfunktionen::FillLeft(cell(ColBand), 5) + u' ' + Stringfunktionen::FillMid(cell(ColMode), 5) +
           QStringLiteral("  ") + cell(ColQsl);
}

QString CountrySummary(const QString& status) {
    QString out;
    for (int m = 1; m <= 3; ++m) {
        bool x = false, l = false, p = false, w = false;
        for (int b = 1; b <= 12; ++b) {
            const int at = 4 * (b - 1) + m - 1;
            if (at >= status.size()) break;
            const QChar ch = status[at];
            x |= ch == u'X';
            l |= ch == u'L';
            p |= ch == u'P';
            w |= ch == u'W';
        }
        out += x || (l && p) ? u'X' : l ? u'L' : p ? u'P' : w ? u'W' : u'.';
    }
    return out;
}

bool LocatorLooksValid(const QString& locator) {
    if (locator.isEmpty()) return true;
    return Calculations::CheckLocatorIsValid(locator.size() == 4 ? locator + QStringLiteral("LL") : locator);
}

} // namespace PaperQsl
