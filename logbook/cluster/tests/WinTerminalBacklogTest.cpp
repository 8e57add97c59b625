// The terminal's lines waiting behind a flood: what waited too long gives way to what the node sends
// next, and every line is either shown once, in order, or counted in the skipped-lines note.
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"

#include "common/platform/Clock.h"
#include "common/ui/OutputArea.h"

#include <QRegularExpression>

namespace {

using TerminalBacklog = ClusterWindowTest;

QByteArray floodLine(const char* kind, int i) {
    return TelnetNode::spotLine("K1TTT-#", 14000.0 + (i % 300), "E7" + QByteArray::number(i % 9) + "QA",
                                QByteArray(kind) + " #" + QByteArray::number(i), "1231Z");
}

struct Seen {
    QList<int> flood, after; // the numbers of the shown lines, in the order shown
    qint64 skipped = 0;      // what the notes counted
    bool afterBeforeFlood = false;
};

Seen seen(const QString& text) {
    Seen s;
    static const QRegularExpression spot(QStringLiteral("(flood|after) #(\\d+)"));
    static const QRegularExpression note(QStringLiteral("^\\*\\*\\* (\\d+) line\\(s\\) skipped"));
    for (const QString& line : text.split(u'\n')) {
        if (const auto m = spot.match(line); m.hasMatch()) {
            const bool flood = m.captured(1) == QLatin1String("flood");
            if (flood && !s.after.isEmpty()) s.afterBeforeFlood = true;
            (flood ? s.flood : s.after) << m.captured(2).toInt();
        }
        if (const auto m = note.match(line); m.hasMatch()) s.skipped += m.captured(1).toLongLong();
    }
    return s;
}

bool ascending(const QList<int>& numbers) {
    for (qsizetype i = 1; i < numbers.size(); ++i)
        if (numbers[i] <= numbers[i - 1]) return false;
    return true;
}

// The program's clock is fixed: the flood's waiting lines grow old when the test moves it on.
TEST_F(TerminalBacklog, LinesThatWaitedTooLongAreSkippedAndCountedAndTheNextOnesShown) {
    constexpr int kFlood = 2000; // fewer bytes than the waiting lines' size bound
    constexpr int kAfter = 40;
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    for (int i = 0; i < kFlood; ++i)
        node.push(floodLine("flood", i));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->backlogSize() > WinTerminal::kBacklogAgeFloorLines; }))
        << "more flood lines waiting in the terminal than a busy moment leaves";
    const qint64 waiting = qint64(t->backlogSize());
    Clock::advance(WinTerminal::kBacklogAgeMs + 1);
    for (int i = 0; i < kAfter; ++i)
        node.push(floodLine("after", i));
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] {
            return t->backlogSize() == 0 && node.pendingLines() == 0 &&
                   seen(t->EditIn->toPlainText()).after.size() == kAfter;
        },
        60000))
        << seen(t->EditIn->toPlainText()).after.size() << " of the lines after the flood shown, "
        << t->backlogSize() << " waiting";
    const Seen s = seen(t->EditIn->toPlainText());
    // What waited past the bound when the clock moved on was skipped, and said so, but for the last
    // few, which a busy moment leaves too.
    EXPECT_GE(s.skipped, waiting - qint64(WinTerminal::kBacklogAgeFloorLines));
    EXPECT_LT(s.flood.size(), kFlood);
    // Every flood line is shown once, in order, or counted; the lines after it all shown, after it.
    EXPECT_EQ(s.flood.size() + s.skipped, kFlood);
    EXPECT_TRUE(ascending(s.flood));
    EXPECT_TRUE(ascending(s.after));
    EXPECT_FALSE(s.afterBeforeFlood);
}

} // namespace
