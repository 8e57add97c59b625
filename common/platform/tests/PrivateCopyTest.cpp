// A private copy holds the file as it was when opened, has no name anyone could open it by, and
// goes with its holder; what it cannot take is refused with the reason. The thread of an owner ends
// within its bound and hands nothing back once ended.
#include "common/platform/PrivateCopy.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/WholeFile.h"
#include "testing/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>

#include <sys/stat.h>

namespace {

QString write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The descriptors this process holds on files in `folder`.
int openFilesIn(const QString& folder) {
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(folder + QLatin1Char('/'))) ++n;
    return n;
}

// Turns the event loop until `done` holds or `ms` have passed.
bool turnUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

} // namespace

// The copy of a file of several pieces: its bytes as they were when it was opened, whatever is
// written under the name afterwards; the folder made for it is the user's alone and shows no name;
// readers open the copy by its path; once its holder lets go, nothing of it stays open.
TEST(PrivateCopy, HoldsTheFileAsOpenedUnderNoNameAndGoesWithItsHolder) {
    QTemporaryDir dir;
    QByteArray bytes(int(PrivateCopy::kPiece * 3 + 17), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    const QString original = write(dir.filePath("movie.mov"), bytes);
    const QString folder = dir.filePath("cache/Talvor");
    WholeFile::Opened opened = WholeFile::Open(original, bytes.size());
    ASSERT_TRUE(opened.isOpen()) << opened.why().toStdString();
    // Another file put under the name (as a save of another program does: written aside, renamed).
    ASSERT_EQ(::rename(QFile::encodeName(write(dir.filePath("other"), "another file")).constData(),
                       QFile::encodeName(original).constData()),
              0);

    PrivateCopy::Failure failure = PrivateCopy::Failure::Stopped;
    QString why;
    std::shared_ptr<PrivateCopy> copy =
        PrivateCopy::Make(opened, bytes.size(), folder, nullptr, &failure, &why);
    ASSERT_TRUE(copy) << why.toStdString();
    EXPECT_EQ(failure, PrivateCopy::Failure::None);
    EXPECT_EQ(copy->size(), bytes.size());
    EXPECT_TRUE(readAll(copy->path()) == bytes) << "the copy holds other bytes";
    QByteArray tail(100, '\0');
    EXPECT_EQ(copy->read(bytes.size() - 50, tail.data(), tail.size()), 50);
    EXPECT_TRUE(tail.left(50) == bytes.right(50));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(openFilesIn(folder), 1);
    copy.reset();
    EXPECT_EQ(openFilesIn(folder), 0) << "the copy stays open without a holder";
}

// What a copy cannot take: a file larger than the limit (told at the open, or grown past it since),
// a copier asked to stop, and a folder whose file system takes no more; each gives its reason and
// no copy.
TEST(PrivateCopy, WhatCannotBeTakenIsRefusedWithItsReason) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("cache");
    const QByteArray bytes(int(PrivateCopy::kPiece * 2), 'x');
    const QString path = write(dir.filePath("file.bin"), bytes);
    struct Case {
        const char* name;
        qint64 openLimit, copyLimit;
        bool stop;
        qint64 fileSizeLimit; // 0: none
        PrivateCopy::Failure failure;
        QString why;
    };
    const qint64 kB = 1024;
    const Case cases[] = {
        {"larger than the limit at the open", kB, kB, false, 0, PrivateCopy::Failure::TooLarge,
         "larger than 1024 bytes"},
        {"grown past the limit since", bytes.size(), kB, false, 0, PrivateCopy::Failure::TooLarge,
         "larger than 1024 bytes"},
        {"asked to stop", bytes.size(), bytes.size(), true, 0, PrivateCopy::Failure::Stopped,
         "the copy was stopped"},
        {"the folder full", bytes.size(), bytes.size(), false, PrivateCopy::kPiece,
         PrivateCopy::Failure::NoRoom,
         "The folder " + QDir::toNativeSeparators(folder) + " cannot hold a copy of the file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile::Opened opened = WholeFile::Open(path, c.openLimit);
        const std::atomic<bool> stop{c.stop};
        PrivateCopy::Failure failure = PrivateCopy::Failure::None;
        QString why;
        std::shared_ptr<PrivateCopy> copy;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fileSizeLimit > 0) limit = std::make_unique<FileSizeLimit>(rlim_t(c.fileSizeLimit));
            copy = PrivateCopy::Make(opened, c.copyLimit, folder, &stop, &failure, &why);
        }
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(int(failure), int(c.failure));
        EXPECT_TRUE(why.startsWith(c.why)) << why.toStdString();
        EXPECT_EQ(openFilesIn(folder), 0);
    }
}

// A work that looks at its stop ends when its owner ends it, within the bound, and what it handed
// back before is dropped; a work that does not look is left to end alone once the bound has passed,
// and what it hands back at its end never arrives. A work that ends by itself hands its result back
// once it counts as ended, so the owner may start the next one from there.
TEST(OwnedThread, EndsWithinItsBoundAndHandsNothingBackOnceEnded) {
    QObject owner;
    OwnedThread thread(&owner, 1000);
    std::atomic<bool> posted{false};
    bool delivered = false;
    ASSERT_TRUE(thread.start([&](const OwnedThread::Job& job) -> std::function<void()> {
        job.post([&delivered] { delivered = true; });
        posted = true;
        while (!job.stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return [&delivered] { delivered = true; };
    }));
    ASSERT_TRUE(turnUntil([&] { return posted.load(); }, 10000));
    EXPECT_TRUE(thread.running());
    EXPECT_TRUE(thread.end(1000)) << "a work that looks at its stop did not end";
    EXPECT_FALSE(thread.running());
    turnUntil([] { return false; }, 100);
    EXPECT_FALSE(delivered) << "handed back after its end";

    auto alone = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(thread.start([alone](const OwnedThread::Job&) -> std::function<void()> {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        *alone = true;
        return [] { ADD_FAILURE() << "the result of a work left alone arrived"; };
    }));
    EXPECT_FALSE(thread.end(50)) << "a work asleep counted as ended";
    ASSERT_TRUE(turnUntil([&] { return alone->load(); }, 10000));
    turnUntil([] { return false; }, 100);

    int results = 0;
    std::function<std::function<void()>(const OwnedThread::Job&)> work = [&](const OwnedThread::Job&) {
        return std::function<void()>([&] {
            EXPECT_FALSE(thread.running());
            if (++results < 3) {
                EXPECT_TRUE(thread.start(work)) << "the next work was refused";
            }
        });
    };
    ASSERT_TRUE(thread.start(work));
    ASSERT_TRUE(turnUntil([&] { return results == 3; }, 10000)) << results << " results";
}
