// A web server's answer as HttpTransfer meets it, over a real connection of 127.0.0.1. The input
// says how the answer is framed (chunked with any line ending curl takes or not, with a length, up
// to the end of the connection, or raw bytes) and gives its body: every transfer ends, and one
// taken as whole has the status that was sent and exactly the body that was sent, however its
// framing was written; an answer framed as the protocol says is taken.
//
// Input: byte 0 the framing, 1 the status, 2 the extra headers, 3 the last chunk's line, 4 the
// trailers; then the chunks (each a byte of length and line ending, then its bytes), or the body.
#include "FuzzSupport.h"

#include "common/platform/HttpTransfer.h"

#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// One answer for each connection, on a thread of its own: the request is read to its end, the
// answer written, the writing side closed (the end of a body without a length), and the
// connection held until the client closes it, so that nothing of the answer is lost to a reset.
class AnswerServer {
public:
    AnswerServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            fuzz::Fail("the answer server listens", QString::fromLocal8Bit(strerror(errno)));
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }
    quint16 port() const { return port_; }
    void setAnswer(const QByteArray& answer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        answer_ = answer;
    }

private:
    static bool readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    void serve() {
        for (;;) {
            const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            QByteArray request;
            char buffer[4096];
            while (!request.contains("\r\n\r\n") && request.size() < 64 * 1024 && readable(peer, 5000)) {
                const ssize_t n = ::read(peer, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, n);
            }
            QByteArray answer;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                answer = answer_;
            }
            for (qsizetype sent = 0; sent < answer.size();) {
                const ssize_t n = ::send(peer, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            ::shutdown(peer, SHUT_WR);
            while (readable(peer, 5000) && ::read(peer, buffer, sizeof buffer) > 0) {
            }
            ::close(peer);
        }
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::mutex mutex_;
    QByteArray answer_;
};

// The input read from its start; past its end every byte is 0.
struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    QByteArray bytes(size_t n) {
        n = std::min(n, size - at);
        const QByteArray b(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        return b;
    }
    QByteArray rest() { return bytes(size - at); }
    bool done() const { return at >= size; }
};

// The end of a chunk's size line: what the protocol writes, or what curl takes too (an extension,
// any bytes up to the line feed), the first of them never a digit of the size. `plain` is false
// for the latter.
QByteArray lineEnd(Reader& in, uint8_t choice, bool& plain) {
    switch (choice & 3) {
    case 0:
        return "\r\n";
    case 1:
        return ";name=value\r\n";
    case 2:
        plain = false;
        return "\r\x08\n";
    default: {
        plain = false;
        static const char firsts[] = {';', ' ', '\t', '\r'};
        const uint8_t t = in.byte();
        QByteArray tail = in.bytes(t & 7);
        tail.replace('\n', "");
        return firsts[(t >> 3) & 3] + tail + '\n';
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    static AnswerServer server;
    Reader in{data, size};
    static const int statuses[] = {200, 201, 203, 206, 299, 404, 410, 500, 503};
    const uint8_t framing = in.byte() % 4;
    const int status = statuses[in.byte() % std::size(statuses)];
    const uint8_t extra = in.byte(), last = in.byte(), trailers = in.byte();
    // Whether the answer is framed as the protocol says: then it is to be taken.
    bool plain = true;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Reason\r\n";
    if (extra & 1) head += "Server: fuzz\r\n";
    if (extra & 2) head += "Content-Type: text/plain; charset=utf-8\r\n";
    if (extra & 4) {
        QByteArray value = in.bytes((extra >> 3) & 15);
        value.replace('\r', "").replace('\n', "");
        if (value.contains('\0')) plain = false;
        head += "X-Note: " + value + "\r\n";
    }

    QByteArray sent, answer;
    switch (framing) {
    case 0: {
        QByteArray chunks;
        const QByteArray lastLine = "0" + lineEnd(in, last, plain);
        while (!in.done()) {
            const uint8_t s = in.byte();
            const QByteArray end = lineEnd(in, s >> 6, plain);
            const QByteArray piece = in.bytes(1 + (s & 0x3f));
            if (piece.isEmpty()) break;
            chunks += QByteArray::number(piece.size(), 16) + end + piece + "\r\n";
            sent += piece;
        }
        answer = head + "Transfer-Encoding: chunked\r\n\r\n" + chunks + lastLine +
                 ((trailers & 1) ? QByteArray("X-Trailer: 1\r\n") : QByteArray()) + "\r\n";
        break;
    }
    case 1:
        sent = in.rest();
        answer = head + "Content-Length: " + QByteArray::number(sent.size()) + "\r\n\r\n" + sent;
        // Bytes past the length are no part of the body.
        if (last & 1) answer += "HTTP/1.1 200 OK\r\n\r\n";
        break;
    case 2:
        sent = in.rest();
        answer = head + "Connection: close\r\n\r\n" + sent;
        break;
    default:
        answer = in.rest();
        break;
    }
    server.setAnswer(answer);

    HttpTransfer transfer;
    QByteArray body;
    QEventLoop loop;
    QObject::connect(&transfer, &HttpTransfer::readyRead, [&] { body += transfer.readAll(); });
    QObject::connect(&transfer, &HttpTransfer::finished, &loop, &QEventLoop::quit);
    bool late = false;
    QTimer::singleShot(30000, &loop, [&] {
        late = true;
        loop.quit();
    });
    HttpTransfer::Request request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(server.port()));
    request.idleMs = 10000;
    request.maxBytes = 1 << 20;
    transfer.start(request);
    loop.exec();
    FUZZ_CHECK(!late, QStringLiteral("no end of the transfer within 30 s"));
    body += transfer.readAll();

    const QString detail = QStringLiteral("error %1 (%2), status %3, %4 bytes of the body, %5 sent")
                               .arg(transfer.error())
                               .arg(transfer.errorString())
                               .arg(transfer.status())
                               .arg(body.size())
                               .arg(sent.size());
    FUZZ_CHECK(body.size() <= request.maxBytes, detail);
    if (framing == 3) return 0;
    if (plain) FUZZ_CHECK(transfer.error() == 0, detail);
    if (transfer.error() == 0) {
        FUZZ_CHECK(transfer.status() == status, detail);
        FUZZ_CHECK(body == sent, detail);
    }
    return 0;
}
