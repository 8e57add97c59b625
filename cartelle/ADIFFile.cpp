#include "cartelle/ADIFFile.h"

#include "common/platform/PrivateCopy.h"

#include <QStringDecoder>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cartelle::ADIF {

namespace {

enum class Mark { None, RecordEnd, HeaderEnd };

// Looks through data[i, n) for the end of "<eor>" or "<eoh>" (any letter case) and returns the
// index after the first one, with `mark` telling which; n and Mark::None when none ends there.
// `state` carries a mark begun at the end over to the next bytes: 1 "<", 2 "<e", 3 "<eo", 4 "<eor",
// 5 "<eoh".
qsizetype scanToMark(const char* data, qsizetype i, qsizetype n, int& state, Mark& mark) {
    mark = Mark::None;
    while (i < n) {
        if (state == 0) {
            const void* open = std::memchr(data + i, '<', std::size_t(n - i));
            if (!open) return n;
            i = static_cast<const char*>(open) - data + 1;
            state = 1;
            continue;
        }
        const char c = data[i++];
        const char lower = char(c | 0x20); // ASCII letters only: no other byte becomes e, o, r or h
        switch (state) {
        case 1:
            state = lower == 'e' ? 2 : 0;
            break;
        case 2:
            state = lower == 'o' ? 3 : 0;
            break;
        case 3:
            state = lower == 'r' ? 4 : lower == 'h' ? 5 : 0;
            break;
        default: {
            const int begun = state;
            state = 0;
            if (c == '>') {
                mark = begun == 4 ? Mark::RecordEnd : Mark::HeaderEnd;
                return i;
            }
        }
        }
        if (state == 0 && c == '<') state = 1;
    }
    return n;
}

// How many of the first n bytes are whole UTF-8 sequences as far as one can tell without the bytes
// after them: a sequence begun in the last three bytes may go on in the next piece.
qsizetype wholeSequences(const char* data, qsizetype n) {
    for (qsizetype i = n - 1; i >= 0 && i >= n - 3; --i) {
        const auto c = uchar(data[i]);
        if (c < 0x80) break;
        if (c >= 0xC0) return i;
    }
    return n;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::optional<FileCount> CountFile(const QString& path, const std::atomic<bool>& stop,
                                   CountProgress& progress, QString* why) {
    const auto fail = [why](const QString& reason) -> std::optional<FileCount> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return fail(qt_error_string(errno));
    // A named pipe opens without waiting for its other end; its bytes are waited for below.
    const bool once = !S_ISREG(st.st_mode);
    const Descriptor in{::open(name.constData(), O_RDONLY | O_CLOEXEC | (once ? O_NONBLOCK : 0))};
    if (in.fd < 0) return fail(qt_error_string(errno));
    FileCount count;
    if (once) {
        count.copy = std::make_shared<PrivateCopy>();
        if (!count.copy->create()) return fail(count.copy->errorString());
    }
    // A piece, after the bytes of a UTF-8 sequence the piece before ended in.
    const std::unique_ptr<char[]> buffer(new char[std::size_t(kPiece) + 4]);
    qsizetype carried = 0;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded only for the check, into the same letters each time.
    const std::unique_ptr<QChar[]> letters(new QChar[std::size_t(utf8.requiredSpace(kPiece + 4))]);
    const auto checkUtf8 = [&](qsizetype n) {
        utf8.appendToBuffer(letters.get(), QByteArrayView(buffer.get(), n));
        if (utf8.hasError()) count.utf8 = false;
    };
    int state = 0;
    bool header = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastByte = Clock::now();
    while (!stop.load()) {
        if (once) {
            pollfd p{in.fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR) return fail(qt_error_string(errno));
            if (ready <= 0) {
                if (Clock::now() - lastByte > std::chrono::milliseconds(kPipeIdleMs))
                    return fail(
                        QStringLiteral("nothing came from it for %1 seconds").arg(kPipeIdleMs / 1000));
                continue;
            }
        }
        char* piece = buffer.get() + carried;
        const ssize_t n = ::read(in.fd, piece, std::size_t(kPiece));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return fail(qt_error_string(errno));
        }
        if (n == 0) {
            if (count.utf8 && carried > 0) checkUtf8(carried);
            return count;
        }
        lastByte = Clock::now();
        if (once) {
            if (count.bytes + n > kMostPipeBytes)
                return fail(QStringLiteral("it holds more than %1 MiB").arg(kMostPipeBytes >> 20));
            if (!count.copy->write(count.bytes, piece, n)) return fail(count.copy->errorString());
        }
        Mark mark = Mark::None;
        for (qsizetype at = scanToMark(piece, 0, n, state, mark); mark != Mark::None;
             at = scanToMark(piece, at, n, state, mark)) {
            if (mark == Mark::RecordEnd)
                ++count.recordEnds;
            else if (!header) {
                header = true;
                count.recordsFrom = count.bytes + at;
            }
        }
        count.bytes += n;
        if (count.utf8) {
            const qsizetype have = carried + n;
            const qsizetype whole = wholeSequences(buffer.get(), have);
            checkUtf8(whole);
            carried = count.utf8 ? have - whole : 0;
            std::memmove(buffer.get(), buffer.get() + whole, std::size_t(carried));
        }
        progress.bytes = count.bytes;
        progress.recordEnds = count.recordEnds;
    }
    return fail(QString());
}

RecordReader::RecordReader(const QString& path, const FileCount& count)
    : copy_(count.copy)
    , file_(copy_ ? copy_->path() : path) {
    if (file_.open(QIODevice::ReadOnly) && !file_.seek(count.recordsFrom)) file_.close();
}

bool RecordReader::next(QByteArray& record) {
    if (!file_.isOpen()) return false;
    for (;;) {
        Mark mark = Mark::None;
        scanned_ = scanToMark(buffer_.constData(), scanned_, buffer_.size(), state_, mark);
        if (mark == Mark::RecordEnd) {
            record = buffer_.mid(at_, scanned_ - at_);
            at_ = scanned_;
            return true;
        }
        if (mark == Mark::HeaderEnd) continue; // inside the records it is a record's text
        // The record goes on past the bytes read: what is left of them moves up, and a piece more.
        buffer_.remove(0, at_);
        scanned_ -= at_;
        at_ = 0;
        const QByteArray more = file_.read(kPiece);
        if (more.isEmpty()) return false;
        buffer_ += more;
    }
}

} // namespace cartelle::ADIF
