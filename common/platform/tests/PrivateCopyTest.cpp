// A private copy holds the file as it was when opened, as far as asked and no further, keeps its
// holes, has no name anyone could open it by (but for a reader given one, in a folder of its own,
// until it is dropped), and goes with its holder; what it cannot take is refused with the reason.
// The thread of an owner ends within its bound and hands nothing back once ended.
#include "common/platform/PrivateCopy.h"
#include "common/platform/LeftRunning.h"
#include "common/platform/OwnedThread.h"
#include "common/platform/WholeFile.h"
#include "testing/CopyCloseWatch.h"
#include "testing/FileSizeLimit.h"
#include "testing/OpenFiles.h"
#include "testing/TemporaryFolder.h"
#include "testing/ChildTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Bytes that tell one place of a file from another.
QByteArray pattern(qint64 size) {
    QByteArray bytes(int(size), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096 + 1);
    return bytes;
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

// The copies' folder of one test: a folder of the test's own.
class PrivateCopyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tmp"));
    TemporaryFolder tmpdir{folder};
};

} // namespace

// The copy of a file of several pieces: its bytes as they were when it was opened, whatever is
// written under the name afterwards; the folder shows no name; readers open the copy by its path;
// once its holder lets go, nothing of it stays open.
TEST_F(PrivateCopyTest, HoldsTheFileAsOpenedUnderNoNameAndGoesWithItsHolder) {
    const QByteArray bytes = pattern(PrivateCopy::kPiece * 3 + 17);
    const QString original = write(dir.filePath("movie.mov"), bytes);
    WholeFile::Opened opened = WholeFile::Open(original, bytes.size());
    ASSERT_TRUE(opened.isOpen()) << opened.why().toStdString();
    // Another file put under the name (as a save of another program does: written aside, renamed).
    ASSERT_EQ(::rename(QFile::encodeName(write(dir.filePath("other"), "another file")).constData(),
                       QFile::encodeName(original).constData()),
              0);

    EXPECT_EQ(PrivateCopy::Folder(), folder);
    PrivateCopy::Failure failure = PrivateCopy::Failure::Stopped;
    QString why;
    std::shared_ptr<PrivateCopy> copy = PrivateCopy::Make(opened, bytes.size(), nullptr, &failure, &why);
    ASSERT_TRUE(copy) << why.toStdString();
    EXPECT_EQ(failure, PrivateCopy::Failure::None);
    EXPECT_EQ(copy->size(), bytes.size());
    EXPECT_TRUE(readAll(copy->path()) == bytes) << "the copy holds other bytes";
    QByteArray tail(100, '\0');
    EXPECT_EQ(copy->read(bytes.size() - 50, tail.data(), tail.size()), 50);
    EXPECT_TRUE(tail.left(50) == bytes.right(50));
    EXPECT_EQ(entries(folder), QStringList());
    EXPECT_EQ(OpenFilesIn(folder), 1);
    EXPECT_TRUE(copy->name().isEmpty()) << "a copy made to have no name was given one";
    EXPECT_EQ(entries(folder), QStringList());
    copy.reset();
    EXPECT_EQ(OpenFilesIn(folder), 0) << "the copy stays open without a holder";
}

// A file with data, a hole, data and a hole at its end, copied as far as asked: the copy holds
// those bytes and no more (a file shorter than asked for ends the copy where it ends), its holes
// stay holes (the copy takes the room of its data only), and a copier that says stop is stopped.
TEST_F(PrivateCopyTest, CopiesAsFarAsAskedAndKeepsTheHoles) {
    const qint64 kHole = qint64(64) << 20;
    const QByteArray data = pattern(PrivateCopy::kPiece + 5);
    const QString path = dir.filePath("sparse.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(data), data.size());
        ASSERT_TRUE(f.seek(data.size() + kHole));
        ASSERT_EQ(f.write(data), data.size());
    }
    const qint64 fileSize = 2 * data.size() + 2 * kHole;
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), fileSize), 0);
    const QByteArray whole = readAll(path);
    ASSERT_EQ(whole.size(), fileSize);

    const struct {
        const char* name;
        qint64 asked;
        qint64 stopAfter; // pieces let through before the stop; -1: none
        bool done;
        qint64 size; // of the copy when done
    } cases[] = {
        {"the whole file", fileSize, -1, true, fileSize},
        {"more than the file holds", fileSize + (qint64(1) << 30), -1, true, fileSize},
        {"into the second data", data.size() + kHole + 100, -1, true, data.size() + kHole + 100},
        {"into the first hole", data.size() + 100, -1, true, data.size() + 100},
        {"stopped after a piece", fileSize, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        PrivateCopy copy;
        ASSERT_TRUE(copy.create()) << copy.errorString().toStdString();
        qint64 pieces = 0;
        const bool done =
            copy.copyFrom(fd, c.asked, [&](qint64) { return c.stopAfter < 0 || pieces++ < c.stopAfter; });
        ::close(fd);
        ASSERT_EQ(done, c.done) << copy.errorString().toStdString();
        if (!done) {
            EXPECT_EQ(copy.failure(), PrivateCopy::Failure::Stopped);
            continue;
        }
        EXPECT_EQ(copy.size(), c.size);
        EXPECT_TRUE(readAll(copy.path()) == whole.left(int(c.size))) << "the copy holds other bytes";
        struct stat st {};
        ASSERT_EQ(::fstat(copy.descriptor(), &st), 0);
        EXPECT_LT(qint64(st.st_blocks) * 512, 2 * data.size() + (qint64(1) << 20)) << "a hole was filled";
    }
}

// A reader that must open the copy by name gets one in a folder of the copy's own, that nobody
// else can look into; once the name is dropped that folder goes, with whatever the reader left
// in it, and the copy reads on through its descriptor.
TEST_F(PrivateCopyTest, AReaderIsGivenANameUntilItIsDropped) {
    const QByteArray bytes = pattern(1000);
    PrivateCopy copy;
    ASSERT_TRUE(copy.create(0, PrivateCopy::Naming::Later)) << copy.errorString().toStdString();
    ASSERT_TRUE(copy.append(bytes.constData(), 600));
    ASSERT_TRUE(copy.append(bytes.constData() + 600, 400));
    EXPECT_EQ(entries(folder), QStringList());
    const QString name = copy.name();
    ASSERT_FALSE(name.isEmpty()) << copy.errorString().toStdString();
    EXPECT_EQ(copy.name(), name);
    const QFileInfo named(name);
    EXPECT_EQ(named.absolutePath().section(QLatin1Char('/'), 0, -2), folder);
    EXPECT_EQ(entries(folder), QStringList{named.absoluteDir().dirName()});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(named.absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(readAll(name) == bytes);
    write(name + QStringLiteral("-journal"), "left by the reader");

    copy.dropName();
    EXPECT_EQ(entries(folder), QStringList());
    EXPECT_TRUE(readAll(copy.path()) == bytes);
}

// What a copy cannot take: a file larger than the limit (told at the open, or grown past it since),
// a copier asked to stop, a file larger than the folder's free space, a folder whose file system
// takes no more, a folder that is not there; each gives its reason and no copy.
TEST_F(PrivateCopyTest, WhatCannotBeTakenIsRefusedWithItsReason) {
    const QByteArray bytes(int(PrivateCopy::kPiece * 2), 'x');
    const QString path = write(dir.filePath("file.bin"), bytes);
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &fs), 0);
    const qint64 beyond = qint64(fs.f_bavail) * qint64(fs.f_frsize) + (qint64(1) << 30);
    const QString huge = dir.filePath("huge.bin");
    write(huge, "x");
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), beyond), 0);
    const QString missing = dir.filePath("missing");
    struct Case {
        const char* name;
        QString path;
        qint64 openLimit, copyLimit;
        bool stop;
        qint64 fileSizeLimit; // 0: none
        QString folder;
        PrivateCopy::Failure failure;
        QString why;
    };
    const qint64 kB = 1024;
    const QString temporary = QStringLiteral("The temporary folder %1 ");
    const Case cases[] = {
        {"larger than the limit at the open", path, kB, kB, false, 0, folder, PrivateCopy::Failure::TooLarge,
         "larger than 1024 bytes"},
        {"grown past the limit since", path, bytes.size(), kB, false, 0, folder,
         PrivateCopy::Failure::TooLarge, "larger than 1024 bytes"},
        {"asked to stop", path, bytes.size(), bytes.size(), true, 0, folder, PrivateCopy::Failure::Stopped,
         "the copy was stopped"},
        {"larger than the free space", huge, beyond, beyond, false, 0, folder, PrivateCopy::Failure::Folder,
         temporary.arg(folder) + "has too little free space for a copy of the file: "},
        {"the folder full", path, bytes.size(), bytes.size(), false, PrivateCopy::kPiece, folder,
         PrivateCopy::Failure::Folder, temporary.arg(folder) + "cannot hold a copy of the file: "},
        {"the folder missing", path, bytes.size(), bytes.size(), false, 0, missing,
         PrivateCopy::Failure::Folder,
         temporary.arg(missing) + "cannot hold a copy of the file: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder there(c.folder);
        const WholeFile::Opened opened = WholeFile::Open(c.path, c.openLimit);
        const std::atomic<bool> stop{c.stop};
        PrivateCopy::Failure failure = PrivateCopy::Failure::None;
        QString why;
        std::shared_ptr<PrivateCopy> copy;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fileSizeLimit > 0) limit = std::make_unique<FileSizeLimit>(rlim_t(c.fileSizeLimit));
            copy = PrivateCopy::Make(opened, c.copyLimit, &stop, &failure, &why);
        }
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(int(failure), int(c.failure));
        EXPECT_TRUE(why.startsWith(c.why)) << why.toStdString();
        EXPECT_EQ(OpenFilesIn(folder), 0);
        EXPECT_EQ(entries(folder), QStringList());
    }
}

// A folder that has too little room for a copy and the room kept free beside it: the refusal's
// figures add up (what is needed, the room kept free counted in, is more than what is free).
TEST_F(PrivateCopyTest, ARefusalForWantOfRoomSaysTheRoomKeptFree) {
    static const QRegularExpression figures(QStringLiteral(
        "([0-9.]+) MB needed \\(([0-9.]+) MB for the copy and ([0-9.]+) MB kept free for other programs\\), "
        "([0-9.]+) MB free$"));
    QString why;
    // The free space of a busy disk moves: a copy that fitted after all is tried again.
    for (int attempt = 0; attempt < 20 && why.isEmpty(); ++attempt) {
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &fs), 0);
        const qint64 unit = qint64(fs.f_frsize);
        const qint64 margin = std::min(PrivateCopy::kFreeMargin, qint64(fs.f_blocks) * unit / 10);
        // Less than is free, but not with the margin left.
        const qint64 needed = qint64(fs.f_bavail) * unit - margin / 2;
        PrivateCopy copy;
        if (!copy.create(needed)) why = copy.errorString();
    }
    ASSERT_FALSE(why.isEmpty()) << "a copy with too little room left was made";
    const QRegularExpressionMatch m = figures.match(why);
    ASSERT_TRUE(m.hasMatch()) << why.toStdString();
    const double needed = m.captured(1).toDouble(), copy = m.captured(2).toDouble();
    const double kept = m.captured(3).toDouble(), free = m.captured(4).toDouble();
    EXPECT_NEAR(needed, copy + kept, 0.11) << why.toStdString();
    EXPECT_GT(needed, free) << why.toStdString();
    EXPECT_LT(copy, free) << why.toStdString();
}

namespace {

constexpr const char* kKillFolderVar = "TALVOR_COPY_KILL_FOLDER";
constexpr const char* kKillCyclesVar = "TALVOR_COPY_KILL_CYCLES";
const QString kHolderTest = QStringLiteral("PrivateCopyKill.ChildHoldingANamedCopy");

// Starts this test program's child test holding a named copy in `folder`, through `wrapper`'s
// command before it (another PID namespace), after it has made and dropped `cycles` named copies
// first; true once it says it holds its copy.
::testing::AssertionResult startHolder(ChildTest& child, const QString& folder, const QString& tmpdir,
                                       const QStringList& wrapper, int cycles,
                                       const std::function<void()>& meanwhile) {
    child.set(kKillFolderVar, folder);
    child.set(kKillCyclesVar, QString::number(cycles));
    // What the child's test main makes goes elsewhere.
    child.set(QStringLiteral("TMPDIR"), tmpdir);
    child.inside(wrapper);
    if (::testing::AssertionResult started = child.start(); !started) return started;
    return child.says("named", 120000, "the named copy", meanwhile);
}

} // namespace

// The child of the kill tests: makes and drops named copies first as often as told (the name, a
// journal beside it, both read back), says how many of them it lost, then gives a copy a name, as
// the sibling log's check does, and a journal beside it, as SQLite writes it there, says so and
// waits to be killed.
TEST(PrivateCopyKill, ChildHoldingANamedCopy) {
    const QString there = qEnvironmentVariable(kKillFolderVar);
    if (there.isEmpty()) GTEST_SKIP() << "only run as the child of the kill test";
    ::alarm(120); // never outlives a parent that failed to kill it
    TemporaryFolder tmpdir(there);
    int lost = 0;
    for (int i = qEnvironmentVariableIntValue(kKillCyclesVar); i > 0; --i) {
        PrivateCopy copy;
        ASSERT_TRUE(copy.create(0, PrivateCopy::Naming::Later)) << copy.errorString().toStdString();
        ASSERT_TRUE(copy.append("cycled", 6));
        const QString name = copy.name();
        QFile journal(name + QStringLiteral("-journal"));
        if (name.isEmpty() || !journal.open(QIODevice::WriteOnly) || journal.write("j", 1) != 1 || !journal.flush() ||
            readAll(name) != "cycled" || readAll(journal.fileName()) != "j")
            ++lost;
    }
    std::printf("lost %d\n", lost);
    PrivateCopy copy;
    ASSERT_TRUE(copy.create(0, PrivateCopy::Naming::Later)) << copy.errorString().toStdString();
    ASSERT_TRUE(copy.append("copied QSOs", 11));
    const QString name = copy.name();
    ASSERT_FALSE(name.isEmpty()) << copy.errorString().toStdString();
    write(name + QStringLiteral("-journal"), "a journal");
    std::printf("named\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// A run killed while its copy has a name leaves the copy's folder; the next start removes it, and
// an earlier build's folder whose maker's id now belongs to a later process, but leaves alone what
// is not such a leftover: the folder of a copy this process holds, a folder of another form, a
// file or a link of that form (and what the link leads to).
TEST_F(PrivateCopyTest, WhatAKilledRunLeftGoesAtTheNextStart) {
    ChildTest child(kHolderTest);
    ASSERT_TRUE(startHolder(child, folder, dir.path(), {}, 0, nullptr));
    const qint64 pid = child.pid();
    ASSERT_TRUE(child.kill(60000));
    const QStringList left = entries(folder);
    ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
    EXPECT_EQ(entries(folder + "/" + left.first()), QStringList({"copy", "copy-journal"}));

    // This process's own copy, named: it runs, so its folder stays.
    PrivateCopy live;
    ASSERT_TRUE(live.create(0, PrivateCopy::Naming::Later));
    const QString liveName = live.name();
    ASSERT_FALSE(liveName.isEmpty()) << live.errorString().toStdString();
    const QString liveFolder = QFileInfo(liveName).absoluteDir().dirName();
    // A folder of the earlier form whose id is a running process that started at another time.
    const QString reused = QStringLiteral("talvor-copy-%1-1-abcdef").arg(::getpid());
    ASSERT_TRUE(QDir(folder).mkpath(reused + "/sub"));
    write(folder + "/" + reused + "/copy", "left");
    // Not leftovers.
    const QString dead = QString::number(pid);
    const QStringList kept = {"talvor-copy-abcdef", "talvor-copy-" + dead + "-1-file00",
                              "talvor-copy-" + dead + "-1-link00", "talvor-copy-" + dead + "-1-toolong0",
                              "talvor-copy-held-file00", "talvor-copy-held-link00"};
    ASSERT_TRUE(QDir(folder).mkdir(kept[0]));
    write(folder + "/" + kept[1], "a file");
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    write(dir.filePath("elsewhere/kept"), "kept");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), folder + "/" + kept[2]));
    ASSERT_TRUE(QDir(folder).mkdir(kept[3]));
    write(folder + "/" + kept[4], "a file");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), folder + "/" + kept[5]));

    EXPECT_EQ(PrivateCopy::RemoveLeftovers(), 2);
    QStringList expected = kept;
    expected << liveFolder;
    expected.sort();
    QStringList found = entries(folder);
    found.sort();
    EXPECT_EQ(found.join(", ").toStdString(), expected.join(", ").toStdString());
    EXPECT_EQ(readAll(dir.filePath("elsewhere/kept")), "kept");
    EXPECT_EQ(readAll(liveName), QByteArray());
    live.dropName();
}

// A copy held by a program in a PID namespace of its own (a sandbox, a container with the same
// TMPDIR), whose process id means nothing here: a start's clean-up leaves it alone over its whole
// life, from the making of its folder to its going (clean-ups all the while it makes and drops
// copies lose none of them), and while it is held; once its holder is killed, it goes.
TEST_F(PrivateCopyTest, ACopyHeldInAnotherPidNamespaceStaysUntilItsHolderEnds) {
    // As a sandbox starts a program: its own PID namespace with its own /proc (a user namespace
    // too, which a user who is not root needs for it, where the system allows one).
    const QStringList wrapper = {"unshare", "--pid", "--fork", "--kill-child", "--mount-proc", "--map-root-user"};
    if (QProcess::execute(wrapper.first(), wrapper.mid(1) + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no PID namespace can be made here";
    ChildTest child(kHolderTest);
    const QByteArray& said = child.out;
    int cleanUps = 0;
    ASSERT_TRUE(startHolder(child, folder, dir.path(), wrapper, 300, [&] {
        PrivateCopy::RemoveLeftovers();
        ++cleanUps;
    }));
    EXPECT_TRUE(said.contains("lost 0\n")) << said.toStdString() << " (" << cleanUps << " clean-ups meanwhile)";

    const QStringList left = entries(folder);
    ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
    const QString held = folder + "/" + left.first();
    EXPECT_EQ(PrivateCopy::RemoveLeftovers(), 0);
    EXPECT_EQ(entries(held), QStringList({"copy", "copy-journal"}));
    EXPECT_EQ(readAll(held + "/copy"), "copied QSOs");

    // The holder is the wrapper's child: it is killed, and its end is the wrapper's.
    ASSERT_TRUE(child.killInside(60000));
    EXPECT_EQ(PrivateCopy::RemoveLeftovers(), 1);
    EXPECT_EQ(entries(folder), QStringList());
}

// A work that looks at its stop ends when its owner ends it, within the bound, and what it handed
// back before is dropped; a work that does not look is left to end alone once the bound has passed,
// and what it hands back at its end never arrives. A work that ends by itself hands its result back
// once it counts as ended, so the owner may start the next one from there.
TEST(OwnedThread, EndsWithinItsBoundAndHandsNothingBackOnceEnded) {
    QObject owner;
    OwnedThread thread(&owner, 1000);
    std::atomic<bool> posted{false};
    int delivered = 0;
    ASSERT_TRUE(thread.start([&](const OwnedThread::Job& job) -> std::function<void()> {
        job.post([&delivered] { ++delivered; });
        posted = true;
        while (!job.stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return [&delivered] { ++delivered; };
    }));
    // The loop does not turn until the end: what the work posted is still on its way then, however
    // late the work got to post it, and the end is what must drop it.
    const QDeadlineTimer postDeadline(10000);
    while (!posted && !postDeadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(posted) << "the work did not post within 10 s";
    EXPECT_TRUE(thread.running());
    // A bound no busy machine reaches: what counts is that the end is told the work ended.
    EXPECT_TRUE(thread.end(30000)) << "a work that looks at its stop did not end";
    EXPECT_FALSE(thread.running());
    turnUntil([] { return false; }, 100);
    EXPECT_EQ(delivered, 0) << "handed back after its end";

    // A work inside a step that does not look at its stop (a disk that does not answer): it goes
    // on only when the test lets it, after the end has given up on it.
    // Where its results hold the toolkit's state, it counts among the works left running that the
    // program's end waits for until it has let go of what it holds (here `held`).
    thread.holdsToolkitState();
    auto alone = std::make_shared<std::atomic<bool>>(false);
    auto goOn = std::make_shared<std::atomic<bool>>(false);
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> heldSeen = held;
    ASSERT_TRUE(thread.start([alone, goOn, held = std::move(held)](const OwnedThread::Job&) -> std::function<void()> {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!*goOn && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *alone = true;
        return [held] { ADD_FAILURE() << "the result of a work left alone arrived"; };
    }));
    EXPECT_EQ(LeftRunning::Count(), 0);
    EXPECT_FALSE(thread.end(50)) << "a work inside its step counted as ended";
    EXPECT_EQ(LeftRunning::Count(), 1);
    EXPECT_FALSE(LeftRunning::EndedWithin(0));
    *goOn = true;
    ASSERT_TRUE(LeftRunning::EndedWithin(30000)) << "the end was not told the work left running ended";
    EXPECT_TRUE(heldSeen.expired()) << "counted as ended while it still held what it worked on";
    EXPECT_EQ(LeftRunning::Count(), 0);
    ASSERT_TRUE(turnUntil([&] { return alone->load(); }, 30000));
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

// Works asked for faster than they end run one at a time and the last one asked for wins: the one
// under way gives way and what it hands back is dropped, the ones asked for in between never run.
// The span ends with the owner's end: a work kept then never starts.
TEST(OwnedThread, TheNewestWorkAskedForRunsAloneAndWins) {
    QObject owner;
    std::atomic<int> inside{0}, most{0}, ran{0};
    std::vector<int> delivered;
    const auto work = [&](int n) {
        return [&, n](const OwnedThread::Job& job) -> std::function<void()> {
            most = std::max(most.load(), ++inside);
            ++ran;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (n == 0 && !job.stopping() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --inside;
            return [&delivered, n] { delivered.push_back(n); };
        };
    };
    {
        OwnedThread thread(&owner, 1000);
        ASSERT_TRUE(thread.startNewest(work(0)));
        ASSERT_TRUE(turnUntil([&] { return ran == 1; }, 10000));
        for (int n = 1; n <= 5; ++n)
            ASSERT_TRUE(thread.startNewest(work(n)));
        EXPECT_TRUE(thread.running());
        ASSERT_TRUE(turnUntil([&] { return !delivered.empty(); }, 30000)) << "the newest work never ran";
        turnUntil([] { return false; }, 100);
        EXPECT_EQ(delivered, std::vector<int>{5});
        EXPECT_EQ(ran.load(), 2) << "a work asked for in between ran";
        EXPECT_EQ(most.load(), 1) << "two works ran at once";
        EXPECT_FALSE(thread.running());

        // The end drops the work kept after the one under way.
        delivered.clear();
        ran = 0;
        ASSERT_TRUE(thread.startNewest(work(0)));
        ASSERT_TRUE(turnUntil([&] { return ran == 1; }, 10000));
        ASSERT_TRUE(thread.startNewest(work(7)));
        EXPECT_TRUE(thread.end(30000));
        EXPECT_FALSE(thread.running());
        turnUntil([] { return false; }, 100);
        EXPECT_EQ(ran.load(), 1) << "a work kept past the end started";

        // The owner's object goes while a work is kept: nothing starts after it.
        ran = 0;
        ASSERT_TRUE(thread.startNewest(work(0)));
        ASSERT_TRUE(turnUntil([&] { return ran == 1; }, 10000));
        ASSERT_TRUE(thread.startNewest(work(8)));
    }
    turnUntil([] { return false; }, 200);
    EXPECT_EQ(ran.load(), 1) << "a work kept when its thread's object went started";
    EXPECT_TRUE(delivered.empty());
}

// A copy handed to LetGo is closed on a thread of its own, and the wait for it ends once it is.
TEST_F(PrivateCopyTest, ACopyLetGoOfClosesOffTheThreadThatLetItGo) {
    const CopyCloseWatch watch;
    auto copy = std::make_shared<PrivateCopy>();
    ASSERT_TRUE(copy->create());
    ASSERT_TRUE(copy->append("bytes", 5));
    OwnedThread::LetGo(std::move(copy));
    EXPECT_TRUE(OwnedThread::LetGoDone(60000)) << "what was handed on was never let go of";
    EXPECT_EQ(watch.closed(), 1);
    EXPECT_EQ(watch.closedHere(), 0) << "closed on the thread that let it go";
    EXPECT_EQ(OpenFilesIn(folder), 0);
}
