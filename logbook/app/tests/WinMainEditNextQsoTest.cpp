// What an edit of a logged QSO leaves for the next new QSO, on the real window driven by keys: the
// radio's frequency and mode with a radio on a pseudo-terminal that reports only its changes, and
// the form as it was before the edit without one.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include "logbook/rig/TRCVR.h"
#include "testing/FakeRadioFamilies.h"
#include "testing/WindowDriver.h"

#include <QApplication>
#include <QSerialPort>

class WinMainEditNextQsoTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        adoptInFront();
        TRCVR::asked.install([this](const QString& s) { trcvr << s; });
    }
    void TearDown() override {
        TRCVR::asked.install(nullptr);
        winmain::RigPorts(window()).ports().tx->close();
        TRCVR::TRXType = 0;
        app->AdoptMainWindow(nullptr);
        WinMainEntryTest::TearDown();
    }

    // A log holding one QSO of DL2OLD on 7012.0 kHz CW, 2023-05-01 12:00, not left open.
    QString logWithEditedQSO() {
        EXPECT_TRUE(DBModul::CreateDBFile(xdg.path("Edits")).has_value());
        const QString log = DBModul::DBase()->file();
        QSO q = dbtest::statusQso("DL2OLD", "40m", "CW", "W", "W");
        q.QRG = "7012.0";
        q.Name = "Old";
        EXPECT_TRUE(DBModul::SaveQSOtoLog(q));
        DBModul::ClearDBase();
        return log;
    }
    // The window opened on `log` in date mode `dateMode`, with the radio on transceiver 1's port
    // (a Kenwood that reports its changes by itself) when one is given.
    void startOn(const QString& log, int dateMode, FakeKenwood* radio) {
        writePrefs([&](plistDict& d) {
            d.SetString("LogName", log);
            d.SetInteger("Autodate", dateMode);
            d.SetBoolean("AutoUTC", false);
            if (radio) {
                d.SetString("TRCVRPortName", radio->slavePath());
                d.SetInteger("TRCVRType", 21);
            }
        });
        MainWindowKit::RunOpening(window());
        showActive();
        ASSERT_EQ(logList()->rowCountShown(), 1);
    }
    // Ctrl+Alt+E on the list's QSO, as the operator starts an edit.
    void beginEdit(WindowDriver& drive) {
        logList()->clearListSelection();
        for (int r = 0; r < logList()->rowCountShown(); ++r)
            if (logList()->cell(r, 3) == "DL2OLD") logList()->selectListRow(r);
        ASSERT_TRUE(drive.key("EditCall", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier));
        ASSERT_TRUE(winmain::QSOedit(window()));
        ASSERT_EQ(control<QLineEdit>("EditQRG")->text(), "7012.0");
        ASSERT_EQ(control<QLineEdit>("EditCall")->text(), "DL2OLD");
    }
    // The edit ended by the keys: the name changed and Return (saved), or Escape (cancelled).
    void endEdit(WindowDriver& drive, bool save) {
        if (save) {
            retype(drive, "EditName", "Hans");
            ASSERT_TRUE(drive.key("EditName", Qt::Key_Return));
        } else {
            ASSERT_TRUE(drive.key("EditCall", Qt::Key_Escape));
        }
        ASSERT_FALSE(winmain::QSOedit(window()));
    }
    // Ctrl+W, the call typed, Tab, Return: a new QSO logged by the keys; its row id.
    QString logNewQSO(WindowDriver& drive, const QString& call) {
        EXPECT_TRUE(drive.key("EditCall", Qt::Key_W, Qt::ControlModifier));
        EXPECT_TRUE(drive.type("EditCall", call));
        EXPECT_TRUE(drive.key("EditCall", Qt::Key_Tab));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus);
        if (focus) QTest::keyClick(focus, Qt::Key_Return);
        return text("select id from logbook where callsign=?", {call});
    }
    // The field's whole text replaced by typing: its text selected by the keys, then typed over.
    void retype(WindowDriver& drive, const QString& name, const QString& typed) {
        ASSERT_TRUE(drive.key(name, Qt::Key_End));
        ASSERT_TRUE(drive.key(name, Qt::Key_Home, Qt::ShiftModifier));
        ASSERT_TRUE(drive.type(name, typed));
        ASSERT_EQ(drive.text(name), typed);
    }
    QString column(const QString& name, const QString& id) {
        return text("select " + name + " from logbook where id=?", {id});
    }
    // Until the transceiver module has taken `count` reports of transceiver 1 in all.
    bool reportsTaken(int count) {
        return WindowDriver::waitUntil(
            [&] { return trcvr.filter(QStringLiteral("TRCVR.SetLogFromIF ")).size() >= count; });
    }

    QStringList trcvr;
};

// A radio at 7023.4 kHz; a QSO of 7012.0 edited and saved or cancelled; the next QSO is logged
// on the radio's frequency, also when the radio moved while the edit lasted (and so reported only
// then).
TEST_F(WinMainEditNextQsoTest, AfterAnEditTheNextQSOIsLoggedWhereTheRadioIs) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    radio.frequency = 7023400;
    radio.mode = "CW";
    startOn(logWithEditedQSO(), 1, &radio);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return control<QLineEdit>("EditQRG")->text() == "7023.4"; }))
        << control<QLineEdit>("EditQRG")->text().toStdString();
    // The session's start has the radio report its changes by itself from now on.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return radio.autoInformation == 2; }));
    ASSERT_FALSE(control<QToolButton>("BevelTRX1")->isHidden());
    WindowDriver drive(&window());

    struct Case {
        const char* name;
        bool save;
        qint64 tunedDuringEdit; // 0: the radio stays
        const char* expected;
        const char* call;
    };
    const Case cases[] = {
        {"saved", true, 0, "7023.4", "DK1NEW"},
        {"cancelled", false, 0, "7023.4", "DK2NEW"},
        {"saved, the radio moved", true, 7025100, "7025.1", "DK3NEW"},
        {"cancelled, the radio moved", false, 7026200, "7026.2", "DK4NEW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginEdit(drive);
        if (c.tunedDuringEdit) {
            const int before = int(trcvr.filter(QStringLiteral("TRCVR.SetLogFromIF ")).size());
            radio.tune(c.tunedDuringEdit);
            ASSERT_TRUE(reportsTaken(before + 1));
            EXPECT_EQ(control<QLineEdit>("EditQRG")->text(), "7012.0"); // the edit keeps its QSO's frequency
        }
        endEdit(drive, c.save);
        EXPECT_EQ(control<QLineEdit>("EditQRG")->text(), c.expected);
        EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "CW");
        EXPECT_TRUE(control<QToolButton>("BevelTRX1")->isChecked());

        const QString id = logNewQSO(drive, c.call);
        EXPECT_EQ(column("qrg", id), c.expected);
        EXPECT_EQ(column("band", id), "40m");
        EXPECT_EQ(column("mode", id), "CW");
        EXPECT_EQ(text("select qrg from logbook where callsign='DL2OLD'"), "7012.0");
    }
    EXPECT_EQ(text("select name from logbook where callsign='DL2OLD'"), "Hans");
}

// Without a radio, and with date and time typed ("Post QSO"): after the edit the form holds again
// what it held before it, so the next QSO takes nothing of the edited one.
TEST_F(WinMainEditNextQsoTest, WithoutARadioTheFormBeforeTheEditComesBack) {
    startOn(logWithEditedQSO(), 0, nullptr);
    ASSERT_TRUE(control<QToolButton>("BevelTRX1")->isHidden());
    WindowDriver drive(&window());
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        // The next QSO as the operator has begun it: typed date and time, 20 m SSB, reports,
        // confirmation letters.
        retype(drive, "EditDate", "15-05-2024");
        retype(drive, "EditTime", "0930");
        retype(drive, "EditQRG", "14250");
        retype(drive, "EditMode", "SSB");
        retype(drive, "EditRSTTX", "57");
        retype(drive, "EditRSTRX", "58");
        control<QLineEdit>("EditQSL")->setText("N");
        beginEdit(drive);
        ASSERT_EQ(control<QLineEdit>("EditMode")->text(), "CW");
        ASSERT_EQ(control<QLineEdit>("EditDate")->text(), "01-05-2023");
        endEdit(drive, save);
        EXPECT_EQ(control<QLineEdit>("EditQRG")->text(), "14250");
        EXPECT_EQ(control<QLineEdit>("EditMode")->text(), "SSB");
        EXPECT_EQ(control<QLineEdit>("EditDate")->text(), "15-05-2024");
        EXPECT_EQ(control<QLineEdit>("EditTime")->text(), "0930");

        const QString id = logNewQSO(drive, save ? "DK1NEW" : "DK2NEW");
        EXPECT_EQ(column("qrg", id), "14250.0");
        EXPECT_EQ(column("band", id), "20m");
        EXPECT_EQ(column("mode", id), "SSB");
        EXPECT_EQ(column("rsttx", id), "57");
        EXPECT_EQ(column("rstrx", id), "58");
        EXPECT_EQ(column("qsl", id), "N");
        EXPECT_EQ(column("datetime", id), "2024-05-15 09:30:00");
    }
}
