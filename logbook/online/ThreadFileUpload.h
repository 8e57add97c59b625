#pragma once

#include "common/platform/HttpSocket.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

// The Club Log upload worker: reads the ready rows of the change queue on a read-only connection
// of its own on the log named at its start, puts them behind the upload header and builds one
// request (one record: the real-time form; more: the log upload). It touches no window, socket or
// the main connection: status texts, messages and the request reach the main loop as queued
// signals, in the order posted.
class ThreadFileUpload final : public QThread {
    Q_OBJECT
public:
    explicit ThreadFileUpload(QObject* parent = nullptr);
    ~ThreadFileUpload() override;

    // Copies of the account taken when the upload starts; the worker never changes them.
    QString userName, Password, Callsign, ApiKey;
    // The log file open when the worker was made ("" when none) and the service's address.
    QString LogFile, Host;
    // The network's state, asked on the main loop when the worker is made.
    bool NetworkUp = true;

    // The upload text: the header and each text followed by CR LF.
    static QString UploadText(const QStringList& texts);
    // The log upload's multipart body for an upload text.
    static QByteArray MultipartBody(const QString& userName, const QString& password, const QString& callsign,
                                    const QString& apiKey, const QString& text);
    static QByteArray ContentType();

signals:
    void status(const QString& text, const QColor& colour);
    void message(const QString& text);
    // The request with its carried rows in its context (Clublog::Carried).
    void request(const HttpSocket::Request& request);

protected:
    void run() override;

private:
    void SingleUpload(const QString& text, const QVariant& carried);
};
