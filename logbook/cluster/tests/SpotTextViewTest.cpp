// The DX spot window's text view lines: what a picked line gives, the word under the pointer and
// the spot history of a call.
#include "logbook/cluster/SpotTextView.h"

#include <gtest/gtest.h>

namespace {

// A line as the spot analysis writes it into the text view.
QString viewLine(const QString& call, const char* mark, const QString& qrg, const QString& mode,
                 const QString& comment, const QString& grid, const QString& iota) {
    // The call's padding to 13, the mark's one column and the comment's 31 put the time at column
    // 77, counted from 0, for every call in the table: mid(call.size()) goes on just where the
    // call itself ends. A call or comment longer than its field would push all that follows to the
    // right.
    const QString received = call.leftJustified(13) + comment.leftJustified(31) + QStringLiteral("0712Z");
    // Half of the free columns, rounded down, go in front: "CW" gets (7 - 2) / 2 = 2 blanks,
    // "Phone" gets 1.
    const QString centred = QString(int(7 - mode.size()) / 2, u' ') + mode;
    return QStringLiteral("DX de K1TTT-#:").leftJustified(15) + qrg.rightJustified(10) +
           centred.leftJustified(7) + call + QLatin1String(mark) + received.mid(call.size()) + grid + u' ' +
           iota + QStringLiteral(" Japan 35 deg 8900 km");
}

// With a grid the IOTA field stands five columns further right, at 88 instead of 83, so the flag
// has to agree with the line; a grid of five blanks still takes its columns. The frequency text
// comes back with one decimal even where the line has none: 14025 gives 14025.0.
TEST(SpotTextView, ReadLineTable) {
    struct Case {
        QString line;
        bool grid;
        double kHz;
        const char *qrgText, *mode, *call, *iota;
    } cases[] = {
        {viewLine("JA1XYZ", " ", "14025.0", "CW", "22 dB 25 WPM CQ", "", "AS-007"), false, 14025.0, "14025.0",
         "CW", "JA1XYZ", "AS-007"},
        {viewLine("JA1XYZ", ".", "14025", "CW", "up 2", "", "AS-007"), false, 14025.0, "14025.0", "CW",
         "JA1XYZ", "AS-007"},
        {viewLine("EA8XX", " ", "7050.0", "Phone", "", " IL18", "AF-004"), true, 7050.0, "7050.0", "SSB",
         "EA8XX", "AF-004"},
        {viewLine("EA8XX", " ", "7050.0", "Phone", "", "     ", "AF-004"), true, 7050.0, "7050.0", "SSB",
         "EA8XX", "AF-004"},
        {viewLine("5B4AHJ", " ", "14080.5", "Digi", "RTTY", "", ""), false, 14080.5, "14080.5", "RTTY",
         "5B4AHJ", ""},
        // Too short for the IOTA field; no colon: read from the start.
        {"DX de X:  21074.0   PSK   VK2ABC ft8", false, 21074.0, "21074.0", "PSK", "VK2ABC", ""},
        {"  3525.0 CW  K1ABC", false, 3525.0, "3525.0", "CW", "K1ABC", ""},
        {"", false, 0, "0.0", "", "", ""},
    };
    for (const Case& c : cases) {
        const SpotTextView::Picked p = SpotTextView::ReadLine(c.line, c.grid);
        // Exact comparison holds here because the table has only whole and half kHz, which a
        // double stores without rounding.
        EXPECT_EQ(p.kHz, c.kHz) << c.line.toStdString();
        EXPECT_EQ(p.qrgText, QString::fromLatin1(c.qrgText)) << c.line.toStdString();
        EXPECT_EQ(p.modeWord, QString::fromLatin1(c.mode)) << c.line.toStdString();
        EXPECT_EQ(p.call, QString::fromLatin1(c.call)) << c.line.toStdString();
        EXPECT_EQ(p.iota, QString::fromLatin1(c.iota)) << c.line.toStdString();
    }
    EXPECT_EQ(SpotTextView::LeadingNumber(u"14030 kHz"), 14030.0);
    // Reading stops at the second point; where no digit leads, as in x14, the result is 0.
    EXPECT_EQ(SpotTextView::LeadingNumber(u"1.2.3"), 1.2);
    EXPECT_EQ(SpotTextView::LeadingNumber(u"x14"), 0.0);
}

TEST(SpotTextView, WordUnderThePointerAndHistory) {
    const QString line = viewLine("JA1XYZ", ".", "14025.0", "CW", "22 dB", "", "AS-007");
    const int call = int(line.indexOf(QStringLiteral("JA1XYZ")));
    EXPECT_EQ(SpotTextView::WordAt(line, call), QStringLiteral("JA1XYZ"));
    // Six columns on stands the dot that marks the call: pointing at it still finds the word,
    // which comes back without the dot.
    EXPECT_EQ(SpotTextView::WordAt(line, call + 6), QStringLiteral("JA1XYZ"));
    EXPECT_EQ(SpotTextView::WordAt(line, call - 1), QString());
    // The last word has no blank behind it: no word.
    EXPECT_EQ(SpotTextView::WordAt(line, int(line.size()) - 1), QString());
    EXPECT_EQ(SpotTextView::WordAt(line, -1), QString());

    SkimmerFilter::Rows rows;
    // The third row differs in letter case and in band: the call is matched without regard to
    // case, and the row drops out once 20m is asked for.
    const char* spots[][3] = {{"JA1XYZ", "20m", "one"},
                              {"G4ABC", "20m", "two"},
                              {"ja1xyz", "40m", "three"},
                              {"JA1XYZ", "20m", "four"}};
    for (const auto& s : spots) {
        SkimmerFilter::Row r;
        r.call = QString::fromLatin1(s[0]);
        r.band = QString::fromLatin1(s[1]);
        r.message = QString::fromLatin1(s[2]);
        rows.push_back(r);
    }
    EXPECT_EQ(SpotTextView::History(rows, "JA1XYZ"), (QStringList{"one", "three", "four"}));
    EXPECT_EQ(SpotTextView::History(rows, "JA1XYZ", "20m"), (QStringList{"one", "four"}));
    // An empty call finds nothing, not every row.
    EXPECT_EQ(SpotTextView::History(rows, ""), QStringList{});
    EXPECT_EQ(SpotTextView::History(rows, "DL1ABC"), QStringList{});
}

} // namespace
