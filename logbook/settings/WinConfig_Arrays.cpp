/*
 * Holds the constant table of the settings window's control arrays and the functions that read it.
 * A caller looks an array up by name, expands its index text into numbers and builds a settings
 * key for each number. The table is never changed, so pointers into it stay valid.
 */
#include "logbook/settings/WinConfig_Arrays.h"

#include <QStringList>

#include <array>

namespace {

using E = FormEvent;
const std::array<WinConfigArray, 15> kArrays{{
    {"CheckBand", "0-12", "CheckBand_", {E::Action, {}}, Group::DxCluster},
    {"CheckMode", "0-2", "CheckMode_", {E::Action, {}}, Group::DxCluster},
    {"CheckCont", "0-6", "CheckCont_", {E::Action, {}}, Group::DxCluster},
    // The keys of the DX station's continents are spelled with a capital X.
    {"CheckDxCont", "0-6", "CheckDXCont_", {E::Action, {}}, Group::DxCluster},
    {"StaticTxt", "0-5,7,8", "", {}, {}},
    {"EditPower", "0-3", "TX-Power_", {E::TextChange, {}}, Group::QslRig},
    {"StaticTRXKeyer", "0-5", "", {}, {}},
    {"EditCW", "1-8", "CWText", {E::TextChange, {}}, Group::CW},
    {"EditCWBevel", "1-8", "CWBevelText", {E::KeyDown, {}}, Group::CW},
    {"CheckModeBit", "0-5", "CWModeBit", {E::Action, {}}, Group::CW},
    {"TextMcrPSK", "1-8", "PSKText", {E::TextChange, {}}, Group::Digi},
    {"EditPSKBevel", "1-8", "PSKBevelText", {E::KeyDown, {}}, Group::Digi},
    {"EditRTTYBevel", "1-8", "RTTYBevelText", {E::KeyDown, {}}, Group::Digi},
    {"TextMcrRTTY", "1-8", "RTTYText", {E::TextChange, E::KeyDown}, Group::Digi},
    {"StaticMail", "0-6", "", {}, {}},
}};

} // namespace

std::span<const WinConfigArray> winConfigArrays() {
    return kArrays;
}

// The name must match exactly, including case; an unknown name gives null, which the caller has to
// rule out before using the result.
const WinConfigArray* winConfigArray(const QString& name) {
    for (const WinConfigArray& a : kArrays)
        if (name == QLatin1String(a.name)) return &a;
    return nullptr;
}

QList<int> winConfigArrayIndexes(const WinConfigArray& array) {
    QList<int> indexes;
    // Each part is a single index or a range with both ends included: "0-5,7,8" gives 0 to 5, then
    // 7 and 8.
    for (const QString& part : QString::fromLatin1(array.indexes).split(',', Qt::SkipEmptyParts)) {
        const QStringList range = part.split('-');
        const int from = range.value(0).toInt();
        const int to = range.size() > 1 ? range[1].toInt() : from;
        for (int i = from; i <= to; ++i)
            indexes << i;
    }
    return indexes;
}

QString winConfigArrayKey(const WinConfigArray& array, int index) {
    // An empty prefix means the array stores nothing, so no key is made from the bare number.
    if (!*array.keyPrefix) return {};
    return QLatin1String(array.keyPrefix) + QString::number(index);
}
