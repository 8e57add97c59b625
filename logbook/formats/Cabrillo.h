#pragma once

// Cabrillo contest logs: the QSO lines, read by the format's template. A QSO line is
// "QSO:", then fields separated by white space: frequency, mode, date, time, the sent call and
// exchange, the received call and exchange (as many fields as the sent ones), and an optional
// transmitter number. Lines written in the format's aligned columns read the same.

#include "common/records/QSO.h"

#include <QString>
#include <QStringView>

namespace Cabrillo {

// True when the line, after any leading blanks, starts with "QSO:" in any letter case.
bool IsQSOLine(QStringView line);

// The QSO lines of a text (as IsQSOLine takes them): the count the import window shows before a
// run, so that it equals what the import reads or rejects.
qint64 CountQSOMarks(QStringView text);

// Whether the contest's exchange opens with a signal report: known by the header's contest
// name, or else judged by each line's shape.
enum class Exchange { ByShape, WithReport, WithoutReport };
// The contest name of a "CONTEST:" header line in upper case; empty for any other line.
QString ContestOfHeader(QStringView line);
Exchange ExchangeOfContest(QStringView contest);

// The band of a frequency field: a frequency in kHz, or a band designator of the VHF and higher
// bands ("50", "70", "144", "222", "432", "902", "1.2G", "2.3G", "3.4G", "5.7G", "10G", "24G").
// `qrg` gets the frequency text to store: the field as written, or a designator's default
// frequency. "??" when the field lies in no band of the log.
QString BandOfFrequency(const QString& field, QString* qrg);

// One QSO line, read. Every text is in upper case.
struct Line {
    bool ok = false;
    QString error;    // why the line was not read ("Bad date", "Bad time", "Too few fields", ...)
    QString modeCode; // as written ("PH", "CW", "RY", "DG", ...)
    QSO qso;          // DateTime, Callsign, Band, QRG, Mode, rstTX, rstRX; no country
};
// Reads a QSO line. The received call is the first field of the second half and must read as a
// call, else the line is rejected. Reports are taken only where the exchange has them (by
// `exchange`, or where both halves open with a report): in the aligned layout the texts of their
// columns (45 to 47 and 70 to 72), otherwise the first field of each exchange that looks like one
// (59 on phone, 599 or 5NN otherwise), so serial numbers and grids are not taken for reports.
// Reports default to "59" for PH and FM and to "599" otherwise when the line gives none. The WPX
// prefix is set from the call.
Line ReadQSOLine(QStringView line, Exchange exchange = Exchange::ByShape);

// "PH" SSB, "CW" CW, "RY" RTTY, "FM" FM; any other code the empty text.
QString ModeOfCode(const QString& code);

} // namespace Cabrillo
