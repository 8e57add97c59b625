#pragma once

#include "testing/FakeKeyer.h"
#include "pontaleur/KeyerSequencer.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Paths.h"
#include "testing/PlainPeer.h"
#include "testing/TestSession.h"
#include "pontaleur/WinMain.h"
#include "testing/WindowDriver.h"
#include "common/prefs/plist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSerialPort>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

// The far end of one of the router's links, as a plain sibling program: a connected descriptor
// and the messages read from it.
class PeerEnd {
public:
    explicit PeerEnd(const QString& path)
        : fd_(connectPlain(path)) {}
    ~PeerEnd() { close(); }
    PeerEnd(const PeerEnd&) = delete;
    PeerEnd& operator=(const PeerEnd&) = delete;

    bool ok() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool write(const QByteArray& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    bool send(const QByteArray& message) { return write(LocalLink::frame(message)); }
    // Reads what has come, without waiting.
    void poll() {
        char buf[4096];
        while (fd_ >= 0) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0) break;
            pending_.append(buf, int(n));
        }
        messages_ += LocalLink::takeMessages(pending_);
    }
    const QList<QByteArray>& messages() {
        poll();
        return messages_;
    }
    bool waitForMessages(int count, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return messages().size() >= count; }, timeoutMs);
    }
    void clear() {
        poll();
        messages_.clear();
    }

private:
    int fd_ = -1;
    QByteArray pending_;
    QList<QByteArray> messages_;
};

// The router window with its links on private paths and a keyer on a pty stored as its port.
class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyer.isOpen()) << keyer.pty().errorString().toStdString();
        w = std::make_unique<pontaleur::WinMain>();
        w->quitProgram = [this] { ++quits; };
        w->IPCTalvor->setPath(path("Talvor"));
        w->IPCMavrette->setPath(path("Mavrette"));
        w->IPCFerrick7000->setPath(path("Ferrick7000"));
        w->IPCTalvor->setRetryInterval(50);
        w->IPCMavrette->setRetryInterval(50);
        w->IPCFerrick7000->setRetryInterval(50);
        // The link check writes on its own; the tests that watch it start it.
        w->TimerMicroHam->stop();
    }
    void TearDown() override { w.reset(); }

    QString path(const QString& name) const { return session.xdg.path(name); }

    // A new router window in place of the running one.
    void restart() {
        w.reset();
        SetUp();
    }
    // For tables of cases by device type: a new router on a keyer of `type` when the type differs
    // from the case before, with a peer on `link`. Returns that peer; the keyer has forgotten what
    // it received.
    PeerEnd& routerOfType(int type, LocalLink* pontaleur::WinMain::*link) {
        if (type != caseType_ || !casePeer_) {
            restart();
            start(type);
            casePeer_ = peer((*w).*link);
            caseType_ = type;
        }
        keyer.clear();
        return *casePeer_;
    }

    // Stores the keyer's pty as the router's port.
    void storePort(const QString& port) {
        plist p(Paths::preferencesFile(QStringLiteral("PontaleurOwn.plist")));
        p.root->SetString(QStringLiteral("RouterPort"), port);
        p.Save();
    }

    // Starts the router on the keyer of device type `type`, waits for its version reply and for
    // the three links to listen (or to be connected to a peer that was there first); then forgets what the
    // keyer received (unless `forget` is false).
    void start(int type, bool forget = true) {
        keyer.type = type;
        storePort(keyer.slavePath());
        w->Event_Open();
        ASSERT_TRUE(w->microKeyer->isOpen()) << session.notifier.messages.join('|').toStdString();
        ASSERT_TRUE(
            keyer.waitFor([&] { return log().contains(QStringLiteral("Type detected: %1\n").arg(type)); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return listening(); }, 5000));
        if (forget) settle();
    }
    bool listening() const {
        for (LocalLink* l : {w->IPCTalvor, w->IPCMavrette, w->IPCFerrick7000})
            if (l->state() != LocalLink::State::Listening && l->state() != LocalLink::State::Connected)
                return false;
        return true;
    }
    // Lets the router's waits run out and forgets what the keyer received so far.
    void settle() {
        (void)QTest::qWaitFor([&] { return w->sequencer->idle(); }, 2000);
        QTest::qWait(5);
        keyer.pty().drain();
        keyer.clear();
    }
    // Connects a plain peer to one of the router's listening links.
    std::unique_ptr<PeerEnd> peer(LocalLink* link) {
        auto p = std::make_unique<PeerEnd>(link->path());
        EXPECT_TRUE(p->ok());
        EXPECT_TRUE(QTest::qWaitFor([&] { return link->isConnected(); }, 5000));
        return p;
    }
    // Waits until the keyer has `n` raw bytes (or the timeout) and returns them.
    QByteArray rawAfter(qsizetype n, int timeoutMs = 2000) {
        keyer.waitFor([&] { return keyer.raw().size() >= n; }, timeoutMs);
        return keyer.raw();
    }
    // Nothing more arrives at the keyer for a while.
    QByteArray rawQuiet(int ms = 30) {
        QTest::qWait(ms);
        keyer.pty().drain();
        return keyer.raw();
    }
    QString log() const { return w->EditIn->toPlainText(); }

    TestSession session;
    FakeKeyer keyer;
    std::unique_ptr<pontaleur::WinMain> w;
    int quits = 0;

private:
    int caseType_ = -1;
    std::unique_ptr<PeerEnd> casePeer_;
};

// A display text message as the keyer's table gives it: 2B, the line, 16 character codes (spaces
// fill), 00 00, the value, AB.
inline QByteArray displayMessage(int line, const QByteArray& text, int value = 255) {
    QByteArray m("\x2B");
    m += char(line);
    m += text.left(16).leftJustified(16, ' ');
    m += QByteArray(2, '\0');
    m += char(value);
    m += char(0xAB);
    return m;
}

// Bytes written as hex text with blanks, for readable tables: "00 80 80 80".
inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
