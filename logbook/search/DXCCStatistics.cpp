#include "logbook/search/DXCCStatistics.h"

#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"

namespace {

constexpr int kBands = 12;

// The letter of band b (1..12) and mode class c (1..3); a status that is short reads ".".
QChar letterAt(const QString& status, int b, int c) {
    const int at = 4 * (b - 1) + c - 1;
    return at < status.size() ? status[at] : QLatin1Char('.');
}

bool is(QChar letter, char c) {
    return letter == QLatin1Char(c);
}

} // namespace

bool DXCCStatistics::Worked(QChar letter) {
    return is(letter, 'W') || is(letter, 'P') || is(letter, 'L') || is(letter, 'X');
}

bool DXCCStatistics::Confirms(QChar letter, int rule) {
    switch (rule) {
    case PaperOnly:
        return is(letter, 'P') || is(letter, 'X');
    case LotwOnly:
        return is(letter, 'L') || is(letter, 'X');
    case Either:
        return is(letter, 'P') || is(letter, 'L') || is(letter, 'X');
    }
    return false;
}

QString DXCCStatistics::Summary(const QString& status) {
    QString out;
    for (int c = 1; c <= 3; ++c) {
        bool x = false, l = false, p = false, w = false;
        if (!status.isEmpty())
            for (int b = 1; b <= kBands; ++b) {
                const QChar k = letterAt(status, b, c);
                x = x || is(k, 'X');
                l = l || is(k, 'L');
                p = p || is(k, 'P');
                w = w || is(k, 'W');
            }
        out += QLatin1Char(x || (l && p) ? 'X' : l ? 'L' : p ? 'P' : w ? 'W' : '.');
    }
    return out;
}

QString DXCCStatistics::Cell(const QString& status) {
    QString summary = Summary(status);
    if (summary == QLatin1String("...")) summary = QStringLiteral("   ");
    QString joined = summary + QLatin1Char(' ') + status;
    joined.replace(QLatin1Char(' '), QLatin1String("  "));
    return QLatin1Char(' ') + joined;
}

void DXCCStatistics::Add(const QString& status) {
    if (status.isEmpty()) return;
    // The state of each cell: 0 nothing, 1 worked, 2 confirmed. A column or row of all bands or all
    // classes takes the best state of the cells it covers.
    int state[kColumns][kRows] = {};
    for (int b = 1; b <= kBands; ++b)
        for (int c = 1; c <= 3; ++c) {
            const QChar k = letterAt(status, b, c);
            const int s = Confirms(k, rule_) ? 2 : Worked(k) ? 1 : 0;
            for (int column : {0, b})
                for (int row : {0, c})
                    state[column][row] = qMax(state[column][row], s);
        }
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row) {
            const std::size_t i = std::size_t(index(column, row));
            if (state[column][row] >= 1) ++worked_[i];
            if (state[column][row] == 2) ++confirmed_[i];
        }
}

std::array<int, DXCCStatistics::kAwards> DXCCStatistics::Awards() const {
    auto sum = [this](bool confirmedCounts, std::initializer_list<int> columns) {
        int total = 0;
        for (int b : columns)
            total += confirmedCounts ? confirmed(b, 0) : worked(b, 0);
        return total;
    };
    auto slotSum = [this](bool confirmedCounts) {
        int total = 0;
        for (int b = 1; b <= 9; ++b)
            for (int c = 1; c <= 3; ++c)
                total += confirmedCounts ? confirmed(b, c) : worked(b, c);
        return total;
    };
    const int fiveW = sum(false, {2, 3, 5, 7, 9}), fiveC = sum(true, {2, 3, 5, 7, 9});
    const int nineW = sum(false, {1, 2, 3, 4, 5, 6, 7, 8, 9}), nineC = sum(true, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    return {fiveW,
            fiveC,
            fiveW + worked(1, 0),
            fiveC + confirmed(1, 0),
            nineW,
            nineC,
            nineW + worked(10, 0),
            nineC + confirmed(10, 0),
            sum(false, {4, 6, 8}),
            sum(true, {4, 6, 8}),
            slotSum(false),
            slotSum(true)};
}

const std::array<const char*, DXCCStatistics::kAwards>& DXCCStatistics::AwardLabels() {
    static const std::array<const char*, kAwards> names{
        "StaticFBW", "StaticFBC", "StaticSBW",   "StaticSBC",   "StaticNBW",     "StaticNBC",
        "StaticTBW", "StaticTBC", "StaticWARCW", "StaticWARCC", "StaticSlotWkd", "StaticSlotCfd"};
    return names;
}

int DXCCStatistics::FirstListedEntry() {
    // The country file may begin with an entry for calls of no entity; that one is not a country.
    // A file that begins with a real country lists it.
    const Country& first = DXCC::DXEntry(1);
    return first.DXCC.isEmpty() || first.ADIF == 0 ? 2 : 1;
}

DXCCStatistics::Result DXCCStatistics::Count(int rule, const QHash<QString, QString>& cache) {
    Result r{{}, DXCCStatistics(rule)};
    const int count = DXCC::dxcount();
    r.rows.reserve(std::size_t(qMax(0, count)));
    for (int i = FirstListedEntry(); i <= count; ++i) {
        const Country& c = DXCC::DXEntry(i);
        const QString status = cache.value(c.DXCC);
        r.rows.push_back({c.DXCC, c.Cntry, Cell(status)});
        r.counts.Add(status);
    }
    return r;
}

QString DXCCStatistics::SummaryText(const Shown& s) {
    using Stringfunktionen::FillLeft;
    using Stringfunktionen::FillRight;
    static const char* const bandNames[kBands] = {"160m", "80m", "40m", "30m", "20m", "17m",
                                                  "15m",  "12m", "10m", "6m",  "2m",  "70cm"};
    QString bands;
    for (const char* b : bandNames)
        bands += FillLeft(QLatin1String(b), 5);

    QString out;
    auto line = [&out](const QString& text = {}) {
        out += text;
        out += QLatin1Char('\n');
    };
    line(QStringLiteral("Exported from Talvor for ") + s.ownCall + QStringLiteral("  ") +
         s.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    line();
    line(FillRight(QStringLiteral("DXCC"), 7) + FillRight(QStringLiteral("Country"), 31) +
         QStringLiteral("All") + bands);
    for (const auto& row : s.rows)
        line(FillRight(row[0], 7) + FillRight(row[1], 30) + row[2]);
    line();
    line();
    line(s.rule + QLatin1Char(':'));
    line();
    line(FillRight(QString(), 11) + QStringLiteral("Total") + bands);
    line();
    const struct {
        const char* caption;
        int row;
    } modeRows[] = {{"CW", 1}, {"Digi", 2}, {"Phone", 3}, {"Total", 0}};
    bool first = true;
    for (const auto& m : modeRows) {
        if (!first) line();
        first = false;
        for (const bool confirmedLine : {false, true}) {
            QString text = FillRight(QLatin1String(m.caption) +
                                         (confirmedLine ? QStringLiteral(" cfd:") : QStringLiteral(" wkd:")),
                                     11);
            for (int column = 0; column < kColumns; ++column) {
                const std::size_t i = std::size_t(index(column, m.row));
                text += FillLeft(confirmedLine ? s.confirmed[i] : s.worked[i], 5);
            }
            line(text);
        }
    }
    line();
    line();
    static const char* const captions[kAwards] = {
        " 5 Band worked:    ", " 5 Band confirmed: ", " 6 Band worked:    ", " 6 Band confirmed: ",
        " 9 Band worked:    ", " 9 Band confirmed: ", "10 Band worked:    ", "10 Band confirmed: ",
        "WARC worked:       ", "WARC confirmed:    ", "Slot-26 worked:    ", "Slot-26 confirmed: "};
    for (int k = 0; k < kAwards; ++k)
        line(QLatin1String(captions[k]) + FillLeft(s.awards[std::size_t(k)], 4));
    return out;
}
