#pragma once

#include "common/platform/HttpSocket.h"
// Whole, not declared: the work's steps take the thread's Job, a class inside OwnedThread.
#include "common/platform/OwnedThread.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The Club Log upload's work off the window's thread: reads the ready rows of the change queue on a
// read-only connection of its own on the log named at its start, puts them behind the upload header
// and builds one request (one record: the real-time form; more: the log upload). It touches no
// window, socket or the main connection: status texts, messages and the request reach the owner's
// thread through the job, in the order posted. Run on the Club Log uploads' OwnedThread.
class ClublogUploadWork final {
public:
    // Copies of the account taken when the upload starts; the worker never changes them.
    QString userName, Password, Callsign, ApiKey;
    // The log file open when the worker was made ("" when none) and the service's address.
    QString LogFile, Host;
    // The network's state, asked on the main loop when the worker is made.
    bool NetworkUp = true;
    // What the upload hands back, called on the owner's thread.
    std::function<void(const QString& text, const QColor& colour)> Status;
    std::function<void(const QString& text)> Message;
    // The request with its carried rows in its context (Clublog::Carried).
    std::function<void(const HttpSocket::Request& request)> Request;

    // The upload text: the header and each text followed by CR LF.
    static QString UploadText(const QStringList& texts);
    // The log upload's multipart body for an upload text.
    static QByteArray MultipartBody(const QString& userName, const QString& password, const QString& callsign,
                                    const QString& apiKey, const QString& text);
    static QByteArray ContentType();

    // The work, on the thread; it gives up before its request when the owner ends it.
    void run(const OwnedThread::Job& job) const;

private:
    void SingleUpload(const OwnedThread::Job& job, const QString& text, const QVariant& carried) const;
    void status(const OwnedThread::Job& job, const QString& text, const QColor& colour) const;
    void message(const OwnedThread::Job& job, const QString& text) const;
    void request(const OwnedThread::Job& job, const HttpSocket::Request& r) const;
};
