#pragma once

#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "common/records/RecordsTexts.h"
#include "testing/TempXdg.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Builds an SQLite file from one of the SQL fixtures of this folder.
inline QString fixtureDb(const QTemporaryDir& dir, const QString& sqlName, const QString& dbName) {
    QFile sql(QStringLiteral(RECORDS_FIXTURES "/") + sqlName);
    if (!sql.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << sqlName.toStdString();
    const QString path = dir.filePath(dbName);
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql.readAll().toStdString());
    return path;
}

// The generated country data file of the build tree.
inline QString generatedDxcc() {
    return QStringLiteral(RECORDS_SHARE_DIR "/DXCC.rsd");
}

inline QDate isoDay(const char* iso) {
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// One row of a resolution table: a call at a date and the answer expected of the resolver.
struct ResolveCase {
    const char* call;
    const char* date;
    const char* key;
    qint32 adif;
    qint32 cq;
    qint32 itu;
    const char* cnt;
    const char* locator; // nullptr: not checked
};

// Resolves the row's call and checks every field the row gives.
inline void expectResolves(const ResolveCase& c) {
    SCOPED_TRACE(std::string("'") + c.call + "' at " + c.date);
    const Country r = DXCC::GetDXCC(QString::fromLatin1(c.call), isoDay(c.date));
    EXPECT_EQ(r.DXCC.toStdString(), c.key);
    EXPECT_EQ(r.ADIF, c.adif);
    EXPECT_EQ(r.Zone, c.cq);
    EXPECT_EQ(r.ITU, c.itu);
    EXPECT_EQ(r.Cnt.toStdString(), c.cnt);
    if (c.locator) {
        EXPECT_EQ(r.Locator.toStdString(), c.locator);
    }
    if (r.ADIF == 0) {
        EXPECT_EQ(r.Cntry, QStringLiteral("Unknown DXCC"));
    }
    // The resolution without a copy of the entity answers the same.
    const DXCC::Resolution s = DXCC::ResolveCall(QString::fromLatin1(c.call), isoDay(c.date));
    EXPECT_EQ(s.country(), r);
    EXPECT_EQ(s.key(), r.DXCC);
    EXPECT_EQ(s.adif(), r.ADIF);
    EXPECT_EQ(s.Zone, r.Zone);
    EXPECT_EQ(s.ITU, r.ITU);
    EXPECT_EQ(s.continent(), r.Cnt);
    EXPECT_EQ(s.locator(), r.Locator);
}

// Leaves the country module, the settings and the texts as a fresh program has them.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        DXCC::Reset();
        RecordsSettings::reset();
        RecordsTexts::reset();
    }
};
