// The CW tab: the keyer interface decides which keyer controls apply, the CW port may not be a
// transceiver's port, and the two speed sliders stay within 32 WPM of each other.
#include "logbook/settings/WinConfig_Handlers.h"

#include "common/platform/Notifier.h"
#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"

#include <QAbstractSlider>
#include <QComboBox>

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
    if (i == None || i == K3BuildIn || i == MicroKeyer) C::setIndex(w_.findControl(QStringLiteral("PopCWPort")), -1);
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
    C::setText(label, QString::number(C::value(w_.findControl(QStringLiteral("SliderWeighting")))) + QLatin1Char('%'));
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
