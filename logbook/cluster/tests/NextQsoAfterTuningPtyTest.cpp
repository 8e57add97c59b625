// The QSO logged after the program tuned the radio, on a radio on a pseudo-terminal that does not
// report what it was set to: every caller that tunes (a spot picked in DX Spots, a spot line in the
// main window's drawer, a band-map click, a frequency typed into the call field, the K3 panel's
// VFO A), then the tuned QSO saved by the keys and the next one typed, Tab, Return, with or without
// Ctrl+W first, and typed also before the tuning's commands have gone out, both read back from the
// log file. A report of the radio after the tuning still counts over what was set, and a logged QSO
// edited while the radio is tuned keeps its own values.
#include "logbook/cluster/tests/BandMapTest.h"
#include "logbook/cluster/tests/RigOnPty.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormControls.h"
#include "logbook/app/LogListModel.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/db/DBModul.h"
#include "logbook/operating/WinK3.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>

namespace {

enum class Caller { SpotList, Drawer, BandMap, CallField, K3Panel };

// How the next QSO is typed: after Ctrl+W, straight into the form once the tuning's commands are at
// the radio, or straight into the form at once, while the tuning's commands are still going out.
enum class Next { AfterReset, Typed, AtOnce };

// The drawer's spot line of 7005.0 kHz CW, and the word of it that is double-clicked.
constexpr const char* kDrawerLine = "UA9DRW      7005.0  CW           1234z";

struct Case {
    Caller caller;
    int type; // 21 TS-590/TS-2000, 14 Elecraft K2/K3
    QList<QByteArray> frames;
    qint64 reportedAfter; // Hz the radio reports by itself after the tuning; 0: none
    const char* next;     // the next QSO's call
    const char* logged;   // the tuned QSO's and the next one's frequency, band and mode
    Next how = Next::AfterReset;
    const char* line = kDrawerLine; // the drawer's line, whose first word is the call
    const char* clickOn = "7005";   // the text of the line whose middle is double-clicked
    const char* edited = nullptr;   // a logged QSO's call, its QSO edited while the radio is tuned
};

class NextQsoAfterTuning : public BandMapTest {
protected:
    void SetUp() override {
        BandMapTest::SetUp();
        // The window opened as the program opens it, on the log, the clock filling date and time.
        {
            plist p(prefsPath());
            p.root->SetString("LogName", DBModul::DBase()->file());
            p.root->SetInteger("Autodate", 1);
            p.root->SetBoolean("AutoUTC", false);
            p.Save();
        }
        MainWindowKit::RunOpening(*w);
        TRCVR::asked.install([this](const QString& line) { trcvr << line; });
        // Wide enough for the drawer's spot pane.
        w->resize(1200, w->height());
        w->show();
        toMainWindow();
    }
    void TearDown() override {
        TRCVR::asked.install(nullptr);
        WinK3::reset();
        RigOnPty::port(1)->close();
        TRCVR::TRXType = TRCVR::TRXType2 = 0;
        BandMapTest::TearDown();
    }

    // The operator back in the main window, where the keys go.
    void toMainWindow() {
        w->raise();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // The radio's first report: 3650.0 kHz in lower side band, in the form.
    void reportStart(FakeKenwood& radio) {
        radio.frequency = 3650000;
        radio.mode = QStringLiteral("LSB");
        const qsizetype before = reports();
        radio.send(radio.informationReply());
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return reports() > before; })) << "the report taken";
        ASSERT_EQ(field("EditQRG")->text().toStdString(), "3650.0");
        ASSERT_EQ(field("EditMode")->text().toStdString(), "SSB");
    }
    // How many replies of transceiver 1 the transceiver module has taken.
    qsizetype reports() const { return trcvr.filter(QStringLiteral("TRCVR.SetLogFromIF ")).size(); }

    // The caller tunes as the operator asks it: to the node's spot of 7005.0 kHz CW, the drawer's
    // line (double-clicked on the middle of `clickOn`), the band map's spot of 14025.0 kHz CW (the
    // map shows 20 m), or to `typed` kHz; the call it puts into the form (none for a frequency
    // alone).
    QString tuneFrom(const Case& c, const QString& typed) {
        switch (c.caller) {
        case Caller::SpotList: {
            node.push(TelnetNode::spotLine("DL9GTB", 7005.0, "UA9NEW", "", "1200Z"));
            WinAnnDx* dx = nullptr;
            std::optional<int> row;
            EXPECT_TRUE(WindowDriver::waitUntil([&] {
                dx = WinAnnDx::IfOpen();
                if (!dx) return false;
                for (int r = 0; r < dx->ListCollector.ListCount(); ++r)
                    if (dx->ListCollector.rows[size_t(r)].cells[SpotRow::DxCall] == "UA9NEW") row = r;
                return row.has_value();
            })) << "the node's spot in DX Spots";
            if (!row) return {};
            QTabBar* tabs = dx->TabPanel1View->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center()); // "All"
            SpotListView* list = dx->ListCollectorView;
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return list->isVisible(); })) << "the All page shown";
            const QModelIndex cell = list->model()->index(*row, SpotRow::DxCall);
            list->scrollTo(cell);
            // A double click's first press and release, then its second press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(cell).center());
            WindowDriver::doubleClick(list->viewport(), list->visualRect(cell).center());
            return QStringLiteral("UA9NEW");
        }
        case Caller::Drawer: {
            auto* pane = MainWindowKit::Control<QPlainTextEdit>(*w, QStringLiteral("TextDX"));
            const QString text = QString::fromLatin1(c.line);
            MainWindowKit::AddDXText(*w, QStringLiteral("\n") + text, QColor(0, 0, 0));
            const QTextBlock line = pane->document()->lastBlock();
            const QString word = QString::fromLatin1(c.clickOn);
            const qsizetype from = line.text().indexOf(word);
            EXPECT_GE(from, 0) << "the line holds " << c.clickOn;
            QTextCursor at(line);
            at.setPosition(line.position() + int(from + word.size() / 2));
            pane->ensureCursorVisible();
            WindowDriver::doubleClick(pane->viewport(), pane->cursorRect(at).center());
            return text.section(QLatin1Char(' '), 0, 0);
        }
        case Caller::BandMap: {
            WinBandMap& map = master({spot("UA9BMP", 14025.0, "DX de X: 14025.0 UA9BMP cw")});
            // The node's spots are on the map as well.
            const auto& spots = map.dx.entries();
            const auto s = std::find_if(spots.begin(), spots.end(),
                                        [](const DxSpot& d) { return d.callsign == "UA9BMP"; });
            EXPECT_NE(s, spots.end()) << "the spot on the map";
            if (s == spots.end()) return {};
            const QPoint at(s->x + 5, s->y - 3 + map.PicturesTop());
            QTest::mousePress(map.CanMap, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(map.CanMap, Qt::LeftButton, Qt::NoModifier, at);
            return QStringLiteral("UA9BMP");
        }
        case Caller::CallField: {
            WindowDriver drive(w.get());
            drive.replace(QStringLiteral("EditCall"), typed);
            drive.key(QStringLiteral("EditCall"), Qt::Key_Return);
            return {};
        }
        case Caller::K3Panel: {
            WinK3& k3 = WinK3::Open();
            // The panel's opening questions out of the way, and its poll, which a K3 answers with
            // the frequency set, not yet due.
            EXPECT_TRUE(RigOnPty::runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 5000));
            k3.TimerK3->stop();
            WindowDriver panel(&k3);
            panel.click(QStringLiteral("StaticVFOA"));
            panel.type(QStringLiteral("TextVFOA"), typed);
            panel.key(QStringLiteral("TextVFOA"), Qt::Key_Return);
            return {};
        }
        }
        return {};
    }

    // Whether the radio received `frames` in this order (with anything else between them).
    static bool arrived(FakeRadio& radio, const QList<QByteArray>& frames) {
        const QByteArray all = RigOnPty::received(radio);
        qsizetype at = 0;
        for (const QByteArray& f : frames) {
            at = all.indexOf(f, at);
            if (at < 0) return false;
            at += f.size();
        }
        return true;
    }

    // The QSO in the form saved as the operator saves it: Tab out of the call field, Return.
    void saveByKeys() {
        WindowDriver drive(w.get());
        ASSERT_TRUE(drive.key(QStringLiteral("EditCall"), Qt::Key_Tab));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "a field has the focus after Tab";
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // Ctrl+W when asked, the call typed, Tab, Return: the next QSO.
    void logNext(const QString& call, bool reset) {
        WindowDriver drive(w.get());
        if (reset) {
            ASSERT_TRUE(drive.key(QStringLiteral("EditCall"), Qt::Key_W, Qt::ControlModifier));
        }
        ASSERT_TRUE(drive.type(QStringLiteral("EditCall"), call));
        saveByKeys();
    }
    // Ctrl+Alt+E on the log list's QSO of `call`, as the operator starts an edit.
    void beginEdit(const QString& call) {
        LogListView* list = MainWindowKit::LogList(*w);
        list->clearListSelection();
        for (int r = 0; r < list->rowCountShown(); ++r)
            if (list->cell(r, DBModul::LogColumn::callsign) == call) list->selectListRow(r);
        ASSERT_EQ(list->selectedRows().size(), 1) << "the log list shows " << call.toStdString();
        WindowDriver drive(w.get());
        ASSERT_TRUE(drive.key(QStringLiteral("EditCall"), Qt::Key_E, Qt::ControlModifier | Qt::AltModifier));
        ASSERT_TRUE(MainWindow::Face()->QSOedit);
        ASSERT_EQ(field("EditCall")->text(), call);
    }
    // What the log file holds of `call`'s QSO: "frequency band mode".
    static std::string logged(const QString& call) {
        const auto rs = DBModul::Query(QStringLiteral("select qrg || ' ' || band || ' ' || mode from logbook "
                                                      "where callsign=?"),
                                       {call});
        return rs && !rs->empty() ? rs->text(0, 0).toStdString() : "<not logged>";
    }

    QStringList trcvr; // what the transceiver module was asked, in order
};

const char* name(Caller c) {
    switch (c) {
    case Caller::SpotList:
        return "DX Spots";
    case Caller::Drawer:
        return "drawer";
    case Caller::BandMap:
        return "band map";
    case Caller::CallField:
        return "call field";
    case Caller::K3Panel:
        return "K3 panel";
    }
    return "";
}

} // namespace

TEST_F(NextQsoAfterTuning, TheNextQsoIsLoggedWhereTheProgramTunedTheRadioUntilTheRadioReports) {
    settings(true);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    const QList<Case> cases{
        {Caller::SpotList, 21, {"MD3;FS1;", "FA00007005000;"}, 0, "DK3XYZ", "7005.0 40m CW"},
        {Caller::Drawer, 21, {"MD3;FS1;", "FA00007005000;"}, 0, "DK4XYZ", "7005.0 40m CW"},
        {Caller::BandMap, 21, {"MD3;FS1;", "FA00014025000;"}, 0, "DK5XYZ", "14025.0 20m CW"},
        {Caller::CallField, 21, {"MD3;FS1;", "FA00007005000;"}, 0, "DK6XYZ", "7005.0 40m CW"},
        // A side band as the form names it.
        {Caller::CallField, 21, {"MD2;FS0;DA0;", "FA00014250000;"}, 0, "DK9XYZ", "14250.0 20m SSB"},
        // The K3 panel's VFO A sets the frequency only: the mode stays as the radio reported it.
        {Caller::K3Panel, 14, {"FA00007005000;"}, 0, "DK7XYZ", "7005.0 40m SSB"},
        // The operator turns the dial to 30 m afterwards: the radio's report wins.
        {Caller::CallField, 21, {"MD3;FS1;", "FA00007005000;"}, 10112000, "DK8XYZ", "10112.0 30m CW"},
        // No Ctrl+W: the call typed into the form the tuning left, once the radio is there, and at
        // once, while the frequency still waits for the pause after the mode.
        {Caller::CallField, 21, {"MD3;FS1;", "FA00007010000;"}, 0, "DL2TYP", "7010.0 40m CW", Next::Typed},
        {Caller::CallField, 21, {"MD3;FS1;", "FA00003540000;"}, 0, "DL1TYP", "3540.0 80m CW", Next::AtOnce},
        {Caller::CallField, 14, {"FA00014030000;", "MD3;"}, 0, "DL3TYP", "14030.0 20m CW", Next::AtOnce},
        {Caller::K3Panel, 14, {"FA00007005000;"}, 0, "DL5TYP", "7005.0 40m SSB", Next::Typed},
        {Caller::BandMap, 21, {"MD3;FS1;", "FA00014025000;"}, 0, "DL6TYP", "14025.0 20m CW", Next::Typed},
        // Tuned while a logged QSO is edited: the edit keeps its values, the QSO after it is
        // logged where the radio was sent.
        {Caller::K3Panel, 14, {"FA00014030000;"}, 0, "DL9TYP", "14030.0 20m SSB", Next::Typed, kDrawerLine,
         "7005", "DK3XYZ"},
        // A spot line with a fraction of a kHz: the line's frequency, whichever of its words the
        // double click selects.
        {Caller::Drawer, 21, {"MD3;FS1;", "FA00010104700;"}, 0, "DL4TYP", "10104.7 30m CW", Next::Typed,
         "UA9FRC   10104.7  CW  2130z", "10104"},
        {Caller::Drawer, 21, {"MD3;FS1;", "FA00010104700;"}, 0, "DL7TYP", "10104.7 30m CW", Next::AfterReset,
         "UA9FRD   10104.7  CW  2130z", "2130z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.caller)) + (c.reportedAfter ? ", the radio reports after it" : "") +
                     ", next " + c.next);
        FakeKenwood radio(c.type == 14 ? FakeKenwood::Elecraft : FakeKenwood::Kenwood);
        // Reports its dial unasked, and nothing of what it is set to.
        radio.autoInformation = 2;
        ASSERT_TRUE(RigOnPty::attach(*w, 1, radio, c.type));
        reportStart(radio);

        std::string before; // the edited QSO as it is logged
        if (c.edited) {
            before = logged(QString::fromLatin1(c.edited));
            beginEdit(QString::fromLatin1(c.edited));
        }
        // The frequency the frequency command carries, in Hz.
        const auto fa = std::find_if(c.frames.begin(), c.frames.end(),
                                     [](const QByteArray& f) { return f.startsWith("FA"); });
        ASSERT_NE(fa, c.frames.end());
        const qint64 hz = QString::fromLatin1(*fa).mid(2, 11).toLongLong();
        const QString tuned = tuneFrom(c, QString::number(hz / 1000));
        if (c.how == Next::AtOnce) {
            ASSERT_TRUE(tuned.isEmpty()) << "only a frequency alone leaves the form to type into";
            logNext(QString::fromLatin1(c.next), false);
        }
        ASSERT_TRUE(RigOnPty::runUntil([&] { return arrived(radio, c.frames); }, 5000))
            << "the tuning's commands at the radio; it got " << RigOnPty::received(radio).toStdString();
        if (!tuned.isEmpty()) {
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return field("EditCall")->text() == tuned; }))
                << "the form filled with " << tuned.toStdString();
        }
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return radio.frequency == hz; }))
            << "the radio where it was sent, not at " << radio.frequency;

        toMainWindow();
        if (c.edited) {
            // The edit keeps its QSO's own frequency, and saved (Return) its QSO stays as it was.
            EXPECT_EQ(field("EditQRG")->text().toStdString() + " " + field("EditMode")->text().toStdString(),
                      before.substr(0, before.find(' ')) + " " + before.substr(before.rfind(' ') + 1));
            WindowDriver drive(w.get());
            ASSERT_TRUE(drive.key(QStringLiteral("EditNote"), Qt::Key_Return));
            ASSERT_FALSE(MainWindow::Face()->QSOedit);
            EXPECT_EQ(logged(QString::fromLatin1(c.edited)), before);
        }
        const std::string expected = c.logged;
        if (!tuned.isEmpty()) {
            saveByKeys();
            EXPECT_EQ(logged(tuned), expected);
        }
        if (c.reportedAfter) {
            const qsizetype before = reports();
            radio.tune(c.reportedAfter);
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return reports() > before; })) << "the report taken";
        }
        if (c.how != Next::AtOnce) logNext(QString::fromLatin1(c.next), c.how == Next::AfterReset);
        EXPECT_EQ(logged(QString::fromLatin1(c.next)), expected);

        WinK3::reset();
        RigOnPty::port(1)->close();
    }
}
