// What a killed export leaves: its work file beside the target, which the next start removes in
// the folders the program exported to, and nothing else there.
#include "common/platform/SaveFile.h"
#include "testing/ChildTest.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr const char* kChildTargetVar = "TALVOR_WORKFILE_CHILD_TARGET";
constexpr const char* kChildConfigVar = "TALVOR_WORKFILE_CHILD_CONFIG";

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

// An export in another process of this test program, writing `target` until it is killed; its
// work file's path once it has written.
QString exportInAChild(ChildTest& child, const QString& target) {
    child.set(kChildTargetVar, target);
    child.set(kChildConfigVar, qEnvironmentVariable("XDG_CONFIG_HOME"));
    child.channels(QProcess::ForwardedErrorChannel);
    if (!child.start() || !child.says("writing ", 60000, "the export's first piece")) return {};
    return QFile::decodeName(child.line("writing ").mid(8));
}

} // namespace

// The child: an export that has written its first piece and goes on until it is killed.
TEST(SaveFileWorkFolders, Child) {
    const QString target = qEnvironmentVariable(kChildTargetVar);
    if (target.isEmpty()) GTEST_SKIP() << "only run as the child of the work-folder tests";
    ::alarm(120); // never outlives a parent that failed to kill it
    qputenv("XDG_CONFIG_HOME", qgetenv(kChildConfigVar));
    Paths::reset();
    SaveFile::Writer file(target, SaveFile::Writer::Readers::AsTarget);
    ASSERT_TRUE(file.open()) << file.error().toStdString();
    ASSERT_TRUE(file.write("<EOH>\n", 6));
    const QString work =
        QDir(QFileInfo(target).absolutePath())
            .entryList({"." + QFileInfo(target).fileName() + ".new-*"}, QDir::Files | QDir::Hidden)
            .value(0);
    std::printf("writing %s\n", QFile::encodeName(QFileInfo(target).absolutePath() + "/" + work).constData());
    std::fflush(stdout);
    QEventLoop().exec();
}

// A SIGKILLed export's work file is gone after the next start's clean-up; a live export's (this
// process's, and one whose maker holds its lock though its id means nothing here) is kept, and so
// are the operator's files of names like a work file's and a dead work file in a folder nothing
// was exported to.
TEST(SaveFileWorkFolders, TheStartRemovesWhatAKilledExportLeftAndNothingElse) {
    TempXdg xdg;
    QTemporaryDir exports, elsewhere;
    const QString target = exports.filePath("cut.adif");
    touch(target);

    ChildTest child(QStringLiteral("SaveFileWorkFolders.Child"));
    const QString killed = exportInAChild(child, target);
    ASSERT_FALSE(killed.isEmpty()) << "the child's export never wrote; " << child.said();
    ASSERT_TRUE(child.kill(60000));
    ASSERT_TRUE(QFile::exists(killed)) << "the killed export left its work file";
    EXPECT_EQ(SaveFile::workFolders(), QStringList{exports.path()});

    // A live export in this process, of another name in the same folder.
    SaveFile::Writer live(exports.filePath("live.adif"), SaveFile::Writer::Readers::AsTarget);
    ASSERT_TRUE(live.open());
    const QStringList liveWork =
        QDir(exports.path()).entryList({".live.adif.new-*"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(liveWork.size(), 1);
    // A work file whose maker holds it locked from another PID namespace: its id is gone here.
    const QString dead = QString::number(999999);
    const QString held = exports.filePath(".held.adif.new-" + dead + "-5e5e");
    touch(held);
    QProcess holder;
    holder.start("flock", {"-x", held, "-c", "echo held; read x"});
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << "the holder never took the lock";
    // The operator's own files with names like a work file's.
    const QStringList operators = {exports.filePath(".cut.adif.new-notes"),
                                   exports.filePath(".cut.adif.new-" + dead),
                                   exports.filePath(".cut.adif.new-" + dead + "-xyz"),
                                   exports.filePath("cut.adif.new-" + dead + "-1a2b"),
                                   exports.filePath(".cut.adif.new-" + dead + "-123456789")};
    for (const QString& f : operators)
        touch(f);
    ASSERT_TRUE(QDir().mkdir(exports.filePath(".dir.adif.new-" + dead + "-1a2b")));
    // A dead work file in a folder the program never exported to.
    const QString notExported = elsewhere.filePath(".cut.adif.new-" + dead + "-1a2b");
    touch(notExported);

    EXPECT_EQ(SaveFile::removeDeadWorkFilesInWorkFolders(), 1);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(exports.filePath(liveWork.first())));
    EXPECT_TRUE(QFile::exists(held));
    for (const QString& f : operators + QStringList{notExported, target})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(exports.filePath(".dir.adif.new-" + dead + "-1a2b")).isDir());
    // The live export ends as usual.
    ASSERT_TRUE(live.write("x", 1));
    EXPECT_TRUE(live.commit()) << live.error().toStdString();
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
}
