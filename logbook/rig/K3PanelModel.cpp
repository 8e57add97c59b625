/*
 * Keeps the panel's state as a map from control name to item and signals a name only when its item
 * really differs. The setters copy the current item, change one field and hand it to put(), which
 * compares, stores and emits. VFOAChanged() and SplitOffset() read the frequency texts back out of
 * the map, so those texts must be set before either is called.
 */
#include "logbook/rig/K3PanelModel.h"

#include "common/records/DXCC.h"
#include "logbook/rig/TrxDecode.h"

#include <cmath>
#include <utility>

// Nothing can be connected to the object yet, so the signals reset() emits here reach no one.
K3PanelModel::K3PanelModel() {
    reset();
}

// Rebuilds the map in silence and compares it with the old copy afterwards, so a slot that reads
// the model sees the finished state and unchanged items cause no signal.
void K3PanelModel::reset() {
    const QMap<QString, Item> before = items_;
    items_.clear();
    selectedBand_ = 0;
    // The panel as designed, before any reply.
    for (const char* n : {"StaticVFOA", "StaticVFOB"})
        items_[QLatin1String(n)].text = QStringLiteral("14.195.000");
    items_[QStringLiteral("StaticSubDataA")].text = QStringLiteral("AFSK A");
    items_[QStringLiteral("StaticSplit")] = {QStringLiteral("Split"), true, false, kRed};
    for (const char* n : {"StaticSubMode", "StaticNB", "StaticFilterwidthA", "StaticFilterCenterA",
                          "StaticFilterwidthB", "StaticPower", "StaticMicGain", "StaticComp", "StaticMonitor",
                          "StaticLineOut", "StaticTuningPwr"})
        items_[QLatin1String(n)].text = QStringLiteral("No Info");
    for (const char* n : {"BevelPreB", "BevelAttB", "GroupSubRX", "StaticRit", "StaticXit", "StaticRXIT"})
        items_[QLatin1String(n)].visible = false;
    items_[QStringLiteral("StaticTXonTest")] = {QStringLiteral("Tx on Test"), false, false, kRed};
    items_[QStringLiteral("StaticPlay")] = {QStringLiteral("Playing"), false, false, kRed};
    items_[QStringLiteral("StaticTXon")] = {QStringLiteral("TX"), false, false, kRed};
    items_[QStringLiteral("Title")].text = QStringLiteral("Elecraft K3");
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        if (!(before.value(it.key()) == it.value())) emit changed(it.key());
    // Items that existed before and are gone now read as a default Item, so they are signalled
    // only if they held something else, such as a pressed band button.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!items_.contains(it.key()) && !(it.value() == Item{})) emit changed(it.key());
}

void K3PanelModel::put(const QString& name, const Item& item) {
    // operator[] inserts a missing name, so even a default item put here is listed by names() and
    // dump(), though no signal is sent for it.
    Item& slot = items_[name];
    if (slot == item) return;
    slot = item;
    emit changed(name);
}

namespace {
// `item` with one of its fields changed.
template <typename T>
K3PanelModel::Item with(K3PanelModel::Item item, T K3PanelModel::Item::*field, T value) {
    item.*field = std::move(value);
    return item;
}
} // namespace

void K3PanelModel::setText(const QString& name, const QString& text) {
    put(name, with(item(name), &Item::text, text));
}
void K3PanelModel::setVisible(const QString& name, bool on) {
    put(name, with(item(name), &Item::visible, on));
}
void K3PanelModel::setPressed(const QString& name, bool on) {
    put(name, with(item(name), &Item::pressed, on));
}
void K3PanelModel::setColour(const QString& name, quint32 argb) {
    put(name, with(item(name), &Item::colour, argb));
}

const std::array<int, 11>& K3PanelModel::BandButtons() {
    // Ordered by button position, not by index: 60 m (19) is at position 2, between indexes 2 and
    // 3.
    static const std::array<int, 11> bands{1, 2, 19, 3, 4, 5, 6, 7, 8, 9, 10};
    return bands;
}

void K3PanelModel::VFOAChanged() {
    QString digits = text(QStringLiteral("StaticVFOA"));
    digits.remove(QLatin1Char('.'));
    // With the dots removed the text is in Hz: "14.195.000" becomes 14195000, which gives 14195
    // kHz.
    const double kHz = TRCVR::LeadingNumber(digits.toLatin1()) / 1000;
    const int band = DXCC::QRGtoxBand(kHz);
    const bool hasButton = std::find(BandButtons().begin(), BandButtons().end(), band) != BandButtons().end();
    const int next = hasButton ? band : 0;
    const auto before = std::find(BandButtons().begin(), BandButtons().end(), selectedBand_);
    // Worked out before selectedBand_ changes. If 60 m was selected this is 2, its position; 12
    // lies outside the positions 0 to 10.
    const int previousButton = selectedBand_ > 0 && before != BandButtons().end() ? int(before - BandButtons().begin()) : 12;
    if (next != selectedBand_) {
        if (selectedBand_ > 0) setPressed(QStringLiteral("BevelBand%1").arg(selectedBand_), false);
        selectedBand_ = next;
        if (next > 0) setPressed(QStringLiteral("BevelBand%1").arg(next), true);
    }
    // Sent even when the band stayed the same, after the buttons are up to date.
    emit VFOAReported(previousButton);
}

void K3PanelModel::SplitOffset() {
    // Only the first five characters are compared, so a text written here earlier, such as "Split:
    // +1.5", still passes and is refreshed.
    if (text(QStringLiteral("StaticSplit")).left(5).compare(QLatin1String("Split"), Qt::CaseInsensitive) != 0) return;
    auto kHzOf = [this](const char* name) {
        QString t = text(QLatin1String(name));
        return TRCVR::LeadingNumber(t.remove(QLatin1Char('.')).toLatin1()) / 1000;
    };
    // VFO B at 14.196.500 and VFO A at 14.195.000 give 14196.5 - 14195 = 1.5, shown as "Split:
    // +1.5".
    const double offset = kHzOf("StaticVFOB") - kHzOf("StaticVFOA");
    setText(QStringLiteral("StaticSplit"), std::abs(offset) < 100 ? QStringLiteral("Split: ") + QString::asprintf("%+.1f", offset)
                                                                  : QStringLiteral("Split: >100"));
}

QString K3PanelModel::dump() const {
    QString out;
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        const Item& i = it.value();
        out += it.key() + QStringLiteral(" \"") + i.text + QLatin1Char('"');
        if (!i.visible) out += QStringLiteral(" hidden");
        if (i.pressed) out += QStringLiteral(" pressed");
        // Eight hex digits padded with zeros, so kRed is written as colour=ffff0000.
        if (i.colour) out += QStringLiteral(" colour=%1").arg(i.colour, 8, 16, QLatin1Char('0'));
        out += QLatin1Char('\n');
    }
    for (int g = 1; g <= 3; ++g)
        if (!TxModeMacro[g].isEmpty()) out += QStringLiteral("TxModeMacro%1 \"%2\"\n").arg(g).arg(TxModeMacro[g]);
    return out;
}
