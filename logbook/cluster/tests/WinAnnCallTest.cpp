// The per-call spot windows: their numbers, the records under those numbers, the glide of the
// highest-numbered window into a closed one's place, ageing with the self-close, and the settings
// they take from the DX spot window.
#include "logbook/cluster/WinAnnCall.h"

#include "common/platform/Clock.h"
#include "common/platform/Paths.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/cluster/tests/NoonAppTest.h"
#include "testing/TestSession.h"

#include <QHeaderView>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WinAnnCallTest : public NoonAppTest {
protected:
    static QString prefsPath() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
    static QRect record(int n) {
        plist p(prefsPath());
        const auto pos =
            p.root->child(QStringLiteral("WinAnnCall_%1").arg(n))->child(QStringLiteral("WindowPos"));
        return QRect(pos->GetInteger(QStringLiteral("left"), -1), pos->GetInteger(QStringLiteral("top"), -1),
                     pos->GetInteger(QStringLiteral("width"), -1),
                     pos->GetInteger(QStringLiteral("height"), -1));
    }
    SpotRow spot(const char* call, int minutesAgo, const char* band = "20m") const {
        SpotRow r;
        r.cells[1] = QStringLiteral("14025.0");
        r.cells[2] = QStringLiteral("CW");
        r.cells[3] = QString::fromLatin1(call);
        r.cells[9] = QString::fromLatin1(band);
        r.cells[13] = now.addSecs(-60 * minutesAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return r;
    }
};

TEST_F(WinAnnCallTest, LowestFreeNumbers) {
    EXPECT_EQ(WinAnnCall::LowestFree({}), 1);
    EXPECT_EQ(WinAnnCall::LowestFree({1, 2, 4}), 3);
    EXPECT_EQ(WinAnnCall::LowestFree({4, 2, 1}), 3);
    EXPECT_EQ(WinAnnCall::LowestFree({1, 2, 3}), 4);
    EXPECT_EQ(WinAnnCall::LowestFree({2, 3}), 1);
    EXPECT_EQ(WinAnnCall::LowestFree({-1, 1, 1}), 2);
}

TEST_F(WinAnnCallTest, NumbersRecordsAndTheGlide) {
    {
        plist p(prefsPath());
        p.root->SetInteger(QStringLiteral("WinDXFontSize"), 14);
        p.root->SetInteger(QStringLiteral("WinDXTableStyle"), 1);
        p.Save();
    }
    WinAnnCall& one = WinAnnCall::Create();
    WinAnnCall& two = WinAnnCall::Create();
    WinAnnCall& three = WinAnnCall::Create();
    EXPECT_EQ(one.idx, 1);
    EXPECT_EQ(two.idx, 2);
    EXPECT_EQ(three.idx, 3);
    EXPECT_EQ(one.ListAnnView->font().pixelSize(), 14);
    EXPECT_EQ(one.paint.TableStyle, 1);
    // The call's column is hidden: the title holds it.
    EXPECT_TRUE(one.ListAnnView->header()->isSectionHidden(3));
    one.setGeometry(100, 100, 400, 128);
    three.setGeometry(280, 380, 500, 200);
    // The records hold the frame's place and the content's size.
    const QRect before(three.pos(), three.size());
    const QRect place(one.pos(), one.size());
    const QRect inside = one.geometry();
    QPointer<WinAnnCall> gone = &one;
    one.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
    // Numbers and records change at once; the window glides into the place.
    EXPECT_EQ(three.idx, 1);
    EXPECT_EQ(record(3), before);
    EXPECT_EQ(record(1), place);
    ASSERT_TRUE(QTest::qWaitFor([&] { return three.geometry() == inside; }));
    // The next one takes number 3 and opens where number 3 stood.
    WinAnnCall& four = WinAnnCall::Create();
    EXPECT_EQ(four.idx, 3);
    EXPECT_EQ(QRect(four.pos(), four.size()), before);
    // Closing the highest-numbered one moves nothing.
    const QRect twoAt = two.geometry();
    QPointer<WinAnnCall> last = &four;
    four.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return last.isNull(); }));
    EXPECT_EQ(two.geometry(), twoAt);
    EXPECT_EQ(two.idx, 2);
    // While the program quits nothing moves.
    ProgramQuit::begin();
    QPointer<WinAnnCall> first = &three;
    three.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    EXPECT_EQ(two.idx, 2);
    EXPECT_EQ(two.geometry(), twoAt);
}

TEST_F(WinAnnCallTest, AgeingRemovesOldRowsAndTheLastOneClosesTheWindow) {
    WinAnnCall& w = WinAnnCall::Create();
    w.setWindowTitle(QStringLiteral("E79Q"));
    w.ListAnn.rows = {spot("E79Q", 121), spot("E79Q", 120, "40m"), spot("E79Q", 5, "15m")};
    w.SpotAdded();
    w.RecalcTimesInCollector();
    ASSERT_EQ(w.ListAnn.ListCount(), 2);
    EXPECT_EQ(w.ListAnn.rows[0].cells[7], QStringLiteral("2.0 h"));
    EXPECT_EQ(w.ListAnn.rows[1].cells[7], QStringLiteral("5 min"));
    EXPECT_EQ(w.ListAnnView->model()->rowCount(), 2);
    QPointer<WinAnnCall> alive = &w;
    s.advanceClock(200 * 60 * 1000);
    w.RecalcTimesInCollector();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    EXPECT_TRUE(WinAnnCall::Open().empty());
}

} // namespace

namespace {

// A window deleted right after an age refresh: its view goes before the rows it shows.
TEST_F(WinAnnCallTest, DeletedRightAfterAnAgeRefresh) {
    WinAnnCall& w = WinAnnCall::Create();
    for (int i = 0; i < 20; ++i)
        w.ListAnn.Append(spot("E79Q", i, i % 2 ? "20m" : "40m"));
    w.SpotAdded();
    QTest::qWait(0);
    w.RecalcTimesInCollector();
    delete &w;
    EXPECT_TRUE(WinAnnCall::Open().empty());
}

} // namespace
