// The settings window's texts: names, keys and English defaults, and translations reaching the form.
#include "logbook/settings/tests/WinConfigFormHost.h"

#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/texts/Localisations.h"

#include <QComboBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the form's texts first as a table of names, keys and English defaults, then as captions
// in a built form. Translations are registered in Localisations, which is shared by the whole
// process, so they are cleared after each test, also when an assertion ended it early. The fixture
// holds no window, because a form takes its captions while it is being built: a test sets its
// translations and the user language first and creates the window afterwards.
class WinConfigFormTexts : public ::testing::Test {
protected:
    void TearDown() override { Localisations::clearTranslations(); }
};

} // namespace

TEST_F(WinConfigFormTexts, OneHundredSixtyNineNamesWithTheirDefaults) {
    std::set<QString> names;
    // A repeated name is reported by itself here, and it would also leave the set smaller than the
    // expected 169.
    for (const auto& e : WinConfigTexts::entries())
        EXPECT_TRUE(names.insert(QString::fromLatin1(e.name)).second) << e.name;
    EXPECT_EQ(names.size(), 169u);
    // The defaults that are easy to get wrong, character for character.
    struct Case {
        // Points to the text's own static accessor, so renaming or removing one of these texts
        // stops the build and not just the test.
        QString (*read)(const QString&);
        const char16_t* english;
    };
    // Spaces, colons and carriage returns count: T_Port ends in a colon and T_Port2 does not.
    // T_Mark_DxMarathon has German words as its default and is compared as it stands.
    for (const Case& c : {Case{&WinConfigTexts::T_Never_wkd, u"Never wkd   (call red)"},
                          Case{&WinConfigTexts::T_Never_cfd, u"Never cfd   (call amber)"},
                          Case{&WinConfigTexts::T_Announce_Calls, u"Announce calls:\r(use * as joker)"},
                          Case{&WinConfigTexts::xxx, u"Announce calls:\r(use * as joker)"},
                          Case{&WinConfigTexts::T_In_kHz_logging_only, u"In kHz - For logging only\rNot for general use!"},
                          Case{&WinConfigTexts::T_HideWarning, u"Hide \"Mismatch\" message:"},
                          Case{&WinConfigTexts::T_Mark_DxMarathon, u"Markiere dx/cq für DX Marathon"},
                          Case{&WinConfigTexts::T_Locator, u"Grid Square:"},
                          Case{&WinConfigTexts::T_Use_LSB, u"Force AFSK:"},
                          Case{&WinConfigTexts::T_Default, u"Default:"},
                          Case{&WinConfigTexts::T_Port, u"Port:"}, Case{&WinConfigTexts::T_Port2, u"Port"},
                          Case{&WinConfigTexts::P_Days, u"Days"},
                          Case{&WinConfigTexts::Text_Log_Power_as_Text, u"Log Power as Text:"},
                          Case{&WinConfigTexts::T_To_send_mails,
                               u"To send e-mails, enter your e-mail access data into the upload section below the LoTW tab!"},
                          Case{&WinConfigTexts::T_DownloadUCSDB, u"Download Tolvik Database:"}})
        EXPECT_EQ(c.read({}), QString::fromUtf16(c.english));
    // An unknown name yields an empty string, not the name itself or an error.
    EXPECT_TRUE(WinConfigTexts::text(QStringLiteral("NoSuchText")).isEmpty());
}

// Every text is looked up under "WinConfig.<name>" on every call, not cached.
TEST_F(WinConfigFormTexts, EveryTextIsLookedUpByItsKeyEachTime) {
    for (const auto& e : WinConfigTexts::entries()) {
        const QString name = QString::fromLatin1(e.name);
        // Reading the text before it is translated matters: a cached default from this call would
        // make the second read below fail.
        EXPECT_EQ(WinConfigTexts::text(name, QStringLiteral("xx")), QString::fromUtf16(e.english)) << e.name;
        // Each text gets its own name behind an @ as its translation, so two entries with mixed-up
        // keys would show.
        Localisations::setTranslation(QStringLiteral("xx"), QStringLiteral("WinConfig.") + name, QStringLiteral("@") + name);
        EXPECT_EQ(WinConfigTexts::text(name, QStringLiteral("xx")), QStringLiteral("@") + name) << e.name;
    }
}

// A translation retitles the translatable tabs only; a translated line break or tab splits no
// item, tab title or heading.
TEST_F(WinConfigFormTexts, TranslationsReachTheFormWithoutSplittingItems) {
    const QString lang = QStringLiteral("xx");
    Localisations::setTranslation(lang, QStringLiteral("WinConfig.T_General"), QStringLiteral("Allgemein"));
    // The carriage return and, further down, the tab are put in on purpose, as characters that
    // could be taken for separators between items or headings.
    Localisations::setTranslation(lang, QStringLiteral("WinConfig.T_DX_Cluster"), QStringLiteral("DX\rCluster"));
    Localisations::setTranslation(lang, QStringLiteral("WinConfig.P_MM_DD_YYYY"), QStringLiteral("MM\rTT"));
    Localisations::setTranslation(lang, QStringLiteral("WinConfig.T_From"), QStringLiteral("Von\tab"));
    Localisations::setTranslation(lang, QStringLiteral("WinConfig.P_No_TNC"), QStringLiteral("Kein TNC"));
    // Has to come before the window is created, whose constructor builds the form.
    Localisations::setUserLanguage(lang);
    WinConfigFormHost w;
    QTabBar* bar = w.tabPanel()->tabBar();
    ASSERT_EQ(bar->count(), 12);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("LoTW/eQSL"));
    EXPECT_EQ(bar->tabText(6), QStringLiteral("DX\rCluster"));
    // This tab has no translation in the test language and falls back to its default, without
    // disturbing its translated neighbour.
    EXPECT_EQ(bar->tabText(7), QStringLiteral("DX Alerts"));
    auto* dates = w.control<QComboBox>(QStringLiteral("PopDateFormat"));
    // Four items show that the break inside "MM\rTT" did not split it; a split would have made
    // five.
    ASSERT_EQ(dates->count(), 4);
    EXPECT_EQ(dates->itemText(1), QStringLiteral("MM\rTT"));
    auto* excalls = w.control<FormList>(QStringLiteral("ListExCalls"));
    // Likewise a heading split at the tab in "Von\tab" would give a fourth column and push "Until"
    // out of its place.
    EXPECT_EQ(excalls->columnCount(), 3);
    EXPECT_EQ(excalls->headerItem()->text(1), QStringLiteral("Von\tab"));
    EXPECT_EQ(excalls->headerItem()->text(2), QStringLiteral("Until"));
    // The TNC pop-up's first item is stored as "No TNC" whatever its caption.
    auto* tnc = w.control<QComboBox>(QStringLiteral("PopTNCPort"));
    EXPECT_EQ(tnc->itemText(0), QStringLiteral("Kein TNC"));
    EXPECT_EQ(tnc->itemData(0).toString(), QStringLiteral("No TNC"));
}
