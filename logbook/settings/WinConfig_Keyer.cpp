// The CW tab: the keyer interface decides which keyer controls apply, the CW port may not be a
// transceiver's port, and the two speed sliders stay within 32 WPM of each other.
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/platform/Notifier.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextEdit>

namespace C = WinConfigControls;

namespace {

enum CwInterface { None = 0, WinKey = 1, K3BuildIn = 2, MicroKeyer = 3 };

void enable(WinConfig& w, const char* name, bool on, int index = -1) {
    if (QWidget* c = w.findControl(QLatin1String(name), index)) c->setEnabled(on);
}

} // namespace

void WinConfigHandlers::PopCWInterface_Change() {
    // The interfaces without a serial port of their own leave no port chosen.
    const int i = C::index(w_.findControl(QStringLiteral("PopCWInterface")));
    if (i == None || i == K3BuildIn || i == MicroKeyer)
        C::setIndex(w_.findControl(QStringLiteral("PopCWPort")), -1);
    KeyerRule(w_);
}

void WinConfigHandlers::PopCWPort_Change() {
    CwPortRule(w_);
    KeyerRule(w_);
}

void WinConfigHandlers::CwPortRule(WinConfig& w) {
    // One serial port cannot be opened twice: the CW port may be neither transceiver's port
    // (compared by name, whatever position each list gives it). Only the WinKey is keyed through
    // this port; for the other interfaces it is cleared anyway. The opening runs this once too, as
    // a stored port already shown signals no change; a cleared port is not told again.
    auto* cw = w.control<QComboBox>(QStringLiteral("PopCWPort"));
    const bool used = C::index(w.findControl(QStringLiteral("PopCWInterface"))) == WinKey;
    if (!cw || !used || cw->currentIndex() < 0) return;
    const QString port = cw->currentText();
    for (const char* trx : {"PopupPort", "PopupPort2"}) {
        const auto* p = w.control<QComboBox>(QLatin1String(trx));
        if (!p || p->currentIndex() < 0 || p->currentText() != port) continue;
        Beep();
        MsgBox(QStringLiteral("Port allready used for TRCVR  control !"));
        cw->setCurrentIndex(-1);
        return;
    }
}

void WinConfigHandlers::KeyerRule(WinConfig& w) {
    const int i = C::index(w.findControl(QStringLiteral("PopCWInterface")));
    if (i < None || i > MicroKeyer) return; // an interface this window does not know changes nothing
    const bool keyer = i == WinKey || i == MicroKeyer;
    for (int n = 0; n <= 4; ++n)
        enable(w, "StaticTRXKeyer", keyer, n);
    for (const char* name : {"PopCWKeyMode", "PopCWSideTone", "SliderWeighting", "SliderMax", "SliderMin",
                             "CheckPaddleToneOnly", "StaticMin", "StaticMax", "StaticWeighting"})
        enable(w, name, keyer);
    // The side-tone caption goes with its pop-up.
    enable(w, "StaticTRXKeyer", keyer, 5);
    for (int n = 0; n <= 5; ++n)
        enable(w, "CheckModeBit", keyer, n);
    // Only the WinKey is keyed through a port of this tab, and its line options apply to it.
    enable(w, "PopCWPort", i == WinKey);
    for (const char* name : {"CheckCWReqToSend", "CheckCWDataTermReady", "CheckCWUseDTR"})
        enable(w, name, i == WinKey);
}

void WinConfigHandlers::SliderMax_Open() {
    SpeedRule(w_);
}

void WinConfigHandlers::SliderMin_Open() {
    SpeedRule(w_);
}

void WinConfigHandlers::SliderWeighting_Open() {
    QWidget* label = w_.findControl(QStringLiteral("StaticWeighting"));
    C::setText(label, QString::number(C::value(w_.findControl(QStringLiteral("SliderWeighting")))) +
                          QLatin1Char('%'));
}

void WinConfigHandlers::SpeedRule(WinConfig& w) {
    auto* min = w.control<QAbstractSlider>(QStringLiteral("SliderMin"));
    auto* max = w.control<QAbstractSlider>(QStringLiteral("SliderMax"));
    if (!min || !max) return;
    // Each slider's range follows the other's value; the values already agree, so narrowing a
    // range moves neither.
    const int lo = min->value(), hi = max->value();
    min->setRange(std::max(hi - 32, 0), hi);
    max->setRange(lo, lo + 32);
    C::setText(w.findControl(QStringLiteral("StaticMin")), QString::number(min->value()));
    C::setText(w.findControl(QStringLiteral("StaticMax")), QString::number(max->value()));
}

// ---- Digi tab -------------------------------------------------------------------------------------

namespace {

enum RttyPath { RttyNone = 0, CocoaModem = 1, CocoaMk2 = 2, CocoaK3 = 3, K3RxTx = 4 };

void showIf(WinConfig& w, const char* name, bool on) {
    if (QWidget* c = w.findControl(QLatin1String(name))) c->setVisible(on);
}

} // namespace

void WinConfigHandlers::PopupRTTYInterface_Change() {
    // The paths that key the rig by themselves take no PTT of this window.
    const int i = C::index(w_.findControl(QStringLiteral("PopupRTTYInterface")));
    if (i == RttyNone || i == CocoaK3 || i == K3RxTx)
        C::setIndex(w_.findControl(QStringLiteral("PopRTTYPTT")), 0);
    DigiRule(w_);
}

void WinConfigHandlers::PopupPSKInterface_Change() {
    if (C::index(w_.findControl(QStringLiteral("PopupPSKInterface"))) != CocoaModem)
        C::setIndex(w_.findControl(QStringLiteral("PopPSKPTT")), 0);
    DigiRule(w_);
}

void WinConfigHandlers::DigiRule(WinConfig& w) {
    const int rtty = C::index(w.findControl(QStringLiteral("PopupRTTYInterface")));
    enable(w, "PopTones", rtty == CocoaModem || rtty == CocoaMk2 || rtty == CocoaK3);
    enable(w, "PopRTTYPTT", rtty == CocoaModem || rtty == CocoaMk2);
    enable(w, "PopPSKPTT", C::index(w.findControl(QStringLiteral("PopupPSKInterface"))) == CocoaModem);
    // PTT through CAT does not work with every rig: the warning shows while it is chosen.
    showIf(w, "StaticIC1", C::index(w.findControl(QStringLiteral("PopRTTYPTT"))) == 1);
    showIf(w, "StaticIC2", C::index(w.findControl(QStringLiteral("PopPSKPTT"))) == 1);
}

bool WinConfigHandlers::TextMcrRTTY_KeyDown(int index, const QString& key) {
    // What RTTY can send passes as typed, and so do the editing keys and the "%" of a placeholder.
    if (WinConfig::CheckIfBaudot(key)) return false;
    static const QString editing = QStringLiteral("\x08\x09\x03\x1b\x1c\x1d\x1e\x1f%");
    if (key.size() == 1 && editing.contains(key[0])) return false;
    // German letters become their two-letter spelling, in place of the selection.
    static const std::pair<QChar, const char*> pairs[] = {
        {QChar(0x00DF), "ss"}, {QChar(0x00E4), "ae"}, {QChar(0x00F6), "oe"}, {QChar(0x00FC), "ue"}};
    if (key.size() == 1)
        for (const auto& [letter, spelt] : pairs)
            if (key[0].toLower() == letter) {
                if (auto* area = w_.control<QTextEdit>(QStringLiteral("TextMcrRTTY"), index))
                    area->textCursor().insertText(QLatin1String(spelt));
                else if (auto* field = w_.control<QLineEdit>(QStringLiteral("TextMcrRTTY"), index))
                    field->insert(QLatin1String(spelt));
                return true;
            }
    Beep();
    return true;
}

void WinConfigHandlers::PushFlDigiPath_Action() {
    // A cancelled chooser clears an earlier choice: "Nil" is the stored "no log file".
    const QString chosen =
        Notifier::current().openFileName(QStringLiteral("fldigi log"), QString(), QString());
    C::setText(w_.findControl(QStringLiteral("StaticFlDigiPath")),
               chosen.isEmpty() ? QStringLiteral("Nil") : QFileInfo(chosen).absoluteFilePath());
}
