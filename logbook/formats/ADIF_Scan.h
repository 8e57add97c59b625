#pragma once

// The record scanner that the reader, the record splitter and the file reader share. Internal to
// the ADIF module.

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

namespace ADIF::detail {

// How far past a value's end the scanner looks to judge whether the value swallows a tag: a
// window holds that much after it (or the stream's end) before the value is given.
inline constexpr qsizetype kLookahead = 64;

// The fields the reader takes from a record. Every other field is skipped by its length.
enum class Field : std::uint8_t {
    qso_date,
    time_on,
    time_off,
    call,
    submode,
    mode,
    band,
    band_rx,
    freq,
    dxcc,
    cqz,
    ituz,
    cont,
    iota,
    gridsquare,
    rst_rcvd,
    rst_sent,
    comment,
    notes,
    name,
    qth,
    app_talvor_qsl,
    qsl_rcvd,
    qslrdate,
    qsl_sent,
    qslsdate,
    app_talvor_lotwqsl,
    lotw_qsl_sent,
    lotw_qsl_rcvd,
    eqsl_qsl_rcvd,
    eqsl_qsl_sent,
    qsl_via,
    state,
    cnty,
    ve_prov,
    sat_name,
    sat_mode,
    prop_mode,
    app_talvor_power,
    tx_pwr,
    Count
};

struct FieldValue {
    QStringView value;
    bool present = false;
};

// Why a record cannot be read as it stands, found while its tags were scanned.
enum class Damage : std::uint8_t {
    None,
    LengthOverTag, // a value's declared length would swallow "<eor>" or another field's tag, and its
                   // length in UTF-8 bytes ends at no tag either
};
// The reason a damaged record is rejected with.
const char* damageReason(Damage damage);

struct ScannedRecord {
    std::array<FieldValue, static_cast<std::size_t>(Field::Count)> fields{};
    bool anyField = false; // a field tag (of any name) after the header
    Damage damage = Damage::None;

    const FieldValue& operator[](Field f) const { return fields[static_cast<std::size_t>(f)]; }
    FieldValue& operator[](Field f) { return fields[static_cast<std::size_t>(f)]; }
    void clear() { *this = ScannedRecord(); }
};

// How the units of a value encode its characters.
enum class Encoding : std::uint8_t {
    Utf16,  // a text's own characters
    Utf8,   // bytes of a file: the value is valid UTF-8
    Latin1, // bytes of a file: the value is not valid UTF-8, one byte per character
};

// Incremental UTF-8 check: while `need` bytes of a character are due, the next must lie in lo .. hi.
struct Utf8Check {
    std::uint8_t need = 0, lo = 0x80, hi = 0xBF;
    bool bad = false;
    // Takes one byte; true when it completed a character.
    bool feed(unsigned char c) {
        if (need == 0) {
            if (c < 0x80) return true;
            lo = 0x80;
            hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2; // no overlong forms, no surrogates
                if (c == 0xE0) lo = 0xA0;
                if (c == 0xED) hi = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3; // nothing above U+10FFFF
                if (c == 0xF0) lo = 0x90;
                if (c == 0xF4) hi = 0x8F;
            } else {
                bad = true;
            }
            return false;
        }
        if (c < lo || c > hi) {
            bad = true;
            return false;
        }
        lo = 0x80;
        hi = 0xBF;
        return --need == 0;
    }
    bool valid() const { return !bad && need == 0; }
};

// Finds the tags and values of one record in a stream of units, in one pass however the stream is
// cut into windows: an incomplete record is never scanned again from its start. `Unit` is
// char16_t for a text, unsigned char for the bytes of a file.
//
// Tags are read in order, each value skipped by its declared length. A text's characters are code
// points (a surrogate pair is one). In bytes, a value whose declared number of characters is valid
// UTF-8 is UTF-8; any other value is Latin-1, one byte per character, so one damaged byte changes
// only its own value.
//
// The length is taken as one rule says, the same for the file reader, the record reader and the
// splitter (settle()). This logbook and many programs count the bytes of UTF-8, others count
// characters; the two differ only for a value beyond ASCII. An end is clean where a tag ("<eor>",
// "<eoh>", "<name:digits") follows it after blanks, or the end of the stream, unless the value up
// to there swallowed an "<eor>". The declared number of bytes is the value where those bytes are
// whole characters and end cleanly, unless the characters end cleanly too and the tag after the
// bytes is an "<eor>" that the characters hold, after which the record goes on rather than a record
// like this one begins (one whose first field has the name of this record's first field): a writer
// that counts characters wrote that "<eor>" as the end of the value's text. Otherwise the
// characters are the value where they end cleanly or swallow no tag; else the record is damaged()
// and the scan goes on at the first tag the characters would swallow, so no record after it is
// swallowed. A length that runs past the end of the stream and swallows no tag ends at the end. So
// every record the writer produces reads back exactly whatever its text (its value, counted in
// bytes, is followed by a blank or a line end and a tag), and a value counted in bytes never takes
// the blank after it. Positions are absolute: a window holds the units [base, base + size) of the
// stream.
template <typename Unit> class RecordScanner {
public:
    enum class Event : std::uint8_t {
        NeedMore, // give a window that holds position(); what comes before keepFrom() may be dropped
        Value,    // a value ended (one the reader takes, or any): field(), takeValue(), valueStart(),
                  // valueEnd(), encoding()
        Eoh,      // a header ended just before position(): the fields before it are forgotten
        Eor,      // the record ended with "<eor>" just before position()
        End,      // the stream ended without "<eor>" (position() is its end)
        Skipped,  // (internal) a value nobody asked for ended
    };

    // Value events for every field, not only for those the reader takes (for the record's text).
    void reportEveryValue(bool every) { everyValue_ = every; }

    // A value the reader takes, as a Value event describes it.
    struct Taken {
        qint64 start, end;
        Field field;
        Encoding encoding;
        bool ascii;
    };
    // With `collect`, the values the reader takes are noted in collected() instead of reported
    // one by one, so the scan runs on from tag to tag; the caller takes them before it gives a new
    // window (at NeedMore) and at the record's end. Not with reportEveryValue().
    void collectValues(bool collect) { collecting_ = collect; }
    const Taken* collected() const { return collected_.data(); }
    std::size_t collectedCount() const { return collectedCount_; }
    void clearCollected() { collectedCount_ = 0; }
    // Starts a record at `at` (then give a window holding it).
    void start(qint64 at);
    void setWindow(const Unit* data, qint64 base, qsizetype size, bool final);
    Event next();

    qint64 position() const { return pos_; }
    // The first position that a later event refers to or the scan looks at again: the start of
    // the value being read (its characters may have to be counted again as bytes).
    qint64 keepFrom() const { return inValue() ? valueStart_ : pos_; }
    // Why the record cannot be read as it stands (since start() or the last header).
    Damage damage() const { return damage_; }

    Field field() const { return field_; }
    bool takeValue() const { return take_; } // a field the reader takes, at its first occurrence
    qint64 valueStart() const { return valueStart_; }
    qint64 valueEnd() const { return valueEnd_; }
    Encoding encoding() const { return encoding_; }
    // The value is known to be ASCII (it needs no decoding); false does not say it is not.
    bool ascii() const { return ascii_; }
    bool anyField() const { return anyField_; } // a field tag (of any name) after the header

private:
    enum class Phase : std::uint8_t { Seek, Name, Length, Type, Value, ValueToEor, Done };
    bool inValue() const { return phase_ == Phase::Value || phase_ == Phase::ValueToEor; }
    enum class Fast : std::uint8_t { No, Field, Value };
    Fast fastTag(qsizetype i);
    Fast utf8Value(qsizetype j, qint64 length);
    Event endOfStream();
    // `end`: where the value's declared number of characters ends. `noOpen`: the value is known
    // to hold no "<" and no character beyond ASCII (so both counts end there, before no tag).
    Event valueDone(qint64 end, Encoding encoding, bool noOpen = false);
    // The value ends at `end`, as settled.
    Event valueEnds(qint64 end, Encoding encoding);
    // Where the value ends by the rule above, given where its characters end (-1: past the end of
    // the stream); -1 when it runs on to the end. Sets damage() where neither count ends cleanly.
    qint64 settle(qint64 charEnd, Encoding* encoding);
    // Whether a field tag of the name that began this record follows `end` (after blanks): the
    // start of a record like this one.
    bool beginsRecord(qint64 end) const;
    template <typename C> void noteFirstName(const C* name, std::size_t n);
    bool walkValue(qsizetype& i, Event* event);
    bool walkToEor(qsizetype& i, Event* event);
    void note(qint64 end, Encoding encoding);

    const Unit* data_ = nullptr;
    qint64 base_ = 0;
    qsizetype size_ = 0;
    bool final_ = false;

    Phase phase_ = Phase::Seek;
    qint64 pos_ = 0;
    // The tag being read.
    char name_[25] = {};
    std::uint8_t nameLength_ = 0;
    bool nameUsable_ = true; // short enough and ASCII
    qint64 length_ = 0;
    // The value being read.
    Field field_ = Field::Count;
    bool take_ = false;
    qint64 valueStart_ = 0, valueEnd_ = 0;
    qint64 left_ = 0;  // characters still to take
    qint64 taken_ = 0; // bytes taken (bytes only)
    bool raw_ = false; // Latin-1 decided: take left_ bytes
    Utf8Check utf8_;
    std::uint8_t eorMatched_ = 0; // characters of "<eor>" matched (ValueToEor)
    qint64 eorAt_ = 0;
    Encoding encoding_ = Encoding::Utf16;
    bool ascii_ = false;
    bool anyField_ = false;
    // The name of the record's first field tag, in lower case (length 0: none usable).
    char firstName_[24] = {};
    std::uint8_t firstNameLength_ = 0;
    Damage damage_ = Damage::None;
    bool everyValue_ = false;
    bool collecting_ = false;
    std::array<bool, static_cast<std::size_t>(Field::Count)> seen_{};
    std::array<Taken, static_cast<std::size_t>(Field::Count)> collected_{};
    std::size_t collectedCount_ = 0;
};

extern template class RecordScanner<char16_t>;
extern template class RecordScanner<unsigned char>;

// One record of a whole text, scanned from `from`.
struct TextRecord {
    ScannedRecord fields;
    qsizetype end = 0;       // just after "<eor>", or the end of the text
    bool sawEor = false;     // the record was closed by "<eor>"
    qsizetype afterEoh = -1; // just after the last "<eoh>" tag, when the record had one
};
TextRecord scanText(QStringView text, qsizetype from);

// True when the bytes are valid UTF-8.
bool isUtf8(QByteArrayView bytes);
// Appends bytes decoded as UTF-8 or Latin-1.
void appendDecoded(QString& out, QByteArrayView bytes, Encoding encoding);

// Decodes bytes as UTF-8 or Latin-1 into `out`, which has room for bytes.size() units (never
// more UTF-16 units than bytes); returns the units written. `ascii` tells that the bytes are known
// to be ASCII.
qsizetype decodeInto(char16_t* out, QByteArrayView bytes, Encoding encoding, bool ascii);
// The same, inline for the usual ASCII value.
inline qsizetype decodeValueInto(char16_t* out, QByteArrayView bytes, Encoding encoding, bool ascii) {
    if (!ascii && encoding != Encoding::Latin1) return decodeInto(out, bytes, encoding, false);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype k = 0, n = bytes.size(); k < n; ++k)
        out[k] = p[k];
    return bytes.size();
}

// Texts that repeat from record to record (modes, reports, continents, states, satellites, power
// classes, QSL letters), kept by the file reader so that the QSOs it gives share one copy of each
// instead of holding one apiece: a log of a million QSOs has a few dozen distinct modes. Each kind
// keeps the last text seen in each of a few slots, so a text that does not repeat costs no more
// than its own copy.
class RepeatedTexts {
public:
    enum Kind : std::uint8_t { Mode, Report, Continent, State, Satellite, SatelliteMode, Power, Qsl, Kinds };
    static constexpr qsizetype kLongest = 16; // longer texts are not kept

    // A text equal to `text` (at most kLongest units), shared with the QSOs given it before.
    QString get(Kind kind, QStringView text);

private:
    static constexpr std::size_t kSlots = 32;
    std::array<std::array<QString, kSlots>, Kinds> slots_;
};

// What converting a record reads of the program's state: the country tables, the band plan and
// the power settings.
struct Conversion {
    // A snapshot of the tables and the band plan (any thread may convert by it); none: the
    // module's own as they stand at each use (the main thread only).
    std::optional<DXCC::TablesSnapshot> tables;
    std::array<qint32, 4> power{};
    bool powerAsText = true;
    // The power settings as they stand, the tables as they stand at each use.
    static Conversion current();
    // A snapshot of everything as it stands now, so that records converted on other threads all
    // read one state whatever the main thread replaces meanwhile. On the main thread.
    static Conversion snapshot();
};

// Turns the fields of a scanned record into a QSO (the reader's conversions and checks).
QSO convertRecord(const ScannedRecord& record);
// The same into `qso`, which it replaces whole; its texts are built in the buffers of the QSO
// there before wherever nothing else shares them, so a file read record after record into one
// QSO allocates nothing per field. Texts that repeat come from `repeated` when given; `zones`,
// when given, receives which zones the record gave itself (none for a record that failed before).
void convertRecord(const ScannedRecord& record, QSO& qso, RepeatedTexts* repeated, RecordZones* zones = nullptr);
// The same by the state in `conversion` (any thread).
void convertRecord(const ScannedRecord& record, QSO& qso, RepeatedTexts* repeated, RecordZones* zones,
                   const Conversion& conversion);

} // namespace ADIF::detail
