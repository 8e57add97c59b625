#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

// The one rule by which every writer puts a call into the master band map's spot list: the
// add-call command of the main window, the digital-mode program's add-to-map command, the cluster
// spot analysis and the packet-radio cluster. It knows no window: it works on the two parallel lists
// of the band map, the entries (`dx`, records with the fields callsign, qrg, xband, datetime,
// spotcolor, fullspot) and their frequencies (`SortArray`), whatever containers hold them.
//
//  - The first entry of the same call (letter case ignored) on the same band index is updated in
//    place and nothing is re-sorted, so an update that moves a frequency may leave the lists out of
//    order until the next append sorts them.
//  - Otherwise the entry is appended to both lists; the writer then sorts once, after its last
//    entry (SortByFrequency), so that a batch of calls costs one sort.
namespace BandMapEntry {

// The greys of calls added by hand: 128 for a call from the QSO form or the digital-mode program
// that has not been logged since, 129 for a call added by hand that is in the log.
inline QColor GreyAddedByHand() {
    return QColor(128, 128, 128);
}
inline QColor GreyInLog() {
    return QColor(129, 129, 129);
}

// The moment of an addition in UTC, as the log writes date-times ("YYYY-MM-DD hh:mm:ss"): the local
// clock moved back by the main window's offset in minutes (carrying into hours and days).
QString EntryTime(const QDateTime& localNow, int utcOffsetMinutes);

// The leading number of a frequency text (blanks, a sign, digits and one point); 0 when the text
// does not start with a number.
double LeadingNumber(const QString& text);

// What an update in place does with the entry's received cluster line.
enum class Fullspot {
    Keep,    // the entry keeps its line
    Replace, // the entry takes the new entry's line (an empty one empties it)
};

// The index of the first entry of `call` (letter case ignored) on band `band`; -1 when none.
template <class List> int Find(const List& dx, const QString& call, int band) {
    // A list with its own index (BandMapEntryList) is asked; a plain one walked.
    if constexpr (requires { dx.Find(call, band); }) return dx.Find(call, band);
    // Texts equal without letter case have the same length, and an ASCII letter or digit first
    // equals no other ASCII character than itself in either case: both are read before the texts
    // are compared, so an entry of another call costs no comparison (thousands of entries are
    // passed for each spot). A first character beyond ASCII (a Kelvin sign is a "k") is compared.
    const char16_t first = call.isEmpty() ? 0 : call.front().unicode();
    const bool plainFirst =
        ((first | 0x20) >= u'a' && (first | 0x20) <= u'z') || (first >= u'0' && first <= u'9');
    // The size is read on every pass: the list may be changed by whoever runs between passes.
    for (std::size_t i = 0; i < std::size_t(dx.size()); ++i) {
        const auto& e = dx[i];
        if (e.xband != band || e.callsign.size() != call.size()) continue;
        if (plainFirst) {
            const char16_t c = e.callsign.front().unicode();
            if (c < 0x80 && (c | 0x20) != (first | 0x20)) continue;
        }
        if (e.callsign.compare(call, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

// Puts the two lists back into step when something left them of different lengths: the frequencies
// are taken from the entries again.
template <class List, class Sorts> void Realign(const List& dx, Sorts& sortArray) {
    if (std::size_t(sortArray.size()) == std::size_t(dx.size())) return;
    sortArray.clear();
    for (std::size_t i = 0; i < std::size_t(dx.size()); ++i)
        sortArray.push_back(dx[i].qrg);
}

// Enters `spot` by the rule above. An existing entry takes the spot's frequency, time and colour
// (and, with Fullspot::Replace, its line); its call text, band and drawing position stay. Returns
// true when the spot was appended, so the writer knows it has to sort.
template <class List, class Sorts>
bool Enter(List& dx, Sorts& sortArray, const typename List::value_type& spot, Fullspot fullspot) {
    Realign(dx, sortArray);
    const int i = Find(dx, spot.callsign, spot.xband);
    if (i >= 0) {
        // Written whole through the list, so a list with an index keeps it.
        auto e = std::as_const(dx)[std::size_t(i)];
        e.qrg = spot.qrg;
        sortArray[std::size_t(i)] = spot.qrg;
        e.datetime = spot.datetime;
        e.spotcolor = spot.spotcolor;
        if (fullspot == Fullspot::Replace) e.fullspot = spot.fullspot;
        if constexpr (requires { dx.set(std::size_t(i), e); })
            dx.set(std::size_t(i), std::move(e));
        else
            dx[std::size_t(i)] = std::move(e);
        return false;
    }
    dx.push_back(spot);
    sortArray.push_back(spot.qrg);
    return true;
}

// Sorts `sortArray` ascending and applies the same reordering to `dx`. Entries of equal frequency
// keep their order.
template <class List, class Sorts> void SortByFrequency(List& dx, Sorts& sortArray) {
    Realign(dx, sortArray);
    const std::size_t n = std::size_t(dx.size());
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sortArray[a] < sortArray[b]; });
    List sortedDx;
    Sorts sortedQrg;
    for (std::size_t k : order) {
        sortedDx.push_back(std::as_const(dx)[k]);
        sortedQrg.push_back(sortArray[k]);
    }
    dx = std::move(sortedDx);
    sortArray = std::move(sortedQrg);
}

} // namespace BandMapEntry
