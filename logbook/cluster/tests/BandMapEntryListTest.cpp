// The master band map's list finds a call's entry through its index: every writer's way into the
// real map (cluster spots, additions by hand, aging, removals, outside writes, clearing) leaves each
// search answering what a walk over the entries answers, and the entries as a plain list gets them.
#include "logbook/cluster/BandMapEntryList.h"
#include "logbook/cluster/BandMapLayout.h"
#include "logbook/cluster/SpotBandMap.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/tests/BandMapTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Op {
    Spot,      // a cluster spot, by the cluster writer's rule
    Hand,      // an addition by hand (line kept), then the one sort
    Age,       // the lifetime sweep: entries before `when` go
    Remove,    // the entry of the call and band leaves, as a Ctrl-click removes it
    MoveBand,  // an outside write puts the call's entry on band `qrg` (as a number)
    Recolour,  // an outside write through the list's iterators, as the worked colour's writer does
    Clear,
};

struct Step {
    Op op;
    const char* call;
    double qrg;
    int band;
    int minute; // the spot's time (Age: the cut-off), minutes after 10:00
};

QDateTime at(int minute) {
    return QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC).addSecs(qint64(minute) * 60);
}

std::string show(const std::vector<DxSpot>& dx) {
    std::string out;
    for (const DxSpot& s : dx)
        out += (s.callsign + '@' + QString::number(s.qrg, 'f', 1) + '/' + QString::number(s.xband) + ' ' +
                s.datetime + ' ' + s.spotcolor.name() + ' ' + s.fullspot + ';')
                   .toStdString();
    return out;
}

class BandMapEntryListTest : public BandMapTest {};

TEST_F(BandMapEntryListTest, EveryWritersWayKeepsEachSearchEqualToAWalk) {
    const Step steps[] = {
        {Op::Spot, "K1ABC", 14025.0, 5, 0},   {Op::Spot, "DL1XX", 14010.0, 5, 1},
        {Op::Spot, "k1abc", 14027.0, 5, 2},   // a repeat, letter case aside: updated in place
        {Op::Spot, "K1ABC", 7025.0, 3, 3},    // the same call on another band: its own entry
        {Op::Spot, "G4AAA", 14027.0, 5, 4},   // equal frequency: after the other
        {Op::Spot, "DL1XX", 14100.0, 5, 5},   // a repeat that moves out of order
        {Op::Spot, "JA1ZZ", 14050.0, 5, 6},   // appended to a list out of order: sorted whole
        {Op::Hand, "W1AW", 14030.0, 5, 7},    {Op::Hand, "g4aaa", 14001.0, 5, 8},
        {Op::Spot, "VK2QQ", 21010.0, 7, 9},   {Op::Spot, "ZL1AA", 3510.0, 2, 10},
        {Op::Remove, "JA1ZZ", 0, 5, 0},       {Op::Remove, "K1ABC", 0, 3, 0},
        {Op::Remove, "NOPE", 0, 5, 0},        {Op::MoveBand, "W1AW", 6, 5, 0},
        {Op::Spot, "W1AW", 14031.0, 5, 11},   {Op::Spot, "W1AW", 14032.0, 6, 12},
        {Op::Recolour, "", 0, 0, 0},          {Op::Spot, "PY2AA", 14020.0, 5, 13},
        {Op::Age, "", 0, 0, 5},               {Op::Spot, "DL1XX", 14005.0, 5, 14},
        {Op::Spot, "K1ABC", 14090.0, 5, 15},  {Op::Age, "", 0, 0, 14},
        {Op::Clear, "", 0, 0, 0},             {Op::Spot, "K1ABC", 14025.0, 5, 16},
        {Op::Hand, "K1ABC", 14026.0, 5, 17},  {Op::Spot, "EA8ZZ", 14000.0, 5, 18},
    };
    const char* probes[] = {"K1ABC", "k1abc", "DL1XX", "G4AAA", "JA1ZZ", "W1AW", "VK2QQ", "ZL1AA",
                            "PY2AA", "EA8ZZ", "NOPE"};

    WinBandMap& m = WinBandMap::Get();
    m.dx.clear();
    m.SortArray.clear();
    // The same steps on plain lists, which have no index.
    std::vector<DxSpot> plain;
    std::vector<double> plainSorts;

    int n = 0;
    for (const Step& st : steps) {
        const QString call = QString::fromLatin1(st.call);
        SCOPED_TRACE(testing::Message() << "step " << n++ << " " << st.call);
        switch (st.op) {
        case Op::Spot: {
            SpotAnalysis a;
            a.dxCall = call;
            a.qrg = st.qrg;
            a.band = st.band;
            a.spotColor = QColor(0, 0, 200);
            const QString line = QStringLiteral("DX de X: %1 %2").arg(st.qrg).arg(call);
            SpotBandMap::Enter(m.dx, m.SortArray, a, at(st.minute), line);
            SpotBandMap::Enter(plain, plainSorts, a, at(st.minute), line);
            break;
        }
        case Op::Hand: {
            DxSpot s = spot(call, st.qrg);
            s.xband = st.band;
            s.datetime = at(st.minute).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            s.spotcolor = BandMapEntry::GreyInLog();
            BandMapEntry::Enter(m.dx, m.SortArray, s, BandMapEntry::Fullspot::Keep);
            BandMapEntry::SortByFrequency(m.dx, m.SortArray);
            BandMapEntry::Enter(plain, plainSorts, s, BandMapEntry::Fullspot::Keep);
            BandMapEntry::SortByFrequency(plain, plainSorts);
            break;
        }
        case Op::Age: {
            const QString cut = at(st.minute).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            EXPECT_EQ(BandMapLayout::Sweep(m.dx, m.SortArray, cut), BandMapLayout::Sweep(plain, plainSorts, cut));
            break;
        }
        case Op::Remove: {
            const int i = BandMapEntry::Find(plain, call, st.band);
            if (i >= 0) {
                plain.erase(plain.begin() + i);
                plainSorts.erase(plainSorts.begin() + i);
                // As the Ctrl-click removes it.
                m.dx.erase(m.dx.entries().begin() + i);
                m.SortArray.erase(m.SortArray.begin() + i);
            }
            break;
        }
        case Op::MoveBand: {
            const int i = BandMapEntry::Find(plain, call, st.band);
            ASSERT_GE(i, 0);
            plain[std::size_t(i)].xband = int(st.qrg);
            m.dx[std::size_t(i)].xband = int(st.qrg);
            break;
        }
        case Op::Recolour:
            for (DxSpot& s : plain)
                s.spotcolor = QColor(0, 128, 0);
            for (DxSpot& s : m.dx)
                s.spotcolor = QColor(0, 128, 0);
            break;
        case Op::Clear:
            m.dx.clear();
            m.SortArray.clear();
            plain.clear();
            plainSorts.clear();
            break;
        }
        ASSERT_EQ(show(m.dx.entries()), show(plain));
        EXPECT_EQ(m.SortArray, plainSorts);
        for (const char* p : probes)
            for (int band = 0; band <= 12; ++band) {
                const QString c = QString::fromLatin1(p);
                // The entries as a plain list are walked; the map's list asks its index.
                EXPECT_EQ(BandMapEntry::Find(m.dx, c, band), BandMapEntry::Find(m.dx.entries(), c, band))
                    << p << " band " << band;
            }
    }
}

} // namespace
