// The settings folder's side files, read and written in one form: only a regular file of the
// user's is read, at once and within its bound; what stands under the name otherwise is never
// written through, and is moved aside (in the settings folder) only when a new file is written.
#include "common/platform/SideFile.h"

#include "common/platform/Paths.h"
#include "testing/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("Side.json");

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What stands under the side file's name, made for one case; `outside` is a file beside the
// settings folder that a link may point at.
enum class Under { Nothing, Regular, Fifo, Folder, LinkOut, Oversized };

void make(Under under, const QString& file, const QString& outside) {
    const QByteArray name = QFile::encodeName(file);
    switch (under) {
    case Under::Nothing:
        break;
    case Under::Regular:
        put(file, "[1]");
        break;
    case Under::Fifo:
        ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case Under::Folder:
        ASSERT_TRUE(QDir().mkdir(file));
        break;
    case Under::LinkOut:
        ASSERT_TRUE(QFile::link(outside, file));
        break;
    case Under::Oversized:
        put(file, QByteArray(4097, 'x'));
        break;
    }
}

} // namespace

TEST(SideFile, OnlyARegularFileOfTheUsersWithinItsBoundIsReadAndNothingIsWrittenThroughALink) {
    const struct {
        const char* what;
        Under under;
        SideFile::Contents::State read;
        const char* why;
    } cases[] = {
        {"none", Under::Nothing, SideFile::Contents::State::Absent, ""},
        {"a regular file", Under::Regular, SideFile::Contents::State::Read, ""},
        {"a named pipe no one writes", Under::Fifo, SideFile::Contents::State::Refused, "not a regular file"},
        {"a folder", Under::Folder, SideFile::Contents::State::Refused, "not a regular file"},
        {"a link out of the folder", Under::LinkOut, SideFile::Contents::State::Refused,
         "not a regular file"},
        {"past the bound", Under::Oversized, SideFile::Contents::State::Refused, "larger than 4096 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSession s;
        const QString file = SideFile::path(kName);
        EXPECT_EQ(QFileInfo(file).absolutePath(), Paths::preferencesFolder());
        const QString outside = s.xdg.path(QStringLiteral("outside.json"));
        put(outside, "the user's own");
        make(c.under, file, outside);

        const SideFile::Contents read = SideFile::read(kName, 4096);
        EXPECT_EQ(read.state, c.read);
        EXPECT_EQ(read.why.toStdString(), c.why);
        if (c.under == Under::Regular) {
            EXPECT_EQ(read.bytes, "[1]");
        }

        // A write puts a file of the user's alone under the name, the link's target untouched, and
        // keeps what stood there that was no such file beside it in the folder.
        ASSERT_TRUE(SideFile::write(kName, "[2]"));
        EXPECT_EQ(contentOf(file), "[2]");
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(contentOf(outside), "the user's own");
        const QStringList aside =
            QDir(Paths::preferencesFolder())
                .entryList({kName + QStringLiteral(".unread-*")}, QDir::AllEntries | QDir::System);
        const bool irregular =
            c.under == Under::Fifo || c.under == Under::Folder || c.under == Under::LinkOut;
        EXPECT_EQ(aside.size(), irregular ? 1 : 0) << aside.join(", ").toStdString();
        EXPECT_EQ(SideFile::read(kName, 4096).bytes, "[2]");

        // Nothing to keep: the file goes.
        ASSERT_TRUE(SideFile::write(kName, {}));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(SideFile::read(kName, 4096).absent());
    }
}

// The operator is told of one side file once a run, whatever is told of another, as a notice.
TEST(SideFile, EachFileIsToldOnceARun) {
    TestSession s;
    EXPECT_TRUE(SideFile::tellOnce(kName, QStringLiteral("first")));
    EXPECT_FALSE(SideFile::tellOnce(kName, QStringLiteral("second")));
    EXPECT_TRUE(SideFile::tellOnce(QStringLiteral("Other.txt"), QStringLiteral("other")));
    EXPECT_EQ(s.notifier.messages, (QStringList{"first", "other"}));
    EXPECT_EQ(s.notifier.notices, (QStringList{"first", "other"}));
}

// A file that cannot be written (its folder taken from the user) leaves the old one as it was and
// says why.
TEST(SideFile, AFailedWriteKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes in any folder";
    TestSession s;
    ASSERT_TRUE(SideFile::write(kName, "[1]"));
    const QString folder = Paths::preferencesFolder();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    QString why;
    const bool written = SideFile::write(kName, "[2]", &why);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    EXPECT_FALSE(written);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(contentOf(SideFile::path(kName)), "[1]");
}

// A save killed before its rename leaves its work file beside the side file: the file's first use
// in a run removes it, and nothing a running save writes or that is another file's.
TEST(SideFile, TheWorkFileAKilledSaveLeftGoesAtTheFilesFirstUse) {
    for (const bool byRead : {true, false}) {
        SCOPED_TRACE(byRead ? "first used by a read" : "first used by a write");
        TestSession s;
        QProcess gone;
        gone.start(QStringLiteral("true"));
        ASSERT_TRUE(gone.waitForFinished(10000));
        const QString dead = QString::number(gone.processId() ? gone.processId() : 999999);
        const QDir folder(Paths::preferencesFolder());
        const QString left = folder.filePath(QStringLiteral(".") + kName + QStringLiteral(".new-") + dead + "-1a2b");
        const QString running = folder.filePath(QStringLiteral(".") + kName + QStringLiteral(".new-") +
                                                QString::number(QCoreApplication::applicationPid()) + "-9");
        const QString other = folder.filePath(QStringLiteral(".Other.json.new-") + dead + "-1a2b");
        for (const QString& f : {left, running, other})
            put(f, "[\"a held QSO\"]");
        if (byRead)
            EXPECT_TRUE(SideFile::read(kName, 4096).absent());
        else
            ASSERT_TRUE(SideFile::write(kName, "[2]"));
        EXPECT_FALSE(QFileInfo::exists(left));
        EXPECT_TRUE(QFileInfo::exists(running));
        EXPECT_TRUE(QFileInfo::exists(other));
    }
}
