// A radio the built-in rig types do not know, added as one row of a known family, driven through
// the port set-up, tuning, mode setting and the session start's read-back against that family's
// radio on a pseudo-terminal.
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/tests/RigPortsTest.h"

#include <QLineEdit>
#include <QToolButton>

using RigTypeTableTest = RigPortsTest;

TEST_F(RigTypeTableTest, ANewTypeOfAKnownFamilyIsOneRowAndTunesAndSetsItsRadio) {
    struct Case {
        const char* name;
        std::function<TRCVR::RigType()> row;
        std::function<std::unique_ptr<FakeRadio>()> radio;
    };
    const Case cases[] = {
        // An Icom at an address no built-in type has.
        {"icom", [] { return TRCVR::RigRows::icom(0, "IC-7300 (94h)", 0x94, 5, nullptr, 0, 80, 80); },
         [] {
             auto r = std::make_unique<FakeIcom>();
             r->address = 0x94;
             r->transceive = false;
             return r;
         }},
        // A Kenwood that speaks as the TS-590 does.
        {"kenwood",
         [] {
             TRCVR::RigType r = *TRCVR::RigTypeOf(21);
             r.caption = QStringLiteral("TS-480");
             return r;
         },
         [] { return std::make_unique<FakeKenwood>(FakeKenwood::Kenwood); }},
    };
    const qsizetype builtIn = TRCVR::RigTypes().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int type = TRCVR::AddRigType(c.row());
        ASSERT_EQ(type, builtIn + 1);
        ASSERT_NE(TRCVR::RigTypeOf(type), nullptr);
        std::unique_ptr<FakeRadio> radio = c.radio();
        radio->frequency = 7010000;
        radio->mode = QStringLiteral("USB");
        EditQRG->clear();
        EditMode->clear();
        writePrefs([&](plistDict& d) {
            d.SetString("TRCVRPortName", radio->slavePath());
            d.SetInteger("TRCVRType", type);
        });
        w->TXPortInit();
        ASSERT_TRUE(w->tx->isOpen());
        ASSERT_TRUE(BevelTRX1->isChecked());
        // The session start reads what the radio is set to.
        EXPECT_TRUE(QTest::qWaitFor([&] { return EditQRG->text() == "7010.0"; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return EditMode->text() == "SSB"; }, 5000));
        settle({radio.get()});

        TRCVR::SetVFOA(14025);
        EXPECT_TRUE(QTest::qWaitFor([&] { return radio->frequency == 14025000; }, 5000));
        TRCVR::SetMode(QStringLiteral("CW"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return radio->mode == "CW"; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([] { return !TRCVR::CommandQueue(1).busy(); }, 5000));
        // Read back: a new session start asks the radio again.
        TRCVR::TXInit();
        EXPECT_TRUE(QTest::qWaitFor([&] { return EditQRG->text() == "14025.0"; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return EditMode->text() == "CW"; }, 5000));
        settle();

        w->tx->close();
        TRCVR::ResetRigTypes();
        EXPECT_EQ(TRCVR::RigTypeOf(type), nullptr);
    }
}
