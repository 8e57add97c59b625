#pragma once

// What the transceiver module's own files share.

#include "logbook/rig/TrxDecode.h"

namespace TRCVR {

// The session end of transceiver 1: a keyed transmitter is released on the route that keyed it.
void ReleasePTTForSessionEnd();
// PTT state back to a fresh program's.
void ResetPTT();

// One command step to transceiver 1 or 2: its writer (serial port or router) or its SdrDx link.
void WriteStep(int trx, const CatStep& step);
// Queues a command operation for transceiver 1 or 2.
void SendSteps(int trx, const QList<CatStep>& steps);
// The cross-mode macro of mode group 1 CW, 2 data or 3 voice goes to transceiver 1 one second from
// now; the group counts as sent at once, so replies during the second do not send it again.
void SendCrossModeMacro(int group);

// Letter case aside, the same text.
inline bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
// What follows a frequency on the other transceiver's label.
inline const QString kKHz = QStringLiteral(" kHz");

// What the program has just sent transceiver `trx` counts as its last report, a frequency when
// `kHz` > 0 and a mode when `formMode` is not empty: a radio that does not report what it was set
// to is known to be there all the same, until it reports otherwise. While that transceiver is the
// form's and no logged QSO is edited, the form shows it as it shows a report, so that the QSO
// typed next is logged there also without a reset of the form in between.
void KeepSent(int trx, double kHz, const QString& formMode);
// What a tuning of transceiver `trx` to `kHz` and `mode` (as Tune takes them) will have set, kept
// as KeepSent keeps it from the moment the tuning is decided: the frequency when a set-frequency
// command goes out for it, the mode when a mode command does. The tuning's second command waits
// for a pause, during which a form reset or a QSO typed must not take the radio's earlier report.
void KeepTuning(int trx, double kHz, const QString& mode);
// Whether SetModeOn(trx, mode) sends transceiver `trx` a command.
bool SetsMode(int trx, const QString& mode);

// What a reply says, on the form of the active transceiver or the labels of the other one.
// The form's frequency (when `kHz` > 0); a move away from the last call's frequency clears the
// form where the operator asked for it.
void ShowFrequency(WinMain& w, double kHz, const QString& qrgText);
// The form's mode (when not empty), but an SSB report with `ignoreSSB`; with `keepPsk` a finer PSK
// mode the operator typed stays.
void ShowMode(WinMain& w, const QString& mode, bool ignoreSSB = false, bool keepPsk = false);
// The labels of the inactive transceiver; true when one of them changed.
bool ShowInactive(WinMain& w, double kHz, const QString& qrgText, const QString& mode);

} // namespace TRCVR
