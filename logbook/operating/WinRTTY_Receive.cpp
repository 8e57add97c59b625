// WinRTTY_Receive: the modem poll, the receive text, the call taken from it, the modem panel's
// buttons, the tone buttons and keys and the receive frequency.
#include "logbook/operating/WinRTTY.h"

#include "common/ui/FormControls.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_Entry.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/rig/TRCVR.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using RTTYCalc::Mode;

namespace {

// The separate cursor leaves the operator's selection in the area alone, and the format given with
// the text colours this insertion only.
void appendColoured(QTextEdit* area, const QString& text, const QColor& colour) {
    QTextCursor c(area->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setForeground(colour);
    c.insertText(text, f);
}

} // namespace

void WinRTTY::AddText(const QString& text, const QColor& colour) {
    if (!opened_ || text.isEmpty()) return;
    appendColoured(EditRTTY, text, colour);
    MainWindow::AddDigitalText(text, colour);
}

void WinRTTY::TimerCocoaPoll_Action() {
    // The steps of a tick chain on the modem's answers; a tick still waiting is left to finish.
    if (pollBusy_) return;
    pollBusy_ = true;
    // The generation marks the chain this tick starts. Once pollGeneration_ has moved on, late
    // answers are ignored and finish no longer clears pollBusy_, which may by then belong to a
    // newer chain. Code that raises the generation therefore has to reset the flag itself.
    const quint64 g = pollGeneration_;
    const QString word = RTTYCalc::ModeWord(editMode());
    auto live = [this, g] { return g == pollGeneration_; };
    auto finish = [this, live] {
        if (live()) pollBusy_ = false;
    };
    auto ptt = [this, word, live, finish] {
        if (!live()) return;
        if (!PTTshouldBeOn) {
            finish();
            return;
        }
        Script(QStringLiteral("GetPTT"), {word}, [this, live, finish](const QString& a) {
            if (!live()) return;
            // PTTshouldBeOn is tested again because it can change while the answer is on its way;
            // a transmission already ended is not switched off a second time.
            if (a.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 && PTTshouldBeOn) {
                PTTshouldBeOn = false;
                PTTSwitch(false);
            }
            finish();
        });
    };
    Script(QStringLiteral("PollTextCocoa"), {word}, [this, word, live, ptt](const QString& received) {
        if (!live()) return;
        AddText(received, QColor(230, 230, 40));
        // The pause runs on a timer, so the window stays responsive; with this as context, Qt
        // drops the call if the window is destroyed meanwhile.
        QTimer::singleShot(20, this, [this, word, live, ptt] {
            if (!live()) return;
            Script(QStringLiteral("ReadEcho"), {word}, [this, word, live, ptt](const QString& echo) {
                if (!live()) return;
                AddText(echo, QColor(255, 255, 255));
                const bool cocoa = (RTTYInterface >= 1 && RTTYInterface <= 3) || PSKInterface == 1;
                if (!cocoa) {
                    ptt();
                    return;
                }
                Script(QStringLiteral("GetSpectrum"), {word}, [this, live, ptt](const QString& s) {
                    if (!live()) return;
                    // An answer of any length other than 1024 is not drawn, but the chain goes on
                    // to the PTT step either way.
                    if (s.size() == 1024) MakeSpectrum(s);
                    ptt();
                });
            });
        });
    });
}

void WinRTTY::EditRTTY_SelChange() {
    QString sel = EditRTTY->textCursor().selectedText().toUpper();
    // The editor marks a line break in a selection with the paragraph separator.
    sel.replace(QChar(0x2029), QChar(13));
    // The length is tested before apostrophes and line breaks are removed: four letters and a
    // break count as 5. Selections outside 3 to 14 change nothing.
    if (sel.size() < 3 || sel.size() > 14) return;
    sel.remove(QLatin1Char('\'')).remove(QChar(13)).remove(QChar(10));
    MainWindowFace* w = mainWin();
    if (!w) return;
    MainWindow::Get<WinMain_Entry>()->TakeCall(sel);
    MainWindow::FocusField(MainWindow::Field::Note);
    MainWindow::CallFieldLeft(*w);
    // This comes after FocusField so that the keyboard ends up in the transmit area and the
    // operator can answer at once.
    EditRTTYTX->setFocus();
}

bool WinRTTY::EditRTTY_KeyDown(const QString& key) {
    if (key == QString(QChar(28)) || key == QString(QChar(29))) {
        AdjustRxFrequency(key);
        return true;
    }
    return false;
}

void WinRTTY::BevelRestore_Action() {
    if (mode() != Mode::RTTY || RTTYInterface < 1 || RTTYInterface > 3) return;
    RestoreRttyTones();
    DrawTones();
}

void WinRTTY::RestoreRttyTones() {
    // Receiving and sending both go back to the chosen tone pair.
    const bool high = RTTYTones != 0;
    // Space lies 170 above mark in both pairs: 1275 + 170 = 1445 and 2125 + 170 = 2295.
    // BevelTxLock_Action uses the same numbers, so a change belongs in both places.
    tones.markRX = tones.markTX = high ? 2125 : 1275;
    tones.spaceRX = tones.spaceTX = high ? 2295 : 1445;
    Script(QStringLiteral("SetTxTones"), {tones.markTX, tones.spaceTX});
    Script(QStringLiteral("SetRxTones"), {tones.markRX, tones.spaceRX});
}

void WinRTTY::PopPSKMode_Change() {
    if (!opened_ || PopPSKMode->isHidden()) return;
    const QString item = PopPSKMode->currentText();
    Script(QStringLiteral("SetPSKMode"), {item});
    QString logged = item;
    // The modem gets the full name, the log the short one: BPSK31 becomes PSK31, while QPSK31
    // stays as it is.
    if (logged.startsWith(QLatin1String("BPSK"))) logged = logged.mid(1);
    WinMain_State* state = MainWindow::State();
    // With QSOedit set the modem still changes, but no mode is passed on to the entry in the main
    // window.
    if (state && !state->QSOedit) {
        state->ModeChangeFromExtern = true;
        MainWindow::Get<WinMain_Entry>()->TakeMode(logged);
    }
}

void WinRTTY::PopFilter_Change() {
    if (opened_) DrawTones();
}

void WinRTTY::BeveRTTY_Action() {
    if (mainWin()) MainWindow::Get<WinMain_Entry>()->TakeMode(QStringLiteral("RTTY"));
}

void WinRTTY::BevelPSK_Action() {
    if (mainWin()) MainWindow::Get<WinMain_Entry>()->TakeMode(PopPSKMode->currentText());
}

void WinRTTY::BevelCmControls_Action() {
    Script(QStringLiteral("ShowControlWindow"), {QStringLiteral("On")});
}

void WinRTTY::BevelCMSpectrum_Action() {
    if (mode() == Mode::RTTY && RTTYInterface >= 1 && RTTYInterface <= 3)
        Script(QStringLiteral("ShowSpectrum"));
}

void WinRTTY::BevelCmWindow_Action() {
    Script(QStringLiteral("ShowMainWindow"),
           {BevelCmWindow->isChecked() ? QStringLiteral("On") : QStringLiteral("Off")});
}

void WinRTTY::BevelCMConfig_Action() {
    const Mode m = mode();
    if (m == Mode::RTTY) {
        if (RTTYInterface >= 1 && RTTYInterface <= 3)
            Script(QStringLiteral("ShowConfigPanel"), {QStringLiteral("WIDERTTY")});
    } else if (m == Mode::PSK) {
        Script(QStringLiteral("ShowConfigPanel"), {QStringLiteral("BPSK")});
    }
}

// ---- Tones ---------------------------------------------------------------------------------------------

void WinRTTY::BevelTxLock_Action() {
    // Locked, RTTY sending goes to the standard pair chosen by RTTYTones and the receive tones
    // stay where they are. Unlocked, sending takes over the receive tones: with mark and space
    // received at 1400 and 1570, the modem then sends on these too.
    if (BevelTxLock->isChecked()) {
        if (mode() == Mode::RTTY && RTTYInterface >= 1 && RTTYInterface <= 3) {
            const bool high = RTTYTones != 0;
            tones.markTX = high ? 2125 : 1275;
            tones.spaceTX = high ? 2295 : 1445;
        }
    } else {
        tones.markTX = tones.markRX;
        tones.spaceTX = tones.spaceRX;
    }
    Script(QStringLiteral("SetTxTones"), {tones.markTX, tones.spaceTX});
    DrawTones();
}

void WinRTTY::BevelRXRev_Action() {
    RXRev = BevelRXRev->isChecked();
    SetRevers();
}

void WinRTTY::BevelTXRev_Action() {
    TXRev = BevelTXRev->isChecked();
    SetRevers();
}

void WinRTTY::SetRevers() {
    auto flag = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    // One command carries both directions, so the button handlers store their own flag first and
    // the other flag is sent along unchanged. The router below gets the sending direction alone.
    Script(QStringLiteral("SetReversCocoa"), {QStringLiteral("WIDERTTY"), flag(RXRev), flag(TXRev)});
    if (RTTYInterface == 2 && routerConnected())
        SendRouter(TXRev ? QByteArrayLiteral("FskReverse,1") : QByteArrayLiteral("FskReverse,0"));
}

void WinRTTY::AdjustRxFrequency(const QString& key) {
    // queryKeyboardModifiers asks for the keys held right now, whereas keyboardModifiers would
    // give the state of the last event. The overload that takes modifiers does the work, for
    // callers that already know them.
    AdjustRxFrequency(key, QGuiApplication::queryKeyboardModifiers());
}

void WinRTTY::AdjustRxFrequency(const QString& key, Qt::KeyboardModifiers modifiers) {
    if (!opened_) return;
    const Mode m = mode();
    const bool acts =
        (m == Mode::PSK && PSKInterface > 0) || (m == Mode::RTTY && RTTYInterface >= 1 && RTTYInterface <= 3);
    if (!acts || (key != QString(QChar(28)) && key != QString(QChar(29)))) return;
    // Code 29 passes true for the direction and 28 false; the modifier keys set the step.
    // AdjustTones changes tones in place, so the scripts below send its result.
    RTTYCalc::AdjustTones(tones, m, key == QString(QChar(29)), RTTYCalc::ToneStep(modifiers), span(),
                          BevelTxLock->isChecked());
    if (m == Mode::RTTY) {
        Script(QStringLiteral("SetRxTones"), {tones.markRX, tones.spaceRX});
        Script(QStringLiteral("SetTxTones"), {tones.markTX, tones.spaceTX});
    } else {
        Script(QStringLiteral("SetBPSKRxTones"), {tones.toneRX});
        Script(QStringLiteral("SetBPSKTxTones"), {tones.toneTX});
    }
    DrawTones();
}

// The text is worked out from the transceiver's frequency, the mode and the receive tones at the
// time of the call, so it has to be called again when one of them changes.
void WinRTTY::CalculateRX_QRG() {
    if (!opened_) return;
    StaticRXQRG->setText(RTTYCalc::RxQrgText(MainWindow::TrxQRG(), mode(), tones.markRX, tones.toneRX,
                                             RTTYTones, TRCVR::DataSideBand1));
}
