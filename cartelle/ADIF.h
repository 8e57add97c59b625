#pragma once

#include "common/records/QSO.h"

#include <QDate>
#include <QString>

// The editor's reader of ADIF records: only the QSO date, the call and the logged entity with its
// zones and continent, which the ADIF import compares with the editor's own resolution.
namespace cartelle::ADIF {

// Reads one record's text. Never fails: a record without "<qso_date:" or without "<call:" comes
// back with id -1. The entity number becomes a country of the loaded country table (DXCC::
// ADIFtoCountry; key "##" when the table lacks it); without "<dxcc:" the country stays empty.
QSO GetADIFQSO(const QString& record);

// The value of the first field `name` of the record ("call" for "<call:"), letter case of the tag
// ignored; empty when there is none. `found` tells whether the tag is there.
QString FieldValue(const QString& record, const QString& name, bool* found = nullptr);

// The calendar day of eight digits year-month-day; digits that name no real day carry over the
// calendar (month 13 is January of the next year, day 0 the last day of the month before).
QDate DateOfDigits(const QString& eight);

} // namespace cartelle::ADIF
