// The settings window's opening, Cancel, the checks that refuse a save, and what a save re-opens.
#include "logbook/settings/tests/WinConfigTest.h"

#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "common/ui/InputMask.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/formats/ADIF.h"
#include "logbook/online/Clublog.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace {

// The main window's rig part, which holds the CW memories' texts.
WinMain_RigPorts& rig() {
    // Get hands back a pointer that is dereferenced at once, so call this only while the main
    // window and its rig part exist.
    return *MainWindow::Get<WinMain_RigPorts>();
}

// Reads the file from disk and walks its top-level keys with the dictionary's own cursor. The list
// keeps the order the cursor yields, so callers compare both which keys were written and their
// sequence.
QStringList rootKeys(const QString& file) {
    plist p(file);
    QStringList keys;
    p.root->MoveFirst();
    while (!p.root->eof) {
        keys << p.root->CurrentKey();
        p.root->MoveNext();
    }
    return keys;
}

} // namespace

// Settings come from three places here: keys written to the file, defaults for keys left out (the
// baud index 8, port 58083), and values the running program holds, such as the CW text. Filling
// the controls must neither mark a group as changed nor touch the file.
TEST_F(ConfigFixture, OpensWithTheDefaultsAndTheProgramsValuesAndNoGroupMarked) {
    writePrefs([](plistDict& d) {
        d.SetInteger("TRCVRType", 14);
        // The stored name is matched to a port of the system without regard to case, and the menu
        // then shows the system's spelling, /dev/ttyUSB0.
        d.SetString("TRCVRPortName", "/DEV/TTYUSB0"); // other letter case than the system's name
        // QRG5 and QRG6 land in ListQRG at row 1, columns 1 and 2: the stored 3510 is shown as it
        // is, while the 0 gives way to 3580.
        d.SetDouble("QRG5", 3510);
        d.SetDouble("QRG6", 0); // 0 keeps the built-in edge
        d.SetInteger("UTCOffset", 13);
        d.SetBoolean("AutoUTC", false);
        d.AddArray("Cluster");
        // A node is one string whose cells are split at "#". This one has four parts, so cell 2 is
        // 7301 and cell 4, the password, stays empty.
        d.child("Cluster")->AppendString("Home#dx.example.net#7301#N0OPEN");
        // A stored port that the system does not offer falls back to the menu's first item instead
        // of leaving the menu blank.
        d.SetString("TNCPort", "/dev/gone");
    });
    // Set before the window opens, because the window takes this text from the rig part and no key
    // for it is in the file.
    rig().CW_Text[3] = QStringLiteral("CQ TEST");
    // Taken after the preferences are written and before the window opens, so that a difference at
    // the end can only come from the opening.
    const QByteArray before = checksum();
    WinConfig* w = open();

    EXPECT_EQ(C::index(ctl(w, "PopTRCVR")), 14);
    EXPECT_EQ(C::text(ctl(w, "PopupPort")), "/dev/ttyUSB0");
    EXPECT_EQ(C::index(ctl(w, "PopupPort2")), -1); // no rig type on transceiver 2
    EXPECT_EQ(C::index(ctl(w, "PopupBaud")), 8);
    EXPECT_EQ(C::index(ctl(w, "PopupUTC")), 13);
    EXPECT_FALSE(C::checked(ctl(w, "CheckAutoUTC")));
    EXPECT_TRUE(C::checked(ctl(w, "CheckBand", 12)));
    EXPECT_EQ(C::index(ctl(w, "TabSdrDx1")), 1); // TCP
    EXPECT_EQ(C::text(ctl(w, "TextRxPort1")), "58083");
    EXPECT_EQ(C::text(ctl(w, "EditCWBevel", 8)), "F8");
    EXPECT_EQ(C::text(ctl(w, "EditCW", 3)), "CQ TEST");
    EXPECT_EQ(C::text(ctl(w, "StaticFlDigiPath")), "Nil");
    // The default 2 names no item: none is shown, and the stored value is kept for the save.
    EXPECT_EQ(qobject_cast<QComboBox*>(ctl(w, "PopQRZ"))->currentIndex(), -1);
    EXPECT_EQ(C::index(ctl(w, "PopQRZ")), 2);
    EXPECT_EQ(C::text(ctl(w, "EditLocator")), "JN48QM");
    EXPECT_EQ(C::text(ctl(w, "TextTxName1")), "TRX #1");
    EXPECT_EQ(C::index(ctl(w, "PopTNCPort")), 0); // "No TNC"
    EXPECT_EQ(w->ClusterInitCmd, "sh/dx/50");
    QWidget* nodes = ctl(w, "ListCluster");
    ASSERT_EQ(C::rowCount(nodes), 1);
    EXPECT_EQ(C::cell(nodes, 0, 2), "7301");
    EXPECT_EQ(C::cell(nodes, 0, 4), "");
    EXPECT_EQ(C::cell(ctl(w, "ListQRG"), 1, 1), "3510");
    EXPECT_EQ(C::cell(ctl(w, "ListQRG"), 1, 2), "3580");
    for (bool f : w->TabChanged)
        EXPECT_FALSE(f);
    // The opening wrote nothing, although it read missing keys.
    EXPECT_EQ(checksum(), before);
}

// Both ways of leaving must drop the edits: the file keeps its checksum and nothing is re-opened.
// The edits touch controls whose stored or default values differ from the new ones.
TEST_F(ConfigFixture, CancelAndTheCloseBoxLeaveTheFileAsItWas) {
    writePrefs([](plistDict& d) { d.SetInteger("TRCVRBaud", 4); });
    const QByteArray before = checksum();
    for (bool closeBox : {false, true}) {
        WinConfig* w = open();
        C::setIndex(ctl(w, "PopupBaud"), 9);
        C::setChecked(ctl(w, "CheckShowDX"), false);
        // Proves that the edit was noticed. Without a marked group, an unchanged file would say
        // nothing about Cancel.
        EXPECT_TRUE(w->changed(Group::Trx1));
        if (closeBox)
            w->close();
        else
            w->PushCancel_Action();
        // No event loop runs inside the test, so a deletion that was put off until later has to be
        // delivered by hand before IfOpen can be expected to give null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(WinConfig::IfOpen(), nullptr);
        EXPECT_EQ(checksum(), before);
    }
    // Checked after the loop, so it covers both rounds.
    EXPECT_TRUE(reinit.isEmpty());
}

// Sets the baseline for the other tests: a save with no group marked still writes ClusterInitCmd
// and still runs CalcMySun. Whatever appears beyond these two elsewhere is due to a marked group.
TEST_F(ConfigFixture, SaveWithNothingChangedWritesNoGroupKeyAndReopensNothing) {
    WinConfig* w = open();
    w->PushSave_Action();
    // A saved window may be gone already or merely hidden while its deletion is pending; both
    // count as closed.
    EXPECT_EQ(WinConfig::IfOpen() == nullptr || !WinConfig::IfOpen()->isVisible(), true);
    EXPECT_EQ(rootKeys(prefsFile()), QStringList{"ClusterInitCmd"});
    EXPECT_EQ(reinit, QStringList{"CalcMySun"});
    EXPECT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();
}

// A change on one transceiver's page stops that transceiver only, and both port set-ups run.
TEST_F(ConfigFixture, ATransceiverPageChangeReopensBothTransceivers) {
    WinConfig* w = open();
    C::setChecked(ctl(w, "CheckXon2"), true);
    C::setIndex(ctl(w, "PopTRCVR2"), 5);
    w->PushSave_Action();
    // The order matters as well as the content: the transceiver is stopped before the ports are
    // set up again.
    EXPECT_EQ(reinit, (QStringList{"StopTransceiver 2", "CalcMySun", "TXPortInit", "TXPortInit2"}));
    EXPECT_EQ(TRCVR::TRXType2, 5);
    plist p(prefsFile());
    EXPECT_TRUE(p.root->GetBoolean("TRCVRXon2", false));
    // Keys without the 2 belong to the first transceiver. Its page was not touched, so its group
    // must not be written.
    EXPECT_FALSE(p.root->Exists("TRCVRXon"));
    EXPECT_FALSE(p.root->Exists("IcomRTTYMode_2")); // not an Icom rig type
}

// An empty name counts as a change although nobody edited the page: the save puts in the default
// and writes the transceiver's whole group, which is why TRCVRBaud appears too. The second
// transceiver still has its name, so its group stays out of the file.
TEST_F(ConfigFixture, AnEmptyNameStoresItsDefaultWithTheWholeTransceiverGroup) {
    // Done before opening, since the window takes the name from this button of the main window.
    mainCtl<QToolButton>("BevelTRX1")->setText(QString());
    WinConfig* w = open();
    w->PushSave_Action();
    plist p(prefsFile());
    EXPECT_EQ(p.root->GetString("TRCVRName1", ""), "TRX #1");
    EXPECT_TRUE(p.root->Exists("TRCVRBaud"));
    EXPECT_FALSE(p.root->Exists("TRCVRName2"));
    // The ports are set up again, but no StopTransceiver 1 comes first, unlike after an edit on
    // the page itself.
    EXPECT_EQ(reinit, (QStringList{"CalcMySun", "TXPortInit", "TXPortInit2"}));
}

// Each refusal keeps the window open on the page that holds the fault, with the message, and
// changes nothing: no value applied, no file written, no flag changed.
TEST_F(ConfigFixture, RefusalsKeepTheWindowOpenOnTheirPage) {
    // One refusal: edit puts a single fault into an open window, page is the tab that must come to
    // the front, and message is the exact text shown. The label what names the round in a failure
    // report.
    struct Case {
        const char* what;
        std::function<void(WinConfig*)> edit;
        Page page;
        QString message;
    };
    // The messages quote the offending text as typed. With an empty until date nothing is quoted,
    // so that message begins with a space. JN48 fails because it is shorter than a full locator
    // such as JN48QM, and "#" is refused because it separates the cells of a stored node.
    const Case cases[] = {
        {"impossible date",
         [](WinConfig* w) {
             QWidget* ex = w->findControl("ListExCalls");
             const int r = C::addRow(ex, "DL0OLD");
             C::setCell(ex, r, 1, "2011-02-30");
             C::setCell(ex, r, 2, "2012-01-01");
         },
         Page::General, "2011-02-30 is not a valid date!\rDate must be in YYYY-MM-DD"},
        {"empty until date",
         [](WinConfig* w) {
             QWidget* ex = w->findControl("ListExCalls");
             const int r = C::addRow(ex, "DL0OLD");
             C::setCell(ex, r, 1, "2011-02-03");
         },
         Page::General, " is not a valid date!\rDate must be in YYYY-MM-DD"},
        {"bad locator", [](WinConfig* w) { C::setText(w->findControl("EditLocator"), "JN48"); },
         Page::General, "Locator is invalid!"},
        {"falling band edge",
         [](WinConfig* w) {
             QWidget* q = w->findControl("ListQRG");
             C::setCell(q, 4, 2, "14100");
             C::setCell(q, 4, 3, "14068");
         },
         Page::QrgsModes, "QRG wrong in selected line!"},
        {"# in a node cell",
         [](WinConfig* w) {
             QWidget* n = w->findControl("ListCluster");
             const int r = C::addRow(n, "Home");
             C::setCell(n, r, 4, "pa#ss");
         },
         Page::DxCluster, "A cluster node's cells may not hold \"#\"."},
        {"port out of range", [](WinConfig* w) { C::setText(w->findControl("TextSdrPort1"), "70000"); },
         Page::Trx1, "70000 is not a port: a port is a number from 1 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.notifier.messages.clear();
        reinit.clear();
        // Remembered because the type is static and outlives the window, so its value at the start
        // of a round is not fixed here.
        const int typeBefore = TRCVR::TRXType;
        WinConfig* w = open();
        // A valid edit beside the fault. If the save applied values before all checks had passed,
        // this type would reach TRCVR and the comparison below would fail.
        C::setIndex(ctl(w, "PopTRCVR"), 3);
        c.edit(w);
        // Taken after the edits and before the save, so that the later comparison shows the save's
        // effect on the marks alone.
        const auto flags = w->TabChanged;
        w->PushSave_Action();
        EXPECT_EQ(WinConfig::IfOpen(), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(C::index(ctl(w, "TabPanel1")), static_cast<int>(c.page));
        EXPECT_EQ(session.notifier.messages, QStringList{c.message});
        EXPECT_EQ(w->TabChanged, flags);
        EXPECT_TRUE(reinit.isEmpty());
        EXPECT_EQ(TRCVR::TRXType, typeBefore);
        // The checksum helper gives "absent" when there is no file. No preferences were written in
        // this test, so a refused save must not create one.
        EXPECT_EQ(checksum(), "absent");
        // A refused save leaves the window open, so it is removed here to let the next round start
        // with fresh controls and marks.
        delete w;
    }
}

// Calls the check directly, without a save. Rows 4 and 7 both fall, yet the first one is selected
// and a single beep sounds, so the check stops at the first fault.
TEST_F(ConfigFixture, TheFallingRowIsSelectedAndOnlyCheckedWhenTheBandEdgesChanged) {
    WinConfig* w = open();
    QWidget* q = ctl(w, "ListQRG");
    C::setCell(q, 4, 2, "14100");
    C::setCell(q, 4, 3, "14068");
    C::setCell(q, 7, 1, "30000"); // a second falling row further down
    EXPECT_FALSE(w->CheckQRGs());
    EXPECT_EQ(C::selectedRow(q), 4);
    EXPECT_EQ(session.notifier.beeps, 1);
    // The cells still fall from 14100 to 14068, but with the group's mark cleared the check does
    // not look at them and passes.
    w->TabChanged[static_cast<int>(Group::QrgsModes)] = false;
    EXPECT_TRUE(w->CheckQRGs());
}

TEST(WinConfigChecks, DatesAndBaudotCharacters) {
    // 2024 is a leap year, so its 29 February passes, while the same day in 2023 is refused below.
    for (const char* ok : {"2024-02-29", "2011-02-28", "1999-12-31"})
        EXPECT_TRUE(WinConfig::CheckDate(ok)) << ok;
    // Besides impossible days and months, the form is strict: two digits for month and day,
    // hyphens as separators, and no blanks at either end, since nothing is trimmed.
    for (const char* bad : {"2023-02-29", "2011-02-30", "2023-13-01", "2023-04-31", "2023-00-10", "2023-2-5",
                            "2023/02/05", " 2023-02-05", "2023-02-05 ", "", "YYYY-MM-DD"})
        EXPECT_FALSE(WinConfig::CheckDate(bad)) << bad;
    // Lower case passes like upper case, and the carriage return is accepted although the line
    // feed is not.
    for (const QString ok : {"Q", "q", "7", " ", "?", "\r", "/", "="})
        EXPECT_TRUE(WinConfig::CheckIfBaudot(ok)) << ok.toStdString();
    // The argument must be exactly one character: "QQ" and the empty string fail whatever they
    // hold.
    for (const QString bad : {"-", ";", "*", "\u00e4", "\u00e9", "\u00df", "\n", "\"", "QQ", ""})
        EXPECT_FALSE(WinConfig::CheckIfBaudot(bad)) << bad.toStdString();
}

// A point must read as the decimal sign even under de_DE, where it normally groups thousands.
// Reading stops at the first text after the number, so "587 submission" gives 587, and text
// without a leading number gives 0. Written numbers carry no grouping, as 440000 shows.
TEST(WinConfigChecks, NumbersReadTheSameUnderEveryLocale) {
    // A default-constructed QLocale takes the current default. It is kept so the last line can put
    // it back, because the default holds for the whole process and would leak into later tests.
    const QLocale old;
    for (const char* name : {"de_DE", "en_US", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_DOUBLE_EQ(C::numberOfText("14068.5"), 14068.5) << name;
        EXPECT_DOUBLE_EQ(C::numberOfText("587 submission"), 587);
        EXPECT_DOUBLE_EQ(C::numberOfText("-12"), -12);
        EXPECT_DOUBLE_EQ(C::numberOfText("No limit"), 0);
        EXPECT_EQ(C::numberText(14068.5), "14068.5");
        EXPECT_EQ(C::numberText(440000), "440000");
    }
    // Under a locale with a decimal comma, that comma is understood as well as the point.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_DOUBLE_EQ(C::numberOfText("14068,5"), 14068.5);
    QLocale::setDefault(old);
}

// Follows two edited cells into the running band plan, into the file and back into a new window.
// Editing one cell stores the whole group, hence QRG48, QRGFour2 and QRGThree10 with values nobody
// typed.
TEST_F(ConfigFixture, BandEdgesGoIntoTheBandPlanAndTheFile) {
    WinConfig* w = open();
    C::setCell(ctl(w, "ListQRG"), 1, 1, "3510.5");
    C::setCell(ctl(w, "ListQRG2"), 1, 1, ""); // an emptied cell stores 0
    w->PushSave_Action();
    // The two arrays count rows differently: row 1 of ListQRG is qrg[2], while row 1 of ListQRG2
    // is qrgtwo[1].
    EXPECT_DOUBLE_EQ(DXCC::qrg[2][1], 3510.5);
    EXPECT_DOUBLE_EQ(DXCC::qrgtwo[1][1], 0);
    plist p(prefsFile());
    EXPECT_DOUBLE_EQ(p.root->GetDouble("QRG5", -1), 3510.5);
    EXPECT_DOUBLE_EQ(p.root->GetDouble("QRG48", -1), 450000);
    EXPECT_DOUBLE_EQ(p.root->GetDouble("QRGFour2", -1), 928);
    EXPECT_DOUBLE_EQ(p.root->GetDouble("QRGThree10", -1), 479);
    // The next opening shows the built-in value where 0 was stored.
    WinConfig* again = open();
    EXPECT_EQ(C::cell(ctl(again, "ListQRG2"), 1, 1), "1240");
    EXPECT_EQ(C::cell(ctl(again, "ListQRG"), 1, 1), "3510.5");
    // The band plan is static, so the edited edges would otherwise remain for the tests that
    // follow.
    DXCC::ResetBandPlan();
}

// ShowModal returns here while the window is still open, which is what lets the test inspect it
// afterwards.
TEST_F(ConfigFixture, TheRegistryOpensTheWindowModally) {
    Windows::ShowModal(QStringLiteral("WinConfig"));
    ASSERT_NE(WinConfig::IfOpen(), nullptr);
    EXPECT_TRUE(WinConfig::IfOpen()->isModal() ||
                WinConfig::IfOpen()->windowModality() == Qt::ApplicationModal);
    EXPECT_TRUE(Windows::IsOpen(QStringLiteral("WinConfig")));
    // A QPointer turns null when its object is deleted; a plain pointer could not show that the
    // first window is gone.
    QPointer<WinConfig> first = WinConfig::IfOpen();
    // The CW window's preferences command: a second opening starts afresh, on its page.
    Windows::ShowModal(QStringLiteral("WinConfig"), static_cast<int>(Page::CW));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(C::index(WinConfig::IfOpen()->findControl("TabPanel1")), static_cast<int>(Page::CW));
}

TEST_F(ConfigFixture, PasswordsShowAsBullets) {
    WinConfig* w = open();
    for (const char* name : {"EditLotWPassWord", "EditeQSLPassWord", "EditLotWSigningPW", "EditMailPassword",
                             "EditQRZPassWord", "EditQTHPassWord", "EditCLPassword"})
        EXPECT_EQ(qobject_cast<QLineEdit*>(ctl(w, name))->echoMode(), QLineEdit::Password) << name;
    // A table cell has no echo mode, so the password column gets its own delegate, which changes
    // the displayed text and not the stored one.
    auto* nodes = qobject_cast<QTableWidget*>(ctl(w, "ListCluster"));
    C::addRow(nodes, "Home");
    C::setCell(nodes, 0, 4, "s3cret");
    QAbstractItemDelegate* d = nodes->itemDelegateForColumn(4);
    ASSERT_NE(d, nullptr);
    // Asks the delegate for its text directly, without painting. The six characters of "s3cret"
    // must come out as six bullets.
    EXPECT_EQ(static_cast<QStyledItemDelegate*>(d)->displayText("s3cret", QLocale()),
              QString(6, QChar(0x2022)));
    EXPECT_EQ(nodes->itemDelegateForColumn(3), nullptr); // the other cells as they are
}

// The values are applied to the program before the file is written, so a failed write comes after
// CalcMySun but ahead of the steps that re-open things.
TEST_F(ConfigFixture, ASettingsFileThatCannotBeWrittenIsShownAndTheWindowStaysOpen) {
    // A folder where the file should be: it cannot be read, so it is never written over.
    ASSERT_TRUE(QDir().mkpath(prefsFile()));
    WinConfig* w = open();
    C::setChecked(ctl(w, "CheckShowDX"), false);
    w->PushSave_Action();
    EXPECT_EQ(WinConfig::IfOpen(), w);
    EXPECT_TRUE(w->isVisible());
    // Asserted rather than expected, because the next line indexes the first message.
    ASSERT_EQ(session.notifier.messages.size(), 1);
    EXPECT_TRUE(session.notifier.messages[0].startsWith("The settings could not be saved:\n"))
        << session.notifier.messages[0].toStdString();
    EXPECT_EQ(reinit, QStringList{"CalcMySun"}); // applied, then nothing re-opened
    // rmdir removes only an empty folder, so the failed save must not have left anything inside
    // it.
    QDir().rmdir(prefsFile());
    // The operator tries again once the file can be written.
    session.notifier.messages.clear();
    // The same window saves again with no new edit, so the failed save must have kept the group's
    // mark; otherwise ShowDX would not be written.
    w->PushSave_Action();
    EXPECT_TRUE(session.notifier.messages.isEmpty());
    plist p(prefsFile());
    // The fallback is true, so a missing key fails here just as a wrong value would.
    EXPECT_FALSE(p.root->GetBoolean("ShowDX", true));
}

TEST_F(ConfigFixture, StateRulesRunOnceBeforeTheMarksAreCleared) {
    // Static because the registered rule outlives this test and goes on counting whenever a window
    // opens; a local counter would be gone by then.
    static int runs = 0;
    static bool registered = false;
    // Keeps a repeated run in the same process from adding the rule twice, which would count two
    // runs for each opening.
    if (!registered) {
        // A rule as the window's handlers add them: it makes a dependent state agree (and marks
        // its group, as a handler does).
        WinConfig::AddStateRule([](WinConfig& w) {
            ++runs;
            w.markChanged(Group::DxCluster);
        });
        registered = true;
    }
    // Compared as a difference, since openings in an earlier run may already have raised the
    // counter.
    const int before = runs;
    WinConfig* w = open();
    EXPECT_EQ(runs, before + 1);
    // The rule has just marked the cluster group, so a clear array shows that the marks are reset
    // after the rules have run.
    for (bool f : w->TabChanged)
        EXPECT_FALSE(f);
}

// What the apply step hands to the running program: the main window, the modules and the
// transceiver of a changed page, whatever the file then receives.
TEST_F(ConfigFixture, SavingHandsTheValuesToTheRunningProgram) {
    WinConfig* w = open();
    C::setIndex(ctl(w, "PopupUTC"), 9); // "-3"
    C::setIndex(ctl(w, "PopDateFormat"), 2);
    C::setIndex(ctl(w, "PopManagerLimit"), 2); // "28 Days"
    C::setIndex(ctl(w, "PopIotaLimit"), 0);    // "No limit"
    C::setIndex(ctl(w, "PopTwilight"), 1);
    // Power texts become whole numbers in ADIF::power under the same index; the emptied one below
    // becomes 0.
    C::setText(ctl(w, "EditPower", 0), "100");
    C::setText(ctl(w, "EditPower", 2), "");
    // The slider counts in tenths: 25 is handed over as a speed of 2.5.
    C::setValue(ctl(w, "SliderSpeed"), 25);
    C::setText(ctl(w, "StaticTilt"), "30 deg");
    C::setText(ctl(w, "EditCW", 3), "5NN TU");
    C::setText(ctl(w, "EditCLUser"), "op@example.org");
    C::setChecked(ctl(w, "CheckCLRealTime"), false);
    C::setIndex(ctl(w, "PopRTTYPTT"), 4);
    C::setText(ctl(w, "TextTxName1"), "IC-7300");
    C::setIndex(ctl(w, "TabSdrDx1"), 1);
    // The trailing letter is ignored both by the port check and by the hand-over, which gives
    // 58090.
    C::setText(ctl(w, "TextRxPort1"), "58090x");
    C::setValue(ctl(w, "SliderYaesuPollTime"), 2500);
    auto* modes = qobject_cast<QTableWidget*>(ctl(w, "ListModes"));
    for (auto [mode, on] : {std::pair{"CW", true}, std::pair{"SSB", false}, std::pair{"RTTY", true}}) {
        const int r = C::addRow(modes, mode);
        // QTableWidget::item gives null for a cell without an item, so the cell is filled before
        // its check state is set.
        C::setCell(modes, r, 1, QString());
        modes->item(r, 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The map values are handed over on every save: without their page's mark (whose save would
    // also store the look-up passwords, which other tests' saves share).
    w->TabChanged[static_cast<int>(Group::MapsQrz)] = false;
    w->PushSave_Action();
    // Stops the test if the save was refused, since none of the values below would then have been
    // handed over.
    ASSERT_TRUE(session.notifier.messages.isEmpty()) << session.notifier.messages.join('|').toStdString();

    // The menu holds hours and the program minutes: "-3" becomes -180.
    EXPECT_EQ(MainWindowKit::UTCOffset(*main), -180);
    // One menu choice shows up in three places: the stored code, the label beside the date field
    // and the field's input mask.
    EXPECT_EQ(RecordsSettings::current().DateFormat, "YDM");
    EXPECT_EQ(mainCtl<QLabel>("StaticDateFormat")->text(), "YYYY-DD-MM");
    EXPECT_EQ(fieldMask(mainCtl<QLineEdit>("EditDate")), "9999-99-99");
    EXPECT_EQ(DXSpots::ManagerLimit, 28);
    EXPECT_EQ(DXSpots::IotaLimit, 0);
    EXPECT_EQ(MainWindowKit::TwilightHoehe(*main), -12);
    EXPECT_EQ(ADIF::power[0], 100);
    EXPECT_EQ(ADIF::power[2], 0);
    EXPECT_DOUBLE_EQ(app.GEspeed, 2.5);
    EXPECT_EQ(app.GEtilt, 30);
    EXPECT_EQ(rig().CW_Text[3], "5NN TU");
    EXPECT_EQ(Clublog::UserName, "op@example.org");
    EXPECT_FALSE(Clublog::RealTime);
    EXPECT_EQ(TRCVR::RTTYPTTMode, 4);
    EXPECT_EQ(mainCtl<QToolButton>("BevelTRX1")->text(), "IC-7300");
    EXPECT_TRUE(TRCVR::SdrDxUsesTCP1);
    EXPECT_EQ(TRCVR::RxPort1, 58090);
    EXPECT_EQ(mainCtl<QTimer>("TimerYaesu")->interval(), 2500);
    auto* modeMenu = mainCtl<QComboBox>("PopupMode");
    auto* logModeMenu = mainCtl<QComboBox>("PopLogMode");
    QStringList menu, logMenu;
    for (int i = 0; i < modeMenu->count(); ++i)
        menu << modeMenu->itemText(i);
    for (int i = 0; i < logModeMenu->count(); ++i)
        logMenu << logModeMenu->itemText(i);
    // SSB was left unchecked, so it appears in neither menu. The log's menu puts "All" in front
    // and has it selected.
    EXPECT_EQ(menu, (QStringList{"CW", "RTTY"}));
    EXPECT_EQ(logMenu, (QStringList{"All", "CW", "RTTY"}));
    EXPECT_EQ(logModeMenu->currentIndex(), 0);
    // Only the first transceiver is stopped, as the second one's page was not edited, yet both
    // port set-ups run. The restarts for CW and digital modes and the date's renewal follow them.
    EXPECT_EQ(reinit, (QStringList{"StopTransceiver 1", "CalcMySun", "TXPortInit", "TXPortInit2", "RestartCW 0",
                                   "RestartDigital", "ReNewDate"}));
}

// Marking a group by hand is enough to have all its keys written, without any edit. ClusterInitCmd
// belongs to neither group: it goes into every successful save, and its place is between the
// general keys and the CW keys.
TEST_F(ConfigFixture, AFreshFileListsAGroupsKeysInTheirWritingOrder) {
    WinConfig* w = open();
    w->markChanged(Group::General);
    w->markChanged(Group::CW);
    w->PushSave_Action();
    QStringList expected{
        "UTCOffset",      "DateFormat",   "AutoUTC",    "DistancesIn",          "ResetRST",
        "SunBelow",       "ManagerLimit", "IotaLimit",  "EnterLogsQSO",         "TolvikDL",
        "ClusterInitCmd", "CWInterface",  "CWPortName", "CheckCWDataTermReady", "CheckCWReqToSend",
        "CheckCWUseDTR"};
    // Text and label alternate for each memory: CWText1, CWBevelText1, CWText2 and so on up to 8,
    // sixteen keys in all.
    for (int n = 1; n <= 8; ++n)
        expected << QStringLiteral("CWText%1").arg(n) << QStringLiteral("CWBevelText%1").arg(n);
    expected << "KeyerMode"
             << "KeyerSideTone"
             << "KeyerPaddleToneOnly";
    // These count from 0, unlike the memories, and give six keys.
    for (int k = 0; k <= 5; ++k)
        expected << QStringLiteral("CWModeBit%1").arg(k);
    expected << "CWWeighting"
             << "CWMin"
             << "CWMax";
    EXPECT_EQ(rootKeys(prefsFile()), expected);
}
