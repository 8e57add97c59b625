#pragma once

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

class HttpTransfer;
namespace SaveFile {
class Writer;
}
class QTimer;

// An HTTP client socket of a window, over one HttpTransfer (libcurl, off the window's thread): one
// request outstanding at a time (a new one abandons the one before, silently: the abandoned request
// gets no event), its reply handed back together with the request and whatever context the caller
// gave it, failures and time-outs as error(code). TLS certificates are always verified; redirects
// are handed to the caller, never followed; the connection stays for the socket's next request.
// The log names the method, host and path only: never a query, a form value or a body, which may
// carry a password.
class HttpSocket : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method = "GET";
        QUrl url;
        QByteArray body;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers; // in the order they are to be sent
        QString downloadFile; // non-empty: the reply body goes to this file (written whole)
        QVariant context;     // the caller's, handed back with the reply or the error
        // The body is what was asked for (a report, a list): an answer of another status than 2xx
        // is then error(kErrorStatus), its words naming the status, and its body is never handed on.
        bool wantsBody = false;
    };
    struct Reply {
        Request request;
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body; // empty for a download
        QString file;    // a download: the file written
        // The request's address as the caller made it (for comparing endpoints).
        QString url() const { return request.url.toString(); }
    };

    // The codes of error(): those of QNetworkReply::NetworkError, and these of our own.
    static constexpr int kTimeout = 4;           // no complete answer within TimeoutMs
    static constexpr int kFileNotWritten = 1000; // a download that could not be written to its file
    static constexpr int kTooLarge = 1001;       // the answer passed MaxBytes
    static constexpr int kTooSlow = 1002;        // the answer was not complete within DeadlineMs
    static constexpr int kPlainRefused = 1003;   // a secret for another host over plain http
    static constexpr int kErrorStatus = 1004;    // an error status where a body was asked for

    explicit HttpSocket(const QString& name, QObject* parent = nullptr);
    ~HttpSocket() override;

    // Time a request may go without any progress (bytes sent or received) before it fails, so a
    // long download on a slow link goes on while a silent server is given up.
    int TimeoutMs = 30000;
    // The most an answer may hold, and the time the whole answer may take however steadily it
    // comes: past either the request is given up and nothing of it is kept. Each service sets what
    // fits it (a look-up page, a user list, the confirmation report of a big log).
    qint64 MaxBytes = 16 * 1024 * 1024;
    // The most of an answer read from the system ahead of this socket's counting: an answer past
    // MaxBytes is given up having read no more than this past it, however fast it comes.
    static constexpr qint64 kReadAheadBytes = 512 * 1024;
    int DeadlineMs = 120000;
    // The last error of this socket in words ("the server's certificate is not trusted:
    // self-signed", "the connection was closed", ...), empty when the last request succeeded.
    QString errorText() const { return errorText_; }
    // Words for an error code of error() (without the certificate details errorText() has).
    static QString ErrorWords(int code);
    // A plain http address of a host that is not this computer: a request carrying a password
    // must not go there.
    static bool IsPlainRemote(const QUrl& url);
    // Sends `request` unless IsPlainRemote(its url): then nothing goes out and error(kPlainRefused)
    // follows, its words naming `setting`.
    void sendSecret(const Request& request, const QString& setting);
    // The category the socket's traffic is logged under (the owning folder's).
    void setLogCategory(const QLoggingCategory& (*category)()) { category_ = category; }

    void send(const Request& request);
    void get(const QUrl& url, const QVariant& context = {});
    // A URL-encoded form: every name and value percent-encoded ("+" too), in the given order.
    void postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields,
                  const QVariant& context = {});
    static QByteArray formBody(const QList<QPair<QString, QString>>& fields);
    void download(const QUrl& url, const QString& file, const QVariant& context = {});
    // Abandons the outstanding request; no event follows for it.
    void abandon();
    bool busy() const;
    QString name() const { return objectName(); }

signals:
    // The request reached the server (its bytes began to go out).
    void connected();
    // Bytes of the request body sent so far and still to send.
    void sendProgress(qint64 sent, qint64 left);
    void headersReceived(const HttpSocket::Reply& reply);
    // An answer of any HTTP status.
    void pageReceived(const HttpSocket::Reply& reply);
    // A download's answer of any HTTP status; the file holds the body when the status was 200.
    void downloadComplete(const HttpSocket::Reply& reply);
    // No answer: refused, lost, timed out, TLS refused, ...
    void error(int code, const HttpSocket::Request& request);

private:
    void finished();
    void markConnected();
    void fail(int code, const QString& detail = {});
    // errorText() for `code`, with the transfer's own words where they say more than the code.
    void describe(int code, const QString& detail = {});
    void finishDownload(Reply& r);
    QString where(const QUrl& url) const;

    HttpTransfer* transfer_;
    Request request_;
    // A download's file while it comes (a killed run's work file goes at the next start).
    SaveFile::Writer* file_ = nullptr;
    bool fileFailed_ = false;
    bool connected_ = false;
    QTimer* timer_ = nullptr;
    QTimer* deadline_ = nullptr;
    QByteArray body_;
    QString errorText_;
    QString sslWords_;
    const QLoggingCategory& (*category_)();
};

Q_DECLARE_METATYPE(HttpSocket::Reply)
Q_DECLARE_METATYPE(HttpSocket::Request)
