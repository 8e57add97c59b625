#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class OwnedThread;

// A small SMTP client with optional TLS for alert mails and the log's signed upload, on libcurl
// (loaded at the first sending). Sending runs off the window's thread in the one form (an
// attachment grows with the log); its outcome comes back on the owner's thread as signals, so the
// caller's event loop keeps running and no nested loop is needed. Close() and the end end a sending
// within kEndMs, whatever step it is in (a server or a file that does not answer).
//
// Outcomes: mailSent() when every message was accepted; serverError(code, reply) when the server
// refused a command (log-in, sender, recipient, data), followed by error() with code 102 because the
// server's refusal ends the session; error() alone for every other failure, its code in
// LastErrorCode() mapped onto the socket codes the callers know:
//   100 the library could not be loaded or start, 102 the connection was refused, lost or closed, 103 the name
//   was not resolved, 105 the local address is in use, 106 a state or TLS failure, 107 a bad server
//   address or port, 108 out of memory, 104 anything else.
class SMTPsecure : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString from;
        QStringList to;
        QString subject;
        QString body;
        // Further header lines, in order (a name or value with a line break is refused).
        QList<QPair<QString, QString>> headers{};
        // Files sent as Base64 MIME attachments under their file names.
        QStringList attachments{};
    };

    static constexpr int kEndMs = 2000;

    explicit SMTPsecure(QObject* parent = nullptr);
    ~SMTPsecure() override;

    // Settings of the next sending.
    QString Address; // server host name or address
    int Port = 25;
    QString Username; // empty: no log-in
    QString Password;
    bool Secure = false;    // TLS: implicit on port 465, else STARTTLS required
    bool TlsWhenOffered = false; // without Secure: STARTTLS when the server offers it
    int ConnectionType = 1; // the TLS version is negotiated with the server
    QString CACertificates; // a file of extra trusted CA certificates (tests); empty: the system's
    int TimeoutSeconds = 60;

    void AddMessage(const Message& m) { messages_.push_back(m); }
    void ClearMessages() { messages_.clear(); }
    int MessageCount() const { return int(messages_.size()); }

    // Starts sending the messages given; false when a sending is under way or there is none, or
    // when an address or header holds a line break or an attachment cannot be read (the code 107 in
    // LastErrorCode()).
    bool SendMail();
    // True from SendMail until the outcome was signalled.
    bool IsSending() const { return sending_; }
    // Bytes not yet handed to the server (0 when idle), as callers that wait for the end ask.
    qint64 BytesLeftToSend() const { return sending_ ? 1 : 0; }
    int LastErrorCode() const { return lastError_; }
    // What the last failed sending's error was, in words (libcurl's, or "libcurl could not be
    // loaded: …" with code 100); empty after a refusal before sending or a success.
    const QString& LastErrorText() const { return lastErrorText_; }
    // Ends a sending under way (within kEndMs); no signal follows.
    void Close();

    // The socket code of a libcurl result (see above).
    static int MapCurlError(int curlCode);

    // One sending's inputs and outcome, shared with the worker thread.
    struct Job;

signals:
    void error();
    void mailSent();
    void serverError(int code, const QString& message);

private:
    void finish(const std::shared_ptr<Job>& job);

    std::vector<Message> messages_;
    std::shared_ptr<Job> job_;
    bool sending_ = false;
    int lastError_ = 0;
    QString lastErrorText_;
    std::unique_ptr<OwnedThread> worker_; // last: what it hands back goes to the members above
};
