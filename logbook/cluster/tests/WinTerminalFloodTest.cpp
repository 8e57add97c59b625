// The terminal against a busy or hostile node and as the operator reads it: the window keeps
// answering whatever the node sends, lines keep their order, the output follows the newest line
// unless the operator has scrolled up, and an ended link says why.
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"
#include <QTest>

#include "common/ui/OutputArea.h"
#include "logbook/cluster/ClusterReader.h"
#include "testing/TickGapWatch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

namespace {

using TerminalFlood = ClusterWindowTest;

QByteArray numberedSpot(int i) {
    // As a skimmer network sends them: a few hundred stations, each spotted again and again.
    const QByteArray call = "E7" + QByteArray::number(i % 7 + 1) + "Q" + QByteArray(1, char('A' + (i / 7) % 26)) +
                            QByteArray(1, char('A' + (i / 182) % 3));
    return TelnetNode::spotLine("K1TTT-#", 14000.0 + (i % 300), call, "CW 22 dB #" + QByteArray::number(i),
                                "1231Z");
}

// Every line the output area is given, as it is given (the area itself keeps only its last ones).
class ShownLines {
public:
    explicit ShownLines(OutputArea* area) {
        QObject::connect(area->document(), &QTextDocument::contentsChange, area,
                         [this, doc = area->document()](int pos, int, int added) {
                             if (added <= 0) return;
                             QTextCursor c(doc);
                             c.setPosition(pos);
                             c.setPosition(qMin(pos + added, doc->characterCount() - 1), QTextCursor::KeepAnchor);
                             text_ += c.selectedText();
                         });
    }
    QStringList lines() const { return text_.split(QChar::ParagraphSeparator); }
    qsizetype size() const { return text_.size(); }
    bool has(const QString& line) const {
        return text_.contains(QChar::ParagraphSeparator + line + QChar::ParagraphSeparator);
    }

private:
    QString text_;
};

// Waits until `done` holds while the terminal keeps showing lines: a slow or loaded machine only
// takes longer, a terminal that stops showing anything for ten seconds fails (three minutes in all).
bool waitWhileShowing(const ShownLines& shown, const std::function<bool()>& done) {
    QElapsedTimer all;
    all.start();
    while (!done()) {
        const qsizetype before = shown.size();
        if (all.elapsed() > 180000 ||
            !WindowDriver::waitUntil([&] { return done() || shown.size() != before; }, 10000))
            return false;
    }
    return true;
}

// The number after "#" of each spot line among `lines`, in order; `skipped` adds up the notes.
QList<int> spotNumbers(const QStringList& lines, qint64& skipped) {
    QList<int> numbers;
    static const QRegularExpression spot(QStringLiteral("CW 22 dB #(\\d+)"));
    static const QRegularExpression note(QStringLiteral("^\\*\\*\\* (\\d+) line\\(s\\) skipped"));
    for (const QString& line : lines) {
        if (const auto m = spot.match(line); m.hasMatch()) numbers << m.captured(1).toInt();
        if (const auto m = note.match(line); m.hasMatch()) skipped += m.captured(1).toLongLong();
    }
    return numbers;
}

// Whether the view shows the line that contains `text`.
bool shows(OutputArea* a, const QString& text) {
    const int top = a->cursorForPosition(QPoint(2, 2)).blockNumber();
    const int bottom = a->cursorForPosition(QPoint(2, a->viewport()->height() - 2)).blockNumber();
    for (QTextBlock b = a->document()->lastBlock(); b.isValid(); b = b.previous())
        if (b.text().contains(text)) return b.blockNumber() >= top && b.blockNumber() <= bottom;
    return false;
}

// The spot analysis runs without country data here: a sanitizer build analyses a few hundred spots a
// second with it (the release build's rate is measured in the cluster pipeline bench).
TEST_F(TerminalFlood, AThousandSpotsASecondThenRandomBytesNeverStallTheWindow) {
    // Real periods: a part of a line waits its two seconds before it is shown alone.
    WinTerminal::setTimeScale(1);
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    ShownLines shown(t->EditIn);
    // Lines waiting and bytes held never pass their bounds; the loop keeps turning.
    qint64 mostWaiting = 0, mostHeld = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        mostWaiting = std::max(mostWaiting, t->backlogBytes());
        mostHeld = std::max(mostHeld, t->TCP->bytesAvailable());
    });
    sample.start(10);
    TickGapWatch watch(20);
    watch.start();

    // Four seconds of spots at a thousand a second: in order, each shown once or counted in a
    // note (a sanitizer build cannot show them all at that rate and skips some; a release build
    // shows them all).
    constexpr int kSpots = 4000;
    node.setRate(1000);
    for (int i = 0; i < kSpots; ++i)
        node.push(numberedSpot(i));
    node.push("after the spots");
    ASSERT_TRUE(waitWhileShowing(shown, [&] { return shown.has("after the spots"); }))
        << "\"after the spots\" not shown: " << node.pendingLines() << " lines at the node, "
        << t->backlogSize() << " in the terminal";
    qint64 skipped = 0;
    QStringList lines = shown.lines();
    const QList<int> spots = spotNumbers(lines, skipped);
    EXPECT_TRUE(std::is_sorted(spots.begin(), spots.end()));
    EXPECT_EQ(std::adjacent_find(spots.begin(), spots.end()), spots.end()) << "a line shown twice";
    EXPECT_EQ(spots.size() + skipped, kSpots);
    if (!spots.isEmpty()) {
        EXPECT_EQ(spots.last(), kSpots - 1) << "the newest are kept";
    }
    qInfo() << "spots shown" << spots.size() << "skipped" << skipped << "longest gap" << watch.longestGapMs()
            << "ms";
    watch.stop();

    // Then two megabytes of noise at once, eight times what the terminal holds back: what it
    // skipped is told, the lines after it are shown in order.
    node.setRate(0);
    QByteArray noise(2 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(56);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    noise += "\r\n";
    int noiseLines = 0;
    {
        ClusterReader count;
        count.onLine = [&](const QByteArray&) { ++noiseLines; };
        count.feed(noise);
    }
    node.sendRaw(noise);
    for (const char* l : {"after one", "after two", "after three"})
        node.push(l);
    // The test's own work on the noise is not the window's: the watch runs from here, counting the
    // turns of the loop that came while the flood's lines waited in the terminal.
    watch.start([&] { return t->backlogSize() > 0; });
    ASSERT_TRUE(waitWhileShowing(shown, [&] { return t->backlogSize() == 0 && shown.has("after three"); }))
        << "\"after three\" not shown: " << t->backlogSize() << " lines in the terminal after the noise";
    watch.stop();
    sample.stop();

    // The flood is worked off over many turns, other events served between them (the lines skipped
    // below show that it outran the window, so lines were waiting).
    EXPECT_GT(watch.ticks(), 0) << "the window stood still under the noise";
    EXPECT_LE(mostWaiting, WinTerminal::kBacklogBytes + WinTerminal::kReadBuffer);
    EXPECT_LE(mostHeld, WinTerminal::kReadBuffer + WinTerminal::kReadSlice);
    lines = shown.lines();
    const qsizetype from = lines.indexOf("after the spots"), one = lines.indexOf("after one");
    ASSERT_GT(one, from);
    // After the spots: the noise lines shown, the notes of those skipped, then the three lines in
    // order. A note may come after the lines that follow what it counts (one note a second at most).
    QStringList after;
    qint64 shownNoise = 0;
    skipped = 0;
    for (qsizetype i = from + 1; i < lines.size(); ++i) {
        qint64 n = 0;
        spotNumbers({lines[i]}, n);
        if (n > 0)
            skipped += n;
        else if (lines[i].startsWith(QLatin1String("after ")))
            after << lines[i];
        else if (i < one)
            ++shownNoise;
    }
    EXPECT_EQ(after, QStringList({"after one", "after two", "after three"}));
    EXPECT_GT(skipped, 0) << "two megabytes at once arrive faster than they can be shown";
    EXPECT_EQ(shownNoise + skipped, noiseLines) << "every noise line shown or counted as skipped";
    EXPECT_TRUE(shows(t->EditIn, QStringLiteral("after three")));
    qInfo() << "noise lines" << noiseLines << "skipped" << skipped << "longest gap" << watch.longestGapMs() << "ms";
}

TEST_F(TerminalFlood, TheOutputFollowsTheNewestLineUnlessScrolledUpAndCtrlEndReturns) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    for (int i = 1; i <= 200; ++i)
        node.push("line " + QByteArray::number(i) + " of the node");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("line 200 of"); }));
    EXPECT_TRUE(shows(t->EditIn, "line 200 of"));

    // Scrolled up: the place stays while lines arrive.
    t->EditIn->verticalScrollBar()->setValue(50);
    const QString place = t->EditIn->cursorForPosition(QPoint(2, 2)).block().text();
    for (int i = 201; i <= 260; ++i)
        node.push("line " + QByteArray::number(i) + " of the node");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("line 260 of"); }));
    EXPECT_EQ(t->EditIn->cursorForPosition(QPoint(2, 2)).block().text(), place);
    EXPECT_FALSE(shows(t->EditIn, "line 260 of"));

    // Ctrl+End where the focus is, in the command line.
    WindowDriver d(t);
    ASSERT_TRUE(d.click("EditCmd"));
    QTest::keyClick(t->EditCmd, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(shows(t->EditIn, "line 260 of"));
    node.push("line 261 of the node");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("line 261 of"); }));
    EXPECT_TRUE(shows(t->EditIn, "line 261 of"));
}

TEST_F(TerminalFlood, AnEndedLinkSaysWhy) {
    struct Case {
        const char* name;
        const char* address;
        std::function<void(TelnetNode&, WinTerminal*)> end;
        const char* why;
    };
    const Case cases[] = {
        {"refused", "127.0.0.1", [](TelnetNode& n, WinTerminal*) { n.stop(); }, "the node refused the connection"},
        {"host not found", "no-such-node.invalid", nullptr, "host not found"},
        {"closed by the node", "127.0.0.1", [](TelnetNode& n, WinTerminal*) { n.closeClients(); },
         "closed by the node"},
        {"silent node", "127.0.0.1", [](TelnetNode& n, WinTerminal*) { n.setSilent(true); },
         "timed out, the node did not answer"},
        {"the operator", "127.0.0.1",
         [](TelnetNode&, WinTerminal* t) { ASSERT_TRUE(WindowDriver(t).click("PushConnect")); },
         "closed by the operator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetNode n;
        {
            settings(false);
            plist p(prefsPath());
            p.root->child("Cluster")->SetString(
                "0", QStringLiteral("Test#%1#%2##").arg(QString::fromLatin1(c.address)).arg(n.port()));
            p.Save();
        }
        if (QLatin1String(c.name) == QLatin1String("refused")) n.stop();
        WinTerminal* t = open();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(WindowDriver(t).click("PushConnect"));
        const bool reaches = QLatin1String(c.name) != QLatin1String("refused") && c.end;
        if (reaches) {
            ASSERT_TRUE(n.waitForClient());
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return connected(t); }));
            c.end(n, t);
        }
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return t->EditIn->toPlainText().contains(QStringLiteral("*** Disconnected: ")); }, 15000))
            << t->EditIn->toPlainText().toStdString();
        EXPECT_TRUE(t->EditIn->toPlainText().contains(QStringLiteral("*** Disconnected: ") + c.why))
            << t->EditIn->toPlainText().toStdString();
        EXPECT_EQ(t->PushConnect->text(), "Connect");
        delete t;
    }
}

} // namespace
