// What a quit that gave up on the spot store leaves for the next start: a text written whole, so a
// kill while it is written leaves the text before or the new one, and the next start tells it.
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Paths.h"
#include "common/platform/SaveFile.h"
#include "testing/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the files hold once the new text is written whole and not yet in place: the moment a kill
// between the old writer's truncation and its write found an empty file.
struct AtTheRename {
    static QByteArray target, work;
    static void hook(const QString& workPath) {
        target = readAll(Paths::dataFile(QStringLiteral("SpotsNotSaved.txt")));
        work = readAll(workPath);
    }
};
QByteArray AtTheRename::target, AtTheRename::work;

class SpotsNotSavedTest : public ::testing::Test {
protected:
    std::unique_ptr<TestSession> session = std::make_unique<TestSession>();
    QString marker = Paths::dataFile(QStringLiteral("SpotsNotSaved.txt"));
    void TearDown() override { SaveFile::setWrittenHook(nullptr); }
};

TEST_F(SpotsNotSavedTest, TheTextIsWrittenWholeBesideTheOldOneAndTheNextStartTellsIt) {
    {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12 spots were not saved.");
    }
    AtTheRename::target = AtTheRename::work = QByteArray();
    SaveFile::setWrittenHook(&AtTheRename::hook);
    DXSpots::TellNotSaved(QStringLiteral("3 spots were not saved."));
    // Until the rename the old text stands whole, and the new one is whole beside it.
    EXPECT_EQ(AtTheRename::target, QByteArray("12 spots were not saved."));
    EXPECT_EQ(AtTheRename::work, QByteArray("3 spots were not saved."));
    EXPECT_EQ(session->notifier.messages, QStringList{"3 spots were not saved."});

    // A process killed after the write (its box up) leaves the text; the next start tells it once.
    SaveFile::setWrittenHook(nullptr);
    ASSERT_EQ(SaveFile::writeWhole(marker, "3 spots were not saved.", SaveFile::Writer::Sync::No), 0);
    session->notifier.messages.clear();
    DXSpots::TellWhatTheLastQuitLost();
    EXPECT_EQ(session->notifier.notices, QStringList{"At the last quit: 3 spots were not saved."});
    EXPECT_FALSE(QFile::exists(marker));
    // Nothing but the marker is left in the data folder: no work file.
    const QStringList left =
        QDir(QFileInfo(marker).absolutePath()).entryList({".SpotsNotSaved*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

} // namespace
