#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslError>
#include <QUrl>

class QAbstractSocket;
class QTimer;

// One HTTP/1.1 request and its answer, over a socket of the caller's thread that this object alone
// reads. The socket's buffer holds at most the read-ahead and is read only from the caller's event
// loop, so an answer is taken from the system no further than the read-ahead past what has been
// counted here, however fast the server sends and however late the caller's thread runs: the rest
// waits in the system's buffers, and the server with it. Every byte of an answer counts against a
// bound: its status lines and headers, those of interim answers ("100 Continue") among them, and
// the trailers after its last chunk count together against a bound of headers (256 KiB); its body
// and the lines that frame its chunks (their sizes, extensions and line ends) count together
// against its byte limit. An answer past either is given up at that count with kTooLarge, so a
// server that keeps an answer going by its framing is stopped as one that sends too large a body.
// The web view's pages and pictures, the station picture, fldigi's answers and
// every HttpSocket's answer are read here. A reply of Qt's network access (QNetworkReply) has no such bound: its
// thread looks at the reply's buffer only between read passes, and one pass reads on while the
// socket has bytes.
//
// TLS certificates are always verified against the default configuration's authorities; redirects
// are followed only up to the number asked for, never from https to plain http; the connection
// goes where the application's proxy settings send it, as Qt's network access would (a web proxy
// fetches a plain address itself, a secure one is tunnelled), and is closed with the answer. No
// compression is asked for, so none is to be undone.
class HttpReader : public QObject {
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
        // The most of the body kept, with the framing of its chunks (-1: no bound); past it the
        // answer is given up with kTooLarge, an announced length past it before any of the body
        // is read.
        qint64 maxBytes = -1;
        qint64 readAheadBytes = kDefaultReadAheadBytes;
    };
    static constexpr qint64 kDefaultReadAheadBytes = 256 * 1024;

    // The codes of error(): those of QNetworkReply::NetworkError, and this one of our own.
    static constexpr int kTooLarge = 1001;

    explicit HttpReader(QObject* parent = nullptr);
    ~HttpReader() override;

    // Starts `request` (a request under way is abandoned first, silently).
    void start(const Request& request);
    // Closes the connection at once: nothing more is read and no signal follows.
    void abort();
    // Ends the exchange under way as failed with `code` and `words`: finished() follows at once.
    void giveUp(int code, const QString& words);
    bool isRunning() const { return phase_ != Phase::Idle && phase_ != Phase::Done; }
    bool isFinished() const { return phase_ == Phase::Done; }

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
    // The certificate faults the TLS handshake met (it then failed with SslHandshakeFailedError).
    QList<QSslError> sslErrors() const { return sslErrors_; }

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
    // Held while a socket's signal runs here: a handler of this reader's signals may end it.
    class InSocket {
    public:
        explicit InSocket(HttpReader* reader);
        ~InSocket();

    private:
        QPointer<HttpReader> reader_;
    };
    // The exchange under way as a signal's handler may end it: ended once it has ended (another
    // began) or this reader went with a handler.
    class Exchange {
    public:
        explicit Exchange(HttpReader* reader);
        bool ended() const;

    private:
        QPointer<HttpReader> reader_;
        unsigned generation_;
    };
    enum class Phase { Idle, Connecting, StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };
    void connectTo(const QUrl& url);
    void sendRequest();
    void wrote(qint64 n);
    void readSome();
    void closed();
    void socketFailed();
    // Takes what came through the answer's grammar; false once the exchange has ended or gone on
    // to a redirect.
    bool parse();
    bool headersDone();
    bool takeLine(QByteArray& line);
    // Counts `n` bytes against the headers' bound, or against the byte limit; false once past it,
    // the answer given up.
    bool countHeaders(qint64 n);
    bool countBody(qint64 n);
    void addBody(const QByteArray& bytes);
    void finish();
    void fail(int code, const QString& words);
    void dropSocket();
    void touch();

    Request request_;
    QUrl url_;
    QAbstractSocket* socket_ = nullptr;
    QTimer* idle_;
    Phase phase_ = Phase::Idle;
    int redirects_ = 0;
    unsigned generation_ = 0;
    int inSocket_ = 0;
    QByteArray in_;
    qint64 headerBytes_ = 0;
    qint64 written_ = 0;
    qint64 headersSize_ = 0; // every line outside the body, of interim answers and trailers too
    qint64 counted_ = 0;     // the body and the framing of its chunks, against the byte limit
    qint64 left_ = 0; // of the body or of the chunk
    bool untilClose_ = false;
    bool forward_ = false; // the request goes to a web proxy, which fetches the address itself
    QString proxyUser_, proxyPassword_;
    bool newBody_ = false;
    int status_ = 0;
    QByteArray reason_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    qint64 contentLength_ = -1;
    QByteArray body_;
    qint64 received_ = 0;
    int error_ = 0;
    QString errorString_;
    QList<QSslError> sslErrors_;
};
