// The master band map within a reader's turn: the spots the turn enters are drawn, and the table
// refreshed, together when the turn ends, and then show exactly as when drawn spot by spot.
#include "logbook/cluster/tests/BandMapTest.h"

#include "logbook/cluster/SpotOutput.h"
#include "logbook/cluster/WinBandMap.h"

#include <QTreeWidget>

#include <tuple>

namespace {

using BandMapTurn = BandMapTest;

SpotAnalysis spotOf(const QString& call, double kHz) {
    SpotAnalysis a;
    a.dxCall = call;
    a.qrg = kHz;
    a.band = DXCC::QRGtoxBand(kHz);
    a.spotColor = QColor(255, 10, 10);
    return a;
}

QStringList drawn(const WinBandMap& m) {
    return QStringList(m.CanMap->spots.calls.begin(), m.CanMap->spots.calls.end());
}

} // namespace

TEST_F(BandMapTurn, TheSpotsOfATurnAreDrawnTogetherWhenItEnds) {
    WinBandMap& m = master({spot(QStringLiteral("DL1AA"), 14010.0)});
    ASSERT_EQ(drawn(m), QStringList{QStringLiteral("DL1AA")});
    const QDateTime when = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const std::vector<std::pair<QString, double>> spots = {
        {QStringLiteral("OH2BB"), 14030.0}, {QStringLiteral("G3CC"), 14005.0}, {QStringLiteral("SM5DD"), 14020.0}};
    {
        const WinBandMap::Batch turn;
        for (const auto& [call, kHz] : spots)
            SpotOutput::EnterBandMap(spotOf(call, kHz), when, QString());
        {
            // A batch inside the turn's ends without drawing.
            const WinBandMap::Batch inner;
            SpotOutput::EnterBandMap(spotOf(QStringLiteral("EA7EE"), 14025.0), when, QString());
        }
        EXPECT_EQ(m.dx.size(), 5u) << "the list takes each spot at once";
        EXPECT_EQ(drawn(m), QStringList{QStringLiteral("DL1AA")}) << "drawn before the turn ended";
    }
    QStringList placed = drawn(m);
    placed.sort();
    EXPECT_EQ(placed, (QStringList{QStringLiteral("DL1AA"), QStringLiteral("EA7EE"), QStringLiteral("G3CC"),
                                   QStringLiteral("OH2BB"), QStringLiteral("SM5DD")}));
    // The same placing as the spots drawn one by one.
    const std::vector<BandMapLayout::SpotMark> together = m.CanMap->spots.marks;
    m.SpotsChanged();
    ASSERT_EQ(m.CanMap->spots.marks.size(), together.size());
    for (std::size_t k = 0; k < together.size(); ++k) {
        const BandMapLayout::SpotMark &now = m.CanMap->spots.marks[k], &then = together[k];
        EXPECT_EQ(std::tie(now.index, now.tickY, now.fits, now.x, now.baseline),
                  std::tie(then.index, then.tickY, then.fits, then.x, then.baseline))
            << k;
    }

    // The table page: its rows follow when the turn ends.
    m.PushTable_Action();
    ASSERT_EQ(m.ListTable->topLevelItemCount(), 5);
    {
        const WinBandMap::Batch turn;
        SpotOutput::EnterBandMap(spotOf(QStringLiteral("ON4FF"), 14015.0), when, QString());
        EXPECT_EQ(m.ListTable->topLevelItemCount(), 5);
    }
    EXPECT_EQ(m.ListTable->topLevelItemCount(), 6);
}
