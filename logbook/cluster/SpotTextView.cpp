#include "logbook/cluster/SpotTextView.h"

#include <QRegularExpression>

namespace SpotTextView {

double LeadingNumber(QStringView text) {
    qsizetype end = 0;
    bool point = false;
    while (end < text.size()) {
        const QChar c = text[end];
        if (c == u'.' && !point)
            point = true;
        else if (c < u'0' || c > u'9')
            break;
        ++end;
    }
    return text.left(end).toDouble();
}

namespace {

// The next blank-separated word from `at` on (blanks before it skipped); `at` moves behind it.
QString nextWord(const QString& text, qsizetype& at) {
    while (at < text.size() && text[at] == u' ')
        ++at;
    const qsizetype start = at;
    while (at < text.size() && text[at] != u' ')
        ++at;
    return text.mid(start, at - start);
}

} // namespace

QString MapModeWord(const QString& modeWord) {
    if (modeWord.compare(QLatin1String("Phone"), Qt::CaseInsensitive) == 0) return QStringLiteral("SSB");
    if (modeWord.compare(QLatin1String("Digi"), Qt::CaseInsensitive) == 0) return QStringLiteral("RTTY");
    return modeWord;
}

Picked ReadLine(const QString& line, bool dxGrid) {
    Picked p;
    const qsizetype colon = line.indexOf(u':');
    const QString rest = (colon < 0 ? line : line.mid(colon + 1)).trimmed();
    p.kHz = LeadingNumber(rest);
    // One decimal and a point in any locale.
    p.qrgText = QString::number(p.kHz, 'f', 1);
    qsizetype at = 0;
    const QString frequency = nextWord(rest, at);
    p.qrgFrom = frequency.isEmpty() ? 0 : line.indexOf(frequency, colon + 1);
    p.qrgTo = p.qrgFrom + frequency.size();
    p.modeWord = MapModeWord(nextWord(rest, at));
    while (at < rest.size() && rest[at] == u' ')
        ++at;
    const QString fromCall = rest.mid(at);
    qsizetype callEnd = 0;
    QString call = nextWord(fromCall, callEnd);
    if (call.endsWith(u'.')) call.chop(1);
    p.call = call;
    // A line without a reference has the country's name there: only a reference is taken.
    static const QRegularExpression kReference(QStringLiteral("^[A-Za-z]{2}-[0-9]{3}$"));
    const QString iota = fromCall.mid(dxGrid ? 55 : 50, 7).trimmed();
    if (kReference.match(iota).hasMatch()) p.iota = iota;
    return p;
}

QString WordAt(const QString& line, int position) {
    if (position < 0 || position >= line.size() || line[position] == u' ') return {};
    const qsizetype end = line.indexOf(u' ', position);
    if (end < 0) return {};
    const qsizetype start = line.lastIndexOf(u' ', position) + 1;
    QString word = line.mid(start, end - start);
    if (word.endsWith(u'.')) word.chop(1);
    return word;
}

QStringList History(const SkimmerFilter::Rows& rows, const QString& call, const QString& band) {
    QStringList lines;
    if (call.isEmpty()) return lines;
    // Every pointer move asks: the record's index gives the call's rows without reading the others.
    for (size_t i : rows.PositionsOf(call.toUpper())) {
        const SkimmerFilter::Row& r = rows[i];
        if (band.isEmpty() || r.band.compare(band, Qt::CaseInsensitive) == 0) lines << r.message;
    }
    return lines;
}

} // namespace SpotTextView
