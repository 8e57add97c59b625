#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class OwnedThread;

// One HTTP request and its answer, carried by libcurl as one work on an OwnedThread, so the
// caller's thread never waits on the network. The protocol is curl's (its redirects, proxies and
// their challenges, TLS, cookies within one chain of redirects, compression asked for and undone,
// connections kept for the next request of the same transfer); what is kept is this object's:
// - the body and the lines that frame its chunks count against the byte limit as they come from
//   the connection, and the body curl has decoded counts against it too: past it the transfer is
//   given up with kTooLarge, having read no more than the read-ahead (curl's receive buffer) past
//   it however fast it comes, and an announced length past it is refused before any of the body;
// - status lines and headers of every answer of the chain (interim answers, redirects, a proxy's
//   and the trailers after the last chunk) count together against a bound of 256 KiB;
// - what the program does not understand is refused with its reason, never handed on as a page:
//   an address that is no valid web address, two different lengths, a transfer coding other than
//   chunked, a content coding curl does not know;
// - TLS is always verified (the system's authorities, and one file a caller may add), a redirect
//   never leads from https to plain http, and a request body never follows a redirect to another
//   host (curl sends no credentials there either: its unrestricted authentication stays off);
// - the proxy is chosen once for each request, off the caller's thread, and curl connects as
//   chosen: the application's own settings, else, where the environment sets any proxy variable,
//   the environment as curl's command reads it for every scheme (no_proxy's forms included; a
//   scheme it names no proxy for goes direct), else the system's settings (an auto-configuration
//   file among them, waited for within the request's bound and asked again by the next request
//   where it did not come, its entries tried in order where a proxy cannot be reached, direct
//   where it cannot be run); a proxy's refusal is told in the proxy's own words;
// - an answer that ends before its headers do is an error, never an answer.
// Used by the web view's pages and pictures, the station picture, fldigi's answers and every
// HttpSocket.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method = "GET";
        QUrl url;
        // In the order they are to be sent; a "Host" given here stands for the address's own.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Redirects followed before the answer is handed on (0: a redirect is an answer as any other).
        int maxRedirects = 0;
        // No byte sent or received for this long: given up with TimeoutError (0: no bound here).
        int idleMs = 0;
        // The most of the body kept, with the framing of its chunks (-1: no bound).
        qint64 maxBytes = -1;
        qint64 readAheadBytes = kDefaultReadAheadBytes;
    };
    static constexpr qint64 kDefaultReadAheadBytes = 256 * 1024;

    // The codes of error(): those of QNetworkReply::NetworkError, and this one of our own.
    static constexpr int kTooLarge = 1001;
    // What the quit waits for the transfers under way at most.
    static constexpr int kEndMs = 1000;
    // What abort() and this object's end wait for the work at most: woken from its wait for the
    // connection, it ends within a moment; one still inside a step of curl's after that ends on
    // its own, holding only what it works on.
    static constexpr int kDropMs = 50;
    // Asks every transfer under way to stop (the program's quit does, for the transfers of windows
    // that are not deleted) and waits at most `ms` for them; true when none runs any more.
    static bool EndAll(int ms);

    // A file of authorities trusted beside the system's from the next transfer on (empty: none),
    // for a server whose certificate a private authority signed (the tests' one).
    static void SetExtraAuthorities(const QString& pemFile);
    static QString ExtraAuthorities();

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Starts `request` (a request under way is abandoned first, silently).
    void start(const Request& request);
    // Ends the transfer at once: nothing more comes and no signal follows.
    void abort();
    // Ends the exchange under way as failed with `code` and `words`: finished() follows at once.
    void giveUp(int code, const QString& words);
    bool isRunning() const { return running_; }
    bool isFinished() const { return finished_; }

    // The answer's status, 0 until its headers are in.
    int status() const { return status_; }
    QByteArray reason() const { return reason_; }
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return headers_; }
    // The value of a header (names compared without case), empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The announced length of the body, -1 when not announced.
    qint64 contentLength() const { return contentLength_; }
    // The address that answered (the request's, or the last redirect's).
    QUrl url() const { return url_; }
    // The body that has come and not yet been taken.
    QByteArray readAll();
    // Body bytes that have come so far.
    qint64 received() const { return received_; }
    // 0 (QNetworkReply::NoError) or the code of what went wrong; a status of 400 or more is no error.
    int error() const { return error_; }
    QString errorString() const { return errorString_; }
    // Why the server's certificate was refused ("self-signed", "expired", "for another host", ...),
    // empty unless the handshake failed on it.
    QString certificateWords() const { return certificateWords_; }

    struct Job;

signals:
    // Body bytes of the request sent so far, of `total` (only for a request with a body).
    void uploadProgress(qint64 sent, qint64 total);
    // The status and headers of the (final) answer are in.
    void headersReceived();
    // Body bytes came (readAll takes them).
    void readyRead();
    // The exchange ended: a whole answer, or error() tells why not.
    void finished();

private:
    struct Kept;
    void ended(const std::shared_ptr<Job>& job);
    void fail(int code, const QString& words);
    void dropWork();

    std::unique_ptr<OwnedThread> work_;
    std::shared_ptr<Job> job_;
    // The connections of earlier transfers, taken by the next one.
    std::shared_ptr<Kept> kept_;
    bool running_ = false;
    bool finished_ = false;
    int status_ = 0;
    QByteArray reason_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    qint64 contentLength_ = -1;
    QUrl url_;
    qint64 received_ = 0;
    int error_ = 0;
    QString errorString_;
    QString certificateWords_;
};
