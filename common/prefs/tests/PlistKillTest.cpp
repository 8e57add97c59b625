// A save of the settings file killed at each of its writes (held there by the save's hook, so the
// kill lands where it is meant to): the binary file's work copy and the file itself, and the copy
// kept of a damaged file. The settings file stays as it was, and the next start's first load
// leaves nothing of the killed save beside it.
#include "common/prefs/plist.h"

#include "common/platform/Resets.h"
#include "common/platform/SaveFile.h"
#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/ChildTest.h"
#include "testing/TempXdg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr const char* kFileVar = "TALVOR_PLIST_HOLD_FILE";
constexpr const char* kAtVar = "TALVOR_PLIST_HOLD_AT";

int holdAt = 0; // the write of the save to hold at, from 1
int writes = 0;

void holdThere(const QString& work) {
    if (++writes != holdAt) return;
    std::printf("holding %s\n", QFile::encodeName(work).constData());
    std::fflush(stdout);
    for (;;)
        ::pause(); // until killed (or the alarm ends it)
}

} // namespace

// The child of killedSavesLeaveTheFileAsItWasAndNothingBesideIt: loads the file and saves a
// change, held at one of the save's writes until it is killed.
TEST(PlistKill, ChildHeldInASave) {
    const QString path = qEnvironmentVariable(kFileVar);
    if (path.isEmpty())
        GTEST_SKIP() << "only run as the child of killedSavesLeaveTheFileAsItWasAndNothingBesideIt";
    ::alarm(120); // never outlives a parent that failed to kill it
    plist p(path);
    holdAt = qEnvironmentVariableIntValue(kAtVar);
    SaveFile::setWrittenHook(&holdThere);
    p.root->SetString(QStringLiteral("Call"), QStringLiteral("changed"));
    p.Save();
    _exit(3); // the save was to be held
}

TEST(PlistKill, killedSavesLeaveTheFileAsItWasAndNothingBesideIt) {
    struct Case {
        bool binary; // else XML cut off in its body: damaged
        int at;
        const char* work;  // the work file the kill leaves
        QStringList files; // beside it after the next load
    };
    // A binary file's save writes the XML work copy, then the binary file; a damaged file's first
    // save keeps a copy of it first.
    const Case cases[] = {
        {true, 1, ".TalvorOwn.plist temp.new-", {"TalvorOwn.plist", "TalvorOwn.plist temp"}},
        {true, 2, ".TalvorOwn.plist.new-", {"TalvorOwn.plist", "TalvorOwn.plist temp"}},
        {false, 1, ".TalvorOwn.plist damaged copy.new-", {"TalvorOwn.plist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        TempXdg xdg;
        ASSERT_TRUE(QDir(xdg.root()).mkdir("prefs"));
        const QString path = xdg.path("prefs/TalvorOwn.plist");
        const QString xml = xdg.path("settings.xml");
        {
            plist p(xml);
            p.root->SetString(QStringLiteral("Call"), QStringLiteral("DL1ABC"));
            for (int i = 0; i < 500; ++i)
                p.root->SetInteger(QStringLiteral("k%1").arg(i), i);
            p.Save();
            ASSERT_FALSE(p.error);
        }
        if (c.binary) {
            QProcess convert;
            convert.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), xml, QStringLiteral("-o"), path,
                                                        QStringLiteral("-f"), QStringLiteral("bin")});
            ASSERT_TRUE(convert.waitForFinished(20000));
            ASSERT_TRUE(plisttest::readAll(path).startsWith("bplist"));
        } else {
            const QByteArray whole = plisttest::readAll(xml);
            plisttest::writeAll(path, whole.left(whole.indexOf("<key>k499</key>")));
        }
        const QByteArray before = plisttest::readAll(path);

        ChildTest child(QStringLiteral("PlistKill.ChildHeldInASave"));
        child.set(kFileVar, path);
        child.set(kAtVar, QString::number(c.at));
        ASSERT_TRUE(child.start(20000));
        ASSERT_TRUE(child.says("holding", 60000, "the hold at the save's write")) << "write " << c.at;
        const QDir prefs(xdg.path("prefs"));
        const QString pattern = QString::fromLatin1(c.work) + QLatin1Char('*');
        EXPECT_EQ(prefs.entryList({pattern}, QDir::Files | QDir::Hidden).size(), 1); // held inside the save
        ASSERT_TRUE(child.kill(20000));

        // The settings file is the one before the killed save.
        EXPECT_EQ(plisttest::readAll(path), before);
        // The next start: its first load of the file removes what the killed save left.
        Resets::all();
        plist p(path);
        EXPECT_EQ(p.isBinary, c.binary);
        EXPECT_EQ(p.root->GetString(QStringLiteral("Call")), QStringLiteral("DL1ABC"));
        EXPECT_EQ(p.root->GetInteger(QStringLiteral("k498"), -1), 498);
        EXPECT_EQ(prefs.entryList(QDir::Files | QDir::Hidden).join(QStringLiteral(", ")).toStdString(),
                  c.files.join(QStringLiteral(", ")).toStdString());
    }
}
