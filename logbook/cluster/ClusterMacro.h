#pragma once

#include <QString>

// The cluster command macros: a command text whose placeholders stand for data of the QSO on
// screen and of the last logged QSO, and whose marker "%TX" means "send at once".
//
// Placeholders and the marker are found in the macro's own text only, without regard to letter
// case. A value is inserted once as it stands, with its control characters removed: text typed into
// a QSO field never becomes a placeholder, a "%TX" marker or a second command line.
namespace ClusterMacro {

// The data the placeholders stand for, already chosen (see ChooseQRG, ChooseLastQRG).
struct Values {
    QString Call, QRG, RST, Note, Manager, DXLocator;
    QString LastCall, LastQRG, LastRST, LastNote, LastManager, LastLocator;
};

struct Result {
    QString text;      // the filled-in command; with `send`, without the markers and trailing blanks
    bool send = false; // the macro held "%TX"
};

Result Expand(const QString& macro, const Values& values);

// The frequency of "%QRG": the transceiver's `qrg`; with the digital-mode window open, an RTTY or
// PSK mode and a receive frequency above 1800 kHz, that one with one decimal; when the result is
// below 100 kHz (or no number), the main window's frequency field.
QString ChooseQRG(const QString& qrg, bool rttyOpen, const QString& mode, const QString& rttyRxQrg,
                  const QString& editQrg);
// "%LastQRG": the last QSO's frequency, or the last logged one when that is below 100 kHz.
QString ChooseLastQRG(const QString& lastQrg, const QString& lastLoggedQrg);
// "%Manager"/"%LastManager": "via " and the manager, or nothing.
QString Via(const QString& manager);

} // namespace ClusterMacro
