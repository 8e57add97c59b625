// Whole files or none: a write the disk refuses at the last flush keeps the old file.
#include "common/platform/SaveFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Lowers the file-size limit of this process for one scope, so a write past it fails with EFBIG
// as on a full disk; the old limit comes back afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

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
