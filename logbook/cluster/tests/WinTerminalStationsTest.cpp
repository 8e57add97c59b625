// The terminal at contest rates with the spot lists already holding ten thousand stations: every
// spot is analysed at most once and in the order it came (the rest counted as skipped), and what
// the node sends after the flood is all shown.
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"

#include "common/ui/OutputArea.h"
#include "logbook/cluster/SpotLists.h"

#include <QRegularExpression>

namespace {

using TerminalStations = ClusterWindowTest;

QByteArray station(int i) {
    return "K" + QByteArray::number(i % 10) + QByteArray(1, char('A' + (i / 10) % 26)) +
           QByteArray(1, char('A' + (i / 260) % 26)) + QByteArray(1, char('A' + (i / 6760) % 26));
}

// Ten thousand different stations in the all-bands list and the 20 m list, as a contest evening
// leaves them.
void listStations(int count) {
    WinAnnDx& dx = WinAnnDx::Get();
    for (int i = 0; i < count; ++i) {
        SpotRow r;
        r.cells[0] = QStringLiteral("K1TTT-#");
        r.cells[1] = QString::number(14000.0 + (i % 350), 'f', 1);
        r.cells[2] = QStringLiteral("CW");
        r.cells[3] = QString::fromLatin1(station(i));
        r.cells[9] = QStringLiteral("20m");
        dx.ListCollector.Append(r);
        dx.ListBandCollector[5].Append(r);
    }
    dx.Refresh();
}

TEST_F(TerminalStations, AtFiveThousandSpotsASecondNoSpotIsAnalysedTwiceOrOutOfOrder) {
    constexpr int kListed = 10000, kFlood = 600, kAfter = 40;
    settings(true);
    listStations(kListed);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    // Every line the terminal's output is given, as it is given (the area keeps only its last).
    QString given;
    QObject::connect(t->EditIn->document(), &QTextDocument::contentsChange, t,
                     [&given, doc = t->EditIn->document()](int pos, int, int added) {
                         if (added <= 0) return;
                         QTextCursor c(doc);
                         c.setPosition(pos);
                         c.setPosition(qMin(pos + added, doc->characterCount() - 1), QTextCursor::KeepAnchor);
                         given += c.selectedText();
                     });
    node.setRate(5000);
    for (int i = 0; i < kFlood; ++i)
        node.push(TelnetNode::spotLine("K1TTT-#", 14000.0 + (i % 350), station(kListed + i),
                                       "CW 22 dB #" + QByteArray::number(i), "1231Z"));
    for (int i = 0; i < kAfter; ++i)
        node.push(TelnetNode::spotLine("DL1ABC", 7010.0, station(i), "after #" + QByteArray::number(i), "1232Z"));
    static const QRegularExpression after(QStringLiteral("after #(\\d+)"));
    auto afterShown = [&] { return int(given.count(QStringLiteral("after #"))); };
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return node.pendingLines() == 0 && t->backlogSize() == 0 && afterShown() >= kAfter; }, 120000))
        << afterShown() << " of the lines after the flood shown, " << node.pendingLines() << " at the node, "
        << t->backlogSize() << " waiting";

    static const QRegularExpression spot(QStringLiteral("CW 22 dB #(\\d+)"));
    static const QRegularExpression note(QStringLiteral("^\\*\\*\\* (\\d+) line\\(s\\) skipped"));
    QList<int> flood, afterLines;
    qint64 skipped = 0;
    bool afterFirst = false;
    for (const QString& line : given.split(QChar::ParagraphSeparator)) {
        if (const auto m = spot.match(line); m.hasMatch()) {
            if (!afterLines.isEmpty()) afterFirst = true;
            flood << m.captured(1).toInt();
        }
        if (const auto m = after.match(line); m.hasMatch()) afterLines << m.captured(1).toInt();
        if (const auto m = note.match(line); m.hasMatch()) skipped += m.captured(1).toLongLong();
    }
    for (qsizetype i = 1; i < flood.size(); ++i)
        ASSERT_LT(flood[i - 1], flood[i]) << "spot " << flood[i] << " after " << flood[i - 1];
    EXPECT_EQ(flood.size() + skipped, kFlood);
    QList<int> expected;
    for (int i = 0; i < kAfter; ++i)
        expected << i;
    EXPECT_EQ(afterLines, expected);
    EXPECT_FALSE(afterFirst);
    // The lists hold the listed stations and one row per spot analysed, each once (the lines after
    // the flood are 40 m spots of listed 20 m stations: rows of their own).
    EXPECT_EQ(WinAnnDx::Get().ListCollector.ListCount(), kListed + flood.size() + kAfter);
}

} // namespace
