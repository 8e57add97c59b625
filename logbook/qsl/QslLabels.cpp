/*
 * Turns log rows into the sorted list of QSL labels. FromLog makes a queue row, BureauKeys
 * rewrites its sort key, and Group packs the rows into labels and sorts them by Label::text, which
 * begins with that key. BureauKeys has to run before Group, because the key decides both which
 * rows share a label and where the label ends up.
 */
#include "logbook/qsl/QslLabels.h"

#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/qsl/LabelLayout.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace QslLabels {

namespace {

constexpr int kUsaEntity = 291;

// The key prefix of the USA in the loaded country data ("K" in the shipped data).
QString usaKey() {
    for (qint32 i = 1; i <= DXCC::dxcount(); ++i)
        if (DXCC::DXEntry(i).ADIF == kUsaEntity) return DXCC::DXEntry(i).DXCC;
    // Without such an entry W stands in, which withArea takes as a US prefix in any case.
    return QStringLiteral("W");
}

bool isDigit(const QString& s, int i) {
    return i < s.size() && s.at(i) >= '0' && s.at(i) <= '9';
}

// Adds the call area to a US prefix and returns any other unchanged. With prefix K, a sign
// starting N5 gives K5 and one starting N4 gives K4, but AA4 gives K4A, as its second character is
// no digit.
QString withArea(const QString& prefix, const QString& sign, const QString& usa) {
    if (prefix.compare(usa, Qt::CaseInsensitive) != 0 && prefix.compare(QLatin1String("W"), Qt::CaseInsensitive) != 0)
        return prefix;
    const int area = GetWNumber(sign);
    QString p = prefix + QString::number(area);
    if (area == 4 && !isDigit(sign, 1)) p += QLatin1Char('A');
    return p;
}

LabelRow rowOf(const QueueRow& r) {
    // RigText in the label printing looks for this SAT to choose the satellite text; the real band
    // goes into the satellite line that Group builds.
    return {QSLDate(r.day), r.time, r.isSatellite() ? QStringLiteral("SAT") : r.band, r.mode, r.rst};
}

} // namespace

QString Label::text() const {
    // The key comes first, so it decides the label order before manager, call and rows do.
    QString t = key + '#' + manager + '#' + call + '#' + myCall;
    for (const LabelRow& r : rows)
        t += '*' + r.date + '#' + r.time + '#' + r.band + '#' + r.mode + '#' + r.rst;
    if (!satelliteLine.isEmpty()) t += '*' + satelliteLine;
    return t;
}

QString QSLDate(const QString& day) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // 2024-05-03 becomes 03-May-2024; a month outside 1 to 12 is left blank between the hyphens.
    const int m = day.mid(5, 2).toInt();
    const QString month = m >= 1 && m <= 12 ? QLatin1String(months[m - 1]) : QString();
    return day.right(2) + '-' + month + '-' + day.left(4);
}

int GetWNumber(const QString& call) {
    if (isDigit(call, 1)) return call.at(1).digitValue();
    return isDigit(call, 2) ? call.at(2).digitValue() : 0;
}

QString GetMyCall(const QDateTime& at, const std::vector<ExCall>& excalls, const QString& myCall) {
    // Both ends of a period count as inside it, and the first match wins where periods overlap.
    for (const ExCall& e : excalls)
        if (e.fromdate <= at && at <= e.todate) return e.callsign.isEmpty() ? myCall : e.callsign;
    return myCall;
}

QString Report(const QString& mode, const QString& rst) {
    if (mode == QLatin1String("FSK441") || mode.startsWith(QLatin1String("JT")) || mode == QLatin1String("WSPR"))
        return rst;
    // The whole-number part, written without passing through an integer: a report from another
    // logger may hold any number of digits.
    const double n = std::trunc(LabelLayout::PointReading(rst));
    // A reading of 59.7 prints as 59; zero or a non-finite reading prints as nothing.
    return n == 0 || !std::isfinite(n) ? QString() : QString::number(n, 'f', 0);
}

QueueRow FromLog(const DBModul::PaperQslRow& q, bool printManager, const std::vector<ExCall>& excalls,
                 const QString& myCall) {
    QueueRow r;
    r.id = q.id;
    r.date = Stringfunktionen::LogDate(q.datetime);
    r.time = q.time;
    r.call = q.callsign;
    r.band = q.band;
    r.mode = q.mode;
    r.rst = Report(q.mode, q.rsttx);
    r.qsl = q.qsl;
    // Left empty when managers are not printed, so that BureauKeys sorts by the call and Group
    // does not split labels by manager.
    if (printManager) r.manager = q.manager;
    r.key = q.dxcc;
    r.day = q.datetime.left(10);
    r.satName = q.satname;
    r.satMode = q.satmode;
    r.satRxBand = q.satrxband;
    r.frequency = q.qrg;
    const QString& t = q.datetime;
    r.at = QDateTime(QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()),
                     QTime(t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt()), QTimeZone::utc());
    // Needs the time set just above, since the own call depends on when the QSO took place.
    r.myCall = GetMyCall(r.at, excalls, myCall);
    return r;
}

// Run this once per list: a plain call's key is extended in place, so a second pass would append
// the call again.
void BureauKeys(std::vector<QueueRow>& rows, const QDateTime& reference) {
    const QString usa = usaKey();
    for (QueueRow& r : rows) {
        if (!r.manager.isEmpty()) {
            r.key = withArea(DXCC::GetDXCC(r.manager, reference).DXCC, r.manager, usa) + r.manager;
            continue;
        }
        const int slash = int(r.call.indexOf(QLatin1Char('/')));
        if (slash < 0) {
            r.key = withArea(r.key, r.call, usa) + r.call;
            continue;
        }
        const QString before = r.call.left(slash);
        const QString after = r.call.mid(slash + 1).section(QLatin1Char('/'), 0, 0);
        // A shorter first part is taken as a visited country's prefix and the second part as the
        // home call, which then supplies the key. Further parts, such as a closing /P, were cut
        // off above.
        if (before.size() < after.size())
            r.key = withArea(DXCC::GetDXCC(after, reference).DXCC, after, usa) + after;
        // Any other portable call keeps its stored prefix, without a call area.
    }
}

// Marks each row it uses as placed and passes over rows already marked, so a second call on the
// same list yields no labels.
std::vector<Label> Group(std::vector<QueueRow>& rows, int qsoLines) {
    const int lines = qMax(1, qsoLines);
    // The rows of each head (sort key, manager, call, own call, letter case ignored), in list order.
    QHash<QString, std::vector<int>> heads;
    auto headOf = [](const QueueRow& r) {
        // The null characters keep the fields apart, so that AB with C and A with BC stay
        // different heads.
        return (r.key + QChar(0) + r.manager + QChar(0) + r.call + QChar(0) + r.myCall).toCaseFolded();
    };
    for (int i = 0; i < int(rows.size()); ++i)
        if (!rows[std::size_t(i)].isSatellite()) heads[headOf(rows[std::size_t(i)])].push_back(i);

    std::vector<Label> labels;
    for (int i = 0; i < int(rows.size()); ++i) {
        QueueRow& first = rows[std::size_t(i)];
        if (first.placed) continue;
        Label label{first.key, first.manager, first.call, first.myCall, {rowOf(first)}, {}};
        first.placed = true;
        // A satellite QSO gets a label of its own, as its second line holds the satellite details.
        // With one line per label there is no room for them, and its row prints alone.
        if (first.isSatellite() && lines >= 2) {
            QString line = QStringLiteral("via:") + first.satName;
            if (!first.satMode.isEmpty()) line += QStringLiteral(" Mode:") + first.satMode;
            line += QStringLiteral(" TX:") + first.band;
            if (!first.satRxBand.isEmpty()) line += QStringLiteral(" RX:") + first.satRxBand;
            label.satelliteLine = line;
            labels.push_back(std::move(label));
            continue;
        }
        int k = 1;
        const auto it = heads.constFind(headOf(first));
        if (it != heads.cend())
            for (int j : *it) {
                QueueRow& next = rows[std::size_t(j)];
                if (j <= i || next.placed) continue;
                // With four lines, six QSOs of one head make a label of four rows and one of two.
                // The full label is copied, not moved, because its head serves the next one.
                if (k == lines) {
                    labels.push_back(label);
                    label.rows.clear();
                    k = 0;
                }
                label.rows.push_back(rowOf(next));
                next.placed = true;
                ++k;
            }
        labels.push_back(std::move(label));
    }
    // Each label's text once, folded, as the sort compares them.
    std::vector<std::pair<QString, std::size_t>> order;
    order.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        order.emplace_back(labels[i].text().toCaseFolded(), i);
    // Equal texts keep their list order. Sorting pairs of text and index leaves the labels in
    // place until each is moved out once.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Label> sorted;
    sorted.reserve(labels.size());
    for (const auto& [text, i] : order)
        sorted.push_back(std::move(labels[i]));
    return sorted;
}

} // namespace QslLabels
