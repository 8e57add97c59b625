// Forty lines of an evening on a DX cluster, sent by a node on 127.0.0.1 to a real terminal and
// through the real spot analysis into the open DX spot window and the per-call windows: the rows of
// every list, the per-call windows, the page captions and the text view, compared with the table
// kept beside this test. The lines come in four bursts minutes apart on a fixed clock, so that the
// replacements carry newer times and the ages differ.
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "common/ui/FormControls.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"
#include "logbook/cluster/tests/SpotTestSupport.h"

#include "logbook/cluster/SpotLists.h"
#include "testing/Golden.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include "common/ui/OutputArea.h"
#include <QTextEdit>
#include <QTimeZone>

namespace {

struct Burst {
    int minute; // of the clock, after 12:00 UTC
    std::vector<QByteArray> lines;
};

// Spots, WWV/WCY bulletins and announcements as a node interleaves them. Watched: E79Q and VP8*;
// LoTW users: IK2JET and VP8LP.
std::vector<Burst> evening() {
    using N = TelnetNode;
    return {
        {0,
         {N::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1200Z"),
          N::spotLine("SQ5AM", 7012.0, "E79Q", "", "1200Z"),
          N::wwvLine("W0MU", "SFI=150, A=5, K=1, No Storms -> No Storms"),
          N::spotLine("PA3ABC", 144300.0, "DL1XYZ", "SSB JO22", "1200Z"),
          N::spotLine("KM3T-2-#", 14022.5, "LZ1FH", "CW 25 WPM CQ", "1200Z"),
          N::spotLine("W3LPL", 28400.0, "UA3ABC", "59 in MD", "1200Z"),
          N::announcement("DL0XX", "DARC 10m contest this weekend"),
          N::spotLine("DK0TU", 21074.0, "JA1XYZ", "FT8 -12 dB", "1200Z"),
          N::spotLine("OH2BH", 3525.0, "E79Q", "", "1200Z"),
          N::spotLine("F5IN", 50313.0, "CT1HZE", "FT8 IM58", "1200Z")}},
        {5,
         {// Same call, mode word and band: replaces the first row.
          N::spotLine("DK0TU", 14061.0, "IK2JET", "tnx", "1205Z"),
          // The same call on another band: a second row.
          N::spotLine("OH2BH", 7005.0, "IK2JET", "", "1205Z"),
          // A skimmer repeat within 0.3 kHz and 15 minutes: recorded, never shown.
          N::spotLine("KM3T-2-#", 14022.6, "LZ1FH", "CW 24 WPM CQ", "1205Z"),
          N::spotLine("DL8LAS", 144050.0, "OZ1ABC", "CW 539 JO65", "1205Z"),
          N::wcyLine("DK0WCY-1", "K=2 expK=3 A=9 R=66 SFI=127 SA=qui GMF=qui Au=no"),
          N::spotLine("VE7CC", 18100.0, "VP8LP", "RTTY CQ", "1205Z"),
          N::spotLine("EA5WU", 10116.0, "EA8TL", "AF-004 Tenerife", "1205Z"),
          N::spotLine("G4ABC", 1832.0, "ZL2IFB", "LP", "1205Z"),
          N::spotLine("N2WQ", 24940.0, "4X4DZ", "", "1205Z"),
          N::spotLine("JA1YKX", 14195.0, "3Y0J", "up 5", "1205Z")}},
        {20,
         {N::spotLine("SQ5AM", 7013.5, "E79Q", "up 2", "1220Z"),
          N::spotLine("W1AW", 14230.0, "VP8LP", "59", "1220Z"),
          N::announcement("SV1XV", "QRV on 6m now"),
          N::spotLine("I2XYZ", 432200.0, "DJ5XX", "tropo JN45", "1220Z"),
          N::spotLine("ON4UN", 3795.0, "RA3XYZ", "", "1220Z"),
          N::spotLine("PY2ABC", 28074.0, "PY1XX", "FT8", "1220Z"),
          N::spotLine("K1TTT", 21025.0, "KH6AA", "", "1220Z"),
          // 2 m, same call and mode word: replaces in the all-bands list, which alone has it.
          N::spotLine("DL1ABC", 144300.0, "DL1XYZ", "SSB 55", "1220Z"),
          N::spotLine("9A1AA", 14080.0, "YU1ABC", "PSK31 CQ", "1220Z"),
          N::spotLine("UA9CDC", 50110.0, "UN7ABC", "", "1220Z")}},
        {40,
         {N::spotLine("VK2XX", 14002.0, "ZL1ABC", "", "1240Z"),
          // The skimmer again after 35 minutes: shown, and it replaces the 20 m row.
          N::spotLine("SJ2W-#", 14060.1, "IK2JET", "CW 22 WPM", "1240Z"),
          N::wwvLine("VE7CC", "SFI=152, A=4, K=1, No Storms -> No Storms"),
          // The watched call in another mode word on 40 m: a second 40 m row in its window.
          N::spotLine("KB8NW", 7074.0, "E79Q", "FT8", "1240Z"),
          N::spotLine("DF2ABC", 10136.0, "EA8TL", "FT8", "1240Z"),
          N::spotLine("HB9ABC", 1840.0, "VK6LW", "FT8", "1240Z"),
          N::announcement("W3LPL", "CQ 160 tomorrow, see you"),
          N::spotLine("4X4DZ", 24891.0, "OD5ZZ", "", "1240Z"),
          // A node that sends the spotter's grid square after the time.
          N::spotLine("G3XYZ", 3525.0, "E79Q", "tnx QSO", "1240Z") + " IO91",
          N::spotLine("LU1ABC", 28400.0, "UA3ABC", "59", "1240Z")}},
    };
}

QString tag(const QColor& c) {
    return c.isValid() ? c.name() : QStringLiteral("-");
}

// One row: its 14 cells, then the tags of the six coloured columns.
QString rowText(const SpotRow& r) {
    QStringList cells(r.cells.begin(), r.cells.end());
    QStringList tags;
    for (int c : {1, 2, 3, 5, 10, 11})
        tags << tag(r.tags[size_t(c)]);
    return cells.join(u'|') + QStringLiteral(" || ") + tags.join(u' ');
}

QString listText(const QString& title, const SpotList& l) {
    QString out = QStringLiteral("== %1: %2 rows\n").arg(title).arg(l.ListCount());
    for (const SpotRow& r : l.rows)
        out += rowText(r) + u'\n';
    return out;
}

// What the operator sees in a view is the list's rows, cell by cell.
void expectViewShows(const SpotListView* v, const SpotList& l, const QString& title) {
    SCOPED_TRACE(title.toStdString());
    const QAbstractItemModel* m = v->model();
    ASSERT_EQ(m->rowCount(), l.ListCount());
    for (int r = 0; r < l.ListCount(); ++r)
        for (int c = 0; c < SpotRow::kColumns; ++c)
            EXPECT_EQ(m->index(r, c).data().toString(), l.rows[size_t(r)].cells[size_t(c)]) << r << "," << c;
}

class WinAnnDxFortyLines : public ClusterWindowTest {
protected:
    const QDateTime start{QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc()};

    void SetUp() override {
        ClusterWindowTest::SetUp();
        analyseSpots(QStringList{QStringLiteral("IK2JET"), QStringLiteral("VP8LP")});
        if (HasFatalFailure()) return;
        s.fixClock(start);
        WinTerminal::setTimeScale(0.05);
    }
    void TearDown() override {
        ClusterWindowTest::TearDown();
        DXCC::Reset();
    }
};

TEST_F(WinAnnDxFortyLines, EveryListPerCallWindowCaptionAndTextLine) {
    settings(true);
    {
        plist p(prefsPath());
        for (const char* key : {"CheckNeverWkd", "CheckneverCfd", "CheckModeNotWkd"})
            p.root->SetBoolean(QLatin1String(key), true);
        p.root->child("AnnCalls")->SetString("0", "E79Q");
        p.root->child("AnnCalls")->SetString("1", "VP8*");
        p.Save();
    }
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    // The start-up collection ends before the evening begins (it re-sorts the lists).
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !t->CollectorInit(); }));
    // The operator has the window open on its text view and the 40 m list sorted by frequency.
    WinAnnDx& dx = WinAnnDx::Get();
    dx.resize(900, 300);
    ASSERT_EQ(dx.TabPanel1, 0);
    emit dx.ListBandCollectorView[3]->header()->sectionClicked(1);
    ASSERT_EQ(dx.ListBandCollector[3].SortedColumn, 1);
    ASSERT_TRUE(dx.ListBandCollector[3].ascending());

    QTabBar* bar = dx.TabPanel1View->tabBar();
    const auto captions = [bar] {
        QStringList c;
        for (int i = 0; i < bar->count(); ++i)
            c << bar->tabText(i);
        return c.join(u',') + u'\n';
    };
    QString marks;
    const std::vector<Burst> bursts = evening();
    size_t lines = 0, spots = 0;
    for (const Burst& b : bursts) {
        SCOPED_TRACE(b.minute);
        s.fixClock(start.addSecs(60 * b.minute));
        for (const QByteArray& l : b.lines) {
            node.push(l);
            ++lines;
            if (l.startsWith("DX de ")) ++spots;
        }
        // Every spot line is recorded, shown or not; each burst ends with a spot.
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return dx.ListDx.size() == spots; }));
        marks += QStringLiteral("after %1: ").arg(b.minute) + captions();
        // Between the bursts the operator looks at the 20 m list, then at all bands.
        if (b.minute == 5) dx.TabPanel1View->setCurrentPage(6);
        if (b.minute == 20) dx.TabPanel1View->setCurrentPage(1);
    }
    ASSERT_EQ(lines, 40u);

    // Five minutes after the last burst the ages are refreshed in every window.
    s.fixClock(start.addSecs(60 * 45));
    dx.RecalcTimesInCollector();
    for (WinAnnCall* c : WinAnnCall::Open())
        c->RecalcTimesInCollector();
    dx.Refresh();

    // The all-bands list, on show and longer than its view, was scrolled to its newest row.
    ASSERT_EQ(dx.TabPanel1View->currentPage(), 1);
    QTest::qWait(0);
    const SpotListView* all = dx.ListCollectorView;
    const QRect shown = all->viewport()->rect();
    EXPECT_FALSE(shown.intersects(all->visualRect(all->model()->index(0, 0))));
    EXPECT_TRUE(shown.contains(all->visualRect(all->model()->index(dx.ListCollector.ListCount() - 1, 0))));

    QString table = SpotListModel::headings().join(u'|') +
                    QStringLiteral(" || tags of QRG, Mode, DX Call, IOTA, dxcc, cq (- none)\n");
    table += listText(QStringLiteral("All"), dx.ListCollector);
    expectViewShows(dx.ListCollectorView, dx.ListCollector, QStringLiteral("All"));
    for (int b = 1; b <= 10; ++b) {
        const QString caption = dx.TabPanel1View->tabBar()->tabText(b + 1);
        table += listText(caption, dx.ListBandCollector[size_t(b)]);
        expectViewShows(dx.ListBandCollectorView[size_t(b)], dx.ListBandCollector[size_t(b)], caption);
    }
    for (const WinAnnCall* c : WinAnnCall::Open()) {
        table += listText(QStringLiteral("WinAnnCall %1 \"%2\"").arg(c->idx).arg(c->Title()), c->ListAnn);
        expectViewShows(c->ListAnnView, c->ListAnn, c->Title());
    }
    table += QStringLiteral("== Captions\n") + marks + QStringLiteral("at the end: ") + captions();
    table += QStringLiteral("== Text view\n");
    for (QTextBlock b = dx.EditOutView->document()->begin(); b.isValid(); b = b.next())
        table += b.text() + u'\n';
    table += QStringLiteral("== WWV\n") + dx.TextWWVView->toPlainText() + u'\n';
    table += QStringLiteral("== Ann\n") + dx.TextAnnView->toPlainText() + u'\n';
    // The bulletin windows hold the same lines.
    ASSERT_NE(WinAnnWWV::IfOpen(), nullptr);
    ASSERT_NE(WinAnnAnn::IfOpen(), nullptr);
    EXPECT_EQ(WinAnnWWV::IfOpen()->EditOut->toPlainText(), dx.TextWWVView->toPlainText());
    EXPECT_EQ(WinAnnAnn::IfOpen()->EditOut->toPlainText(), dx.TextAnnView->toPlainText());
    EXPECT_TRUE(matchesGolden(QStringLiteral(TALVOR_CLUSTER_TEST_DATA "/forty_lines.golden"), table));
}

} // namespace
