#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

// The DXCC statistics without a window: from the cached status string of each country (48
// letters, band by band and mode class by mode class) and a confirmation rule, the cells of the
// country list, the grid of worked and confirmed countries per band and mode class, and the award
// totals; and the fixed-width summary file made from what the window shows.
//
// The grid has 13 columns (0 all bands, 1 to 12 the band indexes 160m to 70cm) and 4 rows (0 all
// mode classes, 1 CW, 2 Digi, 3 Phone); cell (column, row) is label 4 x column + row. A cell counts
// countries: each country adds at most 1 to it.
class DXCCStatistics {
public:
    // Which letters confirm, by the index of the rule's pop-up item.
    enum Rule { PaperOnly = 0, LotwOnly = 1, Either = 2 };
    static constexpr int kColumns = 13;
    static constexpr int kRows = 4;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int index(int column, int row) { return 4 * column + row; }

    // "W", "P", "L" and "X" count as worked under every rule; whether a letter confirms depends on
    // the rule ("P"/"X" paper, "L"/"X" LoTW, any of the three for either).
    static bool Worked(QChar letter);
    static bool Confirms(QChar letter, int rule);

    // The three summary letters of a status (CW, Digi, Phone over all bands): "X" when a band has
    // "X" or one band has "L" and another (or the same) "P"; else "L", "P", "W" or ".".
    static QString Summary(const QString& status);
    // The list's status cell: summary ("..." as blanks), a blank and the status, every blank
    // doubled, one blank in front. 66 characters for a status, 69 when nothing is worked, nine
    // blanks for a country without status.
    static QString Cell(const QString& status);

    explicit DXCCStatistics(int rule = Either)
        : rule_(rule) {}
    int rule() const { return rule_; }

    // Counts one country by its status ("" counts nothing).
    void Add(const QString& status);

    int worked(int column, int row) const { return worked_[std::size_t(index(column, row))]; }
    int confirmed(int column, int row) const { return confirmed_[std::size_t(index(column, row))]; }

    // The award totals in the order of the summary file: 5 bands worked, confirmed, 6 bands, 9
    // bands, 10 bands, WARC, slots (each worked, then confirmed).
    static constexpr int kAwards = 12;
    std::array<int, kAwards> Awards() const;
    // The names of the window's labels that show them, in the same order.
    static const std::array<const char*, kAwards>& AwardLabels();

    // One row of the country list.
    struct Row {
        QString prefix, name, cell;
    };
    // The whole count over the country table: every listed entry (the first one only when it is a
    // real country: it has a key and an entity number) with the status the cache holds for its key.
    struct Result;
    static Result Count(int rule, const QHash<QString, QString>& cache);
    // The position in the country table of the first listed entry: 1, or 2 when entry 1 stands for
    // no country.
    static int FirstListedEntry();

    // What the summary file copies from the window.
    struct Shown {
        QString ownCall;
        QDateTime utc;
        std::vector<std::array<QString, 3>> rows;      // the list's three columns, in the order shown
        QString rule;                                  // the rule's pop-up text
        std::array<QString, kCells> worked, confirmed; // the grid's label texts by label index
        std::array<QString, kAwards> awards;           // in the order of Awards()
    };
    // The summary file's text: 34 lines and one per row, each ending in a line feed.
    static QString SummaryText(const Shown& shown);

private:
    int rule_;
    std::array<int, kCells> worked_{}, confirmed_{};
};

struct DXCCStatistics::Result {
    std::vector<Row> rows;
    DXCCStatistics counts;
};
