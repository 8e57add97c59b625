// A file that another program changes while the ADIF import reads it (written over in place,
// cut, or replaced under its name): the run saves nothing of it and says why, whichever way the
// reader reads, and whatever the file's times say. A file whose counted bytes stay (touched,
// its mode changed, the same bytes copied over, records appended) imports what was counted. A file
// renamed over the name after the open is no change: the opened file is read whole.
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

#include "logbook/formats/tests/ChangingFile.h"

#include <ostream>
#include <string>
#include <vector>

using Imports::AdifImportRun;
using Imports::Entry;
using importtest::ImportTest;

namespace {

using Threading = AdifFileReader::Threading;

const char* modeName(Threading t) {
    return t == Threading::ScanAhead ? "threads" : "one thread";
}

class AdifImportChangedFileTest : public ImportTest {
protected:
    static constexpr int kRecords = 15000; // about 3 MB: the reader's chunks and pieces, several
    const QByteArray first = importtest::paddedRecords(kRecords, "DL1ABC");
    const QByteArray second = importtest::paddedRecords(kRecords, "DL9XYZ");

    AdifImportRun::Options options(Threading threading) {
        AdifImportRun::Options o;
        o.noDupes = false;
        o.threading = threading;
        return o;
    }
    qint64 logged(const char* call) {
        return count(
            QStringLiteral("select count(*) from logbook where callsign = '%1'").arg(QLatin1String(call)));
    }
    // Every record of the first file imported, none of the second, and nothing to tell.
    void expectTheFirstFileWhole(const AdifImportRun& run) {
        EXPECT_TRUE(texts(run, Entry::Kind::Notice).isEmpty())
            << texts(run, Entry::Kind::Notice).join('\n').toStdString();
        EXPECT_EQ(run.entries().back().text,
                  QStringLiteral("Read %1, imported %1, duplicates 0, rejected 0").arg(kRecords));
        EXPECT_EQ(logged("DL1ABC"), kRecords);
        EXPECT_EQ(logged("DL9XYZ"), 0);
    }
};

// Changed while it is read (written over in place with a file of the same size) or between the
// count and the open (written over, cut, replaced under its name): nothing saved, the reason
// given once. A rewrite of the same size whose times are put back (what a file system of whole
// seconds shows of a rewrite within the second) is a change all the same.
TEST_F(AdifImportChangedFileTest, AFileChangedWhileItIsImportedSavesNothing) {
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 5 << 19);
    enum class When { WhileRead, BeforeOpen };
    struct Case {
        const char* name;
        When when;
        ChangingFile::Change change;
        QByteArray other;
    };
    const Case cases[] = {
        {"written over while read", When::WhileRead, ChangingFile::Change::Overwrite, second},
        {"written over while read, its times kept", When::WhileRead,
         ChangingFile::Change::OverwriteKeepingTimes, second},
        {"written over after the count", When::BeforeOpen, ChangingFile::Change::Overwrite, second},
        {"written over after the count, its times kept", When::BeforeOpen,
         ChangingFile::Change::OverwriteKeepingTimes, second},
        {"cut after the count", When::BeforeOpen, ChangingFile::Change::Overwrite,
         first.left(first.size() / 2)},
        {"replaced after the count", When::BeforeOpen, ChangingFile::Change::RenameOver, second},
    };
    for (const Threading threading : {Threading::ScanAhead, Threading::OneThread})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(threading));
            exec("delete from logbook");
            const QString file = session.xdg.path(QStringLiteral("in.adi"));
            importtest::writeOld(file, first);
            const auto counted = AdifFileReader::CountRecords(file);
            ASSERT_TRUE(counted && counted->checksum);
            ASSERT_EQ(counted->records, kRecords);
            AdifImportRun run(file, options(threading));
            run.setRecordCount(counted->records, counted->checksum);
            if (c.when == When::BeforeOpen) {
                ASSERT_TRUE(ChangingFile::Make(file, c.change, c.other));
                runToEnd(run);
            } else {
                // Past the reader's first chunk: records of both files are read.
                const ChangingFile changing(file, first.size() / 2, c.change, c.other);
                runToEnd(run);
                ASSERT_TRUE(changing.changed());
            }
            EXPECT_EQ(
                texts(run, Entry::Kind::Notice),
                QStringList{QStringLiteral("The file changed while it was imported: nothing was saved.")});
            EXPECT_EQ(run.counts().imported, 0);
            if (c.when == When::BeforeOpen) {
                EXPECT_EQ(run.counts().read, 0);
            }
            EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
        }
}

// Renamed over the name while it is read: the file opened is read whole, as it was, and saved;
// none of the other file's records.
TEST_F(AdifImportChangedFileTest, AFileRenamedOverTheNameAfterTheOpenIsImportedWhole) {
    for (const Threading threading : {Threading::ScanAhead, Threading::OneThread}) {
        SCOPED_TRACE(modeName(threading));
        exec("delete from logbook");
        const QString file = session.xdg.path(QStringLiteral("in.adi"));
        importtest::writeOld(file, first);
        const auto counted = AdifFileReader::CountRecords(file);
        ASSERT_TRUE(counted);
        AdifImportRun run(file, options(threading));
        run.setRecordCount(counted->records, counted->checksum);
        {
            const ChangingFile changing(file, first.size() / 2, ChangingFile::Change::RenameOver, second);
            runToEnd(run);
            ASSERT_TRUE(changing.changed());
        }
        expectTheFirstFileWhole(run);
    }
}

// The counted bytes stay, after the count or while the file is read: touched, its mode changed,
// the same bytes copied over, or 1,000 records appended at its end (a logging program beside the
// import). No false alarm: the counted records are imported, and only those; the summary says how
// many were read. One test a row: each imports 3 MB.
enum class StayWhen { BeforeOpen, WhileRead };
enum class StayChange { Touch, Chmod, SameBytes, Append };
struct StayingBytes {
    StayChange change;
    StayWhen when;
    Threading threading;
    std::string name() const {
        static const char* const changes[] = {"Touched", "ItsModeChanged", "TheSameBytesCopiedOver",
                                              "ThousandRecordsAppended"};
        return std::string(changes[int(change)]) +
               (when == StayWhen::BeforeOpen ? "AfterTheCount" : "WhileRead") +
               (threading == Threading::ScanAhead ? "_Threads" : "_OneThread");
    }
};
void PrintTo(const StayingBytes& row, std::ostream* out) {
    *out << row.name();
}
std::vector<StayingBytes> stayingBytes() {
    std::vector<StayingBytes> rows;
    for (const Threading threading : {Threading::ScanAhead, Threading::OneThread})
        for (const StayWhen when : {StayWhen::BeforeOpen, StayWhen::WhileRead})
            for (const StayChange change :
                 {StayChange::Touch, StayChange::Chmod, StayChange::SameBytes, StayChange::Append})
                rows.push_back({change, when, threading});
    return rows;
}

class AdifImportStayingBytes : public AdifImportChangedFileTest,
                               public ::testing::WithParamInterface<StayingBytes> {};

TEST_P(AdifImportStayingBytes, AFileWhoseCountedBytesStayImportsWhatWasCounted) {
    const StayingBytes& row = GetParam();
    static const ChangingFile::Change changes[] = {ChangingFile::Change::Touch, ChangingFile::Change::Chmod,
                                                   ChangingFile::Change::Overwrite,
                                                   ChangingFile::Change::Append};
    const ChangingFile::Change change = changes[int(row.change)];
    const QByteArray other = row.change == StayChange::SameBytes ? first
                             : row.change == StayChange::Append  ? importtest::paddedRecords(1000, "DL9XYZ")
                                                                 : QByteArray();
    const QString file = session.xdg.path(QStringLiteral("in.adi"));
    importtest::writeOld(file, first);
    const auto counted = AdifFileReader::CountRecords(file);
    ASSERT_TRUE(counted && counted->checksum);
    AdifImportRun run(file, options(row.threading));
    run.setRecordCount(counted->records, counted->checksum);
    if (row.when == StayWhen::BeforeOpen) {
        ASSERT_TRUE(ChangingFile::Make(file, change, other));
        runToEnd(run);
    } else {
        const ChangingFile changing(file, first.size() / 2, change, other);
        runToEnd(run);
        ASSERT_TRUE(changing.changed());
    }
    expectTheFirstFileWhole(run);
}

INSTANTIATE_TEST_SUITE_P(Rows, AdifImportStayingBytes, ::testing::ValuesIn(stayingBytes()),
                         [](const ::testing::TestParamInfo<StayingBytes>& info) {
                             return info.param.name();
                         });

} // namespace
