// The spot database's statements take what the operator typed (the saved-spots window's filter, a
// call, a selected row's manager) as values: text that reads as SQL matches only itself.
#include "logbook/db/SpotStore_Queries.h"

#include "testing/TempXdg.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QFile>

namespace {

using namespace SpotStoreQueries;

class SpotStoreQueriesTest : public ::testing::Test {
protected:
    // Declared before db and so destroyed after it, when the database file under its path has been
    // closed.
    TempXdg xdg;
    std::unique_ptr<SQLite::Database> db;

    void SetUp() override {
        const QString path = xdg.path(QStringLiteral("Cluster.rsd"));
        // OPEN_READWRITE alone doesn't create a missing file, so an empty one is made first;
        // SQLite takes an empty file as an empty database.
        QFile(path).open(QIODevice::WriteOnly);
        db =
            std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
        CreateSchema(*db, QStringLiteral("Talvor2008-Manager"));
        InsertSpots(*db, {{"O'BRIEN", "W1'X", "EU-005", "2024-06-01 10:00:00", "DX de A: 14000.0 O'BRIEN"},
                          {"K1ABC", "W1XX", "NA-001", "2024-06-01 11:00:00", {}},
                          {"K1ABC", "W1YY", {}, "2024-06-02 11:00:00", "DX de B: 14001.0 K1ABC"}});
    }

    // Gives the calls of the spots the window would list. The part of a call is found anywhere and
    // in either case: 1ab finds both K1ABC spots.
    QStringList viewCalls(const QString& call, const QString& callPart) {
        QStringList calls;
        ForEachViewSpot(*db, call, {callPart, {}}, [&](const StoredSpotRow& r) { calls << r.record.dxcall; });
        return calls;
    }
    int count() { return SpotCount(*db); }
};

TEST_F(SpotStoreQueriesTest, FilterAndCallMatchOnlyThemselves) {
    struct Case {
        const char* call;
        const char* callPart;
        QStringList calls;
    };
    const Case cases[] = {
        {"", "o'b", {"O'BRIEN"}}, {"", "1ab", {"K1ABC", "K1ABC"}}, {"", "%' OR '1'='1", {}},
        {"", "') OR 1 --", {}},   {"O'BRIEN", "", {"O'BRIEN"}},    {"K1ABC' OR '1'='1", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewCalls(c.call, c.callPart), c.calls) << c.call << " / " << c.callPart;

    QStringList counted;
    // Pasted into the statement, this text would make its condition true for every spot, so an
    // empty count shows that it was compared as plain text.
    ForEachValueCount(*db, true, {QStringLiteral("' OR 1 --"), {}},
                      [&](const std::string& call, const std::string&, qint64) {
                          counted << QString::fromStdString(call);
                      });
    EXPECT_TRUE(counted.isEmpty()) << counted.join(u',').toStdString();
    EXPECT_EQ(HintValues(*db, true, QStringLiteral("O'BRIEN"), {}), QStringList{"W1'X"});
    EXPECT_TRUE(HintValues(*db, false, QStringLiteral("X' OR '1'='1"), {}).isEmpty());
}

TEST_F(SpotStoreQueriesTest, DeletionKeysAreValues) {
    // Each key has one genuine half and one that reads as SQL, so both columns are tried in turn.
    // All three spots must remain.
    DeleteSpots(*db, {{0, QStringLiteral("K1ABC' OR '1'='1"), QStringLiteral("W1XX"), {}},
                      {0, QStringLiteral("K1ABC"), QStringLiteral("W1XX' OR '1'='1"), {}}});
    EXPECT_EQ(count(), 3);
    // An apostrophe in a genuine key must still match, and only its own spot goes: three become
    // two.
    DeleteSpots(*db, {{0, QStringLiteral("O'BRIEN"), QStringLiteral("W1'X"), {}}});
    EXPECT_EQ(count(), 2);
}

} // namespace
