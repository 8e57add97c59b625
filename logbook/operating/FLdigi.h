#pragma once

// The fldigi link: keeps the logbook and the digital-mode program fldigi in step over its XML-RPC
// interface. Every part of the logbook that wants to talk to fldigi appends a command to the queue
// FldigiCommand; the main window's 250 ms timer sends one entry per tick, each reply is carried
// into the QSO form, and the QSOs fldigi wrote into its own ADIF log are imported.

#include "logbook/app/AskedHook.h"
#include "common/records/QSO.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

class HttpTransfer;
class MainWindowFace;
class QObject;

namespace FLdigi {

// --- Module state ---------------------------------------------------------------------------------

// fldigi's XML-RPC server: a host, optionally with ":" and a port, which then wins over Port.
extern QString Host;
extern int Port;
// Send the transceiver's frequency and mode to fldigi ("FldSendTRX").
extern bool SendTrxData;
// Ask fldigi for its frequency and modem every 750 ms ("FldReadTRX").
extern bool ReadTRXData;
// The request sent last whose reply is awaited ("SetQRG", ..., "AskForCall"); empty once handled.
extern QString LastCmd;
// fldigi's last frequency reply that was taken over, exactly as it came.
extern QString LastQRG;
// fldigi's ADIF log ("FldLogPath"); "Nil" when none was chosen.
extern QString FlDigiPath;
// The newest QSO seen in fldigi's log at the last import, and the log's modification time then.
extern QDateTime LastQSO;
extern QDateTime LastChange;
// The command queue, first entry sent first: a name, optionally "," and one argument.
extern QStringList FldigiCommand;

// --- Settings and the queue ------------------------------------------------------------------------

// Loads the settings, resets the log-change mark and LastCmd, switches the read-back timer. The
// queue is left as it is.
void FldInit(MainWindowFace& w);
// Sends the first queued command, if any (one per tick of the main window's TimerFldigi).
void SendTimedCommand(MainWindowFace& w);

// The transceiver producers' queue rules. A frequency replaces the one waiting (at most one
// "SetQRG" entry waits, the newest, at the end); a mode replaces the waiting one when asked to.
void QueueSetQRG(const QString& hertz);
void QueueSetMode(const QString& mode, bool replaceWaiting);

// --- Requests -------------------------------------------------------------------------------------

// Each posts one request and returns at once; the guards (SendTrxData, an empty argument) send
// nothing and leave LastCmd as it is. Only SendTimedCommand calls them.
void SetQRG(MainWindowFace& w, const QString& hertz);
void SetMode(MainWindowFace& w, const QString& mode);
void SetCallsign(MainWindowFace& w, const QString& call);
void AskForQRG(MainWindowFace& w);
void AskForMode(MainWindowFace& w);
void AskForCall(MainWindowFace& w);

// The XML-RPC body of a call: "methodCall" with "methodName" and, when `type` is given ("double",
// "string"), one parameter of that type whose text is `argument` unchanged (escaped as XML needs).
QByteArray RequestBody(const QString& method, const QString& type = {}, const QString& argument = {});

// Where a request goes: the server part of Host (a leading "scheme://" skipped, up to the first
// "/"), the host name in it, and its ":port" or else `port`.
struct Server {
    QString hostHeader; // what the "Host" header carries
    QString host;
    int port = 0;
};
Server ServerOf(const QString& host, int port);
// fldigi's XML-RPC address at `host` and `port`: "http://host:port/RPC2".
QUrl RpcUrl(const QString& host, int port);

// --- Replies --------------------------------------------------------------------------------------

// fldigi answers with one value or a short list at once: an answer past this size, or not ended
// this long after it was asked, is given up (with a warning saying which) and nothing of it is read.
constexpr qint64 kReplyMaxBytes = 1024 * 1024;
constexpr int kReplyDeadlineMs = 10000;
// Posts the XML-RPC call `body` (to the call `method`) to `url` on a transfer of `owner`'s, with
// "Content-Type: text/xml" and the headers given ("Host", "User-Agent"), held to those bounds:
// past the size it is given up having read no more than a little past it, however fast it comes.
// `idleMs`: no byte for this long, given up (0: only the bounds above). finished() always follows.
HttpTransfer* Post(QObject* owner, const QUrl& url, const QByteArray& body, const QString& method,
                   const QList<QPair<QByteArray, QByteArray>>& headers = {}, int idleMs = 0);
// A finished answer of Post: its HTTP status (0 when it failed or was given up) and its body.
struct Answer {
    int status = 0;
    QByteArray body;
};
Answer TakeAnswer(HttpTransfer* transfer);

// What a reply body holds, taking the first node at each level (whitespace-only text is none).
struct ReplyValue {
    enum class Kind {
        Malformed, // not well-formed XML: dropped without any change
        Missing,   // no document element, param or value: no change
        Fault,     // the first child is not "params": nothing taken, LastCmd emptied
        Value,     // `text` is the value (empty for an empty value)
    };
    Kind kind = Kind::Malformed;
    QString text;
};
ReplyValue ReadReply(const QByteArray& body);

// The log mode of an fldigi modem name (any letter case); empty for a name outside the table.
QString LogModeOf(const QString& modemName);
// The kHz of a frequency reply in Hz (the number at its start); 0 when it holds no positive number.
double ReplyKHz(const QString& value);
// kHz with one decimal and a point, whatever the user's number format ("7035.0").
QString KHzText(double kHz);

// The body of a reply with status 200 as the answer of the request in flight. A reply that no
// request in flight carries (one overtaken by a newer request) is dropped.
void ParseData(MainWindowFace& w, const QByteArray& content);
// The same for a reply known to answer `request` (the name LastCmd would hold).
void ParseData(MainWindowFace& w, const QString& request, const QByteArray& content);

// --- Import of fldigi's log -----------------------------------------------------------------------

// Imports fldigi's log when its modification time moved on (the log timer, the menu command): it
// starts the import (Imports::FldigiImportRun), which reads, checks and stores off the window's
// thread and moves the marks at its end; nothing while one runs.
void CheckForNewQso();
// An import started by CheckForNewQso has not ended yet.
bool ImportRunning();
// True when the log holds no QSO with the QSO's call, date-time, mode and band. When `ok` is given,
// it tells whether the log could be asked at all (false: the answer is false and means nothing).
bool QsoIsNew(const QSO& qso, bool* ok = nullptr);

// --- Names the main window's tests still use -----------------------------------------------------

// The port the link's socket was last pointed at (the socket's 7362 until the first request).
extern int FldPort;
// The methods posted, newest last (the last hundred).
extern QStringList sent;
// The loading of the settings ("FLdigi.FldInit") and every reply handed to ParseData with the
// request it answers ("FLdigi.ParseData AskForQRG").
extern AskedHook asked;

} // namespace FLdigi
