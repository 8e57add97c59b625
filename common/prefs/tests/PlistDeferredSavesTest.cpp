// Saves deferred to one write of each file (the program's quit): writers that load, change and save
// in turn each see the saves before them, the disk sees none of them until the write, and the one
// write holds every writer's keys, in either flavour. Outside such a stretch a save goes to the disk.
#include "common/prefs/plist.h"

#include "common/platform/SaveFile.h"
#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/TempXdg.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QStringList written; // the files each whole-file write replaced, in order

void countWrite(const QString& work) {
    // "<folder>/.<name>.new-<pid>-<random>": the file it replaces.
    const QString name = QFileInfo(work).fileName();
    written << name.mid(1, name.lastIndexOf(QLatin1String(".new-")) - 1);
}

TEST(PlistDeferredSaves, WritersInTurnSeeEachOtherAndTheFileIsWrittenOnceWithAllTheirKeys) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        TempXdg xdg;
        const QString path = xdg.path(QStringLiteral("TalvorOwn.plist"));
        {
            plist p(path);
            p.root->SetString(QStringLiteral("Call"), QStringLiteral("DL1ABC"));
            p.root->SetBoolean(QStringLiteral("WinMapIsOpen"), true);
            p.Save();
        }
        if (binary) {
            const QString xml = xdg.path(QStringLiteral("settings.xml"));
            ASSERT_TRUE(QFile::rename(path, xml));
            QProcess convert;
            convert.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), xml, QStringLiteral("-o"), path,
                                                        QStringLiteral("-f"), QStringLiteral("bin")});
            ASSERT_TRUE(convert.waitForFinished(20000));
            ASSERT_TRUE(plisttest::readAll(path).startsWith("bplist"));
        }
        const QByteArray before = plisttest::readAll(path);
        written.clear();
        SaveFile::setWrittenHook(&countWrite);

        plist::DeferSaves();
        EXPECT_TRUE(plist::SavesDeferred());
        const char* keys[] = {"WinMain", "WinTerminal", "LogCleanClose"};
        for (const char* key : keys) {
            plist p(path);
            EXPECT_EQ(p.isBinary, binary);
            // What the writers before stored, and what was there.
            EXPECT_EQ(p.root->GetString(QStringLiteral("Call"), QString()), QStringLiteral("DL1ABC"));
            p.root->SetBoolean(QStringLiteral("WinMapIsOpen"), false);
            p.root->SetString(QLatin1String(key), QLatin1String(key));
            p.Save();
            EXPECT_FALSE(p.error) << p.errorMessage.toStdString();
        }
        {
            plist p(path);
            for (const char* key : keys)
                EXPECT_EQ(p.root->GetString(QLatin1String(key), QString()), QLatin1String(key)) << key;
        }
        EXPECT_EQ(plisttest::readAll(path), before);
        EXPECT_TRUE(written.isEmpty()) << written.join(u' ').toStdString();

        plist::WriteDeferredSaves();
        EXPECT_FALSE(plist::SavesDeferred());
        // Once each: the file, and before it the binary flavour's work copy beside it.
        const QStringList once =
            binary ? QStringList{"TalvorOwn.plist temp", "TalvorOwn.plist"} : QStringList{"TalvorOwn.plist"};
        EXPECT_EQ(written, once) << written.join(u' ').toStdString();
        {
            plist p(path);
            EXPECT_EQ(p.isBinary, binary);
            EXPECT_FALSE(p.root->GetBoolean(QStringLiteral("WinMapIsOpen"), true));
            for (const char* key : keys)
                EXPECT_EQ(p.root->GetString(QLatin1String(key), QString()), QLatin1String(key)) << key;
            // Once the deferred saves are written, a save is on the disk when it returns.
            written.clear();
            p.root->SetString(QStringLiteral("Call"), QStringLiteral("DL2XYZ"));
            p.Save();
            EXPECT_EQ(written.size(), binary ? 2 : 1);
        }
        EXPECT_TRUE(plisttest::readAll(path).startsWith(binary ? "bplist" : "<?xml"));
        SaveFile::setWrittenHook(nullptr);
        plist p(path);
        EXPECT_EQ(p.root->GetString(QStringLiteral("Call"), QString()), QStringLiteral("DL2XYZ"));
    }
}

} // namespace
