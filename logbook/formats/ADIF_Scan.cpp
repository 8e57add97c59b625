#include "logbook/formats/ADIF_Scan.h"

#include "logbook/formats/ADIF.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace ADIF::detail {

namespace {

struct Name {
    std::string_view text;
    Field field;
};

// Field names bucketed by length, so a tag is matched with two or three comparisons.
constexpr Name kNames[] = {
    {"qso_date", Field::qso_date},
    {"time_on", Field::time_on},
    {"time_off", Field::time_off},
    {"call", Field::call},
    {"submode", Field::submode},
    {"mode", Field::mode},
    {"band", Field::band},
    {"band_rx", Field::band_rx},
    {"freq", Field::freq},
    {"dxcc", Field::dxcc},
    {"cqz", Field::cqz},
    {"ituz", Field::ituz},
    {"cont", Field::cont},
    {"iota", Field::iota},
    {"gridsquare", Field::gridsquare},
    {"rst_rcvd", Field::rst_rcvd},
    {"rst_sent", Field::rst_sent},
    {"comment", Field::comment},
    {"notes", Field::notes},
    {"name", Field::name},
    {"qth", Field::qth},
    {"app_talvor_qsl", Field::app_talvor_qsl},
    {"qsl_rcvd", Field::qsl_rcvd},
    {"qslrdate", Field::qslrdate},
    {"qsl_sent", Field::qsl_sent},
    {"qslsdate", Field::qslsdate},
    {"app_talvor_lotwqsl", Field::app_talvor_lotwqsl},
    {"lotw_qsl_sent", Field::lotw_qsl_sent},
    {"lotw_qsl_rcvd", Field::lotw_qsl_rcvd},
    {"eqsl_qsl_rcvd", Field::eqsl_qsl_rcvd},
    {"eqsl_qsl_sent", Field::eqsl_qsl_sent},
    {"qsl_via", Field::qsl_via},
    {"state", Field::state},
    {"cnty", Field::cnty},
    {"ve_prov", Field::ve_prov},
    {"sat_name", Field::sat_name},
    {"sat_mode", Field::sat_mode},
    {"prop_mode", Field::prop_mode},
    {"app_talvor_power", Field::app_talvor_power},
    {"tx_pwr", Field::tx_pwr},
};

constexpr int kMaxName = 24;

template <typename Unit> constexpr char lowerAscii(Unit c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c);
}

std::uint64_t load8(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The low n bytes of a word (n <= 8).
constexpr std::uint64_t lowBytes(std::uint64_t w, std::size_t n) {
    return n >= 8 ? w : w & ((std::uint64_t(1) << (8 * n)) - 1);
}

// A name of n bytes as three little-endian words (bytes 0, 8 and 16 on, zero-padded) and its last
// eight bytes (n >= 8; else 0), as loaded from the file or from a padded copy.
struct NameWords {
    std::uint64_t w[3];
    std::uint64_t last;
};

// A tag name's slot in a table of 256: its first and last eight bytes with the letter-case bit
// set (so a name's slot is that of its lower-case spelling) and its length, mixed by one
// multiplication, a constant chosen so that every name the reader takes has a slot of its own. A
// tag costs a few word loads, one table read and one comparison of words.
constexpr std::uint64_t kNameMix = 0xd17f9acae01f5057ULL;
constexpr std::uint64_t kCaseBits = 0x2020202020202020ULL;
constexpr std::size_t slotOf(const NameWords& name, std::size_t n) {
    const std::uint64_t first = lowBytes(name.w[0] | kCaseBits, n);
    const std::uint64_t last = n >= 8 ? name.last | kCaseBits : 0;
    const std::uint64_t key = first ^ (last << 32 | last >> 32) ^ n;
    return std::size_t((key * kNameMix) >> 56);
}

// The words of n bytes at `p` when 24 bytes may be read there.
Q_ALWAYS_INLINE NameWords wordsAt(const unsigned char* p, std::size_t n) {
    NameWords name{};
    name.w[0] = lowBytes(load8(p), n);
    if (n > 8) name.w[1] = lowBytes(load8(p + 8), n - 8);
    if (n > 16) name.w[2] = lowBytes(load8(p + 16), n - 16);
    if (n >= 8) name.last = load8(p + n - 8);
    return name;
}

// The words of a name of n <= kMaxName units, all of them ASCII.
template <typename C> constexpr NameWords wordsOf(const C* p, std::size_t n) {
    NameWords name{};
    for (std::size_t k = 0; k < n; ++k)
        name.w[k / 8] |= std::uint64_t(std::uint8_t(p[k])) << (8 * (k % 8));
    if (n >= 8)
        for (std::size_t k = 0; k < 8; ++k)
            name.last |= std::uint64_t(std::uint8_t(p[n - 8 + k])) << (8 * k);
    return name;
}

// Built at compile time, so a look-up reads a constant table without a guard.
struct Slots {
    std::array<std::int8_t, 256> name{}; // index into kNames; -1 none, -2 shared
    std::array<NameWords, std::size(kNames)> words{};
    constexpr Slots() {
        name.fill(-1);
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            words[i] = wordsOf(kNames[i].text.data(), kNames[i].text.size());
            std::int8_t& slot = name[slotOf(words[i], kNames[i].text.size())];
            slot = slot == -1 ? std::int8_t(i) : std::int8_t(-2);
        }
    }
};

constexpr Slots kSlots;
static_assert(
    [] {
        for (const std::int8_t slot : kSlots.name)
            if (slot == -2) return false;
        return true;
    }(),
    "every name the reader takes has a slot of its own");

// The field of the tag name of n units at `p`, in any letter case; Field::Count for every other
// name. A name with characters outside ASCII never equals one. `readable` units may be read from
// `p` (the name and what follows it in the window).
template <typename Unit> Field lookupAt(const Unit* p, std::size_t n, qsizetype readable) {
    if (n < 3 || n > std::size_t(kMaxName)) return Field::Count;
    NameWords name;
    if constexpr (std::is_same_v<Unit, unsigned char> && std::endian::native == std::endian::little) {
        if (readable >= qsizetype(kMaxName)) {
            name = wordsAt(p, n);
        } else {
            unsigned char copy[kMaxName] = {};
            std::memcpy(copy, p, n);
            name = wordsAt(copy, n);
        }
    } else {
        Q_UNUSED(readable);
        for (std::size_t k = 0; k < n; ++k)
            if (static_cast<std::make_unsigned_t<Unit>>(p[k]) >= 0x80) return Field::Count;
        name = wordsOf(p, n);
    }
    const std::int8_t slot = kSlots.name[slotOf(name, n)];
    if (slot < 0) return Field::Count;
    const Name& candidate = kNames[slot];
    if (candidate.text.size() != n) return Field::Count;
    // Names are nearly always written in lower case: their words compared first, letter case
    // only when they differ.
    const NameWords& want = kSlots.words[std::size_t(slot)];
    if (name.w[0] == want.w[0] && name.w[1] == want.w[1] && name.w[2] == want.w[2]) return candidate.field;
    for (std::size_t k = 0; k < n; ++k) {
        const Unit c = p[k];
        const Unit low = (c >= Unit('A') && c <= Unit('Z')) ? Unit(c + 32) : c;
        if (low != Unit(candidate.text[k])) return Field::Count;
    }
    return candidate.field;
}

// The field a lower-case tag name names; Field::Count for every other name.
Field lookup(const char* low, std::size_t n) {
    return lookupAt(low, n, 0);
}

#if defined(__SSE2__)
// Of the sixteen bytes at p: bit k set when byte k is ":", and when it is "<" or ">".
struct Stops16 {
    unsigned colons, angles;
};
Stops16 stopsOf16(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i angles =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
    return {unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')))),
            unsigned(_mm_movemask_epi8(angles))};
}

// Of the sixteen bytes at p: bit k set when byte k has its high bit set (is not ASCII), and when
// it is "<".
struct Value16 {
    unsigned high, opens;
};
Value16 valueOf16(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {unsigned(_mm_movemask_epi8(v)), unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))))};
}
#endif

// Eight bytes without the high bit.
bool ascii8(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

qsizetype findOpen(const unsigned char* p, qsizetype n) {
    const void* hit = std::memchr(p, '<', std::size_t(n));
    return hit ? static_cast<const unsigned char*>(hit) - p : -1;
}

qsizetype findOpen(const char16_t* p, qsizetype n) {
    return QStringView(p, n).indexOf(u'<');
}

} // namespace

template <typename Unit> void RecordScanner<Unit>::start(qint64 at) {
    phase_ = Phase::Seek;
    pos_ = at;
    take_ = false;
    anyField_ = false;
    damage_ = Damage::None;
    seen_ = {};
    collectedCount_ = 0;
}

template <typename Unit> void RecordScanner<Unit>::note(qint64 end, Encoding encoding) {
    // Each field is taken once per record (and the list cleared with the fields at a header). The
    // end comes as it was found: loaded back whole with the start, the two just stored would wait
    // for the stores to finish.
    if (collectedCount_ < collected_.size())
        collected_[collectedCount_++] = {valueStart_, end, field_, encoding, ascii_};
}

template <typename Unit>
void RecordScanner<Unit>::setWindow(const Unit* data, qint64 base, qsizetype size, bool final) {
    data_ = data;
    base_ = base;
    size_ = size;
    final_ = final;
}

template <typename Unit> typename RecordScanner<Unit>::Event RecordScanner<Unit>::endOfStream() {
    phase_ = Phase::Done;
    pos_ = base_ + size_;
    return Event::End;
}

namespace {

bool tagNameChar(unsigned c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether a tag starts at data[i]: "<eor>", "<eoh>" or "<name:digits" (letter case ignored), read
// no further than `size`.
template <typename Unit> bool tagStartsAt(const Unit* data, qsizetype i, qsizetype size) {
    if (data[i] != '<') return false;
    qsizetype k = i + 1;
    while (k < size && k - i <= kMaxName + 1 && tagNameChar(unsigned(data[k])))
        ++k;
    const qsizetype name = k - i - 1;
    if (name == 0 || k >= size) return false;
    if (data[k] == '>' && name == 3) {
        const char a = lowerAscii(data[i + 1]), b = lowerAscii(data[i + 2]), c = lowerAscii(data[i + 3]);
        return a == 'e' && b == 'o' && (c == 'r' || c == 'h');
    }
    return data[k] == ':' && k + 1 < size && data[k + 1] >= '0' && data[k + 1] <= '9';
}

// The first position from `at` before `stop` that holds no blank.
template <typename Unit> qsizetype skipBlanks(const Unit* data, qsizetype at, qsizetype stop) {
    while (at < stop && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    return at;
}

// Whether a tag follows `at` after at most kBlanks blanks (or the stream ends there, when `final`),
// looking no further than kLookahead units: the verdict never depends on how far a window reaches.
constexpr qsizetype kBlanks = 32;
static_assert(kBlanks + kMaxName + 8 <= kLookahead);

// Where the first "<eor>" (any letter case) starts in [from, to); -1 when none does.
template <typename Unit> qsizetype eorAt(const Unit* data, qsizetype from, qsizetype to, qsizetype size) {
    for (qsizetype k = from; k < to && k + 4 < size; ++k)
        if (data[k] == '<' && lowerAscii(data[k + 1]) == 'e' && lowerAscii(data[k + 2]) == 'o' &&
            lowerAscii(data[k + 3]) == 'r' && data[k + 4] == '>')
            return k;
    return -1;
}

// Where the first tag starts in [from, to); -1 when none does (a "<" of the text is no tag).
template <typename Unit> qsizetype firstTag(const Unit* data, qsizetype from, qsizetype to, qsizetype size) {
    qsizetype open = -1;
    // Nearly every value holds no "<" at all.
    if constexpr (std::is_same_v<Unit, unsigned char>) {
        if (const void* p = std::memchr(data + from, '<', std::size_t(to - from)))
            open = static_cast<const unsigned char*>(p) - data;
    } else {
        for (qsizetype k = from; k < to && open < 0; ++k)
            if (data[k] == '<') open = k;
    }
    if (open < 0) return -1;
    while (open < to && !(data[open] == '<' && tagStartsAt(data, open, size)))
        ++open;
    return open < to ? open : -1;
}

// Where the declared length of a value that starts at `from` ends when it counts the bytes of
// UTF-8, looking no further than `limit`; -1 where that end cuts a character or lies beyond.
// In a text, a pair of surrogates takes four bytes and a lone half one, the "?" it is written as.
qsizetype byteEnd(const unsigned char* data, qsizetype from, qsizetype limit, qint64 length) {
    if (length > limit - from) return -1;
    const qsizetype end = from + qsizetype(length);
    return isUtf8(QByteArrayView(reinterpret_cast<const char*>(data + from), end - from)) ? end : -1;
}
qsizetype byteEnd(const char16_t* data, qsizetype from, qsizetype limit, qint64 length) {
    qint64 bytes = 0;
    qsizetype k = from;
    while (k < limit && bytes < length) {
        const char16_t c = data[k];
        if (c < 0x80) {
            ++bytes;
            ++k;
        } else if (!QChar::isSurrogate(c)) {
            bytes += c < 0x800 ? 2 : 3;
            ++k;
        } else if (QChar::isHighSurrogate(c) && k + 1 < limit && QChar::isLowSurrogate(data[k + 1])) {
            bytes += 4;
            k += 2;
        } else {
            ++bytes;
            ++k;
        }
    }
    return bytes == length ? k : -1;
}

} // namespace

const char* damageReason(Damage damage) {
    switch (damage) {
    case Damage::None:
        return "";
    case Damage::LengthOverTag:
        return "A field's length runs over the next tag";
    }
    return "";
}

template <typename Unit> qint64 RecordScanner<Unit>::settle(qint64 charEnd, Encoding* encoding) {
    constexpr bool bytes = std::is_same_v<Unit, unsigned char>;
    const bool past = charEnd < 0;
    // Only a value that lies in the window can be looked at (keepFrom() keeps it there).
    if (valueStart_ < base_) return past ? -1 : charEnd;
    const Unit* const data = data_;
    const qsizetype size = size_;
    const qsizetype from = qsizetype(valueStart_ - base_);
    const qsizetype to = past ? size : qsizetype(charEnd - base_);
    if (to - from <= 0) return past ? -1 : charEnd;
    const qsizetype open = firstTag(data, from, to, size);
    // An end is clean where a tag follows it after blanks, or the end of the stream, unless the
    // value up to there swallowed an "<eor>": a record cut out of a file ends just after its own.
    const auto clean = [&](qsizetype at) {
        const qsizetype k = skipBlanks(data, at, std::min(size, at + kBlanks));
        if (k == size) return final_ && (open < 0 || open >= at || eorAt(data, open, at, size) < 0);
        return tagStartsAt(data, k, std::min(size, k + kMaxName + 8));
    };
    const auto damaged = [&]() -> qint64 {
        // The record is rejected; the scan goes on at the first tag the value would swallow, so an
        // "<eor>" in it still ends this record and the next records read.
        damage_ = Damage::LengthOverTag;
        if constexpr (bytes)
            *encoding = isUtf8(QByteArrayView(reinterpret_cast<const char*>(data + from), open - from))
                            ? Encoding::Utf8
                            : Encoding::Latin1;
        return base_ + open;
    };
    // A Latin-1 value, or one of ASCII, reads the same both ways.
    qsizetype bytesEnd = -1;
    if (past || !bytes) {
        bytesEnd = byteEnd(data, from, to, length_);
    } else if (*encoding == Encoding::Latin1) {
        bytesEnd = to;
    } else if constexpr (bytes) {
        // The characters are valid UTF-8, and their bytes reach at least as far as the declared
        // count of bytes: the bytes end inside a character or at the start of one.
        const qsizetype at = from + qsizetype(length_);
        bytesEnd = at == to || (data[at] & 0xC0) != 0x80 ? at : -1;
    }
    if (bytesEnd == to && !past) {
        if (open < 0 || clean(to)) return charEnd;
        return damaged();
    }
    if (bytesEnd < 0 || !clean(bytesEnd)) {
        // The bytes end at no tag: the characters, as declared, unless they swallow a tag and do
        // not end at one either.
        if (open < 0) return past ? -1 : charEnd;
        if (!past && clean(to)) return charEnd;
        return damaged();
    }
    // The bytes end at a tag. Their reading wins (it is this logbook's own, and with one surplus
    // byte the characters would take the blank after the value), unless the characters end at a
    // tag too and the tag after the bytes is an "<eor>" that the characters hold, after which the
    // record goes on instead of a record like this one beginning: a writer that counts characters
    // wrote that "<eor>" as the end of the value's text.
    if (!past && clean(to)) {
        const qsizetype eor = skipBlanks(data, bytesEnd, std::min(size, bytesEnd + kBlanks));
        if (eor + 5 <= to && eorAt(data, eor, eor + 1, size) == eor && !beginsRecord(base_ + eor + 5))
            return charEnd;
    }
    if constexpr (bytes) *encoding = Encoding::Utf8;
    return base_ + bytesEnd;
}

template <typename Unit>
template <typename C>
void RecordScanner<Unit>::noteFirstName(const C* name, std::size_t n) {
    // A name outside ASCII or longer than any the reader takes is no name to compare with.
    firstNameLength_ = 0;
    if (n > std::size_t(kMaxName)) return;
    for (std::size_t k = 0; k < n; ++k) {
        if (static_cast<std::make_unsigned_t<C>>(name[k]) >= 0x80) return;
        firstName_[k] = lowerAscii(name[k]);
    }
    firstNameLength_ = std::uint8_t(n);
}

template <typename Unit> bool RecordScanner<Unit>::beginsRecord(qint64 end) const {
    const Unit* const data = data_;
    const qsizetype from = qsizetype(end - base_);
    const qsizetype at = skipBlanks(data, from, std::min(size_, from + kBlanks));
    const qsizetype n = firstNameLength_;
    if (n == 0 || size_ - at < n + 3 || data[at] != '<' || data[at + 1 + n] != ':') return false;
    for (qsizetype k = 0; k < n; ++k)
        if (lowerAscii(data[at + 1 + k]) != firstName_[k]) return false;
    return data[at + 2 + n] >= '0' && data[at + 2 + n] <= '9';
}

template <typename Unit>
typename RecordScanner<Unit>::Event RecordScanner<Unit>::valueDone(qint64 end, Encoding encoding, bool noOpen) {
    if (phase_ != Phase::ValueToEor && !noOpen) end = settle(end, &encoding);
    return valueEnds(end, encoding);
}

template <typename Unit>
typename RecordScanner<Unit>::Event RecordScanner<Unit>::valueEnds(qint64 end, Encoding encoding) {
    valueEnd_ = end;
    encoding_ = encoding;
    pos_ = end;
    phase_ = Phase::Seek;
    if (collecting_ && take_) note(end, encoding);
    return take_ || everyValue_ ? Event::Value : Event::Skipped;
}

// Nearly every tag of a file is a field tag "<name:length[:type]>" that lies wholly inside the
// window, followed by an ASCII value. Such a tag is read here in one loop on locals, with its value
// when that lies in the window too; the state machine in next() would store its state after every
// step of every tag. Anything else (a tag cut by the window's end, "<eor>", "<eoh>", a stray "<",
// a value with other characters) leaves the scanner as it was, just after the "<" at window index
// `i`, and the state machine reads it the same way from there.
template <typename Unit> typename RecordScanner<Unit>::Fast RecordScanner<Unit>::fastTag(qsizetype i) {
    const Unit* const data = data_;
    const qsizetype size = size_;
    qsizetype j = i;
    qsizetype nameLength = -1;
    qint64 length = 0;
    if constexpr (std::is_same_v<Unit, unsigned char>) {
#if defined(__SSE2__)
        // The usual tag lies in the sixteen bytes after its "<": its ":" and closing ">" are found
        // in one load, and only the length's digits are read one by one.
        if (size - i >= 16) {
            const Stops16 stops = stopsOf16(data + i);
            if (const unsigned first = stops.colons | stops.angles) {
                const int colon = std::countr_zero(first);
                if (!(stops.colons & (1u << colon))) return Fast::No; // "<eor>", "<eoh>" or a stray "<"
                if (const unsigned after = stops.angles & ~((2u << colon) - 1)) {
                    const int close = std::countr_zero(after);
                    if (data[i + close] == '<') return Fast::No;
                    for (qsizetype k = i + colon + 1; k < i + close && unsigned(data[k] - '0') < 10; ++k)
                        if (length < (qint64(1) << 40)) length = length * 10 + (data[k] - '0');
                    nameLength = colon;
                    j = i + close + 1;
                }
            } else {
                j = i + 16; // a name of sixteen characters or more
            }
        }
        if (nameLength < 0) {
            // The name's end (":", or ">" or "<") searched sixteen bytes at a time.
            while (size - j >= 16) {
                const Stops16 stops = stopsOf16(data + j);
                if (const unsigned stop = stops.colons | stops.angles) {
                    j += std::countr_zero(stop);
                    break;
                }
                j += 16;
            }
        }
#else
        if constexpr (std::endian::native == std::endian::little) {
            // The name's end searched eight bytes at a time: a byte equal to c leaves a zero in
            // w ^ c, and the lowest byte flagged by zeroBytes is the first such one.
            constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
            const auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
            while (size - j >= 8) {
                const std::uint64_t w = load8(data + j);
                const std::uint64_t stop = zeroBytes(w ^ (kOnes * ':')) | zeroBytes(w ^ (kOnes * '<')) |
                                           zeroBytes(w ^ (kOnes * '>'));
                if (stop) {
                    j += std::countr_zero(stop) / 8;
                    break;
                }
                j += 8;
            }
        }
#endif
    }
    if (nameLength < 0) {
        for (;; ++j) {
            if (j == size) return Fast::No;
            const Unit c = data[j];
            if (c == ':') break;
            if (c == '>' || c == '<') return Fast::No;
        }
        nameLength = j - i;
        ++j;
        for (; j < size && data[j] >= '0' && data[j] <= '9'; ++j)
            if (length < (qint64(1) << 40)) length = length * 10 + (data[j] - '0');
        while (j < size && data[j] != '>' && data[j] != '<') // a type indicator
            ++j;
        if (j == size || data[j] == '<') return Fast::No;
        ++j;
    }

    // A field tag: as the Type step of next() ends it.
    length_ = length;
    if (!anyField_) noteFirstName(data + i, std::size_t(nameLength));
    anyField_ = true;
    field_ = lookupAt(data + i, std::size_t(nameLength), size - i);
    take_ = field_ != Field::Count && !seen_[std::size_t(field_)]; // the first occurrence wins
    if (take_) seen_[std::size_t(field_)] = true;
    valueStart_ = base_ + j;
    pos_ = valueStart_;
    left_ = length;
    taken_ = 0;
    raw_ = false;
    utf8_ = Utf8Check();
    ascii_ = false;
    constexpr bool bytes = std::is_same_v<Unit, unsigned char>;
    encoding_ = bytes ? Encoding::Utf8 : Encoding::Utf16;
    phase_ = Phase::Value;
    if constexpr (bytes) {
        // An ASCII value inside the window is its declared number of bytes, as walkValue() finds.
        // (With room after it to judge a value that would swallow a tag, unless the stream ends.)
        if (length + kLookahead <= size - j || (final_ && length <= size - j)) {
            const qsizetype end = j + qsizetype(length);
#if defined(__SSE2__)
            // The usual short value: its high bits read in one load, and whether it holds a "<"
            // (without one it swallows no tag).
            if (length <= 16 && size - j >= 16) {
                const Value16 v = valueOf16(data + j);
                const unsigned in = (1u << length) - 1;
                if ((v.high & in) == 0) {
                    ascii_ = true;
                    valueDone(base_ + end, Encoding::Utf8, (v.opens & in) == 0);
                    return Fast::Value;
                }
                return utf8Value(j, length);
            }
#endif
            qsizetype k = j;
            while (end - k >= 8 && ascii8(data + k))
                k += 8;
            while (k < end && data[k] < 0x80)
                ++k;
            if (k == end) {
                ascii_ = true;
                valueDone(base_ + end, Encoding::Utf8);
                return Fast::Value;
            }
            return utf8Value(j, length);
        }
    }
    return Fast::Field;
}

// A value with characters beyond ASCII that lies whole in the window as valid UTF-8: its declared
// number of characters taken in one loop, character by character, as walkValue() takes them.
// Anything else (a byte that is no UTF-8, the window's end) is left to walkValue(), from the
// value's start.
template <typename Unit>
typename RecordScanner<Unit>::Fast RecordScanner<Unit>::utf8Value(qsizetype j, qint64 length) {
    const Unit* const data = data_;
    const qsizetype size = size_;
    qsizetype k = j;
    for (qint64 chars = 0; chars < length; ++chars) {
        if (k >= size) return Fast::Field;
        const unsigned c = data[k];
        if (c < 0x80) {
            ++k;
            continue;
        }
        // As Utf8Check: no overlong forms, no surrogates, nothing above U+10FFFF.
        qsizetype need = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return Fast::Field;
        }
        if (size - k <= need) return Fast::Field;
        if (unsigned(data[k + 1]) < lo || unsigned(data[k + 1]) > hi) return Fast::Field;
        for (qsizetype m = 2; m <= need; ++m)
            if ((unsigned(data[k + m]) & 0xC0) != 0x80) return Fast::Field;
        k += 1 + need;
    }
    if (!final_ && size - k < kLookahead) return Fast::Field;
    valueDone(base_ + k, Encoding::Utf8);
    return Fast::Value;
}

template <typename Unit> typename RecordScanner<Unit>::Event RecordScanner<Unit>::next() {
    constexpr bool bytes = std::is_same_v<Unit, unsigned char>;
    for (;;) {
        if (phase_ == Phase::Done) return Event::End;
        const qint64 rel = pos_ - base_;
        if (rel < 0 || rel > size_ || (rel == size_ && !final_)) return Event::NeedMore;
        qsizetype i = qsizetype(rel);
        switch (phase_) {
        case Phase::Seek: {
            // The next tag mostly follows after a blank or a line break: no search for that.
            const qsizetype k = i < size_ && data_[i] == '<'           ? 0
                                : i + 1 < size_ && data_[i + 1] == '<' ? 1
                                                                       : findOpen(data_ + i, size_ - i);
            if (k < 0) {
                pos_ = base_ + size_;
                if (final_) return endOfStream();
                return Event::NeedMore;
            }
            i += k + 1;
            pos_ = base_ + i;
            nameLength_ = 0;
            nameUsable_ = true;
            phase_ = Phase::Name;
            switch (fastTag(i)) {
            case Fast::No:
                break;
            case Fast::Field:
                break; // the value is read below
            case Fast::Value:
                // A value collected is noted already.
                if ((take_ || everyValue_) && !collecting_) return Event::Value;
                break;
            }
            continue;
        }
        case Phase::Name: {
            // The tag's name runs to ":" (a field with a length) or ">" (eor, eoh). Kept in locals:
            // the window's bytes may alias the scanner's members, which would be reloaded per byte.
            {
                const Unit* const data = data_;
                const qsizetype size = size_;
                std::uint8_t length = nameLength_;
                bool usable = nameUsable_;
                char name[kMaxName];
                std::memcpy(name, name_, length);
                while (i < size) {
                    const Unit c = data[i];
                    if (c == ':' || c == '>' || c == '<') break;
                    if (usable) {
                        if (c >= 0x80 || length >= kMaxName)
                            usable = false;
                        else
                            name[length++] = lowerAscii(c);
                    }
                    ++i;
                }
                std::memcpy(name_, name, length);
                nameLength_ = length;
                nameUsable_ = usable;
            }
            pos_ = base_ + i;
            if (i == size_) {
                if (final_) return endOfStream(); // the text ended inside a tag
                return Event::NeedMore;
            }
            const Unit c = data_[i];
            ++pos_;
            if (c == '<') { // a stray "<" in free text: the tag starts again here
                nameLength_ = 0;
                nameUsable_ = true;
                continue;
            }
            if (c == '>') {
                phase_ = Phase::Seek;
                if (nameUsable_ && nameLength_ == 3 && std::memcmp(name_, "eor", 3) == 0) {
                    phase_ = Phase::Done;
                    return Event::Eor;
                }
                if (nameUsable_ && nameLength_ == 3 && std::memcmp(name_, "eoh", 3) == 0) {
                    anyField_ = false;
                    damage_ = Damage::None;
                    seen_ = {};
                    collectedCount_ = 0;
                    return Event::Eoh;
                }
                continue;
            }
            length_ = 0;
            phase_ = Phase::Length;
            continue;
        }
        case Phase::Length: {
            // Its leading digits; none give 0.
            {
                const Unit* const data = data_;
                const qsizetype size = size_;
                qint64 length = length_;
                while (i < size && data[i] >= '0' && data[i] <= '9') {
                    if (length < (qint64(1) << 40)) length = length * 10 + (data[i] - '0');
                    ++i;
                }
                length_ = length;
            }
            pos_ = base_ + i;
            if (i == size_) {
                if (final_) return endOfStream();
                return Event::NeedMore;
            }
            phase_ = Phase::Type;
            continue;
        }
        case Phase::Type: {
            // A type indicator after a second ":" is skipped with the rest of the tag.
            {
                const Unit* const data = data_;
                const qsizetype size = size_;
                while (i < size && data[i] != '>' && data[i] != '<')
                    ++i;
            }
            pos_ = base_ + i;
            if (i == size_) {
                if (final_) return endOfStream();
                return Event::NeedMore;
            }
            const bool value = data_[i] == '>';
            ++pos_;
            if (!value) { // a tag without its ">": not a field
                nameLength_ = 0;
                nameUsable_ = true;
                phase_ = Phase::Name;
                continue;
            }
            if (!anyField_) noteFirstName(name_, nameUsable_ ? nameLength_ : 0);
            anyField_ = true;
            field_ = nameUsable_ ? lookup(name_, nameLength_) : Field::Count;
            take_ = field_ != Field::Count && !seen_[std::size_t(field_)]; // the first occurrence wins
            if (take_) seen_[std::size_t(field_)] = true;
            valueStart_ = pos_;
            ascii_ = false;
            left_ = length_;
            taken_ = 0;
            raw_ = false;
            utf8_ = Utf8Check();
            encoding_ = bytes ? Encoding::Utf8 : Encoding::Utf16;
            phase_ = Phase::Value;
            continue;
        }
        case Phase::Value: {
            Event event;
            if (walkValue(i, &event) && event != Event::Skipped && (event != Event::Value || !collecting_))
                return event;
            continue;
        }
        case Phase::ValueToEor: {
            Event event;
            if (walkToEor(i, &event) && event != Event::Skipped && (event != Event::Value || !collecting_))
                return event;
            continue;
        }
        case Phase::Done:
            return Event::End;
        }
    }
}

// Takes the value's characters from window index `i`. True with `*event` set when the value ended
// or more units are needed; false when the scan goes on elsewhere (the value ran past the end).
template <typename Unit> bool RecordScanner<Unit>::walkValue(qsizetype& i, Event* event) {
    if constexpr (std::is_same_v<Unit, char16_t>) {
        while (left_ > 0 && i < size_) {
            // Most values hold no surrogate pair: jump over a stretch without one.
            const qsizetype stop = left_ < size_ - i ? i + qsizetype(left_) : size_;
            qsizetype j = i;
            while (j < stop && !QChar::isSurrogate(data_[j]))
                ++j;
            left_ -= j - i;
            i = j;
            if (left_ == 0 || i == size_) break;
            if (QChar::isHighSurrogate(data_[i]) && i + 1 == size_ && !final_) break; // its pair comes next
            i += (QChar::isHighSurrogate(data_[i]) && i + 1 < size_ && QChar::isLowSurrogate(data_[i + 1]))
                     ? 2
                     : 1;
            --left_;
        }
        pos_ = base_ + i;
        if (left_ == 0) {
            *event = valueDone(pos_, Encoding::Utf16);
            return true;
        }
        if (!final_) {
            *event = Event::NeedMore;
            return true;
        }
    } else {
        for (;;) {
            if (raw_) {
                const qint64 step = std::min<qint64>(left_, size_ - i);
                i += qsizetype(step);
                left_ -= step;
                if (left_ == 0) {
                    // Room after the value to judge whether it swallows a tag: more bytes first.
                    if (!final_ && size_ - i < kLookahead) {
                        pos_ = base_ + i;
                        *event = Event::NeedMore;
                        return true;
                    }
                    *event = valueDone(base_ + i, Encoding::Latin1);
                    return true;
                }
                break;
            }
            if (left_ == 0 && utf8_.need == 0) {
                if (!final_ && size_ - i < kLookahead) {
                    pos_ = base_ + i;
                    *event = Event::NeedMore;
                    return true;
                }
                *event = valueDone(base_ + i, Encoding::Utf8);
                return true;
            }
            if (utf8_.need == 0) {
                // Most characters are ASCII: take them without the check's bookkeeping.
                const qsizetype from = i;
                const Unit* const data = data_;
                const qsizetype size = size_;
                const qint64 left = left_;
                while (left - (i - from) >= 8 && size - i >= 8 && ascii8(data + i))
                    i += 8;
                while (i - from < left && i < size && data[i] < 0x80)
                    ++i;
                left_ -= i - from;
                taken_ += i - from;
            }
            if (left_ == 0) continue;
            if (i == size_) break;
            const bool completed = utf8_.feed(data_[i]);
            if (utf8_.bad) {
                // Not UTF-8: Latin-1, so the value is the declared number of bytes.
                if (taken_ <= length_) {
                    raw_ = true;
                    left_ = length_ - taken_;
                    continue;
                }
                // Taken again from its end as a Latin-1 value of its declared bytes.
                raw_ = true;
                left_ = 0;
                i = qsizetype(valueStart_ + length_ - base_);
                continue;
            }
            ++i;
            ++taken_;
            if (completed) --left_;
        }
        pos_ = base_ + i;
        if (!final_) {
            *event = Event::NeedMore;
            return true;
        }
    }
    // The declared length runs past the end of the text: the value ends by the same rule as one
    // that ends inside it; one that swallows no tag on its way runs to the end.
    Encoding encoding = std::is_same_v<Unit, unsigned char> ? Encoding::Utf8 : Encoding::Utf16;
    if (const qint64 end = settle(-1, &encoding); end >= 0) {
        *event = valueEnds(end, encoding);
        return true;
    }
    pos_ = valueStart_;
    phase_ = Phase::ValueToEor;
    eorMatched_ = 0;
    utf8_ = Utf8Check();
    return false;
}

// The value of a declared length past the end runs to the next "<eor>" (letter case ignored).
template <typename Unit> bool RecordScanner<Unit>::walkToEor(qsizetype& i, Event* event) {
    static constexpr char kEor[] = "<eor>";
    const auto encoding = [this] {
        if constexpr (std::is_same_v<Unit, unsigned char>)
            return utf8_.valid() ? Encoding::Utf8 : Encoding::Latin1;
        return Encoding::Utf16;
    };
    while (i < size_) {
        const Unit c = data_[i];
        // Every byte goes through the check: "<eor>" is ASCII, so after a match the check tells
        // whether the bytes before it are UTF-8.
        if constexpr (std::is_same_v<Unit, unsigned char>) {
            if (!utf8_.bad) utf8_.feed(c);
        }
        if (c == '<') {
            eorMatched_ = 1;
            eorAt_ = base_ + i;
        } else if (eorMatched_ > 0 && lowerAscii(c) == kEor[eorMatched_]) {
            if (++eorMatched_ == 5) {
                *event = valueDone(eorAt_, encoding());
                return true;
            }
        } else {
            eorMatched_ = 0;
        }
        ++i;
    }
    pos_ = base_ + i;
    if (!final_) {
        *event = Event::NeedMore;
        return true;
    }
    *event = valueDone(base_ + size_, encoding());
    return true;
}

template class RecordScanner<char16_t>;
template class RecordScanner<unsigned char>;

TextRecord scanText(QStringView text, qsizetype from) {
    TextRecord r;
    RecordScanner<char16_t> scanner;
    scanner.start(from);
    scanner.setWindow(text.utf16(), 0, text.size(), true);
    for (;;) {
        switch (scanner.next()) {
        case RecordScanner<char16_t>::Event::Value:
            if (scanner.takeValue())
                r.fields[scanner.field()] = {
                    text.sliced(scanner.valueStart(), scanner.valueEnd() - scanner.valueStart()), true};
            break;
        case RecordScanner<char16_t>::Event::Skipped:
            break;
        case RecordScanner<char16_t>::Event::Eoh:
            r.fields.clear();
            r.afterEoh = scanner.position();
            break;
        case RecordScanner<char16_t>::Event::Eor:
            r.sawEor = true;
            [[fallthrough]];
        case RecordScanner<char16_t>::Event::End:
        case RecordScanner<char16_t>::Event::NeedMore: // the whole text is one window
            r.end = qMin<qsizetype>(scanner.position(), text.size());
            r.fields.anyField = scanner.anyField();
            r.fields.damage = scanner.damage();
            return r;
        }
    }
}

bool isUtf8(QByteArrayView bytes) {
    Utf8Check check;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (check.need == 0 && n - i >= 8 && ascii8(p + i)) {
            i += 8;
            continue;
        }
        check.feed(p[i++]);
        if (check.bad) return false;
    }
    return check.valid();
}

void appendDecoded(QString& out, QByteArrayView bytes, Encoding encoding) {
    if (bytes.isEmpty()) return;
    // ASCII reads the same either way, and the Latin-1 path needs no decoder.
    const auto ascii = [&bytes] {
        for (const char c : bytes)
            if (c & 0x80) return false;
        return true;
    };
    if (encoding == Encoding::Latin1 || ascii()) {
        out.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    // A byte-order mark inside a value is a character of it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype old = out.size();
    out.resize(old + bytes.size()); // never more UTF-16 units than bytes
    QChar* end = decoder.appendToBuffer(out.data() + old, bytes);
    out.resize(end - out.constData());
}

namespace {

// Decodes UTF-8 that the scanner found valid (no overlong forms, no surrogates, nothing above
// U+10FFFF), so each lead byte says how many continuation bytes follow. -1 when the bytes are cut
// short or a continuation byte is missing after all; the caller then leaves it to Qt's decoder.
qsizetype decodeValidUtf8(char16_t* out, const unsigned char* p, qsizetype n) {
    qsizetype o = 0;
    const auto cont = [p, n](qsizetype k) { return k < n && (p[k] & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out[o++] = c;
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            out[o++] = char16_t((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
            out[o++] = char16_t((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            const char32_t cp = char32_t(c & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 |
                                char32_t(p[i + 2] & 0x3F) << 6 | char32_t(p[i + 3] & 0x3F);
            out[o++] = QChar::highSurrogate(cp);
            out[o++] = QChar::lowSurrogate(cp);
            i += 4;
        } else {
            return -1;
        }
    }
    return o;
}

} // namespace

qsizetype decodeInto(char16_t* out, QByteArrayView bytes, Encoding encoding, bool ascii) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    if (ascii || encoding == Encoding::Latin1) {
        for (qsizetype k = 0; k < n; ++k)
            out[k] = p[k];
        return n;
    }
    if (const qsizetype o = decodeValidUtf8(out, p, n); o >= 0) return o;
    QString decoded;
    appendDecoded(decoded, bytes, encoding);
    std::copy(decoded.utf16(), decoded.utf16() + decoded.size(), out);
    return decoded.size();
}

} // namespace ADIF::detail

namespace ADIF {

qsizetype FindRecordEnd(QStringView text, qsizetype from) {
    const detail::TextRecord r = detail::scanText(text, from);
    return r.sawEor ? r.end : -1;
}

QList<QStringView> SplitRecords(QStringView text) {
    QList<QStringView> records;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const detail::TextRecord r = detail::scanText(text, pos);
        // A record starts after the header's "<eoh>" when it holds one.
        qsizetype start = r.afterEoh >= 0 ? r.afterEoh : pos;
        while (start < r.end && text[start].isSpace())
            ++start;
        if (r.sawEor || r.fields.anyField) records.append(text.sliced(start, r.end - start));
        pos = r.end;
        if (!r.sawEor) break;
    }
    return records;
}

} // namespace ADIF
