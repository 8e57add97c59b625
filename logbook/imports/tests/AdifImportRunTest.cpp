// The ADIF import run against a real log file: completion, duplicates, the paper-QSL rule on the
// cache as it stood, what is rejected and why, the save and the status cache after it.
#include "logbook/imports/AdifImportRun.h"
#include "logbook/imports/CabrilloImportRun.h"
#include "logbook/imports/tests/ImportTestSupport.h"

#include "logbook/formats/tests/ShortReads.h"
#include "logbook/formats/tests/ShrinkingFile.h"
#include "testing/TickGapWatch.h"

using Imports::AdifImportRun;
using Imports::Entry;
using importtest::ImportTest;

namespace {

QByteArray field(const char* name, const QString& value, const char* type = nullptr) {
    const QByteArray v = value.toUtf8();
    QByteArray out = QByteArray("<") + name + ':' + QByteArray::number(value.size());
    if (type) out += QByteArray(":") + type;
    return out + '>' + v + ' ';
}

class AdifImportRunTest : public ImportTest {
protected:
    AdifImportRun::Options options(bool noDupes = true) {
        AdifImportRun::Options o;
        o.noDupes = noDupes;
        return o;
    }
    // Saves QSOs straight into the log (as an earlier session did) and builds their status.
    void seed(const std::vector<QSO>& qsos) {
        ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
        DBModul::RenewDX();
    }
    static QSO logged(const char* call, const char* key, const char* band, const char* mode, const char* at,
                      const char* qsl = "-", const char* lotw = "-") {
        QSO q;
        q.Callsign = QString::fromLatin1(call);
        q.Band = QString::fromLatin1(band);
        q.Mode = QString::fromLatin1(mode);
        q.DateTime = QString::fromLatin1(at);
        q.QRG = DXCC::mBandToQRG(q.Band);
        q.QSL = QString::fromLatin1(qsl);
        q.LotWQSL = QString::fromLatin1(lotw);
        q.dxcc = std::make_shared<Country>(DXCC::SearchForDXCC(QString::fromLatin1(key)));
        return q;
    }
};

TEST_F(AdifImportRunTest, RecordsByTheirLengthsDupesToTheMinuteAndTheCacheAsItStood) {
    // DL is paper-confirmed on 20 m CW; F only worked.
    seed({logged("DL1AAA", "DL", "20m", "CW", "2015-01-01 10:00:30", "R"),
          logged("F5AAA", "F", "20m", "CW", "2015-01-01 11:00:00")});
    const QString file = writeFile(
        QStringLiteral("in.adi"),
        "Exported <by> another program\n<ADIF_VER:5>3.1.0 <eoh>\n"
        // A duplicate of the logged DL QSO, seconds apart: skipped.
        "<CALL:6>DL1AAA <QSO_DATE:8>20150101 <TIME_ON:6>100059 <BAND:3>20m <MODE:2>CW <eor>\n"
        // The same minute with another mode: new.
        "<CALL:6>DL1AAA <QSO_DATE:8>20150101 <TIME_ON:4>1000 <BAND:3>20m <MODE:3>SSB <EOR>\n"
        // A comment that holds an end-of-record mark splits nothing.
        "<CALL:5>F5BBB <QSO_DATE:8>20200101 <TIME_ON:4>1200 <FREQ:9>14.025000 <MODE:2>CW "
        "<COMMENT:19>see <eor> in a note <eOr>\n"
        // Two QSOs of a country the log has not confirmed: both want a card, both are noted.
        "<CALL:5>F5CCC <QSO_DATE:8>20200101 <TIME_ON:4>1300 <BAND:3>20m <MODE:2>CW <eor>\n"
        "<CALL:5>F5CCC <QSO_DATE:8>20200101 <TIME_ON:4>1300 <BAND:3>20m <MODE:2>CW <eor>\n"
        // Already confirmed: no card.
        "<CALL:6>DL2BBB <QSO_DATE:8>20200101 <TIME_ON:4>1400 <BAND:3>20m <MODE:2>CW <QSL_RCVD:1>N <eor>\n"
        "<CALL:6>DL3CCC <QSO_DATE:8>20200101 <TIME_ON:4>1500 <BAND:3>20m <MODE:2>CW <eor>\n"
        // Rejected by the reader, with its reason.
        "<CALL:6>DL4DDD <TIME_ON:4>1500 <BAND:3>20m <MODE:2>CW <eor>\n"
        "<CALL:5>G4AAA <QSO_DATE:8>20200101 <TIME_ON:4>1600 <BAND:4>23cm <FREQ:6>14.025 <MODE:2>CW <eor>\n"
        // Fields after the last mark.
        "<CALL:5>G4ZZZ <QSO_DATE:8>20200101 <TIME_ON:4>1700\n");
    ASSERT_EQ(AdifImportRun::CountRecords(file), 10);

    AdifImportRun run(file, options());
    runToEnd(run);
    const Imports::Counts& c = run.counts();
    EXPECT_EQ(c.read, 10);
    EXPECT_EQ(c.imported, 6);
    EXPECT_EQ(c.duplicates, 1);
    EXPECT_EQ(c.rejected, 2 + 1);
    EXPECT_EQ(c.read, c.imported + c.duplicates + c.rejected);
    EXPECT_EQ(run.CountText(), QStringLiteral("6 QSOs imported"));

    EXPECT_EQ(rows("select callsign, mode, qsl, note from logbook where datetime >= '2015-01-01 10:00:00' "
                   "and id > 2 "
                   "order by id"),
              (QStringList{"DL1AAA|SSB|W|", "F5BBB|CW|W|see <eor> in a note", "F5CCC|CW|W|", "F5CCC|CW|W|",
                           "DL2BBB|CW|-|", "DL3CCC|CW|-|"}));
    // Country, zones, LoTW and the power default came with the completion.
    EXPECT_EQ(rows("select dxcc, cnt, cq, itu, dxccadif, lotwqsl, power from logbook where callsign='F5BBB'"),
              QStringList{"F|Eu|14|27|227|W|High Power"});

    const QStringList notes = texts(run, Entry::Kind::CountryNote);
    EXPECT_EQ(notes,
              (QStringList{"DL not paper confirmed on 20m in SSB", "F not paper confirmed on 20m in CW",
                           "F not paper confirmed on 20m in CW", "F not paper confirmed on 20m in CW"}));
    const QStringList rejected = texts(run, Entry::Kind::Rejected);
    ASSERT_EQ(rejected.size(), 3);
    EXPECT_TRUE(rejected.at(0).startsWith(QStringLiteral("Date not found: <CALL:6>DL4DDD")))
        << rejected.at(0).toStdString();
    EXPECT_TRUE(rejected.at(1).startsWith(QStringLiteral("Band/Frequency disagree: <CALL:5>G4AAA")))
        << rejected.at(1).toStdString();
    EXPECT_TRUE(rejected.at(2).startsWith(QStringLiteral("No end-of-record mark: <CALL:5>G4ZZZ")));
    ASSERT_FALSE(run.entries().empty());
    EXPECT_EQ(run.entries().back().kind, Entry::Kind::Summary);
    EXPECT_EQ(run.entries().back().text, QStringLiteral("Read 10, imported 6, duplicates 1, rejected 3"));

    // Countries in the order first met; the cache was rebuilt for them.
    EXPECT_EQ(run.DXtoUpdate(), (QStringList{"DL", "F"}));
    const auto after = cache();
    DBModul::RenewDX();
    EXPECT_EQ(cache(), after);
}

TEST_F(AdifImportRunTest, WithoutDupeSkippingEveryRecordIsTaken) {
    seed({logged("DL1AAA", "DL", "20m", "CW", "2015-01-01 10:00:00")});
    const QString file =
        writeFile(QStringLiteral("in.adi"),
                  "<CALL:6>DL1AAA <QSO_DATE:8>20150101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n");
    AdifImportRun run(file, options(false));
    runToEnd(run);
    EXPECT_EQ(run.counts().imported, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 2);
}

TEST_F(AdifImportRunTest, AFailedSaveSaysSoAndCountsNothing) {
    exec("create trigger refuse before insert on logbook begin select raise(abort, 'refused'); end");
    const QString file =
        writeFile(QStringLiteral("in.adi"),
                  "<CALL:6>DL1AAA <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n"
                  "<CALL:6>DL1AAB <QSO_DATE:8>20200101 <TIME_ON:4>1001 <BAND:3>20m <MODE:2>CW <eor>\n");
    AdifImportRun run(file, options());
    runToEnd(run);
    EXPECT_EQ(run.counts().imported, 0);
    EXPECT_EQ(run.counts().notSaved, 2);
    EXPECT_EQ(run.CountText(), QStringLiteral("0 QSOs imported"));
    EXPECT_TRUE(texts(run, Entry::Kind::Notice)
                    .contains(QStringLiteral("The QSOs could not be saved: nothing was imported.")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from dxlist")), 0);
}

TEST_F(AdifImportRunTest, ACancelWhileReadingSavesNothingAndARunStartsOnce) {
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "<CALL:6>DL1AAA <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n";
    AdifImportRun run(writeFile(QStringLiteral("in.adi"), text), options(false));
    int refreshed = 0;
    Imports::SetYearPopupRefresh([&] { ++refreshed; });
    ASSERT_TRUE(run.start());
    EXPECT_FALSE(run.start());
    run.cancel();
    QEventLoop loop;
    QObject::connect(&run, &Imports::ImportRun::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(run.cancelled());
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
    EXPECT_EQ(refreshed, 0); // the log did not change: nothing to refresh
    EXPECT_FALSE(run.start());
}

// A file that stays shorter than it was when the reading began (a network or FUSE file system
// whose reads give nothing from some point on): the run says where it ended and after which
// record, and saves nothing, rather than import what came before as if it were the whole file.
// One read that gives nothing is tried again, and the file imports whole.
TEST_F(AdifImportRunTest, AFileThatEndsEarlyIsReportedAndSavesNothing) {
    const QByteArray text = importtest::secondsApart(20000);
    const QString file = writeFile(QStringLiteral("in.adi"), text);
    const qint64 cut = text.indexOf("<TIME_ON:6>031500"); // inside record 11,701
    {
        const ShortReads always(cut, -1);
        AdifImportRun run(file, options(false));
        runToEnd(run);
        EXPECT_EQ(
            texts(run, Entry::Kind::Notice),
            QStringList{
                QStringLiteral("Reading stopped: The file ended early, at byte %1 of %2 (after record 11700)")
                    .arg(cut)
                    .arg(text.size())});
        EXPECT_EQ(run.entries().back().text,
                  QStringLiteral("Read 11700, imported 0, duplicates 0, rejected 0, not saved 11700"));
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
    }
    const ShortReads once(cut, 1);
    AdifImportRun run(file, options(false));
    runToEnd(run);
    EXPECT_EQ(once.given(), 1);
    EXPECT_EQ(run.entries().back().text,
              QStringLiteral("Read 20000, imported 20000, duplicates 0, rejected 0"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 20000);
}

// The file is cut to half by another program while it is imported (counted when it was chosen,
// as the window does): the run reads it only to the size it had when the run opened it, says
// where it ended and saves nothing; the cut record is no rejected record of a whole file.
TEST_F(AdifImportRunTest, AFileCutWhileItIsImportedIsReportedAndSavesNothing) {
    const QByteArray text = importtest::secondsApart(20000);
    const QString file = writeFile(QStringLiteral("in.adi"), text);
    const qint64 to = text.size() / 2;
    const qint64 before = text.left(to).count("<eor>");
    ASSERT_GT(before, 5000);
    const ShrinkingFile shrinking(file, to);
    AdifImportRun run(file, options(false));
    run.setRecordCount(20000);
    runToEnd(run);
    EXPECT_TRUE(shrinking.cut());
    EXPECT_EQ(texts(run, Entry::Kind::Notice),
              QStringList{QStringLiteral("Reading stopped: The file ended early, at byte %1 of %2 (after record %3)")
                              .arg(to)
                              .arg(text.size())
                              .arg(before)});
    EXPECT_TRUE(texts(run, Entry::Kind::Rejected).isEmpty());
    EXPECT_EQ(run.entries().back().text,
              QStringLiteral("Read %1, imported 0, duplicates 0, rejected 0, not saved %1").arg(before));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// Another program's write holds the log (its exclusive lock) as the import starts: the run reads
// what it needs of the log beside the event loop, which turns meanwhile, and says it is preparing;
// once the lock goes, the file imports whole, its duplicates skipped.
TEST_F(AdifImportRunTest, TheLogIsReadBesideTheLoopWhileAnotherWriteHoldsIt) {
    seed({logged("DL1AAA", "DL", "20m", "CW", "2020-01-01 10:00:00")});
    const QString adif =
        writeFile(QStringLiteral("in.adi"),
                  "<CALL:6>DL1AAA <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n"
                  "<CALL:6>DL1AAB <QSO_DATE:8>20200101 <TIME_ON:4>1001 <BAND:3>20m <MODE:2>CW <eor>\n");
    const QString cabrillo = writeFile(QStringLiteral("in.log"), importtest::contestLines(3));
    const struct {
        const char* name;
        std::function<std::unique_ptr<Imports::ImportRun>()> make;
        qint64 imported, duplicates;
    } cases[] = {
        {"ADIF, duplicates skipped", [&] { return std::make_unique<AdifImportRun>(adif, options(true)); }, 1,
         1},
        {"ADIF, every record", [&] { return std::make_unique<AdifImportRun>(adif, options(false)); }, 2, 0},
        {"Cabrillo",
         [&] {
             return std::make_unique<Imports::CabrilloImportRun>(cabrillo, ImportRules::PaperRule::Always);
         },
         3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = count(QStringLiteral("select count(*) from logbook"));
        SQLite::Database other(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        const std::unique_ptr<Imports::ImportRun> run = c.make();
        QEventLoop done;
        QObject::connect(run.get(), &Imports::ImportRun::finished, &done, &QEventLoop::quit);
        ASSERT_TRUE(run->start());
        QEventLoop turn;
        QTimer::singleShot(0, &turn, &QEventLoop::quit);
        turn.exec();
        // The loop turned while the log was held: the start did not wait for it.
        EXPECT_TRUE(run->preparing());
        EXPECT_EQ(run->phase(), Imports::ImportRun::Phase::Reading);
        EXPECT_EQ(run->counts().read, 0);
        other.exec("COMMIT");
        QTimer::singleShot(120000, &done, &QEventLoop::quit);
        if (run->phase() != Imports::ImportRun::Phase::Done) done.exec();
        ASSERT_EQ(run->phase(), Imports::ImportRun::Phase::Done);
        EXPECT_FALSE(run->preparing());
        EXPECT_TRUE(texts(*run, Entry::Kind::Notice).isEmpty());
        EXPECT_EQ(run->counts().imported, c.imported);
        EXPECT_EQ(run->counts().duplicates, c.duplicates);
        EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), before + c.imported);
    }
}

TEST_F(AdifImportRunTest, AFailedDuplicateQueryStopsTheRun) {
    exec("alter table logbook rename column mode to mode_");
    const QString file =
        writeFile(QStringLiteral("in.adi"),
                  "<CALL:6>DL1AAA <QSO_DATE:8>20200101 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <eor>\n");
    AdifImportRun run(file, options());
    runToEnd(run);
    EXPECT_EQ(run.counts().read, 0);
    EXPECT_TRUE(texts(run, Entry::Kind::Notice)
                    .contains(QStringLiteral("The log cannot be read: nothing was imported.")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from logbook")), 0);
}

// 100,000 records in another program's dialect (type indicators, SUBMODE, FREQ to six decimals,
// LF line ends, some without DXCC or ITUZ, 1% duplicates of a 10,000-QSO log, 0.5% bad) into a
// real log.
TEST_F(AdifImportRunTest, AHundredThousandRecordsOfAnotherProgram) {
    // The zones of the call areas 0 to 9 of the entities that have them (CQ, ITU).
    static const int usa[10][2] = {{4, 7}, {5, 8}, {5, 8}, {5, 8}, {5, 8}, {4, 7}, {3, 6}, {3, 6}, {4, 8}, {4, 8}};
    static const int australia[10][2] = {{30, 59}, {30, 59}, {30, 59}, {30, 59}, {30, 55},
                                         {30, 59}, {29, 58}, {30, 59}, {29, 55}, {30, 59}};
    struct Entity {
        const char* prefix;
        const char* key;
        int adif, cq, itu;
        const int (*areas)[2] = nullptr;
    };
    const Entity entities[] = {{"DL", "DL", 230, 14, 28},       {"F", "F", 227, 14, 27},
                               {"G", "G", 223, 14, 27},         {"JA", "JA", 339, 25, 45},
                               {"W", "K", 291, 5, 8, usa},      {"VK", "VK", 150, 30, 59, australia},
                               {"EA", "EA", 281, 14, 37}};
    auto letters = [](int n) {
        QString s;
        for (int k = 0; k < 3; ++k, n /= 26)
            s += QLatin1Char(char('A' + n % 26));
        return s;
    };
    struct Band {
        const char* band;
        double mhz;
        const char* mode;
        const char* submode;
        const char* logMode;
    };
    const Band bands[] = {{"20m", 14.0255, "SSB", "USB", "USB"},
                          {"40m", 7.012345, "CW", nullptr, "CW"},
                          {"15m", 21.074, "FT8", nullptr, "FT8"},
                          {"10m", 28.12, "MFSK", "FT4", "FT4"},
                          {"2m", 144.3, "SSB", nullptr, "SSB"}};

    // The log: 10,000 QSOs of 2015.
    std::vector<QSO> seeded;
    for (int i = 0; i < 10000; ++i) {
        const Entity& e = entities[i % 7];
        const Band& b = bands[i % 5];
        QSO q = logged("", e.key, b.band, b.logMode,
                       QStringLiteral("2015-%1-%2 %3:%4:10")
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(i % 24, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0'))
                           .toLatin1()
                           .constData());
        q.Callsign =
            QString::fromLatin1(e.prefix) + QString::number(i % 10) + QStringLiteral("L") + letters(i / 10);
        seeded.push_back(q);
    }
    seed(seeded);

    struct Want {
        QString call, dateTime, band, qrg, mode, key;
        int cq, itu;
        QString note;
    };
    std::vector<Want> want;
    QStringList badReasons;
    QByteArray text = "Generated by OtherLog 9.1\n<ADIF_VER:5>3.1.4 <PROGRAMID:8>OtherLog <EOH>\n";
    text.reserve(25'000'000);
    const int total = 100000;
    for (int i = 0; i < total; ++i) {
        if (i % 100 == 50) {
            // A duplicate of a logged QSO, with other seconds.
            const QSO& d = seeded[std::size_t(i / 100) * 10 % seeded.size()];
            const Band& b = bands[(i / 100) * 10 % 10000 % 5];
            text +=
                field("CALL", d.Callsign, "S") +
                field("QSO_DATE", d.DateTime.left(10).remove(QLatin1Char('-')), "D") +
                field("TIME_ON", d.DateTime.mid(11, 5).remove(QLatin1Char(':')) + QStringLiteral("59"), "T") +
                field("BAND", d.Band.toUpper(), "E") + field("MODE", QString::fromLatin1(b.mode)) +
                (b.submode ? field("SUBMODE", QString::fromLatin1(b.submode)) : QByteArray()) + "<EOR>\n";
            continue;
        }
        if (i % 200 == 77) {
            // Bad: half without a date, half with a frequency in no band.
            if (i % 400 == 77) {
                text += field("CALL", QStringLiteral("DL0BAD"), "S") +
                        field("TIME_ON", QStringLiteral("1200")) + field("BAND", QStringLiteral("20M")) +
                        field("MODE", QStringLiteral("CW")) + "<eor>\n";
                badReasons << QStringLiteral("Date not found");
            } else {
                text += field("CALL", QStringLiteral("DL0BAD"), "S") +
                        field("QSO_DATE", QStringLiteral("20200101")) +
                        field("TIME_ON", QStringLiteral("1200")) +
                        field("FREQ", QStringLiteral("99.999999"), "N") +
                        field("MODE", QStringLiteral("CW")) + "<eor>\n";
                badReasons << QStringLiteral("Frequency is out of range");
            }
            continue;
        }
        const Entity& e = entities[i % 7];
        const Band& b = bands[(i / 7) % 5];
        Want w;
        w.call =
            QString::fromLatin1(e.prefix) + QString::number(i % 10) + QStringLiteral("F") + letters(i / 10);
        const QString date = QStringLiteral("2020%1%2")
                                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        const QString time = QStringLiteral("%1%2%3")
                                 .arg(i % 24, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                                 .arg(i % 59, 2, 10, QLatin1Char('0'));
        w.dateTime = date.left(4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2) +
                     QLatin1Char(' ') + time.left(2) + QLatin1Char(':') + time.mid(2, 2) + QLatin1Char(':') +
                     time.mid(4, 2);
        w.band = QString::fromLatin1(b.band);
        w.qrg = QString::number(std::round(b.mhz * 1e6) / 1000.0, 'f', 1);
        w.mode = QString::fromLatin1(b.logMode);
        w.key = QString::fromLatin1(e.key);
        const bool withDxcc = i % 10 != 3, withItu = i % 10 != 4;
        // An own zone stays; one the record leaves out is the call area's (the entity's, which
        // has no areas).
        const int* area = e.areas ? e.areas[i % 10] : nullptr;
        w.cq = i % 13 == 0 ? 33 : area ? area[0] : e.cq;
        w.itu = withItu || !area ? e.itu : area[1];
        if (i % 1000 == 999) w.note = QStringLiteral("a note with <eor> inside");
        text += field("CALL", w.call.toLower(), "S") + field("QSO_DATE", date, "D") +
                field("TIME_ON", time, "T") + field("FREQ", QString::number(b.mhz, 'f', 6), "N") +
                field("MODE", QString::fromLatin1(b.mode), "E") +
                (b.submode ? field("SUBMODE", QString::fromLatin1(b.submode), "E") : QByteArray()) +
                (withDxcc ? field("DXCC", QString::number(e.adif), "N") : QByteArray()) +
                (i % 13 == 0 ? field("CQZ", QStringLiteral("33"), "N") : QByteArray()) +
                (withItu ? field("ITUZ", QString::number(e.itu), "N") : QByteArray()) +
                field("RST_SENT", QStringLiteral("59")) + field("OPERATOR", QStringLiteral("XX1XX")) +
                (w.note.isEmpty() ? QByteArray() : field("COMMENT", w.note)) + "<eor>\n";
        want.push_back(w);
    }
    const QString file = writeFile(QStringLiteral("big.adi"), text);
    text.clear();
    text.squeeze();

    const auto counted = AdifImportRun::CountRecords(file);
    ASSERT_EQ(counted, total);
    AdifImportRun run(file, options());
    run.setRecordCount(*counted);

    // The loop keeps turning while the records are read: a timer ticks in between the slices,
    // where a read in one go would let it tick only once reading is over.
    TickGapWatch watch(10);
    watch.start([&] { return run.phase() == Imports::ImportRun::Phase::Reading; });
    runToEnd(run);
    watch.stop();
    EXPECT_GE(watch.ticks(), 10) << "the loop stood still while the records were read";
    RecordProperty("TicksWhileReading", watch.ticks());
    RecordProperty("TimerLateMs", int(watch.worstLatenessMs()));

    const Imports::Counts& c = run.counts();
    EXPECT_EQ(c.read, total);
    EXPECT_EQ(c.duplicates, 1000);
    EXPECT_EQ(c.rejected, 500);
    EXPECT_EQ(c.imported, qint64(want.size()));
    EXPECT_EQ(c.read, c.imported + c.duplicates + c.rejected);
    const QStringList rejected = texts(run, Entry::Kind::Rejected);
    ASSERT_EQ(rejected.size(), badReasons.size());
    for (qsizetype k = 0; k < rejected.size(); ++k)
        ASSERT_TRUE(rejected.at(k).startsWith(badReasons.at(k) + QStringLiteral(": <CALL:6:S>DL0BAD")))
            << rejected.at(k).toStdString();

    // Every QSO with its fields.
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(
        db, "select callsign, datetime, band, qrg, mode, dxcc, cq, itu, qsl, lotwqsl, power, note "
            "from logbook where id > 10000 order by id");
    std::size_t k = 0;
    while (q.executeStep()) {
        ASSERT_LT(k, want.size());
        const Want& w = want[k++];
        auto col = [&](int c) { return QString::fromUtf8(q.getColumn(c).getText()); };
        ASSERT_EQ(col(0), w.call);
        ASSERT_EQ(col(1), w.dateTime) << w.call.toStdString();
        ASSERT_EQ(col(2), w.band) << w.call.toStdString();
        ASSERT_EQ(col(3), w.qrg) << w.call.toStdString();
        ASSERT_EQ(col(4), w.mode) << w.call.toStdString();
        ASSERT_EQ(col(5), w.key) << w.call.toStdString();
        ASSERT_EQ(q.getColumn(6).getInt(), w.cq) << w.call.toStdString();
        ASSERT_EQ(q.getColumn(7).getInt(), w.itu) << w.call.toStdString();
        ASSERT_FALSE(col(8).isEmpty());
        ASSERT_EQ(col(9), QStringLiteral("W"));
        ASSERT_EQ(col(10), QStringLiteral("High Power"));
        ASSERT_EQ(col(11), w.note);
    }
    EXPECT_EQ(k, want.size());

    // The cache equals a fresh rebuild.
    const auto after = cache();
    DBModul::RenewDX();
    EXPECT_EQ(cache(), after);
}

} // namespace

namespace {

// A field whose length counts the value's UTF-8 bytes, as several programs write it.
QByteArray byteCounted(const char* name, const QString& value) {
    const QByteArray v = value.toUtf8();
    return QByteArray("<") + name + ':' + QByteArray::number(v.size()) + '>' + v + ' ';
}

} // namespace

// Names, QTHs and comments in Polish, German and Japanese with lengths in bytes, an "<eor>" inside a
// declared length: the counts before and after the run equal the file's records, each one imported
// or listed with its reason.
TEST_F(AdifImportRunTest, ByteCountedValuesAndAnEorInsideALength) {
    auto qso = [](const char* call, const char* time, const QByteArray& extra) {
        return QByteArray("<CALL:") + QByteArray::number(qstrlen(call)) + '>' + call +
               " <QSO_DATE:8>20240305 <TIME_ON:4>" + time + " <BAND:3>20m <MODE:2>CW " + extra + "<eor>\n";
    };
    const QString file = writeFile(
        QStringLiteral("bytes.adi"),
        "<ADIF_VER:5>3.1.4 <eoh>\n" +
            qso("SP5ABC", "1000",
                byteCounted("NAME", QString::fromUtf8("Łukasz Żółw")) + byteCounted("QTH", QString::fromUtf8("Łódź"))) +
            qso("DL1ABC", "1001",
                byteCounted("NAME", QString::fromUtf8("Jürgen Müller")) +
                    byteCounted("COMMENT", QString::fromUtf8("schöne Grüße"))) +
            qso("JA1ABC", "1002", byteCounted("NAME", QString::fromUtf8("山田太郎"))) +
            // A length that runs over the record's end and that no count ends at a tag.
            qso("G4XYZ", "1003", QByteArray("<NAME:30>J\xC3\xB6rg ")) + qso("F5ABC", "1004", {}));
    EXPECT_EQ(AdifImportRun::CountRecords(file), 5);
    AdifImportRun run(file, options(false));
    runToEnd(run);
    EXPECT_EQ(run.counts().read, 5);
    EXPECT_EQ(run.counts().imported, 4);
    EXPECT_EQ(run.counts().rejected, 1);
    EXPECT_EQ(run.entries().back().text, QStringLiteral("Read 5, imported 4, duplicates 0, rejected 1"));
    EXPECT_EQ(rows("select callsign, name, qth from logbook order by datetime"),
              (QStringList{QString::fromUtf8("SP5ABC|Łukasz Żółw|Łódź"), QString::fromUtf8("DL1ABC|Jürgen Müller|"),
                           QString::fromUtf8("JA1ABC|山田太郎|"), "F5ABC||"}));
    const QStringList rejected = texts(run, Entry::Kind::Rejected);
    ASSERT_EQ(rejected.size(), 1);
    EXPECT_TRUE(rejected[0].startsWith(QStringLiteral("A field's length runs over the next tag: <CALL:5>G4XYZ")))
        << rejected[0].toStdString();
}

// A byte-counted last value whose characters would take the record's " <eor>" (or a whole
// field) and end just before the next record: each record is imported on its own, and the count
// the run reports equals the file's records.
TEST_F(AdifImportRunTest, AByteCountedValueBeforeItsRecordsEndTakesNoRecordAfterIt) {
    const auto qso = [](const char* call, const char* time, const QByteArray& extra) {
        return QByteArray("<CALL:") + QByteArray::number(qstrlen(call)) + '>' + call +
               " <QSO_DATE:8>20240305 <TIME_ON:4>" + time + " <BAND:3>20m <MODE:2>CW " + extra;
    };
    struct Shape {
        const char* what;
        const char* between; // after the byte-counted value, up to the next record
        bool last;           // the record is the file's last
    } shapes[] = {
        {"before \" <eor>\" and a line end", " <eor>\n", false},
        {"before \" <eor>\" and CR LF", " <eor>\r\n", false},
        {"before another field", " <COMMENT:4>test <eor>\n", false},
        {"before a field as long as \" <eor>\"", " <X:0> <eor>\n", false},
        {"at the end of the file", " <eor>", true},
    };
    int logs = 0;
    for (const QString& value : {QString::fromUtf8("東京都"), QString::fromUtf8("ÄÖÜäöü")}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(value.toStdString() + ", " + shape.what);
            // Each shape into a log of its own.
            DBModul::Reset();
            const auto fresh = DBModul::CreateDBFile(session.xdg.path(QStringLiteral("Log %1").arg(++logs)));
            ASSERT_TRUE(fresh.has_value());
            log = *fresh;
            const QByteArray first = qso("JA3BYTE", "1000", byteCounted("NAME", QString::fromUtf8("山田太郎"))) +
                                     "<QTH:" + QByteArray::number(value.toUtf8().size()) + '>' + value.toUtf8() +
                                     shape.between;
            const QByteArray others = qso("DL1ABC", "1001", "<QTH:4>Bonn <eor>\n") +
                                      qso("F5ABC", "1002", "<QTH:5>Paris <eor>\n");
            const QString file = writeFile(QStringLiteral("bytes.adi"),
                                           "<ADIF_VER:5>3.1.4 <eoh>\n" + (shape.last ? others + first : first + others));
            EXPECT_EQ(AdifImportRun::CountRecords(file), 3);
            AdifImportRun run(file, options(false));
            runToEnd(run);
            EXPECT_EQ(run.entries().back().text, QStringLiteral("Read 3, imported 3, duplicates 0, rejected 0"));
            EXPECT_EQ(rows("select callsign, name, qth from logbook order by datetime"),
                      (QStringList{QString::fromUtf8("JA3BYTE|山田太郎|") + value, "DL1ABC||Bonn", "F5ABC||Paris"}));
        }
    }
}

// Zones of records that name their entity, as a web service's export writes them: where the
// entity is the call's own, a zone the record leaves out comes from the call's area, as it does
// for a record that names no entity; a zone the record gives stays, and so do the entity's zones
// for a call of another entity.
TEST_F(AdifImportRunTest, ARecordNamingItsEntityKeepsTheCallAreasZones) {
    struct Case {
        const char* call;
        const char* fields;
        const char* zones; // "cq|itu" as stored
    } cases[] = {
        {"WD9DUI", "<dxcc:3>291 ", "4|8"},
        {"KA9FOX", "", "4|8"},
        {"W6ABC", "<dxcc:3>291 <cont:2>NA ", "3|6"},
        {"W6ABD", "<DXCC:3>291 <CQZ:1>5 ", "5|6"},
        {"W6ABE", "<dxcc:3>291 <ituz:1>8 ", "3|8"},
        {"W6ABF", "<dxcc:3>291 <cqz:1>5 <ituz:1>8 ", "5|8"},
        {"W6ABG", "<dxcc:3>291 <cqz:1>0 <ituz:2>99 ", "3|6"}, // zones out of range are none
        {"DL1ABC", "<dxcc:3>291 ", "5|8"},                  // the record's entity, not the call's
        {"W6ABH", "<dxcc:3>230 ", "14|28"},
    };
    QByteArray bytes = "<ADIF_VER:5>3.1.4 <eoh>\n";
    QStringList want;
    int minute = 10;
    for (const Case& c : cases) {
        bytes += "<call:" + QByteArray::number(qstrlen(c.call)) + '>' + c.call + " <qso_date:8>20240305 <time_on:4>10" +
                 QByteArray::number(minute++) + " <band:3>20m <mode:2>CW " + c.fields + "<eor>\n";
        want << QString::fromLatin1(c.call) + '|' + c.zones;
    }
    AdifImportRun run(writeFile(QStringLiteral("zones.adi"), bytes), options(false));
    runToEnd(run);
    EXPECT_EQ(run.counts().imported, qint64(std::size(cases)));
    EXPECT_EQ(rows("select callsign, cq, itu from logbook order by datetime"), want);
}
