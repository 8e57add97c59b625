#pragma once

// The Club Log exchange: the account, real-time uploads and the open log's change queue.

#include "logbook/app/AskedHook.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Clublog {

extern QString UserName, Password, Callsign;
extern bool RealTime;

// What a Club Log request carries on the socket until its answer: the queue rows an upload read
// (their ids and texts), or the queue row of a deletion.
struct Carried {
    QList<qint64> rows;
    QStringList texts;
    qint64 deletion = -1;
};

// Prepares the open log's change queue (triggers, queued deletions back to "D").
void Init();
// The operator's uploads: the whole log, the QSOs selected in the log list, the new and changed
// ones (and then the deletions).
void FullFileUploadInit();
void PartlyFileUploadInit();
void NewFileUploadInit();
// Turns every queue row in state "M" into a modification record and starts an upload, also when
// there was none (the confirmation windows' close).
void ModifyInit();
// The service accepted an upload: its carried rows are sent.
void FileUploadFinished(const Carried& carried);
// The service accepted a deletion: its queue row goes.
void DeleteDeadEntries(const Carried& carried);
// Reports the next queued deletion, if any.
void DeletedUploadInit();
// The service refused the account (403): no automatic request goes out until the settings change
// or the operator uploads.
void PauseAutomaticRequests();
extern bool AutomaticRequestsPaused;

// While the module is a stand-in: what it was asked ("Clublog.Init").
extern AskedHook asked;

} // namespace Clublog

Q_DECLARE_METATYPE(Clublog::Carried)
