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
