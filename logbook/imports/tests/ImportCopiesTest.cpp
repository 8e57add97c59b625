// The private copies an import reads (a pipe's copy, the sibling log's) are let go of off the
// window's thread when their holder goes: closing a large copy frees its blocks, which takes time.
#include "common/platform/OwnedThread.h"
#include "logbook/formats/tests/SiblingLogFixture.h"
#include "logbook/imports/CabrilloImportRun.h"
#include "logbook/imports/SiblingLog.h"
#include "logbook/imports/SpooledFile.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/CopyCloseWatch.h"
#include "testing/FifoFeeder.h"
#include "testing/OpenFiles.h"
#include "testing/RunLoop.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Runs one check over three kinds of holder, each built by a factory lambda that drives it on the
// event loop until its copy is made. The loop then destroys the holder, waits for the handed-on
// work to end, and reads from the watch how many copies were closed and how many of those on this
// thread. A factory that fails records why and returns null, which ends the test at the first
// assertion after it.
class ImportCopies : public importtest::ImportTest {};

TEST_F(ImportCopies, GoOffTheThreadOfTheirHolder) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The pipe and the sibling log are created in `work`, beside this folder and not in it, so
    // they stay out of the open-file count at the end.
    const QString folder = work.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TemporaryFolder tmpdir(folder);
    CopyCloseWatch watch;

    struct Case {
        const char* name;
        // The holder, with its copy made.
        std::function<std::unique_ptr<QObject>()> holder;
    };
    const Case cases[] = {
        {"a pipe's copy",
         [&]() -> std::unique_ptr<QObject> {
             // 300,000 bytes are more than a Linux pipe holds by default (65,536), so the copy
             // cannot be made in a single read.
             FifoFeeder feed(work.filePath(QStringLiteral("in.fifo")), QByteArray(300000, 'x'));
             auto spool = std::make_unique<Imports::SpooledFile>(feed.path());
             spool->start();
             if (!RunLoop::until([&] { return spool->isFinished(); }, 60000) || spool->copyPath().isEmpty()) {
                 ADD_FAILURE() << "the copy did not end well: " << spool->errorString().toStdString();
                 return nullptr;
             }
             return spool;
         }},
        {"the sibling log's copy",
         [&]() -> std::unique_ptr<QObject> {
             const QString path =
                 WriteSiblingLog(work.filePath(QStringLiteral("sibling.db")), "Pindral2011",
                                 "('G4XYZ','2011-03-05 14:25:37','20m','CW','14025.5','','579','599')");
             auto sibling = std::make_unique<Imports::SiblingLog>();
             sibling->check(path);
             // The end of the check does not mean success, so `isOpen()` is asked as well.
             if (!RunLoop::until([&] { return !sibling->checking(); }, 60000) || !sibling->isOpen()) {
                 ADD_FAILURE() << "the check did not end well: " << sibling->message().toStdString();
                 return nullptr;
             }
             return sibling;
         }},
        {"a Cabrillo file's copy",
         [&]() -> std::unique_ptr<QObject> {
             const QString file =
                 writeFile(QStringLiteral("log.cbr"),
                           "START-OF-LOG: 3.0\n"
                           "QSO: 14025 CW 2011-11-26 0001 DL1ABC        599 14     F5ABC         599 14\n"
                           "END-OF-LOG:\n");
             std::shared_ptr<const FileChecksum> counted;
             if (Imports::CabrilloImportRun::CountQSOMarks(file, &counted) != 1) {
                 ADD_FAILURE() << "the file was not counted";
                 return nullptr;
             }
             auto run = std::make_unique<Imports::CabrilloImportRun>(file, ImportRules::PaperRule::Always);
             // The count and checksum must be set before `runToEnd`, which starts the run.
             run->setCounted(1, counted);
             runToEnd(*run);
             // A failed assertion inside `runToEnd` returns only from that function, so the
             // outcome is tested again here.
             if (run->counts().imported != 1) {
                 ADD_FAILURE() << "the run imported " << run->counts().imported;
                 return nullptr;
             }
             return run;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watch.clear();
        std::unique_ptr<QObject> holder = c.holder();
        ASSERT_TRUE(holder);
        // Nothing may be closed while the holder lives; the one close counted below then belongs
        // to `reset()`.
        ASSERT_EQ(watch.closed(), 0);
        holder.reset();
        // The wait comes before the counts are read, since a close on another thread may still be
        // pending when `reset()` returns.
        EXPECT_TRUE(OwnedThread::LetGoDone(60000)) << "what was handed on was never let go of";
        EXPECT_EQ(watch.closed(), 1);
        EXPECT_EQ(watch.closedHere(), 0) << "the copy was closed on its holder's thread";
        EXPECT_EQ(OpenFilesIn(folder), 0);
    }
}
