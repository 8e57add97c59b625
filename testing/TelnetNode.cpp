#include "testing/TelnetNode.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

TelnetNode::TelnetNode(QObject* parent)
    : QObject(parent)
    , server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection())
            accept(s);
    });
    server_->listen(QHostAddress::LocalHost, 0);
    clock_.start();
    // A coarse timer may tick up to 5 % early by its own clock, which can be a millisecond
    // behind the node's: the node's lines never leave before their time.
    rateTimer_.setTimerType(Qt::PreciseTimer);
    connect(&rateTimer_, &QTimer::timeout, this, &TelnetNode::sendQueued);
}

TelnetNode::~TelnetNode() {
    for (Client& c : clients_)
        if (c.socket) c.socket->disconnect(this);
}

bool TelnetNode::isListening() const {
    return server_->isListening();
}

quint16 TelnetNode::port() const {
    return server_->serverPort();
}

void TelnetNode::accept(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    ++accepted_;
    mostAtOnce_ = qMax(mostAtOnce_, clientCount() + 1);
    if (refuse_) {
        socket->abort();
        return;
    }
    // Each write goes out as it is made, so the pieces a test cuts arrive as cut.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    clients_.push_back(Client{});
    Client& c = clients_.back();
    c.socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (Client* c = find(socket)) receive(*c);
    });
    connect(socket, &QTcpSocket::destroyed, this,
            [this] { clients_.remove_if([](const Client& c) { return !c.socket; }); });
    ask(c, prompt_);
}

void TelnetNode::ask(Client& c, const QByteArray& prompt) {
    c.askedAt = c.written + prompt.size();
    if (lagMs_ <= 0) {
        write(c, prompt);
        return;
    }
    QPointer<QTcpSocket> socket = c.socket;
    QTimer::singleShot(lagMs_, this, [this, socket, prompt] {
        if (Client* c = find(socket)) write(*c, prompt);
    });
}

TelnetNode::Client* TelnetNode::find(QTcpSocket* socket) {
    for (Client& c : clients_)
        if (c.socket == socket) return &c;
    return nullptr;
}

void TelnetNode::writeToSocket(Client& c, const QByteArray& piece) {
    c.socket->write(piece);
    c.socket->flush();
    c.flushed += piece.size();
    const qint64 now = clock_.nsecsElapsed() / 1000;
    if (c.lastEventUs >= 0) c.longestGapUs = qMax(c.longestGapUs, now - c.lastEventUs);
    c.lastEventUs = now;
}

QList<QByteArray> TelnetNode::unasked(int pauseMs) const {
    QList<QByteArray> lines;
    for (const Answer& a : answers_)
        if (!a.asked && (pauseMs < 0 || a.silenceUs < qint64(pauseMs) * 1000)) lines << a.line;
    return lines;
}

void TelnetNode::receive(Client& c) {
    // The node's silence before the client's bytes: from its last write to now, or a longer gap
    // between its writes since it last read the client (a client that answered in that gap may be
    // read only now, its answer having waited for the node's loop). What the node does from here
    // on answers these bytes: its silence from now on is new.
    const qint64 now = clock_.nsecsElapsed() / 1000;
    const qint64 silenceUs = qMax(c.longestGapUs, c.lastEventUs < 0 ? 0 : now - c.lastEventUs);
    c.longestGapUs = 0;
    c.lastEventUs = now;
    const qsizetype flushed = c.flushed;
    const QByteArray bytes = c.socket->readAll();
    received_ += bytes;
    for (const char ch : bytes) {
        if (ch == '\r' || ch == '\n') {
            if (!c.line.isEmpty() || ch == '\r') {
                const QByteArray line = c.line;
                c.line.clear();
                receivedTimes_ << clock_.elapsed();
                if (c.state != Client::State::LoggedIn) {
                    if (!line.trimmed().isEmpty()) answers_ << Answer{line, flushed >= c.askedAt, silenceUs};
                    loginLine(c, line);
                } else
                    reply(c, line);
            }
            continue;
        }
        c.line += ch;
    }
}

void TelnetNode::loginLine(Client& c, const QByteArray& line) {
    if (c.state == Client::State::Call) {
        if (line.trimmed().isEmpty()) {
            ask(c, prompt_);
            return;
        }
        c.call = line.trimmed().toUpper();
        if (!password_.isEmpty()) {
            c.state = Client::State::Password;
            ask(c, passwordPrompt_);
            return;
        }
    } else if (line != password_) {
        write(c, "Sorry, wrong password\r\n");
        c.socket->disconnectFromHost();
        return;
    }
    c.state = Client::State::LoggedIn;
    call_ = c.call;
    QByteArray greeting = greeting_;
    greeting.replace("%1", c.call);
    write(c, greeting);
    if (!rateTimer_.isActive()) sendQueued();
}

void TelnetNode::push(const QByteArray& line) {
    queue_.push_back(line + "\r\n");
    if (!rateTimer_.isActive()) sendQueued();
}

void TelnetNode::sendRaw(const QByteArray& bytes) {
    for (Client& c : clients_)
        write(c, bytes);
}

void TelnetNode::setRate(int linesPerSecond) {
    if (linesPerSecond <= 0) {
        rateTimer_.stop();
        sendQueued();
        return;
    }
    rate_ = linesPerSecond;
    rateSent_ = 0;
    rateSendTimes_.clear();
    rateClock_.start();
    rateTimer_.start(qMax(1, 1000 / linesPerSecond));
}

void TelnetNode::setSplit(int bytes, int gapMs) {
    split_ = qMax(0, bytes);
    gapMs_ = qMax(0, gapMs);
}

void TelnetNode::setSilent(bool silent) {
    silent_ = silent;
    if (!silent_) {
        for (Client& c : clients_)
            flushPieces(c);
        if (!rateTimer_.isActive()) sendQueued();
    }
}

void TelnetNode::sendQueued() {
    if (silent_) return;
    bool anyone = false;
    for (const Client& c : clients_)
        anyone = anyone || (c.socket && c.state == Client::State::LoggedIn);
    if (!anyone) return;
    // At a rate: the lines due by the clock since the rate was set (a late tick catches up, so a
    // busy client meets the whole rate); otherwise all of them.
    const bool paced = rateTimer_.isActive();
    qint64 due = paced ? qMax<qint64>(1, rateClock_.elapsed() * rate_ / 1000 - rateSent_) : 0;
    while (!queue_.empty()) {
        const QByteArray line = queue_.front();
        queue_.pop_front();
        for (Client& c : clients_)
            if (c.state == Client::State::LoggedIn) write(c, line);
        if (paced) {
            rateSendTimes_ << rateClock_.elapsed();
            ++rateSent_;
            if (--due <= 0) break;
        }
    }
    // An idle queue builds up no credit: lines pushed later keep the rate from then on.
    if (paced && queue_.empty()) rateSent_ = rateClock_.elapsed() * rate_ / 1000;
}

void TelnetNode::write(Client& c, const QByteArray& bytes) {
    if (!c.socket) return;
    const qsizetype start = c.written;
    if (holdAt_ > start && holdAt_ < start + bytes.size()) {
        // Two writes, so that the pause falls between pieces.
        write(c, bytes.left(holdAt_ - start));
        write(c, bytes.mid(holdAt_ - start));
        return;
    }
    c.written += bytes.size();
    if (!cuts_.isEmpty()) {
        qsizetype from = 0;
        for (const qsizetype cut : cuts_)
            if (cut > start + from && cut < start + bytes.size()) {
                c.out.push_back(bytes.mid(from, cut - start - from));
                from = cut - start;
            }
        c.out.push_back(bytes.mid(from));
        flushPieces(c);
        return;
    }
    if (!splitOnce_.empty()) {
        const int at = splitOnce_.front();
        splitOnce_.pop_front();
        const int keep = split_;
        split_ = 1; // pieces go out one per gap
        c.out.push_back(bytes.left(at));
        c.out.push_back(bytes.mid(at));
        flushPieces(c);
        split_ = keep;
        return;
    }
    if (split_ <= 0) {
        c.out.push_back(bytes);
    } else {
        for (qsizetype at = 0; at < bytes.size(); at += split_)
            c.out.push_back(bytes.mid(at, split_));
    }
    flushPieces(c);
}

bool TelnetNode::holds(Client& c) {
    if (c.holding) return true;
    if (c.held || holdAt_ < 0 || c.flushed != holdAt_) return false;
    c.holding = true;
    QPointer<QTcpSocket> socket = c.socket;
    QTimer::singleShot(holdMs_, this, [this, socket] {
        Client* c = find(socket);
        if (!c) return;
        c->holding = false;
        c->held = true;
        flushPieces(*c);
    });
    return true;
}

void TelnetNode::flushPieces(Client& c) {
    if (silent_ || !c.socket || c.out.empty()) return;
    if (split_ <= 0 && cuts_.isEmpty()) {
        while (!c.out.empty() && !holds(c)) {
            writeToSocket(c, c.out.front());
            c.out.pop_front();
        }
        return;
    }
    if (holds(c)) return;
    // One piece now, the next after the gap, so the client reads them apart.
    writeToSocket(c, c.out.front());
    c.out.pop_front();
    if (c.out.empty()) return;
    QPointer<QTcpSocket> socket = c.socket;
    QTimer::singleShot(gapMs_, this, [this, socket] {
        if (Client* c = find(socket)) flushPieces(*c);
    });
}

void TelnetNode::closeClients() {
    for (Client& c : clients_)
        if (c.socket) c.socket->disconnectFromHost();
}

void TelnetNode::stop() {
    server_->close();
}

int TelnetNode::clientCount() const {
    int n = 0;
    for (const Client& c : clients_)
        n += c.socket && c.socket->state() == QAbstractSocket::ConnectedState;
    return n;
}

QList<QByteArray> TelnetNode::receivedLines() const {
    QByteArray text = received_;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool TelnetNode::waitForClient(int timeoutMs) {
    return QTest::qWaitFor([&] { return clientCount() > 0; }, timeoutMs);
}

bool TelnetNode::waitForLogin(int timeoutMs) {
    return QTest::qWaitFor([&] { return loggedIn(); }, timeoutMs);
}

bool TelnetNode::waitForReceived(const QByteArray& text, int timeoutMs) {
    return QTest::qWaitFor([&] { return received_.contains(text); }, timeoutMs);
}

void TelnetNode::setReply(const QByteArray& command, const QList<QByteArray>& lines) {
    replies_.append({command.toLower(), lines});
}

void TelnetNode::reply(Client& c, const QByteArray& line) {
    const QByteArray asked = line.trimmed().toLower();
    // A bare line end (the terminal's keep-alive probe) gets the prompt, as from a real node: a
    // node that left it unanswered would be taken for dead at the next probe and the link dropped,
    // with whatever the test pushes meanwhile. A silent node answers nothing.
    if (asked.isEmpty()) {
        if (!silent_) write(c, QByteArray(kPromptLine).replace("%1", c.call));
        return;
    }
    for (const auto& [command, lines] : replies_) {
        if (!asked.startsWith(command)) continue;
        QByteArray out;
        for (const QByteArray& l : lines)
            out += l + "\r\n";
        write(c, out);
        return;
    }
}

QByteArray TelnetNode::spotLine(const QByteArray& spotter, double kHz, const QByteArray& call,
                                const QByteArray& comment, const QByteArray& hhmmz) {
    // "DX de " and the spotter with its colon in 17 columns, the frequency right-aligned to column
    // 25, the call from column 27, the comment to column 70, the time.
    QByteArray line = ("DX de " + spotter + ":").leftJustified(16, ' ');
    line += QByteArray::number(kHz, 'f', 1).rightJustified(9, ' ');
    line += "  " + call.leftJustified(13, ' ');
    line += comment.leftJustified(30, ' ', true) + " " + hhmmz;
    return line;
}

QByteArray TelnetNode::showDxLine(double kHz, const QByteArray& call, const QByteArray& date,
                                  const QByteArray& hhmmz, const QByteArray& comment,
                                  const QByteArray& spotter) {
    QByteArray line = QByteArray::number(kHz, 'f', 1).rightJustified(9, ' ');
    line += "  " + call.leftJustified(12, ' ') + date + " " + hhmmz + " ";
    line += comment.leftJustified(30, ' ', true) + "<" + spotter + ">";
    return line;
}

QByteArray TelnetNode::wwvLine(const QByteArray& from, const QByteArray& text) {
    return "WWV de " + from + " <18>:   " + text;
}

QByteArray TelnetNode::wcyLine(const QByteArray& from, const QByteArray& text) {
    return "WCY de " + from + " <17> : " + text;
}

QByteArray TelnetNode::announcement(const QByteArray& from, const QByteArray& text) {
    return "To ALL de " + from + ": " + text;
}

QByteArray TelnetNode::talkLine(const QByteArray& to, const QByteArray& from, const QByteArray& text) {
    return to + " de " + from + ": " + text;
}
