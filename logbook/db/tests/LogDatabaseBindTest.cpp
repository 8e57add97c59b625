// Bound values are stored by one rule, through the log's own statements and the module's raw ones.
#include "logbook/db/DBModul_Sql.h"
#include "logbook/db/LogDatabase.h"

#include "testing/TempXdg.h"

#include <gtest/gtest.h>

namespace {

using DBModul::LogDatabase;
using DBModul::Values;

const Values kValues = {QVariant(),       QVariant(true),
                        QVariant(-7),     QVariant(1LL << 40),
                        QVariant(2.5),    QVariant(QByteArray("\x01\x00z", 3)),
                        QVariant("text"), QVariant(QDate(2020, 1, 2))};

const QStringList kStored = {"null|",    "integer|1",   "integer|-7", "integer|1099511627776",
                             "real|2.5", "blob|01007A", "text|text",  "text|2020-01-02"};

QStringList stored(LogDatabase& db) {
    QStringList out;
    const auto rs = db.SQLSelect("select typeof(v), case typeof(v) when 'blob' then hex(v) else v end "
                                 "from t order by k");
    EXPECT_TRUE(rs.has_value()) << db.ErrorMessage().toStdString();
    for (int r = 0; rs && r < rs->rowCount(); ++r)
        out << rs->text(r, 0) + "|" + rs->text(r, 1);
    return out;
}

TEST(LogDatabaseBind, BothKindsOfStatementStoreEachValueTheSameWay) {
    TempXdg xdg;
    LogDatabase db(xdg.path("bind.rsd"));
    ASSERT_TRUE(db.ConnectCreate());
    ASSERT_TRUE(db.SQLExecute("create table t(k integer, v)") && db.Commit());

    for (int k = 0; k < int(kValues.size()); ++k)
        ASSERT_TRUE(db.SQLExecute("insert into t values(?, ?)", {k, kValues[std::size_t(k)]}));
    ASSERT_TRUE(db.Commit());
    EXPECT_EQ(stored(db), kStored);

    ASSERT_TRUE(db.SQLExecute("delete from t") && db.Commit());
    {
        DBModul::detail::RawStatement ins(db, "insert into t values(?, ?)");
        ASSERT_TRUE(ins.ok()) << ins.message().toStdString();
        for (int k = 0; k < int(kValues.size()); ++k) {
            ins.bind({qint64(k), kValues[std::size_t(k)]});
            ASSERT_TRUE(ins.run()) << ins.message().toStdString();
        }
    }
    EXPECT_EQ(stored(db), kStored);
    db.Close();
}

} // namespace
