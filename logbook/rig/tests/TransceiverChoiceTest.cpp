// The active transceiver as the operator chooses it: two radios on pseudo-terminals set up from the
// settings, the TRX buttons clicked with the mouse, and where the tuning and mode commands go.
#include "logbook/rig/tests/RigPortsTest.h"

#include "logbook/rig/TRCVR_Internal.h"
#include "testing/WindowDriver.h"

namespace {

class TransceiverChoiceTest : public RigPortsTest {
protected:
    FakeKenwood one{FakeKenwood::Kenwood};
    FakeKenwood two{FakeKenwood::Kenwood};

    void SetUp() override {
        RigPortsTest::SetUp();
        writePrefs([&](plistDict& d) {
            d.SetString("TRCVRPortName", one.slavePath());
            d.SetInteger("TRCVRType", 21);
            d.SetString("TRCVRPortName2", two.slavePath());
            d.SetInteger("TRCVRType2", 1);
            d.SetInteger("TRCVRBaud2", 10);
        });
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        w->TXPortInit();
        w->TXPortInit2();
        ASSERT_TRUE(one.waitForFrames(2)) << "transceiver 1's session start";
        ASSERT_TRUE(two.waitForFrames(1)) << "transceiver 2's session start";
        settle({&one, &two});
    }

    // What each radio received, up to a marker sent through both transceivers' command queues
    // after whatever the program queued before it: every command of the call, none left on its way.
    std::pair<QList<QByteArray>, QList<QByteArray>> received() {
        const QByteArray marker = "ID;";
        TRCVR::SendSteps(1, {{TRCVR::CatStep::Writer, marker, 0}});
        TRCVR::SendSteps(2, {{TRCVR::CatStep::Writer, marker, 0}});
        auto upTo = [&](FakeKenwood& r) {
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return r.frames().contains(marker); }))
                << "the marker behind the commands never reached " << (&r == &one ? "radio 1" : "radio 2");
            QList<QByteArray> f = r.frames();
            f = f.mid(0, f.indexOf(marker));
            r.clearFrames();
            return f;
        };
        auto first = upTo(one);
        return {first, upTo(two)};
    }
    static QByteArray hz(const char* digits) { return QByteArray("FA") + digits + ';'; }
};

TEST_F(TransceiverChoiceTest, TheClickedButtonsChooseTheRadioThatIsTunedAndSetToAMode) {
    WindowDriver drive(main.get());
    // The last transceiver set up is the active one.
    ASSERT_TRUE(BevelTRX2->isChecked());
    ASSERT_FALSE(BevelTRX1->isChecked());
    TRCVR::SetVFOA(14025.0);
    auto [toOne, toTwo] = received();
    EXPECT_TRUE(toOne.isEmpty());
    EXPECT_EQ(toTwo, QList<QByteArray>{hz("00014025000")});

    // Each click on a button moves the choice to the other transceiver, the buttons show it, and
    // the commands follow it.
    struct Step {
        const char* button;
        int active;
        double kHz;
        const char* command;
    };
    const Step steps[] = {
        {"BevelTRX1", 1, 7012.5, "00007012500"},
        {"BevelTRX1", 2, 3550.0, "00003550000"},
        {"BevelTRX2", 1, 21074.0, "00021074000"},
        {"BevelTRX2", 2, 10136.0, "00010136000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " clicked, transceiver " + std::to_string(s.active) + " active");
        ASSERT_TRUE(drive.click(s.button));
        EXPECT_EQ(BevelTRX1->isChecked(), s.active == 1);
        EXPECT_EQ(BevelTRX2->isChecked(), s.active == 2);
        TRCVR::SetVFOA(s.kHz);
        auto [atOne, atTwo] = received();
        EXPECT_EQ(s.active == 1 ? atOne : atTwo, QList<QByteArray>{hz(s.command)});
        EXPECT_TRUE((s.active == 1 ? atTwo : atOne).isEmpty());
    }

    // A mode goes to the chosen one as well.
    ASSERT_TRUE(drive.click("BevelTRX1"));
    TRCVR::SetMode(QStringLiteral("CW"));
    auto [modeOne, modeTwo] = received();
    EXPECT_EQ(modeOne.value(0), "MD3;");
    EXPECT_TRUE(modeTwo.isEmpty());
}

TEST_F(TransceiverChoiceTest, AloneATransceiverStaysChosenWhenItsButtonIsClicked) {
    WindowDriver drive(main.get());
    TRCVR::TXDeInit2();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return BevelTRX2->isHidden(); })) << "transceiver 2's end";
    ASSERT_TRUE(drive.click("BevelTRX1"));
    EXPECT_TRUE(BevelTRX1->isChecked());
    EXPECT_FALSE(BevelTRX2->isChecked());
    one.clearFrames();
    TRCVR::SetVFOA(14070.0);
    TRCVR::SendSteps(1, {{TRCVR::CatStep::Writer, "ID;", 0}});
    ASSERT_TRUE(one.waitForFrames(2)) << "the tuning and the marker behind it";
    EXPECT_EQ(one.frames(), (QList<QByteArray>{hz("00014070000"), "ID;"}));
    // A second click leaves it chosen.
    one.clearFrames();
    ASSERT_TRUE(drive.click("BevelTRX1"));
    EXPECT_TRUE(BevelTRX1->isChecked());
    TRCVR::SetVFOA(7074.0);
    TRCVR::SendSteps(1, {{TRCVR::CatStep::Writer, "ID;", 0}});
    ASSERT_TRUE(one.waitForFrames(2)) << "the tuning and the marker behind it";
    EXPECT_EQ(one.frames(), (QList<QByteArray>{hz("00007074000"), "ID;"}));
}

} // namespace
