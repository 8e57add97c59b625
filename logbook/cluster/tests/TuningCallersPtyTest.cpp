// Every caller that tunes a radio to a frequency and a mode together, on every radio family on a
// pseudo-terminal: a spot picked from a spot list, a spot line double-clicked in the main window's
// drawer and a frequency typed into the call field and sent with Return. The radio gets the two
// commands in its family's order, with at least the caller's pause between them.
#include "logbook/cluster/SpotTuning.h"

#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/tests/RigOnPty.h"
#include "logbook/rig/TRCVR.h"
#include "testing/WindowDriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

using RigOnPty::Expect;
using RigOnPty::hex;

namespace {

enum class Caller { SpotList, Drawer, CallField };

const char* name(Caller c) {
    switch (c) {
    case Caller::SpotList: return "spot list";
    case Caller::Drawer: return "drawer";
    case Caller::CallField: return "call field";
    }
    return "";
}

class TuningCallersPty : public RigOnPty::MainWindowTest {
protected:
    void SetUp() override {
        RigOnPty::MainWindowTest::SetUp();
        // Wide enough for the drawer's spot pane, and in front for the typed keys.
        w->resize(1200, w->height());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // The caller asks for 14025 kHz in CW, as the operator asks it.
    void tuneFrom(Caller caller) {
        WindowDriver drive(w.get());
        switch (caller) {
        case Caller::SpotList: {
            SpotRow r;
            r.cells[SpotRow::Qrg] = QStringLiteral("14025.0");
            r.cells[SpotRow::Mode] = QStringLiteral("CW");
            r.cells[SpotRow::DxCall] = QStringLiteral("K1ABC");
            SpotTuning::PickSpot(r);
            break;
        }
        case Caller::Drawer: {
            auto* pane = MainWindowKit::Control<QPlainTextEdit>(*w, QStringLiteral("TextDX"));
            MainWindowKit::AddDXText(*w, QStringLiteral("\nK1ABC      14025.0  CW           1234z"),
                                     QColor(0, 0, 0));
            const QTextBlock line = pane->document()->lastBlock();
            QTextCursor at(line);
            at.setPosition(line.position() + int(line.text().indexOf(QLatin1String("14025"))) + 2);
            pane->ensureCursorVisible();
            WindowDriver::doubleClick(pane->viewport(), pane->cursorRect(at).center());
            break;
        }
        case Caller::CallField:
            drive.replace(QStringLiteral("EditCall"), QStringLiteral("14025"));
            drive.key(QStringLiteral("EditCall"), Qt::Key_Return);
            break;
        }
    }
};

// The frames of a radio family for 14025 kHz CW: the family's type, the radio, and its mode and
// frequency commands (with what the type sends after its frequency).
struct Family {
    const char* name;
    int type;
    std::function<std::unique_ptr<FakeRadio>()> radio;
    QList<Expect> mode, frequency;
};

QList<Family> families() {
    return {
        {"Kenwood", 1, [] { return std::make_unique<FakeKenwood>(FakeKenwood::Kenwood); },
         {{"MD3;FS1;", 0}},
         {{"FA00014025000;", 0}}},
        {"Icom", 3,
         [] {
             auto icom = std::make_unique<FakeIcom>();
             icom->address = 0x66;
             icom->transceive = false;
             return icom;
         },
         {{hex("FEFE66E00603FD"), 0}},
         // The frequency is read back after it is set.
         {{hex("FEFE66E0050050021400FD"), 0}, {hex("FEFE66E003FD"), 20}}},
        {"Yaesu", 7, [] { return std::make_unique<FakeYaesu>(); },
         {{hex("0200000007"), 0}},
         {{hex("0140250001"), 0}}},
        {"Ten-Tec", 15, [] { return std::make_unique<FakeOrion>(); },
         {{"*RMM3\r", 0}},
         {{"*AF14025000\r", 0}}},
        {"Elecraft", 14, [] { return std::make_unique<FakeKenwood>(FakeKenwood::Elecraft); },
         {{"MD3;", 0}},
         {{"FA00014025000;", 0}}},
    };
}

} // namespace

TEST_F(TuningCallersPty, EachFamilyGetsItsOrderAndEachCallerItsPause) {
    // The pause after the first command: the K2/K3 takes the frequency first and 750 ms for the
    // mode from every caller; every other radio the mode first, and the frequency 100 ms later
    // from a spot, 1000 ms later from a typed frequency.
    const QList<Caller> callers{Caller::SpotList, Caller::Drawer, Caller::CallField};
    for (const Family& f : families()) {
        for (Caller caller : callers) {
            SCOPED_TRACE(std::string(f.name) + " from the " + name(caller));
            const bool k3 = f.type == 14;
            const int pause = k3 ? 750 : caller == Caller::CallField ? 1000 : 100;
            QList<Expect> first = k3 ? f.frequency : f.mode, second = k3 ? f.mode : f.frequency;
            second.first().afterMs = pause;
            std::unique_ptr<FakeRadio> radio = f.radio();
            ASSERT_TRUE(RigOnPty::attach(*w, 1, *radio, f.type));
            // Transceiver 2's type must not count.
            TRCVR::TRXType2 = k3 ? 1 : 14;
            PauseLog pauses({&radio->pty()});
            tuneFrom(caller);
            RigOnPty::expectCommands(*radio, &pauses, first + second);
            if (caller != Caller::CallField) {
                EXPECT_TRUE(RigOnPty::runUntil([&] { return field("EditCall")->text() == "K1ABC"; }, 3000))
                    << "the form is filled after the tuning";
            }
            EXPECT_EQ(field("EditMode")->text(), QStringLiteral("CW"));
            RigOnPty::port(1)->close();
            field("EditCall")->clear();
        }
    }
}
