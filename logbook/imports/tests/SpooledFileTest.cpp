// The copy of a file that can be read only once: whole, never named in the temporary folder (so a
// kill leaves nothing there), and stopped while the temporary folder still has room.
#include "logbook/imports/SpooledFile.h"
#include "common/platform/OwnedThread.h"
#include "testing/FifoFeeder.h"
#include "testing/RunLoop.h"
#include "testing/ChildTest.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using Imports::SpooledFile;

namespace {

constexpr const char* kFromVar = "TALVOR_SPOOL_TEST_FROM";
constexpr const char* kBytesVar = "TALVOR_SPOOL_TEST_BYTES";
constexpr const char* kTempVar = "TALVOR_SPOOL_TEST_TMPDIR";
constexpr const char* kSpaceVar = "TALVOR_SPOOL_TEST_SPACE";

QByteArray somePattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 4099) % 26);
    return bytes;
}

// Everything in `folder`, hidden names included.
std::string entries(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(QLatin1String(", "))
        .toStdString();
}

} // namespace

// While the pipe is still open (its writer has more to say) the copy holds what came so far, and
// the temporary folder shows no copy; at the pipe's end the copy reads back byte for byte, and
// when its holder goes the folder is as it was.
TEST(SpooledFile, CopiesAPipeWholeAndNeverNamesTheCopy) {
    QTemporaryDir work, temp;
    ASSERT_TRUE(work.isValid() && temp.isValid());
    TemporaryFolder tmpdir(temp.path());
    const QByteArray bytes = somePattern(3'000'123);
    FifoFeeder feed(work.filePath(QStringLiteral("in.fifo")), bytes, 60000, FifoFeeder::End::Hold);
    {
        SpooledFile spool(feed.path());
        spool.start();
        ASSERT_TRUE(
            RunLoop::until([&] { return spool.copied() == bytes.size() || spool.isFinished(); }, 60000))
            << "the copy took " << spool.copied() << " of " << bytes.size() << " bytes";
        EXPECT_FALSE(spool.isFinished()) << spool.errorString().toStdString();
        EXPECT_EQ(entries(temp.path()), "");
        EXPECT_TRUE(spool.copyPath().isEmpty()); // nothing to read before the end
        feed.release();
        ASSERT_TRUE(RunLoop::until([&] { return spool.isFinished(); }, 60000))
            << "the copy never saw the pipe's end";
        ASSERT_EQ(spool.failure(), SpooledFile::Failure::None) << spool.errorString().toStdString();
        EXPECT_TRUE(feed.finish());
        EXPECT_EQ(entries(temp.path()), "");
        for (int twice = 0; twice < 2; ++twice) { // the count reads it, then the run
            QFile copy(spool.copyPath());
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.errorString().toStdString();
            EXPECT_EQ(QFileInfo(copy).size(), bytes.size());
            EXPECT_TRUE(copy.readAll() == bytes);
        }
        EXPECT_FALSE(SpooledFile::Needed(spool.copyPath()));
    }
    EXPECT_EQ(entries(temp.path()), "");
}

// Whether this process holds `path` open for reading (the feeder holds its writing end).
bool readOpen(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + fd) != target) continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:") &&
                (line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) == O_RDONLY)
                return true;
    }
    return false;
}

// The program's event loop ends (a quit) while a pipe is copied: the copy's thread ends with it
// and lets go of the pipe, though the window that owns the copy is never deleted at a quit.
TEST(SpooledFile, AQuitEndsTheCopy) {
    QTemporaryDir work, temp;
    ASSERT_TRUE(work.isValid() && temp.isValid());
    TemporaryFolder tmpdir(temp.path());
    const QByteArray bytes = somePattern(100'000);
    FifoFeeder feed(work.filePath(QStringLiteral("in.fifo")), bytes, 60000, FifoFeeder::End::Hold);
    auto* spool = new SpooledFile(feed.path()); // as the window's: not deleted at the quit
    spool->start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (spool->copied() == bytes.size()) QCoreApplication::quit();
    });
    poll.start(5);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    ASSERT_EQ(spool->copied(), bytes.size()) << "the copy did not take the pipe's bytes";
    EXPECT_FALSE(readOpen(feed.path())) << "the copy still reads the pipe after the quit";
    feed.release();
    delete spool;
    EXPECT_EQ(entries(temp.path()), "");
}

// The child of the kill test: copies the pipe until it holds every byte the parent fed, says so,
// and waits to be killed.
TEST(SpooledFileKill, ChildCopying) {
    const QString from = qEnvironmentVariable(kFromVar);
    if (from.isEmpty()) GTEST_SKIP() << "only run as the child of the kill test";
    const qint64 bytes = qEnvironmentVariable(kBytesVar).toLongLong();
    // Not the child's own TMPDIR, which holds the folders its test main makes and a kill leaves.
    TemporaryFolder tmpdir(qEnvironmentVariable(kTempVar));
    SpooledFile spool(from);
    spool.start();
    ASSERT_TRUE(RunLoop::until([&] { return spool.copied() == bytes || spool.isFinished(); }, 60000));
    ASSERT_FALSE(spool.isFinished()) << spool.errorString().toStdString();
    std::printf("copied\n");
    std::fflush(stdout);
    RunLoop::until([] { return false; }, 120000);
    ADD_FAILURE() << "the child was never killed";
}

// A kill (no handler runs) while a pipe is copied: the copy lived in the temporary folder (the
// child's descriptor shows it there, whole), yet the folder never held a name for it, so nothing is
// left to remove at the next start.
TEST(SpooledFileKill, AKilledCopyLeavesNothingInTheTemporaryFolder) {
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGTERM");
        QTemporaryDir work, temp;
        ASSERT_TRUE(work.isValid() && temp.isValid());
        const QByteArray bytes = somePattern(2'000'000);
        FifoFeeder feed(work.filePath(QStringLiteral("in.fifo")), bytes, 60000, FifoFeeder::End::Hold);
        ChildTest child(QStringLiteral("SpooledFileKill.ChildCopying"));
        child.set(QString::fromLatin1(kFromVar), feed.path());
        child.set(QString::fromLatin1(kBytesVar), QString::number(bytes.size()));
        child.set(QString::fromLatin1(kTempVar), temp.path());
        ASSERT_TRUE(child.start(20000));
        ASSERT_TRUE(child.says("copied", 60000, "the copy held"));

        // The copy is there, in the temporary folder's file system, as a file without a name.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(child.pid());
        QStringList held;
        for (const QFileInfo& fd :
             QDir(fds).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = fd.symLinkTarget();
            if (target.startsWith(temp.path() + QLatin1Char('/')) &&
                QFileInfo(fd.filePath()).size() == bytes.size())
                held << target;
        }
        ASSERT_EQ(held.size(), 1) << "the child holds no copy of " << bytes.size() << " bytes in "
                                  << temp.path().toStdString();
        EXPECT_TRUE(held.front().endsWith(QLatin1String(" (deleted)"))) << held.front().toStdString();
        EXPECT_EQ(entries(temp.path()), "");

        child.signal(signal);
        ASSERT_TRUE(child.endsWithin(20000, "its end after the signal"));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(entries(temp.path()), "");
    }
}

// The child of the free-space test, in a mount namespace of its own: a small file system of its own
// as the temporary folder, and /dev/zero, which never ends, to copy.
TEST(SpooledFileSpace, ChildInASmallTemporaryFolder) {
    if (qEnvironmentVariableIsEmpty(kSpaceVar))
        GTEST_SKIP() << "only run as the child of the free-space test";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray folder = QFile::encodeName(temp.path());
    // The mount is this thread's alone (and the threads it starts), and it goes with the process.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=16m") != 0)
        GTEST_SKIP() << "no small file system could be mounted: " << qt_error_string(errno).toStdString();
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{folder};
    TemporaryFolder tmpdir(temp.path());
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(folder.constData(), &fs), 0);
    const qint64 size = qint64(fs.f_blocks) * qint64(fs.f_frsize);
    const qint64 freeBefore = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    ASSERT_EQ(size, qint64(16) << 20);
    const qint64 margin = std::min(PrivateCopy::kFreeMargin, size / 10);

    SpooledFile spool(QStringLiteral("/dev/zero"));
    spool.start();
    ASSERT_TRUE(RunLoop::until([&] { return spool.isFinished(); }, 60000)) << "copied " << spool.copied();
    EXPECT_EQ(spool.failure(), SpooledFile::Failure::Folder);
    EXPECT_TRUE(spool.errorString().startsWith(
        QStringLiteral("The temporary folder %1 has too little free space for a copy of the file: ")
            .arg(temp.path())))
        << spool.errorString().toStdString();
    EXPECT_TRUE(spool.copyPath().isEmpty());
    // It stopped at the margin, within one read of it, and gave the space back.
    EXPECT_LE(spool.copied(), freeBefore - margin);
    EXPECT_GT(spool.copied(), freeBefore - margin - 2 * 65536);
    // The copy is let go of on a thread of its own.
    ASSERT_TRUE(OwnedThread::LetGoDone(60000)) << "the copy was not let go of";
    ASSERT_EQ(::statvfs(folder.constData(), &fs), 0);
    EXPECT_EQ(qint64(fs.f_bavail) * qint64(fs.f_frsize), freeBefore);
    EXPECT_EQ(entries(temp.path()), "");
}

TEST(SpooledFileSpace, TheCopyStopsWhileTheTemporaryFolderHasRoomLeft) {
    ChildTest child(QStringLiteral("SpooledFileSpace.ChildInASmallTemporaryFolder"));
    child.set(QString::fromLatin1(kSpaceVar), QStringLiteral("1"));
    ASSERT_TRUE(child.start(20000));
    ASSERT_TRUE(child.endsWithin(120000));
    const QString said = QString::fromLocal8Bit(child.out + child.err);
    if (said.contains(QLatin1String("no small file system could be mounted")))
        GTEST_SKIP() << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(child.passed()) << said.toStdString();
}
