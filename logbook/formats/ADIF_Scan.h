#pragma once

// The record scanner that the reader, the record splitter and the file reader share. Internal to
// the ADIF module.

#include "common/records/QSO.h"

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstdint>

namespace ADIF::detail {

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

struct ScannedRecord {
    std::array<FieldValue, static_cast<std::size_t>(Field::Count)> fields{};
    bool anyField = false; // a field tag (of any name) after the header

    const FieldValue& operator[](Field f) const { return fields[static_cast<std::size_t>(f)]; }
    FieldValue& operator[](Field f) { return fields[static_cast<std::size_t>(f)]; }
    void clear() { *this = ScannedRecord(); }
};

// What to do with a value whose declared length runs past the end of the text.
enum class Overrun {
    ToEndOfText, // the value is the rest of the text
    ToNextEor,   // the value ends where the text next holds "<eor>", so the next record still reads
};

struct ScanResult {
    qsizetype end = 0;       // just after "<eor>", or the end of the text
    bool sawEor = false;     // the record was closed by "<eor>"
    bool overran = false;    // a declared length ran past the end of the text
    bool cutShort = false;   // the text ended inside a tag
    qsizetype afterEoh = -1; // just after the last "<eoh>" tag, when the record had one
};

// Scans one record from `from`: tags are read in order, each value skipped by its declared length
// (in characters). A "<eoh>" tag forgets the fields before it. `record` may be null (splitting only).
ScanResult scanRecord(QStringView text, qsizetype from, ScannedRecord* record, Overrun overrun);

// Turns the fields of a scanned record into a QSO (the reader's conversions and checks).
QSO convertRecord(const ScannedRecord& record);

} // namespace ADIF::detail
