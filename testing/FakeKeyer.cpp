#include "testing/FakeKeyer.h"

#include "testing/FakeRadio.h"

#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A sequence whose frame `frame` (1 to 4) carries `flagBits` and the given radio and channel bytes;
// the frames before it are empty.
QByteArray sequence(int frame, quint8 flagBits, quint8 radio, quint8 channel) {
    QByteArray out;
    for (int k = 1; k < frame; ++k)
        out += QByteArray::fromRawData(k == 1 ? "\x00\x80\x80\x80" : "\x40\x80\x80\x80", 4);
    out += char((frame > 1 ? 0x40 : 0x00) | flagBits);
    out += char(0x80 | (radio & 0x7F));
    out += char(0x80);
    out += char(0x80 | (channel & 0x7F));
    return out;
}

// WinKey host commands and the parameter bytes each takes.
int winKeyParameters(quint8 command) {
    switch (command) {
    case 0x02: // speed
    case 0x03: // weighting
    case 0x0E: // mode
        return 1;
    case 0x05: // speed pot set-up: minimum, range, third byte
        return 3;
    default:
        return 0;
    }
}

} // namespace

FakeKeyer::FakeKeyer(QObject* parent)
    : QObject(parent)
    , keyer_(new QTimer(this)) {
    keyer_->setSingleShot(true);
    connect(keyer_, &QTimer::timeout, this, &FakeKeyer::keyNext);
    connect(&pty_, &PtyPair::received, this, &FakeKeyer::feed);
}

FakeKeyer::~FakeKeyer() {
    delete radioNotifier_;
    if (radioFd_ >= 0) ::close(radioFd_);
}

QByteArray FakeKeyer::channel(Channel c) const {
    QByteArray out;
    for (const Item& i : items_)
        if (i.channel == c) out += char(i.value);
    return out;
}

void FakeKeyer::clear() {
    items_.clear();
    messages_.clear();
    discarded_.clear();
    raw_.clear();
    keyed_.clear();
    deepest_ = 0;
}

bool FakeKeyer::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            pty_.drain();
            return condition();
        },
        timeoutMs);
}

bool FakeKeyer::waitForMessages(int count, int timeoutMs) {
    return waitFor([&] { return messages_.size() >= count; }, timeoutMs);
}

QByteArray FakeKeyer::controlFrames(const QByteArray& message) {
    QByteArray out;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const quint8 v = quint8(message.at(i));
        const bool body = i > 0 && i + 1 < message.size();
        out += sequence(2, quint8((body ? 0x08 : 0) | (v & 0x80 ? 0x01 : 0)), 0, v);
    }
    return out;
}

QByteArray FakeKeyer::radioFrame(quint8 c, int frame) {
    return sequence(qBound(1, frame, 4), quint8(0x20 | (c & 0x80 ? 0x04 : 0)), c, 0);
}

QByteArray FakeKeyer::winKeyFrame(quint8 b) {
    return sequence(3, quint8(0x08 | (b & 0x80 ? 0x01 : 0)), 0, b);
}

bool FakeKeyer::sendSplit(const QByteArray& raw, const QList<int>& cuts) {
    int from = 0;
    QList<int> ends = cuts;
    ends << int(raw.size());
    for (int end : ends) {
        end = qBound(from, end, int(raw.size()));
        if (end > from && !pty_.write(raw.mid(from, end - from))) return false;
        from = end;
        // Gives the router a read of this chunk before the next one comes.
        QTest::qWait(2);
    }
    return true;
}

void FakeKeyer::sendRadio(const QByteArray& bytes, int frame) {
    QByteArray out;
    for (char c : bytes)
        out += radioFrame(quint8(c), frame);
    send(out);
}

QByteArray FakeKeyer::versionReply() const {
    QByteArray m(19, '\0');
    m[0] = 0x05;
    m[3] = char(type);
    m[4] = char(hardware);
    m[10] = char(firmwareMajor);
    m[11] = char(firmwareMinor);
    m[17] = char(winKeyVersion);
    m[18] = char(0x85);
    return m;
}

void FakeKeyer::feed(const QByteArray& bytes) {
    pty_.discardBuffered();
    raw_ += bytes;
    for (char ch : bytes) {
        const quint8 b = quint8(ch);
        if (!(b & 0x80)) {
            // A flag byte: a first frame starts a sequence, a following frame continues it.
            if (!(b & 0x40))
                frameNo_ = 1;
            else if (frameNo_ >= 1 && frameNo_ < 4)
                ++frameNo_;
            else
                frameNo_ = 0;
            frame_ = QByteArray(1, char(b));
            if (frameNo_ == 0) {
                discarded_ += char(b);
                frame_.clear();
            }
            continue;
        }
        if (frame_.isEmpty() || frameNo_ == 0) {
            discarded_ += char(b);
            continue;
        }
        frame_ += char(b);
        if (frame_.size() == 4) frameDone();
    }
}

void FakeKeyer::frameDone() {
    const quint8 f = quint8(frame_.at(0));
    const quint8 radio = quint8(frame_.at(1));
    const quint8 ch = quint8(frame_.at(3));
    frame_.clear();
    if (f & 0x20) {
        const quint8 c = quint8((radio & 0x7F) | (f & 0x04 ? 0x80 : 0));
        record({Channel::Radio, c, false});
        radioToRadio(c);
    }
    const quint8 v = quint8((ch & 0x7F) | (f & 0x01 ? 0x80 : 0));
    const bool flag = f & 0x08;
    switch (frameNo_) {
    case 1:
        if (flag) record({Channel::Status, v, true});
        break;
    case 2:
        // An empty frame 2 (no flag, value 0) is idle.
        if (flag || v != 0) {
            record({Channel::Control, v, flag});
            controlByte(v, flag);
        }
        break;
    case 3:
        if (flag) {
            record({Channel::WinKey, v, true});
            winKeyByte(v);
        }
        break;
    case 4:
        if (flag) record({Channel::Fsk, v, true});
        break;
    default:
        break;
    }
}

void FakeKeyer::record(const Item& item) {
    items_.append(item);
    emit itemReceived(item);
}

void FakeKeyer::controlByte(quint8 v, bool flag) {
    if (flag) {
        assembling_ += char(v);
    } else if (v < 0x80) {
        assembling_ = QByteArray(1, char(v));
    } else {
        assembling_ += char(v);
        messages_.append(assembling_);
        const QByteArray m = assembling_;
        assembling_.clear();
        answer(m);
    }
}

void FakeKeyer::answer(const QByteArray& m) {
    if (silent || m.size() < 2 || quint8(m.back()) != quint8(m.front()) + 128) return;
    switch (quint8(m.front())) {
    case 0x05:
        sendControl(versionReply());
        break;
    case 0x01:
    case 0x03:
    case 0x7E:
        sendControl(m.left(1) + m.right(1));
        break;
    default:
        break;
    }
}

void FakeKeyer::winKeyByte(quint8 b) {
    if (pendingParameters_ > 0) {
        parameters_ += char(b);
        if (--pendingParameters_ == 0) {
            if (command_ == 0x02) speed = quint8(parameters_.at(0));
        }
        return;
    }
    if (b < 0x20) {
        command_ = b;
        parameters_.clear();
        pendingParameters_ = winKeyParameters(b);
        if (b == 0x07) send(winKeyFrame(quint8(0x80 | (potPosition & 0x3F))));
        if (b == 0x0A) buffer_.clear();
        return;
    }
    if (!keying) return;
    buffer_ += char(b);
    deepest_ = qMax(deepest_, int(buffer_.size()));
    if (buffer_.size() >= winKeyBufferLimit && !reportedFull_) {
        reportedFull_ = true;
        send(winKeyFrame(0xC1));
    }
    if (!keyer_->isActive()) keyer_->start(keyIntervalMs);
}

void FakeKeyer::keyNext() {
    if (buffer_.isEmpty()) return;
    const char c = buffer_.front();
    buffer_.remove(0, 1);
    keyed_ += c;
    send(winKeyFrame(quint8(c)));
    if (buffer_.isEmpty()) {
        // Idle again: the buffer is free.
        reportedFull_ = false;
        send(winKeyFrame(0xC0));
        return;
    }
    keyer_->start(keyIntervalMs);
}

void FakeKeyer::turnPot(int position) {
    potPosition = position & 0x3F;
    send(winKeyFrame(quint8(0x80 | potPosition)));
}

bool FakeKeyer::attachRadio(FakeRadio& radio) {
    const int fd =
        ::open(QFile::encodeName(radio.slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    radioFd_ = fd;
    radioNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(radioNotifier_, &QSocketNotifier::activated, this, &FakeKeyer::radioFromRadio);
    return true;
}

void FakeKeyer::radioToRadio(quint8 c) {
    if (radioFd_ >= 0) (void)::write(radioFd_, &c, 1);
}

void FakeKeyer::radioFromRadio() {
    char buf[256];
    const ssize_t n = ::read(radioFd_, buf, sizeof buf);
    if (n > 0) sendRadio(QByteArray(buf, int(n)));
}
