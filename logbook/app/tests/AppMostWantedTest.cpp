#include "AppTest.h"

#include "WinMain.h"

#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

namespace {

// Fixtures lie beside this source file.
QString fixture(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/" + name;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status cache of the fixture log: key prefix, tab, status string.
QHash<QString, QString> fixtureStatus() {
    QHash<QString, QString> status;
    for (const QByteArray& line : readFile(fixture("AppMostWanted.status.txt")).split('\n'))
        if (const int tab = line.indexOf('\t'); tab > 0)
            status.insert(QString::fromLatin1(line.left(tab)), QString::fromLatin1(line.mid(tab + 1)));
    return status;
}

} // namespace

TEST(AppMostWanted, ExportOfTheFixtureEqualsTheGoldenFile) {
    AppFixture f;
    const QHash<QString, QString> status = fixtureStatus();
    ASSERT_EQ(status.size(), 7);
    const QString out = f.xdg.path("DL1ABC.cfd");
    QStringList keys;
    ASSERT_EQ(App::WriteCFD(out, "DL1ABC", fixture("AppMostWanted.template.cfd"),
                            [&](const QString& key) {
                                keys << key;
                                return status.value(key);
                            }),
              App::CFDResult::Written);
    EXPECT_EQ(keys, (QStringList{"DL", "K", "JA", "VK", "G", "3D2/R", "ZL"}));
    EXPECT_EQ(readFile(out), readFile(fixture("AppMostWanted.golden.cfd")));
    // A second export replaces the first.
    ASSERT_EQ(App::WriteCFD(out, "DL1ABC", f.xdg.path("empty.cfd"), [](const QString&) { return QString(); }),
              App::CFDResult::TemplateMissing);
    EXPECT_EQ(readFile(out).count("\r\n"), 8);
}

TEST(AppMostWanted, AnEmptyTemplateGivesTheHeadingAndTheTrailer) {
    AppFixture f;
    f.writeData("template.cfd", "");
    const QString out = f.xdg.path("x.cfd");
    ASSERT_EQ(App::WriteCFD(out, "", f.xdg.dataFolder() + "/template.cfd",
                            [](const QString&) { return QString(); }),
              App::CFDResult::Written);
    EXPECT_TRUE(readFile(out).endsWith("\r\n\r\nChecksum: xxxxxxxx\r\n\r\n"));
    EXPECT_EQ(readFile(out).count("\r\n"), 11);
}

TEST(AppMostWanted, FileNameOfTheOwnCallStaysInTheDataFolder) {
    AppFixture f;
    const QString folder = f.xdg.dataFolder();
    EXPECT_EQ(App::CFDPath("DL1ABC"), folder + "/DL1ABC.cfd");
    EXPECT_EQ(App::CFDPath(""), folder + "/.cfd");
    EXPECT_EQ(App::CFDPath("../../etc/x"), folder + "/.._.._etc_x.cfd");
    EXPECT_EQ(QFileInfo(App::CFDPath("DL1ABC/P")).absolutePath(), folder);
}

TEST(AppMostWanted, CommandsShowOrMailTheFileAndReportAMissingTemplate) {
    AppFixture f;
    WinMain w;
    w.MyCall = "DL1ABC/P";
    f.app.AdoptMainWindow(&w);
    f.app.MakeCFD(false);
    EXPECT_EQ(f.notifier->messages, QStringList{"Template not found!"});
    EXPECT_TRUE(f.actions.launches.isEmpty());
    const QString file = f.xdg.dataFolder() + "/DL1ABC_P.cfd";
    EXPECT_EQ(readFile(file).count("\r\n"), 8);

    f.writeData("template.cfd", "DL     Germany\n");
    f.app.menuAction("FileMostWanted", -1);
    ASSERT_EQ(f.actions.launches.size(), 1);
    // The file manager shows the file; without one on the bus, its folder opens.
    EXPECT_TRUE(f.actions.launches[0].action == "ShowInFinder" || f.actions.launches[0].action == "openUrl");
    f.actions.clear();
    f.app.menuAction("FileMostWantedMail", -1);
    ASSERT_EQ(f.actions.launches.size(), 1);
    const ExternalActions::Launch& mail = f.actions.launches[0];
    EXPECT_EQ(mail.program, "xdg-email");
    ASSERT_EQ(mail.arguments.size(), 6);
    EXPECT_EQ(mail.arguments[1], "Most Wanted DL1ABC/P");
    EXPECT_TRUE(mail.arguments[3].startsWith("cfd file created by Talvor "));
    EXPECT_TRUE(mail.arguments[3].endsWith("z\n\n"));
    EXPECT_EQ(mail.arguments[5], file);
    EXPECT_TRUE(readFile(file).contains("DL     Germany ----  ----"));
    f.app.AdoptMainWindow(nullptr);
}
