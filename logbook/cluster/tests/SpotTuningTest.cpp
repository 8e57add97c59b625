// A picked spot into the QSO form of a real main window, and the rig commands of the tuning with
// their order and gaps where the tuning hands them to the transceiver module (the bytes a radio
// receives: SpotTuningPtyTest).
#include "logbook/cluster/SpotTuning.h"

#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/Talk.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"
#include "testing/TestSession.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs picks against a shown main window and records what the tuning asks of the transceiver
// module, with the time of each request. The tests compare the order through sent() and the gaps
// through the recorded times; the second command of a pick goes out on a timer, so a test has to
// let the event loop run before it looks.
class SpotTuningTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    std::unique_ptr<QMainWindow> w;
    // The request as text, such as "TRCVR.SetModeOn 1 CW" with the transceiver's number in the
    // middle, and the milliseconds since SetUp started the clock. Only differences between two of
    // them mean anything.
    struct Command {
        QString what;
        qint64 ms;
    };
    std::vector<Command> commands;
    QElapsedTimer clock;

    void SetUp() override {
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        w = MainWindowKit::Open();
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        w->show();
        clock.start();
        // Other requests to the module pass through the same hook; the prefix keeps them out, so
        // the counts in the tests are of set commands alone.
        TRCVR::asked.install([this](const QString& what) {
            if (what.startsWith(QLatin1String("TRCVR.Set"))) commands.push_back({what, clock.elapsed()});
        });
        // The list is static and outlives a test: without this, the checks on its whole content
        // could see entries queued earlier.
        FLdigi::FldigiCommand.clear();
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it goes first. The window is then withdrawn
        // from the App before it is destroyed, and the App goes before the menu bar, the reverse
        // of the order in SetUp.
        TRCVR::asked.install(nullptr);
        Resets::all();
        app->AdoptMainWindow(nullptr);
        w.reset();
        app.reset();
        bar.reset();
    }
    // Cells 1 to 5 are frequency, mode, call, comment and IOTA. The comment is a fixed text that
    // is not empty, so a fill that copied it into the note would show.
    static SpotRow row(const QString& qrg, const QString& mode, const QString& call,
                       const QString& iota = {}) {
        SpotRow r;
        r.cells[1] = qrg;
        r.cells[2] = mode;
        r.cells[3] = call;
        r.cells[4] = QStringLiteral("CQ up 5 loud");
        r.cells[5] = iota;
        return r;
    }
    // Drops the times, which vary from run to run, so the sequence can be compared with a fixed
    // list.
    QStringList sent() const {
        QStringList out;
        for (const Command& c : commands)
            out << c.what;
        return out;
    }
    // A text field or a label of the window's form by its control's name.
    QLineEdit* field(const char* name) const {
        return MainWindowKit::Control<QLineEdit>(*w, QLatin1String(name));
    }
    QLabel* label(const char* name) const { return MainWindowKit::Control<QLabel>(*w, QLatin1String(name)); }
    // Makes one transceiver active, or none with trx 0. The type goes to the first transceiver's
    // setting unless trx is 2; the other one's type keeps its value, so a test that depends on it
    // must set it as well.
    void activeTrx(int trx, int type) {
        MainWindowKit::Control<QToolButton>(*w, QStringLiteral("BevelTRX1"))->setChecked(trx == 1);
        MainWindowKit::Control<QToolButton>(*w, QStringLiteral("BevelTRX2"))->setChecked(trx == 2);
        (trx == 2 ? TRCVR::TRXType2 : TRCVR::TRXType) = type;
    }
};

// The word is mapped first and the result goes through RigMode with the frequency. The sideband
// changes at 10000 kHz, which itself counts as the upper side: 9999.9 gives LSB, 10000 gives USB.
// Unknown words pass both steps unchanged.
TEST_F(SpotTuningTest, ModeWordsAndRigModes) {
    struct Case {
        const char *word, *mapped;
        double kHz;
        const char* rig;
    } cases[] = {
        {"Phone", "SSB", 7050, "LSB"},   {"Phone", "SSB", 14200, "USB"},  {"phone", "SSB", 10000, "USB"},
        {"Phone", "SSB", 9999.9, "LSB"}, {"Digi", "RTTY", 14080, "RTTY"}, {"digi", "RTTY", 14080, "RTTY"},
        {"PSK", "PSK", 14070, "PSK"},    {"CW", "CW", 14025, "CW"},       {"????", "????", 14025, "????"},
    };
    for (const Case& c : cases) {
        const QString mapped = SpotTuning::MapModeWord(QString::fromLatin1(c.word));
        EXPECT_EQ(mapped, QString::fromLatin1(c.mapped)) << c.word;
        EXPECT_EQ(SpotTuning::RigMode(c.kHz, mapped), QString::fromLatin1(c.rig)) << c.word << " " << c.kHz;
    }
    // Blanks in front are skipped and reading ends at the first character that is no part of the
    // number. Text without a number gives 0, which is below the 100 kHz a rig command needs.
    EXPECT_EQ(SpotTuning::LeadingNumber(QStringLiteral("  14025.5 ")), 14025.5);
    EXPECT_EQ(SpotTuning::LeadingNumber(QStringLiteral("7005.0x")), 7005.0);
    EXPECT_EQ(SpotTuning::LeadingNumber(QStringLiteral("")), 0.0);
    EXPECT_EQ(SpotTuning::LeadingNumber(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(SpotTuning::FormCall(QStringLiteral(" JA1XYZ. ")), QStringLiteral("JA1XYZ"));
    EXPECT_EQ(SpotTuning::FormCall(QStringLiteral("JA1XYZ")), QStringLiteral("JA1XYZ"));
    // A lone dot leaves nothing. A null QString compares equal to an empty one, so either would
    // pass.
    EXPECT_EQ(SpotTuning::FormCall(QStringLiteral(".")), QString());
}

TEST_F(SpotTuningTest, FormFillClearsTheOldStationAndQueuesTheCall) {
    // Each field gets a value first, since an empty field after the pick would otherwise prove
    // nothing.
    field("EditNote")->setText(QStringLiteral("old note"));
    field("EditName")->setText(QStringLiteral("Hans"));
    field("EditQTH")->setText(QStringLiteral("Bonn"));
    field("EditManager")->setText(QStringLiteral("DL1XX"));
    field("EditState")->setText(QStringLiteral("NW"));
    // isVisible() can be true only because SetUp has shown the window; the false expected further
    // down thus comes from hiding the label itself.
    label("StaticCounty1")->setVisible(true);
    label("StaticCounty2")->setText(QStringLiteral("county"));
    // The call analysis that follows may fill the IOTA field again: what the fill wrote is seen here.
    QStringList iotas;
    QObject::connect(field("EditIota"), &QLineEdit::textChanged, [&](const QString& t) { iotas << t; });
    // Frequency, call and IOTA are given with blanks or a dot around them; the form has to show
    // them trimmed, the frequency still as text with its ".0".
    SpotTuning::PickSpot(row(QStringLiteral("  14070.0 "), QStringLiteral("PSK"), QStringLiteral("VP8ABC."),
                             QStringLiteral(" AN-016 ")));
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("VP8ABC"));
    EXPECT_EQ(field("EditQRG")->text(), QStringLiteral("14070.0"));
    // The form's word differs from the rig's: RigMode leaves PSK as it is, the form shows PSK31.
    EXPECT_EQ(field("EditMode")->text(), QStringLiteral("PSK31"));
    EXPECT_TRUE(iotas.contains(QStringLiteral("AN-016"))) << iotas.join('|').toStdString();
    // The comment never reaches the form; the old station's fields are empty, the note has the focus.
    EXPECT_EQ(field("EditNote")->text(), QString());
    EXPECT_EQ(field("EditManager")->text(), QString());
    EXPECT_EQ(field("EditState")->text(), QString());
    EXPECT_FALSE(label("StaticCounty1")->isVisible());
    EXPECT_EQ(label("StaticCounty2")->text(), QString());
    EXPECT_EQ(FLdigi::FldigiCommand, QStringList{"SendCallsign"});
    // A form that holds the mode in another letter case keeps it.
    field("EditMode")->setText(QStringLiteral("ssb"));
    SpotTuning::PickSpot(row(QStringLiteral("7050"), QStringLiteral("Phone"), QStringLiteral("EA8XX")));
    // The field held "ssb" before the pick and reads "SSB" after it.
    EXPECT_EQ(field("EditMode")->text(), QStringLiteral("SSB"));
    field("EditMode")->setText(QStringLiteral("SSB"));
    SpotTuning::PickSpot(row(QStringLiteral("7050"), QStringLiteral("Phone"), QStringLiteral("EA8XY")));
    EXPECT_EQ(field("EditMode")->text(), QStringLiteral("SSB"));
    // The mode is the same before and after the second pick, so the new call is what shows that
    // this pick reached the form.
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("EA8XY"));
}

TEST_F(SpotTuningTest, SpeechOnlyWhenTheItemIsChecked) {
    RecordingSpeech speaker;
    EntrySpeech::install(&speaker);
    DXCC::DXCCInit();
    // Set explicitly, so the result doesn't depend on the item's initial state. Both picks use the
    // same spot; the menu item is the one thing that differs.
    MenuBar1::instance()->setChecked(QStringLiteral("LogSpeakcallcheckresults"), false);
    SpotTuning::PickSpot(row(QStringLiteral("14025.0"), QStringLiteral("CW"), QStringLiteral("JA1XYZ")));
    EXPECT_EQ(speaker.said, QStringList{});
    MenuBar1::instance()->setChecked(QStringLiteral("LogSpeakcallcheckresults"), true);
    SpotTuning::PickSpot(row(QStringLiteral("14025.0"), QStringLiteral("CW"), QStringLiteral("JA1XYZ")));
    EXPECT_EQ(speaker.said.size(), 1) << speaker.said.join('|').toStdString();
    // The speaker is a local object and must be uninstalled before it goes. The checks above are
    // EXPECTs for that reason too: a failing ASSERT would return before this line and leave the
    // pointer behind.
    EntrySpeech::install(nullptr);
}

TEST_F(SpotTuningTest, HiddenMainWindowIsLeftAloneButTheRigIsTuned) {
    activeTrx(1, 3);
    field("EditCall")->setText(QStringLiteral("DL1XYZ"));
    // The flag alone decides here: the window itself stays shown.
    app->WinMainIsHidden = true;
    SpotTuning::PickSpot(row(QStringLiteral("14025.0"), QStringLiteral("CW"), QStringLiteral("JA1XYZ")));
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("DL1XYZ"));
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 2; }));
    // The frequency is sent as a number, so the cell's "14025.0" becomes 14025.
    EXPECT_EQ(sent(), (QStringList{"TRCVR.SetModeOn 1 CW", "TRCVR.SetVFOAOn 1 14025"}));
}

// Type 14 gets the frequency first and the mode at least 750 ms later; types 3 and 5 get the mode
// first and the frequency at least 100 ms later. The row with 100.1 kHz lies just above the limit
// at which nothing is sent.
TEST_F(SpotTuningTest, CommandOrderAndGapsByRigType) {
    struct Case {
        int trx, type;
        const char* qrg;
        const char* mode;
        QStringList expected;
        qint64 gap;
    } cases[] = {
        {1, 14, "14200.0", "Phone", {"TRCVR.SetVFOAOn 1 14200", "TRCVR.SetModeOn 1 USB"}, 750},
        {1, 3, "7050.0", "Phone", {"TRCVR.SetModeOn 1 LSB", "TRCVR.SetVFOAOn 1 7050"}, 100},
        {2, 14, "14080", "Digi", {"TRCVR.SetVFOAOn 2 14080", "TRCVR.SetModeOn 2 RTTY"}, 750},
        {2, 5, "100.1", "CW", {"TRCVR.SetModeOn 2 CW", "TRCVR.SetVFOAOn 2 100.1"}, 100},
    };
    for (const Case& c : cases) {
        commands.clear();
        activeTrx(c.trx, c.type);
        // The other transceiver's type must not count.
        (c.trx == 1 ? TRCVR::TRXType2 : TRCVR::TRXType) = c.type == 14 ? 3 : 14;
        SpotTuning::PickSpot(
            row(QString::fromLatin1(c.qrg), QString::fromLatin1(c.mode), QStringLiteral("K1ABC")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 2; })) << c.type;
        EXPECT_EQ(sent(), c.expected) << c.type;
        // Only a lower bound: a busy machine can stretch a pause, but a shorter one is an error.
        EXPECT_GE(commands[1].ms - commands[0].ms, c.gap) << c.type;
        // The next pick's first command keeps 60 ms after this one's last.
        QTest::qWait(1);
    }
}

TEST_F(SpotTuningTest, NothingIsSentAtOrBelow100kHzOrWithoutAnActiveRig) {
    activeTrx(1, 3);
    // 100 itself is still too low; the empty text and "x" hold no number at all.
    for (const char* qrg : {"", "100", "  50.0", "x"})
        SpotTuning::PickSpot(row(QString::fromLatin1(qrg), QStringLiteral("CW"), QStringLiteral("K1ABC")));
    activeTrx(0, 3);
    SpotTuning::PickSpot(row(QStringLiteral("14025"), QStringLiteral("CW"), QStringLiteral("K1ABC")));
    // Longer than the 60 ms and 100 ms pauses together, so a command that was merely delayed would
    // be seen.
    QTest::qWait(300);
    EXPECT_EQ(sent(), QStringList{});
    // The form is still filled.
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("K1ABC"));
}

TEST_F(SpotTuningTest, ASecondQuickPickSupersedesTheFirst) {
    activeTrx(1, 14);
    SpotTuning::PickSpot(row(QStringLiteral("14025"), QStringLiteral("CW"), QStringLiteral("K1ABC")));
    // Checked without waiting: the first command goes out before PickSpot returns, and the second
    // pick therefore falls into the 750 ms pause.
    ASSERT_EQ(commands.size(), 1u);
    SpotTuning::PickSpot(row(QStringLiteral("7005"), QStringLiteral("CW"), QStringLiteral("K2ABC")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() >= 3; }));
    // Outlasts the 750 ms pause, so a leftover command has time to arrive. Both picks are CW and
    // their mode commands would read alike; the length of the list, three and not four, is what
    // tells that the first was dropped.
    QTest::qWait(900);
    // The first pick's mode command never follows; the second's come after the 60 ms pause.
    EXPECT_EQ(sent(), (QStringList{"TRCVR.SetVFOAOn 1 14025", "TRCVR.SetVFOAOn 1 7005", "TRCVR.SetModeOn 1 CW"}));
    EXPECT_GE(commands[1].ms - commands[0].ms, 60);
    EXPECT_GE(commands[2].ms - commands[1].ms, 750);
}

TEST_F(SpotTuningTest, TextViewPickTunesFirstThenFillsTheForm) {
    activeTrx(1, 3);
    const QString line =
        QStringLiteral("DX de K1TTT-#:    14025.0  CW   JA1XYZ. CQ 14030 up 50         0712Z");
    // An empty selection or an edited QSO does nothing.
    EXPECT_FALSE(SpotTuning::PickTextLine(line, QString()));
    // While a QSO is being edited the pick is refused even with a good selection; the return value
    // is the sign of it.
    MainWindowKit::SetQSOedit(*w, true);
    EXPECT_FALSE(SpotTuning::PickTextLine(line, QStringLiteral("14025.0")));
    MainWindowKit::SetQSOedit(*w, false);
    // A number in the comment above 100 tunes to it; the form gets the spot's frequency, after the
    // rig's commands.
    QStringList order;
    // Form and rig write into one list, which is the only way to see their order relative to each
    // other.
    QObject::connect(field("EditCall"), &QLineEdit::textChanged, [&] { order << QStringLiteral("form"); });
    // Replaces the hook from SetUp, so it has to go on filling commands as well: the time check
    // and the later count need it.
    TRCVR::asked.install([&](const QString& what) {
        if (what.startsWith(QLatin1String("TRCVR.Set"))) {
            commands.push_back({what, clock.elapsed()});
            order << what;
        }
    });
    ASSERT_TRUE(SpotTuning::PickTextLine(line, QStringLiteral("14030")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field("EditCall")->text() == QLatin1String("JA1XYZ"); }));
    EXPECT_EQ(order, (QStringList{"TRCVR.SetModeOn 1 CW", "TRCVR.SetVFOAOn 1 14030", "form"}));
    EXPECT_EQ(field("EditQRG")->text(), QStringLiteral("14025.0"));
    // The form waits out the 60 ms pause after the last rig command. The clock is read after the
    // fill, so a fill that came at once would normally fall short.
    EXPECT_GE(clock.elapsed() - commands.back().ms, 60);
    // A number of 100 or less tunes nothing and still fills the form.
    commands.clear();
    field("EditCall")->clear();
    ASSERT_TRUE(SpotTuning::PickTextLine(line, QStringLiteral("50")));
    // No wait here: with nothing to tune, the form is filled before PickTextLine returns.
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("JA1XYZ"));
    // Hidden main window: tuned, the form left alone.
    field("EditCall")->setText(QStringLiteral("DL1XYZ"));
    app->WinMainIsHidden = true;
    ASSERT_TRUE(SpotTuning::PickTextLine(line, QStringLiteral("14025.0")));
    // The list was last cleared before the pick of 50, which should add nothing, so the two
    // commands are those of this pick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.size() == 2; }));
    // More than the 60 ms after which a visible form would have been filled, so a wrong fill would
    // show.
    QTest::qWait(150);
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("DL1XYZ"));
}

// A selection that starts in the line's own frequency tunes to that frequency whole, the one the
// form gets: a double click or a drag may take only "10104" of "10104.7". A number elsewhere in the
// line (a QSX) is tuned as selected.
TEST_F(SpotTuningTest, TextViewSelectionInTheFrequencyTunesToTheWholeFrequency) {
    activeTrx(1, 3);
    const QString line =
        QStringLiteral("DX de K1TTT-#:    10104.7  CW   UA9FRC       QSX 10106.5               2130Z");
    // The selection's position decides, not its text: "104.7" from two columns into the frequency
    // is above 100 and would pass as a frequency of its own, yet 10104.7 has to be tuned.
    const qsizetype at = line.indexOf(QLatin1String("10104.7"));
    struct Case {
        QString selected;
        qsizetype from;
        QString tuned;
    };
    const Case cases[] = {{QStringLiteral("10104"), at, QStringLiteral("10104.7")},
                          {QStringLiteral("104.7"), at + 2, QStringLiteral("10104.7")},
                          {QStringLiteral("10104.7"), at, QStringLiteral("10104.7")},
                          {QStringLiteral("10106.5"), line.indexOf(QLatin1String("10106.5")), QStringLiteral("10106.5")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.toStdString());
        commands.clear();
        // Every case ends with the same call; without clearing the field, the wait below would
        // succeed on the fill of the case before.
        field("EditCall")->clear();
        ASSERT_TRUE(SpotTuning::PickTextLine(line, c.selected, c.from));
        // The form is filled after the last rig command, so once the call appears the commands are
        // complete. Type 3 gets its frequency last, which makes back() the one to compare.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field("EditCall")->text() == QLatin1String("UA9FRC"); }));
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back().what.toStdString(), ("TRCVR.SetVFOAOn 1 " + c.tuned).toStdString());
        // The form keeps the spot's own frequency even in the case that tunes to the QSX.
        EXPECT_EQ(field("EditQRG")->text(), QStringLiteral("10104.7"));
    }
}

TEST(Talk, SpellsTheCallThenTheText) {
    TestSession s;
    // Before the table is filled, letters are spoken as nothing.
    EXPECT_EQ(Talk::AnnounceText(QStringLiteral("DL1ABC"), QStringLiteral("x")), QStringLiteral("1 , x"));
    // Has to come after the check above, which needs the table still empty; digits are spoken even
    // then.
    Talk::SpellInit();
    // Each character that is spoken gives its word and a blank, then come a comma, a blank and the
    // text unchanged. "9A11" gives "9 alpha 1 1 , ": digits stand singly. The slash has a word;
    // the hyphen, the blank and accented letters are left out without a trace. The words are
    // compared letter by letter, so their spelling counts.
    struct Case {
        const char16_t *call, *text, *spoken;
    } cases[] = {
        {u"dl1abc", u" new", u"delta lema 1 alpha bravo charly ,  new"},
        {u"VP8/G4ABC", u"x", u"victor papa 8 slash golf 4 alpha bravo charly , x"},
        {u"K1-ABC 2", u"y", u"kilo 1 alpha bravo charly 2 , y"},
        {u"9A11", u"", u"9 alpha 1 1 , "},
        {u"ÉÜQ", u"t", u"quebeck , t"},
        {u"", u"Incoming message!", u", Incoming message!"},
        {u"OYXZ", u"  never worked before, any band, any mode",
         u"osker yankey x-ray zulu ,   never worked before, any band, any mode"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Talk::AnnounceText(QString::fromUtf16(c.call), QString::fromUtf16(c.text)),
                  QString::fromUtf16(c.spoken));
    // Every sentence reaches the speaker, in order.
    RecordingSpeech speaker;
    EntrySpeech::install(&speaker);
    // Two blanks follow the comma in the result: one from the separator, one from the text itself.
    // The empty call of the next sentence leaves just the comma in front.
    Talk::Announce(QStringLiteral("G4"), QStringLiteral(" a"));
    Talk::Announce(QString(), QStringLiteral("b"));
    EXPECT_EQ(speaker.said, (QStringList{"golf 4 ,  a", ", b"}));
    EntrySpeech::install(nullptr);
}

} // namespace
