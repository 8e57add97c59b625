#pragma once

// The Club Log exchange: the account, real-time uploads and the open log's change queue. Every
// request goes out on the main window's one Club Log socket, each after the answer (or error) of
// the one before; none is dropped. One upload worker runs at a time; one asked for meanwhile runs
// when it has handed over its request.

#include "common/records/QSO.h"
#include "logbook/app/AskedHook.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>


namespace Clublog {

// The account (from the log's settings; the password from the credential store) and the
// program's API key (setting "ClublogApiKey", empty unless set).
extern QString UserName, Password, Callsign, ApiKey;
extern bool RealTime;

// What a Club Log request carries on the socket until its answer: the log it came from, the queue
// rows an upload read (their ids and texts), or the queue row of a deletion.
struct Carried {
    QString log;
    QList<qint64> rows;
    QStringList texts;
    qint64 deletion = -1;
};

// Prepares the open log's change queue (triggers, queued deletions back to "D"); with real-time
// upload on, sends the waiting deletions and ready rows.
void Init();
// Starts an upload of the ready rows on the worker (or after the running one).
void FileUpload();
// The operator's uploads: the whole log, the QSOs selected in the log list, the new and changed
// ones (and then the deletions).
void FullFileUploadInit();
void PartlyFileUploadInit();
void NewFileUploadInit();
// Turns every queue row in state "M" into a modification record and starts an upload, also when
// there was none (the confirmation windows' close).
void ModifyInit();
// One edited QSO: its modification record from the QSO before and after the edit.
void ModifyInit(const QSO& before, QSO& after);
// The service accepted an upload: its carried rows still "R" with the text read are sent.
void FileUploadFinished(const Carried& carried);
// The service accepted a deletion: its queue row goes.
void DeleteDeadEntries(const Carried& carried);
// Posts the first queued deletion, if any.
void DeletedUploadInit();
// The service refused the account (403): no automatic request goes out until the account changes
// or the operator uploads.
void PauseAutomaticRequests();
extern bool AutomaticRequestsPaused;
// The operator asked for an upload from the menu: automatic requests may go again.
void OperatorAsked();
// The socket's answer or error for the outstanding request came: the next queued request goes.
void RequestEnded();
// Requests waiting for the socket, and whether the upload worker runs.
int QueuedRequests();
bool UploadRunning();

// The band id of a deletion: the band name's leading number in its shortest form ("1.25m" 1.25).
QString BandId(const QString& band);
// The modification record of two QSOs for the call `callsign`.
QString ModificationRecord(const QString& callsign, QSO& first, QSO& second);

// Kept for tests of the callers: what the module was asked ("Clublog.Init", ...).
extern AskedHook asked;

} // namespace Clublog

Q_DECLARE_METATYPE(Clublog::Carried)
