// Whole files or none: a write the disk refuses at the last flush keeps the old file.
#include "common/platform/SaveFile.h"
#include "testing/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QProcess>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(SaveFile, ARefusedLastFlushKeepsTheOldFileAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old contents\n");
    }
    // Each write fits the buffer and succeeds; only the flush at the end runs past the limit.
    const QByteArray chunk(1000, 'x');
    bool committed = true;
    {
        FileSizeLimit limit(100000);
        QSaveFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 101; ++i)
            ASSERT_EQ(f.write(chunk), chunk.size());
        committed = SaveFile::commitWhole(f);
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(readAll(path), QByteArray("the old contents\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.txt")})
        << "the temporary file is removed";
}

TEST(SaveFile, AWholeWriteReplacesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    QSaveFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("new\n");
    EXPECT_TRUE(SaveFile::commitWhole(f));
    EXPECT_EQ(readAll(path), QByteArray("new\n"));

    QSaveFile never(path);
    EXPECT_FALSE(SaveFile::commitWhole(never)) << "a file never opened is no save";
    EXPECT_EQ(readAll(path), QByteArray("new\n"));
}

TEST(SaveFile, WholeWritesAreOwnOnlyAndLeaveNoWorkFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    ASSERT_EQ(SaveFile::writeWhole(path, "one\n"), 0);
    EXPECT_EQ(readAll(path), QByteArray("one\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(SaveFile::writeWhole(path, QByteArray(5000, 'x')), 2);
    }
    EXPECT_EQ(readAll(path), QByteArray("one\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.txt")});
    EXPECT_EQ(SaveFile::writeWhole(dir.filePath(QStringLiteral("no/such/file")), "x"), 1);
}

// An export is read by others (an uploader, a web server, a share): it keeps the mode of the file it
// replaces or takes the usual one; the program's own files stay its owner's.
TEST(SaveFile, AWrittenFilesModeIsItsOwnersOrAsTheTargetWants) {
    struct Case {
        const char* what;
        SaveFile::Writer::Readers readers;
        int existing; // the target's mode before, -1: none
        unsigned expected;
    };
    using R = SaveFile::Writer::Readers;
    const Case cases[] = {
        {"an export to a new file", R::AsTarget, -1, 0644},
        {"an export over a file of the group's", R::AsTarget, 0640, 0640},
        {"an export over a file of everyone's", R::AsTarget, 0666, 0666},
        {"the program's own file", R::Owner, 0644, 0600},
    };
    const mode_t before = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.adi"));
        const QByteArray name = QFile::encodeName(path);
        if (c.existing >= 0) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(::chmod(name.constData(), mode_t(c.existing)), 0);
        }
        SaveFile::Writer file(path, c.readers);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("<eoh>\n", 6));
        ASSERT_TRUE(file.commit()) << file.error().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(name.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
    }
    ::umask(before);
}

// What a killed save leaves is removed; what a running save writes, and what is not ours, stays.
TEST(SaveFile, StaleWorkFilesOfGoneProcessesAreRemoved) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("DXCC.rsd"));
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished(10000));
    const QString deadPid = QString::number(gone.processId() ? gone.processId() : 999999);
    const QString prefix = dir.filePath(QStringLiteral(".DXCC.rsd.new-"));
    const QStringList stale = {prefix + deadPid + "-1a2b", prefix + deadPid + "-1a2b-journal",
                               prefix + "0123456789ab", prefix + "0123456789ab-journal"};
    // Process 1 always runs; our own process is a running save too.
    const QStringList kept = {prefix + "1-ffff", prefix + QString::number(QCoreApplication::applicationPid()) + "-9",
                              prefix + "notours", dir.filePath(QStringLiteral("DXCC.rsd.new-5-1")),
                              dir.filePath(QStringLiteral(".Other.rsd.new-") + deadPid + "-1")};
    for (const QString& f : stale + kept) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    // A work file whose maker's id means nothing here (another PID namespace: the id is gone as
    // this process sees it) but which its maker holds locked, with its journal: kept while held.
    const QString held = prefix + deadPid + "-5e5e";
    for (const QString& f : {held, held + "-journal"}) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), held, QStringLiteral("-c"), QStringLiteral("echo held; read x")});
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << "the holder never took the lock";
    EXPECT_EQ(SaveFile::removeStaleWorkFiles(target), 4);
    for (const QString& f : stale)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    for (const QString& f : kept + QStringList{held, held + "-journal"})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Its maker gone, the lock goes with it, and so do the files at the next clean-up.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(SaveFile::removeStaleWorkFiles(target), 2);
    EXPECT_FALSE(QFile::exists(held));
    EXPECT_FALSE(QFile::exists(held + "-journal"));
}

// A work file is held from its making until it goes: another process's clean-up leaves it even when
// the name's process id is not one it can see.
TEST(SaveFile, AWorkFileIsLockedForItsWholeLife) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Own.plist"));
    QString path;
    {
        const SaveFile::WorkFile work(target);
        ASSERT_TRUE(work.ok());
        path = work.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral(".Own.plist.new-")));
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        QProcess probe;
        probe.start(QStringLiteral("flock"), {QStringLiteral("-n"), path, QStringLiteral("true")});
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_EQ(probe.exitCode(), 1) << "the work file's lock could be taken while it was written";
    }
    QProcess probe;
    probe.start(QStringLiteral("flock"), {QStringLiteral("-n"), path, QStringLiteral("true")});
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.exitCode(), 0) << "the lock outlived the work file's holder";
}
