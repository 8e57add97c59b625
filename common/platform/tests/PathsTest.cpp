#include "common/platform/Paths.h"
#include "common/platform/Notifier.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Paths, FoldersFollowXdgVariablesAndArePrivate) {
    TempXdg xdg;
    EXPECT_EQ(Paths::preferencesFolder(), xdg.configFolder());
    EXPECT_EQ(Paths::preferencesFile("TalvorOwn.plist"), xdg.configFolder() + "/TalvorOwn.plist");
    EXPECT_EQ(QFileInfo(xdg.configFolder()).permissions() & 0x0077, 0); // no group or other bits
}

TEST(Paths, RelativeXdgValueFallsBackToHome) {
    TempXdg xdg;
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(Paths::preferencesFolder(), QDir::homePath() + "/.config/Talvor");
}

TEST(Paths, DataFolderIsSeededOnceWithoutReplacingUserFiles) {
    TempXdg xdg;
    const QString share = xdg.path("share");
    QDir().mkpath(share + "/LabelTemplates");
    writeFile(share + "/DXCC.rsd", "shipped");
    writeFile(share + "/LabelTemplates/one.plist", "template");
    writeFile(share + "/Modes.txt", "shipped modes");
    QDir().mkpath(xdg.dataFolder());
    writeFile(xdg.dataFolder() + "/Modes.txt", "user's own");

    const QByteArray old = qgetenv("TALVOR_SHARE_DIR");
    qputenv("TALVOR_SHARE_DIR", QFile::encodeName(share));
    EXPECT_EQ(Paths::dataFolder(), xdg.dataFolder());
    qputenv("TALVOR_SHARE_DIR", old);

    EXPECT_EQ(readFile(xdg.dataFolder() + "/DXCC.rsd"), "shipped");
    EXPECT_EQ(readFile(xdg.dataFolder() + "/LabelTemplates/one.plist"), "template");
    EXPECT_EQ(readFile(xdg.dataFolder() + "/Modes.txt"), "user's own");
    EXPECT_TRUE(QFileInfo(xdg.dataFolder() + "/DXCC.rsd").isWritable());
}

TEST(Notifier, RecordingNotifierAnswersFromItsQueueThenDefaults) {
    ScopedRecordingNotifier rec;
    rec->answers = {1};
    MsgBox("hello");
    Beep();
    EXPECT_EQ(Notifier::current().question("Save?", {"Yes", "No", "Cancel"}, 0, 2), 1);
    EXPECT_EQ(Notifier::current().question("Again?", {"Yes", "No"}, 0, 1), 0);
    EXPECT_EQ(rec->messages, QStringList{"hello"});
    EXPECT_EQ(rec->beeps, 1);
    ASSERT_EQ(rec->questions.size(), 2u);
    EXPECT_EQ(rec->questions[0].buttons.size(), 3);
}
