// The sibling program's logs: its QSO text list and its log file, which is only ever read.
#include "logbook/formats/Pindral.h"
#include "logbook/formats/tests/ImportTestCountries.h"
#include "logbook/formats/tests/SiblingLogFixture.h"
#include "testing/TempXdg.h"
#include "testing/TemporaryFolder.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>

#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString writeFile(const TempXdg& xdg, const QString& name, const QByteArray& bytes) {
    const QString path = xdg.path(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

class PindralList : public ::testing::Test {
protected:
    void TearDown() override { Pindral::Reset(); }
    TempXdg xdg;
    ImportCountryList countries;
};

TEST_F(PindralList, BlankSeparatedLinesAllButTheLast) {
    const QString path = writeFile(xdg, QStringLiteral("list.txt"),
                                   "Nr Date Time Call Band Mode QSLrcvd QSLsent\n"
                                   "1 05-Mar-2011 1425 DL1ABC 20 SSB - -\n"
                                   "\n"
                                   "  2   06-mar-2011   0701   G4XYZ  40  CW 12-Apr-2011  -  extra\n"
                                   "3 07-MAR-2011 2359 JA1XYZ 15 USB - 13-Apr-2011\n"
                                   "       \n"
                                   "4 08-Mar-2011 0000 VK2ABC 10 FT8 12-Apr-2011 13-Apr-2011\n"
                                   "5 09-Mar-2011 0000 K1ABC 80 CW - -\n");
    // Six lines kept after the heading (the line of blanks too), all but the last handed out.
    EXPECT_EQ(Pindral::PindralInit(path), 5);
    struct Want {
        const char *dateTime, *call, *band, *qrg, *mode, *rst, *qsl, *key;
    } want[] = {
        {"2011-03-05 14:25:00", "DL1ABC", "20m", "14000", "SSB", "59", "-", "DL"},
        {"2011-03-06 07:01:00", "G4XYZ", "40m", "7000", "CW", "599", "R", "G"},
        {"2011-03-07 23:59:00", "JA1XYZ", "15m", "21000", "USB", "599", "S", "JA"},
        {"2011-03-08 00:00:00", "VK2ABC", "10m", "28000", "FT8", "599", "X", "VK"},
    };
    std::vector<QSO> got;
    while (auto q = Pindral::GetPindralQSO())
        got.push_back(*q);
    // The line of blanks has no date: it is passed over and reported.
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        const QSO& q = got[i];
        EXPECT_EQ(q.DateTime, QString::fromLatin1(want[i].dateTime));
        EXPECT_EQ(q.Callsign, QString::fromLatin1(want[i].call));
        EXPECT_EQ(q.Band, QString::fromLatin1(want[i].band));
        EXPECT_EQ(q.QRG, QString::fromLatin1(want[i].qrg));
        EXPECT_EQ(q.Mode, QString::fromLatin1(want[i].mode));
        EXPECT_EQ(q.rstRX, QString::fromLatin1(want[i].rst));
        EXPECT_EQ(q.rstTX, QString::fromLatin1(want[i].rst));
        EXPECT_EQ(q.QSL, QString::fromLatin1(want[i].qsl));
        ASSERT_TRUE(q.dxcc);
        EXPECT_EQ(q.dxcc->DXCC, QString::fromLatin1(want[i].key));
        EXPECT_TRUE(q.Prefix.isEmpty());
        EXPECT_TRUE(q.LotWQSL.isEmpty());
    }
    EXPECT_EQ(Pindral::Rejected(), QStringList{QStringLiteral("       : Bad date")});
    EXPECT_FALSE(Pindral::GetPindralQSO());
    EXPECT_FALSE(Pindral::GetPindralQSO());
}

TEST_F(PindralList, CountsAndUnreadableLines) {
    EXPECT_EQ(Pindral::PindralInit(xdg.path(QStringLiteral("missing.txt"))), -1);
    EXPECT_FALSE(Pindral::GetPindralQSO());
    EXPECT_EQ(Pindral::PindralInit(writeFile(xdg, QStringLiteral("h.txt"), "heading only\n\n")), -1);
    EXPECT_EQ(Pindral::PindralInit(
                  writeFile(xdg, QStringLiteral("one.txt"), "h\n1 05-Mar-2011 1425 DL1ABC 20 CW - -\n")),
              0);
    EXPECT_FALSE(Pindral::GetPindralQSO());
    const QString bad = writeFile(xdg, QStringLiteral("bad.txt"),
                                  "h\n"
                                  "1 05-Mrz-2011 1425 DL1ABC 20 CW - -\n"
                                  "2 31-Feb-2011 1425 DL1ABC 20 CW - -\n"
                                  "3 05-Mar-2011 2575 DL1ABC 20 CW - -\n"
                                  "4 05-Mar-2011 1425 DL1ABC 20 CW 123456 1234567\n"
                                  "last\n");
    EXPECT_EQ(Pindral::PindralInit(bad), 4);
    auto q = Pindral::GetPindralQSO();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->QSL, QStringLiteral("S")); // six characters are not a marker, seven are
    EXPECT_FALSE(Pindral::GetPindralQSO());
    EXPECT_EQ(Pindral::Rejected().size(), 3);
    EXPECT_TRUE(Pindral::Rejected().at(2).endsWith(QStringLiteral(": Bad time")));
}

// What is handed out are the bytes that were counted: a list written over, cut or removed after
// its count changes nothing of its QSOs. Of the lines passed over the first few are kept for the
// message, all of them counted.
TEST_F(PindralList, TheCountedBytesAreHandedOutWhateverTheFileDoesAfterwards) {
    QByteArray text = "heading\n";
    for (int k = 0; k < 30; ++k)
        text +=
            QStringLiteral("%1 05-Mar-2011 1425 BAD%1 20 CW - -\n").arg(k).replace("Mar", "Xyz").toLatin1();
    for (int k = 0; k < 3000; ++k)
        text += QStringLiteral("%1 05-Mar-2011 %2%3 K%1X 20 CW - -\n")
                    .arg(k)
                    .arg(k / 60 % 24, 2, 10, QLatin1Char('0'))
                    .arg(k % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    text += "end";
    for (const char* change : {"written over", "cut", "removed"}) {
        SCOPED_TRACE(change);
        const QString path = writeFile(xdg, QStringLiteral("list.txt"), text);
        Pindral::QSOList list;
        // A list loaded before goes with the next load.
        ASSERT_EQ(
            list.Load(writeFile(xdg, QStringLiteral("other.txt"), "h\n1 05-Mar-2011 1425 X 20 CW - -\ne\n")),
            1);
        ASSERT_TRUE(list.Next());
        ASSERT_EQ(list.Load(path), 3030);
        if (QByteArray(change) == "written over")
            writeFile(xdg, QStringLiteral("list.txt"), QByteArray(text).replace("K", "G"));
        else if (QByteArray(change) == "cut")
            ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 100), 0);
        else
            ASSERT_TRUE(QFile::remove(path));
        int k = 0;
        while (const std::optional<QSO> q = list.Next()) {
            ASSERT_EQ(q->Callsign, QStringLiteral("K%1X").arg(k)) << "QSO " << k;
            ++k;
        }
        EXPECT_EQ(k, 3000);
        EXPECT_EQ(list.Passed(), 3030);
        EXPECT_FALSE(list.Failed());
        EXPECT_EQ(list.RejectedCount(), 30);
        ASSERT_EQ(list.Rejected().size(), Pindral::QSOList::kKeptRejected);
        EXPECT_EQ(list.Rejected().front(), QStringLiteral("0 05-Xyz-2011 1425 BAD0 20 CW - -: Bad date"));
    }
}

// A list that is no regular file is refused at once: a named pipe nobody writes into would hold
// the reader for good, a device might never end.
TEST_F(PindralList, WhatIsNoRegularFileIsRefusedAtOnce) {
    const QString fifo = xdg.path(QStringLiteral("list.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), xdg.path(QString())}) {
        SCOPED_TRACE(path.toStdString());
        auto load = std::async(std::launch::async, [path] { return Pindral::QSOList().Load(path); });
        const bool ended = load.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!ended) {
            // Let a reader held by the pipe go before the test ends.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        ASSERT_TRUE(ended) << "the reading did not end";
        EXPECT_EQ(load.get(), -1);
    }
}

TEST(PindralDate, Fields) {
    EXPECT_EQ(Pindral::PindralDate2SqlDate(QStringLiteral("05-Mar-2011")), QDate(2011, 3, 5));
    EXPECT_EQ(Pindral::PindralDate2SqlDate(QStringLiteral("5-dec-1999")), QDate(1999, 12, 5));
    EXPECT_EQ(Pindral::PindralDate2SqlDate(QStringLiteral("29-FEB-2012")), QDate(2012, 2, 29));
    EXPECT_EQ(Pindral::PindralDate2SqlDate(QStringLiteral("08-Mar-0001")), QDate(1, 3, 8));
    // No date: a day the month lacks, no month, another form, a year before 1.
    for (const char* text : {"29-Feb-2011", "05-Xyz-2011", "2011-03-05", "", "08-Mar--011", "08-Mar-0000"})
        EXPECT_FALSE(Pindral::PindralDate2SqlDate(QString::fromLatin1(text)).isValid()) << text;
    // A log row's date-time with a sign or blanks in its digits is no date.
    for (const char* text : {"-011-03-05 14:21:00", "+011-03-05 14:21:00", " 011-03-05 14:21:00", "2011-+3-05 14:21:00"}) {
        QString why;
        EXPECT_FALSE(Pindral::GetNextQSO({"DL1AB", QString::fromLatin1(text), "20m", "CW", "", "", "599", "599"}, &why))
            << text;
        EXPECT_EQ(why, QStringLiteral("Bad date")) << text;
    }
}

// The rows of the sibling's log in these tests.
constexpr const char* kRows = "('G4XYZ','2011-03-05 14:25:37','20m','SSB','14025.5','','57','59'),"
                              "('DL1ABC','2011-03-04 10:00:00','20m','CW','','14195','599','589'),"
                              "('JA1XYZ','2011-03-06 00:00:00','20m','CW','7010','','599','599'),"
                              "('VK2ABC','2011-03-07 00:00:00','20m','CW',NULL,NULL,'599','599'),"
                              "('K1ABC','2011-03-08 00:00:00','99m','CW','','','599','599'),"
                              "('F5XYZ','not a date','20m','CW','','','599','599')";

QString makeSiblingLog(const QString& path, const char* marker, bool withLogbook = true) {
    return WriteSiblingLog(path, marker, kRows, withLogbook);
}

class PindralLogFile : public ::testing::Test {
protected:
    TempXdg xdg;
    ImportCountryList countries;
};

TEST_F(PindralLogFile, ChecksTheFile) {
    Pindral::LogFile log;
    using Check = Pindral::LogFile::Check;
    EXPECT_EQ(log.Open(xdg.path(QStringLiteral("missing.db"))), Check::NoDatabaseFile);
    EXPECT_EQ(Pindral::LogFile::Message(Check::NoDatabaseFile), QStringLiteral("No Database File!"));
    EXPECT_FALSE(QFile::exists(xdg.path(QStringLiteral("missing.db")))); // never created
    EXPECT_EQ(log.Open(writeFile(xdg, QStringLiteral("text.db"), "just some text, no database\n")),
              Check::WrongDatabaseFile);
    EXPECT_EQ(Pindral::LogFile::Message(Check::WrongDatabaseFile), QStringLiteral("Wrong Database File!"));
    EXPECT_EQ(log.Open(makeSiblingLog(xdg.path(QStringLiteral("other.db")), "Pindral2010")),
              Check::NoPindralLogfile);
    EXPECT_EQ(Pindral::LogFile::Message(Check::NoPindralLogfile), QStringLiteral("No Pindral Logfile!"));
    EXPECT_EQ(log.Open(makeSiblingLog(xdg.path(QStringLiteral("nolog.db")), "Pindral2011", false)),
              Check::CountFailed);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.Open(makeSiblingLog(xdg.path(QStringLiteral("upper.db")), "PINDRAL2011")), Check::Ok);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.maxQSO(), 6);
}

TEST_F(PindralLogFile, RowsInDateOrderAndTheFileUntouched) {
    const QString path = makeSiblingLog(xdg.path(QStringLiteral("sibling.db")), "Pindral2011");
    auto digest = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        Pindral::LogFile log;
        ASSERT_EQ(log.Open(path), Pindral::LogFile::Check::Ok);
        ASSERT_TRUE(log.SelectAll());
        Pindral::Row row;
        QStringList calls, qrgs, times, errors;
        while (log.NextRow(row)) {
            QString why;
            const auto q = Pindral::GetNextQSO(row, &why);
            calls << row.callsign;
            if (!q) {
                errors << why;
                continue;
            }
            qrgs << q->QRG;
            times << q->DateTime;
            EXPECT_EQ(q->LotWQSL, QStringLiteral("W"));
            EXPECT_EQ(q->eQSL, QStringLiteral("W"));
            EXPECT_TRUE(q->QSL.isEmpty());
            EXPECT_FALSE(q->Prefix.isEmpty());
        }
        EXPECT_FALSE(log.Failed());
        EXPECT_EQ(calls, (QStringList{"DL1ABC", "G4XYZ", "JA1XYZ", "VK2ABC", "K1ABC", "F5XYZ"}));
        // Receive frequency when the transmit one is empty; the band's default when the frequency
        // lies on another band or is missing; nothing for a band the table does not hold.
        EXPECT_EQ(qrgs, (QStringList{"14195.0", "14025.5", "14000", "14000", ""}));
        EXPECT_EQ(times.at(1), QStringLiteral("2011-03-05 14:25:00"));
        EXPECT_EQ(errors, QStringList{QStringLiteral("Bad date")});
    }
    EXPECT_EQ(digest(), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
}

// A log in WAL mode is read without a file appearing beside it; while the sibling has it open (its
// "-wal" file there), its newest rows, still in that file, are read too.
TEST_F(PindralLogFile, ALogInWalModeLeavesNoFilesBesideIt) {
    const QString path = makeSiblingLog(xdg.path(QStringLiteral("wal.db")), "Pindral2011");
    {
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("pragma journal_mode=wal");
    }
    ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    const QStringList before = QDir(xdg.path(QString())).entryList(QDir::Files);
    for (int pass = 0; pass < 2; ++pass) {
        Pindral::LogFile log;
        ASSERT_EQ(log.Open(path), Pindral::LogFile::Check::Ok);
        EXPECT_EQ(log.maxQSO(), 6);
        ASSERT_TRUE(log.SelectAll());
        Pindral::Row row;
        int rows = 0;
        while (log.NextRow(row))
            ++rows;
        EXPECT_EQ(rows, 6);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    }
    EXPECT_EQ(QDir(xdg.path(QString())).entryList(QDir::Files), before);

    // The sibling running: a row in its journal not yet in the file.
    SQLite::Database sibling(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    sibling.exec("pragma wal_autocheckpoint=0");
    sibling.exec("insert into logbook(callsign, datetime, band, mode) values('OH2XYZ','2011-03-09 00:00:00','20m','CW')");
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    Pindral::LogFile log;
    ASSERT_EQ(log.Open(path), Pindral::LogFile::Check::Ok);
    EXPECT_EQ(log.maxQSO(), 7);
}

// What the reader cannot take is refused with a word that says why, and nothing of the file is
// copied: a file that is no database is known by its first bytes (here 8 MB of text and a hole
// up to 2 GiB, and 2 GiB of zeros), a log larger than the temporary folder's free space by its size, a file whose
// bytes cannot be read by its first read. The temporary folder is left as it was.
TEST_F(PindralLogFile, RefusesWhatItCannotTakeAndSaysWhy) {
    const QString tmp = xdg.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    TemporaryFolder tmpdir(tmp);
    std::atomic<int> pieces{0};
    Pindral::LogFile::SetWorkObserver([&](Pindral::LogFile::Work w) {
        if (w == Pindral::LogFile::Work::CopyPiece) ++pieces;
    });
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(tmp).constData(), &fs), 0);
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);

    QByteArray text;
    while (text.size() < (8 << 20))
        text += "just some text, no database\n";
    const QString textual = writeFile(xdg, QStringLiteral("text.db"), text);
    ASSERT_EQ(::truncate(QFile::encodeName(textual).constData(), qint64(2) << 30), 0);
    const QString zeros = writeFile(xdg, QStringLiteral("zeros.db"), {});
    ASSERT_EQ(::truncate(QFile::encodeName(zeros).constData(), qint64(2) << 30), 0);
    const QString large = makeSiblingLog(xdg.path(QStringLiteral("large.db")), "Pindral2011");
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), free + (qint64(1) << 30)), 0);

    using Check = Pindral::LogFile::Check;
    const struct {
        const char* name;
        QString path;
        Check check;
        QString refusal; // the start of it
    } cases[] = {
        {"text, 2 GiB", textual, Check::WrongDatabaseFile, QStringLiteral("Wrong Database File!")},
        {"zeros, 2 GiB", zeros, Check::WrongDatabaseFile, QStringLiteral("Wrong Database File!")},
        {"larger than the free space", large, Check::NoRoom,
         QStringLiteral("The temporary folder %1 has too little free space for a copy of the file: ")
             .arg(tmp)},
        {"bytes that cannot be read", QStringLiteral("/proc/self/mem"), Check::Unreadable,
         QStringLiteral("The file cannot be read: Input/output error")},
        {"a folder", tmp, Check::NoDatabaseFile, QStringLiteral("No Database File!")},
        {"no such file", xdg.path(QStringLiteral("missing.db")), Check::NoDatabaseFile,
         QStringLiteral("No Database File!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pieces = 0;
        Pindral::LogFile log;
        EXPECT_EQ(log.Open(c.path), c.check);
        EXPECT_TRUE(log.Refusal().startsWith(c.refusal)) << log.Refusal().toStdString();
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(pieces.load(), 0) << "a file that is refused is not copied";
        EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
    Pindral::LogFile::SetWorkObserver(nullptr);
}

} // namespace
