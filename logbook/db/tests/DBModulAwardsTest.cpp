// The award marks on a real fixture log: every grouped mark equals the cell's own existence
// select, for every pop-up combination; the searches list what the marks count, with every value
// bound.
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/DBModul_Awards.h"
#include "logbook/db/tests/AwardsFixture.h"

#include <QDir>

using namespace DBModul::Awards;

namespace {

class AwardsTest : public dbtest::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(awards::saveFixtureLog(xdg.path(QStringLiteral("Log"))));
        const QString log = DBModul::DBase()->file();
        QDir().mkpath(xdg.dataFolder());
        awards::writeIotaFile(xdg.dataFolder() + QStringLiteral("/IOTA.rsd"));
        ref = std::make_unique<awards::PerCell>(log);
        notes->clear();
    }
    static QString cells(BandMask m, int first, int last) {
        QString s;
        for (int b = first; b <= last; ++b)
            s += has(m, b) ? QLatin1Char('X') : QLatin1Char(' ');
        return s;
    }
    QList<qint64> ids(const DBModul::Statement& s) {
        QStringList values;
        for (const QVariant& v : s.values)
            values << v.toString();
        return ref->ids(s.sql, values);
    }
    std::unique_ptr<awards::PerCell> ref;
};

const QStringList kStates = {"CT", "ME", "MA", "NH", "RI", "VT", "NJ", "NY", "DE", "MD", "PA", "AL", "FL",
                             "GA", "KY", "NC", "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX", "CA",
                             "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY", "MI", "OH", "WV", "IL", "IN",
                             "WI", "CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD", "HI", "AK"};

TEST_F(AwardsTest, ZoneStateAndDokMarksEqualTheCellsOwnSelects) {
    for (int mode = 0; mode < 4; ++mode)
        for (int q = 0; q < 4; ++q) {
            const Filter f{mode, q};
            SCOPED_TRACE(testing::Message() << "mode " << mode << " qsl " << q);
            const auto cq = ZoneMarks(Zone::CQ, f), itu = ZoneMarks(Zone::ITU, f);
            ASSERT_TRUE(cq && itu);
            for (int z = 1; z <= 40; ++z)
                EXPECT_EQ(cells(cq->value(QString::number(z)), 1, 10), ref->zoneCells("cq", z, mode, q)) << z;
            for (int z = 1; z <= 75; ++z)
                EXPECT_EQ(cells(itu->value(QString::number(z)), 1, 10), ref->zoneCells("itu", z, mode, q)) << z;
            const auto states = StateMarks(f);
            ASSERT_TRUE(states);
            for (const QString& s : kStates)
                EXPECT_EQ(cells(states->value(s), 1, 10), ref->stateCells(s, mode, q)) << s.toStdString();
            const auto doks = DokMarks(f);
            ASSERT_TRUE(doks);
            for (const QString& d : ref->dokRows())
                EXPECT_EQ(cells(doks->value(d), 1, 12), ref->dokCells(d, mode, q)) << d.toStdString();
        }
    EXPECT_EQ(DokRows().value_or(QStringList()), ref->dokRows());
    EXPECT_EQ(ref->dokRows(), (QStringList{"A01", "B22", "C05", "P33", "Q'1", "Z99"}));
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(AwardsTest, PrefixAndCountyRowsAndMarksEqualTheCellsOwnSelects) {
    for (int mode = 0; mode < 4; ++mode)
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " qsl " << q);
            const Filter f{mode, q, Modes::Classes};
            for (const auto& [key, column] : {std::pair{LogKey::Prefix, "prefix"}, std::pair{LogKey::County, "county"}}) {
                const auto rows = KeyRows(key, f);
                ASSERT_TRUE(rows);
                std::vector<std::pair<QString, QString>> got;
                for (const KeyMarks& k : *rows)
                    got.emplace_back(k.key, cells(k.bands, 1, 10));
                EXPECT_EQ(got, ref->keyRows(column, mode, q)) << column;
            }
        }
}

TEST_F(AwardsTest, RegionMarksEqualTheCellsOwnSelects) {
    struct Case {
        Region region;
        const char* condition;
        bool byBand;
    };
    const Case cases[] = {
        {Region::FrenchDepartments, "upper(state)=? and (dxccadif=227 or dxccadif=214)", true},
        {Region::ItalianProvinces, "upper(state)=? and (dxccadif=248 or dxccadif=225)", true},
        {Region::RussianDistricts, "upper(state)=? and (dxccadif=54 or dxccadif=126 or dxccadif=15)", false},
        {Region::PolishDistricts, "upper(state)=? and dxccadif=269", false},
    };
    for (const Case& c : cases) {
        const std::vector<RegionRow> rows = RegionRows(c.region);
        ASSERT_FALSE(rows.empty());
        for (int mode = 0; mode < 4; ++mode)
            for (int q = 0; q < 4; ++q) {
                const auto marks = RegionMarksOf(c.region, {mode, q});
                ASSERT_TRUE(marks);
                for (const RegionRow& r : rows) {
                    const int entity = RegionEntity(c.region, r.code);
                    const QString condition =
                        entity ? QStringLiteral("dxccadif=%1").arg(entity) : QLatin1String(c.condition);
                    const BandMask m = RegionMark(*marks, c.region, r.code);
                    const QString got = c.byBand ? cells(m, 1, 10) : (has(m, 0) ? QStringLiteral("X") : QString());
                    EXPECT_EQ(got, ref->regionCells(condition, r.code, entity != 0, c.byBand, mode, q))
                        << r.code.toStdString() << " mode " << mode << " qsl " << q;
                }
            }
    }
    // "971" counts by its entity whatever the state; a lower-case code of the file counts nothing.
    const auto all = RegionMarksOf(Region::FrenchDepartments, {});
    EXPECT_EQ(cells(RegionMark(*all, Region::FrenchDepartments, "971"), 1, 10), "        X ");
    EXPECT_EQ(RegionMark(*all, Region::FrenchDepartments, "ab"), 0u);
    EXPECT_EQ(cells(RegionMark(*all, Region::FrenchDepartments, "2A"), 1, 10), "  X       ");
}

TEST_F(AwardsTest, GridAndIotaMarksEqualTheCellsOwnSelects) {
    const QStringList rows = GridRows().value_or(QStringList());
    EXPECT_EQ(rows, ref->gridRows());
    EXPECT_TRUE(rows.contains("JO31") && rows.contains("jo31") && rows.contains("JO3") && rows.contains("J_31"));
    EXPECT_TRUE(rows.contains("JN58"));
    EXPECT_FALSE(rows.contains("JN59")); // 23 cm without a satellite
    for (int q = 0; q < 4; ++q) {
        const auto marks = GridMarksOf({0, q});
        ASSERT_TRUE(marks);
        for (const QString& s : rows) {
            const GridMark m = GridMarkOf(*marks, s);
            QStringList got;
            for (int b = 9; b <= 12; ++b)
                got << (has(m.bands, b) ? QStringLiteral("X") : QString());
            got << (m.sat ? QStringLiteral("X") : QString());
            EXPECT_EQ(got.join('|'), ref->gridCells(GridPattern(s), q)) << s.toStdString() << " qsl " << q;
        }
    }
    const auto worked = GridMarksOf({});
    EXPECT_EQ(GridMarkOf(*worked, "J_31").bands, bit(10)); // "_" is no wild card: JX31 stays out

    const auto iota = IotaMarks();
    ASSERT_TRUE(iota);
    for (const Island& i : Islands(0)) {
        const IotaStatus s = iota->value(i.reference);
        EXPECT_EQ((std::array<bool, 4>{s.worked, s.paper, s.lotw, s.eqsl}), ref->iota(i.reference))
            << i.reference.toStdString();
    }
}

TEST_F(AwardsTest, IslandsByAreaWithTheirRegionLetters) {
    QStringList europe;
    for (const Island& i : Islands(5))
        europe << i.reference;
    EXPECT_EQ(europe, (QStringList{"EU-005", "EU-011", "EU-026"}));
    QStringList arctic;
    for (const Island& i : Islands(10))
        arctic << i.reference + QLatin1Char(':') + i.region;
    EXPECT_EQ(arctic, (QStringList{"NA-001:A", "EU-026:A"}));
    for (const Island& i : Islands(12))
        EXPECT_EQ(i.region, "BW");
    EXPECT_EQ(Islands(1).size(), Islands(0).size());
}

TEST_F(AwardsTest, SearchesListWhatTheMarksCountWithBoundValues) {
    const Filter none{};
    // Alaska by its entity, not by the USA's key.
    EXPECT_EQ(ids(StateSearch("AK", none)),
              ref->ids("select id from logbook where upper(state)='AK' and dxccadif in (291,6,110)"));
    EXPECT_FALSE(ids(StateSearch("AK", none)).isEmpty());
    EXPECT_EQ(ids(StateSearch("MD", none)),
              ref->ids("select id from logbook where upper(state) in ('MD','DC') and dxccadif=291"));
    // Counties: letter case and outer blanks ignored on both sides.
    EXPECT_EQ(ids(KeySearch(LogKey::County, " kings", none)),
              ref->ids("select id from logbook where upper(trim(county))='KINGS'"));
    EXPECT_EQ(ids(KeySearch(LogKey::County, "O'Brien", none)).size(), 1);
    EXPECT_EQ(ids(KeySearch(LogKey::Prefix, "O'1", none)).size(), 1);
    // Squares case-blind, "_" literal.
    EXPECT_EQ(ids(GridSearch("JO31", none)), ref->ids("select id from logbook where upper(locator) like 'JO31%' and "
                                                     "band in ('10m','6m','2m','70cm') or upper(locator) like 'JO31%' and length(satname)>2"));
    EXPECT_EQ(ids(GridSearch("J_31", none)).size(), 1);
    // Regions: entity rows by entity, codes with a quote bound unchanged.
    EXPECT_EQ(ids(RegionSearch(Region::FrenchDepartments, "971", none)), ref->ids("select id from logbook where dxccadif=79"));
    EXPECT_EQ(ids(RegionSearch(Region::ItalianProvinces, "X'Y", none)).size(), 1);
    EXPECT_EQ(ids(ZoneSearch(Zone::ITU, "59", {2, 0})), QList<qint64>());
    EXPECT_EQ(ids(ZoneSearch(Zone::ITU, "59", none)), ref->ids("select id from logbook where itu=59"));
    EXPECT_EQ(ids(DokSearch("A01", none)), ref->ids("select id from logbook where dxcc='DL' and upper(state)='A01'"));
    EXPECT_EQ(ids(IotaSearch({"EU-005", "EU-011"}, 3)),
              ref->ids("select id from logbook where iota in ('EU-005','EU-011') and lotwqsl='X'"));
    for (const auto& s : {StateSearch("TX", none), KeySearch(LogKey::County, "x'y", none), GridSearch("JO31", none),
                          RegionSearch(Region::PolishDistricts, "BL", none), DokSearch("Q'1", none)})
        EXPECT_FALSE(s.values.empty()) << s.sql.toStdString();
}

TEST_F(AwardsTest, AFailedStatementIsReportedOnceAndGivesNothing) {
    DBModul::DBase()->Connect();
    DBModul::DBase()->SQLExecute("drop table logbook");
    DBModul::DBase()->Commit();
    DBModul::DBase()->Close();
    notes->clear();
    EXPECT_FALSE(ZoneMarks(Zone::CQ, {}).has_value());
    EXPECT_EQ(notes->messages.size(), 1);
    DBModul::ClearDBase();
    notes->clear();
    EXPECT_FALSE(StateMarks({}).has_value());
    EXPECT_EQ(notes->messages, QStringList{"You haven't selected a database yet!"});
}

} // namespace
