#pragma once

#include "testing/LocalHttpServer.h"

#include <QString>
#include <QThread>

#include <functional>

// A LocalHttpServer in a thread of its own, so that it sends as fast as the network takes the
// bytes however busy the test's thread is, as a server on another computer does. `setUp` gives it
// its routes, in the server's thread, before the constructor returns.
class LocalHttpServerThread {
public:
    explicit LocalHttpServerThread(const std::function<void(LocalHttpServer&)>& setUp,
                                   LocalHttpServer::Scheme scheme = LocalHttpServer::Scheme::Http);
    ~LocalHttpServerThread();
    LocalHttpServerThread(const LocalHttpServerThread&) = delete;
    LocalHttpServerThread& operator=(const LocalHttpServerThread&) = delete;

    bool isListening() const { return listening_; }
    QString url(const QString& path = QStringLiteral("/")) const { return base_ + path; }
    qint64 streamedBytes() const { return server_ ? server_->streamedBytes() : 0; }

private:
    QThread thread_;
    QObject* anchor_ = nullptr; // lives in the thread: what runs there is queued on it
    LocalHttpServer* server_ = nullptr;
    bool listening_ = false;
    QString base_;
};
