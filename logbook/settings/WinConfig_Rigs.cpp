// The two transceiver tabs: a rig type presets the serial format its CAT port uses and decides
// which options apply; the microKeyer takes transceiver 1's port and line options out of play; a
// fixed line level and the handshake on the same line exclude each other.
#include "logbook/settings/WinConfig_Handlers.h"

#include "logbook/settings/WinConfig.h"
#include "logbook/settings/WinConfig_Controls.h"
#include "logbook/settings/WinConfig_Form.h"

#include "logbook/rig/RigTypeTable.h"

#include <QComboBox>
#include <QLocale>

namespace C = WinConfigControls;

namespace {

// The controls of one transceiver tab.
struct TrxNames {
    const char *type, *port, *group, *baud, *bits, *parity, *stop, *xon, *rts, *dtr, *useCts, *useDtr, *mk;
    const char *poll, *pollValue, *pollCaption, *afsk, *afskCaption, *reverse, *reverseCaption, *icom, *k3,
        *sdr;
    Group tab;
};

constexpr TrxNames kTrx[2] = {
    {"PopTRCVR",        "PopupPort",
     "GroupBox1",       "PopupBaud",
     "PopupBits",       "PopupParity",
     "PopupStopbits",   "CheckXon",
     "CheckRTS",        "CheckDTR",
     "CheckUseCTS",     "CheckUseDTR",
     "CheckMKTRX",      "SliderYaesuPollTime",
     "StaticYaesu",     "StaticYaesu2",
     "CheckRTTYLSB",    "StaticText10",
     "CheckCWReverse1", "StaticText5011",
     "GroupDigiIcom1",  "GroupDigiK31",
     "GroupPorts1",     Group::Trx1},
    {"PopTRCVR2",
     "PopupPort2",
     "GroupBox2",
     "PopupBaud2",
     "PopupBits2",
     "PopupParity2",
     "PopupStopbits2",
     "CheckXon2",
     "CheckRTS2",
     "CheckDTR2",
     "CheckUseCTS2",
     "CheckUseDTR2",
     "",
     "SliderYaesuPollTime2",
     "StaticYaesu33",
     "StaticYaesu22",
     "CheckRTTYLSB2",
     "StaticText50",
     "CheckCWReverse2",
     "StaticText501",
     "GroupDigiIcom2",
     "GroupDigiK32",
     "GroupPorts2",
     Group::Trx2},
};

using TRCVR::DataModeGroup;
using TRCVR::RigType;
using TRCVR::SerialPreset;

// What a rig type presets and shows comes from its row of the transceiver-type table; "no
// transceiver" has no row and takes a row's defaults; a number the table does not hold has none.
const RigType* rowOf(int type) {
    static const RigType none;
    return type == 0 ? &none : TRCVR::RigTypeOf(type);
}

bool noSerialPort(int type) {
    return type == 0 || TRCVR::UsesSdrDxLink(type);
}

QWidget* find(WinConfig& w, const char* name) {
    return *name ? w.findControl(QLatin1String(name)) : nullptr;
}

void enable(WinConfig& w, const char* name, bool on) {
    if (QWidget* c = find(w, name)) c->setEnabled(on);
}

void show(WinConfig& w, const char* name, bool on) {
    if (QWidget* c = find(w, name)) c->setVisible(on);
}

void choose(WinConfig& w, const char* name, const char* item) {
    if (auto* box = qobject_cast<QComboBox*>(find(w, name))) {
        const int i = box->findText(QLatin1String(item));
        if (i >= 0) box->setCurrentIndex(i);
    }
}

int typeOf(WinConfig& w, const TrxNames& n) {
    return C::index(find(w, n.type));
}

} // namespace

QString WinConfigHandlers::MissingPortNote(WinConfig& w, int trx) {
    const TrxNames& n = kTrx[trx];
    const int t = typeOf(w, n);
    if (t < 0 || noSerialPort(t) || !C::text(find(w, n.port)).isEmpty()) return {};
    // The microKeyer's own port serves transceiver 1 then.
    if (*n.mk && C::checked(find(w, n.mk))) return {};
    return QStringLiteral("TRX #%1 has a transceiver type but no port: it will not be controlled until one is "
                          "chosen.")
        .arg(trx + 1);
}

void WinConfigHandlers::PopTRCVR_Change(int trx) {
    const TrxNames& n = kTrx[trx];
    const int t = typeOf(w_, n);
    const RigType* r = t < 0 ? nullptr : rowOf(t);
    if (!r) return;
    // The operator's choice presets what that rig's CAT port uses; a stored format read after the
    // type replaces it while the window opens.
    if (noSerialPort(t)) {
        C::showStoredPort(find(w_, n.port), QString());
        C::setChecked(find(w_, n.mk), false);
    }
    switch (r->serialPreset) {
    case SerialPreset::Keep:
        break;
    case SerialPreset::Icom:
        choose(w_, n.bits, "8");
        choose(w_, n.parity, "None");
        choose(w_, n.stop, "1");
        break;
    case SerialPreset::Yaesu:
        choose(w_, n.baud, "4800");
        choose(w_, n.bits, "8");
        choose(w_, n.parity, "None");
        choose(w_, n.stop, "2");
        break;
    case SerialPreset::Orion:
        choose(w_, n.baud, "57600");
        choose(w_, n.bits, "8");
        choose(w_, n.stop, "1");
        choose(w_, n.parity, "None");
        for (const char* box : {n.xon, n.rts, n.dtr})
            C::setChecked(find(w_, box), false);
        break;
    }
    RigRule(w_, trx);
}

void WinConfigHandlers::CheckMKTRX_Action() {
    const TrxNames& n = kTrx[0];
    if (C::checked(find(w_, n.mk))) {
        C::setIndex(find(w_, n.port), -1);
        choose(w_, n.parity, "None");
    }
    RigRule(w_, 0);
}

void WinConfigHandlers::LineOption_Action(int trx, const char* box) {
    // A fixed line level and the handshake on that line exclude each other: the box just ticked
    // clears its partner (set later wins, also while the window opens).
    const TrxNames& n = kTrx[trx];
    if (!C::checked(find(w_, box))) return;
    const QLatin1String name(box);
    const char* partner = name == QLatin1String(n.rts)      ? n.useCts
                          : name == QLatin1String(n.useCts) ? n.rts
                          : name == QLatin1String(n.dtr)    ? n.useDtr
                                                            : n.dtr;
    C::setChecked(find(w_, partner), false);
}

void WinConfigHandlers::RigRule(WinConfig& w, int trx) {
    const TrxNames& n = kTrx[trx];
    const int t = typeOf(w, n);
    const RigType* row = t < 0 ? nullptr : rowOf(t);
    if (!row) return;
    const RigType& r = *row;
    const bool serial = !noSerialPort(t);
    const bool mk = trx == 0 && C::checked(find(w, n.mk));
    enable(w, n.port, serial && !mk);
    enable(w, n.mk, serial);
    enable(w, n.group, serial);
    // Through the microKeyer the keyer router sets the lines and the parity; the Orion's lines are
    // fixed whatever the box says.
    enable(w, n.parity, !mk);
    for (const char* box : {n.xon, n.rts, n.dtr})
        enable(w, box, r.serialPreset != SerialPreset::Orion && !mk);
    enable(w, n.useDtr, !mk);
    show(w, n.poll, r.pollSlider);
    show(w, n.pollValue, r.pollSlider);
    show(w, n.pollCaption, r.pollSlider);
    show(w, n.k3, r.dataGroup == DataModeGroup::K3);
    show(w, n.icom, r.dataGroup == DataModeGroup::Icom);
    show(w, n.afsk, r.forceAfsk);
    show(w, n.afskCaption, r.forceAfsk);
    enable(w, n.reverse, r.cwReverse);
    enable(w, n.reverseCaption, r.cwReverse);
    show(w, n.sdr, TRCVR::UsesSdrDxLink(t));
    PollRule(w, trx);
}

void WinConfigHandlers::PollRule(WinConfig& w, int trx) {
    const TrxNames& n = kTrx[trx];
    if (QWidget* slider = find(w, n.poll))
        C::setText(find(w, n.pollValue),
                   QLocale().toString(C::value(slider) / 1000.0, 'f', 1) + QStringLiteral(" sec"));
}

void WinConfigHandlers::bindRigs(WinConfig& w, WinConfigForm& form, WinConfigHandlers* h) {
    auto on = [&form](const char* name, FormEvent event, std::function<void()> run) {
        if (!*name) return;
        form.on(QLatin1String(name), event, [run = std::move(run)](const FormEventArgs&) {
            run();
            return false;
        });
    };
    for (int trx = 0; trx < 2; ++trx) {
        const TrxNames& n = kTrx[trx];
        on(n.type, FormEvent::Change, [h, trx] { h->PopTRCVR_Change(trx); });
        for (const char* box : {n.rts, n.dtr, n.useCts, n.useDtr})
            on(box, FormEvent::Action, [h, trx, box] { h->LineOption_Action(trx, box); });
        on(n.poll, FormEvent::ValueChanged, [&w, trx] { PollRule(w, trx); });
    }
    on(kTrx[0].mk, FormEvent::Action, [h] { h->CheckMKTRX_Action(); });
    for (const char* name :
         {"PopRTTYMode1", "PopRTTYData1", "PopPSKMode1", "PopPSKData1", "PopRTTYMode2", "PopRTTYData2",
          "PopPSKMode2", "PopPSKData2", "PopRTTYModeK31", "PopPSKModeK31", "PopRTTYModeK32", "PopPSKModeK32"})
        on(name, FormEvent::Change, [&w] { DataModeRule(w); });
}

void WinConfigHandlers::DataModeRule(WinConfig& w) {
    // Only the pop-ups a row's mode choice uses are shown; a hidden one keeps its choice, which is
    // stored and applied all the same.
    for (const char* trx : {"1", "2"}) {
        for (const char* kind : {"RTTY", "PSK"}) {
            const QString row = QLatin1String(kind);
            QWidget* mode = w.findControl(QStringLiteral("Pop%1Mode%2").arg(row, QLatin1String(trx)));
            QWidget* data = w.findControl(QStringLiteral("Pop%1Data%2").arg(row, QLatin1String(trx)));
            QWidget* filter = w.findControl(QStringLiteral("Pop%1Filter%2").arg(row, QLatin1String(trx)));
            const bool sideband = C::index(mode) > 0;
            if (data) data->setVisible(sideband);
            if (filter) filter->setVisible(sideband && C::index(data) > 0);
            QWidget* k3Mode = w.findControl(QStringLiteral("Pop%1ModeK3%2").arg(row, QLatin1String(trx)));
            QWidget* k3Data = w.findControl(QStringLiteral("Pop%1DataK3%2").arg(row, QLatin1String(trx)));
            if (k3Data) k3Data->setVisible(C::index(k3Mode) >= 2);
        }
    }
}
