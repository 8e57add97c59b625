/*
 * Checks the export that fills a template of country lines with each country's status and writes
 * it as a .cfd file. The same golden file is reached twice: first with statuses handed to
 * App::WriteCFD from a text fixture, and at the end from logged QSOs by way of the country data,
 * the status cache and MakeCFD. The tests between cover an empty or missing template, the file
 * name and the menu commands. AppFixture supplies the folders and records messages and launches,
 * while the settings, the log and the country data are reached through static calls.
 */
#include "logbook/app/tests/AppTest.h"

#include "common/records/DXCC.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/formats/AdifSettings.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QHash>
#include <QMainWindow>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Fixtures lie beside this source file (__FILE__ is relative when ccache rewrites paths).
QString fixture(const QString& name) {
    return sourceDir() + "/logbook/app/tests/" + name;
}

// A file that can't be opened reads as empty, so a missing status fixture ends in an empty hash
// and stops the first test at its size check.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The status cache of the fixture log: key prefix, tab, status string.
QHash<QString, QString> fixtureStatus() {
    QHash<QString, QString> status;
    // Lines without a tab, or with nothing before it, are skipped, which also drops the empty
    // piece after a final newline. For a repeated key the last line wins.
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
    // The lookup notes each key it is asked for, so the test can check which keys the writer takes
    // from the template as well as what it writes.
    ASSERT_EQ(App::WriteCFD(out, "DL1ABC", fixture("AppMostWanted.template.cfd"),
                            [&](const QString& key) {
                                keys << key;
                                return status.value(key);
                            }),
              App::CFDResult::Written);
    // The order is part of the check, and the key with a slash must arrive whole.
    EXPECT_EQ(keys, (QStringList{"DL", "K", "JA", "VK", "G", "3D2/R", "ZL"}));
    EXPECT_EQ(readFile(out), readFile(fixture("AppMostWanted.golden.cfd")));
    // A second export replaces the first.
    ASSERT_EQ(App::WriteCFD(out, "DL1ABC", f.xdg.path("empty.cfd"), [](const QString&) { return QString(); }),
              App::CFDResult::TemplateMissing);
    // The file is rewritten even though the result is TemplateMissing. It then has eight line
    // ends, where a template that exists but is empty gives eleven in the next test.
    EXPECT_EQ(readFile(out).count("\r\n"), 8);
}

TEST(AppMostWanted, AnEmptyTemplateGivesTheHeadingAndTheTrailer) {
    AppFixture f;
    f.writeData("template.cfd", "");
    const QString out = f.xdg.path("x.cfd");
    ASSERT_EQ(App::WriteCFD(out, "", f.xdg.dataFolder() + "/template.cfd",
                            [](const QString&) { return QString(); }),
              App::CFDResult::Written);
    // The x characters are expected literally in the file. This ending accounts for four of the
    // eleven line ends counted below, which leaves seven before it.
    EXPECT_TRUE(readFile(out).endsWith("\r\n\r\nChecksum: xxxxxxxx\r\n\r\n"));
    EXPECT_EQ(readFile(out).count("\r\n"), 11);
}

TEST(AppMostWanted, FileNameOfTheOwnCallStaysInTheDataFolder) {
    AppFixture f;
    const QString folder = f.xdg.dataFolder();
    EXPECT_EQ(App::CFDPath("DL1ABC"), folder + "/DL1ABC.cfd");
    EXPECT_EQ(App::CFDPath(""), folder + "/.cfd");
    // Each slash becomes an underscore and the dots stay, so "../../etc/x" turns into the single
    // name ".._.._etc_x" directly in the data folder.
    EXPECT_EQ(App::CFDPath("../../etc/x"), folder + "/.._.._etc_x.cfd");
    EXPECT_EQ(QFileInfo(App::CFDPath("DL1ABC/P")).absolutePath(), folder);
}

TEST(AppMostWanted, CommandsShowOrMailTheFileAndReportAMissingTemplate) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    // The slash in the call tells the two uses apart: the file name has DL1ABC_P, the mail subject
    // keeps DL1ABC/P.
    AdifSettings::current().MyCall = "DL1ABC/P";
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    // No template has been written yet, so this run must report that and launch nothing, yet still
    // leave a file.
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
    // Without this the launch of the first command would be counted with the mail's.
    f.actions.clear();
    f.app.menuAction("FileMostWantedMail", -1);
    ASSERT_EQ(f.actions.launches.size(), 1);
    const ExternalActions::Launch& mail = f.actions.launches[0];
    EXPECT_EQ(mail.program, "xdg-email");
    // The size is asserted first because the values are then read by index: subject at 1, text at
    // 3, attached file at 5.
    ASSERT_EQ(mail.arguments.size(), 6);
    EXPECT_EQ(mail.arguments[1], "Most Wanted DL1ABC/P");
    EXPECT_TRUE(mail.arguments[3].startsWith("cfd file created by Talvor "));
    EXPECT_TRUE(mail.arguments[3].endsWith("z\n\n"));
    EXPECT_EQ(mail.arguments[5], file);
    // The country line shows that the file was made anew from the template. This test logs no QSO,
    // and dashes follow the name.
    EXPECT_TRUE(readFile(file).contains("DL     Germany ----  ----"));
    // The window is declared after the fixture and so destroyed before it; the app has to let go
    // of it first.
    f.app.AdoptMainWindow(nullptr);
}

namespace {

// A small country data file with the template's entities.
void writeCountryFile(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The tables are created unconditionally, so the path must not already hold them: SQLite
    // refuses a second create and SQLiteCpp throws.
    db.exec(
        "create table dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, cnt varchar, adif "
        "integer, "
        "locator varchar);"
        "create table prefix (prefix varchar, dxcc varchar, fromdate date, todate date);"
        "create table fullcalls (prefix varchar, dxcc varchar, fromdate date, todate date, privat boolean);");
    // Key, name and adif number; the other columns get the same values for each entity.
    const char* entities[][3] = {{"DL", "Germany", "230"},    {"K", "United States", "291"},
                                 {"JA", "Japan", "339"},      {"VK", "Australia", "150"},
                                 {"G", "England", "223"},     {"3D2/R", "Rotuma", "460"},
                                 {"ZL", "New Zealand", "170"}};
    for (const auto& e : entities) {
        SQLite::Statement c(db, "insert into dxcc values (?, ?, 1, 1, 'Eu', ?, '')");
        c.bind(1, e[0]);
        c.bind(2, e[1]);
        c.bind(3, std::atoi(e[2]));
        c.exec();
        // A key with a slash is entered as a full call, the others as prefixes. So the log's 3D2/R
        // can match as it stands, while K1ABC is found through K. The date range spans the QSO
        // date used below.
        SQLite::Statement p(db, QByteArray(e[0]).contains('/')
                                    ? "insert into fullcalls values (?, ?, '1945-01-01', '9999-12-31', 0)"
                                    : "insert into prefix values (?, ?, '1945-01-01', '9999-12-31')");
        p.bind(1, e[0]);
        p.bind(2, e[0]);
        p.exec();
    }
}

} // namespace

// The same export from a real log file: QSOs logged, the status cache built from them, the country
// of each template line resolved from a country data file.
TEST(AppMostWanted, ExportOfAFixtureLogEqualsTheGoldenFile) {
    AppFixture f;
    writeCountryFile(f.xdg.path("DXCC.rsd"));
    // The country data must be loaded before the QSOs are built, as each one takes its country
    // from it.
    DXCC::DXCCInitFrom(f.xdg.path("DXCC.rsd"), QString());
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    ASSERT_TRUE(DBModul::CreateDBFile(f.xdg.path("Fixture")).has_value());
    // call, band, mode, paper QSL, LoTW
    const char* qsos[][5] = {
        {"DL1ABC", "20m", "CW", "", "X"},   {"K1ABC", "2m", "SSB", "R", ""},
        {"JA1ABC", "160m", "CW", "", ""},   {"JA1ABC", "160m", "RTTY", "", ""},
        {"JA1ABC", "160m", "SSB", "", ""},  {"JA1ABC", "20m", "CW", "", ""},
        {"JA1ABC", "20m", "SSB", "W", ""},  {"G4ABC", "160m", "CW", "R", ""},
        {"G4ABC", "40m", "RTTY", "R", "X"}, {"G4ABC", "10m", "SSB", "", "X"},
        {"3D2/R", "6m", "CW", "X", "X"},    {"3D2/R", "6m", "RTTY", "R", "X"},
        {"3D2/R", "6m", "SSB", "X", "X"},   {"3D2/R", "70cm", "CW", "R", "X"},
        {"ZL1ABC", "80m", "CW", "R", ""},   {"ZL1ABC", "80m", "RTTY", "", ""},
        {"ZL1ABC", "30m", "RTTY", "", "X"}, {"ZL1ABC", "30m", "SSB", "X", "X"},
    };
    // Gives each of the 18 QSOs its own time, 10:00 to 10:17, padded to two digits. None of them
    // is with VK, so the export also covers a template entity without a QSO.
    int minute = 0;
    for (const auto& q : qsos) {
        QSO qso;
        qso.DateTime = QString("2024-05-01 10:%1:00").arg(minute++, 2, 10, QLatin1Char('0'));
        qso.Callsign = q[0];
        qso.Band = q[1];
        qso.QRG = DXCC::mBandToQRG(q[1]);
        qso.Mode = q[2];
        qso.QSL = q[3];
        qso.LotWQSL = q[4];
        // Resolved for the same day as the QSO's DateTime, since the prefixes are valid by date.
        qso.dxcc = std::make_shared<Country>(DXCC::GetDXCC(qso.Callsign, QDate(2024, 5, 1)));
        ASSERT_TRUE(DBModul::SaveQSOtoLog(qso)) << q[0];
    }
    // Has to follow the last save, so that the cache read next takes in the whole log.
    DBModul::RenewDX();
    EXPECT_EQ(DBModul::GetDXCCInfo("DL"), fixtureStatus().value("DL"));

    const auto w = MainWindowKit::Open();
    AdifSettings::current().MyCall = "DL1ABC";
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    f.writeData("template.cfd", readFile(fixture("AppMostWanted.template.cfd")));
    // Drops whatever the setup reported, so that the check below speaks for the export alone.
    f.notifier->messages.clear();
    f.app.MakeCFD(false);
    EXPECT_TRUE(f.notifier->messages.isEmpty()) << f.notifier->messages.join("|").toStdString();
    EXPECT_EQ(readFile(f.xdg.dataFolder() + "/DL1ABC.cfd"), readFile(fixture("AppMostWanted.golden.cfd")));
    f.app.AdoptMainWindow(nullptr);
    // The log and the country data don't belong to the fixture, so they are cleared here and not
    // carried into a later test.
    DBModul::ClearDBase();
    DXCC::Reset();
}
