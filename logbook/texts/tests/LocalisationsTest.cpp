#include "logbook/texts/Localisations.h"

#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class LocalisationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localisations::clearTranslations();
        // A language that has no shipped file, so that only what a test sets is found.
        Localisations::setUserLanguage(QStringLiteral("xx_YY"));
    }
    void TearDown() override { Localisations::clearTranslations(); }
};

TEST_F(LocalisationsTest, TableHoldsEveryConstantOnceWithItsFamily) {
    const auto entries = Localisations::entries();
    ASSERT_EQ(entries.size(), 297u);
    QSet<QString> keys;
    QHash<QString, int> families;
    for (const auto& e : entries) {
        const QString key = QString::fromLatin1(e.key);
        EXPECT_TRUE(key.startsWith(QLatin1String("Localisations."))) << e.key;
        EXPECT_LE(key.size(), 53) << e.key;
        EXPECT_FALSE(keys.contains(key)) << "duplicate " << e.key;
        keys.insert(key);
        const QString def = QString::fromUtf8(e.englishDefault);
        EXPECT_GE(def.size(), 3) << e.key;
        EXPECT_LE(def.size(), 100) << e.key;
        EXPECT_FALSE(def.contains(QLatin1Char('\n'))) << e.key;
        const QString name = key.mid(14);
        families[name.startsWith(QLatin1String("MenuCWSendMemory_")) ? "MenuCWSendMemory_"
                                                                     : name.left(name.indexOf('_') + 1)]++;
    }
    EXPECT_EQ(families["Menu_"], 151);
    EXPECT_EQ(families["MenuCWSendMemory_"], 8);
    EXPECT_EQ(families["Msg_"], 91);
    EXPECT_EQ(families["msg_"], 1);
    EXPECT_EQ(families["Title_"], 41);
    EXPECT_EQ(families["Win_"], 2);
    EXPECT_EQ(families["Word_"], 1);
    EXPECT_EQ(families["Select_"], 1);
    EXPECT_EQ(families["HamQTH_"], 1);
}

TEST_F(LocalisationsTest, DefaultsComeBackCharacterForCharacter) {
    struct Case {
        QString got;
        QString want;
    };
    const Case cases[] = {
        {Localisations::Title_Connectedto(), "Connected to "},
        {Localisations::Menu_TelnetDXCluster_New(), "New  Telnet DX Cluster"},
        {Localisations::Menu_cM_SetData(), "cM - Set QSO Detaisl"},
        {Localisations::Msg_Doyouwantdelete(), "Do you really want to delete "},
        {Localisations::Msg_change_eQSL_Status(),
         "Do you really want to change the eQSL Status to 'W' or to 'R' of  "},
        {Localisations::Msg_changeLotWQSLStatus2(),
         "Do you really want to change the LotW QSL Status from 'S' to 'W'? "},
        {Localisations::Msg_changePaperQSLStatus(),
         "Do you really want to change the Paper QSL Status to 'W' or to 'R'  of  "},
        {Localisations::Msg_Preferencesnotfound_(),
         "Preferences not found!\rCreate a new Log File or selet \"Open Log\" from the Log menu"},
        {Localisations::Msg_Nosunrisesunsetforthislocation_(),
         "No sunrise/sunset for this location\rFunction is not supported yet\""},
        {Localisations::Msg_Recalc_DXCC_With(), "Do you want to recalculate the DXCC of the selected "
                                                "QSOs?\rCQ and ITU zones will be reset to default!"},
        {Localisations::Msg_CannotfindportforTRCVR(), "Can't find port for TRCVR:"},
        {Localisations::Msg_CannotfindportforTRCVR2(), "Can't find port for TRCVR 2"},
        {Localisations::Msg_CannotconnecttodatabaseDXCC(), "Can't connect to database 'DXCC.rsd'!"},
        {Localisations::msg_NoConnectionToNetDatabase(), "Can't connect to net control database"},
        {Localisations::Title_TalvorSearch(), "Logbook Search"},
        {Localisations::Title_Colour_Schemes(), "User Interface Colours"},
        {Localisations::MenuCWSendMemory_8(), "Send Memory 8"},
        {Localisations::Word_QSOs(), "QSOs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);

    int twoLine = 0;
    for (const auto& e : Localisations::entries())
        if (QString::fromUtf8(e.englishDefault).count(QLatin1Char('\r')) == 1) ++twoLine;
    EXPECT_EQ(twoLine, 8);
}

TEST_F(LocalisationsTest, LookUpByKeyMatchesTheFunctions) {
    EXPECT_EQ(Localisations::text("Localisations.Menu_StartCartelle"), "Start Cartelle.app");
    EXPECT_EQ(Localisations::text("Localisations.Menu_StartCartelle"), Localisations::Menu_StartCartelle());
    EXPECT_TRUE(Localisations::contains("Localisations.Msg_Notconnected"));
    EXPECT_FALSE(Localisations::contains("Menu_StartCartelle")); // the key carries the module's name
    EXPECT_TRUE(Localisations::text("Localisations.NoSuchText").isEmpty());
    for (const auto& e : Localisations::entries())
        EXPECT_EQ(Localisations::text(e.key), QString::fromUtf8(e.englishDefault)) << e.key;
}

TEST_F(LocalisationsTest, TranslationReplacesOnlyItsKeyAndLanguage) {
    Localisations::setTranslation("de", "Localisations.Menu_Show_Controls_CW", "CW-Steuerung");
    Localisations::setUserLanguage("de_AT"); // falls back to the base language
    EXPECT_EQ(Localisations::Menu_Show_Controls_CW(), "CW-Steuerung");
    EXPECT_EQ(Localisations::Menu_Show_Controls_RTTY(), "Show Controls");
    EXPECT_EQ(Localisations::Menu_Show_Controls_CW("fr"), "Show Controls");
    EXPECT_EQ(Localisations::text("Localisations.Menu_Show_Controls_CW"), "CW-Steuerung");
    // A window's own constant goes through the same look-up.
    EXPECT_EQ(Localisations::lookup("WinConfig.T_My_CallSign", "My callsign:"), "My callsign:");
    Localisations::setTranslation("de_AT", "WinConfig.T_My_CallSign", "Mei Rufzeichen:");
    EXPECT_EQ(Localisations::lookup("WinConfig.T_My_CallSign", "My callsign:"), "Mei Rufzeichen:");
}

TEST_F(LocalisationsTest, TranslationFilesAreReadWithEscapes) {
    TempXdg xdg;
    const QString share = xdg.path("share");
    QDir().mkpath(share + "/translations");
    {
        QFile f(share + "/translations/nl.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# Dutch\r\nLocalisations.Menu_File\tBestand\r\n"
                "Localisations.Msg_Growlisnotrunning_\tGrowl draait niet -\\rMeldingen uit!\n"
                "broken line without tab\n");
    }
    const QByteArray oldShare = qgetenv("TALVOR_SHARE_DIR");
    qputenv("TALVOR_SHARE_DIR", QFile::encodeName(share));
    EXPECT_EQ(Localisations::Menu_File("nl"), "Bestand");
    EXPECT_EQ(Localisations::Msg_Growlisnotrunning_("nl_BE"), "Growl draait niet -\rMeldingen uit!");
    EXPECT_EQ(Localisations::Menu_Quit("nl"), "Quit");
    qputenv("TALVOR_SHARE_DIR", oldShare);

    EXPECT_FALSE(Localisations::loadTranslations("sv", xdg.path("missing.txt")));
    EXPECT_EQ(Localisations::Menu_File("sv"), "File");
}

TEST_F(LocalisationsTest, ReadsFromSeveralThreadsWhileTheStoreChanges) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&wrong] {
            for (int i = 0; i < 2000; ++i) {
                if (Localisations::Msg_Cannotopenlogfile() != "Can't open log file!") ++wrong;
                const QString s = Localisations::Msg_Youhavennotselectedadatabaseyet("de");
                if (s != "You haven't selected a database yet!" && s != "Keine Datenbank gewaehlt!") ++wrong;
            }
        });
    for (int i = 0; i < 200; ++i)
        Localisations::setTranslation("de", "Localisations.Msg_Youhavennotselectedadatabaseyet",
                                      "Keine Datenbank gewaehlt!");
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

TEST_F(LocalisationsTest, AddedTextsAreFoundByTheirOwnKeys) {
    const auto added = Localisations::addedEntries();
    ASSERT_EQ(added.size(), 33u);
    QSet<QString> keys;
    for (const auto& e : Localisations::entries())
        keys.insert(QString::fromLatin1(e.key));
    for (const auto& e : added) {
        const QString key = QString::fromLatin1(e.key);
        EXPECT_TRUE(key.startsWith(QLatin1String("Localisations.")) ||
                    key.startsWith(QLatin1String("WinMain.")))
            << e.key;
        EXPECT_FALSE(keys.contains(key)) << "duplicate " << e.key;
        keys.insert(key);
        EXPECT_TRUE(Localisations::contains(key)) << e.key;
        EXPECT_EQ(Localisations::text(key), QString::fromUtf8(e.englishDefault)) << e.key;
    }
    // The main list keeps its count: the added texts are a list of their own.
    EXPECT_EQ(Localisations::entries().size(), 297u);

    EXPECT_EQ(Localisations::Msg_Notauserlist(), " 200 (not a user list)"); // leading blank kept
    EXPECT_EQ(Localisations::Msg_Passwordsnotkeptbystore().right(3), "):\n");
    // A window's key stays the key the window used, so its translation still applies.
    Localisations::setTranslation("xx", "WinMain.T_Logfileisdamaged", "Kaputt:");
    EXPECT_EQ(Localisations::T_Logfileisdamaged(), "Kaputt:");
    EXPECT_EQ(Localisations::lookup("WinMain.T_Logfileisdamaged", "x"), "Kaputt:");
    EXPECT_EQ(Localisations::T_ADIFExportFailed(), "The ADIF file could not be written:");
}
