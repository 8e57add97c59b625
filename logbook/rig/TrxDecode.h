#pragma once

// What one complete transceiver reply says, read without touching any window or module state:
// the decoders of every command family as pure functions, and the set-frequency commands each rig
// type takes. The transceiver module applies the results (form, labels, fldigi, K3 panel).

#include <QByteArray>
#include <QList>
#include <QString>

namespace TRCVR {

// What a reply carried. Everything starts empty; a decoder sets only what its reply holds.
struct TrxReading {
    double QrgKHz = 0; // 0: no frequency
    QString QrgText;   // QrgKHz with one decimal and a point
    QString ModeText;  // the form's mode ("SSB" for either side band); empty: no mode
    QString FldigiMode;
    bool QrgToFldigi = false;
    bool TxStateKnown = false, TxOn = false;

    // Transceiver 1's data side band, when the reply sets it.
    bool sideBandSet = false;
    QString sideBand;
    // A request to send to the same transceiver at once (the IC-7700/7800 data-mode query).
    QByteArray query;
    // An SdrDx "log:" command.
    bool logRequest = false;

    // An Elecraft IF reply (transceiver 1): what the K3 state and panel take from it.
    bool elecraftIF = false;
    bool dataMode = false;     // mode digit 6 or 9
    int modeGroup = 0;         // 1 CW, 2 data, 3 voice, 0 none
    QString panelMode;         // empty: unchanged
    bool subModeSet = false;   // the sub-mode label is written (emptied outside the data modes)
    QString panelSubMode;
    bool splitOn = false;
    QString vfoAText;          // kHz with three decimals
};

// Which reply is read: the rig type and transceiver, and the settings the decoders consult.
struct DecodeContext {
    int trx = 1;
    int rigType = 0;
    bool k3Connected = false;
    int pskMode = 0, pskDataMode = 0, rttyMode = 0, rttyDataMode = 0;
};

// One reply, as the framing cut it out (an Icom frame without preamble, addresses and end byte).
TrxReading DecodeReply(const DecodeContext& ctx, const QByteArray& reply);

// ---- Frequency fields ----------------------------------------------------------------------------
// Each gives the frequency in hertz as decimal digits, or an empty text when a BCD field holds a
// digit above 9 (a damaged frame gives no frequency rather than a wrong one). A missing byte reads
// as 00.
QString MakeQRG(const QByteArray& field, int rigType);   // Icom CI-V, least significant first
QString MakeYaesuQRG(const QByteArray& field);           // FT-1000MP, binary, 10 Hz steps
QString MakeYaesuTwoQRG(const QByteArray& field);        // FT-817/857/897/847, BCD, 10 Hz
QString MakeYaesu990QRG(const QByteArray& field);        // FT-990, binary, 10 Hz steps
double MakeYaesu100QRG(const QByteArray& field);         // FT-100, 1.25 Hz steps, in hertz

// The one-decimal frequency text with a point (14074.0).
QString KHzText(double kHz);
// The number a text starts with (sign, digits, one decimal point); 0 when it starts with none.
double LeadingNumber(QByteArrayView text);

// ---- Commands ------------------------------------------------------------------------------------
// One command of a transceiver operation: bytes for the transceiver's writer, or a message for its
// SdrDx link; then a pause with the event loop running before the next command.
struct CatStep {
    enum Route { Writer, SdrDx, Wait };
    Route route = Writer;
    QByteArray bytes;
    int pauseMs = 0;
    bool operator==(const CatStep& o) const {
        return route == o.route && bytes == o.bytes && pauseMs == o.pauseMs;
    }
};

// The set-frequency commands of `rigType` on transceiver `trx` (1 or 2) for `kHz`; empty for a
// type without them, and for a frequency the command's digits cannot carry (negative, or more
// digits than its field).
QList<CatStep> FrequencyCommand(int rigType, int trx, double kHz);

// The CI-V address of an Icom rig type, -1 for the others.
int CivAddress(int rigType);
// How many BCD bytes an Icom rig type's frequencies take, in its replies and in the set-frequency
// command alike (its row's frequency digits): 4 for the IC-735, 5 for the others.
int CivFrequencyBytes(int rigType);

// Cuts the SdrDx program's TCP text into its messages, each ended by a zero byte, whatever the
// pieces the reads bring.
class SdrTextFramer {
public:
    static constexpr qsizetype kCap = 4096;
    QList<QByteArray> feed(const QByteArray& piece);
    void clear() { pending_.clear(); }

private:
    QByteArray pending_;
};

} // namespace TRCVR
