// The file reader scanning ahead on its own thread gives what the reader scanning in each call
// gives: every record, its order, its text, its end and zones, every rejected record and a failed
// read, over a file whose letters, tags and damaged records are cut by the reader's chunks and
// whose records fill many of the batches handed from one thread to the other.

#include "logbook/formats/tests/ReadFunctionScope.h"
#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using AdifScanAheadTest = AdifTest;

constexpr qsizetype kChunk = 1 << 20; // the reader's chunk size
constexpr qsizetype kPiece = 1 << 18; // the size of the pieces the reader's threads take

// The i-th record of the file: names in ASCII, in UTF-8 of two, three and four bytes, in Latin-1
// and counted in bytes; every seventh has no date (rejected when converted), every eleventh a value
// whose length swallows its "<eor>" (rejected by the scan), others zones and a frequency.
QByteArray record(int i) {
    static const char* const names[] = {"Fritz", "J\xC3\xB6rg", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                        "x\xF0\x9F\x98\x80y", "Ren\xE9", "\xC5\x81ukasz"};
    const QByteArray name = names[i % 6];
    const int chars = QString::fromUtf8(name).size() - (i % 6 == 3 ? 1 : 0); // the pair is one character
    QByteArray r;
    if (i % 7 != 3) r += "<qso_date:8>20240305 ";
    r += "<time_on:4>" + QByteArray::number(1000 + i % 60) + " <call:6>DL" + QByteArray::number(1000 + i % 9000) +
         " <mode:2>CW <band:3>20m ";
    if (i % 4 == 1) r += "<freq:6>14.025 <cqz:2>14 ";
    if (i % 5 == 2) r += "<ituz:2>28 <comment:15>tnx fer QSO 73 ";
    if (i % 11 == 5)
        r += "<name:40>" + name + " ";
    else if (i % 13 == 6 && i % 6 == 1)
        r += "<name:6>" + name + " "; // "Jörg" in bytes with the blank after it
    else
        r += "<name:" + QByteArray::number(i % 6 == 4 ? 4 : chars) + ">" + name + " ";
    return r + "<qth:4>Bonn <eor>\r\n";
}

// A file of `records` records after a header; at each chunk boundary one of them is placed so that
// the boundary cuts it: inside a letter of three or four bytes, inside its "<eor>", inside a tag,
// inside the value of a damaged record.
QByteArray file(int records) {
    QByteArray bytes = "exported for the test <adif_ver:5>3.1.4 <eoh>\r\n";
    qsizetype boundary = kChunk;
    int cut = 0;
    for (int i = 0; i < records; ++i) {
        QByteArray r = record(i);
        if (bytes.size() + 600 >= boundary) {
            // The straddling record, padded with blanks so its chosen byte lands on the boundary.
            qsizetype at = 0;
            switch (cut++ % 4) {
            case 0:
                r = record(2 * 6 + 2); // three-byte letters, cut after the first byte of the second
                at = r.indexOf("\xE6\x9C\xAC") + 1;
                break;
            case 1:
                r = record(11 * 6 + 5); // a damaged record, cut inside its "<eor>"
                at = r.indexOf("<eor>") + 2;
                break;
            case 2:
                r = record(3); // a four-byte letter, cut after its third byte
                at = r.indexOf("\xF0") + 3;
                break;
            default:
                r = record(8); // a tag, cut inside its name
                at = r.indexOf("<qth") + 2;
                break;
            }
            bytes += QByteArray(boundary - bytes.size() - at, ' ');
            boundary += kChunk;
        }
        bytes += r;
    }
    return bytes;
}

struct Read {
    std::vector<QSO> qsos;
    std::vector<bool> eors;
    std::vector<ADIF::RecordZones> zones;
    std::vector<qint64> positions;
    QStringList texts;
    QString error;
};

// Reads the file with the records' texts for those where `withText` says so (by record number).
template <typename WithText> Read readAll(const QString& path, AdifFileReader::Threading threading, WithText withText) {
    AdifFileReader reader(path, threading);
    EXPECT_TRUE(reader.open());
    Read r;
    QSO q;
    QString text;
    for (std::size_t n = 0;; ++n) {
        const bool want = withText(n);
        text.clear();
        if (!reader.next(q, want ? &text : nullptr)) break;
        r.qsos.push_back(q);
        r.eors.push_back(reader.endedWithEor());
        r.zones.push_back(reader.recordZones());
        r.positions.push_back(reader.position());
        r.texts << text;
    }
    r.error = reader.errorString();
    return r;
}

void expectSameRead(const Read& want, const Read& got) {
    ASSERT_EQ(want.qsos.size(), got.qsos.size());
    for (std::size_t k = 0; k < want.qsos.size(); ++k) {
        const QString where = QStringLiteral("record %1").arg(k);
        expectSameQSO(want.qsos[k], got.qsos[k], where);
        EXPECT_EQ(want.eors[k], got.eors[k]) << where;
        EXPECT_EQ(want.zones[k].cq, got.zones[k].cq) << where;
        EXPECT_EQ(want.zones[k].itu, got.zones[k].itu) << where;
        EXPECT_EQ(want.positions[k], got.positions[k]) << where;
        EXPECT_EQ(want.texts[k], got.texts[k]) << where;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(want.error, got.error);
}

QString writeAdi(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath("in.adi");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) ADD_FAILURE() << "cannot write";
    return path;
}

TEST_F(AdifScanAheadTest, RecordsCutByChunksAndBatchesReadAsInOneThread) {
    QTemporaryDir dir;
    // About five chunks; a last record without "<eor>"; and a run of records with a name far longer
    // than a batch's values, each handed on alone.
    QByteArray bytes = file(24000);
    const QByteArray longName(700000, 'a');
    for (int i = 0; i < 3; ++i)
        bytes += "<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW <band:3>20m <name:700000>" +
                 longName + " <eor>\r\n";
    bytes += record(1).replace("<eor>", "");
    ASSERT_GT(bytes.size(), 4 * kChunk);
    const QString path = writeAdi(dir, bytes);

    struct Case {
        const char* what;
        bool (*withText)(std::size_t);
    } cases[] = {
        {"without the texts", [](std::size_t) { return false; }},
        {"with the texts", [](std::size_t) { return true; }},
        // Asked otherwise now and then: the records scanned ahead the other way are scanned again.
        {"texts for some", [](std::size_t n) { return n % 3000 >= 2000 || n == 20000 || n == 24001; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read one = readAll(path, AdifFileReader::Threading::OneThread, c.withText);
        const Read ahead = readAll(path, AdifFileReader::Threading::ScanAhead, c.withText);
        ASSERT_GT(one.qsos.size(), 23000u); // a damaged record may take the next one with it
        expectSameRead(one, ahead);
        EXPECT_TRUE(one.error.isEmpty()) << one.error;
        // The file holds what the records are meant to test: rejects of both kinds, letters
        // outside ASCII, the records without and with their "<eor>".
        int failed = 0, letters = 0;
        for (const QSO& q : one.qsos) {
            failed += q.id < 0;
            letters += q.Name.contains(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC")) || q.Name.contains(QChar(0xD83D));
        }
        EXPECT_GT(failed, 24000 / 7);
        EXPECT_GT(letters, 24000 / 4);
        EXPECT_FALSE(one.eors.back());
        for (std::size_t k = one.qsos.size() - 4; k < one.qsos.size() - 1; ++k)
            EXPECT_EQ(one.qsos[k].Name, QString::fromLatin1(longName));
    }
}

TEST_F(AdifScanAheadTest, AReaderLeftMidFileAndAFailedReadEndAsInOneThread) {
    QTemporaryDir dir;
    const QString path = writeAdi(dir, file(6000));
    // Left after a few records, with batches scanned ahead: the thread stops with the reader.
    for (const std::size_t stopAt : {std::size_t(1), std::size_t(1500)}) {
        AdifFileReader reader(path);
        ASSERT_TRUE(reader.open());
        QSO q;
        for (std::size_t n = 0; n < stopAt; ++n)
            ASSERT_TRUE(reader.next(q));
    }
    // A file that cannot be read: the same error, at the same point.
    const auto none = [](std::size_t) { return false; };
    const Read one = readAll("/proc/self/mem", AdifFileReader::Threading::OneThread, none);
    const Read ahead = readAll("/proc/self/mem", AdifFileReader::Threading::ScanAhead, none);
    EXPECT_FALSE(one.error.isEmpty());
    expectSameRead(one, ahead);
}

// Holds every read that a reader's thread makes past the file's first pieces, until released (or
// 30 s passed), while it lives: a disk that stops answering there.
class HeldReads : ReadFunctionScope {
public:
    static constexpr qint64 kFrom = 2 * kPiece;
    HeldReads()
        : ReadFunctionScope(&read) {
        main_ = std::this_thread::get_id();
        held_ = 0;
        ended_ = 0;
        release_ = false;
    }
    ~HeldReads() { release(); }
    int held() const { return held_.load(); }
    int ended() const { return ended_.load(); }
    void release() { release_ = true; }

private:
    static qint64 read(QFile& file, char* data, qint64 size) {
        if (std::this_thread::get_id() != main_ && file.pos() >= kFrom) {
            ++held_;
            const QDeadlineTimer until(30000);
            while (!release_ && !until.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ended_;
        }
        return file.read(data, size);
    }
    static inline std::thread::id main_;
    static inline std::atomic<int> held_{0}, ended_{0};
    static inline std::atomic<bool> release_{false};
};

// A reader left while its threads wait inside a read that does not come back: the reader's end
// waits for them only its bound and leaves them to end on their own, and once the reads come back
// they end touching nothing of the reader's (the sanitizer sees any such touch).
TEST_F(AdifScanAheadTest, AReaderLeftWhileItsThreadsHangInAReadEndsWithinItsBound) {
    QTemporaryDir dir;
    const QString path = writeAdi(dir, file(30000));
    ASSERT_GT(QFileInfo(path).size(), 4 * kPiece);
    HeldReads reads;
    {
        auto reader = std::make_unique<AdifFileReader>(path);
        ASSERT_TRUE(reader->open());
        QSO q;
        ASSERT_TRUE(reader->next(q));
        const QDeadlineTimer waited(30000);
        while (reads.held() == 0 && !waited.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(reads.held(), 0) << "no thread read past the first pieces";
        reader.reset();
        EXPECT_EQ(reads.ended(), 0) << "the reader's end waited for the reads that hang";
    }
    reads.release();
    const QDeadlineTimer back(30000);
    while (reads.ended() < reads.held() && !back.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(reads.ended(), reads.held());
    // Time for the threads left to end on their own to let go of the read while the test still runs,
    // so that the sanitizer sees what they touch (no assertion: they may take longer).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// The threads guess where their piece's first record starts (after the first "<eor>" in it); a
// guess is wrong where that "<eor>" is the text of a value (the records from the guess are taken
// from where they meet the records before), where a record runs over whole pieces, and where a
// piece holds no "<eor>" at all (the piece is read again). Every piece boundary of this file is
// such a case: the records still come out as one scan from the start gives them.
TEST_F(AdifScanAheadTest, PiecesWhoseFirstEorIsNoRecordEndReadAsInOneThread) {
    // A comment holding "<eor>" as its text (its characters end at the next tag).
    const QByteArray tagInValue = "<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW <band:3>20m "
                                  "<comment:17>see the <eor> tag <name:5>Fritz <eor>\r\n";
    ASSERT_EQ(ADIF::GetADIFQSO(QString::fromLatin1(tagInValue)).note, QStringLiteral("see the <eor> tag"));
    // Names of 700,000 characters: one with "<eor>" written all through it, one without any.
    QByteArray eors;
    while (eors.size() < 700000)
        eors += "x <eor> ";
    const QByteArray plain(700000, 'a');
    QByteArray bytes = "<adif_ver:5>3.1.4 <eoh>\r\n";
    int cut = 0, i = 0;
    for (qsizetype boundary = kPiece; cut < 16; boundary += kPiece, ++cut) {
        if (cut % 4 == 3) {
            // A long record across the next pieces, then on to the boundary after it.
            const QByteArray& name = cut % 8 == 3 ? eors : plain;
            bytes += "<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW <band:3>20m <name:" +
                     QByteArray::number(name.size()) + ">" + name + " <qth:4>Bonn <eor>\r\n";
            while (boundary + kPiece < bytes.size())
                boundary += kPiece;
            continue;
        }
        while (bytes.size() + 600 < boundary)
            bytes += record(i++);
        // The comment's "<eor>" is the first one at or after the boundary.
        bytes += QByteArray(boundary - bytes.size() - tagInValue.indexOf("<eor>"), ' ') + tagInValue;
    }
    for (int k = 0; k < 200; ++k)
        bytes += record(i++);
    QTemporaryDir dir;
    const QString path = writeAdi(dir, bytes);
    const auto none = [](std::size_t) { return false; };
    const Read one = readAll(path, AdifFileReader::Threading::OneThread, none);
    const Read ahead = readAll(path, AdifFileReader::Threading::ScanAhead, none);
    expectSameRead(one, ahead);
    EXPECT_TRUE(one.error.isEmpty()) << one.error;
    // The file holds what it is meant to test: the comments, and the long names read whole.
    int comments = 0, longNames = 0;
    for (const QSO& q : one.qsos) {
        comments += q.note == QLatin1String("see the <eor> tag");
        longNames += q.Name.size() == 700000;
    }
    EXPECT_EQ(comments, 12);
    EXPECT_EQ(longNames, 4);
}

// Counts the bytes that every read of the file readers gives, on every thread, while it lives.
class CountedReads : ReadFunctionScope {
public:
    CountedReads()
        : ReadFunctionScope(&read) {
        bytes_ = 0;
    }
    qint64 bytes() const { return bytes_.load(); }

private:
    static qint64 read(QFile& file, char* data, qint64 size) {
        const qint64 got = file.read(data, size);
        if (got > 0) bytes_ += got;
        return got;
    }
    static inline std::atomic<qint64> bytes_{0};
};

// A record longer than many pieces whose values hold "<eor>" as text: every piece's first
// "<eor>" is a guess inside it. However long the record, the threads read the file's bytes about
// once, twice at most (a scan on from every guess would read the rest of the record once for each
// piece it spans, twelve times over in this file), and the records come out as one scan gives them: the record whose only end is
// the text of its last value (rejected, as the length of that value runs over it), the record that
// never ends, and the same record closed by its "<eor>" between others.
TEST_F(AdifScanAheadTest, ARecordWhoseValuesHoldEorTextsIsReadAboutOnce) {
    QByteArray values = "<call:5>DL1AB <qso_date:8>20240305 <time_on:4>1407 <band:3>20m <mode:2>CW ";
    while (values.size() < 24 * kPiece)
        values += "<comment:15>Jorg <eor> line ";
    QByteArray before, after;
    const auto plain = [](int i) {
        return "<call:6>DL" + QByteArray::number(1000 + i) +
               " <qso_date:8>20240305 <time_on:4>1407 <band:3>20m <mode:2>CW <eor>\r\n";
    };
    for (int i = 0; i < 2000; ++i)
        before += plain(i);
    for (int i = 2000; i < 4000; ++i)
        after += plain(i);
    const QByteArray head = "<adif_ver:5>3.1.4 <eoh>\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t records;
        std::size_t index; // the long record's
        bool eor;
        QString note;
    } cases[] = {
        {"a record ended by its last value's text", head + values, 1, 0, true,
         QStringLiteral("A field's length runs over the next tag")},
        {"a record that never ends", head + values + "<name:5>Fritz ", 1, 0, false, QStringLiteral("Jorg <eor> line")},
        {"a record closed between others", before + values + "<eor>\r\n" + after, 4001, 2000, true,
         QStringLiteral("Jorg <eor> line")},
    };
    for (const Case& c : cases) {
        for (const bool withText : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withText ? ", with the texts" : ""));
            QTemporaryDir dir;
            const QString path = writeAdi(dir, c.bytes);
            const auto texts = [withText](std::size_t) { return withText; };
            Read one, ahead;
            qint64 oneBytes = 0, aheadBytes = 0;
            {
                const CountedReads counted;
                one = readAll(path, AdifFileReader::Threading::OneThread, texts);
                oneBytes = counted.bytes();
            }
            {
                const CountedReads counted;
                ahead = readAll(path, AdifFileReader::Threading::ScanAhead, texts);
                aheadBytes = counted.bytes();
            }
            expectSameRead(one, ahead);
            ASSERT_EQ(one.qsos.size(), c.records);
            EXPECT_EQ(one.qsos[c.index].note, c.note);
            EXPECT_EQ(one.eors[c.index], c.eor);
            if (withText) {
                EXPECT_GE(one.texts[c.index].size(), values.size() - 30);
            }
            EXPECT_TRUE(one.error.isEmpty()) << one.error;
            const qint64 size = c.bytes.size();
            EXPECT_EQ(oneBytes, size);
            EXPECT_LE(aheadBytes, 2 * size) << "read " << aheadBytes << " bytes of a file of " << size;
        }
    }
}

// A read converts every record by the tables and the band plan it started with, however the
// main thread replaces them meanwhile (a background load finishing, the settings changing the
// band edges); the next read has the new ones.
TEST_F(AdifScanAheadTest, ARecordIsConvertedByTheTablesTheReadStartedWith) {
    TestCountryList countries;
    QTemporaryDir dir;
    const QString otherTables = dir.filePath("other.rsd");
    const TestCountry moved[] = {{"DA", "AF", 33, 66, 230}};
    writeCountryFile(otherTables, moved);
    QByteArray bytes = "<adif_ver:5>3.1.4 <eoh>\r\n";
    for (int i = 0; bytes.size() < 12 * kPiece; ++i)
        bytes += "<qso_date:8>20240305 <time_on:4>" + QByteArray::number(1000 + i % 60) + " <call:6>DL" +
                 QByteArray::number(1000 + i % 9000) + " <mode:2>CW <freq:6>14.025 <dxcc:3>230 <eor>\r\n";
    const QString path = writeAdi(dir, bytes);

    AdifFileReader reader(path);
    ASSERT_TRUE(reader.open());
    QSO q;
    ASSERT_TRUE(reader.next(q));
    bool loaded = false;
    DXCC::DXCCInitInBackground([otherTables] { return DXCC::LoadTables(otherTables, QString()); },
                               [&loaded] { loaded = true; });
    for (const QDeadlineTimer deadline(10000); !loaded && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(loaded) << "the background load of the other tables did not finish in 10 s";
    ASSERT_EQ(DXCC::ADIFtoCountry(230).DXCC, QStringLiteral("DA"));
    DXCC::qrg[5][1] = 14030; // 14.025 MHz leaves the 20 m band
    int records = 1;
    do {
        SCOPED_TRACE(records);
        ASSERT_EQ(q.id, 0) << q.note;
        EXPECT_EQ(q.Band, QStringLiteral("20m"));
        ASSERT_TRUE(q.dxcc);
        EXPECT_EQ(q.dxcc->DXCC, QStringLiteral("DL"));
        EXPECT_EQ(q.dxcc->Cnt, QStringLiteral("EU"));
        EXPECT_EQ(q.dxcc->Zone, 14);
        EXPECT_EQ(q.dxcc->ITU, 28);
        if (::testing::Test::HasFailure()) return;
        ++records;
    } while (reader.next(q));
    EXPECT_GT(records, 20000);

    AdifFileReader again(path);
    ASSERT_TRUE(again.open());
    ASSERT_TRUE(again.next(q));
    EXPECT_EQ(q.id, -1);
    EXPECT_EQ(q.note, QStringLiteral("Frequency is out of range"));
    DXCC::ResetBandPlan();
    AdifFileReader third(path);
    ASSERT_TRUE(third.open());
    ASSERT_TRUE(third.next(q));
    ASSERT_TRUE(q.dxcc);
    EXPECT_EQ(q.dxcc->DXCC, QStringLiteral("DA"));
    EXPECT_EQ(q.dxcc->Zone, 33);
}

} // namespace
