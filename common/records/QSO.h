#pragma once

#include "common/records/Country.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// One contact as it travels between the QSO form, the log, imports, exports and uploads. Every
// text starts empty, `id` 0 and `dxcc` without a country: the creator attaches one before the QSO
// goes to the log writer or an ADIF writer. Several QSOs may share one Country (a change through
// one is seen through the others), hence the shared pointer.
struct QSO {
    QString DateTime; // UTC start as SQL date-time text "YYYY-MM-DD hh:mm:ss"
    QString Callsign;
    QString Band; // band name, "160m" to "33cm"
    QString rstRX;
    QString rstTX;
    QString QRG;   // kHz, "." as decimal separator
    qint32 id = 0; // row id in table `logbook`; 0 when not read from the log
    QString Mode;
    QString note;
    std::shared_ptr<Country> dxcc; // columns dxcc, cnt, cq, itu, dxccadif come from it
    QString Manager;
    QString QSL;     // paper-QSL status letter
    QString LotWQSL; // LoTW status letter
    QString State;
    QString QSLInDate;  // YYYY-MM-DD
    QString QSLOutDate; // YYYY-MM-DD
    QString County;
    QString Locator;
    QString eQSL;   // eQSL status letter
    QString QSLmsg; // message for the card; not a log column
    QString Iota;
    QString SatMode;
    QString SatName;
    QString SatRxBand;
    QString Power; // watts, or a power-class name ("High Power", "QRP", ...)
    QString Name;
    QString QTH;
    QString Prefix;  // WPX prefix of Callsign, set by SetPrefix()
    QString Clublog; // Club Log queue state (table aux, column clublog)
    QString ClAdif;  // ADIF record last queued for Club Log (table aux, column cladif)

    // Sets Prefix to the WPX prefix of the current Callsign (DXCC::GetPrefix).
    void SetPrefix();
    // The same, with the prefix built in `buffer` when nothing else shares it and it has room (a
    // reader that fills one QSO record after record allocates nothing for it).
    void SetPrefix(QString buffer);
};
