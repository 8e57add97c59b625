// Where a file ends for the file reader: a named pipe is read to its real end, a read that gives
// nothing before the file's size is tried again, and a file that stays short (or is cut while it
// is read) ends the reading with the reason and the record it came after, never as a file read
// whole.

#include "logbook/formats/tests/AdifTestSupport.h"

#include "logbook/formats/AdifFile.h"
#include "logbook/formats/tests/ShortReads.h"
#include "logbook/formats/tests/ShrinkingFile.h"
#include "testing/FifoFeeder.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using AdifFileEndTest = AdifTest;

// A file of `count` records (more than a chunk of the reader from a few thousand on), with a
// header; record k has the name "N<k>".
QByteArray records(int count) {
    QByteArray out = "<adif_ver:5>3.1.4 <eoh>\r\n";
    for (int k = 0; k < count; ++k) {
        const QByteArray name = "N" + QByteArray::number(k);
        out += "<call:5>DL1AB <qso_date:8>20240305 <time_on:4>1407 <band:3>20m <mode:2>CW <name:" +
               QByteArray::number(name.size()) + ">" + name + " <qth:4>Bonn <eor>\r\n";
    }
    return out;
}

struct Read {
    QStringList names;
    int failed = 0;
    QString error;
};

Read readAll(const QString& path, AdifFileReader::Threading threading, bool withText) {
    AdifFileReader reader(path, threading);
    Read r;
    if (!reader.open()) {
        r.error = reader.errorString();
        return r;
    }
    QSO q;
    QString text;
    while (reader.next(q, withText ? &text : nullptr)) {
        r.names << q.Name;
        if (q.id < 0) ++r.failed;
    }
    r.error = reader.errorString();
    return r;
}

QStringList names(int from, int to) {
    QStringList out;
    for (int k = from; k < to; ++k)
        out << QStringLiteral("N%1").arg(k);
    return out;
}

TEST_F(AdifFileEndTest, ANamedPipeIsReadToItsEnd) {
    const QByteArray bytes = records(20000);
    ASSERT_GT(bytes.size(), 1 << 20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.fifo"));
    for (const auto threading :
         {AdifFileReader::Threading::ScanAhead, AdifFileReader::Threading::OneThread}) {
        for (const bool withText : {false, true}) {
            FifoFeeder feed(path, bytes);
            const Read r = readAll(path, threading, withText);
            EXPECT_TRUE(r.error.isEmpty()) << r.error;
            EXPECT_EQ(r.failed, 0);
            EXPECT_EQ(r.names, names(0, 20000));
            QString why;
            EXPECT_TRUE(feed.finish(&why)) << why;
        }
    }
    FifoFeeder feed(path, bytes);
    QString error;
    const auto count = AdifFileReader::CountRecords(path, &error);
    ASSERT_TRUE(count) << error;
    EXPECT_EQ(count->records, 20000);
    EXPECT_FALSE(count->trailingFields);
    EXPECT_TRUE(feed.finish());
}

TEST_F(AdifFileEndTest, ReadsThatEndEarly) {
    const QByteArray bytes = records(40000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.adi"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Inside a record, past the first chunks (and past several of the threads' segments).
    const qint64 cut = bytes.indexOf("N25000 ") + 3;
    const int before = 25000; // the records that end before the cut
    for (const auto threading :
         {AdifFileReader::Threading::ScanAhead, AdifFileReader::Threading::OneThread}) {
        for (const bool withText : {false, true}) {
            SCOPED_TRACE(
                std::string(threading == AdifFileReader::Threading::ScanAhead ? "threads" : "in the call") +
                (withText ? ", with the text" : ""));
            {
                // One read gives nothing: tried again, the file reads whole.
                const ShortReads once(cut, 1);
                const Read r = readAll(path, threading, withText);
                EXPECT_EQ(once.given(), 1);
                EXPECT_TRUE(r.error.isEmpty()) << r.error;
                EXPECT_EQ(r.failed, 0);
                EXPECT_EQ(r.names, names(0, 40000));
            }
            {
                // Every read from there on gives nothing: the records before it, and the reason.
                const ShortReads always(cut, -1);
                const Read r = readAll(path, threading, withText);
                EXPECT_GE(always.given(), 2); // tried again
                EXPECT_EQ(r.error, QStringLiteral("The file ended early, at byte %1 of %2 (after record %3)")
                                       .arg(cut)
                                       .arg(bytes.size())
                                       .arg(before));
                EXPECT_EQ(r.failed, 0);
                EXPECT_EQ(r.names, names(0, before));
            }
        }
    }
    {
        const ShortReads once(cut, 1);
        const auto count = AdifFileReader::CountRecords(path);
        ASSERT_TRUE(count);
        EXPECT_EQ(count->records, 40000);
    }
    const ShortReads always(cut, -1);
    QString error;
    EXPECT_FALSE(AdifFileReader::CountRecords(path, &error));
    EXPECT_EQ(error, QStringLiteral("The file ended early, at byte %1 of %2 (after record %3)")
                         .arg(cut)
                         .arg(bytes.size())
                         .arg(before));
}

// Another program cuts the file to half while it is read: the size it had when the reader opened
// it is where it should end, on every thread, so the reading ends there with the reason, however
// far the threads had read ahead and whatever size the file has by the time each of them gets on.
TEST_F(AdifFileEndTest, AFileCutWhileItIsReadEndsEarly) {
    const QByteArray bytes = records(40000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.adi"));
    // Inside record 20,000, past the first chunks and many of the threads' pieces.
    const qint64 to = bytes.indexOf("N20000 ") + 3;
    const int before = 20000;
    for (const auto threading :
         {AdifFileReader::Threading::ScanAhead, AdifFileReader::Threading::OneThread}) {
        for (const bool withText : {false, true}) {
            SCOPED_TRACE(
                std::string(threading == AdifFileReader::Threading::ScanAhead ? "threads" : "in the call") +
                (withText ? ", with the text" : ""));
            {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(f.write(bytes), bytes.size());
            }
            const ShrinkingFile shrinking(path, to);
            const Read r = readAll(path, threading, withText);
            EXPECT_TRUE(shrinking.cut());
            EXPECT_EQ(QFileInfo(path).size(), to);
            EXPECT_EQ(r.error, QStringLiteral("The file ended early, at byte %1 of %2 (after record %3)")
                                   .arg(to)
                                   .arg(bytes.size())
                                   .arg(before));
            EXPECT_EQ(r.failed, 0);
            EXPECT_EQ(r.names, names(0, before));
        }
    }
}

} // namespace
