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
    if (refuse_) {
        socket->abort();
        return;
    }
    clients_.push_back(Client{});
    Client& c = clients_.back();
    c.socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (Client* c = find(socket)) receive(*c);
    });
    connect(socket, &QTcpSocket::destroyed, this,
            [this] { clients_.remove_if([](const Client& c) { return !c.socket; }); });
    write(c, prompt_);
}

TelnetNode::Client* TelnetNode::find(QTcpSocket* socket) {
    for (Client& c : clients_)
        if (c.socket == socket) return &c;
    return nullptr;
}

void TelnetNode::receive(Client& c) {
    const QByteArray bytes = c.socket->readAll();
    received_ += bytes;
    for (const char ch : bytes) {
        if (ch == '\r' || ch == '\n') {
            if (!c.line.isEmpty() || ch == '\r') {
                const QByteArray line = c.line;
                c.line.clear();
                if (c.state != Client::State::LoggedIn) loginLine(c, line);
            }
            continue;
        }
        c.line += ch;
    }
}

void TelnetNode::loginLine(Client& c, const QByteArray& line) {
    if (c.state == Client::State::Call) {
        if (line.trimmed().isEmpty()) {
            write(c, prompt_);
            return;
        }
        c.call = line.trimmed().toUpper();
        if (!password_.isEmpty()) {
            c.state = Client::State::Password;
            write(c, "password: ");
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
    rateTimer_.start(1000 / linesPerSecond);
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
    // At a rate: one line per tick; otherwise all of them.
    const bool oneOnly = rateTimer_.isActive();
    while (!queue_.empty()) {
        const QByteArray line = queue_.front();
        queue_.pop_front();
        for (Client& c : clients_)
            if (c.state == Client::State::LoggedIn) write(c, line);
        if (oneOnly) break;
    }
}

void TelnetNode::write(Client& c, const QByteArray& bytes) {
    if (!c.socket) return;
    if (split_ <= 0) {
        c.out.push_back(bytes);
    } else {
        for (qsizetype at = 0; at < bytes.size(); at += split_)
            c.out.push_back(bytes.mid(at, split_));
    }
    flushPieces(c);
}

void TelnetNode::flushPieces(Client& c) {
    if (silent_ || !c.socket || c.out.empty()) return;
    if (split_ <= 0) {
        while (!c.out.empty()) {
            c.socket->write(c.out.front());
            c.out.pop_front();
        }
        c.socket->flush();
        return;
    }
    // One piece now, the next after the gap, so the client reads them apart.
    c.socket->write(c.out.front());
    c.socket->flush();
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
