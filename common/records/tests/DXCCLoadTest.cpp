// Loading the country tables: missing and damaged files, read-only access, variants.
#include "common/platform/Paths.h"
#include "common/records/tests/RecordsTestSupport.h"
#include "testing/RecordingNotifier.h"

#include <QFileInfo>

namespace {

using LoadTest = RecordsTest;

TEST_F(LoadTest, MissingFileShowsItsMessageOnceAndCreatesNothing) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DXCC.rsd"));
    DXCC::DXCCInitFrom(path, dir.filePath(QStringLiteral("IOTA.rsd")));
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't connect to database 'DXCC.rsd'!")});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 0);
    EXPECT_EQ(DXCC::prefixcount(), 0);
    // Every call is then unknown, silently.
    EXPECT_EQ(DXCC::GetDXCC(QStringLiteral("DL1ABC"), QDate(2020, 1, 1)).DXCC, QStringLiteral("??"));
    EXPECT_EQ(note->messages.size(), 1);
}

TEST_F(LoadTest, DamagedFileShowsTheMessageAndEmptiesEarlierTables) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    DXCC::DXCCInitFrom(fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("good.rsd")), QString());
    ASSERT_GT(DXCC::dxcount(), 0);

    const QString bad = dir.filePath(QStringLiteral("DXCC.rsd"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    DXCC::DXCCInitFrom(bad, QString());
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't connect to database 'DXCC.rsd'!")});
    EXPECT_FALSE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 0);
    EXPECT_EQ(DXCC::FullCallCount(), 0);
    EXPECT_EQ(f.size(), 4096); // untouched

    // An SQLite file without any of the country tables is no country data file either.
    note->clear();
    const QString empty = dir.filePath(QStringLiteral("empty.rsd"));
    {
        SQLite::Database db(QFile::encodeName(empty).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table other (x integer)");
    }
    DXCC::DXCCInitFrom(empty, QString());
    EXPECT_EQ(note->messages.size(), 1);
}

TEST_F(LoadTest, MissingIslandFileKeepsTheCountryTables) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    RecordsTexts::current().Msg_CannotopenIOTADataFile = QStringLiteral("keine Inseln");
    DXCC::DXCCInitFrom(fixtureDb(dir, QStringLiteral("dated.sql"), QStringLiteral("DXCC.rsd")),
                       dir.filePath(QStringLiteral("IOTA.rsd")));
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("keine Inseln")});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("IOTA.rsd"))));
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    EXPECT_EQ(DXCC::dxcount(), 17);
    EXPECT_TRUE(DXCC::SearchForDXCC(QStringLiteral("KH6")).Iota.isEmpty());
}

TEST_F(LoadTest, EditorVariantTextsAndNoIslands) {
    ScopedRecordingNotifier note;
    QTemporaryDir dir;
    DXCC::SetVariant(DXCC::Variant::Editor);
    DXCC::DXCCInitFrom(dir.filePath(QStringLiteral("DXCC.rsd")), QString());
    EXPECT_EQ(note->messages, QStringList{QStringLiteral("Can't open DXCC Data File!")});

    // A file without a prefix table is still "loaded" for the editor.
    const QString path = dir.filePath(QStringLiteral("noprefix.rsd"));
    {
        SQLite::Database db(QFile::encodeName(path).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("create table dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, "
                "adif integer, locator varchar)");
    }
    DXCC::DXCCInitFrom(path, QString());
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    DXCC::SetVariant(DXCC::Variant::Logbook);
    DXCC::Reset();
    DXCC::DXCCInitFrom(path, QString());
    EXPECT_FALSE(DXCC::DXCCBaseValid());
}

TEST_F(LoadTest, DefaultPlaceIsTheDataFolderSeededFromTheShippedFiles) {
    TempXdg xdg;
    ScopedRecordingNotifier note;
    DXCC::DXCCInit();
    EXPECT_TRUE(note->messages.isEmpty()) << note->messages.join('|').toStdString();
    EXPECT_TRUE(DXCC::DXCCBaseValid());
    EXPECT_GT(DXCC::dxcount(), 300);
    EXPECT_TRUE(QFileInfo::exists(Paths::dataFile(QStringLiteral("DXCC.rsd"))));
}

} // namespace
